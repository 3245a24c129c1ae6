// Opening a signal chart window of 5,000,000 points and replotting it after a zoom or a pan, rendered
// offscreen. Prints the time to load the same chart file from disk, the time from opening the window
// to its first full paint, and the replot times after zooming and panning.
//
//   chart_window_bench [POINTS]        (QT_QPA_PLATFORM=offscreen is set when unset)
//   chart_window_bench --show HOME DAT SECONDS
//       shows the workbench on the display for SECONDS with DAT turned into a project and its signal
//       chart maximised (how docs/main-window.png is taken under Xvfb)
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "charts/document_factory.h"
#include "charts/signal_chart_data.h"
#include "model/signal_definition_manager.h"
#include "ui/charts/chart_plot.h"
#include "ui/charts/signal_chart_window.h"
#include "ui/main/main_form.h"
#include "ui/main/project_dialogs.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/startup.h"

using namespace ws;
using namespace ws::ui;

namespace {
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A realistic recording: a daily temperature cycle with noise, one point every 10 s.
std::unique_ptr<TSignalChartData> MakeChart(int32_t n) {
    auto doc = std::make_unique<TSignalChartData>();
    doc->AddSignalForUnit(SignalDefinitionManager().PercentUnit());
    doc->Definition(0)->SetDecimals(2);
    doc->Headers().NewHeader()->Recorder = "bench";
    ArrayOfSignalPoint& p = doc->PointArray(0);
    p.Reserve(n);
    p.SetCountUninitialised(n);
    uint64_t state = 88172645463325252ull;
    for (int32_t i = 0; i < n; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const double noise = static_cast<double>(state % 1000) / 1000.0 - 0.5;
        const double t = 45000.0 + i * (10.0 / 86400.0);
        p.data()[i] = MakePoint(i + 1, 15 + 5 * std::sin(2 * M_PI * (t - std::floor(t))) + noise, t);
    }
    return doc;
}
} // namespace

// The workbench on screen with a logger file opened, for screenshots.
int Show(const std::filesystem::path& home, const QString& dat, int seconds) {
    PrepareDataRoot(home);
    TMainForm main(home);
    main.Ui().SetDialogResponder([](QDialog* d) -> std::optional<int> {
        if (auto* sfp = qobject_cast<TNewSFP*>(d)) return sfp->TryAccept() ? QDialog::Accepted : QDialog::Rejected;
        return QDialog::Accepted;
    });
    main.setGeometry(0, 0, 1280, 800);
    main.show();
    main.OpenHandedOverFile(dat);
    if (TMasterChartForm* w = main.ActiveChartWindow()) {
        w->SubWindow()->showMaximized();
        w->SetTableMode(TMasterChartForm::TableMode::Partial);
    }
    QTimer::singleShot(seconds * 1000, &main, [] { QCoreApplication::exit(0); });
    const int result = QCoreApplication::exec();
    main.Ui().SetResponder([](const UserMessage&, const QuestionButtons&) { return DialogButton::No; });
    main.CloseAllChartWindows();
    return result;
}

int main(int argc, char** argv) {
    const bool show = argc == 5 && std::string(argv[1]) == "--show";
    if (!show && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (show) return Show(argv[2], QString::fromLocal8Bit(argv[3]), atoi(argv[4]));
    const int32_t n = argc > 1 ? std::max(1000, atoi(argv[1])) : 5'000'000;
    QTemporaryDir dir;
    const std::filesystem::path root = std::filesystem::path(dir.path().toStdString()) / "home";
    PrepareDataRoot(root);
    const std::filesystem::path file = root / "bench.SDX";
    {
        auto doc = MakeChart(n);
        doc->SetFileName(file);
        doc->Save();
    }

    // Loading the chart file from disk (warm cache: the best of three).
    std::vector<double> loads;
    ResultDataPtr loaded;
    for (int i = 0; i < 3; ++i) {
        loaded.reset();
        QElapsedTimer t;
        t.start();
        loaded = OpenDocument(file, LoadFull, AllFileKinds, nullptr);
        loads.push_back(t.nsecsElapsed() / 1e6);
    }
    const double load = *std::min_element(loads.begin(), loads.end());

    TMainForm main(root);
    main.Ui().SetQuiet(true);
    main.resize(1280, 800);
    main.show();
    QCoreApplication::processEvents();

    // Opening the window until its first full paint (the best of three openings, like the load).
    std::vector<double> paints;
    TMasterChartForm* window = nullptr;
    for (int round = 0; round < 3; ++round) {
        if (window) {
            window->SetModified(false);
            main.CloseAllChartWindows();
            loaded = OpenDocument(file, LoadFull, AllFileKinds, nullptr);
        }
        QElapsedTimer t;
        t.start();
        window = main.OpenChartWindow(std::move(loaded), true);
        QCoreApplication::processEvents();
        window->SubWindow()->grab();  // paints every widget of the window now
        paints.push_back(t.nsecsElapsed() / 1e6);
    }
    const double firstPaint = *std::min_element(paints.begin(), paints.end());

    TChartPlot* plot = window->GetChart();
    auto* series = plot->Series().first();
    std::vector<double> zooms, pans;
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer z;
        plot->xAxis->scaleRange(i % 2 ? 2.0 : 0.5, plot->xAxis->range().center());
        z.start();
        plot->replot(QCustomPlot::rpImmediateRefresh);
        zooms.push_back(z.nsecsElapsed() / 1e6);
    }
    plot->ShowAll();
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer z;
        plot->xAxis->moveRange((i % 2 ? -1 : 1) * plot->xAxis->range().size() * 0.1);
        z.start();
        plot->replot(QCustomPlot::rpImmediateRefresh);
        pans.push_back(z.nsecsElapsed() / 1e6);
    }
    // The whole zoom command as a user runs it: zoom, cursor, custom axes, view stack, replot.
    std::vector<double> commands;
    for (int i = 0; i < 6; ++i) {
        QElapsedTimer z;
        z.start();
        plot->ZoomTime(i < 3 ? 0.5 : 2.0);
        plot->replot(QCustomPlot::rpImmediateRefresh);
        commands.push_back(z.nsecsElapsed() / 1e6);
    }

    const double zoom = Median(zooms), pan = Median(pans), command = Median(commands);
    std::printf("points                         %d\n", n);
    std::printf("load chart file from disk      %8.1f ms\n", load);
    std::printf("open window to first paint     %8.1f ms   (%.2fx the load; goal below 2x)\n", firstPaint,
                firstPaint / load);
    std::printf("replot after zoom (median)     %8.1f ms   (goal below 30 ms)\n", zoom);
    std::printf("replot after pan (median)      %8.1f ms\n", pan);
    std::printf("zoom command with replot       %8.1f ms\n", command);
    std::printf("vertices drawn in the last replot: %d (envelope, not %d points)\n", series->LastVertexCount(), n);
    const bool ok = firstPaint < 2 * load && zoom < 30;
    std::printf("%s\n", ok ? "OK" : "SLOWER THAN THE GOAL");
    main.Ui().SetResponder([](const UserMessage&, const QuestionButtons&) { return DialogButton::No; });
    main.CloseAllChartWindows();
    return ok ? 0 : 1;
}
