/*
 * Builds the overlay chart dialog and the command that runs it. Fill loads the project's
 * candidates and builds the filter combo: "* All", then "* Type" with its caption lines, then "*
 * Project" with one "+" line per project followed by that project's caption lines. ApplyFilter
 * turns the chosen line back into candidate indices stored in shown_. ToggleLine flips a
 * candidate's Checked flag by list row through shown_. UpdateControls enables the options and OK
 * from the time shift and the number of checked lines, and FillRequest copies the checked
 * candidates and options into the request.
 */
#include "ui/dialogs/overlay_candidate_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "charts/overlay_chart_data.h"
#include "core/program_settings.h"
#include "project/project_manager.h"
#include "project/wavesifter_project.h"
#include "ui/charts/master_chart_form.h"
#include "ui/dialogs/chart_creation_progress_window.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {

// The radio id is cast straight to TOverlayRemap, so the position of each label here has to match
// that enum's value.
const char* const TimeShiftItems[] = {"None", "Apply annual comparison", "Shift signals to same starting time",
                                      "Apply daily comparison", "Apply weekly comparison", "Apply burst comparison"};

// Groups by caption, in order of first appearance.
std::vector<std::pair<std::string, std::vector<int>>> ByCaption(const std::vector<TOverlayCandidate>& c,
                                                                 const std::vector<int>& members) {
    // A linear search per member keeps the groups in first-seen order. Members {0,1,2} captioned
    // A, B, A give A:{0,2}, then B:{1}.
    std::vector<std::pair<std::string, std::vector<int>>> out;
    for (int i : members) {
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& g) { return g.first == c[size_t(i)].SignalCaption; });
        if (it == out.end()) out.push_back({c[size_t(i)].SignalCaption, {i}});
        else it->second.push_back(i);
    }
    return out;
}

std::vector<std::pair<std::string, std::vector<int>>> ByProject(const std::vector<TOverlayCandidate>& c) {
    std::vector<std::pair<std::string, std::vector<int>>> out;
    // Projects are matched by pointer, and each group is labelled with the ProjectLabel of its
    // first candidate.
    std::vector<const TWavesifterProject*> projects;
    for (size_t i = 0; i < c.size(); ++i) {
        auto it = std::find(projects.begin(), projects.end(), c[i].Project);
        if (it == projects.end()) {
            projects.push_back(c[i].Project);
            out.push_back({c[i].ProjectLabel, {int(i)}});
        } else {
            out[size_t(it - projects.begin())].second.push_back(int(i));
        }
    }
    return out;
}

} // namespace

TCreateOverlayGraphWindow::TCreateOverlayGraphWindow(TMainForm& main) : QDialog(&main), main_(main) {
    setWindowTitle(QStringLiteral("Create Overlay Chart"));
    auto* layout = new QVBoxLayout(this);
    filter_ = new QComboBox(this);
    layout->addWidget(filter_);
    list_ = new QListWidget(this);
    list_->setMinimumSize(560, 220);
    layout->addWidget(list_);

    auto* options = new QHBoxLayout;
    auto* box = new QGroupBox(QStringLiteral("Time Shift"), this);
    auto* radios = new QVBoxLayout(box);
    timeShift_ = new QButtonGroup(this);
    // Each button's id equals its index in TimeShiftItems, which is the value Remap casts.
    for (int i = 0; i < 6; ++i) {
        auto* r = new QRadioButton(QString::fromLatin1(TimeShiftItems[i]), box);
        timeShift_->addButton(r, i);
        radios->addWidget(r);
    }
    options->addWidget(box);
    auto* checks = new QVBoxLayout;
    interpolate_ = new QCheckBox(QStringLiteral("Interpolation"), this);
    annualWeeks_ = new QCheckBox(QStringLiteral("Annual weeks"), this);
    fixOnePoint_ = new QCheckBox(QStringLiteral("Fix one point period"), this);
    burstCount_ = new QSpinBox(this);
    burstCount_->setRange(0, 1000000000);
    burstCount_->setValue(100);
    checks->addWidget(interpolate_);
    checks->addWidget(annualWeeks_);
    checks->addWidget(fixOnePoint_);
    auto* burst = new QHBoxLayout;
    burst->addWidget(new QLabel(QStringLiteral("Burst count"), this));
    burst->addWidget(burstCount_);
    checks->addLayout(burst);
    checks->addStretch();
    options->addLayout(checks);
    layout->addLayout(options);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(QStringLiteral("OK"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(filter_, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
    // Clicks go to ToggleLine by row, which maps the row through shown_ to a candidate.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ToggleLine(list_->row(item)); });
    connect(timeShift_, &QButtonGroup::idClicked, this, [this] { UpdateControls(); });
}

TOverlayRemap TCreateOverlayGraphWindow::Remap() const {
    const int id = timeShift_->checkedId();
    // When no button is checked, the shift reads as None.
    return id < 0 ? TOverlayRemap::None : static_cast<TOverlayRemap>(id);
}

void TCreateOverlayGraphWindow::Fill(TWavesifterProject& project, bool useAlias) {
    candidates_ = OverlayCandidatesOfProject(project, useAlias);
    std::vector<int> all(candidates_.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
    // Signals stay blocked while the combo is rebuilt, so ApplyFilter runs once at the end on the
    // new entries instead of on each add.
    const QSignalBlocker block(filter_);
    filter_->clear();
    filter_->addItem(QStringLiteral("* All"));
    filter_->addItem(QStringLiteral("* Type"));
    for (const auto& g : ByCaption(candidates_, all)) filter_->addItem(QStringLiteral("- ") + Q(g.first));
    filter_->addItem(QStringLiteral("* Project"));
    for (const auto& p : ByProject(candidates_)) {
        filter_->addItem(QStringLiteral("+ ") + Q(p.first));
        for (const auto& g : ByCaption(candidates_, p.second)) filter_->addItem(QStringLiteral("- ") + Q(g.first));
    }
    // Index 0 is "* All".
    filter_->setCurrentIndex(0);
    interpolate_->setChecked(false);
    annualWeeks_->setChecked(false);
    timeShift_->button(0)->setChecked(true);
    ApplyFilter();
    UpdateControls();
}

void TCreateOverlayGraphWindow::ApplyFilter() {
    const int line = filter_->currentIndex();
    const QString text = filter_->currentText();
    // Nothing to do when the combo is empty.
    if (line < 0 || text.isEmpty()) return;
    std::vector<int> chosen;
    // "* All", "* Type" and "* Project" each show every candidate.
    if (text.startsWith(QLatin1Char('*'))) {
        for (size_t i = 0; i < candidates_.size(); ++i) chosen.push_back(int(i));
    } else if (text.startsWith(QLatin1Char('+'))) {
        for (const auto& p : ByProject(candidates_))
            if (QStringLiteral("+ ") + Q(p.first) == text) chosen = p.second;
    } else if (text.startsWith(QLatin1Char('-'))) {
        // The nearest "*" or "+" line above says which groups the caption line belongs to.
        int up = line;
        // Example: with entries "* All", "* Type", "- Temp", "* Project", "+ P1", "- Temp",
        // choosing entry 5 walks up to "+ P1" and picks P1's Temp candidates, while entry 2 stops
        // at "* Type" and picks Temp across all projects.
        while (up >= 0 && !filter_->itemText(up).startsWith(QLatin1Char('*')) &&
               !filter_->itemText(up).startsWith(QLatin1Char('+')))
            --up;
        std::vector<int> members;
        if (up >= 0 && filter_->itemText(up).startsWith(QLatin1Char('+'))) {
            for (const auto& p : ByProject(candidates_))
                if (QStringLiteral("+ ") + Q(p.first) == filter_->itemText(up)) members = p.second;
        } else {
            for (size_t i = 0; i < candidates_.size(); ++i) members.push_back(int(i));
        }
        for (const auto& g : ByCaption(candidates_, members))
            if (QStringLiteral("- ") + Q(g.first) == text) chosen = g.second;
    }
    // A selection never disappears from view.
    for (size_t i = 0; i < candidates_.size(); ++i)
        if (candidates_[i].Checked && std::find(chosen.begin(), chosen.end(), int(i)) == chosen.end())
            chosen.push_back(int(i));
    // shown_ maps each list row to a candidate index: first the filter's order, then any checked
    // candidates the filter left out.
    shown_ = chosen;
    list_->clear();
    for (int i : shown_) {
        auto* item = new QListWidgetItem(Q(candidates_[size_t(i)].LineText()), list_);
        // The click handler toggles; the item itself is not user-checkable, so one click counts once.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(candidates_[size_t(i)].Checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TCreateOverlayGraphWindow::ToggleLine(int row) {
    if (row < 0 || row >= int(shown_.size())) return;
    // Candidate indices do not change between filters, so Checked survives a change of filter.
    TOverlayCandidate& c = candidates_[size_t(shown_[size_t(row)])];
    // A chart open with unsaved changes is saved first, so the overlay reads what the user sees.
    if (TWavesifterResultData* open = main_.Projects().FileHandler().Find(c.FullPath))
        if (TMasterChartForm* w = main_.FindChartWindow(open); w && w->HasUnsavedChanges()) {
            const DialogButton b = main_.Ui().Ask(
                {"File modified", "File is currently open and modified, do you wish to save it now?", MessageType::Warning},
                OkCancelButtons(DialogButton::Cancel));
            // On Cancel, or when the save fails, the line stays as it was.
            if (b != DialogButton::Ok || !w->SaveChart()) return;
        }
    c.Checked = !c.Checked;
    // Row and shown_ agree because the list is built from shown_ in order.
    list_->item(row)->setCheckState(c.Checked ? Qt::Checked : Qt::Unchecked);
    UpdateControls();
}

void TCreateOverlayGraphWindow::UpdateControls() {
    const TOverlayRemap r = Remap();
    burstCount_->setEnabled(r == TOverlayRemap::Burst);
    annualWeeks_->setEnabled(r == TOverlayRemap::Annual);
    fixOnePoint_->setEnabled(r == TOverlayRemap::Daily);
    // The count covers checked candidates in shown_, which ApplyFilter makes equal to all checked
    // candidates.
    ok_->setEnabled(OverlaySelectionAllowed(static_cast<int32_t>(Checked().size()), r));
}

std::vector<TOverlayCandidate> TCreateOverlayGraphWindow::Checked() const {
    std::vector<TOverlayCandidate> out;
    // Walking shown_ puts the checked candidates in list order.
    for (int i : shown_)
        if (candidates_[size_t(i)].Checked) out.push_back(candidates_[size_t(i)]);
    return out;
}

void TCreateOverlayGraphWindow::FillRequest(TOverlayChartRequest& request) const {
    request.Select.clear();
    for (const TOverlayCandidate& c : Checked()) request.Select.push_back({c.FullPath, c.Channel});
    // AnnualWeeks and FixOnePointPeriod are set only under their own time shift, as their boxes
    // are enabled; BurstCount is passed whatever the shift.
    request.Options.Remap.Remap = Remap();
    request.Options.Remap.AnnualWeeks = Remap() == TOverlayRemap::Annual && annualWeeks_->isChecked();
    request.Options.Remap.FixOnePointPeriod = Remap() == TOverlayRemap::Daily && fixOnePoint_->isChecked();
    request.Options.Remap.BurstCount = burstCount_->value();
    request.Options.Interpolate = interpolate_->isChecked();
}

bool TCreateOverlayGraphWindow::Run(TWavesifterProject& project, TOverlayChartRequest& request) {
    Fill(project, main_.Settings().UseAlias());
    if (main_.Ui().ExecDialog(this) != QDialog::Accepted) return false;
    // Current and UseAlias are set here, and FillRequest sets the selection and options.
    request.Current = &project;
    request.UseAlias = main_.Settings().UseAlias();
    FillRequest(request);
    return true;
}

bool CreateOverlayChartFlow(TMainForm& main) {
    TWavesifterProject* project = main.Projects().Current();
    if (!project) return false;
    // One dialog is kept as a direct child of the main window and reused, so its last option
    // values carry over between runs; Fill still reloads the candidates and resets the filter.
    auto* dialog = main.findChild<TCreateOverlayGraphWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog) dialog = new TCreateOverlayGraphWindow(main);
    TOverlayChartRequest request;
    if (!dialog->Run(*project, request)) return false;
    TMasterChartForm* window = nullptr;
    {
        // The progress window closes also when building fails; the error then goes on to the main window.
        TChartCreationProgress progress(main);
        TOverlayChartResult result = CreateOverlayChart(request);
        // Reached only when CreateOverlayChart returns; window stays null if no window is opened.
        window = main.OpenChartWindow(std::move(result.Chart), false);
    }
    ShowBuiltChart(main, window);
    // True only when a chart window was opened.
    return window != nullptr;
}

} // namespace ws::ui
