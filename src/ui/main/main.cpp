// The workbench program: one instance per data root, a file named on the command line becomes a
// project and its signal chart (or is handed to the instance already running).
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <iostream>

#include "app/update_settings.h"
#include "core/data_root.h"
#include "core/program_settings.h"
#include "core/regional_settings.h"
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

} // namespace

constexpr int AboutAtLaunchMs = 4000;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wavesifter"));
    QApplication::setApplicationVersion(QString::fromStdString(ws::ui::GetProgramVersion()));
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
        const bool defaults = parser.isSet(acceptDefaults);
        if (!file.isEmpty())
            QTimer::singleShot(0, &window, [&window, file, defaults] {
                if (defaults) window.Ui().SetDialogResponder([](QDialog* d) -> std::optional<int> {
                        if (auto* sfp = qobject_cast<ws::ui::TNewSFP*>(d))
                            return sfp->TryAccept() ? QDialog::Accepted : QDialog::Rejected;
                        if (qobject_cast<ws::ui::TFunctionExtractForm*>(d)) return QDialog::Accepted;
                        return std::nullopt;
                    });
                window.OpenHandedOverFile(file);
                window.Ui().SetDialogResponder({});
            });
        result = app.exec();
    }
    instance.Release();
    return result;
}
