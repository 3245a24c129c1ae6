#pragma once
// The two pickers through which commands let the user choose charts of the current project:
//   TSelectSignalBox: the signal charts of the project (never the caller's own file, optionally only
//     charts whose first signal has a given unit), grouped by project with a project filter;
//   TSelectDataSeriesFromProjectFrame: a tree of the project, its signal and logger data documents and
//     their signals, with check boxes (several choices) or radio buttons (one choice).
#include <QGroupBox>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "model/data_series.h"

class QComboBox;
class QListWidget;

namespace ws {
class TProjectManager;
class TSignalDefinition;
class TWavesifterProject;
class TWavesifterResultData;
}

namespace ws::ui {

class TSelectSignalBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TSelectSignalBox(QWidget* parent = nullptr);

    // The caller's own chart (a full path, never listed) and an optional signal definition: when set,
    // only charts whose first signal has the same kind are listed.
    QString PFilePath;
    const TSignalDefinition* PSignalDef = nullptr;
    bool UseAlias = true;

    void Fill(TWavesifterProject* project);
    TWavesifterResultData* SelectedDocument() const;
    QString SelectedPath() const;
    QListWidget* PListBox() const { return list_; }
    QComboBox* FilterBox() const { return filter_; }
    void ApplyFilter();

private:
    struct Record {
        TWavesifterResultData* Document = nullptr;
        QString ProjectText, SignalText, NameToken, ListText, FullPath;
        int Group = 0;
    };
    void Visit(TWavesifterProject& project);

    std::vector<Record> records_;
    std::vector<int> shown_;  // record index of each list line
    int groups_ = 0;
    QListWidget* list_;
    QComboBox* filter_;
};

class TSelectDataSeriesFromProjectFrame : public QWidget {
    Q_OBJECT
public:
    // Node states: no box, unchecked, checked, radio off, radio on, partly checked.
    enum State { NoBox = 0, Unchecked = 1, Checked = 2, RadioOff = 3, RadioOn = 4, Partly = 5 };

    explicit TSelectDataSeriesFromProjectFrame(QWidget* parent = nullptr);
    // Builds the tree for the current project, shows it in a dialog titled caption and returns the
    // chosen series; none when cancelled.
    DataSeriesListPtr PickSeries(TProjectManager& projects, const QString& caption, bool singleChoice);

    // The steps of PickSeries, for callers that host the frame themselves.
    void Build(TProjectManager& projects, bool singleChoice);
    void Toggle(QTreeWidgetItem* node);
    DataSeriesListPtr Collect() const;
    State NodeState(QTreeWidgetItem* node) const;
    QTreeWidget* Tree() const { return tree_; }
    QString Caption() const { return caption_; }
    // At least one signal is checked (or the radio is on).
    bool HasChoice() const;
    // Charts that could not be read by the last Collect, with the reason.
    const QStringList& LoadFailures() const { return loadFailures_; }

signals:
    void ChoiceChanged();

protected:
    // Enter or Space on the selected node toggles it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetState(QTreeWidgetItem* node, State state);
    void SetSubtree(QTreeWidgetItem* node, State state);
    void AddProject(QTreeWidgetItem* parent, TWavesifterProject& project, bool single);

    QTreeWidget* tree_;
    QString caption_;
    QTreeWidgetItem* radioOn_ = nullptr;
    bool updating_ = false;
    mutable QStringList loadFailures_;
};

} // namespace ws::ui
