/*
 * Implements the chart file's byte streams and the primitives built on them. A read stream is a
 * window over its data. In memory mode the window is the whole block; in file mode it is a buffer
 * refilled from the descriptor, with bufferStart_ plus cur_ as the file position and size_ fixed
 * when the file is opened. A write stream appends to a string that is either the result (memory
 * mode) or a buffer flushed to a temporary file, which Commit syncs, closes and renames over the
 * target.
 */
#include "files/binary_stream.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/save_target.h"
#include "core/text_codec.h"
#include "core/user_interface.h"

namespace ws {

static_assert(std::endian::native == std::endian::little,
              "chart files are little-endian and point blocks are stored as memory images");

namespace {

constexpr size_t kReadBufferSize = 1 << 20;
// Reads at least this big skip the buffer and go from the file straight into their destination: a
// copy through the buffer would cost more than the extra call.
constexpr size_t kDirectReadBytes = 1 << 16;

std::string SystemReason(int err) { return std::strerror(err); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// tBinaryStream

tBinaryStream::tBinaryStream(std::span<const uint8_t> data)
    : buffer_(data.data()), len_(data.size()), size_(data.size()) {}

tBinaryStream::tBinaryStream(std::string_view data)
    : buffer_(reinterpret_cast<const uint8_t*>(data.data())), len_(data.size()), size_(data.size()) {}

tBinaryStream::tBinaryStream(const std::filesystem::path& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw Error("Cannot open file \"" + path.string() + "\". " + SystemReason(errno));
    struct stat st {};
    // errno is saved before close can change it. When fstat itself fails, st stays zeroed, so the
    // directory message appears only after a successful fstat of a directory.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = errno;
        ::close(fd_);
        fd_ = -1;
        throw Error("Cannot open file \"" + path.string() + "\". " +
                    (S_ISDIR(st.st_mode) ? std::string("Is a directory") : SystemReason(err)));
    }
    // The size is taken once here, and Remaining, CheckCount and every end-of-data test rely on
    // it.
    size_ = static_cast<uint64_t>(st.st_size);
    // Small files (most charts in summary mode) need no more than their own size.
    storageSize_ = static_cast<size_t>(std::clamp<uint64_t>(size_, 1, kReadBufferSize));
    // The lower bound of 1 gives an empty file a buffer too: a 300-byte file gets 300 bytes, a 5
    // MB file gets kReadBufferSize.
    storage_ = std::make_unique_for_overwrite<uint8_t[]>(storageSize_);
    buffer_ = storage_.get();
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

tBinaryStream::~tBinaryStream() {
    if (fd_ >= 0) ::close(fd_);
}

void tBinaryStream::CheckCount(int64_t count, uint64_t minRecordSize) const {
    if (count < 0) throw eInvalidFormat();
    // Dividing the remaining bytes instead of multiplying the count avoids overflow: a count of 10
    // with records of at least 8 bytes and 50 bytes left fails, since 50 / 8 = 6. A minimum size
    // of 0 checks only the sign.
    if (minRecordSize != 0 && static_cast<uint64_t>(count) > Remaining() / minRecordSize) throw eInvalidFormat();
}

void tBinaryStream::Refill() {
    // The old window counts as consumed so Position stays the file offset; returning with len_ 0
    // means end of file, which callers turn into eInvalidFormat.
    bufferStart_ += len_;
    cur_ = len_ = 0;
    for (;;) {
        const ssize_t got = ::read(fd_, storage_.get(), storageSize_);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw Error("Stream read error: " + SystemReason(errno));
        len_ = static_cast<size_t>(got);
        return;
    }
}

void tBinaryStream::ReadSlow(void* dst, size_t n) {
    // A memory stream's window already holds all of its data, so any read past the window fails
    // here, before anything is copied.
    if (n > Remaining() || fd_ < 0) throw eInvalidFormat();
    auto* out = static_cast<uint8_t*>(dst);
    const size_t avail = len_ - cur_;
    if (avail) std::memcpy(out, buffer_ + cur_, avail);
    out += avail;
    n -= avail;
    cur_ = len_;
    // The threshold is the smaller of the buffer and 64 KiB, so on a 300-byte file any read of 300
    // bytes or more skips the buffer.
    if (n >= std::min(storageSize_, kDirectReadBytes)) {
        // Big blocks (runs of points) go straight from the file into their destination.
        bufferStart_ += len_;
        cur_ = len_ = 0;
        size_t done = 0;
        while (done < n) {
            const ssize_t got = ::read(fd_, out + done, n - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) throw Error("Stream read error: " + SystemReason(errno));
            if (got == 0) throw eInvalidFormat();  // the file shrank under us
            done += static_cast<size_t>(got);
        }
        bufferStart_ += n;
        return;
    }
    // Smaller remainders are refilled and copied in pieces; cur_ records how much of the last
    // refill was used.
    while (n) {
        Refill();
        if (len_ == 0) throw eInvalidFormat();
        const size_t take = std::min(n, len_);
        std::memcpy(out, buffer_, take);
        out += take;
        n -= take;
        cur_ = take;
    }
}

void tBinaryStream::Skip(uint64_t n) {
    if (n > Remaining()) throw eInvalidFormat();
    // Inside the window only the cursor moves. Memory streams always take this path, since their
    // window spans all remaining data.
    if (n <= len_ - cur_) {
        cur_ += static_cast<size_t>(n);
        return;
    }
    // Beyond the window, the absolute target is computed before the window is dropped, and the
    // next read refills from there.
    const uint64_t target = Position() + n;
    if (::lseek(fd_, static_cast<off_t>(target), SEEK_SET) < 0)
        throw Error("Stream read error: " + SystemReason(errno));
    bufferStart_ = target;
    cur_ = len_ = 0;
}

// ---------------------------------------------------------------------------------------------
// tBinaryWriteStream

tBinaryWriteStream::tBinaryWriteStream() = default;

tBinaryWriteStream::tBinaryWriteStream(const std::filesystem::path& path) {
    // Links are followed, and anything but a writable regular file is refused (core/save_target.h).
    const TSaveTarget target = ResolveSaveTarget(path);
    target_ = target.Path;
    fd_ = CreateSaveTemporary(target, temp_);
    buffer_.reserve(kBufferSize);
}

tBinaryWriteStream::~tBinaryWriteStream() { Discard(); }

// Both steps clear their state, so a second call, as the destructor makes after a failed Commit,
// does nothing more.
void tBinaryWriteStream::Discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

// Loops over partial writes and retries on EINTR; written_ counts only the bytes the system
// accepted, so Position is written_ plus what is still buffered.
void tBinaryWriteStream::WriteFd(const void* src, size_t n) {
    const auto* p = static_cast<const uint8_t*>(src);
    while (n) {
        const ssize_t put = ::write(fd_, p, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) throw Error("Error in writing \"" + target_.string() + "\". " + SystemReason(errno));
        p += put;
        n -= static_cast<size_t>(put);
        written_ += static_cast<uint64_t>(put);
    }
}

void tBinaryWriteStream::FlushBuffer() {
    if (fd_ < 0 || buffer_.empty()) return;
    WriteFd(buffer_.data(), buffer_.size());
    buffer_.clear();
}

// Reached only in file mode, when the buffer cannot take n more bytes. With 60,000 bytes buffered,
// 10,000 more flush the buffer and are then buffered; 100,000 more are written directly after the
// flush. New data undoes an earlier Prepare.
void tBinaryWriteStream::WriteSlow(const void* src, size_t n) {
    CheckStop("write");  // every full buffer: a stop leaves only the temporary file, removed
    prepared_ = false;
    FlushBuffer();
    if (n >= kBufferSize) WriteFd(src, n);  // point blocks go straight from memory to the file
    else buffer_.append(static_cast<const char*>(src), n);
}

void tBinaryWriteStream::Prepare() {
    if (fd_ < 0) return;  // memory mode: nothing to do
    FlushBuffer();
    // The data must be on disk before the new name points at it, or a crash could leave an empty file.
    if (::fdatasync(fd_) != 0)
        throw Error("Error in writing \"" + target_.string() + "\". " + SystemReason(errno));
    prepared_ = true;
}

void tBinaryWriteStream::Commit() {
    if (fd_ < 0) return;  // memory mode: nothing to do
    // A write after Prepare either resets prepared_ or leaves bytes in the buffer, so either
    // condition needs another flush and sync.
    if (!prepared_ || !buffer_.empty()) Prepare();
    // fd_ is cleared before close so that Discard on a failure path does not close the descriptor
    // a second time; it still removes the temporary file.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        const int err = errno;
        Discard();
        throw Error("Error in writing \"" + target_.string() + "\". " + SystemReason(err));
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        const int err = errno;
        Discard();
        throw Error("Cannot create file \"" + target_.string() + "\". " + SystemReason(err));
    }
    // Cleared after the rename so the destructor's Discard has no temporary file left to remove.
    temp_.clear();
}

// ---------------------------------------------------------------------------------------------
// Primitives

namespace {
template <typename T>
T ReadLE(tBinaryStream& s) {
    // Guard fails on an exhausted stream before the read. T is copied as a memory image, which the
    // endian check makes little-endian.
    s.Guard();
    T v;
    s.Read(&v, sizeof v);
    return v;
}
template <typename T>
void WriteLE(tBinaryWriteStream& s, T v) {
    s.Write(&v, sizeof v);
}
}  // namespace

uint8_t ReadByte(tBinaryStream& s) { return ReadLE<uint8_t>(s); }
bool ReadBoolean(tBinaryStream& s) { return ReadByte(s) != 0; }

uint8_t ReadEnum(tBinaryStream& s, int n) {
    const uint8_t v = ReadByte(s);
    // For n = 3, the bytes 0, 1 and 2 pass and 3 or more fail.
    if (v >= n) throw eInvalidFormat();
    return v;
}

int16_t ReadInt16(tBinaryStream& s) { return ReadLE<int16_t>(s); }
int32_t ReadInt32(tBinaryStream& s) { return ReadLE<int32_t>(s); }
double ReadDouble(tBinaryStream& s) { return ReadLE<double>(s); }

TExtended ReadExtended(tBinaryStream& s) {
    s.Guard();
    TExtended::Bytes b;
    s.Read(b.data(), b.size());
    return TExtended::FromBytes(b);
}

std::string ReadString(tBinaryStream& s) {
    // The length is stored twice and both copies must match: a five-byte text is 05 00 05 00
    // followed by its five bytes. A zero length returns an empty string without reading further.
    const uint16_t first = ReadLE<uint16_t>(s);
    const uint16_t second = ReadLE<uint16_t>(s);
    if (first != second) throw eInvalidFormat();
    std::string text;
    if (first == 0) return text;
    s.Guard();
    // The length is checked against the bytes left before resizing, so a damaged length allocates
    // nothing.
    if (first > s.Remaining()) throw eInvalidFormat();
    text.resize(first);
    s.Read(text.data(), first);
    return text;
}

void ReadRawBlock(tBinaryStream& s, void* dst, size_t n) {
    if (n == 0) return;
    s.Read(dst, n);
}

void WriteByte(tBinaryWriteStream& s, uint8_t v) { WriteLE(s, v); }
void WriteBoolean(tBinaryWriteStream& s, bool v) { WriteLE<uint8_t>(s, v ? 1 : 0); }
void WriteEnum(tBinaryWriteStream& s, uint8_t v) { WriteLE(s, v); }
void WriteInt16(tBinaryWriteStream& s, int16_t v) { WriteLE(s, v); }
void WriteInt32(tBinaryWriteStream& s, int32_t v) { WriteLE(s, v); }
void WriteDouble(tBinaryWriteStream& s, double v) { WriteLE(s, v); }
void WriteExtended(tBinaryWriteStream& s, const TExtended& v) { s.Write(v.GetBytes().data(), TExtended::Size); }

void WriteString(tBinaryWriteStream& s, std::string_view bytes) {
    if (bytes.size() > 0xFFFF)
        throw Error("A text of " + std::to_string(bytes.size()) +
                    " bytes cannot be saved: chart files hold texts of at most 65535 bytes");
    const auto len = static_cast<uint16_t>(bytes.size());
    WriteLE(s, len);
    WriteLE(s, len);
    s.Write(bytes.data(), bytes.size());
}

void WriteRawBlock(tBinaryWriteStream& s, const void* src, size_t n) {
    if (n) s.Write(src, n);
}

std::string ReadText(tBinaryStream& s) { return Cp1252ToUtf8(ReadString(s)); }
void WriteText(tBinaryWriteStream& s, std::string_view utf8) { WriteString(s, Utf8ToCp1252(utf8)); }

}  // namespace ws
