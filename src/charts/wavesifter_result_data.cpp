/*
 * Implements the common document base: it owns a container, which must be present, and derives the
 * kind, history and name token from it and from the file name. History records can be merged from
 * another document or renamed to a new file name. Save depends on that renaming, and ReloadFully
 * takes over the container of a freshly opened copy.
 */
#include "charts/wavesifter_result_data.h"

#include <system_error>

#include "charts/document_factory.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "core/text_codec.h"
#include "files/master_file_info.h"

namespace ws {

namespace fs = std::filesystem;


namespace {

constexpr const char* kUnSaved = "UnSaved";

// Source of a history record without its file name part ("" when it has no folder).
std::string SourceFolderPart(const std::string& source) {
    const size_t cut = source.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : source.substr(0, cut);
}

} // namespace

TWavesifterResultData::TWavesifterResultData(std::unique_ptr<tBinary> container) : container_(std::move(container)) {
    if (!container_) throw Error("Invalid file type");
}

TWavesifterResultData::~TWavesifterResultData() = default;

TFileKind TWavesifterResultData::Kind() const { return KindFromCode(KindCode()); }

THistoryList& TWavesifterResultData::OperationHistory() { return container_->FileInfo().History; }

void TWavesifterResultData::SetNameToken(const fs::path& fileName) {
    const std::string name = fileName.filename().string();
    nameToken_.clear();
    // For example, "Trip_TS1.SDX" gives "TS1", while "Trip.SDX" or "Trip_TS1" leave the token
    // empty.
    const size_t underscore = name.find('_');
    if (underscore == std::string::npos) return;
    const size_t dot = name.find('.', underscore + 1);
    if (dot == std::string::npos) return;
    nameToken_ = name.substr(underscore + 1, dot - underscore - 1);
}

void TWavesifterResultData::AddHistory(const std::string& source, const std::string& code, const std::string& text) {
    OperationHistory().push_back({source, code, text});
}

void TWavesifterResultData::MergeHistory(const THistoryList& records) {
    THistoryList& history = OperationHistory();
    std::vector<std::string> known;
    known.reserve(history.size());
    // Sources are snapshotted first, so incoming records are not compared with one another: two
    // new records with the same source are both kept.
    for (const auto& r : history) known.push_back(r.Source);
    for (const auto& r : records) {
        bool seen = false;
        for (const auto& s : known) {
            if (SameText(s, r.Source)) {
                seen = true;
                break;
            }
        }
        if (!seen) history.push_back(r);
    }
}

void TWavesifterResultData::RenameHistorySource(const std::string& oldName, const std::string& newName) {
    const std::string oldFile = SourceFileNamePart(oldName);
    for (auto& r : OperationHistory()) {
        // A source with no folder part gets a leading "\", so "UnSaved" becomes "\Trip_TS1.SDX".
        if (SameText(SourceFileNamePart(r.Source), oldFile)) r.Source = SourceFolderPart(r.Source) + "\\" + newName;
    }
}

void TWavesifterResultData::Save() {
    if (!HasFileName()) throw Error("No file name given");
    // Renaming happens before writing, so the saved history carries the real file name.
    RenameHistorySource(kUnSaved, ShortFileName());
    container_->Save();
}

void TWavesifterResultData::ReloadFully(IChannelDefinitionProvider* channelDefinitions) {
    if (!HasFileName()) return;
    ResultDataPtr copy = OpenDocument(FileName(), LoadFull, KindBit(Kind()), channelDefinitions);
    // The copy takes this object's description, because the copy's container is the one swapped
    // in.
    copy->SetDescription(Description());
    std::swap(container_, copy->container_);
    std::swap(importWarnings_, copy->importWarnings_);
    // The name token and the project links stay; the old contents are destroyed along with copy.
    SwapState(*copy);
}

} // namespace ws
