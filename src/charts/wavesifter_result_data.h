#pragma once
// The result data document: the common base of every open data or chart file. It owns the file's
// chart container and knows its file name, kind, description (shown as alias), owning project and
// operation history. Concrete documents live in src/charts.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/binary.h"
#include "files/file_kind.h"
#include "model/history_entry.h"

namespace pugi {
class xml_node;
}

namespace ws {

class IChannelDefinitionProvider;
class TProject;
class TWavesifterProject;
class TChartFileHeader;
class TSignalDefinition;
class TListOfSignalDefinitions;
class ArrayOfSignalPoint;
class MultiArrayOfSignalPoint;
class tFileHandler;
struct TXmlImportContext;

using ROperationInformation = THistoryEntry;

// Every kind: the mask the file handler passes to the factory.
inline constexpr uint32_t AllFileKinds = (1u << FileKindCount) - 1;
inline constexpr uint32_t KindBit(TFileKind kind) { return 1u << static_cast<unsigned>(kind); }
// A kind mask that allows every kind.
inline constexpr uint32_t AnyKind = 0xFFFFFFFFu;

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
    // The same project as the model sees it: enough to name it in a history without knowing projects.
    const TProject* Owner() const { return owner_; }
    // P is the project class, complete where documents are attached to projects.
    template <class P>
    void SetProject(P* project) {
        project_ = project;
        owner_ = project;
    }
    void SetProject(std::nullptr_t) {
        project_ = nullptr;
        owner_ = nullptr;
    }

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
    const TProject* owner_ = nullptr;
};

using ResultDataPtr = std::unique_ptr<TWavesifterResultData>;

} // namespace ws
