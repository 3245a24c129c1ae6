#pragma once
// The chart-file selection dialog of the multi-chart commands ("Create Multi Pattern Chart", group
// "Source Patterns"; the same for events): the event or pattern charts of the current project and of
// each member of a multi-file project, a project filter ("* All Projects", "+ name"), a check list whose
// OK needs two checked files; checking a chart that is open with unsaved changes first offers to save
// it. The chosen project is the filter's, else the current project.
#include <QDialog>

#include <filesystem>
#include <memory>
#include <vector>

#include "events/operation_multiple_event.h"
#include "files/file_kind.h"

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace ws {
class TWavesifterProject;
}

namespace ws::ui {

class TMainForm;

class TMultiChartSourceDialog : public QDialog {
    Q_OBJECT
public:
    // word: "Event" or "Pattern"; kind: the chart kind listed (ESX or PSX).
    TMultiChartSourceDialog(const QString& word, TFileKind kind, QWidget* parent = nullptr);

    // Lists the charts of the main window's current project; false on Cancel. files: the checked charts
    // in list order; project: the chosen one.
    bool Choose(TMainForm& main, std::vector<std::filesystem::path>& files, TWavesifterProject*& project);
    // What OK does: false while fewer than two files are checked.
    bool TryAccept();

    QComboBox* FilterBox() const { return filter_; }
    QListWidget* SourceList() const { return list_; }
    QPushButton* OkButton() const { return ok_; }

private:
    void Fill();
    void OnItemChanged(QListWidgetItem* item);

    TFileKind kind_;
    TMainForm* main_ = nullptr;
    std::unique_ptr<TMultiEventSourceList> sources_;
    std::vector<std::filesystem::path> sourceFiles_;  // by source
    std::vector<TWavesifterProject*> projects_;  // by filter entry - 1
    TWavesifterProject* current_ = nullptr;
    bool filling_ = false;

    QComboBox* filter_;
    QListWidget* list_;
    QPushButton* ok_;
};

} // namespace ws::ui
