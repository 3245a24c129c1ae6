#pragma once
// The panel "Create Signal Chart" (TFunctionExtractForm) of the extraction: which entry of a chart
// (one of its signals, or one of its event or pattern types) becomes a signal chart, over which time
// window, and for a type how its occurrences become points. It edits a TOperationExtractData on the
// user-interface thread while the extraction waits on its worker.
#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

#include "operations/operation_extract.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QTimeEdit;

namespace ws {
class TSignalDocument;
class TWavesifterProject;
}

namespace ws::ui {

class TFunctionExtractForm : public QDialog {
    Q_OBJECT
public:
    explicit TFunctionExtractForm(QWidget* parent = nullptr);

    // Where the panel finds what the document itself does not say: the cursor time of the chart window
    // showing a document (none without a window), and the project whose documents the association box
    // lists when the document belongs to none.
    using CursorSource = std::function<std::optional<double>(const TSignalDocument*)>;
    using ProjectSource = std::function<TWavesifterProject*()>;
    void SetCursorSource(CursorSource source) { cursorSource_ = std::move(source); }
    void SetProjectSource(ProjectSource source) { projectSource_ = std::move(source); }

    // Fills the panel from the record and shows it; true when the user pressed "Create" (the record then
    // holds the choices, the association chart loaded in full).
    bool Edit(TOperationExtractData& input);
    // What "Create" does: false, and nothing written, while the panel is invalid or the association
    // chart cannot be loaded.
    bool TryAccept();
    // The validation run after every change: enables "Create" and marks the invalid inputs red.
    bool Validate();

    // Window pickers: the date and time of day of each side.
    double FromTime() const;
    double ToTime() const;
    bool FromUserSet() const { return fromSet_; }
    bool ToUserSet() const { return toSet_; }

    QComboBox* SignalCbo() const { return signalCbo_; }
    QDateEdit* FromDate() const { return fromDate_; }
    QTimeEdit* FromTimeEdit() const { return fromTime_; }
    QDateEdit* ToDate() const { return toDate_; }
    QTimeEdit* ToTimeEdit() const { return toTime_; }
    QPushButton* CreateButton() const { return create_; }
    QPushButton* UseProjectButton() const { return useProject_; }
    QPushButton* UseCursorFromButton() const { return cursorFrom_; }
    QPushButton* UseCursorToButton() const { return cursorTo_; }
    QGroupBox* DefinitionPanel() const { return definitionPanel_; }
    QComboBox* InsertModeBox() const { return insertMode_; }
    QCheckBox* OnOffBox() const { return onOff_; }
    QCheckBox* ExternalAmplitudeBox() const { return external_; }
    QComboBox* AssociationBox() const { return association_; }

    // True while a control is marked red.
    static bool MarkedInvalid(const QWidget* widget);

private:
    void OnEntryChosen(int index);
    void SetSide(bool from, double time, bool userSet);
    void UseProject();
    void UseCursor(bool from);
    void FillAssociations();
    TWavesifterProject* Project() const;
    bool IsTypeEntry(int index) const;
    bool NeedsAssociation() const;
    bool WriteBack();

    TOperationExtractData* input_ = nullptr;
    TSignalDocument* document_ = nullptr;
    int32_t signalCount_ = 0;
    std::vector<int32_t> associationFiles_;  // project file index of each association entry
    CursorSource cursorSource_;
    ProjectSource projectSource_;
    bool fromSet_ = false, toSet_ = false;
    bool updating_ = false;
    bool committed_ = false;

    QComboBox* signalCbo_;
    QDateEdit* fromDate_;
    QTimeEdit* fromTime_;
    QDateEdit* toDate_;
    QTimeEdit* toTime_;
    QPushButton* useProject_;
    QPushButton* cursorFrom_;
    QPushButton* cursorTo_;
    QGroupBox* definitionPanel_;
    QComboBox* insertMode_;
    QCheckBox* onOff_;
    QCheckBox* external_;
    QComboBox* association_;
    QPushButton* create_;
};

} // namespace ws::ui
