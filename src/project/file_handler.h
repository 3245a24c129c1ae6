#pragma once
// The file handler keeps every open data or chart document once, keyed by its full file name.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "files/file_kind.h"

namespace ws {

class IChannelDefinitionProvider;
class TWavesifterProject;
class TWavesifterResultData;

class tFileHandler {
public:
    explicit tFileHandler(IChannelDefinitionProvider* channelDefinitions = nullptr);
    ~tFileHandler();
    tFileHandler(const tFileHandler&) = delete;
    tFileHandler& operator=(const tFileHandler&) = delete;

    // The document of fileName. Absent: with mode 1 (headers) or 2 (everything) it is opened through
    // the document factory and kept; with mode 0 the result is nullptr. Present but partly loaded and
    // mode 2: the rest is loaded. expectedKind INVALID accepts any kind, another kind must match
    // ("Invalid file type"). project, when given, becomes the document's owner.
    TWavesifterResultData* Open(TWavesifterProject* project, const std::filesystem::path& fileName,
                                TFileKind expectedKind, int mode);
    TWavesifterResultData* Find(const std::filesystem::path& fileName) const;
    // Keeps a document that was saved under its file name. ws::Error when another document is kept
    // under that name already.
    TWavesifterResultData* Adopt(std::unique_ptr<TWavesifterResultData> document);
    // Frees the document and forgets it.
    void Close(const std::filesystem::path& fileName);
    // Frees every document (another project became current).
    void Clear();
    // Documents owned by a project that goes away no longer point to it.
    void ForgetProject(const TWavesifterProject* project);
    int32_t Count() const { return static_cast<int32_t>(documents_.size()); }

    IChannelDefinitionProvider* ChannelDefinitions() const { return channelDefinitions_; }
    void SetChannelDefinitions(IChannelDefinitionProvider* provider) { channelDefinitions_ = provider; }

private:
    static std::string Key(const std::filesystem::path& fileName);
    IChannelDefinitionProvider* channelDefinitions_;
    std::map<std::string, std::unique_ptr<TWavesifterResultData>> documents_;
};

} // namespace ws
