#include "numerics/moving_average.h"

#include <algorithm>
#include <string>

#include "core/errors.h"

namespace ws {

namespace {

// A running sum with compensation, so that adding and removing values over millions of points does
// not drift.
struct TRunningSum {
    double Sum = 0, Carry = 0;
    void Add(double v) {
        const double y = v - Carry;
        const double t = Sum + y;
        Carry = (t - Sum) - y;
        Sum = t;
    }
};

// One central pass from in to out (distinct storage).
void CentralPass(const double* in, double* out, size_t m, size_t back, size_t ahead) {
    TRunningSum sum;
    // Window of point 0: 0 ... min(ahead, m - 1).
    size_t hi = 0;  // one past the window's last point
    size_t lo = 0;  // the window's first point
    for (; hi < std::min(ahead, m - 1) + 1; ++hi) sum.Add(in[hi]);
    for (size_t p = 0; p < m; ++p) {
        const size_t wantHi = std::min(m, p + ahead + 1);
        const size_t wantLo = p > back ? p - back : 0;
        while (hi < wantHi) sum.Add(in[hi++]);
        while (lo < wantLo) sum.Add(-in[lo++]);
        out[p] = sum.Sum / static_cast<double>(hi - lo);
    }
}

} // namespace

void CentralMovingAverage(std::span<const double> x, std::span<double> y, int64_t window, int64_t repeats,
                          std::vector<double>& scratch) {
    if (window < 1) throw Error("The window length must be at least 1: " + std::to_string(window));
    if (repeats < 0) throw Error("The number of repetitions must not be negative: " + std::to_string(repeats));
    if (x.size() != y.size()) throw Error("Filter input and output differ in length");
    const size_t m = x.size();
    if (x.data() != y.data()) std::copy(x.begin(), x.end(), y.begin());
    if (m == 0 || repeats == 0) return;
    const size_t w = std::min<size_t>(static_cast<size_t>(window), 2 * m - 1);
    const size_t back = w / 2, ahead = w - back - 1;
    scratch.resize(m);
    for (int64_t r = 0; r < repeats; ++r) {
        std::copy(y.begin(), y.end(), scratch.begin());
        CentralPass(scratch.data(), y.data(), m, back, ahead);
    }
}

void TrailingMovingAverage(std::span<const double> x, std::span<double> y, int64_t length, int64_t blockSize) {
    if (length < 1) throw Error("The window length must be at least 1: " + std::to_string(length));
    if (x.size() != y.size()) throw Error("Filter input and output differ in length");
    const size_t total = x.size(), l = static_cast<size_t>(length);
    const size_t block = blockSize > 0 ? static_cast<size_t>(blockSize) : std::max<size_t>(total, 1);
    for (size_t start = 0; start < total; start += block) {
        const size_t end = std::min(total, start + block);
        TRunningSum sum;
        for (size_t n = start; n < end; ++n) {
            sum.Add(x[n]);
            if (n - start >= l) sum.Add(-x[n - l]);
            y[n] = sum.Sum / static_cast<double>(std::min(l, n - start + 1));
        }
    }
}

} // namespace ws
