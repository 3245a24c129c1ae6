/*
 * Parses a logger group file into header values and a list of fixed-size logger entries, and
 * builds each logger's data file name from an entry. LoadGroup reads the whole file into memory
 * and walks it with a bounds-checked little-endian Reader. It replaces the entries only once every
 * entry has passed the recorder type check. Listeners are called after a complete load or when the
 * file is missing. LoggerFileName and LoggerDataFile depend on the recorder type table and on the
 * group file's path set by LoadGroup.
 */
#include "project/logger_group.h"

#include <cstdio>
#include <cstring>
#include <system_error>

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/text_codec.h"
#include "import/recorder_models.h"

namespace ws {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCorrupt = "Invalid or corrupt data file!";
// No group of the communication software comes near this; larger files are not group files.
constexpr size_t kMaxGroupFileSize = size_t(64) << 20;

// Reads from a borrowed byte string, so the string must outlive the reader. Unsigned and Bytes
// throw the corrupt-file error when too few bytes are left; Here and Skip check nothing and rely
// on the caller having counted the bytes.
class Reader {
public:
    explicit Reader(const std::string& bytes) : data_(bytes) {}
    size_t Left() const { return data_.size() - pos_; }
    void Need(size_t n) const {
        if (Left() < n) throw Error(kCorrupt);
    }
    uint64_t Unsigned(size_t n) {
        Need(n);
        uint64_t v = 0;
        // Little-endian: the bytes 0x34 0x12 give 0x1234.
        for (size_t i = 0; i < n; ++i) v |= uint64_t(static_cast<uint8_t>(data_[pos_ + i])) << (8 * i);
        pos_ += n;
        return v;
    }
    std::string Bytes(size_t n) {
        Need(n);
        std::string s = data_.substr(pos_, n);
        pos_ += n;
        return s;
    }
    const char* Here() const { return data_.data() + pos_; }
    void Skip(size_t n) { pos_ += n; }

private:
    const std::string& data_;
    size_t pos_ = 0;
};

} // namespace

void TLoggerGroup::LoadGroup(const fs::path& fileName) {
    fileName_ = fileName;
    text_.clear();
    entries_.clear();
    std::error_code ec;
    if (!fs::exists(fileName, ec)) {
        for (auto& l : listeners_) l(*this);
        return;
    }
    std::string bytes;
    try {
        bytes = ReadFileBytes(fileName, kMaxGroupFileSize);
    } catch (const Error&) {
        throw Error(kCorrupt);
    }
    Reader r(bytes);
    // The 32-bit count is read as signed, so a value with the top bit set is negative and, like
    // zero, gives no text; reading then goes on right after the count.
    const auto length = static_cast<int32_t>(static_cast<uint32_t>(r.Unsigned(4)));
    // A length beyond the file is damage, not a long text.
    if (length > 0) text_ = Cp1252ToUtf8(r.Bytes(static_cast<size_t>(length)));
    ValueA = r.Unsigned(8);
    ValueB = static_cast<uint8_t>(r.Unsigned(1));
    ValueC = static_cast<uint8_t>(r.Unsigned(1));
    ValueD = r.Unsigned(8);
    ValueE = static_cast<uint8_t>(r.Unsigned(1));
    // The last two header fields are optional: a shorter file keeps 1 and 0.
    ValueF = r.Left() >= 2 ? static_cast<uint16_t>(r.Unsigned(2)) : uint16_t(1);
    ValueG = r.Left() >= 2 ? static_cast<uint16_t>(r.Unsigned(2)) : uint16_t(0);

    // Example: 300 bytes after the header give two entries, and the remaining 44 bytes are
    // ignored.
    const size_t count = r.Left() / TLoggerEntry::Size;  // a cut-off last entry is not counted
    std::vector<TLoggerEntry> entries;
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        TLoggerEntry e;
        std::memcpy(e.Raw.data(), r.Here(), TLoggerEntry::Size);
        r.Skip(TLoggerEntry::Size);
        e.Group = this;
        // Fields are taken little-endian from fixed offsets: one byte at 77, two at 78 and four at
        // 80.
        e.FileSequence = e.Raw[77];
        e.SerialNumber = static_cast<uint16_t>(e.Raw[78] | (e.Raw[79] << 8));
        e.RecorderType = static_cast<int32_t>(static_cast<uint32_t>(e.Raw[80]) | (uint32_t(e.Raw[81]) << 8) |
                                              (uint32_t(e.Raw[82]) << 16) | (uint32_t(e.Raw[83]) << 24));
        // The type indexes the recorder type table: outside it the entry cannot name a file.
        if (RecorderType(e.RecorderType) == nullptr) {
            text_.clear();
            throw Error(kCorrupt);
        }
        entries.push_back(e);
    }
    // entries_ was cleared at the start and gets the new list only here, so a failed load leaves
    // it empty.
    entries_ = std::move(entries);
    for (auto& l : listeners_) l(*this);
}

std::string TLoggerGroup::Name() const { return fileName_.stem().string(); }

fs::path TLoggerGroup::DataDirectory() const {
    fs::path p = fileName_;
    return p.replace_extension();
}

const TLoggerEntry& TLoggerGroup::Entry(int32_t index) const {
    if (index < 0 || index >= Count()) throw ERangeError();
    return entries_[static_cast<size_t>(index)];
}

std::string TLoggerGroup::LoggerFileName(int32_t index) const {
    const TLoggerEntry& e = Entry(index);
    const TRecorderType* type = RecorderType(e.RecorderType);
    if (type == nullptr) throw Error(kCorrupt);
    char letter = type->Letter;
    if (e.RecorderType == AlternativeLetterType && e.SerialNumber < AlternativeLetterSerialLimit) {
        // Early serials of this type carry the letter of its sibling type in the table.
        if (const TRecorderType* alt = RecorderType(AlternativeLetterType - 1)) letter = alt->Letter;
    }
    char serial[16];
    // At least four digits: serial 42 gives "0042" and serial 12345 stays "12345". With file
    // sequence 3, the name is "3", the letter, then the serial.
    std::snprintf(serial, sizeof serial, "%04u", static_cast<unsigned>(e.SerialNumber));
    return std::to_string(e.FileSequence) + letter + serial;
}

fs::path TLoggerGroup::LoggerDataFile(int32_t index) const {
    return DataDirectory() / (LoggerFileName(index) + ".DAT");
}

} // namespace ws
