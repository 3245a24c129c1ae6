/*
 * Builds the modal dialogs for projects: creating a single-file project from a logger data file,
 * creating or extending a multi-file project from SFP files, choosing the project type, confirming
 * the removal of a chart, and picking a member to remove. Each dialog has one entry method
 * (NewSfp, EditMfp, Choose or Ask) that resets its widgets, runs it through the main form's user
 * interface and returns the outcome. OK goes through TryAccept, which closes the dialog only when
 * creation succeeded, and Follow keeps the project-file label and the OK button in step with the
 * fields. TNewMFP reaches TNewSFP through the main form to turn logger files into SFP members.
 */
#include "ui/main/project_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/new_project.h"
#include "core/errors.h"
#include "core/program_settings.h"
#include "core/regional_settings.h"
#include "files/file_kind.h"
#include "project/multi_file_project.h"
#include "project/project_manager.h"
#include "project/project_paths.h"
#include "project/single_file_project.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace fs = std::filesystem;

namespace {
// An empty name is rejected without asking the file system, and a directory does not count as a
// file.
bool FileExists(const QString& f) { return !f.isEmpty() && QFileInfo(f).isFile(); }
} // namespace

// --- TNewSFP ---

TNewSFP::TNewSFP(TMainForm& main) : QDialog(&main), main_(main) {
    setWindowTitle(QStringLiteral("Single File Project - New"));
    auto* form = new QFormLayout(this);
    auto* fileRow = new QHBoxLayout;
    dataFile_ = new QLineEdit(this);
    browse_ = new QPushButton(QStringLiteral("Browse"), this);
    fileRow->addWidget(dataFile_, 1);
    fileRow->addWidget(browse_);
    form->addRow(QStringLiteral("DAT File: "), fileRow);
    name_ = new QLineEdit(this);
    form->addRow(QStringLiteral("Project name"), name_);
    description_ = new QLineEdit(this);
    form->addRow(QStringLiteral("Description"), description_);
    projectFile_ = new QLabel(this);
    projectFile_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QStringLiteral("Project file:"), projectFile_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    form->addRow(buttons);
    // OK closes the dialog only when TryAccept succeeds; otherwise the dialog stays open with its
    // fields intact.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (TryAccept()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse_, &QPushButton::clicked, this, &TNewSFP::Browse);
    // Both fields feed Follow. textEdited fires only on typing, not on setText, so names set by
    // Follow or by code do not count as user edits.
    connect(dataFile_, &QLineEdit::textChanged, this, &TNewSFP::Follow);
    connect(name_, &QLineEdit::textEdited, this, [this] { nameEdited_ = true; });
    connect(name_, &QLineEdit::textChanged, this, &TNewSFP::Follow);
    resize(560, 180);
}

// Keeps the name, the project-file label and the OK button current. settingName_ guards against
// re-entry: name_->setText emits textChanged, which calls Follow again, and that inner call then
// only refreshes the label and the button.
void TNewSFP::Follow() {
    // Until the user edits the name, it follows the data file.
    if (!nameEdited_ && !settingName_) {
        settingName_ = true;
        const QString file = dataFile_->text();
        // An empty data file clears the name; otherwise the manager proposes a default name from
        // the path.
        name_->setText(file.isEmpty() ? QString() : Q(TProjectManager::DefaultProjectName(PathOf(file))));
        settingName_ = false;
    }
    projectFile_->setText(ProjectFileText());
    ok_->setEnabled(OkEnabled());
}

// The SFP file the manager would use for the trimmed name, or empty when the name is blank.
QString TNewSFP::ProjectFileText() const {
    const QString name = name_->text().trimmed();
    return name.isEmpty() ? QString() : QPath(main_.Projects().SfpFileFor(S(name)));
}

// OK needs an existing data file and a name that is not blank.
bool TNewSFP::OkEnabled() const { return FileExists(dataFile_->text()) && !name_->text().trimmed().isEmpty(); }

void TNewSFP::SetDataFile(const QString& file) { dataFile_->setText(file); }
// The flag is set before setText so that the Follow this triggers leaves the given name in place.
void TNewSFP::SetProjectName(const QString& name) {
    nameEdited_ = true;
    name_->setText(name);
}
void TNewSFP::SetDescription(const QString& text) { description_->setText(text); }

void TNewSFP::Browse() {
    // Starts in the configured logger directory. Cancel returns an empty string, which leaves the
    // field as it was.
    const QString start = Q(main_.Settings().KelpnetDirectory());
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Logger data file"), start,
                                                      QStringLiteral("Logger data files (*.DAT *.dat *.HAT *.hat "
                                                                     "*.DAB *.dab);;All files (*)"));
    if (!file.isEmpty()) dataFile_->setText(file);
}

// Returns true only when a project was made, and the caller then accepts. A false return keeps the
// dialog open, except after a cancelled import, where the dialog has already rejected itself.
bool TNewSFP::TryAccept() {
    if (!OkEnabled()) return false;
    const fs::path projectFile = PathOf(ProjectFileText());
    std::error_code ec;
    // A file-system error during the check counts as no existing file. An existing file is
    // replaced only after a Yes, with No as the default button.
    if (fs::exists(projectFile, ec) &&
        main_.Ui().Ask({"Confirm", "Project already exists, overwrite?", MessageType::Confirmation},
                       YesNoButtons(DialogButton::No)) != DialogButton::Yes)
        return false;
    TNewProjectRequest request;
    request.DataFile = PathOf(dataFile_->text());
    request.Name = S(name_->text().trimmed());
    request.Description = S(description_->text());
    // Overwrite is safe to set here: either the user has confirmed, or no file existed.
    request.Overwrite = true;
    // Reading a large logger file takes seconds: it runs as an operation, with progress and cancel,
    // while this dialog waits.
    setEnabled(false);
    // The lambda captures by reference and stores the new project in created_ from inside the
    // operation.
    const TOperationOutcome outcome = main_.RunTaskFlow("New Project", {{"Reading logger file", [&] {
        created_ = NewProjectFromLoggerFile(main_.Projects(), request).Project;
    }}});
    // Re-enabled before any message, so the dialog is usable again if it stays open.
    setEnabled(true);
    // A failure drops any partial result and reports the data file and the message, leaving the
    // dialog open for another try.
    if (outcome.Kind == TOperationOutcomeKind::Failed) {
        created_.reset();
        main_.Ui().ShowMessage({"Single File Project - New",
                                "No project was made of \"" + request.DataFile.string() + "\": " + outcome.Message,
                                MessageType::Error});
        return false;
    }
    if (outcome.Kind == TOperationOutcomeKind::Cancelled) {
        // The user stopped the import: nothing was made, and the dialog goes too.
        created_.reset();
        reject();
        return false;
    }
    // Success also needs the import to have returned a project.
    return created_ != nullptr;
}

// Runs the dialog for a new SFP and hands its project to the caller, or null on Cancel or failure.
// A non-empty dataFile is fixed: the field is read-only and Browse is disabled. An empty one lets
// the user choose. nameEdited_ is reset first so the name follows the file again.
std::unique_ptr<TSingleFileProject> TNewSFP::NewSfp(const fs::path& dataFile) {
    created_.reset();
    nameEdited_ = false;
    description_->clear();
    dataFile_->setText(QPath(dataFile));
    dataFile_->setReadOnly(!dataFile.empty());
    browse_->setEnabled(dataFile.empty());
    // Refreshes the name, the label and the OK button for the reset state before the dialog shows.
    Follow();
    // created_ is cleared on anything but Accepted, so null always means no project.
    if (main_.Ui().ExecDialog(this) != QDialog::Accepted) created_.reset();
    return std::move(created_);
}

// Files that are not logger files return null without showing the dialog.
std::unique_ptr<TSingleFileProject> TNewSFP::NewSfpFromFile(const fs::path& fileName) {
    if (!IsLoggerFile(fileName)) return nullptr;
    return NewSfp(fileName);
}

// --- TNewMFP ---

TNewMFP::TNewMFP(TMainForm& main) : QDialog(&main), main_(main) {
    setWindowTitle(QStringLiteral("Multi File Project - Select subprojects"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name_ = new QLineEdit(this);
    description_ = new QLineEdit(this);
    projectFile_ = new QLabel(this);
    form->addRow(QStringLiteral("Project name"), name_);
    form->addRow(QStringLiteral("Description"), description_);
    form->addRow(QStringLiteral("Project file:"), projectFile_);
    layout->addLayout(form);
    list_ = new QListWidget(this);
    layout->addWidget(list_);
    auto* row = new QHBoxLayout;
    add_ = new QPushButton(QStringLiteral("Add"), this);
    remove_ = new QPushButton(QStringLiteral("Remove"), this);
    row->addWidget(add_);
    row->addWidget(remove_);
    row->addStretch();
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (TryAccept()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(name_, &QLineEdit::textChanged, this, &TNewMFP::Follow);
    // Changes of the current row update the Remove button through Follow.
    connect(list_, &QListWidget::currentRowChanged, this, &TNewMFP::Follow);
    connect(add_, &QPushButton::clicked, this, [this] {
        // Starts in the SFP folder under the projects directory. A cancelled file dialog gives an
        // empty list, which adds nothing.
        const QStringList files = QFileDialog::getOpenFileNames(
            this, QStringLiteral("Add"), QPath(main_.Projects().ProjectsDirectory() / "SFP"),
            QStringLiteral("Projects and logger data (*.SFP *.sfp *.DAT *.dat *.HAT *.hat *.DAB *.dab)"));
        AddFiles(files);
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        // Remove is enabled only while a row is current. Follow then updates the buttons for the
        // new row and the new count.
        delete list_->takeItem(list_->currentRow());
        Follow();
    });
    resize(560, 360);
}

// Shows the MFP file for the trimmed name, enables Remove only with a current row, and enables OK
// according to OkEnabled.
void TNewMFP::Follow() {
    const QString name = name_->text().trimmed();
    projectFile_->setText(name.isEmpty() ? QString() : QPath(main_.Projects().MfpFileFor(S(name))));
    remove_->setEnabled(list_->currentRow() >= 0);
    ok_->setEnabled(OkEnabled());
}

// OK needs a name that is not blank and at least one listed member.
bool TNewMFP::OkEnabled() const { return !name_->text().trimmed().isEmpty() && list_->count() > 0; }

void TNewMFP::SetProjectName(const QString& name) { name_->setText(name); }

// Member file names as listed, in list order.
QStringList TNewMFP::Members() const {
    QStringList list;
    for (int i = 0; i < list_->count(); ++i) list.append(list_->item(i)->text());
    return list;
}

// Logger data files go through the SFP dialog first and are listed as the SFP it creates;
// cancelling that dialog gives an empty entry. Only entries ending in .SFP, in any case, are
// listed, so empty entries and other files are dropped. Example: an accepted a.dat lists the new
// SFP's file, while c.txt is skipped.
void TNewMFP::AddFiles(const QStringList& files) {
    for (const QString& f : files) {
        QString entry = f;
        if (IsLoggerFile(PathOf(f))) {
            std::unique_ptr<TSingleFileProject> sfp = main_.NewSfpDialog()->NewSfp(PathOf(f));
            entry = sfp ? QPath(sfp->FileName()) : QString();
        }
        if (entry.endsWith(QLatin1String(".SFP"), Qt::CaseInsensitive)) list_->addItem(entry);
    }
    Follow();
}

// Works in two modes. With editing_ set, the listed files are added to that project as members,
// the description replaces its comments, and the project is saved, with changed_ set and created_
// left null. Otherwise a new MFP is made after the same overwrite check as in TNewSFP. Any
// std::exception is shown as an error and keeps the dialog open.
bool TNewMFP::TryAccept() {
    if (!OkEnabled()) return false;
    try {
        if (editing_) {
            for (const QString& m : Members()) editing_->AddMember(PathOf(m));
            editing_->Comments = S(description_->text());
            editing_->Save();
            changed_ = true;
            return true;
        }
        const fs::path projectFile = main_.Projects().MfpFileFor(S(name_->text().trimmed()));
        std::error_code ec;
        if (fs::exists(projectFile, ec) &&
            main_.Ui().Ask({"Confirm", "Project already exists, overwrite?", MessageType::Confirmation},
                           YesNoButtons(DialogButton::No)) != DialogButton::Yes)
            return false;
        TNewMfpRequest request;
        request.Name = S(name_->text().trimmed());
        request.Description = S(description_->text());
        for (const QString& m : Members()) request.Members.push_back(PathOf(m));
        request.Overwrite = true;
        // Success needs NewMfp to return a project.
        created_ = main_.Projects().NewMfp(request);
    } catch (const std::exception& e) {
        main_.Ui().ShowMessage({"Multi File Project", e.what(), MessageType::Error});
        return false;
    }
    return created_ != nullptr;
}

// With a project, its file stem is shown as a read-only name and the list starts empty, so only
// files added now become new members; the caller must read changed_, because the return is null in
// this mode. Without one, the fields start blank, and if the current project is single-file it is
// listed as the first member. Returns the new MFP, or null on Cancel.
std::unique_ptr<TMultiFileProject> TNewMFP::EditMfp(TMultiFileProject* project) {
    editing_ = project;
    created_.reset();
    changed_ = false;
    list_->clear();
    if (project) {
        name_->setText(QPath(project->FileName().stem()));
        name_->setReadOnly(true);
        description_->setText(Q(project->Comments));
    } else {
        name_->clear();
        name_->setReadOnly(false);
        description_->clear();
        if (const auto* sfp = dynamic_cast<const TSingleFileProject*>(main_.Projects().Current()))
            list_->addItem(QPath(sfp->FileName()));
    }
    Follow();
    const int result = main_.Ui().ExecDialog(this);
    // Cleared so that a later new-project run does not write into this project.
    editing_ = nullptr;
    if (result != QDialog::Accepted) created_.reset();
    return std::move(created_);
}

// --- TNewProjectWindow ---

TNewProjectWindow::TNewProjectWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("New Project"));
    auto* layout = new QVBoxLayout(this);
    sfp_ = new QRadioButton(QStringLiteral("Single File Project (SFP)"), this);
    mfp_ = new QRadioButton(QStringLiteral("Multiple File Project (MFP)"), this);
    sfp_->setChecked(true);
    layout->addWidget(sfp_);
    layout->addWidget(mfp_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// 1 selects MFP; any other value selects SFP.
void TNewProjectWindow::SetChoice(int index) { (index == 1 ? mfp_ : sfp_)->setChecked(true); }
// 0 for SFP, 1 for MFP.
int TNewProjectWindow::Choice() const { return mfp_->isChecked() ? 1 : 0; }

// Always starts on SFP. Returns -1 on Cancel, otherwise 0 or 1.
int TNewProjectWindow::Choose(TMainForm& main) {
    sfp_->setChecked(true);
    if (main.Ui().ExecDialog(this) != QDialog::Accepted) return -1;
    return Choice();
}

// --- Remove chart ---

TRemoveChartFromProjectWindow::TRemoveChartFromProjectWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Remove Chart From Project"));
    auto* layout = new QVBoxLayout(this);
    question_ = new QLabel(this);
    question_->setWordWrap(true);
    delete_ = new QCheckBox(QStringLiteral("Delete Chart Source Data"), this);
    layout->addWidget(question_);
    layout->addWidget(delete_);
    // The Yes and No buttons have the yes and no roles, which the box reports through accepted and
    // rejected.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The option to delete the source data starts checked each time. deleteFiles is written even when
// the answer is No, so callers must check the return value first.
bool TRemoveChartFromProjectWindow::Ask(TMainForm& main, const QString& fileName, bool& deleteFiles) {
    question_->setText(QStringLiteral("Are you sure you want to remove ") + fileName + QStringLiteral(" from the project?"));
    delete_->setChecked(true);
    const bool yes = main.Ui().ExecDialog(this) == QDialog::Accepted;
    deleteFiles = delete_->isChecked();
    return yes;
}

// --- Remove SFP ---

TMultiFileProjectRemoveSFPWindow::TMultiFileProjectRemoveSFPWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Remove SFP from MFP Project"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select SFP to remove from project"), this));
    list_ = new QListWidget(this);
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Lists each non-null member by file name only. Returns the current row, or -1 on Cancel.
int TMultiFileProjectRemoveSFPWindow::Choose(TMainForm& main, const TMultiFileProject& project) {
    list_->clear();
    for (int32_t i = 0; i < project.MemberCount(); ++i)
        if (const TSingleFileProject* m = project.Member(i)) list_->addItem(QPath(m->FileName().filename()));
    if (main.Ui().ExecDialog(this) != QDialog::Accepted) return -1;
    return list_->currentRow();
}

} // namespace ws::ui
