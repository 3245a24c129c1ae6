/*
 * Supplies the second signal of a two-signal action, either from a document the caller holds or
 * from a chart file opened here and kept alive in owned_.
 */
#include "app/second_signal.h"

#include "app/signal_action.h"
#include "charts/document_factory.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "core/output_paths.h"

namespace ws {

void CheckSecondSignalTarget(const TSignalActionTarget& target, const std::filesystem::path& with,
                             TSignalDocument* withDocument) {
    // A given document skips both checks; otherwise a file is required, and with a file output
    // that file must differ from the output chart.
    if (withDocument) return;
    if (with.empty()) throw Error("No second chart given (--with)");
    if (!target.Document) CheckOutputsDistinct({with}, {target.Output});
}

TSecondSignal::TSecondSignal(const std::filesystem::path& with, TSignalDocument* withDocument, int32_t index) {
    TSignalDocument* document = withDocument;
    if (!document) {
        owned_ = OpenDocument(with, LoadFull, AnyKind, nullptr);
        document = dynamic_cast<TSignalDocument*>(owned_.get());
        if (!document) throw Error("Invalid file type: " + with.string());
    }
    signal_ = TakeActionSignal(*document, index);
}

} // namespace ws
