// One animation step of the mooring-line view: the line's shape at the next instant and an immediate
// replot, rendered offscreen, over a chart of LOGGERS loggers with POINTS points each. Prints the mean
// and the slowest step in milliseconds (a step must fit in one frame, 16 ms).
//   mooring_view_bench [LOGGERS [POINTS [STEPS]]]   (QT_QPA_PLATFORM=offscreen is set when unset)
#include <QApplication>
#include <QElapsedTimer>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "charts/overlay_chart_data.h"
#include "field/mooring_line_chart.h"
#include "model/signal_definition_manager.h"
#include "ui/charts/mooring_line_view.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int loggers = argc > 1 ? std::atoi(argv[1]) : 12;
    const int points = argc > 2 ? std::atoi(argv[2]) : 100000;
    const int steps = argc > 3 ? std::atoi(argv[3]) : 300;
    auto& units = ws::SignalDefinitionManager();
    const ws::SignalUnitPtr u[5] = {units.FindOrCreateUnit("Temperature", "Celsius", true, std::nullopt, std::nullopt),
                                    units.FindOrCreateUnit("Depth", "Meter", true, std::nullopt, std::nullopt),
                                    units.FindOrCreateUnit("Angle", "Tilt-X", true, std::nullopt, std::nullopt),
                                    units.FindOrCreateUnit("Angle", "Tilt-Y", true, std::nullopt, std::nullopt),
                                    units.FindOrCreateUnit("Angle", "Tilt-Z", true, std::nullopt, std::nullopt)};
    ws::TOverlayChartData chart;
    std::vector<int32_t> positions;
    for (int k = 0; k < loggers; ++k) {
        positions.push_back(k * 10);
        for (int c = 0; c < 5; ++c) {
            chart.AddEmptyHeader();
            const int32_t s = chart.AddSignalForUnit(u[c]);
            chart.PointArray(s).Reserve(points);
            for (int i = 0; i < points; ++i) {
                const double depth = 0.5 + k * 6.0 + 2.0 * std::sin(i * 0.01 + k);
                const double v[5] = {10, depth, 60 + 30 * std::sin(i * 0.02 + k), 5, 1};
                chart.AppendPoint(s, i + 1, 45000 + i / 86400.0, v[c]);
            }
        }
    }
    chart.SetIntegers(positions);
    ws::AddMooringDerivedSignals(chart);
    ws::ui::TMooringLineView view(chart);
    view.resize(800, 600);
    view.show();
    QApplication::processEvents();
    // The first replot after showing sizes the paint buffers: not a step of the animation.
    view.Plot()->replot(QCustomPlot::rpImmediateRefresh);
    // Wall time, and the thread's processor time: on a shared machine the wall clock also counts the
    // time the step waited for a processor.
    std::vector<double> ms, cpu;
    QElapsedTimer timer;
    auto threadMs = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
    };
    for (int i = 0; i < steps; ++i) {
        timer.start();
        const double c0 = threadMs();
        view.SetInstant(i + 1);
        view.Plot()->replot(QCustomPlot::rpImmediateRefresh);
        cpu.push_back(threadMs() - c0);
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) * 1e-6);
    }
    std::sort(cpu.begin(), cpu.end());
    double total = 0;
    for (double m : ms) total += m;
    std::sort(ms.begin(), ms.end());
    std::printf("loggers %d points %d steps %d\n", loggers, points, steps);
    const auto over = std::count_if(ms.begin(), ms.end(), [](double m) { return m > 16; });
    std::printf("step_mean_ms %.3f step_median_ms %.3f step_p99_ms %.3f step_max_ms %.3f steps_over_16ms %lld\n",
                total / steps, ms[ms.size() / 2], ms[static_cast<size_t>(0.99 * (steps - 1))], ms.back(),
                static_cast<long long>(over));
    std::printf("cpu_median_ms %.3f cpu_p99_ms %.3f cpu_max_ms %.3f\n", cpu[cpu.size() / 2],
                cpu[static_cast<size_t>(0.99 * (steps - 1))], cpu.back());
    return 0;
}
