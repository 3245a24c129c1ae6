#pragma once
// The chart file container: opening text, type byte, version byte and a body of typed sections.
// tBinary is the abstract container; each chart file type has its own class.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/binary_stream.h"
#include "files/file_kind.h"
#include "files/master_event_file.h"
#include "files/master_file_info.h"
#include "files/master_pattern_file.h"
#include "files/master_signal_file.h"
#include "files/master_statistics_file.h"

namespace ws {

// The opening text every chart file starts with, stored as a string (two lengths, then the text).
inline constexpr std::string_view BinaryOpeningText = "{W@veS!fterDat}";

// Load modes.
inline constexpr int LoadSummary = 1;  // description, headers, definitions, statistics, overlay fields
inline constexpr int LoadFull = 2;     // everything, and the file must end where the layout ends

class tBinary {
public:
    virtual ~tBinary() = default;
    tBinary(const tBinary&) = delete;
    tBinary& operator=(const tBinary&) = delete;

    // The file kind code (file kind table) telling which chart document the file holds.
    virtual int KindCode() const = 0;
    // The type byte written into the file (0..7).
    virtual uint8_t TypeCode() const = 0;
    // The version byte this class writes.
    virtual uint8_t CurrentVersion() const = 0;

    TMasterFileInfo& FileInfo() { return info_; }
    const TMasterFileInfo& FileInfo() const { return info_; }
    // Every container class owns one signal section.
    TMasterSignalFile& Signal() { return signal_; }
    const TMasterSignalFile& Signal() const { return signal_; }

    int LoadMode() const { return loadMode_; }
    void SetLoadMode(int mode) { loadMode_ = mode; }
    // The version byte of the file this container was loaded from (CurrentVersion() when new).
    uint8_t StoredVersion() const { return storedVersion_ < 0 ? CurrentVersion() : static_cast<uint8_t>(storedVersion_); }

    // Writes the whole file to FileInfo().FileName under a temporary name and renames it over the
    // target when complete, so a failed save leaves the previous file as it was.
    // "No file name given" when the name is empty.
    void Save() const;
    // The bytes Save() would write.
    std::string SaveToBytes() const;

    // A new container of the class the file's type byte names. The file name of the result is path.
    // Its format errors name the file: "\"<path>\" is not a valid chart file: Invalid file format",
    // "\"<path>\" cannot be read: Unknown file version".
    // A full load hands every run of points read to sink, when given (PointRunSink); without keepPoints
    // (only with a sink) the points pass the sink and the point arrays stay empty.
    static std::unique_ptr<tBinary> Load(const std::filesystem::path& path, int loadMode,
                                         const PointRunSink& sink = {}, bool keepPoints = true);
    // The same over bytes in memory; fileName is recorded as the container's file name.
    static std::unique_ptr<tBinary> LoadFromMemory(std::string_view bytes, int loadMode,
                                                   const std::filesystem::path& fileName = {},
                                                   const PointRunSink& sink = {});
    static std::unique_ptr<tBinary> LoadFromStream(tBinaryStream& s, int loadMode,
                                                   const std::filesystem::path& fileName,
                                                   const PointRunSink& sink = {}, bool keepPoints = true);
    // An empty container for a type byte; "Unknown file version" above 7.
    static std::unique_ptr<tBinary> CreateForType(uint8_t typeCode);
    // An empty container for a chart file kind (1..14); ws::Error for kinds no container carries.
    static std::unique_ptr<tBinary> CreateForKind(TFileKind kind);

protected:
    tBinary() = default;

    // Everything after the version byte.
    virtual void ReadBody(tBinaryStream& s, uint8_t version, int loadMode) = 0;
    virtual void WriteBody(tBinaryWriteStream& s) const = 0;

    // The file information section at the place the base layout version puts it: 0 at the end of the
    // body, read in load mode 2 only; 1 at the start, always read; anything else "Unknown file version".
    void ReadInfo(tBinaryStream& s, int baseVersion, int loadMode);
    void WriteInfo(tBinaryWriteStream& s) const { info_.Write(s); }

    // Appends one empty chart file header (the classes whose chart data it describes start with one).
    void AddEmptyHeader() { signal_.Headers().NewHeader(); }

private:
    void WriteAll(tBinaryWriteStream& s) const;

    TMasterFileInfo info_;
    TMasterSignalFile signal_;
    int loadMode_ = LoadSummary;
    int storedVersion_ = -1;
};

// Signal charts and the binary copy of a logger file: "signal, info (end)" (version 0) and
// "info (start), signal" (version 1).
class tBinarySignalContainer : public tBinary {
protected:
    tBinarySignalContainer() { AddEmptyHeader(); }
    void ReadBody(tBinaryStream& s, uint8_t version, int loadMode) override;
    void WriteBody(tBinaryWriteStream& s) const override;
};

class tBinarySDX : public tBinarySignalContainer {
public:
    int KindCode() const override { return static_cast<int>(TFileKind::SDX); }
    uint8_t TypeCode() const override { return 1; }
    uint8_t CurrentVersion() const override { return 1; }
};

// Overlay charts, also curve fit, correlation and regression results.
class tBinaryODX : public tBinary {
public:
    static constexpr size_t MaxListItems = 255;  // both lists are counted in one byte

    // kind: ODX, FIT, COR or REA (ws::Error otherwise).
    explicit tBinaryODX(TFileKind kind = TFileKind::ODX);
    int KindCode() const override { return kind_; }
    uint8_t TypeCode() const override { return 2; }
    uint8_t CurrentVersion() const override { return 3; }

    void SetKindCode(TFileKind kind);  // ws::Error for a kind that is not an overlay kind
    const std::string& PeriodText() const { return periodText_; }
    void SetPeriodText(std::string text) { periodText_ = std::move(text); }
    // Appends a group name; ws::Error beyond 255 names.
    void AddGroupName(std::string name);
    const std::string& GroupName(int32_t index) const;  // ERangeError outside the list
    int32_t GroupNameCount() const { return static_cast<int32_t>(groupNames_.size()); }
    const std::vector<int32_t>& Integers() const { return integers_; }
    // ws::Error beyond 255 integers.
    void SetIntegers(std::vector<int32_t> values);

protected:
    void ReadBody(tBinaryStream& s, uint8_t version, int loadMode) override;
    void WriteBody(tBinaryWriteStream& s) const override;

private:
    uint8_t kind_ = static_cast<uint8_t>(TFileKind::ODX);
    std::string periodText_;
    std::vector<std::string> groupNames_;
    std::vector<int32_t> integers_;
};

// Event charts (ESX) and multi-event charts (MEX): "signal, events, info (end)" or
// "info (start), signal, events".
class tBinaryEventContainer : public tBinary {
public:
    TMasterEventFile& Events() { return events_; }
    const TMasterEventFile& Events() const { return events_; }

protected:
    void ReadBody(tBinaryStream& s, uint8_t version, int loadMode) override;
    void WriteBody(tBinaryWriteStream& s) const override;

private:
    TMasterEventFile events_;
};

class tBinaryESX : public tBinaryEventContainer {
public:
    tBinaryESX() { AddEmptyHeader(); }
    int KindCode() const override { return static_cast<int>(TFileKind::ESX); }
    uint8_t TypeCode() const override { return 3; }
    uint8_t CurrentVersion() const override { return 1; }
};

class tBinaryMEX : public tBinaryEventContainer {
public:
    int KindCode() const override { return static_cast<int>(TFileKind::MEX); }
    uint8_t TypeCode() const override { return 4; }
    uint8_t CurrentVersion() const override { return 1; }
};

// Pattern charts (PSX) and multi-pattern charts (MPX).
class tBinaryPatternContainer : public tBinary {
public:
    TMasterPatternFile& Patterns() { return patterns_; }
    const TMasterPatternFile& Patterns() const { return patterns_; }

protected:
    void ReadBody(tBinaryStream& s, uint8_t version, int loadMode) override;
    void WriteBody(tBinaryWriteStream& s) const override;

private:
    TMasterPatternFile patterns_;
};

class tBinaryPSX : public tBinaryPatternContainer {
public:
    tBinaryPSX() { AddEmptyHeader(); }
    int KindCode() const override { return static_cast<int>(TFileKind::PSX); }
    uint8_t TypeCode() const override { return 5; }
    uint8_t CurrentVersion() const override { return 1; }
};

class tBinaryMPX : public tBinaryPatternContainer {
public:
    int KindCode() const override { return static_cast<int>(TFileKind::MPX); }
    uint8_t TypeCode() const override { return 6; }
    uint8_t CurrentVersion() const override { return 1; }
};

// Statistics charts; the kind (STA, STE, STP or STO) is the statistics section's kind code.
class tBinarySTA : public tBinary {
public:
    int KindCode() const override { return statistics_.KindCode; }
    uint8_t TypeCode() const override { return 7; }
    uint8_t CurrentVersion() const override { return 2; }

    TMasterStatisticsFile& Statistics() { return statistics_; }
    const TMasterStatisticsFile& Statistics() const { return statistics_; }

protected:
    void ReadBody(tBinaryStream& s, uint8_t version, int loadMode) override;
    void WriteBody(tBinaryWriteStream& s) const override;

private:
    void ReadStatistics(tBinaryStream& s);
    TMasterStatisticsFile statistics_;
};

}  // namespace ws
