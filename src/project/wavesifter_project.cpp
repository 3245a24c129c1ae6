/*
 * Reads and writes the line-based project file, where each line is a key, one blank and a value.
 * Load checks the bytes and Parse feeds each line to ReadLine, which fills the fields and the
 * member lists and keeps unknown lines. SaveToBytes writes everything back in a fixed order.
 * Members live in three parallel lists indexed by position: files_, signalInfos_ and aliases_.
 * External files are kept in a separate list. Save keeps the bytes last read or written as a
 * baseline. When the file on disk differs from it, Save merges in the other program's changes
 * three ways before writing.
 */
#include "project/wavesifter_project.h"

#include <system_error>

#include "charts/wavesifter_result_data.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/file_lock.h"
#include "core/regional_settings.h"
#include "core/text_codec.h"
#include "core/text_lines.h"
#include "project/file_handler.h"
#include "project/overwrite_switch.h"
#include "project/project_paths.h"
#include "project/ui_bridge.h"

namespace ws {

namespace fs = std::filesystem;

namespace {

// 64 MiB, the cap passed to ReadFileBytes for both load and the merge read.
constexpr size_t kMaxProjectFileSize = size_t(64) << 20;
// The marker that stands for a line break inside the Comments value, so multi-line comments fit on
// one line.
constexpr const char* kNewLine = ";$NL#";

// The words after the first (an index), as written: a file name keeps its blanks.
std::string AfterIndex(const std::string& value) {
    // Leading blanks, the index word and exactly one blank are skipped: "  3 my file.dat" gives
    // "my file.dat", and "3" alone gives "". Any further blanks belong to the name.
    size_t i = 0;
    while (i < value.size() && value[i] == ' ') ++i;
    while (i < value.size() && value[i] != ' ') ++i;
    if (i < value.size()) ++i;
    return value.substr(i);
}

// True is written as "-1"; ReadBool accepts any non-zero number and "true"/"false" in any letter
// case.
std::string BoolText(bool b) { return b ? "-1" : "0"; }

bool ReadBool(const std::string& value, const std::string& line) {
    const std::string t = Trim(value);
    if (SameText(t, "true")) return true;
    if (SameText(t, "false")) return false;
    int64_t v = 0;
    if (TryStrToInt64(t, v)) return v != 0;
    throw Error("Invalid value in project file line: " + line);
}

int32_t ReadInt(const std::string& value, const std::string& line) {
    int v = 0;
    if (!TryStrToInt(Trim(value), v)) throw Error("Invalid value in project file line: " + line);
    return v;
}

// CRLF, a lone CR and a lone LF each become one marker, so "a\r\nb\nc" gives a, marker, b, marker,
// c.
std::string CommentsToLine(const std::string& comments) {
    std::string out;
    for (size_t i = 0; i < comments.size(); ++i) {
        const char c = comments[i];
        if (c == '\r') {
            if (i + 1 < comments.size() && comments[i + 1] == '\n') ++i;
            out += kNewLine;
        } else if (c == '\n') {
            out += kNewLine;
        } else {
            out += c;
        }
    }
    return out;
}

// Each marker becomes "\n", so a save and load turns every kind of line break in the comments into
// LF.
std::string LineToComments(const std::string& value) {
    std::string out;
    size_t pos = 0;
    for (;;) {
        const size_t hit = value.find(kNewLine, pos);
        if (hit == std::string::npos) {
            out += value.substr(pos);
            return out;
        }
        out += value.substr(pos, hit - pos);
        out += '\n';
        pos = hit + std::char_traits<char>::length(kNewLine);
    }
}



} // namespace

// The environment is kept by pointer and is used again in the destructor, so it must outlive the
// project.
TWavesifterProject::TWavesifterProject(TProjectEnvironment& environment)
    : Locale(NewProjectLocale()), environment_(&environment) {}

TWavesifterProject::~TWavesifterProject() {
    // The file handler, if any, is told that this project is going away.
    if (environment_->FileHandler) environment_->FileHandler->ForgetProject(this);
}

std::string TWavesifterProject::ProjectTypeError(const std::string& value, const char* expected) {
    return "Invalid project type \"" + value + "\" expected \"" + expected + "\"";
}

// Line breaks in the value become blanks; the key is written as given.
void TWavesifterProject::WriteLine(std::string& out, const std::string& key, const std::string& value) {
    out += key;
    out += ' ';
    // One entry per line: a line break inside a value would start a bogus entry.
    for (const char c : value) out += (c == '\r' || c == '\n') ? ' ' : c;
    out += "\r\n";
}

// Recovery of an interrupted overwrite runs only for .SFP names and before the existence check.
// The extension must equal ProjectType(), so each project class accepts only its own extension.
// The baseline is recorded only after Parse succeeds.
void TWavesifterProject::Load(const fs::path& fileName) {
    std::error_code ec;
    if (UpperExtension(fileName) == "SFP") RecoverInterruptedOverwrite(fileName);
    if (!fs::is_regular_file(fileName, ec)) throw Error("File not found: " + fileName.string());
    if (UpperExtension(fileName) != ProjectType()) throw Error("Invalid file type");
    const std::string bytes = ReadFileBytes(fileName, kMaxProjectFileSize);
    Parse(fileName, bytes);
    baselineFile_ = fileName;
    baselineBytes_ = bytes;
    if (!unknownLines_.empty())
        ShowWarning(environment_->UserInterface, "Project file",
                    "The project file \"" + fileName.string() + "\" has " + std::to_string(unknownLines_.size()) +
                        " line(s) this program does not know; they are kept unchanged when the project is saved");
}

// The checks are: not empty, no control bytes except CR, LF and tab, a final line break, a
// ProjectType line (its key is handled by the subclass through HandleLine), and signal infos
// matching the files in number. Only unknownLines_ is cleared; the member lists and Comments are
// appended to.
void TWavesifterProject::Parse(const fs::path& fileName, const std::string& bytes) {
    const std::string corrupt = "Invalid or corrupt project file \"" + fileName.filename().string() + "\": ";
    if (bytes.empty()) throw Error(corrupt + "the file is empty");
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\r' && c != '\n' && c != '\t') throw Error(corrupt + "it is not a text file");
    }
    // Every line this program and its predecessors write ends with a line break.
    if (bytes.back() != '\n' && bytes.back() != '\r') throw Error(corrupt + "the last line is incomplete (the file is truncated)");

    fileName_ = fileName;
    unknownLines_.clear();
    const std::string text = DecodeSingleByteText(bytes);
    size_t pos = 0;
    std::string_view line;
    while (NextLine(text, pos, line)) ReadLine(std::string(line));
    while (aliases_.size() < files_.size()) aliases_.push_back(files_[aliases_.size()]);
    if (!typeRead_) throw Error(corrupt + "the project type is missing (the file is truncated)");
    // The signal infos run parallel to the files; older files may not have them at all.
    if (!signalInfos_.empty() && signalInfos_.size() != files_.size())
        throw Error(corrupt + "the file list and its signal infos differ in length");
    // The virtual hook runs only after every check has passed.
    AfterLoad();
}

// The key ends at the first blank and is compared without regard to case. The value is everything
// after that blank, untrimmed. Locale lines are tried before any other key.
void TWavesifterProject::ReadLine(const std::string& line) {
    const size_t blank = line.find(' ');
    const std::string key = blank == std::string::npos ? line : line.substr(0, blank);
    const std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    auto is = [&](const char* k) { return SameText(key, k); };

    if (ReadProjectLocaleLine(key, value, line, Locale)) return;
    if (is("Name")) Name = value;
    else if (is("Created-at") || is("Last-saved")) {
        TDateTime t = 0;
        if (!TryParseProjectDateTime(value, Locale, t)) throw Error("Invalid date in project file line: " + line);
        (is("Created-at") ? Created : LastSaved) = t;
    } else if (is("Last-Cut-Start") || is("Last-Cut-End")) {
        double v = 0;
        if (!TryParseProjectFloat(Trim(value), Locale, v)) throw Error("Invalid number in project file line: " + line);
        (is("Last-Cut-Start") ? LastCutStart : LastCutEnd) = v;
    } else if (is("Last-Statistics-PeriodType")) LastStatistics.PeriodType = ReadInt(value, line);
    else if (is("Last-Statistics-PeriodValue")) LastStatistics.PeriodValue = ReadInt(value, line);
    else if (is("Last-Statistics-Interpolate")) LastStatistics.Interpolate = ReadBool(value, line);
    else if (is("Last-Statistics-TimeWeighted")) LastStatistics.TimeWeighted = ReadBool(value, line);
    else if (is("Last-Statistics-EmptyPeriods")) LastStatistics.EmptyPeriods = ReadBool(value, line);
    else if (is("FormatVersion")) FormatVersion = ReadInt(value, line);
    else if (is("Comments")) Comments += LineToComments(value);
    else if (is("Description") || is("Comment")) Comments += value + "\n";
    else if (is("File")) {
        const std::string name = AfterIndex(value);
        // Member names are joined to the project folder and may be deleted: never a path.
        if (!IsPlainFileName(name)) throw Error("Invalid file name in project file: \"" + name + "\"");
        files_.push_back(name);
    } else if (is("SignalInfo")) signalInfos_.push_back(AfterIndex(value));
    else if (is("Alias")) aliases_.push_back(value);
    else if (is("ExternalPath")) {
        // The path is resolved with the project folder as both base and fallback folder. A path
        // already listed (compared without regard to case) is dropped. The default alias is the
        // stored file name.
        const fs::path path = ResolveStoredPath(value, ProjectDirectory(), ProjectDirectory(),
                                                environment_->ProjectsDirectory);
        bool known = false;
        for (const auto& e : external_) known = known || SameText(e.Path.generic_string(), path.generic_string());
        if (!known) external_.push_back({path, StoredFileName(value)});
    } else if (is("ExternalAlias")) {
        // It sets the alias of the most recent external entry; before any entry the line is
        // ignored.
        if (!external_.empty()) external_.back().Alias = value;
    } else if (!HandleLine(key, value, line)) {
        // Another version's line: kept as it is, so a save by this program does not lose it.
        unknownLines_.push_back(line);
    }
}

// The base class claims no extra keys, so every unrecognised key is kept as unknown.
bool TWavesifterProject::HandleLine(const std::string&, const std::string&, const std::string&) { return false; }

void TWavesifterProject::WriteTypeHeader(std::string& out) const {
    // Always "1", whatever FormatVersion was read.
    WriteLine(out, "FormatVersion", "1");
    WriteLine(out, "ProjectType", ProjectType());
}

// The order is: locale lines, name, dates, cut, statistics, type header, comments, then each file
// with its SignalInfo and Alias, then externals with their aliases, and unknown lines last. A
// member without signal info is written with "#".
std::string TWavesifterProject::SaveToBytes() const {
    std::string out;
    for (const auto& [key, value] : ProjectLocaleLines(Locale)) WriteLine(out, key, value);
    WriteLine(out, "Name", Name);
    WriteLine(out, "Created-at", FormatProjectDateTime(Created, Locale));
    WriteLine(out, "Last-saved", FormatProjectDateTime(LastSaved, Locale));
    WriteLine(out, "Last-Cut-Start", FloatToStr(LastCutStart, Locale));
    WriteLine(out, "Last-Cut-End", FloatToStr(LastCutEnd, Locale));
    WriteLine(out, "Last-Statistics-PeriodType", std::to_string(LastStatistics.PeriodType));
    WriteLine(out, "Last-Statistics-PeriodValue", std::to_string(LastStatistics.PeriodValue));
    WriteLine(out, "Last-Statistics-Interpolate", BoolText(LastStatistics.Interpolate));
    WriteLine(out, "Last-Statistics-TimeWeighted", BoolText(LastStatistics.TimeWeighted));
    WriteLine(out, "Last-Statistics-EmptyPeriods", BoolText(LastStatistics.EmptyPeriods));
    WriteTypeHeader(out);
    WriteLine(out, "Comments", CommentsToLine(Comments));
    for (size_t i = 0; i < files_.size(); ++i) {
        WriteLine(out, "File", std::to_string(i) + " " + files_[i]);
        WriteLine(out, "SignalInfo", std::to_string(i) + " " + (i < signalInfos_.size() ? signalInfos_[i] : "#"));
        WriteLine(out, "Alias", i < aliases_.size() ? aliases_[i] : files_[i]);
    }
    for (const auto& e : external_) {
        WriteLine(out, "ExternalPath", StoredFromPath(e.Path));
        WriteLine(out, "ExternalAlias", e.Alias);
    }
    // Unknown lines are written raw; each came from a single line, so it holds no line break.
    for (const auto& line : unknownLines_) out += line + "\r\n";
    return EncodeSingleByteText(out);
}

// The folder is created, the file is locked, other changes are merged, and the new bytes are
// written atomically. LastSaved is set to now before serializing, so the file carries it, and it
// is restored when writing fails.
void TWavesifterProject::Save() {
    if (fileName_.empty()) throw Error("The project has no file name");
    const fs::path dir = ProjectDirectory();
    std::error_code ec;
    if (!dir.empty()) fs::create_directories(dir, ec);
    if (ec || (!dir.empty() && !fs::is_directory(dir)))
        throw Error("Cannot create the project folder " + dir.string() + (ec ? ": " + ec.message() : ""));
    TFileLock lock(fileName_);
    // Another program's version since ours: our changes go onto it.
    if (baselineFile_ == fileName_ && fs::is_regular_file(fileName_, ec)) {
        const std::string disk = ReadFileBytes(fileName_, kMaxProjectFileSize);
        if (disk != baselineBytes_) {
            std::unique_ptr<TWavesifterProject> base = NewEmpty();
            std::unique_ptr<TWavesifterProject> theirs = NewEmpty();
            base->parseOnly_ = theirs->parseOnly_ = true;
            // Both helpers are fresh projects of the same class (NewEmpty), so Parse's appending
            // starts from empty lists.
            base->Parse(fileName_, baselineBytes_);
            theirs->Parse(fileName_, disk);
            // Fields we did not change since the baseline take the disk's values; see
            // MergeChanges.
            MergeChanges(*base, *theirs);
        }
    }
    const TDateTime previous = LastSaved;
    LastSaved = Now();
    try {
        std::string bytes = SaveToBytes();
        WriteFileAtomic(fileName_, bytes);
        baselineFile_ = fileName_;
        // The baseline becomes exactly the bytes written, so the next Save sees only other
        // programs' changes.
        baselineBytes_ = std::move(bytes);
    } catch (...) {
        LastSaved = previous;
        throw;
    }
}

namespace {

// Entries keyed by name: ours removed and added since base are applied to theirs, in their order.
template <typename Entry, typename Key>
std::vector<Entry> MergeEntries(const std::vector<Entry>& base, const std::vector<Entry>& ours,
                                const std::vector<Entry>& theirs, Key key) {
    // Lookup is linear by key, so a merge costs the product of the list sizes.
    auto find = [&](const std::vector<Entry>& list, const Entry& e) {
        for (const auto& x : list)
            if (key(x) == key(e)) return &x;
        return static_cast<const Entry*>(nullptr);
    };
    std::vector<Entry> out;
    // Example: base {a, b}, ours {a', c}, theirs {a, b, d} gives {a', d, c}: b was removed by us,
    // a' is our change, d is theirs, and c is our new entry appended last. An entry both sides
    // added keeps their version.
    for (const auto& t : theirs) {
        const Entry* inBase = find(base, t);
        const Entry* inOurs = find(ours, t);
        if (inBase && !inOurs) continue;  // we removed it
        // Our change of an entry both know wins; otherwise theirs stands.
        out.push_back(inBase && inOurs && !(*inOurs == *inBase) ? *inOurs : t);
    }
    for (const auto& o : ours)
        if (!find(base, o) && !find(out, o)) out.push_back(o);
    return out;
}

// Bundles one member's three parallel values so they merge as one entry keyed by the file name.
struct TFileEntry {
    std::string Name, Info, Alias;
    bool operator==(const TFileEntry&) const = default;
};

} // namespace

// Each scalar field keeps our value only if we changed it since the baseline, otherwise it takes
// the disk's. The statistics are compared as a whole. LastSaved, Locale and FormatVersion are not
// touched, and the unknown lines are taken from disk as a whole.
void TWavesifterProject::MergeChanges(const TWavesifterProject& base, const TWavesifterProject& disk) {
    auto pick = [](auto& mine, const auto& b, const auto& d) {
        if (mine == b) mine = d;
    };
    pick(Name, base.Name, disk.Name);
    pick(Comments, base.Comments, disk.Comments);
    pick(Created, base.Created, disk.Created);
    pick(LastCutStart, base.LastCutStart, disk.LastCutStart);
    pick(LastCutEnd, base.LastCutEnd, disk.LastCutEnd);
    auto sameStatistics = [](const TLastStatisticsSettings& a, const TLastStatisticsSettings& b) {
        return a.PeriodType == b.PeriodType && a.PeriodValue == b.PeriodValue && a.Interpolate == b.Interpolate &&
               a.TimeWeighted == b.TimeWeighted && a.EmptyPeriods == b.EmptyPeriods;
    };
    if (sameStatistics(LastStatistics, base.LastStatistics)) LastStatistics = disk.LastStatistics;

    auto entries = [](const TWavesifterProject& p) {
        std::vector<TFileEntry> list;
        // SignalInfo and GetAlias are used so that short lists yield "" and the file name instead
        // of throwing.
        for (int32_t i = 0; i < p.FileCount(); ++i) list.push_back({p.files_[size_t(i)], p.SignalInfo(i), p.GetAlias(i)});
        return list;
    };
    const std::vector<TFileEntry> merged =
        MergeEntries(entries(base), entries(*this), entries(disk), [](const TFileEntry& e) { return e.Name; });
    files_.clear();
    signalInfos_.clear();
    aliases_.clear();
    for (const auto& e : merged) {
        files_.push_back(e.Name);
        // An empty info is stored as "#", and all three lists end up the same length.
        signalInfos_.push_back(e.Info.empty() ? "#" : e.Info);
        aliases_.push_back(e.Alias);
    }
    struct TExternalEntry {
        std::string Path, Alias;
        bool operator==(const TExternalEntry&) const = default;
    };
    auto externals = [](const TWavesifterProject& p) {
        std::vector<TExternalEntry> list;
        // Externals are keyed by the exact path string, with letter case counting, unlike the
        // checks in ReadLine and AddExternal.
        for (const auto& e : p.external_) list.push_back({e.Path.string(), e.Alias});
        return list;
    };
    const auto mergedExternal =
        MergeEntries(externals(base), externals(*this), externals(disk), [](const TExternalEntry& e) { return e.Path; });
    external_.clear();
    for (const auto& e : mergedExternal) external_.push_back({e.Path, e.Alias});
    unknownLines_ = disk.unknownLines_;
}

void TWavesifterProject::CheckFileIndex(int32_t index) const {
    // ERangeError for any index outside [0, FileCount()).
    if (index < 0 || index >= FileCount()) throw ERangeError();
}

const std::string& TWavesifterProject::File(int32_t index) const {
    CheckFileIndex(index);
    return files_[static_cast<size_t>(index)];
}

const std::string& TWavesifterProject::SignalInfo(int32_t index) const {
    static const std::string none;
    // Indices beyond the list give an empty string instead of throwing.
    if (index < 0 || static_cast<size_t>(index) >= signalInfos_.size()) return none;
    return signalInfos_[static_cast<size_t>(index)];
}

// The name is checked again because the lists can change after loading. A match in another letter
// case is used only if it stays in the project folder itself; otherwise the exact path is
// returned, even if it does not exist.
fs::path TWavesifterProject::FilePath(int32_t index) const {
    const std::string& name = File(index);
    if (!IsPlainFileName(name)) throw Error("Invalid file name in project: \"" + name + "\"");
    const fs::path path = ProjectDirectory() / name;
    // A project from Windows may name its files in another letter case than the disk has them.
    if (fs::path found = FindFileIgnoringCase(path); !found.empty() && found.parent_path() == path.parent_path())
        return found;
    return path;
}

std::vector<std::string> TWavesifterProject::MissingFiles() const {
    std::vector<std::string> missing;
    for (int32_t i = 0; i < FileCount(); ++i) {
        std::error_code ec;
        // Missing members are reported by their stored names.
        if (!fs::is_regular_file(FilePath(i), ec)) missing.push_back(files_[static_cast<size_t>(i)]);
    }
    return missing;
}

// The document must be fully loaded and have a plain name not yet listed (compared exactly). The
// parallel lists are padded before the append so the new entry gets one index in all three. The
// project is not saved here.
void TWavesifterProject::AddData(TWavesifterResultData& document) {
    if (!document.IsFullyLoaded()) throw Error("Invalid file type");
    const std::string name = document.ShortFileName();
    if (!IsPlainFileName(name)) throw Error("Invalid file name: \"" + name + "\"");
    for (const auto& f : files_)
        if (f == name) throw Error("File already in project");
    while (signalInfos_.size() < files_.size()) signalInfos_.push_back("#");
    while (aliases_.size() < files_.size()) aliases_.push_back(files_[aliases_.size()]);
    signalInfos_.push_back(std::string(1, document.KindLetter()));
    files_.push_back(name);
    aliases_.push_back(document.Description());
    document.SetProject(this);
}

void TWavesifterProject::RemoveFile(int32_t index, bool deleteFiles) {
    // This throws for a bad index or name before anything is deleted.
    const fs::path path = FilePath(index);  // refuses names that leave the project folder
    if (deleteFiles) {
        std::error_code ec;
        fs::remove(path, ec);
        // Companion files with ".BIN" and ".SCT" appended to the full name go too; errors are
        // ignored.
        fs::remove(fs::path(path.string() + ".BIN"), ec);
        fs::remove(fs::path(path.string() + ".SCT"), ec);
    }
    // The handler closes any open document of that path before the entry disappears.
    if (environment_->FileHandler) environment_->FileHandler->Close(path);
    const size_t i = static_cast<size_t>(index);
    files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(i));
    // The parallel lists are erased only where they reach that index.
    if (i < signalInfos_.size()) signalInfos_.erase(signalInfos_.begin() + static_cast<std::ptrdiff_t>(i));
    if (i < aliases_.size()) aliases_.erase(aliases_.begin() + static_cast<std::ptrdiff_t>(i));
}

TWavesifterResultData* TWavesifterProject::OpenDocument(int32_t index, int mode) {
    if (!environment_->FileHandler) throw Error("No file handler to open documents with");
    // The file kind is left to the handler (INVALID), and mode is passed through.
    return environment_->FileHandler->Open(this, FilePath(index), TFileKind::INVALID, mode);
}

std::string TWavesifterProject::GetAlias(int32_t index) const {
    if (index >= 0 && static_cast<size_t>(index) < aliases_.size()) return aliases_[static_cast<size_t>(index)];
    // A missing alias falls back to the file name; File throws for an index out of range.
    return File(index);
}

void TWavesifterProject::SetAlias(int32_t index, const std::string& alias, bool save) {
    CheckFileIndex(index);
    while (aliases_.size() < files_.size()) aliases_.push_back(files_[aliases_.size()]);
    aliases_[static_cast<size_t>(index)] = alias;
    // The document is opened with mode 2 to take the alias as its description; save stores the
    // document, not the project.
    TWavesifterResultData* document = OpenDocument(index, 2);
    if (document) {
        document->SetDescription(alias);
        if (save) document->Save();
    }
}

void TWavesifterProject::AddExternal(const fs::path& path, bool save) {
    // A path already listed, compared without regard to case, is ignored, with no refresh and no
    // save.
    for (const auto& e : external_)
        if (SameText(e.Path.generic_string(), path.generic_string())) return;
    external_.push_back({path, path.filename().string()});
    if (save) {
        // With save set, the view is refreshed before the project is written.
        if (environment_->RefreshProjectView) environment_->RefreshProjectView();
        Save();
    }
}

void TWavesifterProject::RemoveExternal(const fs::path& path) {
    // Every matching entry is removed, compared without regard to case.
    std::erase_if(external_, [&](const TExternalFile& e) { return SameText(e.Path.generic_string(), path.generic_string()); });
}

fs::path TWavesifterProject::GetExternalPath(int32_t index) const {
    // Out of range gives an empty path here, while SetExternalAlias throws.
    if (index < 0 || index >= ExternalCount()) return {};
    return external_[static_cast<size_t>(index)].Path;
}

std::string TWavesifterProject::GetExternalAlias(int32_t index) const {
    if (index < 0 || index >= ExternalCount()) return {};
    return external_[static_cast<size_t>(index)].Alias;
}

void TWavesifterProject::SetExternalAlias(int32_t index, const std::string& alias) {
    if (index < 0 || index >= ExternalCount()) throw ERangeError();
    external_[static_cast<size_t>(index)].Alias = alias;
}

void TWavesifterProject::SetLastCut(TDateTime start, TDateTime end) {
    LastCutStart = start;
    LastCutEnd = end;
    // The project is saved right away, with the merge and lock of Save.
    Save();
}

std::string TWavesifterProject::DisplayName(bool useAlias) const {
    // With useAlias the project's Name is returned, otherwise the project file's name.
    return useAlias ? Name : fileName_.filename().string();
}

} // namespace ws
