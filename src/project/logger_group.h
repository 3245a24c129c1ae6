#pragma once
// Logger group files (".GRP") written by the loggers' communication software: a header and one
// 128-byte entry per logger. A multi-file project is built from them.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ws {

class TLoggerGroup;

struct TLoggerEntry {
    static constexpr size_t Size = 128;
    std::array<uint8_t, Size> Raw{};  // as read; bytes 0..3 held the writer's pointer and mean nothing here
    const TLoggerGroup* Group = nullptr;
    uint8_t FileSequence = 0;         // offset 77
    uint16_t SerialNumber = 0;        // offset 78
    int32_t RecorderType = 0;         // offset 80, index into the recorder type table
};

class TLoggerGroup {
public:
    using Listener = std::function<void(const TLoggerGroup&)>;

    TLoggerGroup() = default;
    explicit TLoggerGroup(std::vector<Listener> listeners) : listeners_(std::move(listeners)) {}

    // Reads the whole file. A missing file gives an empty group; anything unreadable or out of range
    // raises "Invalid or corrupt data file!". Listeners are told once afterwards.
    void LoadGroup(const std::filesystem::path& fileName);

    // The group file's name without folder and extension.
    std::string Name() const;
    // The group file's path without its extension: the loggers' data files lie there.
    std::filesystem::path DataDirectory() const;
    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    const TLoggerEntry& Entry(int32_t index) const;  // ERangeError outside the list
    // File sequence number, the recorder type's letter code, the serial number as at least four digits.
    std::string LoggerFileName(int32_t index) const;
    // The data file of entry i: <data directory>/<logger file name>.DAT
    std::filesystem::path LoggerDataFile(int32_t index) const;

    const std::string& Text() const { return text_; }
    const std::filesystem::path& FileName() const { return fileName_; }

    // Header values kept as read; their meaning belongs to the communication software.
    uint64_t ValueA = 0;
    uint8_t ValueB = 0;
    uint8_t ValueC = 0;
    uint64_t ValueD = 0;
    uint8_t ValueE = 0;
    uint16_t ValueF = 1;
    uint16_t ValueG = 0;

    // Type 19 loggers with serial numbers below this were made under another letter code.
    static constexpr int32_t AlternativeLetterType = 19;
    static constexpr uint16_t AlternativeLetterSerialLimit = 108;

private:
    std::filesystem::path fileName_;
    std::string text_;
    std::vector<TLoggerEntry> entries_;
    std::vector<Listener> listeners_;
};

} // namespace ws
