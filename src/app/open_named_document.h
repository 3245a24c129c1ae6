#pragma once
// Opening a file for a use case so that every reading error names the file it is about.
#include <cstdint>
#include <filesystem>

#include "charts/wavesifter_result_data.h"

namespace ws {

// OpenDocument in full, without channel definitions; a ws::Error that does not name the file already
// comes back as "<file>: <message>". Cancelling passes through unchanged.
ResultDataPtr OpenNamedDocument(const std::filesystem::path& file, uint32_t kindMask);

} // namespace ws
