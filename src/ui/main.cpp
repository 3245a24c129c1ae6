/*
 * Starts the Qt application, sets its name and version, and parses the command line. It then shows
 * the main window, which opens the first positional file when one is given.
 */
#include <QApplication>
#include <QCommandLineParser>

#include "ui/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wavesifter"));
    QApplication::setApplicationVersion(QStringLiteral(WS_VERSION));
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption home(QStringLiteral("home"), QStringLiteral("Data root folder."), QStringLiteral("DIR"));
    parser.addOption(home);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A logger data file to open."));
    parser.process(app);

    ws::ui::MainWindow window;
    window.show();
    const QStringList files = parser.positionalArguments();
    // Only the first positional argument is opened; any further files are ignored.
    if (!files.isEmpty()) window.OpenDatFile(files.first());
    return app.exec();
}
