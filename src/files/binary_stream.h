#pragma once
// Byte-level primitives of the chart file container. Everything is little-endian with no padding.
// Reading works over a block of memory or a file; writing over a memory buffer or a file that is
// written under a temporary name and renamed over the target only when complete.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "model/extended.h"

namespace ws {

// Read side. Every short read ends in eInvalidFormat: the stream never hands out bytes it does not have.
class tBinaryStream {
public:
    // Over bytes owned by the caller, who keeps them alive while the stream is used.
    explicit tBinaryStream(std::span<const uint8_t> data);
    explicit tBinaryStream(std::string_view data);
    // Opens the file for reading; a file that cannot be opened throws ws::Error with the system's reason.
    explicit tBinaryStream(const std::filesystem::path& path);
    ~tBinaryStream();
    tBinaryStream(const tBinaryStream&) = delete;
    tBinaryStream& operator=(const tBinaryStream&) = delete;

    uint64_t Position() const { return bufferStart_ + cur_; }
    uint64_t Size() const { return size_; }
    uint64_t Remaining() const { return size_ - Position(); }
    bool AtEnd() const { return Position() >= size_; }

    // The read guard: fails unless at least one byte remains.
    void Guard() const {
        if (AtEnd()) throw eInvalidFormat();
    }
    // Exactly n bytes into dst. Large blocks go straight from the file into dst.
    void Read(void* dst, size_t n) {
        if (n <= len_ - cur_) {
            if (n) std::memcpy(dst, buffer_ + cur_, n);
            cur_ += n;
            return;
        }
        ReadSlow(dst, n);
    }
    void Skip(uint64_t n);
    // A stored count of records must be non-negative and fit into the bytes left, so a damaged count
    // is caught before anything is allocated for it.
    void CheckCount(int64_t count, uint64_t minRecordSize) const;

private:
    void ReadSlow(void* dst, size_t n);
    void Refill();

    const uint8_t* buffer_ = nullptr;  // window of the data starting at bufferStart_
    size_t len_ = 0;                   // bytes valid in the window
    size_t cur_ = 0;                   // read position inside the window
    uint64_t bufferStart_ = 0;
    uint64_t size_ = 0;
    int fd_ = -1;                      // file mode only
    std::unique_ptr<uint8_t[]> storage_;  // file mode only
    size_t storageSize_ = 0;
};

// Write side.
class tBinaryWriteStream {
public:
    // Collects the bytes in memory (Data()).
    tBinaryWriteStream();
    // Writes to a temporary file beside path; Commit() renames it over path. Without Commit() the
    // temporary file is removed and path stays as it was.
    explicit tBinaryWriteStream(const std::filesystem::path& path);
    ~tBinaryWriteStream();
    tBinaryWriteStream(const tBinaryWriteStream&) = delete;
    tBinaryWriteStream& operator=(const tBinaryWriteStream&) = delete;

    void Write(const void* src, size_t n) {
        if (n <= kBufferSize - buffer_.size() || fd_ < 0) {
            buffer_.append(static_cast<const char*>(src), n);
            return;
        }
        WriteSlow(src, n);
    }
    uint64_t Position() const { return written_ + buffer_.size(); }
    // Memory mode: the bytes written so far.
    const std::string& Data() const { return buffer_; }
    // File mode: writes what is buffered and syncs it to disk, so that a following Commit only renames.
    void Prepare();
    // File mode: prepares (unless done), closes and renames the temporary file over the target.
    void Commit();

private:
    static constexpr size_t kBufferSize = 1 << 16;
    void WriteSlow(const void* src, size_t n);
    void FlushBuffer();
    void WriteFd(const void* src, size_t n);
    void Discard() noexcept;

    std::string buffer_;
    uint64_t written_ = 0;
    int fd_ = -1;
    bool prepared_ = false;
    std::filesystem::path target_;
    std::filesystem::path temp_;
};

// --- Primitives (read takes the stream and returns the value; write takes the stream and the value) ---

uint8_t ReadByte(tBinaryStream& s);
bool ReadBoolean(tBinaryStream& s);
// An unsigned ordinal below n; n or more fails with eInvalidFormat.
uint8_t ReadEnum(tBinaryStream& s, int n);
int16_t ReadInt16(tBinaryStream& s);
int32_t ReadInt32(tBinaryStream& s);
double ReadDouble(tBinaryStream& s);
TExtended ReadExtended(tBinaryStream& s);
// The stored single-byte text as it is (callers convert it from Windows-1252).
std::string ReadString(tBinaryStream& s);
void ReadRawBlock(tBinaryStream& s, void* dst, size_t n);

void WriteByte(tBinaryWriteStream& s, uint8_t v);
void WriteBoolean(tBinaryWriteStream& s, bool v);
void WriteEnum(tBinaryWriteStream& s, uint8_t v);
void WriteInt16(tBinaryWriteStream& s, int16_t v);
void WriteInt32(tBinaryWriteStream& s, int32_t v);
void WriteDouble(tBinaryWriteStream& s, double v);
void WriteExtended(tBinaryWriteStream& s, const TExtended& v);
// Texts are limited to 65,535 bytes: a longer one refuses the save with ws::Error instead of
// writing a length that no longer describes the text.
void WriteString(tBinaryWriteStream& s, std::string_view bytes);
void WriteRawBlock(tBinaryWriteStream& s, const void* src, size_t n);

// Text as the files hold it (Windows-1252) to and from the UTF-8 used in memory.
std::string ReadText(tBinaryStream& s);
void WriteText(tBinaryWriteStream& s, std::string_view utf8);

}  // namespace ws
