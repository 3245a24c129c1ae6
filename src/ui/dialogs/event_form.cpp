/*
 * Builds and runs the "Create Event Graph" dialog, and CreateEventGraph, which turns the dialog's
 * answer into an event chart. The dialog collects a signal, a detection kind, behavioural or
 * cutting options and a level table into a TEventDetectionRequest. The level table lives in
 * editor_: every level widget writes into it and ShowLevels copies its state back, with showing_
 * keeping those writes from re-entering the handlers. Run rebuilds the signal buttons and resets
 * the editor and templates, then shows the dialog. TryAccept fills the request, and Run calls it
 * again after the dialog only if it has not yet committed. CreateEventGraph runs the request as a
 * task and opens the resulting chart.
 */
#include "ui/dialogs/event_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "charts/signal_document.h"
#include "core/program_settings.h"
#include "events/event_analysis.h"
#include "operations/series_chart.h"
#include "ui/charts/master_chart_form.h"
#include "operations/task_operation.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {
// A narrow line edit for numeric text, with an object name so it can be found by name.
QLineEdit* NumberEdit(const QString& name, const QString& text, QWidget* parent) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setMaximumWidth(90);
    return e;
}
} // namespace

TEventForm::TEventForm(TProgramSettings& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("TEventForm"));
    setWindowTitle(QStringLiteral("Create Event Graph"));
    auto* outer = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);
    auto* left = new QVBoxLayout;
    columns->addLayout(left);

    signalGroup_ = new QGroupBox(QStringLiteral("1. Select signal "), this);
    signalGroup_->setObjectName(QStringLiteral("SignalRadioGroup"));
    signalLayout_ = new QVBoxLayout(signalGroup_);
    signalButtons_ = new QButtonGroup(this);
    left->addWidget(signalGroup_);

    auto* kindBox = new QGroupBox(QStringLiteral("2. Select parameter type "), this);
    kindBox->setObjectName(QStringLiteral("ParameterTypeRadioGroup"));
    auto* kindLayout = new QVBoxLayout(kindBox);
    kindGroup_ = new QButtonGroup(this);
    // Button ids 0 to 2 follow the caption order, and TryAccept casts the checked id straight to
    // TEventDetectionKind, so the captions must stay in enum order.
    for (int k = 0; k < 3; ++k) {
        auto* b = new QRadioButton(QString::fromLatin1(EventKindCaptions[k]), kindBox);
        kindGroup_->addButton(b, k);
        kindLayout->addWidget(b);
    }
    // The first kind starts checked, so the kind group never reports -1.
    kindGroup_->button(0)->setChecked(true);
    left->addWidget(kindBox);
    left->addWidget(BuildBehavioral());
    left->addStretch(1);
    columns->addWidget(BuildLevels(), 1);

    // The OK row's handler is TryAccept; ok_ is kept so ShowLevels can enable or disable it.
    ok_ = AddOkCancelRow(this, outer, [this] { return TryAccept(); });
    connect(signalButtons_, &QButtonGroup::idClicked, this, &TEventForm::OnSignalChosen);
    // idToggled fires for the button turned off as well as the one turned on; only the one turned
    // on reruns OnKindChosen.
    connect(kindGroup_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) OnKindChosen();
    });
    // Applies the enabling for the initial kind before the dialog is first shown.
    OnKindChosen();
}

QWidget* TEventForm::BuildBehavioral() {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);

    behavioral_ = new QGroupBox(QStringLiteral("Behavioral: rising and falling runs"), box);
    auto* grid = new QGridLayout(behavioral_);
    minPoints_ = new QSpinBox(behavioral_);
    minPoints_->setObjectName(QStringLiteral("MinPointsSpinEdit"));
    minPoints_->setRange(MinPointsLowest, MinPointsHighest);
    minPoints_->setValue(2);
    grid->addWidget(new QLabel(QStringLiteral("Minimum number of points"), behavioral_), 0, 0);
    grid->addWidget(minPoints_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Minimum amplitude"), behavioral_), 1, 0, 1, 2);
    absolute_ = new QRadioButton(QStringLiteral("Absolute value ()"), behavioral_);
    absolute_->setObjectName(QStringLiteral("AmplitudeAbsoluteRadioButton"));
    absolute_->setChecked(true);
    percentage_ = new QRadioButton(QStringLiteral("Percentage of the value range (%)"), behavioral_);
    percentage_->setObjectName(QStringLiteral("AmplitudePercentageRadioButton"));
    minAmplitude_ = NumberEdit(QStringLiteral("MinAmplitudeEdit"), QString::fromLatin1(DefaultMinAmplitudeText), behavioral_);
    minAmplitudePercent_ = NumberEdit(QStringLiteral("MinAmplitudePercentageEdit"),
                                      QString::fromLatin1(DefaultMinAmplitudePercentText), behavioral_);
    grid->addWidget(absolute_, 2, 0);
    grid->addWidget(minAmplitude_, 2, 1);
    grid->addWidget(percentage_, 3, 0);
    grid->addWidget(minAmplitudePercent_, 3, 1);
    // Only the edit for the chosen amplitude mode can be typed in, and TryAccept reads only that
    // one.
    auto amplitudeEdits = [this] {
        minAmplitude_->setEnabled(absolute_->isChecked());
        minAmplitudePercent_->setEnabled(!absolute_->isChecked());
    };
    // Connecting to absolute_ alone is enough: the two radio buttons share a parent and are
    // auto-exclusive, so checking percentage_ also toggles absolute_.
    connect(absolute_, &QRadioButton::toggled, this, amplitudeEdits);
    amplitudeEdits();
    layout->addWidget(behavioral_);

    cutGroup_ = new QGroupBox(QStringLiteral("Ambient: cutting"), box);
    auto* cutLayout = new QHBoxLayout(cutGroup_);
    cut_ = new QCheckBox(QStringLiteral("Cut events at gaps longer than"), cutGroup_);
    cut_->setObjectName(QStringLiteral("CutEventChk"));
    interval_ = new QSpinBox(cutGroup_);
    interval_->setObjectName(QStringLiteral("IntervalSpin"));
    interval_->setRange(1, 40000);
    interval_->setValue(1);
    intervalUnit_ = new QComboBox(cutGroup_);
    intervalUnit_->setObjectName(QStringLiteral("IntervalCbo"));
    for (const char* unit : CutIntervalUnits) intervalUnit_->addItem(QString::fromLatin1(unit));
    intervalUnit_->setCurrentText(QString::fromLatin1(DefaultCutIntervalUnit));
    cutLayout->addWidget(cut_);
    cutLayout->addWidget(interval_);
    cutLayout->addWidget(intervalUnit_);
    cutLayout->addStretch(1);
    // The interval controls need both the checkbox and the group enabled. OnKindChosen repeats
    // this rule because enabling or disabling the group does not emit cut_'s toggled.
    auto cutEdits = [this] {
        interval_->setEnabled(cut_->isChecked() && cutGroup_->isEnabled());
        intervalUnit_->setEnabled(cut_->isChecked() && cutGroup_->isEnabled());
    };
    connect(cut_, &QCheckBox::toggled, this, cutEdits);
    cutEdits();
    layout->addWidget(cutGroup_);
    return box;
}

QWidget* TEventForm::BuildLevels() {
    levelGroup_ = new QGroupBox(QStringLiteral("3. Levels"), this);
    levelGroup_->setObjectName(QStringLiteral("LevelGroup"));
    auto* v = new QVBoxLayout(levelGroup_);

    auto* top = new QHBoxLayout;
    count_ = new QSpinBox(levelGroup_);
    count_->setObjectName(QStringLiteral("LevelCountEdit"));
    count_->setRange(MinLevelCount, MaxLevelCount);
    count_->setValue(DefaultLevelCount);
    automatic_ = new QCheckBox(QStringLiteral("Automatic definition"), levelGroup_);
    automatic_->setObjectName(QStringLiteral("AutomaticDefCheckBox"));
    top->addWidget(new QLabel(QStringLiteral("Number of levels"), levelGroup_));
    top->addWidget(count_);
    top->addSpacing(12);
    top->addWidget(automatic_);
    top->addStretch(1);
    v->addLayout(top);

    auto* rows = new QGridLayout;
    // A fixed page of LevelRowsPerPage rows. Row r shows whichever level the editor's current page
    // puts at VisibleRows()[r].
    for (int r = 0; r < LevelRowsPerPage; ++r) {
        const size_t ur = static_cast<size_t>(r);
        rowLabel_[ur] = new QLabel(levelGroup_);
        lower_[ur] = NumberEdit(QStringLiteral("LowerEdit%1").arg(r + 1), {}, levelGroup_);
        upper_[ur] = NumberEdit(QStringLiteral("UpperEdit%1").arg(r + 1), {}, levelGroup_);
        rows->addWidget(rowLabel_[ur], r, 0);
        rows->addWidget(lower_[ur], r, 1);
        rows->addWidget(new QLabel(QStringLiteral(" to "), levelGroup_), r, 2);
        rows->addWidget(upper_[ur], r, 3);
        // Typing goes to the level that the row currently shows, not to the row number; ShowLevels
        // then redraws the whole page.
        connect(lower_[ur], &QLineEdit::textEdited, this, [this, r](const QString& text) {
            if (showing_) return;
            editor_.EditLower(editor_.VisibleRows()[static_cast<size_t>(r)].Level, S(text));
            ShowLevels();
        });
        connect(upper_[ur], &QLineEdit::textEdited, this, [this, r](const QString& text) {
            if (showing_) return;
            editor_.EditUpper(editor_.VisibleRows()[static_cast<size_t>(r)].Level, S(text));
            ShowLevels();
        });
    }
    rows->setColumnStretch(4, 1);
    v->addLayout(rows);

    auto* paging = new QHBoxLayout;
    previous_ = new QPushButton(QStringLiteral("<<"), levelGroup_);
    previous_->setObjectName(QStringLiteral("LevelPreviousPage"));
    next_ = new QPushButton(QStringLiteral(">>"), levelGroup_);
    next_->setObjectName(QStringLiteral("LevelsNextPage"));
    status_ = new QLabel(levelGroup_);
    status_->setObjectName(QStringLiteral("StatusLabel"));
    paging->addWidget(previous_);
    paging->addWidget(next_);
    paging->addSpacing(12);
    paging->addWidget(status_, 1);
    v->addLayout(paging);

    auto* templates = new QGroupBox(QStringLiteral("Level template"), levelGroup_);
    auto* form = new QFormLayout(templates);
    templateBox_ = new QComboBox(templates);
    templateBox_->setObjectName(QStringLiteral("LevelTemplateBox"));
    templateBox_->setEditable(true);
    // With NoInsert, a typed name stays only in the edit text. TryAccept reads that text on OK as
    // the name to store the table under.
    templateBox_->setInsertPolicy(QComboBox::NoInsert);
    templateBox_->setMinimumWidth(200);
    templateBox_->setToolTip(QStringLiteral("Choose a stored template, or type a name to store this table under on OK"));
    deleteTemplate_ = new QPushButton(QStringLiteral("Delete"), templates);
    deleteTemplate_->setObjectName(QStringLiteral("DeleteTemplateButton"));
    deleteTemplate_->setToolTip(QStringLiteral("Delete the chosen level template"));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(templateBox_, 1);
    nameRow->addWidget(deleteTemplate_);
    form->addRow(QStringLiteral("Name"), nameRow);
    description_ = new QLineEdit(templates);
    description_->setObjectName(QStringLiteral("LevelTemplateDescription"));
    form->addRow(QStringLiteral("Description"), description_);
    v->addWidget(templates);
    v->addStretch(1);

    // The count and the automatic flag go through the editor, which may adjust them. ShowLevels
    // then writes the editor's values back to the spin and the box, and showing_ stops those
    // writes from re-entering these handlers.
    connect(count_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int n) {
        if (showing_) return;
        editor_.SetCountText(std::to_string(n));
        ShowLevels();
    });
    connect(automatic_, &QCheckBox::toggled, this, [this](bool on) {
        if (showing_) return;
        editor_.SetAutomatic(on);
        ShowLevels();
    });
    // Paging only moves the editor's page; ShowLevels redraws the rows for it.
    connect(previous_, &QPushButton::clicked, this, [this] {
        editor_.PreviousPage();
        ShowLevels();
    });
    connect(next_, &QPushButton::clicked, this, [this] {
        editor_.NextPage();
        ShowLevels();
    });
    // Picking a name makes the editor load that template from the settings.
    connect(templateBox_, &QComboBox::textActivated, this, &TEventForm::OnTemplateChosen);
    connect(deleteTemplate_, &QPushButton::clicked, this, &TEventForm::DeleteTemplate);
    // The description goes into the editor without a redraw, because ShowLevels would overwrite
    // the edit with the editor's copy.
    connect(description_, &QLineEdit::textEdited, this, [this](const QString& t) { editor_.SetDescription(S(t)); });
    return levelGroup_;
}

// Returns only the radio buttons in the signal group; Run deletes these before rebuilding the
// list.
QList<QRadioButton*> TEventForm::SignalButtons() const {
    QList<QRadioButton*> out;
    for (QAbstractButton* b : signalButtons_->buttons())
        if (auto* r = qobject_cast<QRadioButton*>(b)) out.append(r);
    return out;
}

void TEventForm::ShowLevels() {
    // showing_ marks the writes below as programmatic, so the count, automatic and edit handlers
    // ignore them.
    showing_ = true;
    const bool on = editor_.Enabled();
    count_->setValue(std::clamp(editor_.Count(), MinLevelCount, MaxLevelCount));
    automatic_->setChecked(editor_.Automatic());
    const std::vector<TLevelTableEditor::Row> rows = editor_.VisibleRows();
    for (size_t r = 0; r < rows.size(); ++r) {
        rowLabel_[r]->setText(Q(rows[r].Caption));
        // Row captions follow the table's overall enabled state, while the edits follow
        // LevelEditsEnabled; both also need the row itself to be enabled.
        rowLabel_[r]->setEnabled(on && rows[r].Enabled);
        for (QLineEdit* e : {lower_[r], upper_[r]}) e->setEnabled(editor_.LevelEditsEnabled() && rows[r].Enabled);
        // An edit being typed in keeps its text as typed.
        if (!lower_[r]->hasFocus() || !lower_[r]->isEnabled()) lower_[r]->setText(Q(rows[r].LowerText));
        if (!upper_[r]->hasFocus() || !upper_[r]->isEnabled()) upper_[r]->setText(Q(rows[r].UpperText));
    }
    previous_->setEnabled(on && editor_.PreviousEnabled());
    next_->setEnabled(on && editor_.NextEnabled());
    status_->setText(Q(editor_.StatusLine()));
    // The status line is marked invalid whenever the editor would refuse OK.
    MarkInvalid(status_, !editor_.OkEnabled());
    description_->setText(Q(editor_.Description()));
    showing_ = false;
    // "Manual" detects nothing: its table does not matter.
    ok_->setEnabled(!on || editor_.OkEnabled());
}

// Ids outside series_ are ignored.
void TEventForm::OnSignalChosen(int index) {
    if (index < 0 || static_cast<size_t>(index) >= series_.size()) return;
    const IDataSeries& s = *series_[static_cast<size_t>(index)];
    absolute_->setText(Q(AbsoluteAmplitudeCaption(s)));
    double min = 0, max = 0;
    ValueRange(s, min, max);
    // The level table is refitted to the chosen series' value range.
    editor_.SetSeriesRange(min, max);
    ShowLevels();
}

void TEventForm::OnKindChosen() {
    // The checked id equals the kind's enum value, because ids were assigned in caption order.
    const int kind = kindGroup_->checkedId();
    // Only Manual turns the level table off. Behavioral and Ambient each also enable their own
    // options group.
    const bool levels = kind != static_cast<int>(TEventDetectionKind::Manual);
    editor_.SetEnabled(levels);
    levelGroup_->setEnabled(levels);
    behavioral_->setEnabled(kind == static_cast<int>(TEventDetectionKind::Behavioral));
    cutGroup_->setEnabled(kind == static_cast<int>(TEventDetectionKind::Ambient));
    interval_->setEnabled(cut_->isChecked() && cutGroup_->isEnabled());
    intervalUnit_->setEnabled(cut_->isChecked() && cutGroup_->isEnabled());
    ShowLevels();
}

void TEventForm::OnTemplateChosen(const QString& name) {
    editor_.ChooseTemplate(S(name), settings_);
    ShowLevels();
}

void TEventForm::FillTemplateBox() {
    // Signals are blocked so rebuilding the box reaches none of its connected handlers.
    const QSignalBlocker block(templateBox_);
    templateBox_->clear();
    for (const std::string& name : LevelTemplateNames(settings_)) templateBox_->addItem(Q(name));
    // Left with no current item and empty text, so nothing is stored or deleted unless the user
    // picks or types a name.
    templateBox_->setCurrentIndex(-1);
    templateBox_->setEditText({});
}

// Deletes the template named in the box's text. An empty or unknown name returns false and the
// settings are not saved.
bool TEventForm::DeleteTemplate() {
    const std::string name = S(templateBox_->currentText());
    if (name.empty() || !settings_.RemoveLevelTemplate(name)) return false;
    settings_.Save();
    FillTemplateBox();
    return true;
}

bool TEventForm::Run(const IDataSeriesList& list, TEventDetectionRequest& request) {
    // request_ is set only during a run, so TryAccept outside a run always fails.
    request_ = &request;
    committed_ = false;
    series_.clear();
    // The previous run's buttons are removed and deleted, so the ids again run from 0 to count-1
    // in step with series_.
    for (QRadioButton* b : SignalButtons()) {
        signalButtons_->removeButton(b);
        delete b;
    }
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        DataSeriesPtr s = list.GetItem(i);
        // A missing series still gets a disabled button, which keeps the button ids aligned with
        // list positions.
        auto* b = new QRadioButton(s ? Q(SeriesCaption(*s)) : QStringLiteral("Signal %1").arg(i + 1), signalGroup_);
        b->setEnabled(s != nullptr);
        signalButtons_->addButton(b, i);
        signalLayout_->addWidget(b);
        series_.push_back(std::move(s));
    }
    // A fresh level table over the first series' range.
    double min = 0, max = 0;
    // The range stays 0 to 0 when there is no first series.
    if (!series_.empty() && series_.front()) ValueRange(*series_.front(), min, max);
    editor_.Reset(min, max);
    editor_.SetDescription({});
    FillTemplateBox();
    if (!series_.empty()) {
        signalButtons_->button(0)->setChecked(true);
        OnSignalChosen(0);
    }
    OnKindChosen();

    TQtUserInterface* ui = WorkbenchUserInterface();
    // Uses the workbench's dialog runner when there is one, otherwise a plain exec.
    const int result = ui ? ui->ExecDialog(this) : exec();
    // An accepted dialog that has not yet committed gets one more TryAccept; a rejected dialog
    // never fills the request.
    const bool ok = result == QDialog::Accepted && (committed_ || TryAccept());
    request_ = nullptr;
    // The dialog outlives the run; it must not keep the series' points alive.
    series_.clear();
    return ok;
}

bool TEventForm::TryAccept() {
    // Refuses outside a run, while OK is disabled, or with no signal checked.
    if (!request_ || !ok_->isEnabled() || signalButtons_->checkedId() < 0) return false;
    const auto kind = static_cast<TEventDetectionKind>(kindGroup_->checkedId());
    if (kind != TEventDetectionKind::Manual) {
        // A typed template name stores the table; a stored one asks first.
        TQtUserInterface* ui = WorkbenchUserInterface();
        // Maps Yes, No and Cancel to 0, 1 and 2 for the editor. Without a user interface it always
        // answers 1, as No would.
        auto ask = [ui](const std::string& question) {
            if (!ui) return 1;
            const DialogButton b = ui->Ask({"Confirm", question, MessageType::Confirmation},
                                           {{DialogButton::Yes, DialogButton::No, DialogButton::Cancel}, DialogButton::No});
            return b == DialogButton::Yes ? 0 : b == DialogButton::No ? 1 : 2;
        };
        bool stored = false;
        try {
            editor_.SetDescription(S(description_->text()));
            // StayOpen leaves the request untouched and the dialog open.
            if (editor_.ConfirmTemplate(S(templateBox_->currentText()), settings_, ask, &stored) ==
                TLevelTableEditor::OkResult::StayOpen)
                return false;
            // The settings are saved only when the editor reports that it stored a template.
            if (stored) settings_.Save();
        } catch (const std::exception& e) {
            if (ui) ui->ShowMessage({"Level template", e.what(), MessageType::Error});
            return false;
        }
    }
    TEventDetectionRequest& r = *request_;
    r.Signal = signalButtons_->checkedId();
    r.Kind = kind;
    // A Manual request carries no levels; otherwise the table, possibly loaded from a template, is
    // sent as text.
    r.Levels = kind == TEventDetectionKind::Manual ? std::string() : LevelText(editor_.Table());
    // The template name, automatic levels and save-template are always cleared, since the table
    // has already been turned into Levels.
    r.TemplateName.clear();
    r.AutoLevels = 0;
    r.MinPoints = minPoints_->value();
    r.Percent = percentage_->isChecked();
    r.MinAmplitude = S(r.Percent ? minAmplitudePercent_->text() : minAmplitude_->text());
    // 0 means no cutting: the spin's lowest value is 1. Cut is filled in whatever the kind.
    r.Cut = cut_->isChecked() ? interval_->value() : 0;
    r.CutUnit = S(intervalUnit_->currentText());
    r.SaveTemplate.clear();
    // Marks the request as filled, so Run skips a second TryAccept.
    committed_ = true;
    return true;
}

TEventForm* EventFormOf(TMainForm& main) {
    // Reuses the direct child named TEventForm; the first call creates it with the main form as
    // parent.
    if (auto* form = main.findChild<TEventForm*>(QStringLiteral("TEventForm"), Qt::FindDirectChildrenOnly)) return form;
    return new TEventForm(main.Settings(), &main);
}

bool CreateEventGraph(TMainForm& main) {
    TMasterChartForm* active = main.ActiveChartWindow();
    // Only a signal document qualifies; no window, or any other window, ends at the error message.
    auto* document = active ? dynamic_cast<TSignalDocument*>(active->GetDocument()) : nullptr;
    const DataSeriesListPtr list = document ? SeriesListOfDocument(*document) : nullptr;
    if (!list || list->GetCount() == 0) {
        main.Ui().ShowMessage({"Event Analysis",
                               "Error\n\nThe active chart window holds no signal series to detect events on: "
                               "open a logger data or signal chart window first.",
                               MessageType::Error});
        return false;
    }
    TEventDetectionRequest request;
    // A cancelled or refused dialog runs nothing.
    if (!EventFormOf(main)->Run(*list, request)) return false;
    // The source, chart keeping and data root are set by the caller, not by the dialog.
    request.Source = document;
    request.KeepChart = true;
    request.DataRoot = main.DataRoot();
    TQtUserInterface& ui = main.Ui();
    std::unique_ptr<TWavesifterResultData> chart;
    // Detection runs as a two-step task, and chart is filled from inside the first step.
    const TOperationOutcome outcome =
        RunTask(ui, "Event Analysis", {{"Detecting Events", [&] { chart = RunEventDetection(request, ui).Chart; }},
                                       {StepFinalizing, {}}});
    // A failure inside the task is rethrown to this function's caller instead of being reported
    // here.
    if (outcome.Kind == TOperationOutcomeKind::Failed) std::rethrow_exception(outcome.Error);
    // A cancelled run, or one that completed without a chart, returns false.
    if (outcome.Kind != TOperationOutcomeKind::Completed || !chart) return false;
    // The chart is moved to the user interface, which opens it.
    ui.OpenChart(std::move(chart));
    return true;
}

} // namespace ws::ui
