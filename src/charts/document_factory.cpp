/*
 * Maps file kinds to document classes and opens chart files. OpenDocument checks the path, then
 * either loads a binary container and wraps it in the document for its stored kind, or creates a
 * document for the kind the file name tells and imports its text. A kind mask limits which kinds
 * are accepted. KindOfFile opens a file only when its name tells no kind.
 */
#include "charts/document_factory.h"

#include <system_error>

#include "charts/dat_chart_document.h"
#include "charts/event_signal_chart_data.h"
#include "charts/overlay_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "charts/signal_chart_data.h"
#include "charts/statistics_chart_data.h"
#include "core/errors.h"
#include "files/binary_dat.h"

namespace ws {

namespace fs = std::filesystem;

namespace {

// Kind k is allowed when bit k of the mask is set; kinds numbered 32 or more are never allowed.
// For example, mask 0b101 allows kinds 0 and 2.
bool Allowed(uint32_t mask, TFileKind kind) {
    const auto k = static_cast<unsigned>(kind);
    return k < 32 && (mask & (1u << k)) != 0;
}

} // namespace

// Unknown kinds throw "Invalid file type"; OpenDocument turns this into a message naming the
// extension.
ResultDataPtr CreateDocument(TFileKind kind, int loadMode) {
    switch (kind) {
    case TFileKind::SDX: return std::make_unique<TSignalChartData>(loadMode);
    case TFileKind::ESX: return std::make_unique<TSignalEventChartData>(loadMode);
    case TFileKind::ODX:
    case TFileKind::FIT:
    case TFileKind::COR:
    case TFileKind::REA: return std::make_unique<TOverlayChartData>(kind, loadMode);
    case TFileKind::PSX: return std::make_unique<TPatternChartData>(loadMode);
    case TFileKind::STA:
    case TFileKind::STE:
    case TFileKind::STP:
    case TFileKind::STO: return std::make_unique<TStatisticsChartData>(kind, loadMode);
    case TFileKind::MEX: return std::make_unique<TMultiEventChartData>(loadMode);
    case TFileKind::MPX: return std::make_unique<TMultiPatternChartData>(loadMode);
    case TFileKind::DAT: return std::make_unique<TDATChartDocument>(loadMode);
    default: throw Error("Invalid file type");
    }
}

ResultDataPtr DocumentForContainer(std::unique_ptr<tBinary> container) {
    if (!container) throw Error("Invalid file type");
    // Only the low 7 bits of the stored code pick the kind, so codes 0x83 and 0x03 give the same
    // document.
    switch (KindFromCode(container->KindCode() & 0x7F)) {
    case TFileKind::SDX: return std::make_unique<TSignalChartData>(std::move(container));
    case TFileKind::ESX: return std::make_unique<TSignalEventChartData>(std::move(container));
    case TFileKind::ODX:
    case TFileKind::FIT:
    case TFileKind::COR:
    case TFileKind::REA: return std::make_unique<TOverlayChartData>(std::move(container));
    case TFileKind::PSX: return std::make_unique<TPatternChartData>(std::move(container));
    case TFileKind::STA:
    case TFileKind::STE:
    case TFileKind::STP:
    case TFileKind::STO: return std::make_unique<TStatisticsChartData>(std::move(container));
    case TFileKind::MEX: return std::make_unique<TMultiEventChartData>(std::move(container));
    case TFileKind::MPX: return std::make_unique<TMultiPatternChartData>(std::move(container));
    case TFileKind::DAT: return std::make_unique<TDATChartDocument>(std::move(container));
    default: throw Error("Invalid file type");
    }
}

ResultDataPtr OpenDocument(const fs::path& fileName, int mode, uint32_t kindMask,
                           IChannelDefinitionProvider* channelDefinitions) {
    std::error_code ec;
    // With the error_code overload, a path whose status cannot be read is reported as not found
    // instead of throwing.
    const auto status = fs::status(fileName, ec);
    if (!fs::exists(status)) throw Error("File not found: " + fileName.string());
    if (!fs::is_regular_file(status)) throw Error("Not a file: " + fileName.string());
    // Any mode other than LoadSummary is treated as LoadFull.
    if (mode != LoadSummary) mode = LoadFull;

    // The binary form is told by its opening. A file that has it is a chart file whatever else is wrong
    // with it: its error is reported, never papered over by reading it as text (which would turn a
    // damaged or newer file into an empty document that the next save writes over the original).
    // Begins like: a damaged opening (letter case, unequal lengths) is also the container's fault.
    if (BeginsLikeBinaryChart(fileName)) {
        std::unique_ptr<tBinary> container = tBinary::Load(fileName, mode);
        // The mask is checked against the kind stored in the container, not against the file
        // name's extension.
        if (!Allowed(kindMask, KindFromCode(container->KindCode() & 0x7F))) throw Error("Invalid file type");
        ResultDataPtr document = DocumentForContainer(std::move(container));
        document->SetFileName(fileName);
        return document;
    }

    // For text files the kind comes from the file name alone.
    const TFileKind kind = KindOf(fileName);
    if (!Allowed(kindMask, kind)) throw Error("Invalid file type");
    ResultDataPtr document;
    try {
        document = CreateDocument(kind, mode);
    } catch (const Error&) {
        throw Error("Invalid file type: " + fileName.extension().string());
    }
    // A DAT document's description defaults to the file name; Import replaces it only when the
    // reader found one.
    if (kind == TFileKind::DAT) document->SetDescription(fileName.filename().string());
    document->Import(fileName, mode == LoadFull, channelDefinitions);
    document->SetFileName(fileName);
    // CompleteImport runs only after a full load.
    if (mode == LoadFull) document->CompleteImport();
    return document;
}

TFileKind KindOfFile(const fs::path& fileName, bool deep) {
    // An empty name is INVALID without touching the disk.
    if (fileName.empty()) return TFileKind::INVALID;
    const TFileKind kind = KindOf(fileName);
    // The file is opened only when deep is set and the name tells no kind.
    if (kind != TFileKind::INVALID || !deep) return kind;
    try {
        // Opened as a summary with every kind allowed; any exception, a refused kind included,
        // yields INVALID.
        return OpenDocument(fileName, LoadSummary, AllFileKinds, nullptr)->Kind();
    } catch (const std::exception&) {
        return TFileKind::INVALID;
    }
}

} // namespace ws
