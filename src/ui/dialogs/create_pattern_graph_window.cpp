/*
 * Builds and runs the pattern-graph dialog over an event document: one group sets tolerances and
 * starts a search, another filters the found patterns into pages, a grid summarises results per
 * length and a list shows the patterns of the chosen page. Run binds the document and a
 * TPatternSearch engine, resets the widgets and executes the dialog, whose first show starts one
 * unvalidated search. Search runs the engine as a task, fills totals and grid, then calls
 * UpdateSelection, which refilters, recomputes the page count and calls ShowPage. On OK with a
 * non-empty selection the widgets are written into the caller's request, from which
 * PatternAutoSearch builds and opens the chart.
 */
#include "ui/dialogs/create_pattern_graph_window.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

#include "core/program_settings.h"
#include "core/regional_settings.h"
#include "ui/charts/master_chart_form.h"
#include "operations/task_operation.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {
QSpinBox* Spin(const QString& name, int min, int max, QWidget* parent) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(min, max);
    return s;
}
// Errors go through the workbench user interface; with none available nothing is shown.
void ShowError(const std::string& caption, const std::string& text) {
    if (TQtUserInterface* ui = WorkbenchUserInterface()) ui->ShowMessage({caption, text, MessageType::Error});
}
} // namespace

TCreatePatternGraphWindow::TCreatePatternGraphWindow(TProgramSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("TCreatePatternGraphWindow"));
    setWindowTitle(QStringLiteral("Create Pattern Graph"));
    auto* outer = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);

    // --- Search ---
    auto* searchBox = new QGroupBox(QStringLiteral("Pattern search"), this);
    auto* sg = new QGridLayout(searchBox);
    duration_ = new QLineEdit(searchBox);
    duration_->setObjectName(QStringLiteral("DurationToleranceEdit"));
    interval_ = new QLineEdit(searchBox);
    interval_->setObjectName(QStringLiteral("IntervalToleranceEdit"));
    amplitudeOn_ = new QCheckBox(QStringLiteral("Amplitude tolerance (%)"), searchBox);
    amplitudeOn_->setObjectName(QStringLiteral("AmplitudeCheck"));
    amplitude_ = new QLineEdit(QStringLiteral("0"), searchBox);
    amplitude_->setObjectName(QStringLiteral("AmplitudeToleranceEdit"));
    levels_ = new QCheckBox(QStringLiteral("Events must have equal levels"), searchBox);
    levels_->setObjectName(QStringLiteral("LevelCheck"));
    zero_ = new QCheckBox(QStringLiteral("Ignore zero events (event names ending with 0)"), searchBox);
    zero_->setObjectName(QStringLiteral("ZeroEventsCheck"));
    for (QLineEdit* e : {duration_, interval_, amplitude_}) e->setMaximumWidth(70);
    sg->addWidget(new QLabel(QStringLiteral("Event duration tolerance (%)"), searchBox), 0, 0);
    sg->addWidget(duration_, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("Event interval tolerance (%)"), searchBox), 1, 0);
    sg->addWidget(interval_, 1, 1);
    sg->addWidget(amplitudeOn_, 2, 0);
    sg->addWidget(amplitude_, 2, 1);
    sg->addWidget(levels_, 3, 0, 1, 2);
    sg->addWidget(zero_, 4, 0, 1, 2);
    search_ = new QPushButton(QStringLiteral("Search!"), searchBox);
    search_->setObjectName(QStringLiteral("SearchButton"));
    sg->addWidget(search_, 5, 0);
    progressLabel_ = new QLabel(searchBox);
    progress_ = new QProgressBar(searchBox);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    sg->addWidget(progressLabel_, 6, 0);
    sg->addWidget(progress_, 6, 1);
    // Blinks the progress label during a search by toggling its visibility every 400 ms;
    // SetSearching(false) stops the timer and makes the label visible again, so it never stays
    // hidden.
    blink_ = new QTimer(this);
    blink_->setInterval(400);
    connect(blink_, &QTimer::timeout, this, [this] { progressLabel_->setVisible(!progressLabel_->isVisible()); });
    columns->addWidget(searchBox);

    // --- Selection ---
    auto* selectBox = new QGroupBox(QStringLiteral("Pattern selection"), this);
    auto* fg = new QGridLayout(selectBox);
    lengthOn_ = new QCheckBox(QStringLiteral("With events from"), selectBox);
    // The length bounds start at 2..1000, but Search lowers their maximum to the longest length
    // found; ResetSettings restores the full range.
    minLength_ = Spin(QStringLiteral("MinLengthSpin"), 2, 1000, selectBox);
    maxLength_ = Spin(QStringLiteral("MaxLengthSpin"), 2, 1000, selectBox);
    occurrencesOn_ = new QCheckBox(QStringLiteral("With occurrences from"), selectBox);
    // The occurrence bounds start at a minimum of 2; turning on the deviation filter raises it to
    // 3.
    minOccurrences_ = Spin(QStringLiteral("MinOccurrencesSpin"), 2, 1000000, selectBox);
    maxOccurrences_ = Spin(QStringLiteral("MaxOccurrencesSpin"), 2, 1000000, selectBox);
    deviationOn_ = new QCheckBox(QStringLiteral("With std. int. dev. from"), selectBox);
    minDeviation_ = Spin(QStringLiteral("MinDeviationSpin"), 0, 100000000, selectBox);
    maxDeviation_ = Spin(QStringLiteral("MaxDeviationSpin"), 0, 100000000, selectBox);
    limitOn_ = new QCheckBox(QStringLiteral("Max. results from each event length"), selectBox);
    limit_ = Spin(QStringLiteral("LimitSpin"), 1, 20, selectBox);
    byOccurrences_ = new QRadioButton(QStringLiteral("Weight by occurrences"), selectBox);
    byDeviation_ = new QRadioButton(QStringLiteral("Weight by std. dev"), selectBox);
    similar_ = new QCheckBox(QStringLiteral("Filter similar patterns"), selectBox);
    int row = 0;
    // Lays one range row out as checkbox, from, "to", to, unit, then moves to the next row.
    auto range = [&](QCheckBox* on, QSpinBox* from, QSpinBox* to, const QString& unit) {
        fg->addWidget(on, row, 0);
        fg->addWidget(from, row, 1);
        fg->addWidget(new QLabel(QStringLiteral("to"), selectBox), row, 2);
        fg->addWidget(to, row, 3);
        fg->addWidget(new QLabel(unit, selectBox), row, 4);
        ++row;
    };
    range(lengthOn_, minLength_, maxLength_, QStringLiteral("events"));
    range(occurrencesOn_, minOccurrences_, maxOccurrences_, QString());
    range(deviationOn_, minDeviation_, maxDeviation_, QStringLiteral("mins"));
    fg->addWidget(limitOn_, row, 0);
    fg->addWidget(limit_, row++, 1);
    fg->addWidget(byOccurrences_, row, 0);
    fg->addWidget(byDeviation_, row++, 1, 1, 4);
    fg->addWidget(similar_, row++, 0);
    update_ = new QPushButton(QStringLiteral("Update!"), selectBox);
    update_->setObjectName(QStringLiteral("UpdateButton"));
    fg->addWidget(update_, row++, 0);
    selectedPatterns_ = new QLabel(selectBox);
    selectedOccurrences_ = new QLabel(selectBox);
    fg->addWidget(selectedPatterns_, row, 0);
    fg->addWidget(selectedOccurrences_, row++, 1, 1, 4);
    auto* pageRow = new QHBoxLayout;
    // The page spin starts at 1..1; UpdateSelection widens it to the page count.
    page_ = Spin(QStringLiteral("PageSelectionSpinEdit"), 1, 1, selectBox);
    pages_ = new QLabel(QStringLiteral("  /  0"), selectBox);
    perPage_ = new QLineEdit(selectBox);
    perPage_->setObjectName(QStringLiteral("DefaultPatternsMaximum"));
    perPage_->setMaximumWidth(60);
    pageRow->addWidget(new QLabel(QStringLiteral("Page"), selectBox));
    pageRow->addWidget(page_);
    pageRow->addWidget(pages_);
    pageRow->addSpacing(16);
    pageRow->addWidget(new QLabel(QStringLiteral("Patterns per page"), selectBox));
    pageRow->addWidget(perPage_);
    pageRow->addStretch(1);
    fg->addLayout(pageRow, row++, 0, 1, 5);
    columns->addWidget(selectBox);

    // --- Results ---
    grid_ = new QTableWidget(0, 7, this);
    grid_->setObjectName(QStringLiteral("ResultsGrid"));
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid_->setMinimumHeight(140);
    auto* totals = new QHBoxLayout;
    totalPatterns_ = new QLabel(this);
    totalOccurrences_ = new QLabel(this);
    totals->addWidget(totalPatterns_);
    totals->addWidget(totalOccurrences_);
    totals->addStretch(1);
    outer->addLayout(totals);
    outer->addWidget(grid_);
    pageList_ = new QTableWidget(0, 4, this);
    pageList_->setObjectName(QStringLiteral("PageList"));
    pageList_->setHorizontalHeaderLabels({QStringLiteral("Pattern"), QStringLiteral("Events"),
                                          QStringLiteral("Occurrences"), QStringLiteral("Description")});
    pageList_->verticalHeader()->hide();
    pageList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pageList_->horizontalHeader()->setStretchLastSection(true);
    pageList_->setMinimumHeight(140);
    outer->addWidget(new QLabel(QStringLiteral("Patterns of the chosen page:"), this));
    outer->addWidget(pageList_, 1);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QDialogButtonBox::Cancel);
    outer->addWidget(buttons);
    // OK is wired directly rather than through accepted(); UpdateSelection enables it only for a
    // non-empty selection.
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (ok_->isEnabled()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(search_, &QPushButton::clicked, this, [this] { Search(true); });
    connect(update_, &QPushButton::clicked, this, &TCreatePatternGraphWindow::UpdateSelection);
    connect(page_, qOverload<int>(&QSpinBox::valueChanged), this, &TCreatePatternGraphWindow::ShowPage);
    // A positive whole number becomes the new per-page maximum in the program settings; either way
    // the field is rewritten from the settings and the selection recomputed, so "abc" or "0"
    // reverts to the stored value.
    connect(perPage_, &QLineEdit::editingFinished, this, [this] {
        // Text that is not a whole number is ignored.
        int v = 0;
        if (TryStrToInt(S(perPage_->text()), v) && v > 0) settings_.SetPatternNumberMaximum(v);
        perPage_->setText(QString::number(settings_.PatternNumberMaximum()));
        UpdateSelection();
    });
    // QSpinBox raises a value that falls below a new minimum, so enabling the filter turns an
    // occurrence bound of 2 into 3.
    connect(deviationOn_, &QCheckBox::toggled, this, [this](bool on) {
        // A deviation needs at least three occurrences.
        const int least = on ? 3 : 2;
        minOccurrences_->setMinimum(least);
        maxOccurrences_->setMinimum(least);
    });
    // The weighting radios only matter with the per-length limit, so they follow its checkbox.
    connect(limitOn_, &QCheckBox::toggled, this, [this](bool on) {
        byOccurrences_->setEnabled(on);
        byDeviation_->setEnabled(on);
    });
    ResetSettings();
}

// Returns every search and selection widget to its default and clears the results; the constructor
// and each Run call it, so nothing from a previous run is shown. The length spins get their full
// range back before their values are set, because Search may have lowered the maximum.
void TCreatePatternGraphWindow::ResetSettings() {
    duration_->setText(QStringLiteral("0"));
    interval_->setText(QStringLiteral("0"));
    lengthOn_->setChecked(true);
    minLength_->setRange(2, 1000);
    maxLength_->setRange(2, 1000);
    minLength_->setValue(2);
    maxLength_->setValue(10);
    occurrencesOn_->setChecked(false);
    deviationOn_->setChecked(false);
    // Set explicitly too, since unchecking the deviation box above emits toggled only when it was
    // checked.
    minOccurrences_->setMinimum(2);
    maxOccurrences_->setMinimum(2);
    minOccurrences_->setValue(10);
    maxOccurrences_->setValue(10);
    minDeviation_->setValue(0);
    maxDeviation_->setValue(0);
    limitOn_->setChecked(false);
    limit_->setValue(5);
    byOccurrences_->setChecked(true);
    byOccurrences_->setEnabled(false);
    byDeviation_->setEnabled(false);
    similar_->setChecked(false);
    perPage_->setText(QString::number(settings_.PatternNumberMaximum()));
    // One empty row under the default header until a search fills the grid.
    grid_->setRowCount(1);
    grid_->clearContents();
    grid_->setHorizontalHeaderLabels({QStringLiteral("Length"), QStringLiteral("Patterns"), QStringLiteral("Max. occ."),
                                      QStringLiteral("Avg. occ."), QStringLiteral("Tot. occ."),
                                      QStringLiteral("Min. std. int."), QStringLiteral("Max. std. int.")});
    totalPatterns_->setText(QStringLiteral("Total patterns: "));
    totalOccurrences_->setText(QStringLiteral("Total occurrences: "));
    selectedPatterns_->setText(QStringLiteral("Total patterns selected: "));
    selectedOccurrences_->setText(QStringLiteral("Total occurrences: "));
    pageList_->setRowCount(0);
    progress_->setValue(0);
    progressLabel_->clear();
    // OK stays disabled until UpdateSelection finds a selection.
    ok_->setEnabled(false);
}

// Pages are sized from the program setting, not the field's text, so an unconfirmed edit in the
// per-page field has no effect.
int32_t TCreatePatternGraphWindow::PerPage() const { return settings_.PatternNumberMaximum(); }

// Tolerances are passed as raw text; the amplitude text is sent only when its checkbox is on,
// otherwise empty. The optional ranges and the limit are reset first, so an unchecked filter never
// keeps a value from the request passed in.
void TCreatePatternGraphWindow::FillRequest(TPatternSearchRequest& r) const {
    r.DurationTolerance = S(duration_->text());
    r.IntervalTolerance = S(interval_->text());
    r.AmplitudeTolerance = amplitudeOn_->isChecked() ? S(amplitude_->text()) : std::string();
    r.LevelMatching = levels_->isChecked();
    r.IgnoreZeroEvents = zero_->isChecked();
    r.LengthFilter = lengthOn_->isChecked();
    r.MinLength = minLength_->value();
    r.MaxLength = maxLength_->value();
    r.Occurrences.reset();
    if (occurrencesOn_->isChecked()) r.Occurrences = std::pair<int64_t, int64_t>(minOccurrences_->value(), maxOccurrences_->value());
    r.Deviation.reset();
    if (deviationOn_->isChecked()) r.Deviation = std::pair<int64_t, int64_t>(minDeviation_->value(), maxDeviation_->value());
    r.Limit.reset();
    if (limitOn_->isChecked()) r.Limit = limit_->value();
    r.Weight = byDeviation_->isChecked() ? "deviation" : "occurrences";
    r.FilterSimilar = similar_->isChecked();
    r.Page = page_->value();
    r.PerPage = PerPage();
}

// Enables or disables the dialog's direct child widgets, and with them their contents, then starts
// or stops the label blink.
void TCreatePatternGraphWindow::SetSearching(bool on) {
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != progressLabel_) w->setEnabled(!on);
    if (on) {
        progressLabel_->setText(QStringLiteral("Search in progress: "));
        blink_->start();
    } else {
        blink_->stop();
        progressLabel_->setVisible(true);
    }
}

// Needs a bound document and engine, which only Run provides; returns true only when the task
// completed. With validate the duration and interval texts are checked first, which the automatic
// search on opening skips.
bool TCreatePatternGraphWindow::Search(bool validate) {
    if (!events_ || !engine_) return false;
    TPatternSearchRequest request;
    FillRequest(request);
    if (validate) {
        const std::string problem = ValidateToleranceTexts(request.DurationTolerance, request.IntervalTolerance);
        if (!problem.empty()) {
            ShowError("Create Pattern Graph", problem);
            return false;
        }
    }
    TQtUserInterface* ui = WorkbenchUserInterface();
    if (!ui) return false;
    SetSearching(true);
    progress_->setValue(10);
    progress_->setValue(30);
    bool done = false;
    try {
        // The engine reports reached and total, e.g. 250 of 1000 reports 0.25; a total of zero
        // reports nothing.
        const TOperationOutcome outcome = RunTask(*ui, "Pattern search", {{"Searching Patterns", [this, &request] {
            SearchEventPatterns(*engine_, *events_, request, [](int64_t reached, int64_t total) {
                if (total > 0) ReportProgress(static_cast<double>(reached) / static_cast<double>(total));
            });
        }}});
        // A failed task's exception is rethrown so the one catch below shows it; any outcome other
        // than completion leaves done false.
        if (outcome.Kind == TOperationOutcomeKind::Failed) std::rethrow_exception(outcome.Error);
        done = outcome.Kind == TOperationOutcomeKind::Completed;
    } catch (const std::exception& e) {
        ShowError("Create Pattern Graph", e.what());
    }
    // Any outcome other than completion resets the engine, so the totals and grid below are filled
    // from the reset engine.
    if (!done) engine_->Reset();
    progress_->setValue(similar_->isChecked() ? 50 : 80);
    totalPatterns_->setText(QStringLiteral("Total patterns: %1").arg(engine_->Result().Count()));
    totalOccurrences_->setText(QStringLiteral("Total occurrences: %1").arg(engine_->ResultOccurrences().Count()));
    FillGrid();
    SetSearching(false);
    UpdateSelection();
    progressLabel_->setText(QStringLiteral("Search completed: "));
    progress_->setValue(100);
    // The nothing-found message follows only a completed search; after a failure the error was
    // already shown.
    if (done && engine_->Result().Count() == 0) ShowError("Create Pattern Graph", NothingFoundMessage);
    // The longest length found bounds the length filter.
    bool numeric = false;
    // Reads the first grid cell, which needs a data row besides the closing empty row; a
    // non-numeric cell leaves the bounds alone. E.g. a first cell of "7" sets both length maximums
    // to 7 and the upper bound's value to 7.
    const int longest = grid_->rowCount() > 1 && grid_->item(0, 0) ? grid_->item(0, 0)->text().trimmed().toInt(&numeric) : 0;
    if (numeric && longest >= 2) {
        minLength_->setMaximum(longest);
        maxLength_->setMaximum(longest);
        maxLength_->setValue(longest);
    }
    return done;
}

// Header and rows come from the engine's grid helpers, and the header texts are trimmed.
void TCreatePatternGraphWindow::FillGrid() {
    const std::vector<TPatternGridRow> rows = ResultsGridRows(*engine_);
    QStringList header;
    for (const std::string& h : ResultsGridHeader()) header << Q(h).trimmed();
    grid_->setHorizontalHeaderLabels(header);
    grid_->clearContents();
    grid_->setRowCount(static_cast<int>(rows.size()) + 1);  // one empty row closes the grid
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            grid_->setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(Q(rows[r][c])));
}

// Refilters the engine's found patterns with the request's selection filter; after an error the
// labels still show whatever selection the engine holds. The page count uses the settings'
// per-page value, and the page spin is reset to 1 with its signals blocked so ShowPage runs once,
// at the end.
void TCreatePatternGraphWindow::UpdateSelection() {
    if (!engine_) return;
    TPatternSearchRequest request;
    FillRequest(request);
    try {
        RefreshSelection(*engine_, PatternSelectionFilterOf(request));
    } catch (const std::exception& e) {
        ShowError("Create Pattern Graph", e.what());
    }
    const int32_t selected = engine_->Selection().Count();
    selectedPatterns_->setText(QStringLiteral("Total patterns selected: %1").arg(selected));
    selectedOccurrences_->setText(QStringLiteral("Total occurrences: %1").arg(engine_->SelectionOccurrences().Count()));
    const int32_t pages = PatternPageCount(selected, PerPage());
    pages_->setText(QStringLiteral("  /  %1").arg(pages));
    {
        const QSignalBlocker block(page_);
        // The range never drops below 1..1, so an empty selection still has a page 1 that lists
        // nothing.
        page_->setRange(1, std::max(pages, 1));
        page_->setValue(1);
    }
    ok_->setEnabled(selected > 0);
    ShowPage();
}

// Clears the list first, so without an engine it stays empty.
void TCreatePatternGraphWindow::ShowPage() {
    pageList_->setRowCount(0);
    if (!engine_) return;
    // The order the chart's page is cut in: length, occurrences, total duration, each descending.
    const tPatternDefinitionWriteList& types = engine_->Selection();
    // Sorts indices rather than the selection, leaving the engine's list as it is; stable_sort
    // keeps ties in selection order.
    std::vector<int32_t> order(static_cast<size_t>(types.Count()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&types](int32_t a, int32_t b) {
        const TPatternDefinition& x = *types[a];
        const TPatternDefinition& y = *types[b];
        if (x.Length != y.Length) return x.Length > y.Length;
        if (x.Occurrences != y.Occurrences) return x.Occurrences > y.Occurrences;
        return x.TotalDuration > y.TotalDuration;
    });
    // Page p covers sorted positions (p-1)·PerPage up to p·PerPage, e.g. page 2 with 50 per page
    // lists positions 50 to 99, or fewer on the last page.
    const size_t from = static_cast<size_t>(page_->value() - 1) * static_cast<size_t>(PerPage());
    for (size_t i = from; i < order.size() && i < from + static_cast<size_t>(PerPage()); ++i) {
        const TPatternDefinition& t = *types[order[i]];
        const int r = pageList_->rowCount();
        pageList_->insertRow(r);
        pageList_->setItem(r, 0, new QTableWidgetItem(Q(t.Name)));
        pageList_->setItem(r, 1, new QTableWidgetItem(QString::number(t.Length)));
        pageList_->setItem(r, 2, new QTableWidgetItem(QString::number(t.Occurrences)));
        pageList_->setItem(r, 3, new QTableWidgetItem(Q(t.Description)));
    }
    pageList_->resizeColumnsToContents();
}

// The flag set by Run makes the first show after each Run search once; the zero-delay timer queues
// the search so it starts after the dialog has appeared.
void TCreatePatternGraphWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!searchOnShow_) return;
    searchOnShow_ = false;
    // Once on opening, without the validation of the button.
    QTimer::singleShot(0, this, [this] { Search(false); });
}

// The document and engine are borrowed only while the dialog runs and cleared afterwards, so
// Search and UpdateSelection do nothing outside it. The dialog goes through the workbench's
// ExecDialog when there is one, else plain exec; request is written only on OK with a non-empty
// selection, and false is returned otherwise.
bool TCreatePatternGraphWindow::Run(const TEventDocument& events, TPatternSearch& engine, TPatternSearchRequest& request) {
    events_ = &events;
    engine_ = &engine;
    ResetSettings();
    searchOnShow_ = true;
    TQtUserInterface* ui = WorkbenchUserInterface();
    const int result = ui ? ui->ExecDialog(this) : exec();
    searchOnShow_ = false;
    const bool ok = result == QDialog::Accepted && engine.Selection().Count() > 0;
    if (ok) FillRequest(request);
    events_ = nullptr;
    engine_ = nullptr;
    return ok;
}

// One window per main form, created on first use with the form as parent and found again by its
// object name afterwards.
TCreatePatternGraphWindow* PatternGraphWindowOf(TMainForm& main) {
    if (auto* w = main.findChild<TCreatePatternGraphWindow*>(QStringLiteral("TCreatePatternGraphWindow"),
                                                             Qt::FindDirectChildrenOnly))
        return w;
    return new TCreatePatternGraphWindow(main.Settings(), &main);
}

// Requires the active chart window to hold an event document and to be saved first; returns false
// when either fails or the dialog is not accepted. The chart is built from the engine's selection
// with request.PerPage patterns per page and opened with true.
bool PatternAutoSearch(TMainForm& main) {
    TMasterChartForm* active = main.ActiveChartWindow();
    auto* events = active ? dynamic_cast<TEventDocument*>(active->GetDocument()) : nullptr;
    if (!events) {
        main.Ui().ShowMessage({"Event search", InvalidChartTypeMessage, MessageType::Error});
        return false;
    }
    if (!active->EnsureSaved()) return false;
    TPatternSearch engine;
    TPatternSearchRequest request;
    if (!PatternGraphWindowOf(main)->Run(*events, engine, request)) return false;
    TPatternSearchResult result;
    std::unique_ptr<TPatternDocument> chart = ChartOfPatternSearch(engine, *events, request, request.PerPage, result);
    return main.OpenChartWindow(std::move(chart), true) != nullptr;
}

} // namespace ws::ui
