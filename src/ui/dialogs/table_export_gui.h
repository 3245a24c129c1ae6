#pragma once
// "Export Data" (TTableExportGUI): which types of an event or pattern chart go into the export (a
// check list with the popup "All", "None", "Invert") and, for event types, the output: "CSV" or
// "Theme" (an event record file and its variable file). ShowEventExportDialog runs the whole export
// of a chart window: the dialog, the save dialogs, the export use case and its report.
#include <QDialog>

#include <string>
#include <vector>

#include "events/event_export.h"

class QListWidget;
class QGroupBox;
class QMenu;
class QPushButton;
class QRadioButton;

namespace ws::ui {

class TMasterChartForm;

class TTableExportGUI : public QDialog {
    Q_OBJECT
public:
    explicit TTableExportGUI(QWidget* parent = nullptr);

    // Lists the type names, every one ticked, the output group only for event types. True when
    // confirmed; the ticks (in list order) and the output are then those chosen.
    bool Choose(const std::vector<std::string>& names, bool eventTypes, std::vector<bool>& ticks, TExportOutput& output);

    void All();
    void None();
    void Invert();

    QListWidget* TypeList() const { return list_; }
    QMenu* Popup() const { return popup_; }
    QGroupBox* OutputGroup() const { return outputGroup_; }
    QRadioButton* CsvButton() const { return csv_; }
    QRadioButton* ThemeButton() const { return theme_; }
    QPushButton* OkButton() const { return ok_; }

private:
    void SetAll(int mode);  // 0 none, 1 all, 2 invert
    void UpdateOk();

    QListWidget* list_;
    QMenu* popup_;
    QGroupBox* outputGroup_;
    QRadioButton* csv_;
    QRadioButton* theme_;
    QPushButton* ok_;
};

// The save dialog of an export: the folder and proposed name, the filter in the "Text|*.TXT" form and
// the default extension; empty when cancelled. Shown through the workbench bridge, so scripted runs
// answer it like any dialog.
QString AskExportFile(QWidget* owner, const QString& caption, const std::filesystem::path& proposed,
                      const char* filter, const QString& defaultSuffix);

// "Export Events" of an event or multi-event chart window (and the pattern export of pattern charts):
// the dialog, the save dialogs and the export through the use case; "Export OK" or "Failed to
// export" with the reason. False when nothing was written.
bool ShowEventExportDialog(TMasterChartForm& window);

} // namespace ws::ui
