/*
 * Keeps the program's preferences in an INI file and writes them back on request. The constructors
 * fill the fields through ReadAll, the accessors change them only in memory, and Save writes them
 * through WriteAll under a file lock. Level templates and recent projects exist twice: as the
 * current lists and as logs of additions and removals since the last save. Save reads the file
 * again as another program may have left it, replays those logs onto what it finds, rewrites every
 * section and clears the logs. AddRecentProject calls Save at once; the Regional helpers work on
 * any TIniFile.
 */
#include "core/program_settings.h"

#include <algorithm>
#include <system_error>

#include "core/data_root.h"
#include "core/errors.h"
#include "core/file_lock.h"
#include "core/text_codec.h"

namespace ws {

namespace {

constexpr const char* kPlacement = "Placement";
constexpr const char* kDirectories = "Directories";
constexpr const char* kPatternGraph = "PatternGraph";
constexpr const char* kGui = "GUI";
constexpr const char* kRecent = "RecentProjects";
// Every template section starts with "LevelTemplate"; WriteAll finds the sections to erase by that
// prefix, so a new template section must keep it.
constexpr const char* kTplName = "LevelTemplateName";
constexpr const char* kTplDescription = "LevelTemplateDescription";
constexpr const char* kTplLevels = "LevelTemplateLevels";
// These two are prefixes completed with the level index, so the lower bound of level 3 is found in
// section LevelTemplateLower3 under the template's name as key.
constexpr const char* kTplLower = "LevelTemplateLower";
constexpr const char* kTplUpper = "LevelTemplateUpper";

} // namespace

// An empty iniFile selects the default location under dataRoot. Save passes the file name
// explicitly to read a second instance from the same file.
TProgramSettings::TProgramSettings(const std::filesystem::path& dataRoot, const std::filesystem::path& iniFile)
    : dataRoot_(dataRoot), ini_(iniFile.empty() ? SettingsFilePath(dataRoot) : iniFile) {
    ReadAll();
}

TProgramSettings::TProgramSettings(const std::filesystem::path& dataRoot, TIniFile::UnreadTag tag)
    : dataRoot_(dataRoot), ini_(SettingsFilePath(dataRoot), tag) {
    ReadAll();
}

// Built with new because this constructor is private and std::make_unique could not reach it.
std::unique_ptr<TProgramSettings> TProgramSettings::Defaults(const std::filesystem::path& dataRoot) {
    return std::unique_ptr<TProgramSettings>(new TProgramSettings(dataRoot, TIniFile::UnreadTag{}));
}

void TProgramSettings::ReadAll() {
    top_ = ini_.ReadInteger(kPlacement, "Top", 0);
    left_ = ini_.ReadInteger(kPlacement, "Left", 0);
    const int w = ini_.ReadInteger(kPlacement, "Width", 0);
    // A stored width of 0 counts as no placement at all: both sizes become 700 x 400 and any
    // stored height is ignored.
    if (w == 0) {
        width_ = 700;
        height_ = 400;
    } else {
        width_ = w;
        height_ = ini_.ReadInteger(kPlacement, "Height", 400);
    }
    windowState_ = ini_.ReadInteger(kPlacement, "WindowState", 2);
    kelpnetDirectory_ = ini_.ReadString(kDirectories, "KelpnetDirectory", "");
    // A stored 0 is kept as 0 here; the PatternNumberMaximum accessor turns any value of 0 or
    // below into 10.
    patternNumberMaximum_ = ini_.ReadInteger(kPatternGraph, "PatternNumberMaximum", 0);
    useAlias_ = ini_.ReadBool(kGui, "UseAlias", true);

    templates_.clear();
    // Names are read from keys N0, N1, ... up to the first missing or empty one, so a gap ends the
    // list: N0, N1 and N3 give two templates.
    for (int k = 0;; ++k) {
        const std::string name = ini_.ReadString(kTplName, "N" + std::to_string(k), "");
        if (name.empty()) break;
        TLevelTemplate t;
        t.Name = name;
        t.Description = ini_.ReadString(kTplDescription, name, "");
        // A negative count reads as 0 levels and a huge one is cut to MaxLevelTemplateLevels,
        // which bounds the loop below.
        t.Count = std::clamp<int32_t>(ini_.ReadInteger(kTplLevels, name, 0), 0, MaxLevelTemplateLevels);
        for (int32_t j = 0; j < t.Count; ++j) {
            // A missing bound reads as 0, so after reading Lower and Upper each hold exactly Count
            // values.
            t.Lower.push_back(ini_.ReadFloat(kTplLower + std::to_string(j), name, 0));
            t.Upper.push_back(ini_.ReadFloat(kTplUpper + std::to_string(j), name, 0));
        }
        // A damaged file may repeat a name; the first one stands, as lookups by name would find it.
        const bool repeated = std::any_of(templates_.begin(), templates_.end(),
                                          [&](const TLevelTemplate& o) { return SameText(o.Name, name); });
        if (!repeated) templates_.push_back(std::move(t));
    }

    recentProjects_.clear();
    std::vector<std::string> stored;
    // All ten keys P0..P9 are tried without stopping at a gap; values of one character or less
    // (counted in UTF-8 characters) are dropped.
    for (int k = 0; k < MaxRecentProjects; ++k) {
        const std::string p = ini_.ReadString(kRecent, "P" + std::to_string(k), "");
        if (Utf8Length(p) > 1) stored.push_back(p);
    }
    // Appended in order: a later duplicate does not push an earlier entry down.
    for (const auto& p : stored)
        if (std::find(recentProjects_.begin(), recentProjects_.end(), p) == recentProjects_.end() &&
            static_cast<int>(recentProjects_.size()) < MaxRecentProjects)
            recentProjects_.push_back(p);
}

void TProgramSettings::WriteRecentProjects() {
    // The section is erased first so that keys left over from a longer list disappear; the entries
    // are renumbered from P0.
    ini_.EraseSection(kRecent);
    for (size_t k = 0; k < recentProjects_.size(); ++k)
        ini_.WriteString(kRecent, "P" + std::to_string(k), recentProjects_[k]);
}

void TProgramSettings::WriteAll() {
    ini_.WriteInteger(kPlacement, "Top", top_);
    ini_.WriteInteger(kPlacement, "Left", left_);
    ini_.WriteInteger(kPlacement, "Width", width_);
    ini_.WriteInteger(kPlacement, "Height", height_);
    ini_.WriteInteger(kPlacement, "WindowState", windowState_);
    ini_.WriteString(kDirectories, "ProjectsDirectory", ProjectsDirectory().string());
    ini_.WriteString(kDirectories, "KelpnetDirectory", kelpnetDirectory_);
    ini_.WriteInteger(kPatternGraph, "PatternNumberMaximum", patternNumberMaximum_);
    ini_.WriteBool(kGui, "UseAlias", useAlias_);

    // The template sections are rewritten whole, so a replaced template leaves no stale levels behind.
    for (const auto& section : ini_.ReadSections()) {
        // 13 is the length of "LevelTemplate", compared without case; a section named exactly
        // "LevelTemplate" is longer by nothing and so is kept.
        const bool tpl = section.size() > 13 && SameText(section.substr(0, 13), "LevelTemplate");
        if (tpl) ini_.EraseSection(section);
    }
    for (size_t k = 0; k < templates_.size(); ++k) {
        const TLevelTemplate& t = templates_[k];
        ini_.WriteString(kTplName, "N" + std::to_string(k), t.Name);
        ini_.WriteString(kTplDescription, t.Name, t.Description);
        ini_.WriteInteger(kTplLevels, t.Name, t.Count);
        for (int32_t j = 0; j < t.Count; ++j) {
            const size_t uj = static_cast<size_t>(j);
            // Missing bounds are written as 0.0, so the file always holds Count bounds per side,
            // just as ReadAll expects.
            ini_.WriteFloat(kTplLower + std::to_string(j), t.Name, uj < t.Lower.size() ? t.Lower[uj] : 0.0);
            ini_.WriteFloat(kTplUpper + std::to_string(j), t.Name, uj < t.Upper.size() ? t.Upper[uj] : 0.0);
        }
    }
    WriteRecentProjects();
}

void TProgramSettings::Save() {
    std::error_code ec;
    // A failure to create the folder lands in ec and is ignored here; any resulting problem
    // surfaces in the lock or in ini_.Save.
    if (ini_.FileName().has_parent_path()) std::filesystem::create_directories(ini_.FileName().parent_path(), ec);
    TFileLock lock(ini_.FileName());
    // Only when the file exists is the stored state taken as the base; otherwise the in-memory
    // lists are written as they stand.
    if (std::filesystem::is_regular_file(ini_.FileName(), ec)) {
        // A second instance reads the file as it is now under the lock, picking up what another
        // program saved since this one read it.
        const TProgramSettings stored(dataRoot_, ini_.FileName());
        templates_ = stored.templates_;
        // Additions are replayed first, then removals. PutTemplate throws ws::Error when the
        // stored file has a name that differs only in letter case, and Save then leaves before
        // writing anything.
        for (const auto& t : addedTemplates_) PutTemplate(t);
        for (const auto& name : removedTemplates_) EraseTemplate(name);
        recentProjects_ = stored.recentProjects_;
        // Recent additions are replayed oldest first, so the latest one ends at the top.
        for (const auto& f : addedRecent_) InsertRecent(f);
    }
    WriteAll();
    ini_.Save();
    // The logs are cleared only after ini_.Save returns; if writing throws they survive for the
    // next Save.
    addedTemplates_.clear();
    removedTemplates_.clear();
    addedRecent_.clear();
}

void TProgramSettings::InsertRecent(const std::string& file) {
    // Every exact copy is removed before the insert. Example: [A, B, C] plus C gives [C, A, B]; an
    // eleventh distinct entry pushes the last one out.
    recentProjects_.erase(std::remove(recentProjects_.begin(), recentProjects_.end(), file), recentProjects_.end());
    recentProjects_.insert(recentProjects_.begin(), file);
    if (static_cast<int>(recentProjects_.size()) > MaxRecentProjects) recentProjects_.resize(MaxRecentProjects);
}

void TProgramSettings::AddRecentProject(const std::string& file) {
    // Each entry is stored as one INI value line, so a line break would break the file; the check
    // throws before anything changes.
    if (file.find_first_of("\r\n") != std::string::npos)
        throw Error("The project name \"" + file + "\" cannot be kept in the recent list: it has a line break");
    InsertRecent(file);
    addedRecent_.push_back(file);
    Save();
}

std::string TProgramSettings::LevelTemplateNameProblem(const std::string& name) {
    // Trim removes every byte at or below a space, so a name of only blanks or control characters
    // counts as blank. It also guarantees front() and back() below have a character.
    if (Trim(name).empty()) return "it is blank";
    if (name.find_first_of("\r\n") != std::string::npos) return "it contains a line break";
    if (static_cast<unsigned char>(name.front()) <= ' ' || static_cast<unsigned char>(name.back()) <= ' ')
        return "it starts or ends with a blank";
    // Each of these characters has a meaning in INI syntax (key separator, comment, section
    // brackets), so the name could not be read back as a key.
    for (const char c : {'=', ';', '[', ']'})
        if (name.find(c) != std::string::npos) return std::string("it contains \"") + c + "\"";
    return {};
}

void TProgramSettings::AddLevelTemplate(const TLevelTemplate& t) {
    // An empty name is dropped silently before the checks, while a name of only blanks reaches
    // them and throws.
    if (t.Name.empty()) return;
    if (const std::string problem = LevelTemplateNameProblem(t.Name); !problem.empty())
        throw Error("The level template name \"" + t.Name + "\" cannot be saved: " + problem);
    // The same bounds as the clamp in ReadAll, so a template that is saved reads back unchanged.
    if (t.Count < 0 || t.Count > MaxLevelTemplateLevels)
        throw Error("The level template \"" + t.Name + "\" has an invalid number of levels");
    // PutTemplate runs before the template is logged, so a letter-case clash throws with neither
    // the list nor the log changed.
    PutTemplate(t);
    addedTemplates_.push_back(t);
}

void TProgramSettings::PutTemplate(const TLevelTemplate& t) {
    for (auto& existing : templates_) {
        // An exact match is replaced where it stands, keeping its index for GetLevelTemplate.
        if (existing.Name == t.Name) {
            existing = t;
            return;
        }
        // Names are keys of the settings file, where letter case does not count.
        if (SameText(existing.Name, t.Name))
            throw Error("The level template name \"" + t.Name + "\" cannot be saved: it differs from \"" +
                        existing.Name + "\" only in letter case");
    }
    templates_.push_back(t);
}

bool TProgramSettings::EraseTemplate(const std::string& name) {
    // Only the first exact, case-sensitive match is removed; PutTemplate keeps names unique, so
    // there is at most one.
    const auto it = std::find_if(templates_.begin(), templates_.end(),
                                 [&name](const TLevelTemplate& t) { return t.Name == name; });
    if (it == templates_.end()) return false;
    templates_.erase(it);
    return true;
}

bool TProgramSettings::RemoveLevelTemplate(const std::string& name) {
    if (!EraseTemplate(name)) return false;
    // A deletion undoes an addition made since the last save, and is applied again at Save.
    addedTemplates_.erase(std::remove_if(addedTemplates_.begin(), addedTemplates_.end(),
                                         [&name](const TLevelTemplate& t) { return t.Name == name; }),
                          addedTemplates_.end());
    // The name is logged even when it was added in this session, so Save also deletes a copy
    // another program stored under that name.
    removedTemplates_.push_back(name);
    return true;
}

const TLevelTemplate& TProgramSettings::GetLevelTemplate(int index) const {
    if (index < 0 || index >= LevelTemplateCount()) throw ERangeError();
    return templates_[static_cast<size_t>(index)];
}

bool TProgramSettings::FindLevelTemplate(const std::string& name, TLevelTemplate& out) const {
    for (const auto& t : templates_)
        if (t.Name == name) {
            out = t;
            return true;
        }
    return false;
}

namespace {
constexpr const char* kRegional = "Regional";

char ReadSeparator(const TIniFile& ini, const char* key, char def) {
    const std::string v = ini.ReadString(kRegional, key, "");
    // The value must be exactly one byte: "," gives ',', while an empty value or ", " keeps def.
    return v.size() == 1 ? v[0] : def;
}
} // namespace

RegionalSettings ReadRegionalSettings(const TIniFile& ini, const RegionalSettings& defaults) {
    // Starting from defaults carries over every field this function does not read, such as month
    // names and AM/PM strings.
    RegionalSettings rs = defaults;
    rs.DecimalSeparator = ReadSeparator(ini, "DecimalSeparator", defaults.DecimalSeparator);
    rs.ThousandSeparator = ReadSeparator(ini, "ThousandSeparator", defaults.ThousandSeparator);
    rs.DateSeparator = ReadSeparator(ini, "DateSeparator", defaults.DateSeparator);
    rs.TimeSeparator = ReadSeparator(ini, "TimeSeparator", defaults.TimeSeparator);
    const std::string date = ini.ReadString(kRegional, "ShortDateFormat", "");
    // An empty stored format keeps the default rather than blanking the format.
    if (!date.empty()) rs.ShortDateFormat = date;
    const std::string time = ini.ReadString(kRegional, "LongTimeFormat", "");
    if (!time.empty()) rs.LongTimeFormat = time;
    return rs;
}

void WriteRegionalSettings(TIniFile& ini, const RegionalSettings& rs) {
    // Each separator is written as a one-character string, the only form ReadSeparator accepts
    // back.
    ini.WriteString(kRegional, "DecimalSeparator", std::string(1, rs.DecimalSeparator));
    ini.WriteString(kRegional, "ThousandSeparator", std::string(1, rs.ThousandSeparator));
    ini.WriteString(kRegional, "DateSeparator", std::string(1, rs.DateSeparator));
    ini.WriteString(kRegional, "TimeSeparator", std::string(1, rs.TimeSeparator));
    ini.WriteString(kRegional, "ShortDateFormat", rs.ShortDateFormat);
    ini.WriteString(kRegional, "LongTimeFormat", rs.LongTimeFormat);
}

} // namespace ws
