#pragma once
// The document factory: opens any data or chart file as the document class of its kind. A file in the
// binary chart form is loaded as such; a file without the binary opening is read as text (a logger's
// DAT export, or the older XML chart form) and written in the binary form at its next save.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "charts/wavesifter_result_data.h"
#include "files/file_kind.h"

namespace ws {

class IChannelDefinitionProvider;

// An empty document of the class for the kind, in the load mode. "Invalid file type" for kinds that
// have no document class.
ResultDataPtr CreateDocument(TFileKind kind, int loadMode);
// The document class for a loaded container (the document takes it over).
ResultDataPtr DocumentForContainer(std::unique_ptr<tBinary> container);

// kindMask: bit k allows kind k ("Invalid file type" otherwise). A file that begins like the binary
// container (BeginsLikeBinaryChart: its opening text in any letter case, whatever its two lengths) is
// loaded as a container and its errors are reported as they are ("Invalid file format", "Unknown file
// version"); only a file that does not begin like one is read as text.
ResultDataPtr OpenDocument(const std::filesystem::path& fileName, int mode, uint32_t kindMask,
                           IChannelDefinitionProvider* channelDefinitions);

// The kind of a file by its extension; with deep, a file whose extension names no kind is opened in
// summary mode to find its kind (INVALID on any error).
TFileKind KindOfFile(const std::filesystem::path& fileName, bool deep);

} // namespace ws
