/*
 * A logger data document whose container is always a tBinaryDAT. Import replaces the signal's
 * headers, definitions and points with the text reader's and keeps its series kind, skipped lines
 * and warnings; OperationHistory seeds the history with the project and file on first use.
 */
#include "charts/dat_chart_document.h"

#include "core/errors.h"
#include "import/dat_chart_data.h"
#include "model/data_series.h"

namespace ws {

TDATChartDocument::TDATChartDocument(int loadMode) : TSignalDocument(std::make_unique<tBinaryDAT>()) {
    container_->SetLoadMode(loadMode);
}

TDATChartDocument::TDATChartDocument(std::unique_ptr<tBinary> container) : TSignalDocument(CheckedContainer<tBinaryDAT>(std::move(container))) {}

THistoryList& TDATChartDocument::OperationHistory() {
    TMasterFileInfo& info = container_->FileInfo();
    // The history is seeded only while empty and owned by a project, so the two entries are added
    // once.
    if (info.History.empty() && Owner() != nullptr) {
        const std::string project = Owner()->DisplayName();
        const std::string file = ShortFileName();
        info.AddHistory(project, "PROJ", "Project: " + project);
        info.AddHistory(file, "DAT", "DAT file: " + file);
    }
    return info.History;
}

void TDATChartDocument::Import(const std::filesystem::path& fileName, bool loadData, IChannelDefinitionProvider*) {
    tDATChartData reader;
    reader.Load(fileName, loadData);
    TMasterSignalFile& signal = Signal();
    // Headers are cleared and refilled one by one, while definitions and points are moved over as
    // a whole.
    signal.Headers().Clear();
    for (auto& h : reader.Headers().Release()) signal.Headers().Add(std::move(h));
    signal.Definitions() = std::move(reader.Definitions());
    signal.Points() = std::move(reader.Points());
    SetFileName(fileName);
    // An empty reader description keeps the current one, such as the file name set before Import.
    if (!reader.Description().empty()) SetDescription(reader.Description());
    seriesKind_ = reader.SeriesKind();
    skippedLines_ = reader.SkippedLines();
    importWarnings_ = reader.Warnings();
    container_->SetLoadMode(loadData ? LoadFull : LoadSummary);
}

bool TDATChartDocument::AddChannel(SignalUnitPtr unit, std::unique_ptr<ArrayOfSignalPoint> points) {
    // Refused unless the document is fully loaded and points are given.
    if (!IsFullyLoaded() || !points) return false;
    AddEmptyHeaderImpl();
    Signal().Definitions().Add(std::make_unique<TSignalDefinition>(std::move(unit)));
    Signal().Points().Add(std::move(points));
    return true;
}

void TDATChartDocument::SwapState(TWavesifterResultData& other) {
    // Swaps only with another DAT document, and only the series kind and skipped lines.
    if (auto* o = dynamic_cast<TDATChartDocument*>(&other)) {
        std::swap(seriesKind_, o->seriesKind_);
        std::swap(skippedLines_, o->skippedLines_);
    }
}

} // namespace ws
