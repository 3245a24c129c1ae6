/*
 * Builds the "Create Signal Chart" dialog, which edits a TOperationExtractData: the entry to
 * extract, a from/to time window and, for type entries, an insert mode, an on/off output and an
 * optional amplitude taken from another chart of the project. Edit copies the input into the
 * widgets, listing the document's choices with signal entries first and type entries from
 * signalCount_ on, then runs the dialog modally. The pickers follow the chosen entry's span until
 * the input, the user, the project's last cut or the cursor sets them; fromSet_ and toSet_ record
 * this, and updating_ separates programmatic changes from the user's. Validate gates Create;
 * TryAccept commits through WriteBack only after any association chart has opened.
 */
#include "ui/dialogs/function_extract_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "charts/signal_document.h"
#include "charts/wavesifter_result_data.h"
#include "core/errors.h"
#include "project/wavesifter_project.h"
#include "ui/main/qt_date_time.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {
// Joins a date picker and its time picker into the core's double time value.
double Combine(const QDateEdit* date, const QTimeEdit* time) {
    return FromQDateTime(QDateTime(date->date(), time->time()));
}
} // namespace

bool TFunctionExtractForm::MarkedInvalid(const QWidget* widget) {
    return ui::MarkedInvalid(widget);
}

TFunctionExtractForm::TFunctionExtractForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Create Signal Chart"));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    outer->addLayout(form);

    signalCbo_ = new QComboBox(this);
    signalCbo_->setObjectName(QStringLiteral("SignalCbo"));
    signalCbo_->setMinimumWidth(260);
    form->addRow(QStringLiteral("Signal"), signalCbo_);

    // Builds one row of date picker, time picker and "Use cursor" button, handing the widgets back
    // through the reference parameters so both sides are built alike.
    auto side = [this, form](const QString& caption, QDateEdit*& date, QTimeEdit*& time, QPushButton*& cursor) {
        auto* row = new QHBoxLayout;
        date = new QDateEdit(this);
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        date->setCalendarPopup(true);
        // The core's dates begin at year 1; a picker must be able to show "no time" (1899-12-30) too.
        date->setMinimumDate(QDate(1, 1, 1));
        time = new QTimeEdit(this);
        time->setDisplayFormat(QStringLiteral("HH:mm:ss.zzz"));
        cursor = new QPushButton(QStringLiteral("Use cursor"), this);
        row->addWidget(date, 1);
        row->addWidget(time, 1);
        row->addWidget(cursor);
        form->addRow(caption, row);
    };
    side(QStringLiteral("From"), fromDate_, fromTime_, cursorFrom_);
    side(QStringLiteral("To"), toDate_, toTime_, cursorTo_);
    fromDate_->setObjectName(QStringLiteral("FromDate"));
    fromTime_->setObjectName(QStringLiteral("FromTime"));
    toDate_->setObjectName(QStringLiteral("ToDate"));
    toTime_->setObjectName(QStringLiteral("ToTime"));
    useProject_ = new QPushButton(QStringLiteral("Use project"), this);
    form->addRow(QString(), useProject_);

    definitionPanel_ = new QGroupBox(QStringLiteral("Signal definition"), this);
    auto* def = new QFormLayout(definitionPanel_);
    insertMode_ = new QComboBox(definitionPanel_);
    insertMode_->addItems({QStringLiteral("First point"), QStringLiteral("Middle point"), QStringLiteral("Last point"),
                           QStringLiteral("Maximum amplitude"), QStringLiteral("Minimum amplitude")});
    def->addRow(QStringLiteral("Insert mode"), insertMode_);
    onOff_ = new QCheckBox(QStringLiteral("On or off signal (1/0)"), definitionPanel_);
    def->addRow(onOff_);
    external_ = new QCheckBox(QStringLiteral("Use external signal amplitude"), definitionPanel_);
    def->addRow(external_);
    association_ = new QComboBox(definitionPanel_);
    association_->setObjectName(QStringLiteral("Association"));
    def->addRow(QStringLiteral("Signal association"), association_);
    outer->addWidget(definitionPanel_);
    // Hidden until a type entry is chosen; OnEntryChosen switches it.
    definitionPanel_->setVisible(false);

    auto* buttons = new QDialogButtonBox(this);
    create_ = buttons->addButton(QStringLiteral("Create"), QDialogButtonBox::ActionRole);
    create_->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    outer->addWidget(buttons);
    // Create closes the dialog only when TryAccept validated and wrote back; a failed association
    // load keeps it open.
    connect(create_, &QPushButton::clicked, this, [this] {
        if (TryAccept()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(signalCbo_, qOverload<int>(&QComboBox::currentIndexChanged), this, &TFunctionExtractForm::OnEntryChosen);
    // A picker the user changes keeps its time when another entry is chosen.
    auto userChange = [this](bool from) {
        // Changes made through SetSide raise updating_ and so do not mark the side as the user's.
        if (updating_) return;
        (from ? fromSet_ : toSet_) = true;
        Validate();
    };
    connect(fromDate_, &QDateEdit::dateChanged, this, [userChange] { userChange(true); });
    connect(fromTime_, &QTimeEdit::timeChanged, this, [userChange] { userChange(true); });
    connect(toDate_, &QDateEdit::dateChanged, this, [userChange] { userChange(false); });
    connect(toTime_, &QTimeEdit::timeChanged, this, [userChange] { userChange(false); });
    connect(useProject_, &QPushButton::clicked, this, &TFunctionExtractForm::UseProject);
    connect(cursorFrom_, &QPushButton::clicked, this, [this] { UseCursor(true); });
    connect(cursorTo_, &QPushButton::clicked, this, [this] { UseCursor(false); });
    connect(insertMode_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Validate(); });
    connect(onOff_, &QCheckBox::toggled, this, [this] { Validate(); });
    connect(external_, &QCheckBox::toggled, this, [this] { Validate(); });
    connect(association_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Validate(); });
}

double TFunctionExtractForm::FromTime() const { return Combine(fromDate_, fromTime_); }
double TFunctionExtractForm::ToTime() const { return Combine(toDate_, toTime_); }

// The document's own project comes first, then projectSource_; with neither, "Use project" is
// disabled and the association list stays empty.
TWavesifterProject* TFunctionExtractForm::Project() const {
    if (document_ && document_->Project()) return document_->Project();
    return projectSource_ ? projectSource_() : nullptr;
}

// Signals sit below signalCount_ and types run from there to the end; with 3 signals and 5
// entries, indices 3 and 4 are types, while -1 is neither.
bool TFunctionExtractForm::IsTypeEntry(int index) const {
    return index >= signalCount_ && index < signalCbo_->count();
}

// Only a type entry taking its amplitude from outside, not as on/off, and inserted at the maximum
// or minimum amplitude needs an association. The mode index is compared with the enum's values, so
// the box's item order must match TExtractInsertMode.
bool TFunctionExtractForm::NeedsAssociation() const {
    if (!IsTypeEntry(signalCbo_->currentIndex()) || !external_->isChecked() || onOff_->isChecked()) return false;
    const int mode = insertMode_->currentIndex();
    return mode == static_cast<int>(TExtractInsertMode::MaximumAmplitude) ||
           mode == static_cast<int>(TExtractInsertMode::MinimumAmplitude);
}

// A time that maps to an invalid QDateTime leaves the pickers unchanged, yet userSet still marks
// that side as set.
void TFunctionExtractForm::SetSide(bool from, double time, bool userSet) {
    const QDateTime dt = ToQDateTime(time);
    if (dt.isValid()) {
        // The previous flag is restored rather than cleared, so a nested call cannot end an outer
        // update early.
        const bool was = updating_;
        updating_ = true;
        (from ? fromDate_ : toDate_)->setDate(dt.date());
        (from ? fromTime_ : toTime_)->setTime(dt.time());
        updating_ = was;
    }
    if (userSet) (from ? fromSet_ : toSet_) = true;
}

void TFunctionExtractForm::OnEntryChosen(int index) {
    if (document_ && index >= 0 && index < signalCbo_->count()) {
        // Pickers the user did not set follow the chosen entry's span.
        std::pair<double, double> window{0, 0};
        // A failed window lookup falls back to {0, 0}, which reaches the unset pickers like any
        // other time.
        try {
            window = ExtractChoiceWindow(*document_, index);
        } catch (const std::exception&) {
        }
        if (!fromSet_) SetSide(true, window.first, false);
        if (!toSet_) SetSide(false, window.second, false);
    }
    definitionPanel_->setVisible(IsTypeEntry(index));
    Validate();
}

bool TFunctionExtractForm::Validate() {
    const bool selected = signalCbo_->currentIndex() >= 0;
    // Equal times pass; only a "to" before "from" is marked on the "to" pickers.
    const bool ordered = ToTime() >= FromTime();
    // An amplitude taken from another chart needs that chart.
    const bool associated = !NeedsAssociation() || association_->currentIndex() >= 0;
    MarkInvalid(signalCbo_, !selected);
    MarkInvalid(toDate_, !ordered);
    MarkInvalid(toTime_, !ordered);
    MarkInvalid(association_, !associated);
    // The association box is usable for an external amplitude that is not on/off, the same test as
    // NeedsAssociation apart from entry and mode.
    association_->setEnabled(external_->isChecked() && !onOff_->isChecked());
    const bool valid = selected && ordered && associated;
    create_->setEnabled(valid);
    return valid;
}

void TFunctionExtractForm::UseProject() {
    const TWavesifterProject* project = Project();
    if (!project) return;
    // A zero or negative last cut counts as none and leaves that side alone.
    if (project->LastCutStart > 0) SetSide(true, project->LastCutStart, true);
    if (project->LastCutEnd > 0) SetSide(false, project->LastCutEnd, true);
    Validate();
}

void TFunctionExtractForm::UseCursor(bool from) {
    if (!cursorSource_) return;
    // A source that yields no time changes nothing; a time marks the side as the user's.
    if (const std::optional<double> t = cursorSource_(document_)) SetSide(from, *t, true);
    Validate();
}

void TFunctionExtractForm::FillAssociations() {
    // Blocked so the refill does not validate midway; the previous text is re-chosen below, and
    // findText gives -1 when it is gone, leaving nothing chosen.
    const QSignalBlocker block(association_);
    const QString previous = association_->currentText();
    association_->clear();
    associationFiles_.clear();
    if (TWavesifterProject* project = Project())
        for (int32_t i = 0; i < project->FileCount(); ++i) {
            association_->addItem(Q(project->GetAlias(i)));
            associationFiles_.push_back(i);
        }
    // The chart chosen last time stays chosen when the project still lists it.
    association_->setCurrentIndex(association_->findText(previous));
}

bool TFunctionExtractForm::Edit(TOperationExtractData& input) {
    input_ = &input;
    document_ = input.Document;
    committed_ = false;
    // A positive From or To is a time chosen earlier, so that picker keeps it instead of following
    // the entry's span.
    fromSet_ = input.From > 0;
    toSet_ = input.To > 0;
    {
        const QSignalBlocker block(signalCbo_);
        signalCbo_->clear();
        signalCount_ = 0;
        if (document_) {
            for (const std::string& entry : ExtractChoices(*document_)) signalCbo_->addItem(Q(entry));
            signalCount_ = ExtractSignalCount(*document_);
        }
        // An out-of-range SignalIndex leaves nothing chosen, which Validate reports and which
        // disables Create.
        signalCbo_->setCurrentIndex(input.SignalIndex >= 0 && input.SignalIndex < signalCbo_->count() ? input.SignalIndex
                                                                                                    : -1);
    }
    if (fromSet_) SetSide(true, input.From, true);
    if (toSet_) SetSide(false, input.To, true);
    {
        const QSignalBlocker b1(insertMode_), b2(onOff_), b3(external_);
        // The stored mode is clamped into the box's range, so any value still selects an item.
        insertMode_->setCurrentIndex(std::clamp(static_cast<int>(input.InsertMode), 0, insertMode_->count() - 1));
        onOff_->setChecked(input.OnOffSignal);
        external_->setChecked(input.UseExternalAmplitude);
    }
    FillAssociations();
    // The input's chart is matched by file path against each listed project file; if several
    // match, the last one stays chosen.
    if (input.Association) {
        TWavesifterProject* project = Project();
        for (size_t k = 0; project && k < associationFiles_.size(); ++k)
            if (input.Association->HasFileName() && project->FilePath(associationFiles_[k]) == input.Association->FileName())
                association_->setCurrentIndex(static_cast<int>(k));
    }
    useProject_->setEnabled(Project() != nullptr);
    // The cursor buttons are enabled only when the source yields a time for this document right
    // now.
    const bool cursor = cursorSource_ && cursorSource_(document_).has_value();
    cursorFrom_->setEnabled(cursor);
    cursorTo_->setEnabled(cursor);
    // Called directly because the box's signal was blocked: it applies the entry's span to unset
    // pickers, shows or hides the definition panel and validates.
    OnEntryChosen(signalCbo_->currentIndex());

    TQtUserInterface* ui = WorkbenchUserInterface();
    const int result = ui ? ui->ExecDialog(this) : exec();
    bool ok = result == QDialog::Accepted && (committed_ || TryAccept());
    // Cleared so that TryAccept outside Edit returns false and OnEntryChosen no longer reads the
    // document.
    input_ = nullptr;
    document_ = nullptr;
    return ok;
}

bool TFunctionExtractForm::TryAccept() {
    if (!input_ || !Validate()) return false;
    if (!WriteBack()) return false;
    committed_ = true;
    return true;
}

bool TFunctionExtractForm::WriteBack() {
    // The association chart is loaded before anything is written, so a failure changes nothing.
    TSignalDocument* association = nullptr;
    const int entry = association_->currentIndex();
    // A chart is loaded only for a type entry with external amplitude and a valid row chosen;
    // otherwise Association is written as null.
    if (IsTypeEntry(signalCbo_->currentIndex()) && external_->isChecked() && entry >= 0 &&
        static_cast<size_t>(entry) < associationFiles_.size()) {
        try {
            TWavesifterProject* project = Project();
            if (!project) throw Error("No project");
            // A document that is not a TSignalDocument fails the cast and is reported like a
            // missing project.
            association = dynamic_cast<TSignalDocument*>(project->OpenDocument(associationFiles_[entry], LoadFull));
            if (!association) throw Error("The chosen chart holds no signal");
        } catch (const std::exception& e) {
            // Without a workbench interface nothing is shown, but the dialog still stays open.
            if (TQtUserInterface* ui = WorkbenchUserInterface())
                ui->ShowMessage({"Signal association", e.what(), MessageType::Error});
            return false;
        }
    }
    TOperationExtractData& in = *input_;
    in.SignalIndex = signalCbo_->currentIndex();
    in.From = FromTime();
    in.To = ToTime();
    // Clamped to 0..4, the five insert modes the box lists.
    in.InsertMode = static_cast<TExtractInsertMode>(std::clamp(insertMode_->currentIndex(), 0, 4));
    in.OnOffSignal = onOff_->isChecked();
    in.UseExternalAmplitude = external_->isChecked();
    in.Association = association;
    return true;
}

} // namespace ws::ui
