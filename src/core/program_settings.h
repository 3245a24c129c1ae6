#pragma once
// The program's preferences in settings/wavesifter.ini: main window placement, the logger software
// folder, recent projects, display options and the saved level templates of event analysis.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ini_file.h"

namespace ws {

struct TLevelTemplate {
    std::vector<double> Lower;  // one per level
    std::vector<double> Upper;
    int32_t Count = 0;
    std::string Description;
    std::string Name;
};

constexpr int MaxRecentProjects = 10;
// Far above what the level dialog offers; a damaged file cannot make us allocate without bound.
constexpr int32_t MaxLevelTemplateLevels = 10000;

class TProgramSettings {
public:
    // Reads <dataRoot>/settings/wavesifter.ini (or iniFile when given). ws::Error when the file exists
    // but cannot be read.
    explicit TProgramSettings(const std::filesystem::path& dataRoot, const std::filesystem::path& iniFile = {});
    // The defaults, for a program that starts although its settings file cannot be read; the file is not
    // read, and saving fails (with the reason) while it stays unreadable.
    static std::unique_ptr<TProgramSettings> Defaults(const std::filesystem::path& dataRoot);

    // Writes every value held here into the INI file and saves it (atomic). The program calls it at exit.
    // Under the file's lock the templates and recent projects another program stored since are read
    // again and this program's additions applied to them, so two programs' templates are both kept.
    void Save();

    int Top() const { return top_; }
    int Left() const { return left_; }
    // 700 x 400 while no placement was stored (stored width 0).
    int Width() const { return width_; }
    int Height() const { return height_; }
    int WindowState() const { return windowState_; }  // 0 normal, 1 minimised, 2 maximised
    void SetTop(int v) { top_ = v; }
    void SetLeft(int v) { left_ = v; }
    void SetWidth(int v) { width_ = v; }
    void SetHeight(int v) { height_ = v; }
    void SetWindowState(int v) { windowState_ = v; }

    // Always the data root followed by "Projects"; not configurable.
    std::filesystem::path ProjectsDirectory() const { return dataRoot_ / "Projects"; }
    const std::filesystem::path& DataRoot() const { return dataRoot_; }
    std::string KelpnetDirectory() const { return kelpnetDirectory_; }
    void SetKelpnetDirectory(const std::string& dir) { kelpnetDirectory_ = dir; }
    int PatternNumberMaximum() const { return patternNumberMaximum_ <= 0 ? 10 : patternNumberMaximum_; }
    void SetPatternNumberMaximum(int v) { patternNumberMaximum_ = v; }
    bool UseAlias() const { return useAlias_; }
    void SetUseAlias(bool v) { useAlias_ = v; }

    // Moves or inserts the file at the top, keeps the ten most recent and writes the settings file at once.
    void AddRecentProject(const std::string& file);
    const std::vector<std::string>& RecentProjects() const { return recentProjects_; }

    // An empty name is ignored; an existing name is replaced in place; otherwise appended. A name that
    // could not be read back from the file, or one differing from a stored name only in letter case,
    // raises ws::Error and changes nothing.
    void AddLevelTemplate(const TLevelTemplate& t);
    const TLevelTemplate& GetLevelTemplate(int index) const;  // ERangeError outside the list
    int LevelTemplateCount() const { return static_cast<int>(templates_.size()); }
    // Deletes the named template (exact, case-sensitive); false when there is none. The deletion is
    // applied again at Save to what another program stored meanwhile.
    bool RemoveLevelTemplate(const std::string& name);
    // Copies the named template (exact, case-sensitive) into out; false and out untouched when absent.
    bool FindLevelTemplate(const std::string& name, TLevelTemplate& out) const;
    // Why a name cannot be a level template name; empty when it can.
    static std::string LevelTemplateNameProblem(const std::string& name);

    // The INI file itself, for the sections of other features ("Settings_General", "Settings_Update").
    TIniFile& IniFile() { return ini_; }
    const TIniFile& IniFile() const { return ini_; }

private:
    TProgramSettings(const std::filesystem::path& dataRoot, TIniFile::UnreadTag);

    void ReadAll();
    void WriteAll();
    void WriteRecentProjects();
    void InsertRecent(const std::string& file);
    void PutTemplate(const TLevelTemplate& t);
    bool EraseTemplate(const std::string& name);

    std::filesystem::path dataRoot_;
    TIniFile ini_;
    int top_ = 0, left_ = 0, width_ = 700, height_ = 400, windowState_ = 2;
    std::string kelpnetDirectory_;
    int patternNumberMaximum_ = 0;
    bool useAlias_ = true;
    std::vector<std::string> recentProjects_;
    std::vector<TLevelTemplate> templates_;
    // Added since the file was last read or written, to apply again to another program's version.
    std::vector<TLevelTemplate> addedTemplates_;
    std::vector<std::string> removedTemplates_;
    std::vector<std::string> addedRecent_;
};

// The regional record kept in the settings file (section "Regional"): keys missing or unreadable keep the
// values of defaults. Separators are single characters.
RegionalSettings ReadRegionalSettings(const TIniFile& ini, const RegionalSettings& defaults = RegionalSettings{});
void WriteRegionalSettings(TIniFile& ini, const RegionalSettings& rs);

} // namespace ws
