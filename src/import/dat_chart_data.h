#pragma once
// The logger DAT document: one chart file header, signal definition and point array per channel,
// read from the loggers' tab-separated text export.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model/chart_file_header.h"
#include "model/history_entry.h"
#include "model/signal_definition.h"
#include "model/signal_point.h"

namespace ws {

class tSignalDefinitionManager;

class tDATChartData {
public:
    // Longest line the reader accepts; anything longer is not a logger export.
    static constexpr size_t MaxLineLength = 1u << 20;
    // The header's channel count is one byte in the loggers.
    static constexpr int32_t MaxChannels = 255;
    // Line-specific warnings kept; further skipped lines are only counted.
    static constexpr size_t MaxLineWarnings = 20;
    // Data lines are read on several threads (at most MaxReadThreads, one per core) when the file
    // holds at least MinBytesPerThread of them per thread.
    static constexpr uint64_t MinBytesPerThread = 4u << 20;
    static constexpr uint64_t MaxReadThreads = 8;

    // Units are resolved in the given catalogue, or the process-wide one when null.
    explicit tDATChartData(tSignalDefinitionManager* catalogue = nullptr);
    tDATChartData(const tDATChartData&) = delete;
    tDATChartData& operator=(const tDATChartData&) = delete;

    // Reads the file; without data only the header. Throws ws::Error:
    //   "File not found: <name>"       the file does not exist (the document is left as it was)
    //   "Invalid DAT File: <name> ..."  not a regular file, an empty file, or a first line without "#"
    //                                   (the document is left as it was)
    //   "Invalid DAT File: <name>, line <n>: ..."
    //                                   a channel count (line 4) that is not a number from 1 to
    //                                   MaxChannels; the document is left empty
    //   "Error in reading <name>"       a read error, a NUL byte, a line longer than MaxLineLength or
    //                                   no memory; the points read so far stay, the reason is the
    //                                   last entry of Warnings()
    // Lines with an unreadable time and an incomplete last line are skipped and counted. Lines end at
    // CR LF, LF or CR. Data lines whose time goes back are accepted and the channels are then sorted
    // by time (stable: equal times keep their file order), so every search by time works; repeated
    // times are kept. Either is reported once through ReportReadWarning (core/read_warnings.h),
    // naming the file and the first such line.
    // The points, warnings and time order report are the same whatever the number of threads.
    void Load(const std::filesystem::path& fileName, bool withData = true);
    // Threads for the data lines: 0 (the default) chooses by the file's size and the cores; n > 0
    // reads in n parts whatever the size.
    void SetReadThreads(int threads) { readThreads_ = std::max(0, threads); }
    void Clear();

    const std::filesystem::path& FileName() const { return fileName_; }
    void SetFileName(const std::filesystem::path& name) { fileName_ = name; }
    const std::string& Description() const { return description_; }
    void SetDescription(const std::string& text) { description_ = text; }
    int32_t SeriesKind() const { return seriesKind_; }
    void SetSeriesKind(int32_t kind) { seriesKind_ = kind; }

    tChartFileHeaderList& Headers() { return headers_; }
    const tChartFileHeaderList& Headers() const { return headers_; }
    TChartFileHeader* FirstHeader() const { return headers_.Get(0); }

    TListOfSignalDefinitions& Definitions() { return definitions_; }
    const TListOfSignalDefinitions& Definitions() const { return definitions_; }
    TSignalDefinition* Definition(int32_t index) const { return definitions_.Get(index); }

    MultiArrayOfSignalPoint& Points() { return points_; }
    const MultiArrayOfSignalPoint& Points() const { return points_; }
    int32_t ChannelCount() const { return points_.Count(); }
    // ERangeError ("List out of bounds") outside the channels or points.
    int32_t PointCount(int32_t channel) const { return points_.GetArray(channel).Count(); }
    const SignalPoint& Point(int32_t channel, int32_t index) const {
        return points_.GetArray(channel).GetPoint(index);
    }

    THistoryList& History() { return history_; }
    const THistoryList& History() const { return history_; }
    // A document that belongs to a project starts its history with the project and the DAT file.
    void FillProjectHistory(const std::string& projectFileName);

    // Data lines dropped because their time could not be read or the last line was incomplete.
    int64_t SkippedLines() const { return skippedLines_; }
    // Value fields that were neither missing ("_" or empty) nor a number.
    int64_t SkippedValues() const { return skippedValues_; }
    const std::vector<std::string>& Warnings() const { return warnings_; }

    // Data lines (with a readable time) against the data line before them.
    struct TimeOrderFaults {
        int64_t FirstLine = 0;        // line number of the first that goes back or repeats; 0 when none
        bool FirstGoesBack = false;   // that line goes back (else it repeats the time)
        int64_t BackwardLines = 0;
        int64_t RepeatedLines = 0;
    };
    const TimeOrderFaults& TimeOrder() const { return timeOrder_; }
    // The warning reported for them; empty when the times only rise.
    std::string TimeOrderWarning() const;

    // Binary search over ascending times; on a miss index is the insertion position.
    static bool FindTime(const SignalPoint* values, int32_t count, TDateTime time, int32_t& index);
    static bool FindTimeInChannel(const tDATChartData& document, int32_t channel, TDateTime time,
                                  int32_t& index);

private:
    friend class DatChartReader;
    tSignalDefinitionManager* catalogue_;
    std::filesystem::path fileName_;
    std::string description_;
    int32_t seriesKind_ = 0;
    tChartFileHeaderList headers_;
    TListOfSignalDefinitions definitions_;
    MultiArrayOfSignalPoint points_;
    THistoryList history_;
    int64_t skippedLines_ = 0;
    int64_t skippedValues_ = 0;
    std::vector<std::string> warnings_;
    TimeOrderFaults timeOrder_;
    int readThreads_ = 0;

    int ReadParts(uint64_t dataBytes) const;
    static void SortByTime(MultiArrayOfSignalPoint& points);
};

} // namespace ws
