// Signal arithmetic over long signals: B aligned to A's times and added (interpolate, last value,
// match), the eight-point derivative, the correlation coefficients, and the whole add action
// (alignment, values and the result chart with its "Diff" signal).
//
//   bench_arithmetic [--points N] [--out DIR] [--repeat R]
//
// Generates A (N points about a second apart) and B (0.6 N points about 1.7 s apart) as raw doubles
// (DIR/arith_at.f64, arith_av.f64, arith_bt.f64, arith_bv.f64), times each step (processor seconds, best of R runs) and
// writes the interpolated and last-value sums (DIR/arith_interp.f64, arith_last.f64). The last lines
// are "<step>_seconds=<s>", read by bench/arithmetic_vs_numpy.py.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "actions/action_signal.h"
#include "actions/signal_arithmetic.h"
#include "bench_util.h"
#include "charts/signal_chart_data.h"
#include "model/signal_definition_manager.h"
#include "numerics/correlation.h"
#include "numerics/derivatives.h"
#include "numerics/series_alignment.h"

using namespace ws;

namespace {

struct Xorshift {
    uint64_t s = 0x9E3779B97F4A7C15ULL;
    double Next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return static_cast<double>((s * 2685821657736338717ULL) >> 11) / 9007199254740992.0;
    }
};

// Times in whole milliseconds (as loggers stamp them), so equal stamps are equal day numbers.
void Series(size_t n, double step, int64_t startMs, Xorshift& r, std::vector<double>& t, std::vector<double>& v) {
    t.resize(n);
    v.resize(n);
    int64_t ms = startMs;
    for (size_t i = 0; i < n; ++i) {
        t[i] = 46000 + static_cast<double>(ms) / 86'400'000.0;
        ms += static_cast<int64_t>(std::llround(step * (0.5 + r.Next()) * 1000));
        v[i] = 12 + 4 * std::sin(static_cast<double>(i) * 7.27e-5) + r.Next();
    }
}

template <class F>
double Best(int repeat, F&& f) {
    double best = 1e9;
    for (int k = 0; k < repeat; ++k) {
        // Processor time: the machine is shared, the wall clock says mostly how long a run waited.
        const double t0 = wsbench::CpuSeconds();
        f();
        best = std::min(best, wsbench::CpuSeconds() - t0);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    int64_t n = 10'000'000;
    int repeat = 3;
    std::filesystem::path out = ".";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--points")) n = std::atoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--out")) out = argv[i + 1];
        else if (!std::strcmp(argv[i], "--repeat")) repeat = std::max(1, std::atoi(argv[i + 1]));
    }
    Xorshift r;
    std::vector<double> at, av, bt, bv;
    Series(static_cast<size_t>(n), 1.0, 0, r, at, av);
    Series(static_cast<size_t>(n) * 6 / 10, 1.7, -30'000, r, bt, bv);
    wsbench::WriteDoubles(out / "arith_at.f64", at);
    wsbench::WriteDoubles(out / "arith_av.f64", av);
    wsbench::WriteDoubles(out / "arith_bt.f64", bt);
    wsbench::WriteDoubles(out / "arith_bv.f64", bv);

    std::vector<double> aligned(at.size()), sum(at.size());
    auto addAligned = [&](TAlignMode mode) {
        AlignSeries(at, bt, bv, mode, aligned);
        for (size_t i = 0; i < sum.size(); ++i) sum[i] = av[i] + aligned[i];
    };
    const double interp = Best(repeat, [&] { addAligned(TAlignMode::Interpolate); });
    wsbench::WriteDoubles(out / "arith_interp.f64", sum);
    const double last = Best(repeat, [&] { addAligned(TAlignMode::LastValue); });
    wsbench::WriteDoubles(out / "arith_last.f64", sum);
    const double match = Best(repeat, [&] { addAligned(TAlignMode::MatchTime); });
    const double derivative = Best(repeat, [&] { Derivative8(av, sum, 0); });
    double pearson = 0;
    const double pearsonSeconds = Best(repeat, [&] { pearson = PearsonR(av, sum); });
    const size_t m = std::min(bt.size(), at.size());
    double tau = 0, rho = 0;
    const double spearmanSeconds = Best(1, [&] { rho = SpearmanRho(std::span(av).first(m), std::span(bv).first(m)); });
    const double kendallSeconds = Best(1, [&] { tau = KendallTauB(std::span(av).first(m), std::span(bv).first(m)); });
    // All four coefficients as the correlation action computes them: one ordering for both rank ones.
    const double correlateSeconds =
        Best(1, [&] { return Correlate(std::span(av).first(m), std::span(bv).first(m)); });

    // The whole add action on charts: signals taken, aligned, added, the result chart made.
    auto chart = [&](const std::vector<double>& t, const std::vector<double>& v) {
        auto c = std::make_unique<TSignalChartData>();
        c->AddSignalForUnit(SignalDefinitionManager().BuiltInUnit("Celsius"));
        c->Headers().NewHeader();
        c->PointArray(0).Reserve(static_cast<int32_t>(t.size()));
        for (size_t i = 0; i < t.size(); ++i) c->PointArray(0).Add(static_cast<int32_t>(i), v[i], t[i]);
        return c;
    };
    auto ca = chart(at, av), cb = chart(bt, bv);
    const TActionSignal sa = TakeActionSignal(*ca, 0), sb = TakeActionSignal(*cb, 0);
    TArithmeticParameters p;
    p.Op = TArithmeticOp::Add;
    p.Align = TAlignMode::Interpolate;
    const double action = Best(repeat, [&] { ArithmeticChart(sa, sb, p); });

    std::printf("points=%lld\ncheck=%.6f %.6f %.6f\n", static_cast<long long>(n), pearson, rho, tau);
    std::printf("interp_seconds=%.6f\nlast_seconds=%.6f\nmatch_seconds=%.6f\nderivative8_seconds=%.6f\n", interp, last,
                match, derivative);
    std::printf("pearson_seconds=%.6f\nspearman_seconds=%.6f\nkendall_seconds=%.6f\ncorrelate_seconds=%.6f\n"
                "add_action_seconds=%.6f\n",
                pearsonSeconds, spearmanSeconds, kendallSeconds, correlateSeconds, action);
    return 0;
}
