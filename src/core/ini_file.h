#pragma once
// Our own INI reader/writer for the settings files: sections in brackets and key=value lines, section
// and key lookup ignoring letter case, file order kept (comments and blank lines included),
// Windows-1252 on disk (UTF-8 in memory), CR LF written, CR LF and LF read, atomic save.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/regional_settings.h"

namespace ws {

class TIniFile {
public:
    // An empty file in memory with no name; SaveAs gives it one.
    TIniFile() = default;
    // Reads the file when it exists; ws::Error when it exists but cannot be read (a folder, no permission).
    explicit TIniFile(std::filesystem::path fileName);
    // Named but not read: the program's defaults when the file cannot be read. A save reads the file
    // under its lock first, so it fails while the file stays unreadable and never writes over it.
    struct UnreadTag {};
    TIniFile(std::filesystem::path fileName, UnreadTag) : fileName_(std::move(fileName)) {}

    const std::filesystem::path& FileName() const { return fileName_; }
    // Writes the whole file atomically, creating its folder when missing. The save holds the file's lock
    // (core/file_lock.h); when another program changed the file since this one read or wrote it, the
    // file is read again under the lock and this object's edits since then (writes, deletions, erased
    // sections) are applied to it, so the other program's entries stay. Afterwards this object holds
    // what was written.
    void Save();
    void SaveAs(const std::filesystem::path& fileName);
    // The bytes Save writes, and the reverse.
    std::string ToBytes() const;
    void FromBytes(std::string_view bytes);

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // Decimal or "$"-hexadecimal; def when missing or not a whole number.
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    // A whole number not 0 (or "true"), def when missing or unreadable.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    // With the record's decimal separator ("." also accepted); def when missing or unreadable.
    double ReadFloat(std::string_view section, std::string_view key, double def,
                     const RegionalSettings& rs = Regional()) const;

    // Sections and keys that could not be read back (line breaks, "=" or a leading "[" or ";" in a key,
    // blanks around a key, "]" in a section name) and values with line breaks raise ws::Error.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);  // 1 and 0
    void WriteFloat(std::string_view section, std::string_view key, double value,
                    const RegionalSettings& rs = Regional());

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Keys of the section in file order (every section of that name).
    std::vector<std::string> ReadSection(std::string_view section) const;
    std::vector<std::string> ReadSections() const;
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(std::string_view section) const;
    void DeleteKey(std::string_view section, std::string_view key);
    void EraseSection(std::string_view section);
    void Clear();

    // Why a text cannot serve as a key or a section name; empty when it can.
    static std::string KeyProblem(std::string_view key);
    static std::string SectionProblem(std::string_view section);

private:
    // One edit since the file was last read or written, to apply again to another program's version.
    struct Edit {
        enum Kind { Write, Delete, EraseSection, Clear, Replace } kind;
        std::string section, key, value;
    };
    void Parse(std::string_view bytes);
    void Apply(const Edit& e);

    struct Line {
        bool entry = false;
        std::string key;    // entries
        std::string value;  // entries: the value; other lines: the text as read
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    const Line* FindEntry(std::string_view section, std::string_view key) const;
    Section* FindSection(std::string_view section);

    std::filesystem::path fileName_;
    std::vector<std::string> preamble_;  // lines before the first section
    std::vector<Section> sections_;
    std::vector<Edit> edits_;
    // The file's bytes when last read or written ("" for a file that did not exist); unknown after SaveAs.
    bool baselineKnown_ = false;
    std::string baselineBytes_;
};

} // namespace ws
