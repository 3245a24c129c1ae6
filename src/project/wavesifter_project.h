#pragma once
// Projects: a single-file project (SFP) owns one logger data file and every chart derived from it, all
// in the project's folder; a multi-file project (MFP) is a list of single-file projects. Both are
// line-oriented text files: a key, one blank, the value.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "files/file_kind.h"
#include "model/data_series.h"
#include "project/project_environment.h"
#include "project/project_locale.h"

namespace ws {

class TWavesifterResultData;

struct TLastStatisticsSettings {
    int32_t PeriodType = 0;
    int32_t PeriodValue = 0;
    bool Interpolate = false;
    bool TimeWeighted = false;
    bool EmptyPeriods = false;
};

struct TExternalFile {
    std::filesystem::path Path;
    std::string Alias;
};

class TWavesifterProject : public TProject {
public:
    explicit TWavesifterProject(TProjectEnvironment& environment);
    ~TWavesifterProject() override;
    TWavesifterProject(const TWavesifterProject&) = delete;
    TWavesifterProject& operator=(const TWavesifterProject&) = delete;

    // "SFP" or "MFP": the project type and the file extension.
    virtual const char* ProjectType() const = 0;

    // --- File ---
    // Reads the project file. Throws ws::Error: a missing file, a wrong extension ("Invalid file type"),
    // a damaged file, an invalid project type. Lines this program does not know are kept for the next
    // save (after the known lines, in their order) and one warning through the bridge names the file and
    // their count. A single-file project first completes or undoes an interrupted overwrite of itself
    // (project/overwrite_switch.h).
    virtual void Load(const std::filesystem::path& fileName);
    // Writes the project file atomically (creating the folder) and sets LastSaved. ws::Error on failure;
    // the previous file stays as it was. The save holds the project's lock (core/file_lock.h); when another
    // program changed the file since this one read or wrote it, its version is read under the lock and
    // this one's changes are applied to it (files, aliases, externals, members, fields), so nobody's
    // addition is lost. Without such a version (a new project, another name) the file is written as held.
    virtual void Save();
    // Lines of the file this program does not know, kept as read.
    const std::vector<std::string>& UnknownLines() const { return unknownLines_; }
    // The bytes Save writes (Windows-1252, CR LF).
    std::string SaveToBytes() const;

    // --- Documents of the project folder ---
    // The document must be fully loaded ("Invalid file type") and its file name new to the project
    // ("File already in project"); the project becomes its owner.
    virtual void AddData(TWavesifterResultData& document);
    // With deleteFiles the file and its ".BIN" and ".SCT" side files are deleted from the project folder.
    virtual void RemoveFile(int32_t index, bool deleteFiles);
    // The document of file i, through the file handler (any kind; mode 1 headers, 2 everything).
    TWavesifterResultData* OpenDocument(int32_t index, int mode);
    int32_t FileCount() const { return static_cast<int32_t>(files_.size()); }
    const std::string& File(int32_t index) const;          // ERangeError outside
    const std::string& SignalInfo(int32_t index) const;    // "" when the list is shorter
    // Full path of file i in the project folder; ws::Error for a name that would leave the folder.
    std::filesystem::path FilePath(int32_t index) const;
    // Names of listed files that are not in the project folder.
    std::vector<std::string> MissingFiles() const;
    std::string GetAlias(int32_t index) const;
    void SetAlias(int32_t index, const std::string& alias, bool save);

    // --- Files outside the project folder ---
    void AddExternal(const std::filesystem::path& path, bool save);
    // Takes the entry of path off the list again (not saved): a caller whose save of the addition
    // failed leaves the project as it was.
    void RemoveExternal(const std::filesystem::path& path);
    int32_t ExternalCount() const { return static_cast<int32_t>(external_.size()); }
    std::filesystem::path GetExternalPath(int32_t index) const;
    std::string GetExternalAlias(int32_t index) const;
    void SetExternalAlias(int32_t index, const std::string& alias);

    void SetLastCut(TDateTime start, TDateTime end);

    std::filesystem::path ProjectDirectory() const { return fileName_.parent_path(); }
    // The project name when useAlias is set, else the project file's name.
    std::string DisplayName(bool useAlias) const;
    std::string DisplayName() const override { return DisplayName(environment_->UseAlias); }

    // --- Fields ---
    const std::filesystem::path& FileName() const { return fileName_; }
    void SetFileName(const std::filesystem::path& fileName) { fileName_ = fileName; }
    std::string Name;
    std::string Comments;  // line breaks as "\n"
    int32_t FormatVersion = 1;
    RegionalSettings Locale;  // as the project file stores it (project/project_locale.h)
    TDateTime Created = 0;
    TDateTime LastSaved = 0;
    TDateTime LastCutStart = 0;
    TDateTime LastCutEnd = 0;
    TLastStatisticsSettings LastStatistics;

    TProjectEnvironment& Environment() const { return *environment_; }

protected:
    // An empty project of the same type and environment, to read another version of the file into.
    virtual std::unique_ptr<TWavesifterProject> NewEmpty() const = 0;
    // This project's changes since base, applied to disk; this project then holds the result.
    virtual void MergeChanges(const TWavesifterProject& base, const TWavesifterProject& disk);
    // Keys only one project type knows; false for a key it does not know.
    virtual bool HandleLine(const std::string& key, const std::string& value, const std::string& line);
    virtual void WriteTypeHeader(std::string& out) const;
    // Extra checks once every line was read.
    virtual void AfterLoad() {}
    // Adds one "key value" line with CR LF.
    static void WriteLine(std::string& out, const std::string& key, const std::string& value);
    static std::string ProjectTypeError(const std::string& value, const char* expected);

    TProjectEnvironment* environment_;
    std::filesystem::path fileName_;
    std::vector<std::string> files_;
    std::vector<std::string> signalInfos_;
    std::vector<std::string> aliases_;
    std::vector<TExternalFile> external_;
    bool typeRead_ = false;
    std::vector<std::string> unknownLines_;
    // Set on a version read only to merge with: members are named, not loaded.
    bool parseOnly_ = false;

private:
    // Load without the side effects: reads bytes as the file fileName.
    void Parse(const std::filesystem::path& fileName, const std::string& bytes);
    void ReadLine(const std::string& line);
    // The file as this object last read or wrote it, to tell another program's change.
    std::filesystem::path baselineFile_;
    std::string baselineBytes_;
    void CheckFileIndex(int32_t index) const;
};

} // namespace ws
