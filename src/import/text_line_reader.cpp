/*
 * Reads a text file line by line while holding only the unread rest plus one block in buffer_.
 * Next searches buffer_ from pos_ for CR or LF and returns views into it. When no complete line is
 * buffered, it calls Fill, which erases the consumed prefix and appends the next block, so a view
 * dies at the next call.
 */
#include "import/text_line_reader.h"

#include <cerrno>
#include <cstring>

#include "core/errors.h"

namespace ws {

namespace fs = std::filesystem;

TTextLineReader::TTextLineReader(const fs::path& fileName, size_t maxLineLength)
    : fileName_(fileName), maxLineLength_(maxLineLength) {
    std::error_code ec;
    if (!fs::is_regular_file(fileName, ec)) throw Error("File not found: " + fileName.string());
    file_ = std::fopen(fileName.c_str(), "rb");
    if (!file_) throw Error("Cannot open " + fileName.string() + ": " + std::strerror(errno));
    const auto size = fs::file_size(fileName, ec);
    // A size that cannot be read becomes 0; it only serves FileSize.
    fileSize_ = ec ? 0 : static_cast<int64_t>(size);
}

TTextLineReader::~TTextLineReader() {
    if (file_) std::fclose(file_);
}

bool TTextLineReader::Fill() {
    if (eof_) return false;
    // Dropping the consumed bytes first keeps the buffer at unread text plus one block.
    buffer_.erase(0, pos_);
    pos_ = 0;
    const size_t old = buffer_.size();
    buffer_.resize(old + BlockSize);
    const size_t got = std::fread(buffer_.data() + old, 1, BlockSize, file_);
    buffer_.resize(old + got);
    bytesRead_ += static_cast<int64_t>(got);
    // A short read is either an error or the end; after eof_ no further reads happen.
    if (got < BlockSize) {
        if (std::ferror(file_)) throw Error("Error in reading " + fileName_.string());
        eof_ = true;
    }
    return got > 0;
}

bool TTextLineReader::Next(std::string_view& line) {
    for (;;) {
        if (skipLf_ && pos_ < buffer_.size()) {
            if (buffer_[pos_] == '\n') ++pos_;
            skipLf_ = false;
        }
        // No line is returned until three bytes or the end are available, so a byte-order mark
        // split across blocks is still recognised.
        if (first_ && (buffer_.size() - pos_ >= 3 || eof_)) {
            if (buffer_.compare(pos_, 3, "\xEF\xBB\xBF") == 0) pos_ += 3;
            if (buffer_.size() - pos_ >= 3 || eof_) first_ = false;
        }
        const size_t end = buffer_.find_first_of("\r\n", pos_);
        if (end != std::string::npos && !first_) {
            if (end - pos_ > maxLineLength_) break;
            line = std::string_view(buffer_).substr(pos_, end - pos_);
            pos_ = end + 1;
            if (buffer_[end] == '\r') {
                if (pos_ < buffer_.size()) {
                    if (buffer_[pos_] == '\n') ++pos_;
                } else {
                    skipLf_ = true;
                }
            }
            ++lineNumber_;
            return true;
        }
        // A partial line already longer than the limit throws instead of reading on.
        if (buffer_.size() - pos_ > maxLineLength_) break;
        if (!Fill()) {
            first_ = false;
            if (skipLf_ && pos_ < buffer_.size() && buffer_[pos_] == '\n') ++pos_;
            skipLf_ = false;
            if (pos_ >= buffer_.size()) return false;
            // The final Fill may have appended text with line ends, so the search runs again.
            if (buffer_.find_first_of("\r\n", pos_) != std::string::npos) continue;
            line = std::string_view(buffer_).substr(pos_);  // the last line has no end
            pos_ = buffer_.size();
            ++lineNumber_;
            return true;
        }
    }
    throw Error(fileName_.string() + ": line " + std::to_string(lineNumber_ + 1) + " is longer than " +
                std::to_string(maxLineLength_) + " characters");
}

} // namespace ws
