#pragma once
// Chart documents whose own windows are not built yet (overlay and scatter kinds among them)
// are shown here as plain line charts of their signals, with the command capabilities of their kind,
// so they can be opened, zoomed, exported and saved.
#include "files/file_kind.h"
#include "ui/charts/chart_child.h"

namespace ws::ui {

class TDocumentChartWindow : public TChartChild {
    Q_OBJECT
public:
    TDocumentChartWindow(TMainForm& main, TSignalDocument* document, std::unique_ptr<TWavesifterResultData> owned);

    void UpdateCaption() override;
    uint16_t CommandCapabilities() const override;
    QString StatisticsCommandHint() const override;

    // The capability word and statistics hint of a chart kind's window.
    static uint16_t CapabilitiesOfKind(TFileKind kind);
    static QString StatisticsHintOfKind(TFileKind kind);
    static QString CaptionPrefixOfKind(TFileKind kind);

private:
    TFileKind kind_;
};

} // namespace ws::ui
