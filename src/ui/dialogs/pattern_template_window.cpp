/*
 * Builds the template search dialog and turns its widgets into a search request. Prepare binds the
 * dialog to one chart and signal, fills the From/To spin boxes, the template file list and the
 * preview, and clears any earlier candidates. Find runs the search without saving the template and
 * draws the results as bars over the preview and as rows of the table. OK goes through TryAccept,
 * which checks the choices into the stored request. Run then drops the chart and its points, so
 * Prepare must come before each use.
 */
#include "ui/dialogs/pattern_template_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <cmath>

#include "charts/pattern_chart_data.h"
#include "charts/signal_document.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "patterns/pattern_template_search.h"
#include "ui/charts/signal_plottable.h"
#include "ui/charts/time_axis_ticker.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {

// Only the first 2000 rows get a bar, which limits the items added to the plot; the table still
// lists every candidate.
constexpr int MaxBars = 2000;  // candidate bars drawn on the preview; the list holds them all

// Rejects text that does not parse with '.' as separator, and also "inf" or "nan", because
// std::isfinite fails for those.
bool IsReal(const QString& text) {
    double v = 0;
    return TryStrToFloat(S(text.trimmed()), '.', v) && std::isfinite(v);
}

// The time of the first point with the sample number; NaN when there is none.
double TimeOfSample(const ArrayOfSignalPoint& points, int32_t number) {
    // A linear scan that returns the first match, so a repeated sample number gives its earliest
    // time.
    for (const SignalPoint& p : points.Points())
        if (p.Number == number) return p.Time;
    return std::nan("");
}

// Outlined, so that a stretch narrower than a pixel still shows.
QCPItemRect* Band(QCustomPlot* plot, double from, double to, const QColor& fill, const QColor& outline) {
    // X is in plot coordinates (time) and Y is a ratio of the axis rect, so the band always spans
    // the full height whatever the value range. On the background layer it sits behind the signal
    // curve.
    auto* r = new QCPItemRect(plot);
    r->topLeft->setTypeX(QCPItemPosition::ptPlotCoords);
    r->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
    r->bottomRight->setTypeX(QCPItemPosition::ptPlotCoords);
    r->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
    r->topLeft->setCoords(from, 0);
    r->bottomRight->setCoords(to, 1);
    r->setPen(QPen(outline));
    r->setBrush(fill);
    r->setLayer(QStringLiteral("background"));
    return r;
}

} // namespace

QString TPatternTemplateWindow::CleanPercent(const QString& text) {
    // A leading minus yields "0" at once, even before any digits are kept.
    if (text.startsWith(QLatin1Char('-'))) return QStringLiteral("0");
    QString out;
    bool separator = false;
    // Keeps digits and only the first '.'; every other character is dropped. For example "1a2.3.4"
    // becomes "12.34".
    for (QChar c : text) {
        if (c.isDigit()) out += c;
        else if (c == QLatin1Char('.') && !separator) {
            separator = true;
            out += c;
        }
    }
    // An empty or all-junk entry becomes "0". A value above 100 is clamped, so "150" gives "100",
    // while "99.5" is kept as typed.
    if (out.isEmpty()) return QStringLiteral("0");
    double v = 0;
    if (TryStrToFloat(S(out), '.', v) && v > 100) return QStringLiteral("100");
    return out;
}

QString TPatternTemplateWindow::StepPercent(const QString& text, int step) {
    // A non-number steps from nothing: up gives "1", down gives "-1".
    if (!IsReal(text)) return step > 0 ? QStringLiteral("1") : QStringLiteral("-1");
    const QString t = text.trimmed();
    const int dot = static_cast<int>(t.indexOf(QLatin1Char('.')));
    // Counts the digits after the dot so the result keeps them. "12.50" with +1 gives "13.50", "7"
    // gives "8", and "0" with -1 gives "-1" because no clamping is done here.
    const int decimals = dot < 0 ? 0 : static_cast<int>(t.size()) - dot - 1;
    return QString::number(t.toDouble() + step, 'f', decimals);
}

// Returns a box holding the edit and its two arrow buttons, and sets the caller's member pointer
// through `edit`. UpdateStates enables or disables the whole box through the edit's parent widget.
QWidget* TPatternTemplateWindow::PercentEdit(QLineEdit*& edit, const QString& name, const QString& text) {
    auto* box = new QWidget(this);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    edit = new QLineEdit(text, box);
    edit->setObjectName(name);
    edit->setMaximumWidth(70);
    auto* up = new QToolButton(box);
    auto* down = new QToolButton(box);
    up->setObjectName(name + QStringLiteral("Up"));
    down->setObjectName(name + QStringLiteral("Down"));
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    h->addWidget(edit);
    h->addWidget(up);
    h->addWidget(down);
    h->addStretch(1);
    QLineEdit* e = edit;
    // textEdited fires only for the user's typing, not for setText, so rewriting the text here
    // does not call the lambda again.
    connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const QString clean = CleanPercent(t);
        if (clean != t) e->setText(clean);
    });
    // The arrows use setText, which bypasses CleanPercent, so stepping can go below 0 or above
    // 100.
    connect(up, &QToolButton::clicked, e, [e] { e->setText(StepPercent(e->text(), 1)); });
    connect(down, &QToolButton::clicked, e, [e] { e->setText(StepPercent(e->text(), -1)); });
    return box;
}

TPatternTemplateWindow::TPatternTemplateWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TPatternTemplateWindow"));
    setWindowTitle(QStringLiteral("Pattern template search"));
    auto* outer = new QVBoxLayout(this);

    preview_ = new QCustomPlot(this);
    preview_->setObjectName(QStringLiteral("TemplatePreview"));
    preview_->setMinimumHeight(170);
    // The time ticker labels the X axis as times, since points are plotted by their Time.
    preview_->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new TTimeAxisTicker));
    series_ = new TSignalPlottable(preview_->xAxis, preview_->yAxis);
    series_->setPen(QPen(QColor(0, 0, 128)));
    preview_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // Drag and zoom act on the time axis only; the Y range stays as Prepare scaled it.
    preview_->axisRect()->setRangeDrag(Qt::Horizontal);
    preview_->axisRect()->setRangeZoom(Qt::Horizontal);
    outer->addWidget(preview_, 2);

    auto* middle = new QHBoxLayout;
    outer->addLayout(middle);

    // The template.
    auto* templ = new QGroupBox(QStringLiteral("Template"), this);
    auto* t = new QGridLayout(templ);
    // The two radio groups make Define range / Use file and Envelope / Correlation each exclusive
    // choices.
    auto* source = new QButtonGroup(this);
    defineRange_ = new QRadioButton(QStringLiteral("Define range"), templ);
    useFile_ = new QRadioButton(QStringLiteral("Use existing template file"), templ);
    source->addButton(defineRange_);
    source->addButton(useFile_);
    defineRange_->setChecked(true);
    from_ = new QSpinBox(templ);
    to_ = new QSpinBox(templ);
    from_->setObjectName(QStringLiteral("FromEdit"));
    to_->setObjectName(QStringLiteral("ToEdit"));
    visibleRange_ = new QPushButton(QStringLiteral("Visible range"), templ);
    visibleRange_->setToolTip(QStringLiteral("The points shown in the chart"));
    saveTemplate_ = new QCheckBox(QStringLiteral("Save as"), templ);
    saveTemplate_->setObjectName(QStringLiteral("SaveTemplateCheckBox"));
    comment_ = new QLineEdit(templ);
    comment_->setObjectName(QStringLiteral("CommentEdit"));
    templateList_ = new QListWidget(templ);
    templateList_->setObjectName(QStringLiteral("TemplateList"));
    templateList_->setMaximumHeight(90);
    templateComment_ = new QLabel(QStringLiteral("Comment: "), templ);
    t->addWidget(defineRange_, 0, 0, 1, 4);
    t->addWidget(new QLabel(QStringLiteral("From"), templ), 1, 0);
    t->addWidget(from_, 1, 1);
    t->addWidget(new QLabel(QStringLiteral("To"), templ), 1, 2);
    t->addWidget(to_, 1, 3);
    t->addWidget(visibleRange_, 1, 4);
    t->addWidget(saveTemplate_, 2, 0, 1, 5);
    t->addWidget(new QLabel(QStringLiteral("Comment"), templ), 3, 0);
    t->addWidget(comment_, 3, 1, 1, 4);
    t->addWidget(useFile_, 4, 0, 1, 5);
    t->addWidget(templateList_, 5, 0, 1, 5);
    t->addWidget(templateComment_, 6, 0, 1, 5);
    middle->addWidget(templ, 1);

    // The measure.
    auto* measure = new QGroupBox(QStringLiteral("Search type "), this);
    auto* m = new QGridLayout(measure);
    auto* kind = new QButtonGroup(this);
    envelope_ = new QRadioButton(QStringLiteral("Envelope"), measure);
    correlation_ = new QRadioButton(QStringLiteral("Correlation"), measure);
    kind->addButton(envelope_);
    kind->addButton(correlation_);
    envelope_->setChecked(true);
    levelDependant_ = new QCheckBox(QStringLiteral("Level dependant"), measure);
    levelMin_ = new QLineEdit(QStringLiteral("0"), measure);
    levelMax_ = new QLineEdit(QStringLiteral("0"), measure);
    levelMin_->setObjectName(QStringLiteral("LevelMin"));
    levelMax_->setObjectName(QStringLiteral("LevelMax"));
    amplitudeDependant_ = new QCheckBox(QStringLiteral("Amplitude dependant"), measure);
    m->addWidget(envelope_, 0, 0);
    m->addWidget(correlation_, 0, 1);
    m->addWidget(amplitudeDependant_, 1, 0, 1, 3);
    m->addWidget(levelDependant_, 2, 0);
    m->addWidget(levelMin_, 2, 1);
    m->addWidget(levelMax_, 2, 2);
    m->addWidget(new QLabel(QStringLiteral("Envelope size (%)"), measure), 3, 0);
    m->addWidget(PercentEdit(envelopeSize_, QStringLiteral("EnvelopeSizeEdit"), QStringLiteral("20")), 3, 1, 1, 2);
    m->addWidget(new QLabel(QStringLiteral("Threshold (%)"), measure), 4, 0);
    m->addWidget(PercentEdit(threshold_, QStringLiteral("ThresholdEdit"), QStringLiteral("90")), 4, 1, 1, 2);
    name_ = new QLineEdit(QStringLiteral("TPL"), measure);
    name_->setObjectName(QStringLiteral("TemplateNameEdit"));
    m->addWidget(new QLabel(QStringLiteral("Pattern name"), measure), 5, 0);
    m->addWidget(name_, 5, 1, 1, 2);
    middle->addWidget(measure, 1);

    // The candidates.
    auto* found = new QHBoxLayout;
    find_ = new QPushButton(QStringLiteral("Find"), this);
    find_->setToolTip(QStringLiteral("Search with these settings and show the candidates"));
    candidateLabel_ = new QLabel(QStringLiteral("Candidates: not searched yet"), this);
    candidateLabel_->setObjectName(QStringLiteral("CandidateLabel"));
    found->addWidget(find_);
    found->addWidget(candidateLabel_, 1);
    outer->addLayout(found);
    candidateTable_ = new QTableWidget(0, 3, this);
    candidateTable_->setObjectName(QStringLiteral("CandidateTable"));
    candidateTable_->setHorizontalHeaderLabels({QStringLiteral("Start"), QStringLiteral("End"), QStringLiteral("Hit %")});
    candidateTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    candidateTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    candidateTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    candidateTable_->setMinimumHeight(90);
    outer->addWidget(candidateTable_, 1);

    // TryAccept is handed over as the OK check, and Run also relies on it through committed_.
    ok_ = AddOkCancelRow(this, outer, [this] { return TryAccept(); });
    // The size is only a starting size.
    resize(980, 860);  // room for the preview and the candidates (fitted to the screen when shown)
    connect(find_, &QPushButton::clicked, this, &TPatternTemplateWindow::FindCandidates);

    // Every toggle that changes which widgets apply calls UpdateStates.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(envelope_), static_cast<QAbstractButton*>(correlation_),
                               static_cast<QAbstractButton*>(defineRange_), static_cast<QAbstractButton*>(useFile_),
                               static_cast<QAbstractButton*>(levelDependant_)})
        connect(b, &QAbstractButton::toggled, this, &TPatternTemplateWindow::UpdateStates);
    for (QLineEdit* e : {levelMin_, levelMax_})
        connect(e, &QLineEdit::textChanged, e, [e] { MarkInvalid(e, !IsReal(e->text())); });
    // Moving either bound redraws the highlighted band at the new sample times.
    connect(from_, qOverload<int>(&QSpinBox::valueChanged), this, &TPatternTemplateWindow::UpdateBand);
    connect(to_, qOverload<int>(&QSpinBox::valueChanged), this, &TPatternTemplateWindow::UpdateBand);
    connect(visibleRange_, &QPushButton::clicked, this, [this] {
        // Restores the visible range that Prepare was given.
        from_->setValue(defaultFrom_);
        to_->setValue(defaultTo_);
    });
    connect(templateList_, &QListWidget::currentRowChanged, this, &TPatternTemplateWindow::OnTemplateChosen);
    // A row of the list shows its candidate in the preview.
    connect(candidateTable_, &QTableWidget::currentCellChanged, this, [this](int row) {
        // Only the current row is used. The check rejects -1 (no current cell) and any row beyond
        // the candidate list.
        if (row < 0 || static_cast<size_t>(row) >= candidates_.size()) return;
        const TTemplateOccurrence& o = candidates_[static_cast<size_t>(row)];
        // Shows the candidate with twice its length of margin on each side. A candidate from 10 s
        // to 12 s gives a view from 6 s to 16 s.
        const double margin = (o.End - o.Start) * 2;
        preview_->xAxis->setRange(o.Start - margin, o.End + margin);
        preview_->replot();
    });
    // Brings the enabled states in line with the defaults (Envelope, Define range) before the
    // first Prepare.
    UpdateStates();
}

void TPatternTemplateWindow::UpdateStates() {
    const bool envelope = envelope_->isChecked();
    // The level, amplitude and envelope size options apply only to the envelope measure.
    for (QWidget* w : {static_cast<QWidget*>(amplitudeDependant_), static_cast<QWidget*>(levelDependant_),
                       static_cast<QWidget*>(envelopeSize_->parentWidget())})
        w->setEnabled(envelope);
    levelMin_->setEnabled(envelope && levelDependant_->isChecked());
    levelMax_->setEnabled(envelope && levelDependant_->isChecked());
    const bool range = defineRange_->isChecked();
    // The range widgets and the file list exclude each other, following Define range / Use file.
    for (QWidget* w : {static_cast<QWidget*>(from_), static_cast<QWidget*>(to_), static_cast<QWidget*>(visibleRange_),
                       static_cast<QWidget*>(saveTemplate_), static_cast<QWidget*>(comment_)})
        w->setEnabled(range);
    templateList_->setEnabled(!range);
    templateComment_->setEnabled(!range);
    // The band exists only after the first UpdateBand, hence the null check.
    if (band_) band_->setVisible(range);
    preview_->replot();
}

void TPatternTemplateWindow::UpdateBand() {
    // Does nothing before Prepare and after Run, when chart_ is null.
    if (!chart_) return;
    const ArrayOfSignalPoint& points = chart_->PointArray(signal_);
    const double from = TimeOfSample(points, from_->value());
    const double to = TimeOfSample(points, to_->value());
    // The band is created once and then moved, rather than being rebuilt on each change.
    if (!band_) band_ = Band(preview_, 0, 0, QColor(255, 200, 0, 110), QColor(230, 140, 0));
    // Hidden when Use file is chosen or when either bound has no point with that sample number.
    band_->setVisible(defineRange_->isChecked() && !std::isnan(from) && !std::isnan(to));
    if (band_->visible()) {
        band_->topLeft->setCoords(from, 0);
        band_->bottomRight->setCoords(to, 1);
    }
    preview_->replot();
}

void TPatternTemplateWindow::OnTemplateChosen() {
    // A row of -1 (empty list) leaves the comment blank.
    const int row = templateList_->currentRow();
    QString comment;
    if (row >= 0 && static_cast<size_t>(row) < files_.size()) {
        try {
            std::string text;
            LoadTemplateFile(files_[static_cast<size_t>(row)], &text);
            comment = Q(text);
        } catch (const std::exception& e) {
            // A file that fails to load shows its error in brackets in place of the comment,
            // instead of throwing out of the slot.
            comment = QStringLiteral("(%1)").arg(Q(e.what()));
        }
    }
    templateComment_->setText(QStringLiteral("Comment: ") + comment);
}

void TPatternTemplateWindow::Prepare(TSignalDocument& chart, int32_t signal, int32_t defaultFrom, int32_t defaultTo,
                                     const std::filesystem::path& dataRoot, SearchRunner runner) {
    chart_ = &chart;
    signal_ = signal;
    dataRoot_ = dataRoot;
    runner_ = std::move(runner);
    defaultFrom_ = defaultFrom;
    defaultTo_ = defaultTo;
    // Resetting committed_ here means a request from an earlier run does not count as accepted.
    committed_ = false;
    const ArrayOfSignalPoint& points = chart.PointArray(signal);
    // An empty signal gives both bounds 0, so both spin boxes are fixed at 0.
    const int first = points.Count() > 0 ? points.Points().front().Number : 0;
    const int last = points.Count() > 0 ? points.Points().back().Number : 0;
    const int oldFrom = from_->value(), oldTo = to_->value();
    {
        // The blocker keeps the range and value changes from calling UpdateBand while the preview
        // still shows the previous chart's points. UpdateBand runs once at the end instead.
        const QSignalBlocker a(from_), b(to_);
        // min/max keep the range valid even if the numbers run downward.
        from_->setRange(std::min(first, last), std::max(first, last));
        to_->setRange(std::min(first, last), std::max(first, last));
        auto inside = [&](int v) { return v >= from_->minimum() && v <= from_->maximum(); };
        // Old values are kept only after the first showing and only if they fall within the new
        // range. With a range of 100..900, an old From of 50 gives way to defaultFrom.
        from_->setValue(shownOnce_ && inside(oldFrom) ? oldFrom : defaultFrom);
        to_->setValue(shownOnce_ && inside(oldTo) ? oldTo : defaultTo);
    }
    shownOnce_ = true;
    comment_->clear();
    saveTemplate_->setChecked(false);
    // The label names the file a saved template would get, relative to the data root.
    saveTemplate_->setText(QStringLiteral("Save as ") +
                           QPath(std::filesystem::relative(NextTemplateFileName(dataRoot), dataRoot)));
    // The saved templates; the last chosen stays chosen, else the first.
    const QString chosen = templateList_->currentItem() ? templateList_->currentItem()->text() : QString();
    files_ = TemplateFiles(dataRoot);
    {
        const QSignalBlocker block(templateList_);
        templateList_->clear();
        for (const auto& f : files_) templateList_->addItem(QPath(f.filename()));
        const auto kept = templateList_->findItems(chosen, Qt::MatchExactly);
        // No files gives no current row; a name that is gone falls back to the first row. Signals
        // are blocked here, and OnTemplateChosen is called once afterwards.
        templateList_->setCurrentRow(files_.empty() ? -1 : kept.isEmpty() ? 0 : templateList_->row(kept.front()));
    }
    useFile_->setEnabled(!files_.empty());
    // With no saved templates, file mode cannot be chosen, so range mode is forced.
    if (files_.empty()) defineRange_->setChecked(true);
    OnTemplateChosen();

    // The plottable keeps a pointer into the chart's point array; Run clears it again.
    series_->SetPoints(&points);
    preview_->rescaleAxes();
    // Widens the Y range by a factor of 1.1 so the curve does not touch the plot's edges.
    preview_->yAxis->scaleRange(1.1);
    // Removes the previous chart's candidates and bars before new ones are searched.
    ClearCandidates();
    UpdateBand();
    UpdateStates();
}

TChartTemplateSearchRequest TPatternTemplateWindow::Choices() const {
    TChartTemplateSearchRequest c;
    c.Signal = signal_;
    // Only the chosen mode's fields are filled. In file mode From, To, SaveTemplate and Comment
    // stay at their defaults.
    if (defineRange_->isChecked()) {
        c.From = from_->value();
        c.To = to_->value();
        c.SaveTemplate = saveTemplate_->isChecked();
        c.Comment = S(comment_->text());
    } else {
        const int row = templateList_->currentRow();
        // With no valid row, TemplateFile stays empty. TryAccept and FindCandidates reject that
        // case.
        if (row >= 0 && static_cast<size_t>(row) < files_.size()) c.TemplateFile = files_[static_cast<size_t>(row)];
    }
    c.Correlation = correlation_->isChecked();
    // Correlation leaves the envelope size, amplitude and level options unset.
    if (!c.Correlation) {
        const QString size = envelopeSize_->text().trimmed();
        // A cleared envelope size is sent as "0", not as an empty string.
        c.Envelope = S(size.isEmpty() ? QStringLiteral("0") : size);
        c.AmplitudeDependant = amplitudeDependant_->isChecked();
        // The level bounds go out as trimmed text; TemplateSearchRequestOf checks them.
        if (levelDependant_->isChecked()) c.Level = std::make_pair(S(levelMin_->text().trimmed()), S(levelMax_->text().trimmed()));
    }
    c.Threshold = S(threshold_->text().trimmed());
    c.Name = S(name_->text());
    c.DataRoot = dataRoot_;
    return c;
}

bool TPatternTemplateWindow::TryAccept() {
    if (!chart_) return false;
    // A chart that is not a pattern document passes no type definitions, so no pattern names are
    // checked against it.
    auto* pattern = dynamic_cast<TPatternDocument*>(chart_);
    try {
        const TChartTemplateSearchRequest c = Choices();
        if (!defineRange_->isChecked() && c.TemplateFile.empty()) throw Error("Choose a template file");
        request_ = TemplateSearchRequestOf(c, pattern ? &pattern->PatternDefinitions() : nullptr);
    } catch (const std::exception& e) {
        const std::string message = e.what();
        if (TQtUserInterface* ui = WorkbenchUserInterface())
            ui->ShowMessage({message == PatternNameExistsMessage ? PatternNameExistsCaption : S(windowTitle()), message,
                             MessageType::Error});
        // The window stays open and request_ keeps its previous value.
        return false;
    }
    committed_ = true;
    return true;
}

bool TPatternTemplateWindow::Run() {
    committed_ = false;
    TQtUserInterface* ui = WorkbenchUserInterface();
    const int answer = ui ? ui->ExecDialog(this) : exec();
    // An accepted dialog that did not commit through OK's check gets one more TryAccept, so a true
    // result always has a checked request_.
    const bool ok = answer == QDialog::Accepted && (committed_ || TryAccept());
    // The window outlives the chart: it must not keep its points.
    series_->SetPoints(nullptr);
    // After this, FindCandidates, TryAccept and UpdateBand do nothing until the next Prepare.
    chart_ = nullptr;
    return ok;
}

bool TPatternTemplateWindow::FindCandidates() {
    if (!chart_) return false;
    auto* pattern = dynamic_cast<TPatternDocument*>(chart_);
    TTemplateSearchRun run;
    run.Chart = chart_;
    run.Signal = signal_;
    run.DataRoot = dataRoot_;
    // The run neither asks questions nor shows its own result; the candidates are read back from
    // it below.
    run.AskUser = false;
    run.ShowResult = false;
    TQtUserInterface* ui = WorkbenchUserInterface();
    try {
        TChartTemplateSearchRequest c = Choices();
        c.SaveTemplate = false;  // a look first: the template is saved when OK makes the type
        if (!defineRange_->isChecked() && c.TemplateFile.empty()) throw Error("Choose a template file");
        run.Request = TemplateSearchRequestOf(c, pattern ? &pattern->PatternDefinitions() : nullptr);
        // Disabled while the search runs so Find cannot start it again; it is re-enabled on each
        // exit path.
        find_->setEnabled(false);
        bool finished = true;
        // The injected runner, when given, runs the search and may report that it did not finish.
        // Without one, the search runs directly and counts as finished.
        if (runner_) finished = runner_(run);
        else SearchChartTemplate(run);
        find_->setEnabled(true);
        // A search that did not finish leaves the earlier candidates shown.
        if (!finished) return false;
    } catch (const std::exception& e) {
        find_->setEnabled(true);
        if (ui) ui->ShowMessage({S(windowTitle()), e.what(), MessageType::Error});
        return false;
    }
    candidates_ = FoundOccurrences(run);
    ShowCandidates();
    return true;
}

void TPatternTemplateWindow::ClearCandidates() {
    candidates_.clear();
    for (QCPItemRect* r : bars_) preview_->removeItem(r);
    bars_.clear();
    candidateTable_->setRowCount(0);
    candidateLabel_->setText(QStringLiteral("Candidates: not searched yet"));
}

void TPatternTemplateWindow::ShowCandidates() {
    // ClearCandidates empties candidates_, so the list is copied first and put back afterwards.
    const std::vector<TTemplateOccurrence> found = candidates_;
    ClearCandidates();
    candidates_ = found;
    candidateLabel_->setText(QStringLiteral("Candidates: %1 (best first; OK makes them the pattern type \"%2\")")
                                 .arg(candidates_.size())
                                 .arg(name_->text()));
    candidateTable_->setRowCount(static_cast<int>(candidates_.size()));
    // The bars use the template pattern colour, translucent inside and opaque at the edge.
    const QColor blue = FromBgr(TemplatePatternColor);
    for (size_t k = 0; k < candidates_.size(); ++k) {
        const TTemplateOccurrence& o = candidates_[k];
        const int row = static_cast<int>(k);
        candidateTable_->setItem(row, 0, new QTableWidgetItem(Q(FormatIsoMs(o.Start))));
        candidateTable_->setItem(row, 1, new QTableWidgetItem(Q(FormatIsoMs(o.End))));
        candidateTable_->setItem(row, 2, new QTableWidgetItem(QString::number(static_cast<double>(o.Hit), 'f', 2)));
        // Bar k matches row k for the first MaxBars rows only.
        if (k < MaxBars) bars_.push_back(Band(preview_, o.Start, o.End, QColor(blue.red(), blue.green(), blue.blue(), 90), blue));
    }
    preview_->replot();
}

} // namespace ws::ui
