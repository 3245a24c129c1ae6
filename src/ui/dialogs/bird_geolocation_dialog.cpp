/*
 * Dialog and command for estimating a bird's track with R from the signals that
 * FindGeolocationSignals locates in a chart document. RunGeolocationCommand fills a
 * TGeolocationRequest with defaults, lets TBirdGeolocationForm edit it and asks before replacing
 * an existing light file. It then runs RunBirdGeolocation on a worker thread behind a progress
 * window that can cancel it, and opens the resulting KML file and charts. The form checks its
 * inputs on every edit and enables OK only while the UTC offset, all behaviour limits and the
 * order of the two times are valid.
 */
#include "ui/dialogs/bird_geolocation_dialog.h"

#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <atomic>
#include <cmath>
#include <exception>

#include "charts/event_signal_chart_data.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "core/program_settings.h"
#include "field/utc_offset.h"
#include "project/project_manager.h"
#include "project/wavesifter_project.h"
#include "ui/charts/master_chart_form.h"
#include "ui/dialogs/chart_creation_progress_window.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_date_time.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {

// Rows of the behaviour grid in the order Water, Land, Flight, the same order as the limit pointer
// arrays in SetRequest and Request.
const char* const BehaviourCaptions[3] = {"Bird on Water", "Bird on Land", "Bird in Flight"};
const char* const Comparisons[3] = {"<", "<", ">"};

// value receives the parsed number even when the text is not one; trimming lets surrounding spaces
// pass.
bool IsNumber(const QString& text, double* value = nullptr) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (value != nullptr) *value = v;
    return ok && std::isfinite(v);
}

// Up to twelve significant digits, so whole values such as 100 show without decimals.
QString Text(double v) { return QString::number(v, 'g', 12); }

} // namespace

TBirdGeolocationForm::TBirdGeolocationForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BirdGeolocationForm"));
    setWindowTitle(QStringLiteral("Bird Geolocation"));
    pages_ = new QTabWidget(this);

    auto* time = new QWidget;
    auto* form = new QFormLayout(time);
    deployment_ = new QDateTimeEdit;
    capture_ = new QDateTimeEdit;
    for (QDateTimeEdit* e : {deployment_, capture_}) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        e->setCalendarPopup(true);
    }
    deployment_->setObjectName(QStringLiteral("Deployment"));
    capture_->setObjectName(QStringLiteral("Capture"));
    equinox_ = new QSpinBox;
    equinox_->setRange(0, 365);
    equinox_->setValue(15);
    utc_ = new QLineEdit(QStringLiteral("+00:00"));
    utc_->setObjectName(QStringLiteral("UTC"));
    combine_ = new QSpinBox;
    combine_->setRange(0, 1440);
    combine_->setValue(60);
    combine_->setSuffix(QStringLiteral(" min"));
    remove_ = new QSpinBox;
    remove_->setRange(0, 1440);
    remove_->setValue(120);
    remove_->setSuffix(QStringLiteral(" min"));
    sunElevation_ = new QLineEdit(QStringLiteral("-3"));
    form->addRow(QStringLiteral("Deployment"), deployment_);
    form->addRow(QStringLiteral("Capture"), capture_);
    form->addRow(QStringLiteral("Equinox sensitivity"), equinox_);
    form->addRow(QStringLiteral("UTC"), utc_);
    form->addRow(QStringLiteral("Combine days within"), combine_);
    form->addRow(QStringLiteral("Remove days under"), remove_);
    form->addRow(QStringLiteral("Sun elevation (\u00B0)"), sunElevation_);
    pages_->addTab(time, QStringLiteral("Time"));

    auto* behavior = new QWidget;
    auto* grid = new QGridLayout(behavior);
    grid->addWidget(new QLabel(QStringLiteral("Light")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Temperature low")), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Temperature high")), 0, 4);
    // Per row: Light, Temperature low and Temperature high, matching the header columns.
    const double defaults[3][3] = {{100, 5, 10}, {100, 20, 25}, {100, 10, 20}};
    for (int b = 0; b < 3; ++b) {
        grid->addWidget(new QLabel(QString::fromLatin1(BehaviourCaptions[b])), b + 1, 0);
        grid->addWidget(new QLabel(QString::fromLatin1(Comparisons[b])), b + 1, 1);
        for (int l = 0; l < 3; ++l) {
            limits_[b][l] = new QLineEdit(Text(defaults[b][l]));
            grid->addWidget(limits_[b][l], b + 1, l + 2);
        }
    }
    grid->setRowStretch(4, 1);
    pages_->addTab(behavior, QStringLiteral("Behavior"));

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(buttons_);

    connect(utc_, &QLineEdit::textChanged, this, &TBirdGeolocationForm::Check);
    for (auto& row : limits_)
        for (QLineEdit* e : row) connect(e, &QLineEdit::textChanged, this, &TBirdGeolocationForm::Check);
    connect(deployment_, &QDateTimeEdit::dateTimeChanged, this, &TBirdGeolocationForm::Check);
    connect(capture_, &QDateTimeEdit::dateTimeChanged, this, &TBirdGeolocationForm::Check);
    // Runs once so the OK button already matches the initial texts.
    Check();
}

void TBirdGeolocationForm::Check() {
    bool ok = true;
    QString utcProblem;
    try {
        // The parsed offset is discarded; only whether parsing throws counts, and its message
        // becomes the tooltip.
        ParseUtcOffset(S(utc_->text()));
    } catch (const Error& e) {
        utcProblem = Q(e.what());
    }
    MarkInvalid(utc_, !utcProblem.isEmpty());
    utc_->setToolTip(utcProblem);
    ok = ok && utcProblem.isEmpty();
    for (auto& row : limits_)
        for (QLineEdit* e : row) {
            const bool valid = IsNumber(e->text());
            MarkInvalid(e, !valid);
            ok = ok && valid;
        }
    // Capture may equal deployment but not precede it.
    const bool ordered = capture_->dateTime() >= deployment_->dateTime();
    MarkInvalid(capture_, !ordered);
    ok = ok && ordered;
    // The spin boxes keep their values within their own ranges, and the sun elevation text takes
    // no part in this check; Request substitutes -3 when it is not a number.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(ok);
}

bool TBirdGeolocationForm::OkEnabled() const { return buttons_->button(QDialogButtonBox::Ok)->isEnabled(); }

void TBirdGeolocationForm::SetRequest(const TGeolocationRequest& r) {
    // Missing times leave the editors' current values.
    if (r.Deployment) deployment_->setDateTime(ToQDateTime(*r.Deployment));
    if (r.Capture) capture_->setDateTime(ToQDateTime(*r.Capture));
    equinox_->setValue(r.EquinoxDays);
    utc_->setText(Q(r.Utc));
    // The spin boxes hold whole minutes, so fractional values are rounded.
    combine_->setValue(static_cast<int>(std::lround(r.CombineMinutes)));
    remove_->setValue(static_cast<int>(std::lround(r.RemoveMinutes)));
    sunElevation_->setText(Text(r.SunElevation));
    const TBehaviourLimits* limits[3] = {&r.Water, &r.Land, &r.Flight};
    for (int b = 0; b < 3; ++b) {
        limits_[b][0]->setText(Text(limits[b]->Light));
        limits_[b][1]->setText(Text(limits[b]->TemperatureLow));
        limits_[b][2]->setText(Text(limits[b]->TemperatureHigh));
    }
    Check();
}

// Takes the request by value, so fields the form does not show, such as Document and OutputFolder,
// pass through unchanged.
TGeolocationRequest TBirdGeolocationForm::Request(TGeolocationRequest r) const {
    r.Deployment = FromQDateTime(deployment_->dateTime());
    r.Capture = FromQDateTime(capture_->dateTime());
    r.EquinoxDays = equinox_->value();
    r.Utc = S(utc_->text());
    r.CombineMinutes = combine_->value();
    r.RemoveMinutes = remove_->value();
    double elevation = -3;
    r.SunElevation = IsNumber(sunElevation_->text(), &elevation) ? elevation : -3;
    TBehaviourLimits* limits[3] = {&r.Water, &r.Land, &r.Flight};
    for (int b = 0; b < 3; ++b) {
        // After an accepted dialog Check has found every limit numeric, so these writes carry the
        // typed values.
        IsNumber(limits_[b][0]->text(), &limits[b]->Light);
        IsNumber(limits_[b][1]->text(), &limits[b]->TemperatureLow);
        IsNumber(limits_[b][2]->text(), &limits[b]->TemperatureHigh);
    }
    return r;
}

void RunGeolocationCommand(TMainForm& form) {
    TMasterChartForm* active = form.ActiveChartWindow();
    TWavesifterResultData* document = active ? active->GetDocument() : nullptr;
    // Without an active chart window or document the command does nothing.
    if (document == nullptr) return;
    TGeolocationSignals found;
    try {
        // A document without the needed signals is reported as information, not as an error.
        found = FindGeolocationSignals(*document);
    } catch (const Error& e) {
        form.Ui().ShowMessage({"Bird Geolocation", e.what(), MessageType::Information});
        return;
    }
    TWavesifterProject* project = document->Project();
    TGeolocationRequest request;
    request.Document = document;
    // The first and last light times preset deployment and capture.
    request.Deployment = found.LightFirst;
    request.Capture = found.LightLast;
    // Output goes to the project directory, or next to the document file when there is no project.
    request.OutputFolder = project != nullptr ? project->ProjectDirectory() : document->FileName().parent_path();
    const TIniFile& ini = form.Settings().IniFile();
    request.Rscript = ini.ReadString("Geolocation", "RscriptPath", "");
    request.AllowPackageInstall = ini.ReadBool("Geolocation", "InstallRPackages", false);
    request.KeepCharts = true;

    TBirdGeolocationForm dialog(&form);
    dialog.SetRequest(request);
    if (form.Ui().ExecDialog(&dialog) != QDialog::Accepted) return;
    request = dialog.Request(request);

    const std::filesystem::path lig = request.OutputFolder / (found.BaseName + ".LIG");
    std::error_code ec;
    // The error_code overload does not throw; a failed check counts as absent.
    if (std::filesystem::exists(lig, ec)) {
        const UserMessage question{"Bird Geolocation",
                                   "The light file \"" + lig.string() + "\" exists already. Replace it?",
                                   MessageType::Confirmation};
        // No is the default button, and any answer but Yes abandons the command.
        if (form.Ui().Ask(question, YesNoButtons(DialogButton::No)) != DialogButton::Yes) return;
        request.OverwriteLight = true;
    }

    // R may take long: it runs on a worker while a progress window offers to cancel it.
    std::atomic<bool> cancel{false};
    // The worker reads this flag; the progress window's Cancel button sets it.
    request.Cancel = &cancel;
    TGeolocationResult result;
    std::exception_ptr failure;
    // A range of 0 to 0 makes the bar a busy indicator; with auto reset and auto close off it
    // stays up until closed below.
    QProgressDialog progress(QStringLiteral("Estimating the track with R..."), QStringLiteral("Cancel"), 0, 0, &form);
    progress.setWindowTitle(QStringLiteral("Bird Geolocation"));
    progress.setMinimumWidth(360);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    QEventLoop loop;
    // The lambda captures by reference, so result and failure are written on the worker and read
    // only after wait() below; exceptions are stored instead of escaping the thread.
    QThread* worker = QThread::create([&] {
        try {
            result = RunBirdGeolocation(request);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // Queued to this thread: a worker that ends before the loop starts still ends the loop.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QObject::connect(&progress, &QProgressDialog::canceled, [&cancel, &progress] {
        cancel = true;
        progress.setLabelText(QStringLiteral("Stopping R..."));
    });
    worker->start();
    progress.show();
    loop.exec();
    // loop.exec returns once the finished signal is delivered; wait makes sure the thread has
    // fully ended before it is deleted and its results are read.
    worker->wait();
    delete worker;
    progress.close();
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const eCancelled&) {
            return;
        } catch (const std::exception& e) {
            form.Ui().ShowMessage({"Bird Geolocation", e.what(), MessageType::Error});
            return;
        }
    }
    if (!result.Kml.empty()) {
        // The KML joins the project when there is one and is opened with the desktop's default
        // handler.
        if (project != nullptr) project->AddExternal(result.Kml, true);
        QDesktopServices::openUrl(QUrl::fromLocalFile(QPath(result.Kml)));
    }
    // The behaviour chart opens as an ordinary chart window, the day/night chart through
    // OpenBuiltChart.
    if (result.Behaviour) form.OpenChartWindow(std::unique_ptr<TWavesifterResultData>(result.Behaviour.release()), true);
    if (result.DayNight) OpenBuiltChart(form, std::unique_ptr<TWavesifterResultData>(result.DayNight.release()));
    form.RefreshMainWindow();
}

} // namespace ws::ui
