/*
 * Wraps OpenDocument so that every reading error names the file it is about.
 */
#include "app/open_named_document.h"

#include <string>

#include "charts/document_factory.h"
#include "core/errors.h"

namespace ws {

ResultDataPtr OpenNamedDocument(const std::filesystem::path& file, uint32_t kindMask) {
    try {
        return OpenDocument(file, LoadFull, kindMask, nullptr);
    } catch (const eCancelled&) {
        throw;
    } catch (const Error& e) {
        const std::string message = e.what();
        // A message that already holds the file name is rethrown as it is. Any other, e.g.
        // "Unexpected end" for D:\x\a.psx, becomes "D:\x\a.psx: Unexpected end".
        if (message.find(file.filename().string()) != std::string::npos) throw;
        throw Error(file.string() + ": " + message);
    }
}

} // namespace ws
