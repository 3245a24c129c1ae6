#pragma once
// Streams the lines of a text file in blocks: lines end at CR LF, LF or CR, a UTF-8 byte-order mark
// before the first line is dropped, and only one block is held at a time.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace ws {

class TTextLineReader {
public:
    static constexpr size_t BlockSize = 1u << 20;

    // ws::Error "File not found: <name>" or "Cannot open <name>: <reason>".
    explicit TTextLineReader(const std::filesystem::path& fileName, size_t maxLineLength = BlockSize);
    ~TTextLineReader();
    TTextLineReader(const TTextLineReader&) = delete;
    TTextLineReader& operator=(const TTextLineReader&) = delete;

    // The next line without its end; false at the end of the file. The view lives until the next call.
    // ws::Error "<name>: line <n> is longer than <max> characters" or "Error in reading <name>".
    bool Next(std::string_view& line);
    int64_t LineNumber() const { return lineNumber_; }
    int64_t BytesRead() const { return bytesRead_; }
    int64_t FileSize() const { return fileSize_; }

private:
    bool Fill();

    std::filesystem::path fileName_;
    size_t maxLineLength_;
    std::FILE* file_ = nullptr;
    std::string buffer_;
    size_t pos_ = 0;
    bool eof_ = false;
    bool first_ = true;
    bool skipLf_ = false;  // the last line ended in CR: a LF starting the next block belongs to it
    int64_t lineNumber_ = 0;
    int64_t bytesRead_ = 0;
    int64_t fileSize_ = 0;
};

} // namespace ws
