#pragma once
// The dialogs that create projects and take things out of them: "Single File Project - New" (TNewSFP),
// "Multi File Project - Select subprojects" (TNewMFP), "New Project" (TNewProjectWindow),
// "Remove Chart From Project" and "Remove SFP from MFP Project". Each is created once and reused.
#include <QDialog>

#include <filesystem>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

#include "project/multi_file_project.h"
#include "project/single_file_project.h"

namespace ws::ui {

class TMainForm;

class TNewSFP : public QDialog {
    Q_OBJECT
public:
    explicit TNewSFP(TMainForm& main);
    // Shows the dialog (the data file locked when given) and creates the project on OK.
    std::unique_ptr<TSingleFileProject> NewSfp(const std::filesystem::path& dataFile = {});
    // Only logger data files (DAT .. DAB by extension) are offered the dialog; others give none.
    std::unique_ptr<TSingleFileProject> NewSfpFromFile(const std::filesystem::path& fileName);

    // "OK": asks about an existing project, creates it; false keeps the dialog open.
    bool TryAccept();
    void SetDataFile(const QString& file);
    void SetProjectName(const QString& name);
    void SetDescription(const QString& text);
    QString ProjectFileText() const;
    bool OkEnabled() const;

private:
    void Follow();
    void Browse();

    TMainForm& main_;
    QLineEdit* dataFile_;
    QPushButton* browse_;
    QLineEdit* name_;
    QLineEdit* description_;
    QLabel* projectFile_;
    QPushButton* ok_;
    bool nameEdited_ = false;
    bool settingName_ = false;
    std::unique_ptr<TSingleFileProject> created_;
};

class TNewMFP : public QDialog {
    Q_OBJECT
public:
    explicit TNewMFP(TMainForm& main);
    // No project: defines a new one (the current single-file project is proposed as the first member).
    // With the current multi-file project ("Add SFP"): its name is locked and the chosen members are added.
    std::unique_ptr<TMultiFileProject> EditMfp(TMultiFileProject* project);

    bool TryAccept();
    void SetProjectName(const QString& name);
    // Appends project files (.SFP) and turns logger data files into new single-file projects first.
    void AddFiles(const QStringList& files);
    QStringList Members() const;
    bool OkEnabled() const;

private:
    void Follow();

    TMainForm& main_;
    TMultiFileProject* editing_ = nullptr;
    QLineEdit* name_;
    QLineEdit* description_;
    QLabel* projectFile_;
    QListWidget* list_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* ok_;
    std::unique_ptr<TMultiFileProject> created_;
    bool changed_ = false;
};

class TNewProjectWindow : public QDialog {
    Q_OBJECT
public:
    explicit TNewProjectWindow(QWidget* parent = nullptr);
    // 0 "Single File Project (SFP)", 1 "Multiple File Project (MFP)"; -1 when cancelled.
    int Choose(TMainForm& main);
    void SetChoice(int index);
    int Choice() const;

private:
    QRadioButton* sfp_;
    QRadioButton* mfp_;
};

class TRemoveChartFromProjectWindow : public QDialog {
    Q_OBJECT
public:
    explicit TRemoveChartFromProjectWindow(QWidget* parent = nullptr);
    // "Are you sure you want to remove <file> from the project?" with "Delete Chart Source Data"
    // (checked at opening). True for "Yes".
    bool Ask(TMainForm& main, const QString& fileName, bool& deleteFiles);
    QCheckBox* DeleteBox() const { return delete_; }
    QLabel* Question() const { return question_; }

private:
    QLabel* question_;
    QCheckBox* delete_;
};

class TMultiFileProjectRemoveSFPWindow : public QDialog {
    Q_OBJECT
public:
    explicit TMultiFileProjectRemoveSFPWindow(QWidget* parent = nullptr);
    // The member to remove, -1 when cancelled.
    int Choose(TMainForm& main, const TMultiFileProject& project);
    QListWidget* List() const { return list_; }

private:
    QListWidget* list_;
};

} // namespace ws::ui
