/*
 * Keeps an INI file in memory as preamble lines plus an ordered list of sections, whose lines are
 * either key=value entries or text kept as read, so ToBytes writes comments and blank lines back
 * in place. Each change (write, delete, erase, clear, replace) alters these lines and also appends
 * an Edit to edits_. Save takes the file lock and compares the disk with baselineBytes_; when they
 * differ it parses the disk version and replays edits_ on it before writing. After a save the
 * written bytes become the new baseline and the edit log is emptied.
 */
#include "core/ini_file.h"

#include <system_error>

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/file_lock.h"
#include "core/text_codec.h"
#include "core/text_lines.h"

namespace ws {

namespace {

// The size limit handed to ReadFileBytes, both when the constructor reads the file and when Save
// reads it again.
constexpr size_t kMaxIniBytes = size_t(64) << 20;

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Every byte up to and including space counts as blank, tabs and other control characters too; the
// cast keeps bytes of 0x80 and above, negative as a signed char, from counting as blank.
bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= ' '; }

// A value with blanks at either end, or wrapped in quotes, is written quoted so it reads back as it was.
std::string ValueOnDisk(std::string_view value) {
    const bool edges = !value.empty() && (IsBlankChar(value.front()) || IsBlankChar(value.back()));
    // A value that itself starts and ends with the same quote, e.g. 'x', gets one more pair of
    // double quotes, "'x'", so that ValueFromDisk strips only that outer pair and returns 'x'.
    const bool wrapped = value.size() >= 2 && IsQuote(value.front()) && value.front() == value.back();
    if (edges || wrapped) return "\"" + std::string(value) + "\"";
    return std::string(value);
}

std::string ValueFromDisk(std::string_view raw) {
    std::string v = Trim(raw);
    // Only one matching pair is removed after trimming; a value whose ends differ, such as "a" b,
    // is kept as it is, and "" becomes empty.
    if (v.size() >= 2 && IsQuote(v.front()) && v.front() == v.back()) v = v.substr(1, v.size() - 2);
    return v;
}

} // namespace

TIniFile::TIniFile(std::filesystem::path fileName) : fileName_(std::move(fileName)) {
    std::error_code ec;
    // symlink_status counts a dangling link as existing, so the read below fails with an error
    // instead of the file being treated as new; a status error leaves exists false.
    const bool exists = std::filesystem::exists(std::filesystem::symlink_status(fileName_, ec));
    // A missing file has a known, empty baseline, so a later Save compares the disk against "" and
    // merges when another program has created the file in the meantime.
    baselineKnown_ = true;
    if (!exists) return;
    std::string bytes;
    try {
        bytes = ReadFileBytes(fileName_, kMaxIniBytes);
    } catch (const Error& e) {
        throw Error("Cannot read the settings file \"" + fileName_.string() + "\": " + e.what());
    }
    Parse(bytes);
    // The raw bytes are kept, not ToBytes, so Save compares against exactly what was on disk.
    baselineBytes_ = std::move(bytes);
}

void TIniFile::FromBytes(std::string_view bytes) {
    Parse(bytes);
    // Recorded with the full bytes, so a merge in Save parses these bytes over the other program's
    // version and its content is dropped.
    edits_.push_back({Edit::Replace, {}, {}, std::string(bytes)});
}

// Calls the public mutators, so on the temporary copy in Save each edit is checked again and
// logged in that copy's own edits_, which is then discarded.
void TIniFile::Apply(const Edit& e) {
    switch (e.kind) {
    case Edit::Write: WriteString(e.section, e.key, e.value); break;
    case Edit::Delete: DeleteKey(e.section, e.key); break;
    case Edit::EraseSection: EraseSection(e.section); break;
    case Edit::Clear: Clear(); break;
    case Edit::Replace: FromBytes(e.value); break;
    }
}

// The first problem found is reported: " =a" is reported for its blanks, not for "=". A leading
// ";" or "[" is refused because Parse would read the line as a comment or, with a "]", as a
// section header.
std::string TIniFile::KeyProblem(std::string_view key) {
    if (key.empty()) return "an empty name";
    if (HasLineBreak(key)) return "a line break";
    if (IsBlankChar(key.front()) || IsBlankChar(key.back())) return "blanks at its start or end";
    if (key.find('=') != std::string_view::npos) return "\"=\"";
    if (key.front() == ';') return "\";\" at its start";
    if (key.front() == '[') return "\"[\" at its start";
    return {};
}

std::string TIniFile::SectionProblem(std::string_view section) {
    if (section.empty()) return "an empty name";
    if (HasLineBreak(section)) return "a line break";
    if (IsBlankChar(section.front()) || IsBlankChar(section.back())) return "blanks at its start or end";
    // Parse ends a section name at the first "]", so a name holding one would not read back.
    if (section.find(']') != std::string_view::npos) return "\"]\"";
    return {};
}

void TIniFile::Parse(std::string_view bytes) {
    const std::string text = DecodeSingleByteText(bytes);
    preamble_.clear();
    sections_.clear();
    size_t pos = 0;
    std::string_view line;
    while (NextLine(text, pos, line)) {

        const std::string trimmed = Trim(line);
        if (!trimmed.empty() && trimmed.front() == '[' && trimmed.find(']') != std::string::npos) {
            // The name is the trimmed text between "[" and the first "]"; text after it is
            // dropped, e.g. "[ Main ] ; x" gives Main.
            sections_.push_back({Trim(std::string_view(trimmed).substr(1, trimmed.find(']') - 1)), {}});
            continue;
        }
        Line l;
        const size_t eq = line.find('=');
        // Key=value lines count as entries only inside a section; before the first header they
        // stay plain text.
        if (!trimmed.empty() && trimmed.front() != ';' && eq != std::string_view::npos && !sections_.empty()) {
            l.entry = true;
            l.key = Trim(line.substr(0, eq));
            l.value = ValueFromDisk(line.substr(eq + 1));
        } else {
            l.value = std::string(line);
        }
        // Preamble lines are never entries, so l.value holds the whole line as read.
        if (sections_.empty()) preamble_.push_back(l.value);
        else sections_.back().lines.push_back(std::move(l));
    }
}

// Writes CR LF after every line, the last one included, and rebuilds each header as "[name]", so
// blanks or text around a header are not kept.
std::string TIniFile::ToBytes() const {
    std::string text;
    for (const auto& l : preamble_) text += l + "\r\n";
    for (const auto& s : sections_) {
        text += "[" + s.name + "]\r\n";
        for (const auto& l : s.lines) {
            if (l.entry) text += l.key + "=" + ValueOnDisk(l.value) + "\r\n";
            else text += l.value + "\r\n";
        }
    }
    return EncodeSingleByteText(text);
}

void TIniFile::Save() {
    if (fileName_.empty()) throw Error("The settings have no file name");
    // A failure here is ignored; it shows when the lock file or the write cannot be created.
    if (fileName_.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(fileName_.parent_path(), ec);
    }
    // The lock is held until Save returns, covering the compare, the reread and the write, so
    // another program using the same lock cannot change the file in between.
    TFileLock lock(fileName_);
    std::error_code ec;
    // With no known baseline (the UnreadTag constructor or SaveAs to another name), or when the
    // name is not a regular file, the content is written as held without a merge.
    if (baselineKnown_ && std::filesystem::is_regular_file(fileName_, ec)) {
        const std::string disk = ReadFileBytes(fileName_, kMaxIniBytes);
        // Example: this object wrote key A while another program added key B; the disk differs
        // from the baseline, so its copy with B is parsed and Write A is replayed on it, and both
        // keys are saved.
        if (disk != baselineBytes_) {
            TIniFile theirs;
            theirs.Parse(disk);
            // Edits are replayed in the order they were made, so a Clear followed by a Write
            // leaves only that write.
            for (const Edit& e : edits_) theirs.Apply(e);
            preamble_ = std::move(theirs.preamble_);
            sections_ = std::move(theirs.sections_);
        }
    }
    std::string bytes = ToBytes();
    WriteFileAtomic(fileName_, bytes);
    // The written bytes become the baseline, so the next Save merges only with changes made after
    // this one.
    edits_.clear();
    baselineKnown_ = true;
    baselineBytes_ = std::move(bytes);
}

void TIniFile::SaveAs(const std::filesystem::path& fileName) {
    // Names are compared as paths, not as files, so another spelling of the same file also drops
    // the baseline.
    if (fileName != fileName_) baselineKnown_ = false;  // written as held
    fileName_ = fileName;
    Save();
}

// Returns the first matching entry in file order across every section of that name; later
// duplicates are never read, and WriteString changes this same first entry.
const TIniFile::Line* TIniFile::FindEntry(std::string_view section, std::string_view key) const {
    for (const auto& s : sections_) {
        if (!SameText(s.name, section)) continue;
        for (const auto& l : s.lines)
            if (l.entry && SameText(l.key, key)) return &l;
    }
    return nullptr;
}

TIniFile::Section* TIniFile::FindSection(std::string_view section) {
    for (auto& s : sections_)
        if (SameText(s.name, section)) return &s;
    return nullptr;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    const Line* l = FindEntry(section, key);
    return l ? l->value : std::string(def);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
    const Line* l = FindEntry(section, key);
    int v;
    return l && TryStrToInt(l->value, v) ? v : def;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    const Line* l = FindEntry(section, key);
    if (!l) return def;
    int v;
    // The number check comes first, so "2" gives true and "0" false; then "true" or "false"
    // ignoring case and surrounding blanks; anything else, such as "yes", gives def.
    if (TryStrToInt(l->value, v)) return v != 0;
    if (SameText(Trim(l->value), "true")) return true;
    if (SameText(Trim(l->value), "false")) return false;
    return def;
}

double TIniFile::ReadFloat(std::string_view section, std::string_view key, double def,
                           const RegionalSettings& rs) const {
    const Line* l = FindEntry(section, key);
    if (!l) return def;
    double v;
    if (TryStrToFloat(l->value, rs.DecimalSeparator, v)) return v;
    // A file written under another decimal separator still reads.
    if (rs.DecimalSeparator != '.' && TryStrToFloat(l->value, '.', v)) return v;
    return def;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    if (const std::string p = SectionProblem(section); !p.empty())
        throw Error("The settings section name \"" + std::string(section) + "\" cannot be stored: it has " + p);
    if (const std::string p = KeyProblem(key); !p.empty())
        throw Error("The settings key \"" + std::string(key) + "\" cannot be stored: it has " + p);
    if (HasLineBreak(value))
        throw Error("The value of the settings key \"" + std::string(key) + "\" cannot hold a line break");
    // Every check above runs before this, so a refused write changes neither the content nor the
    // edit log.
    edits_.push_back({Edit::Write, std::string(section), std::string(key), std::string(value)});

    for (auto& s : sections_) {
        if (!SameText(s.name, section)) continue;
        for (auto& l : s.lines)
            if (l.entry && SameText(l.key, key)) {
                l.value = std::string(value);
                return;
            }
    }
    // A new key goes into the first section of that name; a missing section is appended at the end
    // of the file.
    Section* s = FindSection(section);
    if (!s) {
        sections_.push_back({std::string(section), {}});
        s = &sections_.back();
    }
    // After the last line that is not blank, so a blank line closing the section stays last.
    size_t at = s->lines.size();
    while (at > 0 && !s->lines[at - 1].entry && Trim(s->lines[at - 1].value).empty()) --at;
    Line l;
    l.entry = true;
    l.key = std::string(key);
    l.value = std::string(value);
    // Example: lines a=1, blank, blank give at = 1, so the new entry follows a=1 and both blank
    // lines stay after it; a comment or other non-blank text stops the scan.
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(l));
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    // "1" and "0" read back through the number check of ReadBool.
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(std::string_view section, std::string_view key, double value, const RegionalSettings& rs) {
    WriteString(section, key, FloatToStr(value, rs));
}

bool TIniFile::SectionExists(std::string_view section) const {
    for (const auto& s : sections_)
        if (SameText(s.name, section)) return true;
    return false;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    return FindEntry(section, key) != nullptr;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    for (const auto& s : sections_) {
        if (!SameText(s.name, section)) continue;
        for (const auto& l : s.lines)
            if (l.entry) keys.push_back(l.key);
    }
    return keys;
}

std::vector<std::string> TIniFile::ReadSections() const {
    std::vector<std::string> names;
    for (const auto& s : sections_) {
        bool seen = false;
        // Names are compared ignoring case, keeping the spelling and position of the first
        // occurrence.
        for (const auto& n : names) seen = seen || SameText(n, s.name);
        if (!seen) names.push_back(s.name);
    }
    return names;
}

std::vector<std::pair<std::string, std::string>> TIniFile::ReadSectionValues(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto& s : sections_) {
        if (!SameText(s.name, section)) continue;
        for (const auto& l : s.lines)
            if (l.entry) values.emplace_back(l.key, l.value);
    }
    return values;
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
    edits_.push_back({Edit::Delete, std::string(section), std::string(key), {}});
    for (auto& s : sections_) {
        if (!SameText(s.name, section)) continue;
        // Removes every match in every section of that name, whereas WriteString changes only the
        // first. The edit is logged even when nothing matched, so a replay in Save also removes
        // such a key that another program added.
        std::erase_if(s.lines, [&](const Line& l) { return l.entry && SameText(l.key, key); });
    }
}

void TIniFile::EraseSection(std::string_view section) {
    edits_.push_back({Edit::EraseSection, std::string(section), {}, {}});
    // Removes every section of that name; the preamble stays.
    std::erase_if(sections_, [&](const Section& s) { return SameText(s.name, section); });
}

void TIniFile::Clear() {
    edits_.push_back({Edit::Clear, {}, {}, {}});
    // Replayed in Save, a Clear also discards everything the other program wrote before the later
    // edits are applied.
    preamble_.clear();
    sections_.clear();
}

} // namespace ws
