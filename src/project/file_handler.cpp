/*
 * Keeps each open document once in a map keyed by the lexically normalized file name, and owns it
 * through a unique pointer until Close or Clear. Open looks the key up first. An absent document
 * is created through the document factory for mode 1 or 2, and a kept one may be reloaded in full.
 * Both are checked against the expected kind before the project pointer is set. Adopt takes in
 * documents that were saved under a new name, while ForgetProject only drops project pointers and
 * keeps the documents.
 */
#include "project/file_handler.h"

#include "charts/document_factory.h"
#include "charts/wavesifter_result_data.h"
#include "core/errors.h"
#include "project/wavesifter_project.h"

namespace ws {

tFileHandler::tFileHandler(IChannelDefinitionProvider* channelDefinitions) : channelDefinitions_(channelDefinitions) {}

tFileHandler::~tFileHandler() = default;

// lexically_normal folds "." and ".." parts and repeated separators, so "a/./b.SDX" and "a/b.SDX"
// share a key; case and links are not resolved.
std::string tFileHandler::Key(const std::filesystem::path& fileName) { return fileName.lexically_normal().string(); }

TWavesifterResultData* tFileHandler::Open(TWavesifterProject* project, const std::filesystem::path& fileName,
                                          TFileKind expectedKind, int mode) {
    const std::string key = Key(fileName);
    TWavesifterResultData* document = nullptr;
    auto it = documents_.find(key);
    if (it == documents_.end()) {
        if (mode != 1 && mode != 2) return nullptr;
        ResultDataPtr opened = OpenDocument(fileName, mode, AllFileKinds, channelDefinitions_);
        // A kind mismatch throws before the document is stored, so the freshly opened one is freed
        // and not kept.
        if (expectedKind != TFileKind::INVALID && opened->Kind() != expectedKind) throw Error("Invalid file type");
        document = opened.get();
        documents_.emplace(key, std::move(opened));
    } else {
        document = it->second.get();
        // Reloading comes before the kind check, so on a mismatch the document stays kept, now
        // fully loaded.
        if (mode == 2 && !document->IsFullyLoaded()) document->ReloadFully(channelDefinitions_);
        if (expectedKind != TFileKind::INVALID && document->Kind() != expectedKind) throw Error("Invalid file type");
    }
    if (project != nullptr) document->SetProject(project);
    return document;
}

TWavesifterResultData* tFileHandler::Find(const std::filesystem::path& fileName) const {
    auto it = documents_.find(Key(fileName));
    return it == documents_.end() ? nullptr : it->second.get();
}

TWavesifterResultData* tFileHandler::Adopt(std::unique_ptr<TWavesifterResultData> document) {
    if (!document) return nullptr;
    const std::string key = Key(document->FileName());
    auto it = documents_.find(key);
    if (it != documents_.end()) {
        throw Error("The file is open already: " + document->FileName().string());
    }
    TWavesifterResultData* kept = document.get();
    documents_.emplace(key, std::move(document));
    return kept;
}

void tFileHandler::Close(const std::filesystem::path& fileName) { documents_.erase(Key(fileName)); }

void tFileHandler::Clear() { documents_.clear(); }

void tFileHandler::ForgetProject(const TWavesifterProject* project) {
    for (auto& [key, document] : documents_)
        if (document->Project() == project) document->SetProject(nullptr);
}

} // namespace ws
