#pragma once
// The signal section: chart file headers, signal definitions, one point array per definition and
// the sampling frequency.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "files/binary_stream.h"
#include "model/chart_file_header.h"
#include "model/signal_definition.h"
#include "model/signal_point.h"

namespace ws {

// Sees the points of a full load run by run, each run right after it was read and while it is still in
// the processor's cache, so that a caller can summarise the arrays without another pass over them.
// array is the index of the point array; the points are as they will be kept (sample numbers of
// statistics charts of version 0 already counted from 1; padding cleared, unless they are not kept).
using PointRunSink = std::function<void(int32_t array, std::span<const SignalPoint> points)>;

class TMasterSignalFile {
public:
    static constexpr uint8_t CurrentVersion = 4;

    tChartFileHeaderList& Headers() { return headers_; }
    const tChartFileHeaderList& Headers() const { return headers_; }
    TListOfSignalDefinitions& Definitions() { return definitions_; }
    const TListOfSignalDefinitions& Definitions() const { return definitions_; }
    MultiArrayOfSignalPoint& Points() { return points_; }
    const MultiArrayOfSignalPoint& Points() const { return points_; }

    int32_t SamplingFrequency = 0;  // samples per second, 0 when not stored

    // Version byte, headers, definitions, and in load mode 2 the point arrays. With skipPoints a
    // summary load moves past the point arrays without keeping them, for layouts that store
    // something after them.
    // The definitions read wait until CommitDefinitions(): only then are their units looked up in
    // the unit catalogue, which creates the units it does not hold yet, so a file that fails to load
    // leaves the catalogue as it was. Read commits at once unless told otherwise.
    void Read(tBinaryStream& s, int loadMode, bool skipPoints = false, bool commit = true);
    // The sink the next Read hands the points to (nullptr: none). The caller keeps it alive meanwhile.
    // Without keepPoints the points only pass the sink and the point arrays stay empty (one per stored
    // array): a caller that summarises a file then needs no memory for its points.
    void SetPointSink(const PointRunSink* sink, bool keepPoints = true) {
        sink_ = sink;
        keepPoints_ = keepPoints;
    }
    // Statistics charts of version 0 stored sample numbers counted from 0; Read counts them from 1.
    void SetNumbersStoredFromZero(bool fromZero) { numbersFromZero_ = fromZero; }
    // Resolves the units of the definitions read and appends the definitions to Definitions().
    void CommitDefinitions();
    void Write(tBinaryWriteStream& s) const;
    // The version the last Read met (CurrentVersion for a section never read).
    uint8_t StoredVersion() const { return storedVersion_; }

private:
    void ReadHeaders(tBinaryStream& s, uint8_t version);
    void ReadDefinitions(tBinaryStream& s, uint8_t version);
    void ReadPoints(tBinaryStream& s, uint8_t version);
    void SkipPoints(tBinaryStream& s, uint8_t version);
    void WriteHeaders(tBinaryWriteStream& s) const;
    void WriteDefinitions(tBinaryWriteStream& s) const;
    void WritePoints(tBinaryWriteStream& s) const;

    struct PendingDefinition {
        std::string GroupName, UnitName, Symbol, FileSource, Description;
        bool Inverted = false;
        int32_t Decimals = 0;
        int32_t SeriesTag = 0;
    };
    std::vector<PendingDefinition> pending_;
    tChartFileHeaderList headers_;
    TListOfSignalDefinitions definitions_;
    MultiArrayOfSignalPoint points_;
    uint8_t storedVersion_ = CurrentVersion;
    const PointRunSink* sink_ = nullptr;
    bool keepPoints_ = true;
    bool numbersFromZero_ = false;
};

}  // namespace ws
