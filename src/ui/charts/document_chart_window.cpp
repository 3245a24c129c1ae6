/*
 * Maps a chart document's file kind to what its generic window needs: the capability word for the
 * main form's commands, the hint text for the statistics command, and the caption prefix. The
 * constructor records the document's kind once, and the overridden members look everything up from
 * that stored kind through the static helpers. The event chart window calls the same static
 * helpers for its own kind.
 */
#include "ui/charts/document_chart_window.h"

#include "charts/signal_document.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

// The document must be non-null, because its Kind() is read in the initializer list. Later changes
// to the document's kind do not reach kind_.
TDocumentChartWindow::TDocumentChartWindow(TMainForm& main, TSignalDocument* document,
                                           std::unique_ptr<TWavesifterResultData> owned)
    : TChartChild(main, document, std::move(owned), ChartDocumentTag{}), kind_(document->Kind()) {}

// Each case ORs together the capability flags offered by that kind's window. Any kind not listed
// falls to the default, the logger data case.
uint16_t TDocumentChartWindow::CapabilitiesOfKind(TFileKind kind) {
    using namespace capability;
    switch (kind) {
        case TFileKind::SDX:
            return EventAnalysis | Operations | DatToSignal | PatternAnalysis | TemplateSearch | Statistics |
                   CompareSignals | Subtract;
        case TFileKind::ESX:
        case TFileKind::MEX: return DatToSignal | PatternAnalysis | EventSearch | Statistics;
        case TFileKind::PSX:
        case TFileKind::MPX: return DatToSignal | PatternAnalysis | TemplateSearch | Statistics;
        case TFileKind::ODX:
        case TFileKind::FIT:
        case TFileKind::COR:
        case TFileKind::REA: return EventAnalysis | DatToSignal | Statistics;
        // The four statistics kinds get no Statistics flag, so StatisticsHintOfKind gives them the
        // default empty string.
        case TFileKind::STA:
        case TFileKind::STE:
        case TFileKind::STP:
        case TFileKind::STO: return EventAnalysis | DatToSignal;
        default: return EventAnalysis | DatToSignal | Statistics;  // logger data
    }
}

// Returns an empty QString for every kind without a statistics command.
QString TDocumentChartWindow::StatisticsHintOfKind(TFileKind kind) {
    switch (kind) {
        case TFileKind::SDX: return QStringLiteral("Signal Period Statistics");
        case TFileKind::ESX:
        case TFileKind::MEX: return QStringLiteral("Event Period Statistics");
        case TFileKind::PSX:
        case TFileKind::MPX: return QStringLiteral("Pattern Period Statistics");
        case TFileKind::ODX:
        case TFileKind::FIT:
        case TFileKind::COR:
        case TFileKind::REA: return QStringLiteral("Overlay Statistics");
        default: return {};
    }
}

// SDX and any other kind without a fixed prefix is named from KindDisplayName with " Chart"
// appended.
QString TDocumentChartWindow::CaptionPrefixOfKind(TFileKind kind) {
    switch (kind) {
        case TFileKind::ESX: return QStringLiteral("Event Chart");
        case TFileKind::MEX: return QStringLiteral("Multi Event Chart");
        case TFileKind::PSX: return QStringLiteral("Pattern Chart");
        case TFileKind::MPX: return QStringLiteral("Multi Pattern Chart");
        case TFileKind::STA: return QStringLiteral("Statistics Chart");
        case TFileKind::STE: return QStringLiteral("Event Periodic Statistics Chart");
        case TFileKind::STP: return QStringLiteral("Pattern Periodic Statistics Chart");
        case TFileKind::STO: return QStringLiteral("Overlay Statistics Chart");
        default: return Q(KindDisplayName(kind)) + QStringLiteral(" Chart");
    }
}

uint16_t TDocumentChartWindow::CommandCapabilities() const { return CapabilitiesOfKind(kind_); }
QString TDocumentChartWindow::StatisticsCommandHint() const { return StatisticsHintOfKind(kind_); }

// For example, the window title reads "Event Chart (file)". The document title falls back to
// "Unsaved" when the signal has no file name. The queued replot draws the new titles on the next
// pass of the event loop.
void TDocumentChartWindow::UpdateCaption() {
    setWindowTitle(CaptionPrefixOfKind(kind_) + QStringLiteral(" (") + FileNameOf() + QLatin1Char(')'));
    SetDocumentTitle(signal_->HasFileName() ? QPath(signal_->FileName().filename()) : QStringLiteral("Unsaved"),
                    Q(signal_->Description()));
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

} // namespace ws::ui
