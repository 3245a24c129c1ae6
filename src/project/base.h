#pragma once
// The result data document: the common base of every open data or chart file. It owns the file's
// chart container and knows its file name, kind, description (shown as alias), owning project and
// operation history. Concrete documents live in src/charts.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/regional_settings.h"
#include "files/binary.h"
#include "files/file_kind.h"
#include "model/history_entry.h"

namespace pugi {
class xml_node;
}

namespace ws {

class IChannelDefinitionProvider;
class TWavesifterProject;
class TChartFileHeader;
class TSignalDefinition;
class TListOfSignalDefinitions;
class ArrayOfSignalPoint;
class MultiArrayOfSignalPoint;
class tFileHandler;

using ROperationInformation = THistoryEntry;

// Every kind: the mask the file handler passes to the factory.
inline constexpr uint32_t AllFileKinds = (1u << FileKindCount) - 1;
inline constexpr uint32_t KindBit(TFileKind kind) { return 1u << static_cast<unsigned>(kind); }
// A kind mask that allows every kind.
inline constexpr uint32_t AnyKind = 0xFFFFFFFFu;

// State of one XML chart import, handed to every element.
struct TXmlImportContext {
    std::filesystem::path FileName;
    RegionalSettings Format;  // the system's regional settings: times and numbers of the XML
    IChannelDefinitionProvider* ChannelDefinitions = nullptr;
    bool LoadData = false;
    int32_t DefinitionNumber = 0;  // "SIGNAL-DEFINITION" elements read so far
    // Slots read from "-NIL" elements or "-1" side-file counts: kept as empty entries while reading.
    std::vector<int32_t> EmptyDefinitionSlots;
    std::vector<int32_t> EmptyArraySlots;
};

class TWavesifterResultData {
public:
    virtual ~TWavesifterResultData();
    TWavesifterResultData(const TWavesifterResultData&) = delete;
    TWavesifterResultData& operator=(const TWavesifterResultData&) = delete;

    // --- The document's virtual operations ---
    // Prefix of new file names in a project ("TS" in Trip_TS1.SDX).
    virtual std::string NamePrefix() const = 0;
    virtual THistoryList& OperationHistory();
    // Root element of the chart kind in the XML form ("SIGNAL-CHART").
    virtual std::string RootTag() const = 0;
    // Reads a file that is not in the binary form: the XML chart form here; DAT documents read the
    // logger's text export instead.
    virtual void Import(const std::filesystem::path& fileName, bool loadData,
                        IChannelDefinitionProvider* channelDefinitions);
    // Offers one element of an XML chart file; true when it was taken. The base takes "FILE-FORMAT" and
    // "PROCESS-HISTORY".
    virtual bool HandleXmlNode(const pugi::xml_node& node, TXmlImportContext& context);
    // Letter kept in a project's signal info: the unit group letter of the first signal, or "#".
    virtual char KindLetter() const = 0;
    // Completion after a text file was imported in full mode (signal and statistics documents).
    virtual void CompleteImport() {}

    // --- Properties ---
    TFileKind Kind() const;
    int KindCode() const { return container_->KindCode() & 0x7F; }
    const std::filesystem::path& FileName() const { return container_->FileInfo().FileName; }
    void SetFileName(const std::filesystem::path& path) { container_->FileInfo().FileName = path; }
    std::string ShortFileName() const { return FileName().filename().string(); }
    const std::string& Description() const { return container_->FileInfo().Description; }
    void SetDescription(const std::string& text) { container_->FileInfo().Description = text; }
    bool IsFullyLoaded() const { return container_->LoadMode() == LoadFull; }
    bool HasFileName() const { return !FileName().empty(); }
    const std::string& NameToken() const { return nameToken_; }
    // The part of the file name between its first "_" and the first "." after it.
    void SetNameToken(const std::filesystem::path& fileName);
    TWavesifterProject* Project() const { return project_; }
    void SetProject(TWavesifterProject* project) { project_ = project; }

    tBinary& Container() { return *container_; }
    const tBinary& Container() const { return *container_; }

    // --- History ---
    void AddHistory(const std::string& source, const std::string& code, const std::string& text);
    // Appends the records of another history whose source does not occur (ignoring case) in this
    // history as it was before.
    void MergeHistory(const THistoryList& records);
    // Records whose source has the file name oldName (ignoring case and folder) get the source's
    // folder part, "\" and newName.
    void RenameHistorySource(const std::string& oldName, const std::string& newName);

    // --- Files ---
    // Turns the "UnSaved" sources into the short file name and writes the container (atomically).
    void Save();
    // A new name in the project's folder: <project file without extension>_<prefix><n>.<ext>, the first
    // n = 1, 2 ... whose file does not exist.
    std::filesystem::path NewFileNameInProject() const;
    // Gives the document a new name in its project's folder, sets the description, saves it and adds it
    // to the project. The caller then hands it to the file handler (SaveIntoProject below does both).
    void SaveIntoProjectFolder(const std::string& description);
    // Opens the same file again in full mode and takes over its contents; this object stays valid.
    void ReloadFully(IChannelDefinitionProvider* channelDefinitions = nullptr);

    // Texts from an import that the user may want to see (skipped lines and the like).
    const std::vector<std::string>& ImportWarnings() const { return importWarnings_; }

protected:
    explicit TWavesifterResultData(std::unique_ptr<tBinary> container);

    // Called once every element of an XML chart file was offered.
    virtual void AfterXmlImport(TXmlImportContext& /*context*/) {}
    // Extra state a subclass keeps outside the container, exchanged by ReloadFully.
    virtual void SwapState(TWavesifterResultData& /*other*/) {}

    // Element readers for the subclasses (XML chart form).
    // "SIGNAL-DEFINITION": a definition for the unit the element names (or asks for); recorder receives
    // the "RECORDER" text.
    std::unique_ptr<TSignalDefinition> ReadXmlSignalDefinition(const pugi::xml_node& node,
                                                               TXmlImportContext& context, std::string& recorder);
    // "SIGNAL-DATA": a new point array.
    std::unique_ptr<ArrayOfSignalPoint> ReadXmlSignalData(const pugi::xml_node& node, TXmlImportContext& context);
    // "SIGNAL-DATA-BIN": point arrays from the ".BIN" side file appended to arrays.
    void ReadXmlSignalDataBin(const pugi::xml_node& node, TXmlImportContext& context,
                              MultiArrayOfSignalPoint& arrays);
    // Date-times and numbers of the XML form; absent text gives the default.
    static double XmlDateTime(const char* text, const TXmlImportContext& context);
    static double XmlFloat(const char* text, const TXmlImportContext& context, double fallback = 0);
    static int32_t XmlInteger(const char* text, int32_t fallback = 0);
    static bool XmlBoolean(const char* text, bool fallback = false);
    // "nan" (any case) or absent: not a number.
    static long double XmlExtended(const char* text, const TXmlImportContext& context);

    std::vector<std::string> importWarnings_;
    std::unique_ptr<tBinary> container_;

private:
    std::string nameToken_;
    TWavesifterProject* project_ = nullptr;
};

using ResultDataPtr = std::unique_ptr<TWavesifterResultData>;

// Saves a document that has no file yet into its project (SaveIntoProjectFolder), hands it to the
// project's file handler and saves the project. Returns the document, now owned by the file handler;
// projectSaved tells whether the project file was written.
TWavesifterResultData* SaveIntoProject(ResultDataPtr document, const std::string& description,
                                       bool* projectSaved = nullptr);

} // namespace ws
