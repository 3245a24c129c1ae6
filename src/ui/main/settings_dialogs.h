#pragma once
// "Directory Settings" (the logger software folder), the "Settings" dialog with its "General" page
// and its "Update" page (schedule and server of the update check), the "About" box and the project
// information window.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace ws {
class TProgramSettings;
class TWavesifterProject;
}

namespace ws::ui {

class TMainForm;

class TDirectorySettingsWindow : public QDialog {
    Q_OBJECT
public:
    explicit TDirectorySettingsWindow(QWidget* parent = nullptr);
    // Shows the logger software folder; "OK" stores the edit's text. True on OK.
    bool Edit(TMainForm& main);
    QLineEdit* Directory() const { return directory_; }

private:
    QLineEdit* directory_;
};

class TSettingsGUI : public QDialog {
    Q_OBJECT
public:
    explicit TSettingsGUI(QWidget* parent = nullptr);
    // The "General" page reads "Settings_General" when shown; "OK" applies the pages whose flag is set.
    bool Edit(TMainForm& main);
    void Load(const TProgramSettings& settings);
    void Apply(TProgramSettings& settings);
    bool GeneralChanged() const { return generalChanged_; }
    QCheckBox* ShowAbout() const { return showAbout_; }
    QCheckBox* ShowProject() const { return showProject_; }
    QCheckBox* ShowFile() const { return showFile_; }
    // The "Update" page: read when shown, written ("Check", "Days", "Server", "CaFile") when applied.
    bool UpdateChanged() const { return updateChanged_; }
    QTabWidget* Pages() const { return pages_; }
    QLabel* LastCheck() const { return lastCheck_; }
    QRadioButton* CheckManually() const { return manually_; }
    QRadioButton* CheckEveryDays() const { return everyDays_; }
    QRadioButton* CheckEveryStart() const { return everyStart_; }
    QSpinBox* Days() const { return days_; }
    QLineEdit* Server() const { return server_; }
    QLineEdit* CaFile() const { return caFile_; }

private:
    QWidget* BuildUpdatePage();

    QTabWidget* pages_;
    QCheckBox* showAbout_;
    QCheckBox* showProject_;
    QCheckBox* showFile_;
    bool generalChanged_ = false;
    QLabel* lastCheck_;
    QRadioButton* manually_;
    QRadioButton* everyDays_;
    QRadioButton* everyStart_;
    QSpinBox* days_;
    QLineEdit* server_;
    QLineEdit* caFile_;
    bool updateChanged_ = false;
};

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
};

class TProjectInformationWindow : public QDialog {
    Q_OBJECT
public:
    explicit TProjectInformationWindow(QWidget* parent = nullptr);
    void ShowProject(TWavesifterProject* project, TMainForm* main);
    // Stores the comments in the project and saves it; false (the window stays) when saving failed.
    bool StoreComments();
    QListWidget* Files() const { return files_; }
    QPlainTextEdit* Comments() const { return comments_; }

protected:
    void done(int result) override;

private:
    TWavesifterProject* project_ = nullptr;
    TMainForm* main_ = nullptr;
    QLabel* labels_;
    QListWidget* files_;
    QPlainTextEdit* comments_;
};

} // namespace ws::ui
