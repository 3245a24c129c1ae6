/*
 * Stores a chart file's description and operation history as a version byte, the description text
 * and a counted list of source, code and text triples. Each text passes through the escaped
 * single-byte conversion. AddHistory builds each new source as a chain of file names from the last
 * entry, while AddHistoryPlain keeps the source as given.
 */
#include "files/master_file_info.h"

#include "core/text_codec.h"

namespace ws {

namespace {

// Only ASCII letters are folded; other bytes must match exactly, and texts of different lengths
// never match.
bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// The description and the history hold text from the system (paths, file names): characters without a
// single-byte form are kept as escapes (docs/file_text.md) rather than turned into "?".
std::string ReadSystemText(tBinaryStream& s) { return Cp1252EscapedToUtf8(ReadString(s)); }
void WriteSystemText(tBinaryWriteStream& s, const std::string& utf8) { WriteString(s, Utf8ToCp1252Escaped(utf8)); }

}  // namespace

std::string SourceFileNamePart(const std::string& source) {
    const size_t cut = source.find_last_of("\\/");
    // "C:\data\run.dat" gives "run.dat"; a source with neither separator is returned whole.
    return cut == std::string::npos ? source : source.substr(cut + 1);
}

void TMasterFileInfo::AddHistory(const std::string& source, const std::string& code, const std::string& text) {
    std::string composed = source;
    if (!History.empty()) {
        const std::string& last = History.back().Source;
        // With last source "x\a.sdx" and new source "A.SDX", the names match and "x\a.sdx" is
        // kept; with new source "b.dat", the entry gets "x\a.sdx\b.dat".
        composed = SameTextIgnoringCase(SourceFileNamePart(last), SourceFileNamePart(source)) ? last
                                                                                              : last + "\\" + source;
    }
    History.push_back({composed, code, text});
}

void TMasterFileInfo::AddHistoryPlain(const std::string& source, const std::string& code, const std::string& text) {
    History.push_back({source, code, text});
}

void TMasterFileInfo::Read(tBinaryStream& s) {
    const uint8_t version = ReadByte(s);
    // Any version byte other than 0 is rejected before the description is read.
    if (version != CurrentVersion) throw eUnknownVersion();
    Description = ReadSystemText(s);
    const int32_t count = ReadInt32(s);
    s.CheckCount(count, 12);  // three texts of at least their two lengths each
    History.reserve(History.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        THistoryEntry e;
        e.Source = ReadSystemText(s);
        e.Code = ReadSystemText(s);
        e.Text = ReadSystemText(s);
        History.push_back(std::move(e));
    }
}

void TMasterFileInfo::Write(tBinaryWriteStream& s) const {
    WriteByte(s, CurrentVersion);
    WriteSystemText(s, Description);
    WriteInt32(s, static_cast<int32_t>(History.size()));
    for (const auto& e : History) {
        WriteSystemText(s, e.Source);
        WriteSystemText(s, e.Code);
        WriteSystemText(s, e.Text);
    }
}

}  // namespace ws
