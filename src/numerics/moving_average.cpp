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

// The sum of in[lo .. hi), added in order.
double WindowSum(const double* in, size_t lo, size_t hi) {
    double sum = 0;
    for (size_t i = lo; i < hi; ++i) sum += in[i];
    return sum;
}

// One central pass from in to out (distinct storage): the window of p is max(0, p - back) ...
// min(m - 1, p + ahead). Where the window is whole, the sum runs on (one value in, one out) and is
// summed afresh every RefreshEvery points, so rounding cannot build up over millions of points.
void CentralPass(const double* in, double* out, size_t m, size_t back, size_t ahead) {
    constexpr size_t RefreshEvery = 1024;
    const size_t width = back + ahead + 1;
    // Points whose window is cut at the start, whole, and cut at the end.
    const size_t headEnd = std::min(m, back);
    const size_t tailStart = m > ahead ? std::max(headEnd, m - ahead) : headEnd;
    TRunningSum head;
    size_t hi = 0;
    for (size_t p = 0; p < headEnd; ++p) {
        for (const size_t want = std::min(m, p + ahead + 1); hi < want; ++hi) head.Add(in[hi]);
        out[p] = head.Sum / static_cast<double>(hi);
    }
    if (headEnd < tailStart) {
        const double count = static_cast<double>(width);
        double sum = WindowSum(in, headEnd - back, headEnd + ahead + 1);
        out[headEnd] = sum / count;
        for (size_t p = headEnd + 1; p < tailStart; ++p) {
            if ((p - headEnd) % RefreshEvery == 0) sum = WindowSum(in, p - back, p + ahead + 1);
            else sum += in[p + ahead] - in[p - back - 1];
            out[p] = sum / count;
        }
    }
    if (tailStart < m) {
        // The window reaches the end: it only loses values from its start.
        size_t lo = tailStart > back ? tailStart - back : 0;
        TRunningSum tail;
        tail.Add(WindowSum(in, lo, m));
        for (size_t p = tailStart; p < m; ++p) {
            for (const size_t want = p > back ? p - back : 0; lo < want; ++lo) tail.Add(-in[lo]);
            out[p] = tail.Sum / static_cast<double>(m - lo);
        }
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
