// The main window's event commands that are not dialogs of a chart window: "Create Multi Event Chart".
#include "ui/main/main_form.h"

#include "app/multi_event.h"
#include "charts/event_signal_chart_data.h"
#include "project/project_manager.h"
#include "ui/dialogs/multi_chart_source_dialog.h"
#include "ui/main/qt_user_interface.h"

namespace ws::ui {

bool TMainForm::NewMultiEventChart() {
    if (!projects_->Current()) return false;
    static QPointer<TMultiChartSourceDialog> dialog;
    if (!dialog) dialog = new TMultiChartSourceDialog(QStringLiteral("Event"), TFileKind::ESX, this);
    TMultiEventRequest request;
    if (!dialog->Choose(*this, request.Charts, request.Project)) return false;
    request.KeepChart = true;
    std::unique_ptr<TMultiEventChartData> chart;
    // The combination runs as the "Multiple Events" operation: progress and cancel in the status window.
    RunOperationFlow("Create Multi Event Chart", [&] { chart = RunMultiEvent(request, *ui_).Chart; });
    if (!chart) return false;
    OpenChartWindow(std::unique_ptr<TWavesifterResultData>(std::move(chart)), true);
    RefreshMainWindow();
    return true;
}

} // namespace ws::ui
