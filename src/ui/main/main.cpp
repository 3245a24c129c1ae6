// The workbench program: one instance per data root, a file named on the command line becomes a
// project and its signal chart (or is handed to the instance already running).
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

#include <iostream>

#include "app/update_settings.h"
#include "core/data_root.h"
#include "core/program_settings.h"
#include "core/regional_settings.h"
#include "project/project_manager.h"
#include "project/wavesifter_project.h"
#include "ui/charts/master_chart_form.h"
#include "ui/dialogs/function_extract_form.h"
#include "ui/main/main_form.h"
#include "ui/main/project_dialogs.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"
#include "ui/main/settings_dialogs.h"
#include "ui/main/single_instance.h"
#include "ui/main/startup.h"
#include "ui/main/update_windows.h"

namespace {

// The desktop's separators, unless the settings file fixes its own.
ws::RegionalSettings DesktopRegional() {
    ws::RegionalSettings rs;
    const QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C) return rs;
    auto single = [](const QString& s, char fallback) {
        return s.size() == 1 && s[0].unicode() < 128 ? static_cast<char>(s[0].unicode()) : fallback;
    };
    rs.DecimalSeparator = single(locale.decimalPoint(), rs.DecimalSeparator);
    rs.ThousandSeparator = single(locale.groupSeparator(), rs.ThousandSeparator);
    if (rs.ThousandSeparator == rs.DecimalSeparator) rs.ThousandSeparator = rs.DecimalSeparator == ',' ? '.' : ',';
    return rs;
}

// What a --quit-after-open run opened: the current project and the chart windows on stdout, every
// message on stderr. 0 when a project is open and no error was reported.
int ReportOpened(ws::ui::TMainForm& window) {
    bool failed = false;
    for (const ws::UserMessage& m : window.Ui().MessageLog()) {
        std::cerr << m.Caption << ": " << m.Text << "\n";
        failed = failed || m.Type == ws::MessageType::Error;
    }
    const ws::TWavesifterProject* project = window.Projects().Current();
    if (project) std::cout << "Project: " << project->FileName().string() << "\n";
    for (ws::ui::TMasterChartForm* chart : window.ChartWindows())
        std::cout << "Chart window: " << chart->windowTitle().toStdString() << "\n";
    return project && !failed ? 0 : 1;
}

} // namespace

constexpr int AboutAtLaunchMs = 4000;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wavesifter"));
    QApplication::setApplicationVersion(QString::fromStdString(ws::ui::GetProgramVersion()));
    // The desktop entry and the icon an installation ships (wavesifter.desktop, hicolor "wavesifter").
    QGuiApplication::setDesktopFileName(QStringLiteral("wavesifter"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("wavesifter")));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Analysis workbench for data-logger time series."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("home"), QStringLiteral("Data root folder."), QStringLiteral("DIR")});
    const QCommandLineOption acceptDefaults(
        QStringLiteral("accept-defaults"),
        QStringLiteral("Confirm the dialogs that opening the given file shows (new project, signal chart) with "
                       "their proposed values."));
    parser.addOption(acceptDefaults);
    const QCommandLineOption quitAfterOpen(
        QStringLiteral("quit-after-open"),
        QStringLiteral("Open the given file as --accept-defaults does, print the project and the chart windows "
                       "opened and end: exit code 0 when the file opened, else 1 with the messages on standard "
                       "error. Checks an installation without anyone at the screen."));
    parser.addOption(quitAfterOpen);
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A logger data file (.DAT), logger group (.GRP), project (.SFP, "
                                                ".MFP) or chart file to open."));
    parser.process(app);

    std::filesystem::path root;
    try {
        root = ws::ResolveDataRoot(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    QString file = parser.positionalArguments().value(0);
    // The running instance has another working directory: hand over an absolute name.
    if (!file.isEmpty()) file = QFileInfo(file).absoluteFilePath();

    // One instance per data root, decided before anything below the root is touched.
    ws::ui::TSingleInstance instance(root);
    if (!instance.Acquire()) {
        std::cerr << "Only a single Wavesifter can be run at a time\n";
        if (!ws::ui::TSingleInstance::HandOver(root, file)) {
            std::cerr << "The running Wavesifter did not answer.\n";
            return 1;
        }
        if (file.isEmpty())
            QMessageBox::information(nullptr, QStringLiteral("Wavesifter"),
                                     QStringLiteral("Only a single Wavesifter can be run at a time"));
        return 0;
    }

    try {
        ws::ui::PrepareDataRoot(root);
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Wavesifter"), QString::fromStdString(e.what()));
        return 1;
    }

    int result = 0;
    {
        ws::ui::TMainForm window(root);
        ws::SetRegional(ws::ReadRegionalSettings(window.Settings().IniFile(), DesktopRegional()));
        QObject::connect(&instance, &ws::ui::TSingleInstance::OpenRequested, &window,
                         &ws::ui::TMainForm::OpenHandedOverFile);
        QObject::connect(&instance, &ws::ui::TSingleInstance::ActivateRequested, &window,
                         &ws::ui::TMainForm::ActivateWindow);
        window.ShowFromSettings();
        // The About box at launch never stands in the way: not when a file was handed over (its dialogs
        // come first), and otherwise it closes by itself after a few seconds.
        if (file.isEmpty() && window.Settings().IniFile().ReadBool("Settings_General", "ShowAbout", true)) {
            auto* about = new ws::ui::TAboutBox(&window);
            about->setAttribute(Qt::WA_DeleteOnClose);
            about->show();
            QTimer::singleShot(AboutAtLaunchMs, about, &QWidget::close);
        }
        // The update check at start, as the schedule says; never while no update server is set (none is
        // shipped), and not before a handed-over file has been opened.
        if (ws::AutomaticUpdateCheckDue(ws::ReadUpdateSettings(window.Settings().IniFile()), ws::TodayDayNumber()))
            QTimer::singleShot(file.isEmpty() ? 0 : 1000, &window, [&window] { ws::ui::CheckForUpdates(window, true); });
        // A file on the command line takes the same road as one handed over by a second start.
        const bool quit = parser.isSet(quitAfterOpen);
        const bool defaults = parser.isSet(acceptDefaults) || quit;
        if (quit && file.isEmpty()) {
            std::cerr << "The option --quit-after-open needs a file to open\n";
            return 1;
        }
        if (!file.isEmpty())
            QTimer::singleShot(0, &window, [&window, file, defaults, quit] {
                // Nobody is at the screen when the run quits by itself: every other dialog is cancelled,
                // every question takes its default answer and messages are only kept.
                if (defaults) window.Ui().SetDialogResponder([quit](QDialog* d) -> std::optional<int> {
                        if (auto* sfp = qobject_cast<ws::ui::TNewSFP*>(d))
                            return sfp->TryAccept() ? QDialog::Accepted : QDialog::Rejected;
                        if (qobject_cast<ws::ui::TFunctionExtractForm*>(d)) return QDialog::Accepted;
                        if (quit) return QDialog::Rejected;
                        return std::nullopt;
                    });
                if (quit) {
                    window.Ui().SetQuiet(true);
                    window.Ui().SetResponder([](const ws::UserMessage&, const ws::QuestionButtons& buttons) {
                        return std::optional<ws::DialogButton>(buttons.Default);
                    });
                    window.Ui().SetInputResponder([](const std::string&, const std::string&, const std::string&) {
                        return std::optional<std::optional<std::string>>(std::optional<std::string>());
                    });
                }
                window.OpenHandedOverFile(file);
                window.Ui().SetDialogResponder({});
                if (quit) QCoreApplication::exit(ReportOpened(window));
            });
        result = app.exec();
    }
    instance.Release();
    return result;
}
