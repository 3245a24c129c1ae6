/*
 * Dialog for operations on the types of an event or pattern chart: a checkable type list beside
 * Filter, Combine and Amplitude tabs. Prepare loads the chart's types and the candidate signal
 * files. Run shows the dialog, and OK goes through TryAccept, which builds a request from the
 * current tab and applies it to the chart. ShowPatternOperationWindow keeps one dialog alive
 * across calls, collects the project's SDX and DAT files and marks the chart window modified after
 * success. events_, set by Prepare, switches off every hit-based control.
 */
#include "ui/dialogs/pattern_operation_window.h"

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
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "patterns/pattern_operation.h"
#include "project/project_manager.h"
#include "project/wavesifter_project.h"
#include "ui/charts/master_chart_form.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {

// A whole number as typed; the conversion error otherwise.
int64_t WholeNumber(const QLineEdit* edit) {
    // Used for the grouping gap and the duration bounds; the Error it throws reaches TryAccept,
    // which shows it and keeps the dialog open.
    int64_t v = 0;
    const std::string text = S(edit->text().trimmed());
    if (!TryStrToInt64(text, v)) throw Error("'" + text + "' is not a valid integer value");
    return v;
}

// Amplitude and hit bounds stay as trimmed text; unlike WholeNumber, nothing here checks that they
// are numbers.
std::pair<std::string, std::string> Bounds(const QLineEdit* min, const QLineEdit* max) {
    return {S(min->text().trimmed()), S(max->text().trimmed())};
}

// The caption a refused request's message box gets.
QString CaptionOf(const std::string& message, const QString& title) {
    // Only exact matches of the two known messages get their own captions; any other error is
    // captioned with the window title.
    if (message == NoNameMessage) return QString::fromLatin1(NoNameCaption);
    if (message == TypeNameExistsMessage) return QString::fromLatin1(TypeNameExistsCaption);
    return title;
}

QLineEdit* NumberEdit(QWidget* parent, const QString& name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setMaximumWidth(90);
    return e;
}

} // namespace

TPatternOperationWindow::TPatternOperationWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TPatternOperationWindow"));
    setWindowTitle(QStringLiteral("Pattern Operation"));
    auto* outer = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);

    auto* typesBox = new QGroupBox(QStringLiteral("Types"), this);
    auto* typesLayout = new QVBoxLayout(typesBox);
    definitionList_ = new QListWidget(typesBox);
    definitionList_->setObjectName(QStringLiteral("definitionList"));
    definitionList_->setMinimumWidth(180);
    definitionList_->setContextMenuPolicy(Qt::CustomContextMenu);
    definitionList_->setToolTip(QStringLiteral("Check the types to work on; right click: All, None, Invert"));
    typesLayout->addWidget(definitionList_);
    body->addWidget(typesBox);
    // customContextMenuRequested on a list gives viewport coordinates, hence the mapping through
    // viewport() before exec blocks on the menu.
    connect(definitionList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("All"), this, &TPatternOperationWindow::CheckAll);
        menu.addAction(QStringLiteral("None"), this, &TPatternOperationWindow::CheckNone);
        menu.addAction(QStringLiteral("Invert"), this, &TPatternOperationWindow::InvertChecks);
        menu.exec(definitionList_->viewport()->mapToGlobal(pos));
    });

    pages_ = new QTabWidget(this);
    // The tab order must match FilterPage, CombinePage and AmplitudePage, which Request and
    // UpdateStates compare with currentIndex().
    pages_->addTab(BuildFilterPage(), QStringLiteral("Filter"));
    pages_->addTab(BuildCombinePage(), QStringLiteral("Combine"));
    pages_->addTab(BuildAmplitudePage(), QStringLiteral("Amplitude"));
    body->addWidget(pages_, 1);

    // ok_ is kept so UpdateStates can enable OK on the Amplitude tab only when a source is chosen.
    ok_ = AddOkCancelRow(this, outer, [this] { return TryAccept(); });
    // Switching tabs re-evaluates OK.
    connect(pages_, &QTabWidget::currentChanged, this, &TPatternOperationWindow::UpdateStates);
    UpdateStates();
}

QWidget* TPatternOperationWindow::BuildFilterPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    combineOccurrences_ = new QCheckBox(QStringLiteral("Combine occurrences"), page);
    grouping_ = NumberEdit(page, QStringLiteral("GroupingTxt"), QStringLiteral("0"));
    grid->addWidget(combineOccurrences_, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("closer than (s)"), page), 0, 1);
    grid->addWidget(grouping_, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Min"), page), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Max"), page), 1, 2);
    // Builds one filter row: a checkbox plus Min and Max edits named from the prefix, e.g. "Amp"
    // gives "AmpMinTxt" and "AmpMaxTxt".
    auto row = [&](int r, QCheckBox*& box, const QString& caption, QLineEdit*& min, QLineEdit*& max, const QString& name,
                   const QString& lo, const QString& hi) {
        box = new QCheckBox(caption, page);
        min = NumberEdit(page, name + QStringLiteral("MinTxt"), lo);
        max = NumberEdit(page, name + QStringLiteral("MaxTxt"), hi);
        grid->addWidget(box, r, 0);
        grid->addWidget(min, r, 1);
        grid->addWidget(max, r, 2);
        // Typing a bound turns its filter on.
        for (QLineEdit* e : {min, max}) connect(e, &QLineEdit::textEdited, box, [box] { box->setChecked(true); });
    };
    row(2, amplitudeOn_, QStringLiteral("Amplitude"), amplitudeMin_, amplitudeMax_, QStringLiteral("Amp"), QStringLiteral("0"),
        QStringLiteral("100"));
    row(3, hitOn_, QStringLiteral("Hit %"), hitMin_, hitMax_, QStringLiteral("Hit"), QStringLiteral("0"), QStringLiteral("100"));
    row(4, durationOn_, QStringLiteral("Duration (s)"), durationMin_, durationMax_, QStringLiteral("Dur"), QStringLiteral("0"),
        QStringLiteral("3600"));
    // Typing a grouping gap ticks "Combine occurrences", as typing a bound ticks its filter.
    connect(grouping_, &QLineEdit::textEdited, combineOccurrences_, [this] { combineOccurrences_->setChecked(true); });
    layout->addLayout(grid);

    auto* out = new QGroupBox(QStringLiteral("Output"), page);
    auto* outLayout = new QGridLayout(out);
    inPlace_ = new QRadioButton(QStringLiteral("Filter in place"), out);
    toNewType_ = new QRadioButton(QStringLiteral("Filter to a new type"), out);
    outputNew_ = new QLineEdit(out);
    outputNew_->setObjectName(QStringLiteral("OutputNewTxt"));
    inPlace_->setChecked(true);
    outLayout->addWidget(inPlace_, 0, 0);
    outLayout->addWidget(toNewType_, 1, 0);
    outLayout->addWidget(outputNew_, 1, 1);
    // Typing a new type name selects "Filter to a new type".
    connect(outputNew_, &QLineEdit::textEdited, toNewType_, [this] { toNewType_->setChecked(true); });
    layout->addWidget(out);
    layout->addStretch(1);
    return page;
}

QWidget* TPatternOperationWindow::BuildCombinePage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    output_ = new QLineEdit(page);
    output_->setObjectName(QStringLiteral("OutputTxt"));
    form->addRow(QStringLiteral("Result type name"), output_);
    layout->addLayout(form);

    auto* ops = new QGroupBox(QStringLiteral("Operation"), page);
    ops->setObjectName(QStringLiteral("OperationRdoBox"));
    auto* opsLayout = new QVBoxLayout(ops);
    operation_ = new QButtonGroup(this);
    // Each button's id is its enum value, so checkedId() casts straight back to
    // TPatternOperationKind in UpdateStates and Request.
    const std::pair<TPatternOperationKind, const char*> kinds[] = {
        {TPatternOperationKind::Intersection, "Intersection of occurrences"},
        {TPatternOperationKind::Overlap, "Overlapping occurrences"},
        {TPatternOperationKind::Union, "Union of occurrences"},
    };
    for (const auto& [kind, caption] : kinds) {
        auto* b = new QRadioButton(QString::fromLatin1(caption), ops);
        operation_->addButton(b, static_cast<int>(kind));
        opsLayout->addWidget(b);
    }
    // One operation is always checked from here on, so checkedId() never returns -1.
    operation_->button(static_cast<int>(TPatternOperationKind::Intersection))->setChecked(true);
    layout->addWidget(ops);

    auto* out = new QGroupBox(QStringLiteral("Output"), page);
    auto* outLayout = new QVBoxLayout(out);
    byPriority_ = new QRadioButton(QStringLiteral("Filter overlapping occurrences by priority"), out);
    combineAdjacent_ = new QRadioButton(QStringLiteral("Combine adjacent and overlapping occurrences"), out);
    byPriority_->setChecked(true);
    outLayout->addWidget(byPriority_);
    outLayout->addWidget(combineAdjacent_);
    layout->addWidget(out);

    auto* priority = new QGroupBox(QStringLiteral("Priority"), page);
    priority->setObjectName(QStringLiteral("PriorityBox"));
    auto* pLayout = new QGridLayout(priority);
    // Separate groups make Duration/Hit and Short/Long exclusive independently; the groups are not
    // kept, and the choices are read from the buttons.
    auto* primary = new QButtonGroup(this);
    auto* direction = new QButtonGroup(this);
    primaryDuration_ = new QRadioButton(QStringLiteral("Duration"), priority);
    primaryHit_ = new QRadioButton(QStringLiteral("Hit %"), priority);
    short_ = new QRadioButton(QStringLiteral("Short"), priority);
    long_ = new QRadioButton(QStringLiteral("Long"), priority);
    primary->addButton(primaryDuration_);
    primary->addButton(primaryHit_);
    direction->addButton(short_);
    direction->addButton(long_);
    primaryDuration_->setChecked(true);
    long_->setChecked(true);
    pLayout->addWidget(new QLabel(QStringLiteral("Primary"), priority), 0, 0);
    pLayout->addWidget(primaryDuration_, 0, 1);
    pLayout->addWidget(primaryHit_, 0, 2);
    pLayout->addWidget(short_, 1, 1);
    pLayout->addWidget(long_, 1, 2);
    layout->addWidget(priority);
    layout->addStretch(1);
    // toggled fires for both the button losing and the button gaining the check; UpdateStates only
    // reads current state, so the second call gives the same result.
    for (QAbstractButton* b : operation_->buttons()) connect(b, &QAbstractButton::toggled, this, &TPatternOperationWindow::UpdateStates);
    connect(byPriority_, &QAbstractButton::toggled, this, &TPatternOperationWindow::UpdateStates);
    return page;
}

QWidget* TPatternOperationWindow::BuildAmplitudePage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* box = new QGroupBox(QStringLiteral("Select signal source"), page);
    auto* boxLayout = new QVBoxLayout(box);
    sourceList_ = new QListWidget(box);
    sourceList_->setObjectName(QStringLiteral("SignalSourceList"));
    sourceSignal_ = new QComboBox(box);
    sourceSignal_->setObjectName(QStringLiteral("SignalSourceSignal"));
    boxLayout->addWidget(sourceList_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Signal"), sourceSignal_);
    boxLayout->addLayout(form);
    layout->addWidget(box);
    connect(sourceList_, &QListWidget::currentRowChanged, this, &TPatternOperationWindow::OnSourceChosen);
    return page;
}

QRadioButton* TPatternOperationWindow::OperationButton(TPatternOperationKind kind) const {
    return qobject_cast<QRadioButton*>(operation_->button(static_cast<int>(kind)));
}

void TPatternOperationWindow::UpdateStates() {
    // Example: Intersection checked gives ordered false, so both output choices and all priority
    // buttons are disabled.
    const auto kind = static_cast<TPatternOperationKind>(operation_->checkedId());
    const bool ordered = kind == TPatternOperationKind::Overlap || kind == TPatternOperationKind::Union;
    byPriority_->setEnabled(ordered);
    combineAdjacent_->setEnabled(ordered);
    const bool priority = ordered && byPriority_->isChecked();
    primaryDuration_->setEnabled(priority);
    // Event charts have no hit values, so Hit can never be chosen as the priority for them.
    primaryHit_->setEnabled(priority && !events_);
    short_->setEnabled(priority);
    long_->setEnabled(priority);
    hitOn_->setEnabled(!events_);
    hitMin_->setEnabled(!events_);
    hitMax_->setEnabled(!events_);
    // On Filter and Combine OK is always enabled; on Amplitude only once a source row is current.
    ok_->setEnabled(pages_->currentIndex() != AmplitudePage || sourceList_->currentRow() >= 0);
}

void TPatternOperationWindow::OnSourceChosen() {
    sourceSignal_->clear();
    const int row = sourceList_->currentRow();
    // sources_ and the list are filled together in Prepare, so a valid row indexes sources_
    // directly.
    if (row >= 0 && static_cast<size_t>(row) < sources_.size()) {
        // The signals of the file, by their descriptions; a file that cannot be read offers its first.
        try {
            // Only a summary load of SDX or DAT files is asked for, enough to read the signal
            // definitions.
            ResultDataPtr d = OpenDocument(sources_[static_cast<size_t>(row)].File, LoadSummary,
                                           KindBit(TFileKind::SDX) | KindBit(TFileKind::DAT), nullptr);
            if (auto* s = dynamic_cast<TSignalDocument*>(d.get()))
                for (int32_t i = 0; i < s->DefinitionCount(); ++i) {
                    const TSignalDefinition* d = s->Definition(i);
                    // Description first, else the short caption; a signal with neither, e.g. the
                    // third, shows as "Signal 3".
                    const std::string text = d ? (d->Description.empty() ? d->ShortCaption() : d->Description) : "";
                    sourceSignal_->addItem(text.empty() ? QStringLiteral("Signal %1").arg(i + 1) : Q(text));
                }
        } catch (const std::exception&) {
        }
        // Any read failure is swallowed above; the single fallback entry keeps index 0 available
        // for Request's SourceSignal.
        if (sourceSignal_->count() == 0) sourceSignal_->addItem(QStringLiteral("Signal 1"));
    }
    UpdateStates();
}

bool TPatternOperationWindow::Prepare(TWavesifterResultData& chart, std::vector<TSignalSourceFile> sources) {
    std::vector<std::pair<QString, QColor>> types;  // name and colour
    // Event documents are tried first; any other chart kind returns false before the dialog's
    // state is touched.
    if (auto* e = dynamic_cast<TEventDocument*>(&chart)) {
        events_ = true;
        for (int32_t t = 0; t < e->EventDefinitionCount(); ++t)
            types.emplace_back(Q(e->EventDefinition(t)->Name), FromBgr(static_cast<uint32_t>(e->EventDefinition(t)->Color)));
    } else if (auto* p = dynamic_cast<TPatternDocument*>(&chart)) {
        events_ = false;
        for (int32_t t = 0; t < p->PatternDefinitionCount(); ++t)
            types.emplace_back(Q(p->PatternDefinition(t)->Name), FromBgr(static_cast<uint32_t>(p->PatternDefinition(t)->Color)));
    } else {
        return false;
    }
    chart_ = &chart;
    setWindowTitle(QString::fromLatin1(events_ ? EventOperationsTitle : PatternOperationsTitle));
    definitionList_->clear();
    for (const auto& [name, colour] : types) {
        QPixmap swatch(12, 12);
        swatch.fill(colour);
        // One line per type in type order, so row i is type i for CheckedTypes.
        auto* item = new QListWidgetItem(QIcon(swatch), name, definitionList_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Event charts have no hit values: their priority is the duration.
    if (events_) primaryDuration_->setChecked(true);
    sources_ = std::move(sources);
    // The previously chosen source is remembered by its caption and reselected only if an
    // identical caption is listed again; otherwise no row is current.
    const QString chosen = sourceList_->currentItem() ? sourceList_->currentItem()->text() : QString();
    {
        // The blocker stops currentRowChanged from firing during clear and refill; OnSourceChosen
        // runs once afterwards for whatever row is current.
        const QSignalBlocker block(sourceList_);
        sourceList_->clear();
        for (const auto& s : sources_) sourceList_->addItem(Q(s.Caption));
        const auto kept = sourceList_->findItems(chosen, Qt::MatchExactly);
        sourceList_->setCurrentRow(kept.isEmpty() || chosen.isEmpty() ? -1 : sourceList_->row(kept.front()));
    }
    OnSourceChosen();
    result_ = {};
    return true;
}

void TPatternOperationWindow::CheckAll() {
    for (int i = 0; i < definitionList_->count(); ++i) definitionList_->item(i)->setCheckState(Qt::Checked);
}
void TPatternOperationWindow::CheckNone() {
    for (int i = 0; i < definitionList_->count(); ++i) definitionList_->item(i)->setCheckState(Qt::Unchecked);
}
void TPatternOperationWindow::InvertChecks() {
    for (int i = 0; i < definitionList_->count(); ++i) {
        QListWidgetItem* item = definitionList_->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

// Returns row numbers, which equal type indexes because Prepare adds the types in order.
std::vector<int32_t> TPatternOperationWindow::CheckedTypes() const {
    std::vector<int32_t> checked;
    for (int i = 0; i < definitionList_->count(); ++i)
        if (definitionList_->item(i)->checkState() == Qt::Checked) checked.push_back(i);
    return checked;
}

// Reads only the controls of the current tab; the types checked on the left go with every
// operation.
TPatternOperationRequest TPatternOperationWindow::Request() const {
    TPatternOperationRequest r;
    r.Checked = CheckedTypes();
    switch (pages_->currentIndex()) {
    case FilterPage:
        r.Operation = TPatternOperationKind::Filter;
        if (toNewType_->isChecked()) {
            r.NewType = S(outputNew_->text());
            // The use case takes an empty name for "in place": say what is missing instead.
            if (r.NewType.empty()) throw Error(NoNameMessage);
        }
        // Throws through WholeNumber when the gap is not a whole number; an unticked box leaves
        // Group at the request's default.
        if (combineOccurrences_->isChecked()) r.Group = WholeNumber(grouping_);
        if (amplitudeOn_->isChecked()) r.Amplitude = Bounds(amplitudeMin_, amplitudeMax_);
        // A hit range ticked earlier on a pattern chart is ignored for event charts.
        if (hitOn_->isChecked() && !events_) r.Hit = Bounds(hitMin_, hitMax_);
        if (durationOn_->isChecked()) r.Duration = std::make_pair(WholeNumber(durationMin_), WholeNumber(durationMax_));
        break;
    case CombinePage:
        r.Operation = static_cast<TPatternOperationKind>(operation_->checkedId());
        r.Name = S(output_->text());
        r.CombineAdjacent = combineAdjacent_->isChecked();
        // "hit" only when Hit is chosen and the chart is not an event chart; otherwise the
        // priority is "duration".
        r.Priority = primaryHit_->isChecked() && !events_ ? "hit" : "duration";
        r.ShortFirst = short_->isChecked();
        break;
    default: {
        r.Operation = TPatternOperationKind::Amplitudes;
        const int row = sourceList_->currentRow();
        if (row >= 0 && static_cast<size_t>(row) < sources_.size()) r.Source = sources_[static_cast<size_t>(row)].File;
        // currentIndex() is -1 when the combo is empty; it is clamped to the first signal.
        r.SourceSignal = std::max(0, sourceSignal_->currentIndex());
        break;
    }
    }
    return r;
}

bool TPatternOperationWindow::TryAccept() {
    // Refuses until Prepare has accepted a chart.
    if (chart_ == nullptr) return false;
    TQtUserInterface* ui = WorkbenchUserInterface();
    try {
        // Request sits inside the try, so its errors (no new type name, bad whole numbers) become
        // message boxes too.
        result_ = ApplyPatternOperation(*chart_, Request());
    } catch (const std::exception& e) {
        const std::string message = e.what();
        // Without a workbench interface the failure is silent and the dialog simply stays open.
        if (ui) ui->ShowMessage({S(CaptionOf(message, windowTitle())), message, MessageType::Error});
        return false;
    }
    // Marks the operation as applied so Run does not apply it a second time.
    committed_ = true;
    if (!result_.Message.empty() && ui) ui->ShowMessage({S(windowTitle()), result_.Message, MessageType::Information});
    return true;
}

bool TPatternOperationWindow::Run() {
    TQtUserInterface* ui = WorkbenchUserInterface();
    result_ = {};
    committed_ = false;
    // OK applies the operation before the window closes (TryAccept); a test's answer accepts without it.
    const int answer = ui ? ui->ExecDialog(this) : exec();
    // Example: OK applies through TryAccept and sets committed_, so Run returns true without a
    // second call; an accept that bypassed OK runs TryAccept here, and its failure makes Run
    // return false.
    return answer == QDialog::Accepted && (committed_ || TryAccept());
}

bool ShowPatternOperationWindow(TMasterChartForm& window) {
    TWavesifterResultData* chart = window.GetDocument();
    if (chart == nullptr) return false;
    // One dialog for the program, parented to the main form; QPointer becomes null if that dialog
    // is destroyed, and a new one is made on the next call.
    static QPointer<TPatternOperationWindow> dialog;
    if (!dialog) dialog = new TPatternOperationWindow(&window.MainForm());
    // The signals of the chart's project (else the current project) that can give amplitudes.
    std::vector<TSignalSourceFile> sources;
    const TWavesifterProject* project = window.ProjectOf();
    // A chart without its own project falls back to the current project; with neither, the
    // Amplitude tab lists no sources.
    if (project == nullptr) project = window.MainForm().Projects().Current();
    if (project)
        for (int32_t i = 0; i < project->FileCount(); ++i) {
            const auto file = project->FilePath(i);
            const TFileKind kind = KindOfFile(file, true);
            if (kind != TFileKind::SDX && kind != TFileKind::DAT) continue;
            const std::string alias = project->GetAlias(i);
            // Example: alias "Pump" for run1.sdx gives "Pump (run1.sdx)"; without an alias the
            // caption is just "run1.sdx".
            sources.push_back({alias.empty() ? file.filename().string() : alias + " (" + file.filename().string() + ")", file});
        }
    // False for charts that are neither event nor pattern documents.
    if (!dialog->Prepare(*chart, std::move(sources))) return false;
    if (!dialog->Run()) return false;
    // The chart window is marked modified only after the operation has been applied.
    window.SetModified(true);
    return true;
}

} // namespace ws::ui
