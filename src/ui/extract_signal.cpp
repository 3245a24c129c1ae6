/*
 * Extracts one signal of a signal document, optionally cut to a time window, into a new signal
 * chart document that carries the source history and a new history block. TFunctionExtractForm
 * fills a TExtractSignalInput from the user's choice. TExtractSignalOperation then validates that
 * record, stores the window in the project and calls ExtractSignal in its copying step. The
 * panel's fromSet_ and toSet_ flags record which pickers hold a user-set or stored time, so
 * choosing another signal only moves the pickers that still follow the signal's bounds.
 */
#include "ui/extract_signal.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

#include <cmath>

#include "charts/signal_chart_data.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "operations/history_codes.h"
#include "operations/operation_history.h"
#include "project/wavesifter_project.h"
#include "ui/qt_user_interface.h"
#include "ui/qt_util.h"

namespace ws::ui {

namespace {
// Whole milliseconds, for comparing times the way the window picker shows them.
int64_t Ms(double t) { return std::llround(t * MSecsPerDay); }

// With a project, the project's locale formats the time; without one, the fixed "ddddd tt" format
// is used.
std::string FormatTime(const TWavesifterProject* project, double t) {
    if (project) return project->Locale.FormatDateTime(t);
    return FormatDateTime("ddddd tt", t);
}
} // namespace

QDateTime ToQDateTime(double t) {
    // Non-finite values and values outside -600000..3000000 give an invalid QDateTime rather than
    // being decoded.
    if (!std::isfinite(t) || t < -600000 || t > 3000000) return {};
    const DateTimeParts p = DecodeDateTime(t);
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.millisecond));
}

double FromQDateTime(const QDateTime& dt) {
    if (!dt.isValid()) return 0;
    const QDate d = dt.date();
    const QTime tm = dt.time();
    const double day = EncodeDate(d.year(), d.month(), d.day());
    const double time = EncodeTime(tm.hour(), tm.minute(), tm.second(), tm.msec());
    // Adds the time of day for day numbers from zero up and subtracts it for negative ones, so day
    // -1 with time 0.25 gives -1.25. An invalid QDateTime gives 0, which the extraction reads as
    // an open side.
    return day >= 0 ? day + time : day - time;
}

std::unique_ptr<TWavesifterResultData> ExtractSignal(const TSignalDocument& source, int32_t index, double from,
                                                     double to) {
    const TSignalDefinition* def = source.Definition(index);
    // Throws ERangeError when the index has no definition or lies beyond the point arrays.
    if (!def || index >= source.ArrayCount()) throw ERangeError();
    auto result = std::make_unique<TSignalChartData>();
    result->SetProject(source.Project());
    result->SetNameToken(source.FileName());
    result->AddSignal(def->Copy(true));
    TChartFileHeader* header = result->Headers().NewHeader();
    // Takes the recorder from the signal's own header and falls back to the first header; the
    // recorder stays unset when neither header exists.
    const TChartFileHeader* sourceHeader = source.Header(index) ? source.Header(index) : source.Header0();
    if (sourceHeader) header->Recorder = sourceHeader->Recorder;
    header->Created = Now();

    const ArrayOfSignalPoint& points = source.PointArray(index);
    // Only positive bounds count. Points and bounds are compared in rounded whole milliseconds, so
    // a point that shows the same millisecond as a bound falls inside the window and both ends are
    // inclusive.
    const bool hasFrom = from > 0, hasTo = to > 0;
    const int64_t fromMs = hasFrom ? Ms(from) : 0, toMs = hasTo ? Ms(to) : 0;
    ArrayOfSignalPoint& out = result->PointArray(0);
    out.Reserve(points.Count());
    for (const SignalPoint& p : points.Points()) {
        const int64_t t = Ms(p.Time);
        if (hasFrom && t < fromMs) continue;
        // Points before the start are skipped one by one. The first point past the end stops the
        // scan, so the array is taken as ordered by time.
        if (hasTo && t > toMs) break;
        out.AddPoint(p);
    }
    // An empty result is an error rather than an empty chart, for example when the window lies
    // between two points or past the signal.
    if (out.Count() == 0) throw Error("Result signal is empty");

    // History: the source's, then the signal block of this chart.
    THistoryList& history = result->OperationHistory();
    CopyHistory(history, const_cast<TSignalDocument&>(source).OperationHistory());
    const TWavesifterProject* project = source.Project();
    TSignalHistoryBlock block;
    block.Recorder = header->Recorder;
    block.Created = FormatTime(project, header->Created);
    block.Origin = source.ShortFileName();
    block.Operation = KindCodeWord(source.Kind()) + " -> Signal graph";
    block.Parameter = def->GroupName();
    block.Unit = def->UnitName();
    if (!def->Description.empty()) block.Description = def->Description;
    // Start, end and duration come from the copied points, not from the requested window, so they
    // show the times actually kept.
    block.Start = FormatTime(project, out.GetPoint(0).Time);
    block.End = FormatTime(project, out.GetPoint(out.Count() - 1).Time);
    block.Duration = DurationText(out.GetPoint(out.Count() - 1).Time, out.GetPoint(0).Time);
    AppendSignalHistoryBlock(history, history::UnSaved, history::CreatedSignalChart, block);
    return result;
}

std::unique_ptr<TWavesifterResultData> TExtractSignalOperation::Run(TOperationInput& in) {
    auto* input = dynamic_cast<TExtractSignalInput*>(&in);
    // Only a TExtractSignalInput with a document can run; any other input record fails with "No
    // data".
    if (!input || !input->Document) throw Error("No data");
    SetInput(in);
    std::unique_ptr<TWavesifterResultData> result;
    const TOperationStep steps[] = {
        {StepValidateInput,
         [&] {
             RequestUserInput();
             if (!input->Document->Definition(input->SignalIndex)) throw Error("No signal selected");
             // The order check applies only when both bounds are given; a window with one open
             // side always passes.
             if (input->From > 0 && input->To > 0 && input->To < input->From)
                 throw Error("The end of the time window lies before its start");
             // The project remembers the window for the next extraction.
             if (TWavesifterProject* project = input->Document->Project()) {
                 project->SetLastCut(input->From, input->To);
                 // A project without a file name is not saved, and a failed save is swallowed so
                 // it does not stop the extraction.
                 try {
                     if (!project->FileName().empty()) project->Save();
                 } catch (const Error&) {
                 }
             }
         }},
        {StepInitializing, [] {}},
        {"Copying Data",
         [&] { result = ExtractSignal(*input->Document, input->SignalIndex, input->From, input->To); }},
        {StepAppendingHistory, [] {}},
        {StepFinalizing, [] {}},
    };
    // The count passed matches the five steps above. Only validation and copying do work; the
    // other steps only report themselves.
    RunSteps(steps, 5);
    return result;
}

// --- Panel ---

TFunctionExtractForm::TFunctionExtractForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Create Signal Chart"));
    auto* form = new QFormLayout(this);
    signalCbo_ = new QComboBox(this);
    signalCbo_->setObjectName(QStringLiteral("SignalCbo"));
    from_ = new QDateTimeEdit(this);
    to_ = new QDateTimeEdit(this);
    for (QDateTimeEdit* e : {from_, to_}) {
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm:ss.zzz"));
        e->setCalendarPopup(true);
    }
    form->addRow(QStringLiteral("Signal"), signalCbo_);
    form->addRow(QStringLiteral("From"), from_);
    form->addRow(QStringLiteral("To"), to_);
    auto* buttons = new QDialogButtonBox(this);
    create_ = buttons->addButton(QStringLiteral("Create"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(signalCbo_, qOverload<int>(&QComboBox::currentIndexChanged), this, &TFunctionExtractForm::OnSignalChosen);
    // Any change to a picker, including one made by code, marks it as set and re-checks the panel.
    // Edit and OnSignalChosen guard against this where the change is not the user's.
    connect(from_, &QDateTimeEdit::dateTimeChanged, this, [this] {
        fromSet_ = true;
        Validate();
    });
    connect(to_, &QDateTimeEdit::dateTimeChanged, this, [this] {
        toSet_ = true;
        Validate();
    });
}

void TFunctionExtractForm::OnSignalChosen(int index) {
    // Without a document or a valid index, the pickers are left as they are and only the Create
    // button state is updated.
    if (!document_ || index < 0 || index >= document_->ArrayCount()) {
        Validate();
        return;
    }
    const ArrayOfSignalPoint& points = document_->PointArray(index);
    // An empty signal puts both untouched pickers at time 0.
    const double first = points.Count() ? points.GetPoint(0).Time : 0;
    const double last = points.Count() ? points.GetPoint(points.Count() - 1).Time : 0;
    // Pickers the user did not set follow the signal's first and last point.
    const bool fromSet = fromSet_, toSet = toSet_;
    if (!fromSet) from_->setDateTime(ToQDateTime(first));
    if (!toSet) to_->setDateTime(ToQDateTime(last));
    fromSet_ = fromSet;
    toSet_ = toSet;
    Validate();
}

void TFunctionExtractForm::Validate() {
    const bool selected = signalCbo_->currentIndex() >= 0;
    // Create is enabled only when a signal is selected and the end is not before the start. The
    // red background marks whichever of the two conditions fails.
    const bool ordered = to_->dateTime() >= from_->dateTime();
    create_->setEnabled(selected && ordered);
    signalCbo_->setStyleSheet(selected ? QString() : QStringLiteral("background: #ffc0c0"));
    to_->setStyleSheet(ordered ? QString() : QStringLiteral("background: #ffc0c0"));
}

bool TFunctionExtractForm::Edit(TExtractSignalInput& input) {
    document_ = input.Document;
    // A stored bound marks its picker as set, so choosing a signal will not overwrite it.
    fromSet_ = input.From > 0;
    toSet_ = input.To > 0;
    {
        // Blocking the three widgets keeps the fill from running the change handlers, which would
        // mark both pickers as set before a signal is chosen.
        const QSignalBlocker b1(signalCbo_), b2(from_), b3(to_);
        signalCbo_->clear();
        for (int32_t i = 0; document_ && i < document_->DefinitionCount() && i < document_->ArrayCount(); ++i) {
            const TSignalDefinition* def = document_->Definition(i);
            // The entry text is the definition's description when it has one, else its short
            // caption, and empty for a missing definition. Only indexes that have both a
            // definition and a point array are listed.
            signalCbo_->addItem(def && !def->Description.empty() ? Q(def->Description)
                                                                 : def ? Q(def->ShortCaption()) : QString());
        }
        if (input.From > 0) from_->setDateTime(ToQDateTime(input.From));
        if (input.To > 0) to_->setDateTime(ToQDateTime(input.To));
        // A stored index past the end of the list selects nothing, which leaves Create disabled.
        signalCbo_->setCurrentIndex(input.SignalIndex < signalCbo_->count() ? input.SignalIndex : -1);
    }
    // Called once by hand after the blocker is gone, so untouched pickers take the chosen signal's
    // first and last point times.
    OnSignalChosen(signalCbo_->currentIndex());
    TQtUserInterface* ui = WorkbenchUserInterface();
    // When a workbench user interface exists, it shows the dialog so scripted runs can answer it;
    // otherwise the dialog runs modally.
    const int result = ui ? ui->ExecDialog(this) : exec();
    if (result != QDialog::Accepted) return false;
    input.SignalIndex = signalCbo_->currentIndex();
    // Both bounds are read back from the pickers, so after Create the record holds the shown times
    // even for sides the user never changed.
    input.From = FromQDateTime(from_->dateTime());
    input.To = FromQDateTime(to_->dateTime());
    return true;
}

} // namespace ws::ui
