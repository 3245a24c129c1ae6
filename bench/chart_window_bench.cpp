// Opening a signal chart window and replotting it after a zoom or a pan, rendered offscreen. Prints
// the time to load the chart file from disk, the time from opening the window to its first full paint
// (goal: at most 1.5 times the load; load and first paint of 50,000,000 points below 2 s), and the
// replot times after zooming and panning at several zoom depths (goal below 16 ms, one frame). Then the
// same for an event chart of 100,000 events on 10,000,000 points (first paint, replot while panning) and
// the time from choosing an event table row to the cursor standing at its start.
//
//   chart_window_bench [POINTS [EVENT_POINTS EVENTS]]   (QT_QPA_PLATFORM=offscreen is set when unset)
//       POINTS of a generated recording (default 5,000,000); EVENT_POINTS 0 leaves out the event chart.
//   chart_window_bench --file CHART.SDX
//       the same figures for a signal chart file, e.g. one made from `wavesifter-cli make-sample`
//       through `wavesifter-cli signal`.
//   chart_window_bench --show HOME FILE SECONDS
//       shows the workbench on the display for SECONDS with FILE (a logger DAT file) turned into a
//       project and its signal chart maximised, or FILE (a chart file) in its window (how
//       docs/manual/main-window.png, docs/manual/event-chart.png and docs/manual/pattern-chart.png are taken under Xvfb)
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
#include "charts/event_signal_chart_data.h"
#include "charts/signal_chart_data.h"
#include "model/signal_definition_manager.h"
#include "ui/charts/chart_plot.h"
#include "ui/charts/event_chart_window.h"
#include "ui/charts/interval_bars_plottable.h"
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

// An event chart over the same kind of recording: `events` events of four types, each a few minutes
// long, spread evenly over the points.
std::unique_ptr<TSignalEventChartData> MakeEventChart(int32_t n, int32_t events) {
    auto doc = std::make_unique<TSignalEventChartData>();
    std::unique_ptr<TSignalChartData> signal = MakeChart(n);
    doc->AddSignal(signal->Definition(0)->Copy(true));
    doc->Headers().NewHeader()->Recorder = "bench";
    doc->PointArray(0) = std::move(signal->PointArray(0));
    const int32_t colors[] = {0x0000FF, 0x00A000, 0xFF0000, 0x00A0FF};
    for (int32_t t = 0; t < 4; ++t) doc->AddEventDefinition("Type " + std::to_string(t), "Bench", t, colors[t]);
    const SignalPoint* p = doc->PointArray(0).data();
    const int32_t step = std::max(1, n / std::max(1, events));
    for (int32_t i = 0; i < events; ++i) {
        const int32_t a = std::min(n - 1, i * step);
        const int32_t b = std::min(n - 1, a + std::max(1, step * 2 / 3));
        doc->AppendEvent(i % 4, p[a].Time, p[b].Time, 0, 0);
    }
    return doc;
}

struct TEventFigures {
    double FirstPaint = 0, Pan = 0, RowClick = 0;
    int Rects = 0;
};

TEventFigures EventBench(TMainForm& main, int32_t n, int32_t events) {
    TEventFigures f;
    std::vector<double> paints;
    TEventChartWindow* window = nullptr;
    for (int round = 0; round < 2; ++round) {
        if (window) {
            window->SetModified(false);
            main.CloseAllChartWindows();
        }
        auto doc = MakeEventChart(n, events);
        QElapsedTimer t;
        t.start();
        window = qobject_cast<TEventChartWindow*>(main.OpenChartWindow(std::move(doc), true));
        QCoreApplication::processEvents();
        window->SubWindow()->grab();
        paints.push_back(t.nsecsElapsed() / 1e6);
    }
    f.FirstPaint = *std::min_element(paints.begin(), paints.end());
    TChartPlot* plot = window->GetChart();
    // Panning a view of a tenth of the recording.
    plot->xAxis->scaleRange(0.1, plot->xAxis->range().center());
    std::vector<double> pans;
    for (int i = 0; i < 20; ++i) {
        plot->xAxis->moveRange((i % 2 ? -1 : 1) * plot->xAxis->range().size() * 0.1);
        QElapsedTimer z;
        z.start();
        plot->replot(QCustomPlot::rpImmediateRefresh);
        pans.push_back(z.nsecsElapsed() / 1e6);
    }
    f.Pan = Median(pans);
    f.Rects = window->Bars()->LastRectCount();
    // Rows all over the table, as clicks choose them.
    std::vector<double> clicks;
    for (int i = 0; i < 20; ++i) {
        const int row = static_cast<int>((static_cast<int64_t>(i) * 7919 * 13) % events);
        QElapsedTimer z;
        z.start();
        window->ChooseRow(row);
        plot->replot(QCustomPlot::rpImmediateRefresh);
        clicks.push_back(z.nsecsElapsed() / 1e6);
    }
    f.RowClick = Median(clicks);
    window->SetModified(false);
    main.CloseAllChartWindows();
    return f;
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
    const std::filesystem::path file = dat.toStdString();
    const TFileKind kind = KindOfFile(file, true);
    if (IsChartKind(kind)) {
        // A chart file opens in its own window; a pattern chart shows its search report beside it.
        const bool report = kind == TFileKind::PSX || kind == TFileKind::MPX;
        main.setGeometry(0, 0, report ? 1040 : 1600, 980);
        if (TMasterChartForm* w = main.OpenChartWindow(OpenDocument(file, LoadFull, AllFileKinds, nullptr), true)) {
            w->SubWindow()->showMaximized();
            w->SetTableMode(report ? TMasterChartForm::TableMode::Partial : TMasterChartForm::TableMode::Full);
            if (report) {
                main.ShowHistoryWindow(w);
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible() && top->windowTitle().startsWith(QStringLiteral("Operation History")))
                        top->setGeometry(1046, 0, 554, 980);
            }
        }
    } else {
        main.OpenHandedOverFile(dat);
        if (TMasterChartForm* w = main.ActiveChartWindow()) {
            w->SubWindow()->showMaximized();
            w->SetTableMode(TMasterChartForm::TableMode::Partial);
        }
    }
    QTimer::singleShot(seconds * 1000, &main, [] { QCoreApplication::exit(0); });
    const int result = QCoreApplication::exec();
    main.Ui().SetResponder([](const UserMessage&, const QuestionButtons&) { return DialogButton::No; });
    main.CloseAllChartWindows();
    return result;
}

namespace {
std::string Times(const std::vector<double>& v) {
    std::string s;
    for (double x : v) {
        char b[32];
        std::snprintf(b, sizeof b, "%s%.1f", s.empty() ? "" : " ", x);
        s += b;
    }
    return s;
}

// Median replot time after `steps` changes of the time axis made by `change`.
template <typename Change>
double ReplotMedian(TChartPlot* plot, int steps, Change change) {
    std::vector<double> times;
    for (int i = 0; i < steps; ++i) {
        change(i);
        QElapsedTimer z;
        z.start();
        plot->replot(QCustomPlot::rpImmediateRefresh);
        times.push_back(z.nsecsElapsed() / 1e6);
    }
    return Median(times);
}
} // namespace

int main(int argc, char** argv) {
    const bool show = argc == 5 && std::string(argv[1]) == "--show";
    const bool fromFile = argc == 3 && std::string(argv[1]) == "--file";
    if (!show && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (show) return Show(argv[2], QString::fromLocal8Bit(argv[3]), atoi(argv[4]));
    const int32_t generated = !fromFile && argc > 1 ? std::max(1000, atoi(argv[1])) : 5'000'000;
    const int32_t eventPoints = fromFile ? 0 : argc > 2 ? std::max(0, atoi(argv[2])) : 10'000'000;
    const int32_t events = argc > 3 ? std::max(1, atoi(argv[3])) : 100'000;
    QTemporaryDir dir;
    const std::filesystem::path root = std::filesystem::path(dir.path().toStdString()) / "home";
    PrepareDataRoot(root);
    std::filesystem::path file = root / "bench.SDX";
    if (fromFile) {
        // A copy in the bench's data root: the window writes its appearance file beside the chart.
        std::filesystem::copy_file(argv[2], file);
    } else {
        auto doc = MakeChart(generated);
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
    const int32_t n = series->PointCount();
    const QCPRange all = plot->xAxis->range();
    // Zooming in and out by two about the middle, then panning by a tenth of the view at several depths:
    // the whole recording, a hundredth and a ten-thousandth of it (where the line itself is drawn).
    const double zoom = ReplotMedian(plot, 10, [&](int i) {
        plot->xAxis->scaleRange(i % 2 ? 2.0 : 0.5, plot->xAxis->range().center());
    });
    struct Depth {
        double Fraction;
        double Pan = 0;
        int Vertices = 0;
    };
    std::vector<Depth> depths{{1.0}, {0.01}, {0.0001}};
    for (Depth& d : depths) {
        plot->xAxis->setRange(all);
        plot->xAxis->scaleRange(d.Fraction, all.center());
        d.Pan = ReplotMedian(plot, 10, [&](int i) {
            plot->xAxis->moveRange((i % 2 ? -1 : 1) * plot->xAxis->range().size() * 0.1);
        });
        d.Vertices = series->LastVertexCount();
    }
    plot->ShowAll();
    // The whole zoom command as a user runs it: zoom, cursor, custom axes, view stack, replot.
    std::vector<double> commands;
    for (int i = 0; i < 6; ++i) {
        QElapsedTimer z;
        z.start();
        plot->ZoomTime(i < 3 ? 0.5 : 2.0);
        plot->replot(QCustomPlot::rpImmediateRefresh);
        commands.push_back(z.nsecsElapsed() / 1e6);
    }

    const double command = Median(commands);
    double pan = 0;
    for (const Depth& d : depths) pan = std::max(pan, d.Pan);
    std::printf("points                         %d%s\n", n, fromFile ? " (from the chart file)" : "");
    std::printf("load chart file from disk      %8.1f ms   (runs: %s)\n", load, Times(loads).c_str());
    std::printf("open window to first paint     %8.1f ms   (runs: %s)\n", firstPaint, Times(paints).c_str());
    std::printf("  first paint / load           %8.2fx     (goal at most 1.5x)\n", firstPaint / load);
    std::printf("  load + first paint           %8.1f ms   (goal below 2000 ms at 50,000,000 points)\n",
                load + firstPaint);
    std::printf("replot after zoom (median)     %8.1f ms   (goal below 16 ms)\n", zoom);
    for (const Depth& d : depths)
        std::printf("replot after pan, view %-8g %6.1f ms   (median; %d vertices drawn)\n", d.Fraction, d.Pan,
                    d.Vertices);
    std::printf("zoom command with replot       %8.1f ms\n", command);
    main.Ui().SetResponder([](const UserMessage&, const QuestionButtons&) { return DialogButton::No; });
    window->SetModified(false);
    main.CloseAllChartWindows();

    bool ok = firstPaint <= 1.5 * load && zoom < 16 && pan < 16;
    if (eventPoints > 0) {
        const TEventFigures e = EventBench(main, std::max(1000, eventPoints), events);
        std::printf("event chart %d events on %d points\n", events, eventPoints);
        std::printf("  open window to first paint   %8.1f ms   (goal below 1000 ms)\n", e.FirstPaint);
        std::printf("  replot while panning (median)%8.1f ms   (goal below 30 ms; %d bar rectangles drawn)\n", e.Pan,
                    e.Rects);
        std::printf("table row click to cursor      %8.1f ms   (median at %d rows; goal below 50 ms)\n", e.RowClick,
                    events);
        ok = ok && e.FirstPaint < 1000 && e.Pan < 30 && e.RowClick < 50;
    }
    std::printf("%s\n", ok ? "OK" : "SLOWER THAN THE GOAL");
    return ok ? 0 : 1;
}
