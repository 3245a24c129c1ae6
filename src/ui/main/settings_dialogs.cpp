/*
 * Builds the settings dialogs and ties them to the main form's program settings. Each Edit method
 * fills its dialog and runs it through the bridge's ExecDialog, so a dialog responder can answer
 * it without an event loop. It then writes back only on acceptance. The settings dialog tracks
 * user edits per page with a flag and writes only the flagged pages before one Save. The project
 * information window is modeless, and it saves edited comments when it closes.
 */
#include "ui/main/settings_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/update_settings.h"
#include "core/program_settings.h"
#include "project/project_manager.h"
#include "project/wavesifter_project.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"
#include "ui/main/startup.h"

namespace ws::ui {

// --- Directory Settings ---

TDirectorySettingsWindow::TDirectorySettingsWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Directory Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("DAT Source Directory:"), this));
    directory_ = new QLineEdit(this);
    row->addWidget(directory_, 1);
    auto* browse = new QPushButton(QStringLiteral("Browse"), this);
    row->addWidget(browse);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The file picker starts at the folder in the edit. Cancelling it returns an empty string,
    // which leaves the text as it was.
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Select a directory"), directory_->text());
        if (!dir.isEmpty()) directory_->setText(dir);
    });
    resize(520, 100);
}

// Cancel leaves the stored folder unchanged, even when the edit's text was changed in the dialog.
bool TDirectorySettingsWindow::Edit(TMainForm& main) {
    directory_->setText(Q(main.Settings().KelpnetDirectory()));
    if (main.Ui().ExecDialog(this) != QDialog::Accepted) return false;
    main.Settings().SetKelpnetDirectory(S(directory_->text()));
    return true;
}

// --- Settings ---

TSettingsGUI::TSettingsGUI(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Settings"));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    auto* general = new QWidget(pages_);
    auto* g = new QVBoxLayout(general);
    showAbout_ = new QCheckBox(QStringLiteral("Show about on launch"), general);
    showProject_ = new QCheckBox(QStringLiteral("Open properties for projects"), general);
    showFile_ = new QCheckBox(QStringLiteral("Open properties for files"), general);
    g->addWidget(showAbout_);
    g->addWidget(showProject_);
    g->addWidget(showFile_);
    g->addStretch();
    pages_->addTab(general, QStringLiteral("General"));
    pages_->addTab(BuildUpdatePage(), QStringLiteral("Update"));
    layout->addWidget(pages_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Only clicked marks the page as changed, because it fires for user clicks and not for
    // setChecked. Load can therefore set the boxes without flagging the page.
    for (QCheckBox* box : {showAbout_, showProject_, showFile_})
        connect(box, &QCheckBox::clicked, this, [this] { generalChanged_ = true; });
}

QWidget* TSettingsGUI::BuildUpdatePage() {
    auto* page = new QWidget(pages_);
    auto* u = new QVBoxLayout(page);
    lastCheck_ = new QLabel(page);
    u->addWidget(lastCheck_);
    // The three radio buttons share the group box as parent, which makes them mutually exclusive.
    auto* group = new QGroupBox(QStringLiteral("Check for updates"), page);
    auto* g = new QVBoxLayout(group);
    manually_ = new QRadioButton(QStringLiteral("Manually"), group);
    auto* everyRow = new QHBoxLayout;
    everyDays_ = new QRadioButton(QStringLiteral("Every"), group);
    days_ = new QSpinBox(group);
    // The number of days is limited to the range 1 to 3650, so a stored value outside it is shown
    // clamped.
    days_->setRange(1, 3650);
    everyRow->addWidget(everyDays_);
    everyRow->addWidget(days_);
    everyRow->addWidget(new QLabel(QStringLiteral("days"), group));
    everyRow->addStretch();
    everyStart_ = new QRadioButton(QStringLiteral("Every time Wavesifter is run"), group);
    g->addWidget(manually_);
    g->addLayout(everyRow);
    g->addWidget(everyStart_);
    u->addWidget(group);
    // No server is shipped: nothing is checked until one is entered here.
    auto* form = new QFormLayout;
    server_ = new QLineEdit(page);
    server_->setPlaceholderText(QStringLiteral("https://..."));
    form->addRow(QStringLiteral("Update server:"), server_);
    auto* caRow = new QHBoxLayout;
    caFile_ = new QLineEdit(page);
    caFile_->setPlaceholderText(QStringLiteral("the system's certificates"));
    auto* browse = new QPushButton(QStringLiteral("Browse"), page);
    caRow->addWidget(caFile_, 1);
    caRow->addWidget(browse);
    form->addRow(QStringLiteral("Trusted certificates (CaFile):"), caRow);
    u->addLayout(form);
    u->addStretch();
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Trusted certificates"), caFile_->text(),
                                                          QStringLiteral("PEM certificates (*.pem *.crt);;All files (*)"));
        if (!file.isEmpty()) caFile_->setText(file);
    });
    // Unlike the radio buttons, valueChanged and textChanged also fire for values set in code.
    // Load therefore clears updateChanged_ only after it has filled the page.
    auto changed = [this] { updateChanged_ = true; };
    for (QRadioButton* r : {manually_, everyDays_, everyStart_}) connect(r, &QRadioButton::clicked, this, changed);
    connect(days_, &QSpinBox::valueChanged, this, changed);
    connect(server_, &QLineEdit::textChanged, this, changed);
    connect(caFile_, &QLineEdit::textChanged, this, changed);
    return page;
}

// Must run before the dialog is shown: it fills both pages from the ini and leaves both change
// flags false. A missing General key reads as checked.
void TSettingsGUI::Load(const TProgramSettings& settings) {
    const TIniFile& ini = settings.IniFile();
    showAbout_->setChecked(ini.ReadBool("Settings_General", "ShowAbout", true));
    showProject_->setChecked(ini.ReadBool("Settings_General", "ShowProject", true));
    showFile_->setChecked(ini.ReadBool("Settings_General", "ShowFile", true));
    generalChanged_ = false;
    const TUpdateSettings update = ReadUpdateSettings(ini);
    lastCheck_->setText(Q(LastCheckText(update, TodayDayNumber())));
    manually_->setChecked(update.Check == 0);
    everyDays_->setChecked(update.Check == 1);
    // Any Check value other than 0 or 1 selects "every time", so an unknown stored value is shown
    // as that choice.
    everyStart_->setChecked(update.Check != 0 && update.Check != 1);
    days_->setValue(update.Days);
    server_->setText(Q(update.Server));
    caFile_->setText(Q(update.CaFile));
    updateChanged_ = false;
}

void TSettingsGUI::Apply(TProgramSettings& settings) {
    // With neither flag set, the ini is neither written nor saved.
    if (!generalChanged_ && !updateChanged_) return;
    TIniFile& ini = settings.IniFile();
    if (generalChanged_) {
        ini.WriteBool("Settings_General", "ShowAbout", showAbout_->isChecked());
        ini.WriteBool("Settings_General", "ShowProject", showProject_->isChecked());
        ini.WriteBool("Settings_General", "ShowFile", showFile_->isChecked());
    }
    if (updateChanged_) {
        // Reading the stored settings first keeps whatever else TUpdateSettings holds. Only the
        // page's four fields are replaced.
        TUpdateSettings update = ReadUpdateSettings(ini);
        // The stored codes are 0 for manual checks, 1 for every N days and 2 for every start.
        update.Check = manually_->isChecked() ? 0 : everyDays_->isChecked() ? 1 : 2;
        update.Days = days_->value();
        // Surrounding spaces are trimmed so that they are not stored as part of the server or file
        // name.
        update.Server = S(server_->text().trimmed());
        update.CaFile = S(caFile_->text().trimmed());
        WriteUpdateSettings(ini, update);
    }
    // A failing Save throws out of Apply, and Edit reports the failure.
    settings.Save();
}

bool TSettingsGUI::Edit(TMainForm& main) {
    Load(main.Settings());
    if (main.Ui().ExecDialog(this) != QDialog::Accepted) return false;
    // An error from writing or saving becomes an error message. Edit still returns true, because
    // the user confirmed the dialog.
    try {
        Apply(main.Settings());
    } catch (const std::exception& e) {
        main.Ui().ShowMessage({"Settings", e.what(), MessageType::Error});
    }
    return true;
}

// --- About ---

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(this);
    auto* product = new QLabel(QStringLiteral("<h2>Wavesifter</h2>"), this);
    layout->addWidget(product);
    // The version text comes from GetProgramVersion, which also builds the main window caption.
    layout->addWidget(new QLabel(QStringLiteral("Version: ") + Q(GetProgramVersion()), this));
    layout->addWidget(new QLabel(QStringLiteral("An analysis workbench for data-logger time series."), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

// --- Project information ---

TProjectInformationWindow::TProjectInformationWindow(QWidget* parent) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    labels_ = new QLabel(this);
    labels_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(labels_);
    layout->addWidget(new QLabel(QStringLiteral("Project files"), this));
    files_ = new QListWidget(this);
    layout->addWidget(files_, 1);
    layout->addWidget(new QLabel(QStringLiteral("Comments"), this));
    comments_ = new QPlainTextEdit(this);
    layout->addWidget(comments_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(buttons);
    // The only button is Close. It rejects the dialog, which runs through done, so closing by
    // button or by Escape both reach StoreComments.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(560, 460);
}

// The project and main form are remembered for StoreComments. With a null project the window is
// neither filled nor shown.
void TProjectInformationWindow::ShowProject(TWavesifterProject* project, TMainForm* main) {
    project_ = project;
    main_ = main;
    if (!project) return;
    setWindowTitle(QStringLiteral("Project information for ") + Q(project->Name));
    const std::string created = FormatProjectDateTime(project->Created, project->Locale);
    const std::string saved = FormatProjectDateTime(project->LastSaved, project->Locale);
    labels_->setText(QStringLiteral("Project name: %1\nFile name: %2\nDirectory: %3\nCreated at: %4\nLast saved at: %5")
                         .arg(Q(project->Name), QPath(project->FileName().filename()),
                              QPath(project->ProjectDirectory()), Q(created), Q(saved)));
    files_->clear();
    // Each line that TProjectManager::ProjectFileLines gives for the project becomes one list
    // entry.
    for (const std::string& line : TProjectManager::ProjectFileLines(*project)) files_->addItem(Q(line));
    QString comments = Q(project->Comments);
    comments_->setPlainText(comments);
    // The window is fitted to the screen before show, so it does not first appear oversized or
    // off-screen.
    FitOnScreen(this);
    show();
    raise();
}

bool TProjectInformationWindow::StoreComments() {
    if (!project_) return true;
    const std::string text = S(comments_->toPlainText());
    // Unchanged comments return true without saving the project.
    if (text == project_->Comments) return true;
    const std::string before = project_->Comments;
    project_->Comments = text;
    try {
        project_->Save();
    } catch (const std::exception& e) {
        // On failure the old comments are put back, so the project in memory keeps the text it had
        // before this save was tried.
        project_->Comments = before;
        if (main_) main_->Ui().ShowMessage({"Project information", e.what(), MessageType::Error});
        return false;
    }
    return true;
}

// When StoreComments fails, QDialog::done is skipped, so the window stays open with the user's
// text. Otherwise project_ is cleared, so a later close cannot save into a project that is no
// longer shown.
void TProjectInformationWindow::done(int result) {
    if (!StoreComments()) return;
    project_ = nullptr;
    QDialog::done(result);
}

} // namespace ws::ui
