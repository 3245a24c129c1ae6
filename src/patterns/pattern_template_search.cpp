/*
 * Finds where a stretch of a signal (the template) recurs in that same signal and turns the
 * matches into pattern occurrences. There are two measures, and each yields scored candidate
 * windows. The envelope measure counts the template points that fall inside a band around the
 * rescaled window. The correlation measure scores each window as a correlation coefficient; it
 * first rules out most windows with sliding sums and sliding dot products, then scores the rest
 * exactly, using two threads on long signals. ChooseBestFirst turns the candidates into timed
 * occurrences through an ordered list, and RunTemplateSearch checks the request, takes the
 * template from a point range or an SDX file, runs one measure and builds the report lines that
 * TemplatePatternChart and AppendTemplatePattern put into a new or an existing pattern chart.
 */
#include "patterns/pattern_template_search.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <future>
#include <limits>
#include <thread>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "charts/document_factory.h"
#include "charts/signal_chart_data.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "events/event_chart_editor.h"
#include "numerics/fft.h"
#include "operations/history_codes.h"
#include "operations/operation_history.h"
#include "patterns/ordered_pattern_list.h"
#include "patterns/pattern_chart_creation.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace {

// Sliding minimum and maximum over windows of n values; values that are not numbers take no part.
class SlidingRange {
public:
    // Holds a view of the values, not a copy, so they must outlive the object; n is the window
    // length.
    SlidingRange(std::span<const double> v, size_t n) : v_(v), n_(n) {}
    // Advances to the window starting at i (called with i = 0, 1, 2, ...).
    void Window(size_t i, long double& min, long double& max) {
        // Every value up to the window's last index enters the deques once, and next_ only grows,
        // so calls must come with non-decreasing i and a whole pass costs linear time.
        const size_t end = i + n_;
        for (; next_ < end; ++next_) {
            const double x = v_[next_];
            if (std::isnan(x)) continue;
            while (!mins_.empty() && v_[mins_.back()] >= x) mins_.pop_back();
            // mins_ holds indices whose values rise from front to back: a new value drops every
            // earlier one that is not below it, since those can never again be a window's minimum.
            // With values 3, 1, 2 and n = 2, window 0 leaves mins_ = {1} and maxs_ = {0, 1},
            // giving minimum 1 and maximum 3.
            mins_.push_back(next_);
            while (!maxs_.empty() && v_[maxs_.back()] <= x) maxs_.pop_back();
            // maxs_ mirrors mins_ with falling values; for window 1 the value 2 drops index 1,
            // index 0 then leaves by the front below, and the result is minimum 1 and maximum 2.
            maxs_.push_back(next_);
        }
        while (!mins_.empty() && mins_.front() < i) mins_.pop_front();
        while (!maxs_.empty() && maxs_.front() < i) maxs_.pop_front();
        // A window with no number in it reports 0 for both, which StatisticsOf turns into
        // amplitude 1 and middle 0.
        min = mins_.empty() ? 0 : v_[mins_.front()];
        max = maxs_.empty() ? 0 : v_[maxs_.front()];
    }

private:
    std::span<const double> v_;
    size_t n_;
    size_t next_ = 0;
    std::deque<size_t> mins_, maxs_;
};

// Amplitude is max - min, replaced by 1 when it is zero so the envelope measure can divide by it;
// Middle is the midpoint, so min 2 and max 6 give amplitude 4 and middle 4.
TWindowStatistics StatisticsOf(long double min, long double max) {
    TWindowStatistics s;
    s.Minimum = min;
    s.Maximum = max;
    s.Amplitude = std::fabs(max - min);
    if (s.Amplitude == 0) s.Amplitude = 1;
    s.Middle = (max + min) / 2;
    return s;
}

// True for zero or one value; with two or more, a NaN fails the == test, so such a span counts as
// not all equal.
bool AllEqual(std::span<const double> v) {
    for (size_t k = 1; k < v.size(); ++k)
        if (!(v[k] == v[0])) return false;
    return true;
}

std::string TrimmedNumberText(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

} // namespace

// One pass that skips NaN; when there is no number at all, min and max stay 0, so the result has
// amplitude 1 and middle 0.
TWindowStatistics WindowStatistics(std::span<const double> values) {
    long double min = 0, max = 0;
    bool any = false;
    for (double x : values) {
        if (std::isnan(x)) continue;
        if (!any || x < min) min = x;
        if (!any || x > max) max = x;
        any = true;
    }
    return StatisticsOf(min, max);
}

// --- Envelope ---

std::vector<TTemplateCandidate> TPatternTemplateSearch::EnvelopeCandidates(std::span<const double> templ,
                                                                           const TEnvelopeOptions& o,
                                                                           std::span<const double> values) {
    std::vector<TTemplateCandidate> out;
    const size_t n = templ.size(), total = values.size();
    // An empty template, or one longer than the signal, leaves no window to test.
    if (n == 0 || n > total) return out;
    const TWindowStatistics t = WindowStatistics(templ);
    // band is the half-width of the envelope in template units: template amplitude 10 and
    // EnvelopeSize 20 give 10 * 20 / 100 / 2 = 1, so a point hits when it lies within 1 of its
    // template point.
    const long double band = t.Amplitude * static_cast<long double>(o.EnvelopeSize) / 100.0L / 2.0L;
    const long double threshold = static_cast<long double>(o.Threshold) / 100.0L;
    const long double ln = static_cast<long double>(n);
    // The fewest hits that reach the threshold: a window that can no longer get there is left early.
    size_t needed = n + 1;
    // needed is the smallest hit count h with h / n at least the threshold fraction. With n = 8
    // and Threshold 60, h = 5 is the first count reaching 0.6 (5/8 = 0.625). A threshold of 0
    // makes every window a candidate.
    for (size_t h = 0; h <= n; ++h)
        if (threshold <= static_cast<long double>(h) / ln) {
            needed = h;
            break;
        }
    // Only a threshold above 100 % leaves needed at n + 1, and then no window can qualify.
    if (needed > n) return out;
    std::vector<long double> centred(n);
    // The template measured from its own middle, computed once and compared with each window
    // measured from that window's middle.
    for (size_t k = 0; k < n; ++k) centred[k] = static_cast<long double>(templ[k]) - t.Middle;
    const long double lo = o.MinimumRange, hi = o.MaximumRange;
    // Windows are visited in increasing start order, which SlidingRange requires.
    SlidingRange range(values, n);
    for (size_t i = 0; i + n <= total; ++i) {
        long double wmin, wmax;
        range.Window(i, wmin, wmax);
        const TWindowStatistics w = StatisticsOf(wmin, wmax);
        size_t hits = 0;
        for (size_t k = 0; k < n; ++k) {
            // Even if every remaining point hit, the window could not reach needed, so the rest of
            // it is not examined and the window is not reported.
            if (hits + (n - k) < needed) break;
            const long double v = values[i + k];
            // With the level test on, a value outside [MinimumRange, MaximumRange] never counts as
            // a hit.
            if (o.LevelDependant && !(lo <= v && v <= hi)) continue;
            // Amplitude dependant compares the raw deviations from the two middles. Otherwise the
            // window is rescaled to the template's amplitude: template amplitude 10 and window
            // amplitude 5 double each window deviation before the comparison.
            const long double d = o.AmplitudeDependant ? centred[k] - (v - w.Middle)
                                                       : centred[k] - (v - w.Middle) * t.Amplitude / w.Amplitude;
            // A NaN value makes d NaN and this comparison fails, so such a point never scores.
            if (std::fabs(d) <= band) ++hits;
        }
        // Hit is the share of points inside the band, in percent: 6 hits of 8 give 75.
        if (hits >= needed)
            out.push_back({static_cast<int32_t>(i), static_cast<long double>(hits) / ln * 100.0L});
    }
    return out;
}

// --- Correlation ---

namespace {

// A is the template's sum of squares, the template's part of the denominator. RunTemplateSearch
// centres the template on its mean before the search, so here A is the template's spread.
long double TemplateSquares(std::span<const double> templ) {
    long double a = 0;
    for (double t : templ) a += static_cast<long double>(t) * t;
    return a;
}

// The score of the window w around its mean m: 100 S / sqrt(A B) with S the sum of (w - m) t and B
// the sum of (w - m)^2, in two running sums each.
long double ScoreAroundMean(std::span<const double> templ, long double a, const double* w, long double m) {
    const size_t n = templ.size();
    const double* t = templ.data();
    long double s0 = 0, s1 = 0, b0 = 0, b1 = 0;
    size_t k = 0;
    // Even and odd positions go to separate sums; an odd n leaves one last value, which joins the
    // first sums.
    for (; k + 2 <= n; k += 2) {
        const long double d0 = static_cast<long double>(w[k]) - m;
        const long double d1 = static_cast<long double>(w[k + 1]) - m;
        s0 += d0 * static_cast<long double>(t[k]);
        s1 += d1 * static_cast<long double>(t[k + 1]);
        b0 += d0 * d0;
        b1 += d1 * d1;
    }
    if (k < n) {
        const long double d = static_cast<long double>(w[k]) - m;
        s0 += d * static_cast<long double>(t[k]);
        b0 += d * d;
    }
    const long double ss = s0 + s1, bb = b0 + b1;
    // With no spread in the template or in the window the coefficient is undefined; it is reported
    // as -100, the lowest score, so such windows never pass a threshold of 0 or more.
    if (a * bb == 0) return -100;
    // |S| never exceeds sqrt(A B), so scores lie between -100 and 100 up to rounding.
    return ss * 100.0L / std::sqrt(a * bb);
}

// The direct score with the template's sum of squares given (the template is not constant). Two
// running sums each, so that the additions do not all wait on one another (more would not fit the
// x87 register stack).
long double DirectScore(std::span<const double> templ, long double a, std::span<const double> values, size_t start) {
    const size_t n = templ.size();
    const double* w = values.data() + start;
    long double sum0 = 0, sum1 = 0;
    bool equal = true;
    // The mean and the test for equal values share one pass. A NaN never equals first, so it
    // clears equal and then makes the mean and the score NaN, which fails every score > threshold
    // test.
    const double first = w[0];
    size_t k = 0;
    for (; k + 2 <= n; k += 2) {
        sum0 += w[k];
        sum1 += w[k + 1];
        equal &= (w[k] == first) & (w[k + 1] == first);
    }
    if (k < n) {
        sum0 += w[k];
        equal &= w[k] == first;
    }
    // Equal values have no spread (B = 0), whatever the rounding of their mean says.
    if (equal) return -100;
    return ScoreAroundMean(templ, a, w, (sum0 + sum1) / static_cast<long double>(n));
}

// The sums over the even and the odd positions of the window last scored, for the next one.
struct HalfSums {
    // SIZE_MAX marks that no window has been scored yet. SIZE_MAX + 1 wraps to 0, which is why
    // DirectScoreNotFlat also asks for start > 0.
    size_t Window = SIZE_MAX;
    // The sum over the odd positions of window Window, added in position order.
    long double Odd = 0;
};

// DirectScore of a window whose values are not all equal, with the same digits: the sum over the
// even positions of window i is the sum over the odd positions of window i - 1 (with one more value
// at the end when n is odd), added in the same order, so consecutive windows share it.
long double DirectScoreNotFlat(std::span<const double> templ, long double a, std::span<const double> values, size_t start,
                               HalfSums& half) {
    const size_t n = templ.size();
    const double* w = values.data() + start;
    long double sum0 = 0, sum1 = 0;
    size_t k = 0;
    // Reused only right after window start - 1 was scored. With n = 5, the odd positions of window
    // 9 are values 10 and 12 and the even positions of window 10 are values 10, 12 and 14, so only
    // value 14 is added.
    if (half.Window + 1 == start && start > 0) {
        sum0 = half.Odd;
        if (n % 2 == 1) sum0 += w[n - 1];
        for (k = 1; k < n; k += 2) sum1 += w[k];
    } else {
        for (; k + 2 <= n; k += 2) {
            sum0 += w[k];
            sum1 += w[k + 1];
        }
        if (k < n) sum0 += w[k];
    }
    // Recorded for the next call; a window that is not scored breaks the chain, and the next call
    // recomputes its sums.
    half.Window = start;
    half.Odd = sum1;
    return ScoreAroundMean(templ, a, w, (sum0 + sum1) / static_cast<long double>(n));
}

} // namespace

long double TPatternTemplateSearch::CorrelationScore(std::span<const double> templ, std::span<const double> values,
                                                     int32_t start) {
    // A constant template has A = 0 and no shape, so its score is -100 everywhere. start must
    // leave room for the whole template within values.
    if (AllEqual(templ)) return -100;
    return DirectScore(templ, TemplateSquares(templ), values, static_cast<size_t>(start));
}

std::vector<TTemplateCandidate> TPatternTemplateSearch::CorrelationCandidatesDirect(std::span<const double> templ,
                                                                                    double threshold,
                                                                                    std::span<const double> values) {
    std::vector<TTemplateCandidate> out;
    const size_t n = templ.size(), total = values.size();
    if (n == 0 || n > total) return out;
    // A flat template scores -100 at every window, so the test is made once here and not per
    // window.
    const bool flat = AllEqual(templ);
    const long double a = TemplateSquares(templ);
    // Each window is scored on its own, n steps per window, with no pruning; only scores strictly
    // above the threshold are kept.
    for (size_t i = 0; i + n <= total; ++i) {
        const long double score = flat ? -100.0L : DirectScore(templ, a, values, i);
        if (score > threshold) out.push_back({static_cast<int32_t>(i), score});
    }
    return out;
}

namespace {

// Window states. The checks below rely on kFlat and kKeep being odd and kSkip and kTest being
// even, so one bit tells which windows need work.
constexpr uint8_t kSkip = 0, kFlat = 1, kTest = 2, kKeep = 3;

struct TPruneInput {
    const double* Dot;           // sliding dot products of the shifted values with the template
    const double* Sums;          // sums of the window's shifted values
    const double* Spreads;       // B: sums of squares about the window's mean
    const double* SpreadErrors;  // bounds of B's rounding
    // DotBound bounds the error of the dot products; InvN is 1/n, SumT the template sum, A its sum
    // of squares, and Threshold the score to beat.
    double DotBound, InvN, SumT, A, Threshold;
};

// Turns kTest into kKeep for every window that may reach the threshold: one whose spread is not
// clearly above its rounding, or whose approximate score 100 S / sqrt(A B) plus the margin (four
// times the error the approximations can have) exceeds the threshold. Windows are independent, two at
// a time where the processor offers it; both ways compute the same numbers.
void MarkWindowsToScore(const TPruneInput& in, uint8_t* state, size_t count) {
    size_t j = 0;
#if defined(__SSE2__)
    // Constants broadcast to both lanes; absMask clears the sign bit, so and-ing with it gives
    // each lane's absolute value.
    const __m128d invN = _mm_set1_pd(in.InvN), sumT = _mm_set1_pd(in.SumT), a = _mm_set1_pd(in.A),
                  threshold = _mm_set1_pd(in.Threshold), dotBound = _mm_set1_pd(in.DotBound),
                  absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFLL)), one = _mm_set1_pd(1.0),
                  eight = _mm_set1_pd(8.0), two = _mm_set1_pd(2.0), hundred = _mm_set1_pd(100.0),
                  four = _mm_set1_pd(4.0), tiny = _mm_set1_pd(1e-12), relative = _mm_set1_pd(1e-9),
                  absolute = _mm_set1_pd(1e-7);
    for (; j + 2 <= count; j += 2) {
        const __m128d sp = _mm_loadu_pd(in.Sums + j), b = _mm_loadu_pd(in.Spreads + j),
                      bError = _mm_loadu_pd(in.SpreadErrors + j), dot = _mm_loadu_pd(in.Dot + j);
        // S = dot - sum * SumT / n. The dot product of the shifted window with the template, minus
        // this correction, equals the window's sum of (x - mean) t, because the offset and the
        // window mean cancel.
        const __m128d correction = _mm_mul_pd(_mm_mul_pd(sp, invN), sumT);
        const __m128d s = _mm_sub_pd(dot, correction);
        const __m128d inverseRoot = _mm_div_pd(one, _mm_sqrt_pd(_mm_mul_pd(a, b)));
        const __m128d approx = _mm_mul_pd(_mm_mul_pd(s, hundred), inverseRoot);
        // The error allowed on S: the bound on the dot products plus a relative 1e-12 of the
        // correction and of its factors.
        const __m128d sError = _mm_add_pd(
            _mm_add_pd(dotBound, _mm_mul_pd(_mm_and_pd(correction, absMask), tiny)),
            _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(_mm_and_pd(sp, absMask), invN), tiny), _mm_and_pd(sumT, absMask)));
        // The margin turns the errors of S and B into score points: S's error times 100 / sqrt(A
        // B), plus B's relative error halved (the square root halves it), all taken four times,
        // plus small relative and absolute terms.
        const __m128d margin = _mm_add_pd(
            _mm_add_pd(_mm_mul_pd(_mm_mul_pd(four, hundred),
                                  _mm_add_pd(_mm_mul_pd(sError, inverseRoot), _mm_div_pd(bError, _mm_mul_pd(two, b)))),
                       _mm_mul_pd(relative, _mm_and_pd(approx, absMask))),
            absolute);
        // A window is sound only when B exceeds eight times its error bound. B = 0, a B made
        // negative by rounding, and a NaN all fail this test and keep the window, so their
        // infinite or NaN approx is never used to prune.
        const __m128d sound = _mm_cmpgt_pd(b, _mm_mul_pd(eight, bError));
        const __m128d prune = _mm_and_pd(sound, _mm_cmple_pd(_mm_add_pd(approx, margin), threshold));
        // Bit 0 is the lane of window j and bit 1 that of window j + 1. Only windows still in
        // kTest change, so skipped and flat windows keep their states.
        const int pruned = _mm_movemask_pd(prune);
        if (state[j] == kTest && !(pruned & 1)) state[j] = kKeep;
        if (state[j + 1] == kTest && !(pruned & 2)) state[j + 1] = kKeep;
    }
#endif
    // Handles the window left over after the pairs, or every window without SSE2, with the same
    // formulas.
    for (; j < count; ++j) {
        if (state[j] != kTest) continue;
        const double sp = in.Sums[j], b = in.Spreads[j], bError = in.SpreadErrors[j];
        const double correction = sp * in.InvN * in.SumT;
        const double s = in.Dot[j] - correction;
        const double inverseRoot = 1.0 / std::sqrt(in.A * b);
        const double approx = s * 100.0 * inverseRoot;
        const double sError =
            in.DotBound + std::fabs(correction) * 1e-12 + std::fabs(sp) * in.InvN * 1e-12 * std::fabs(in.SumT);
        const double margin = 4.0 * 100.0 * (sError * inverseRoot + bError / (2 * b)) + 1e-9 * std::fabs(approx) + 1e-7;
        const bool prune = b > 8 * bError && approx + margin <= in.Threshold;
        if (!prune) state[j] = kKeep;
    }
}

} // namespace

std::vector<TTemplateCandidate> TPatternTemplateSearch::CorrelationCandidates(std::span<const double> templ, double threshold,
                                                                              std::span<const double> values) {
    std::vector<TTemplateCandidate> out;
    const size_t n = templ.size(), total = values.size();
    if (n == 0 || n > total) return out;
    if (AllEqual(templ)) return CorrelationCandidatesDirect(templ, threshold, values);  // -100 everywhere

    // Values shifted by their mean keep the transform's rounding small.
    long double mean = 0;
    // finite counts the values that are not NaN (infinities included); when it differs from total,
    // the NaN-aware loop runs.
    size_t finite = 0;
    for (double x : values)
        if (!std::isnan(x)) {
            mean += x;
            ++finite;
        }
    const double offset = finite ? static_cast<double>(mean / static_cast<long double>(finite)) : 0.0;
    const double* const v = values.data();

    const long double a = TemplateSquares(templ);
    long double sumT = 0;
    for (double t : templ) sumT += t;
    // Double copies of A and the template sum feed the pruning test; the direct scores keep the
    // long double A.
    const double ad = static_cast<double>(a);
    const double sumTd = static_cast<double>(sumT);
    const double invN = 1.0 / static_cast<double>(n);
    // Sliding sums over the window in double, recomputed every kRefresh windows so that their drift
    // stays far below the error allowed for them.
    constexpr size_t kRefresh = 256;
    // The window loop over windowCount windows from window from, twice over: for signals with values
    // that are not numbers and for the usual ones, which need no test of every value. Indices inside are
    // counted from window from; from is a multiple of kRefresh, so the sums are refreshed where one loop
    // over all windows refreshes them.
    auto run = [&](auto nanTag, size_t from, size_t windowCount, std::vector<TTemplateCandidate>& out) {
        // kNans selects, at compile time, whether NaN values become 0 in the shifted values and
        // are counted as they enter and leave a window.
        constexpr bool kNans = decltype(nanTag)::value;
        const double* const vb = v + from;
        // change(j) is 1 when value j differs from value j - 1. A NaN never equals anything, so it
        // counts as a change, and j = 0 has no neighbour.
        auto change = [vb](size_t j) { return j > 0 && !(vb[j] == vb[j - 1]) ? 1 : 0; };
        // In the NaN loop a NaN enters the sums as 0, so the sums stay numbers; windows holding
        // one are skipped through the NaN count anyway.
        auto shifted = [vb, offset](size_t j) {
            const double x = vb[j];
            if constexpr (kNans) return std::isnan(x) ? 0.0 : x - offset;
            else return x - offset;
        };
        // The sliding sums; the number of values that are not numbers; the number of changes between
        // neighbours.
        double p = 0, q = 0, blockMaxQ = 0;
        // p and q are the sum and the sum of squares of the current window's shifted values, and
        // blockMaxQ is the largest q since the last refresh, which scales the error bound; all
        // three carry over from one block to the next.
        int64_t nanCount = 0, changeCount = 0;
        size_t windows = 0;  // windows visited so far
        // One chain per run, so the two threads never share it.
        HalfSums half;
        // Per block: the windows' sums and states in order, then the pruning test of every window at
        // once (independent of one another), then the direct scores of those left.
        std::vector<double> sums, spreads, spreadErrors;
        std::vector<uint8_t> state;  // kSkip, kFlat or kTest; after the test kTest or kKeep
        // SlidingDotProductBlocks calls this with count dot products at a time. The window index
        // comes from the windows counter, not from the first argument, so blocks must arrive in
        // window order without gaps.
        auto visit = [&](size_t /*first*/, const double* dot, size_t count, double dotBound) {
            // The buffers are reused and resized for each block, so the pruning test sees arrays
            // of exactly count entries.
            sums.resize(count);
            spreads.resize(count);
            spreadErrors.resize(count);
            state.resize(count);
            // Locals, kept in registers: the byte stores of the states could otherwise change anything
            // reached through a reference, as far as the compiler knows.
            const size_t first = windows;
            size_t i = first;
            int64_t nans = nanCount, changes = changeCount;
            double* const sumOut = sums.data();
            double* const spreadOut = spreads.data();
            double* const errorOut = spreadErrors.data();
            uint8_t* const stateOut = state.data();
            double sp = p, sq = q, maxQ = blockMaxQ;
            for (size_t j = 0; j < count; ++j, ++i) {
                // Every kRefresh-th window, counted from the run's start (a multiple of kRefresh),
                // sums its n values afresh: windows 0, 256, 512 and so on. Sliding drift therefore
                // builds up over at most 255 steps.
                if (i % kRefresh == 0) {
                    // In four running sums: no more rounding than one, a quarter of the wait.
                    double a0 = 0, a1 = 0, a2 = 0, a3 = 0, q0 = 0, q1 = 0, q2 = 0, q3 = 0;
                    size_t k = 0;
                    for (; k + 4 <= n; k += 4) {
                        const double x0 = shifted(i + k), x1 = shifted(i + k + 1), x2 = shifted(i + k + 2),
                                     x3 = shifted(i + k + 3);
                        a0 += x0;
                        a1 += x1;
                        a2 += x2;
                        a3 += x3;
                        q0 += x0 * x0;
                        q1 += x1 * x1;
                        q2 += x2 * x2;
                        q3 += x3 * x3;
                    }
                    for (; k < n; ++k) {
                        const double x = shifted(i + k);
                        a0 += x;
                        q0 += x * x;
                    }
                    sp = (a0 + a1) + (a2 + a3);
                    sq = (q0 + q1) + (q2 + q3);
                    maxQ = sq;
                } else {
                    // Sliding step: the value at i - 1 leaves and the value at i + n - 1 enters.
                    const double gone = shifted(i - 1), in = shifted(i + n - 1);
                    sp += in - gone;
                    sq += in * in - gone * gone;
                    // maxQ only grows until the next refresh, so the error bound covers the
                    // largest sum the updates passed through.
                    maxQ = std::max(maxQ, sq);
                }
                // The first window counts its NaNs and changes in full; later windows update the
                // counts by what leaves and what enters.
                if (i == 0) {
                    for (size_t k = 0; k < n; ++k) nans += std::isnan(vb[k]) ? 1 : 0;
                    for (size_t k = 1; k < n; ++k) changes += change(k);
                } else {
                    // With no NaN in the signal the count stays 0, so this update is left out.
                    if constexpr (kNans)
                        nans += (std::isnan(vb[i + n - 1]) ? 1 : 0) - (std::isnan(vb[i - 1]) ? 1 : 0);
                    // Window i has the neighbour pairs (i, i+1) through (i+n-2, i+n-1). With n =
                    // 3, moving to window i drops the pair (i-1, i), counted by change(i), and
                    // adds the pair (i+1, i+2), counted by change(i+n-1).
                    changes += change(i + n - 1) - change(i);
                }
                // The score is not a number; equal values have no spread.
                stateOut[j] = nans > 0 ? kSkip : (changes == 0 ? kFlat : kTest);
                sumOut[j] = sp;
                // B = q - p^2 / n, the sum of squares about the window mean; cancellation can make
                // it tiny or negative, which the soundness test catches. The 1e-300 term keeps the
                // error bound positive, so a window with B exactly 0 is never sound.
                spreadOut[j] = sq - sp * sp * invN;
                // 2n roundings of the refreshed sums plus up to kRefresh updates, each within a few
                // units of the largest sum: 1e-12 of it covers them with room to spare.
                errorOut[j] = 1e-12 * (maxQ + sq) + 1e-300;
            }
            // The block's final sums and counts carry over to the next block.
            p = sp;
            q = sq;
            blockMaxQ = maxQ;
            nanCount = nans;
            changeCount = changes;
            windows = i;

            const TPruneInput in{dot, sums.data(), spreads.data(), spreadErrors.data(), dotBound, invN, sumTd, ad, threshold};
            MarkWindowsToScore(in, stateOut, count);
            for (size_t j = 0; j < count; ++j) {
#if defined(__SSE2__)
                // Most windows are pruned or skipped (even states): sixteen at a time past them, to the
                // next flat or kept one (odd states).
                static_assert(kFlat % 2 == 1 && kKeep % 2 == 1 && kSkip % 2 == 0 && kTest % 2 == 0);
                // Only while 16 states remain; the tail is stepped one window at a time.
                if (j + 16 <= count) {
                    const __m128i states = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stateOut + j));
                    // Shifting each 16-bit lane left by 7 moves bit 0 of every byte to that byte's
                    // top bit, and movemask collects the 16 top bits: bit b is set when window j +
                    // b is flat or kept.
                    const int odd = _mm_movemask_epi8(_mm_slli_epi16(states, 7));
                    if (odd == 0) {
                        // None of these 16 needs work, so the loop steps past them (its own
                        // increment adds the last 1).
                        j += 15;
                        continue;
                    }
                    // Jumps to the first window that needs work; the windows before it are pruned
                    // or skipped.
                    j += static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(odd)));
                }
#endif
                // The absolute window index: the run's start, plus the block's first window, plus
                // the position within the block.
                const size_t w = from + first + j;
                if (stateOut[j] == kFlat) {
                    // A flat window scores -100 and is reported only if the threshold is below
                    // that.
                    if (-100.0L > threshold) out.push_back({static_cast<int32_t>(w), -100});
                } else if (stateOut[j] == kKeep) {
                    // Kept windows that follow one another reuse the half sums; a kept window
                    // after a gap recomputes them.
                    const long double score = DirectScoreNotFlat(templ, a, values, w, half);
                    if (score > threshold) out.push_back({static_cast<int32_t>(w), score});
                }
            }
        };
        // The subspan holds exactly the values of windowCount windows: the last window starts at
        // from + windowCount - 1 and ends n - 1 values later.
        SlidingDotProductBlocks(values.subspan(from, windowCount + n - 1), offset, templ, visit);
    };
    auto scan = [&](size_t from, size_t windowCount, std::vector<TTemplateCandidate>& part) {
        // The NaN-aware loop runs only when some value is NaN.
        if (finite != total) run(std::true_type{}, from, windowCount, part);
        else run(std::false_type{}, from, windowCount, part);
    };
    // A long signal in two halves on two threads. Each window's test and direct score are its own and
    // the halves refresh their sums where one pass does, so they find the same candidates with the same
    // scores, which are put in the order of their windows.
    const size_t windowCount = total - n + 1;
    // The split is rounded down to a multiple of kRefresh: windowCount 100000 gives 50000 / 256 =
    // 195 whole blocks, so the second half starts at window 49920.
    const size_t split = windowCount / 2 / kRefresh * kRefresh;
    constexpr size_t kParallelWindows = size_t{1} << 16;
    // Two threads are used only from 65536 windows on and when at least two hardware threads are
    // reported; hardware_concurrency returns 0 when the count is unknown, and that keeps the
    // search on one thread.
    if (windowCount >= kParallelWindows && std::thread::hardware_concurrency() >= 2) {
        std::vector<TTemplateCandidate> later;
        // The second half writes only into later, and each run keeps its sums and buffers in its
        // own locals, so the two threads write to no common object.
        auto second = std::async(std::launch::async, [&] { scan(split, windowCount - split, later); });
        scan(0, split, out);  // on failure, second's future waits for it before later goes
        second.get();
        // Every window in the second half follows the first half's windows, so appending keeps the
        // candidates in window order.
        out.insert(out.end(), later.begin(), later.end());
    } else {
        scan(0, windowCount, out);
    }
    return out;
}

// --- Choice ---

void TPatternTemplateSearch::ChooseBestFirst(int32_t id, const std::vector<TTemplateCandidate>& candidates, int32_t length,
                                             std::span<const double> times, tPatternDataWriteList& out) {
    // No candidates, or a length that is not positive, give no occurrences.
    if (candidates.empty() || length <= 0) return;
    // items is sized once and never grows, so the pointers the list keeps stay valid until the
    // list is emptied.
    std::vector<TPatternData> items(candidates.size());
    tOrderedPatternList list(static_cast<int32_t>(candidates.size()), tOrderedPatternList::RemoveOverlaps,
                             tComparitor(TPatternComparison::ByHit, false, TPatternComparison::ByHit, false));
    for (size_t c = 0; c < candidates.size(); ++c) {
        // Start and End are the times of the window's first and last points: a window starting at
        // point 10 with length 5 spans times[10] to times[14]. A window that runs past the end of
        // times is dropped.
        const size_t first = static_cast<size_t>(candidates[c].Start);
        const size_t last = first + static_cast<size_t>(length) - 1;
        if (last >= times.size()) continue;
        TPatternData& p = items[c];
        p.Type = id;
        p.Start = times[first];
        p.End = times[last];
        p.SetHit(candidates[c].Hit);
        list.Insert(&p);
    }
    double start = 0, end = 0;
    // Each popped entry is copied into an owned occurrence because items ends with this call; the
    // amplitude is left NaN here, and AppendTemplatePattern measures it from the signal.
    while (const TData* best = list.PopBest(start, end)) {
        auto p = std::make_unique<TPatternData>(*static_cast<const TPatternData*>(best));
        p->Amplitude = TExtended::NaN();
        out.Add(std::move(p));
    }
}

void TPatternTemplateSearch::EnvelopeSearch(int32_t id, std::span<const double> templ, const TEnvelopeOptions& options,
                                            tPatternDataWriteList& out, std::span<const double> times,
                                            std::span<const double> values) {
    // An empty template finds nothing.
    if (templ.empty()) return;
    ChooseBestFirst(id, EnvelopeCandidates(templ, options, values), static_cast<int32_t>(templ.size()), times, out);
}

void TPatternTemplateSearch::CorrelationSearch(int32_t id, std::span<const double> templ, double threshold,
                                               tPatternDataWriteList& out, std::span<const double> times,
                                               std::span<const double> values) {
    // An empty template finds nothing.
    if (templ.empty()) return;
    ChooseBestFirst(id, CorrelationCandidates(templ, threshold, values), static_cast<int32_t>(templ.size()), times, out);
}

// --- Template files ---

std::filesystem::path NextTemplateFileName(const std::filesystem::path& dataRoot) {
    // Tries TPL1.SDX, TPL2.SDX and so on, and returns the first name that does not exist, so the
    // number of a deleted file is reused. exists with an error code returns false on error, and
    // such a name is taken as free.
    const std::filesystem::path folder = dataRoot / TemplateFolder;
    for (int64_t n = 1;; ++n) {
        std::filesystem::path p = folder / ("TPL" + std::to_string(n) + ".SDX");
        std::error_code ec;
        if (!std::filesystem::exists(p, ec)) return p;
    }
}

std::vector<std::filesystem::path> TemplateFiles(const std::filesystem::path& dataRoot) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    const std::filesystem::path folder = dataRoot / TemplateFolder;
    // A missing or unreadable folder sets ec and yields an empty list; an error while advancing
    // ends the listing with the files found so far.
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        if (it->is_directory(ec)) continue;
        std::string ext = it->path().extension().string();
        // The extension is compared in capitals, so .sdx and .Sdx files count too.
        for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (ext == ".SDX") files.push_back(it->path());
    }
    // Plain path order, so TPL10.SDX comes before TPL2.SDX.
    std::sort(files.begin(), files.end());
    return files;
}

void SaveTemplateFile(const std::filesystem::path& file, const TSignalDefinition* definition, const std::string& comment,
                      std::span<const SignalPoint> points) {
    if (definition == nullptr) throw Error("The signal has no definition");
    std::error_code ec;
    // The folders are created first; create_directories leaves existing folders as they are.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) throw Error("Cannot create the folder " + file.parent_path().string() + ": " + ec.message());
    TSignalChartData doc(LoadFull);
    auto copy = definition->Copy(true);
    // The saved definition carries the comment as its description.
    copy->Description = comment;
    const int32_t s = doc.AddSignal(std::move(copy));
    // A header is created when there is none, because Header0 is written next.
    if (doc.Headers().Count() == 0) doc.Headers().NewHeader();
    doc.Header0()->Created = Now();
    ArrayOfSignalPoint& target = doc.PointArray(s);
    target.Reserve(static_cast<int32_t>(points.size()));
    int32_t number = 1;
    // Points are renumbered 1, 2, 3 and so on, whatever their numbers were in the signal; values
    // and times are kept.
    for (const SignalPoint& p : points) target.Add(number++, p.Value, p.Time);
    doc.SetFileName(file);
    doc.Save();
}

std::vector<SignalPoint> LoadTemplateFile(const std::filesystem::path& file, std::string* comment) {
    // A document that is not a signal document, or one with no point arrays, is rejected.
    ResultDataPtr doc = OpenDocument(file, LoadFull, KindBit(TFileKind::SDX), nullptr);
    auto* signal = dynamic_cast<TSignalDocument*>(doc.get());
    if (signal == nullptr || signal->ArrayCount() == 0) throw Error("The template file " + file.filename().string() + " holds no signal");
    // The comment is the first definition's description, or empty when there is no definition.
    if (comment) *comment = signal->DefinitionCount() > 0 && signal->Definition(0) ? signal->Definition(0)->Description : "";
    const auto pts = signal->PointArray(0).Points();
    return {pts.begin(), pts.end()};
}

// --- The command ---

void CheckTemplateRequest(const TTemplateSearchRequest& r, const tPatternDefinitionWriteList* existing) {
    // The threshold is read from the envelope options for both measures; a NaN also fails this
    // range test.
    const double threshold = r.Envelope.Threshold;
    if (!(threshold >= 0 && threshold <= 100))
        throw Error("The threshold must be between 0 and 100 %, not " + TrimmedNumberText(threshold));
    if (r.Measure == TTemplateMeasure::Envelope) {
        if (!(r.Envelope.EnvelopeSize >= 0 && r.Envelope.EnvelopeSize <= 100))
            throw Error("The envelope size must be between 0 and 100 %, not " + TrimmedNumberText(r.Envelope.EnvelopeSize));
        // The level range is checked only when the level test is on; an equal minimum and maximum
        // pass.
        if (r.Envelope.LevelDependant && !(r.Envelope.MinimumRange <= r.Envelope.MaximumRange))
            throw Error("The level range must run from its minimum to its maximum");
    }
    // Names are compared exactly, and empty entries in the list are passed over.
    if (existing)
        for (const auto& d : *existing)
            if (d && d->Name == r.Name) throw Error(PatternNameExistsMessage);
    if (r.UseFile && r.TemplateFile.empty()) throw Error("No template file given");
}

TTemplateSearchResult RunTemplateSearch(int32_t id, std::span<const SignalPoint> points, const TSignalDefinition* definition,
                                        const TTemplateSearchRequest& r, const std::filesystem::path& dataRoot,
                                        const tPatternDefinitionWriteList* existing, const TWavesifterProject* project) {
    CheckTemplateRequest(r, existing);
    TTemplateSearchResult result;
    std::vector<SignalPoint> templ;
    int32_t fromIndex = -1, toIndex = -1;
    // The range is given by point numbers, not positions: the first point carrying From and the
    // first carrying To mark it, both included. From 5 and To 9, over points numbered 1, 2, 3 and
    // so on, take five points.
    if (!r.UseFile) {
        for (size_t i = 0; i < points.size(); ++i) {
            if (fromIndex < 0 && points[i].Number == r.From) fromIndex = static_cast<int32_t>(i);
            if (toIndex < 0 && points[i].Number == r.To) toIndex = static_cast<int32_t>(i);
        }
        // An unknown number at either end, or To lying before From, stops the run.
        if (fromIndex < 0 || toIndex < 0 || toIndex < fromIndex) throw Error(InvalidTemplateRangeMessage);
        templ.assign(points.begin() + fromIndex, points.begin() + toIndex + 1);
    } else {
        templ = LoadTemplateFile(r.TemplateFile);
    }
    // A template longer than the signal fits no window.
    if (templ.size() > points.size())
        throw Error("The template (" + std::to_string(templ.size()) + " points) is longer than the signal (" +
                    std::to_string(points.size()) + " points)");
    std::vector<double> values(templ.size());
    for (size_t k = 0; k < templ.size(); ++k) values[k] = templ[k].Value;
    // A constant template is refused; an empty one passes this test, and the search then returns
    // nothing.
    if (!values.empty() && AllEqual(values))
        throw Error("The template has one constant value: it has no shape to search for");
    // Only a template taken from the signal is saved; its file gets the next free TPL number, and
    // the path goes into the result.
    if (!r.UseFile && r.SaveTemplate) {
        result.SavedTemplate = NextTemplateFileName(dataRoot);
        SaveTemplateFile(result.SavedTemplate, definition, r.Comment, templ);
    }

    // The times and values of the whole signal, position by position: values for the search, times
    // for the occurrences' start and end.
    std::vector<double> times(points.size()), target(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        times[i] = points[i].Time;
        target[i] = points[i].Value;
    }
    if (r.Measure == TTemplateMeasure::Correlation) {
        long double sum = 0;
        for (double v : values) sum += v;
        const long double mean = values.empty() ? 0 : sum / static_cast<long double>(values.size());
        // Centring the template on its mean makes S and A in the score the covariance and spread
        // terms of a correlation; the envelope search takes the template as it is.
        for (double& v : values) v = static_cast<double>(static_cast<long double>(v) - mean);
        TPatternTemplateSearch::CorrelationSearch(id, values, r.Envelope.Threshold, result.Occurrences, times, target);
    } else {
        TPatternTemplateSearch::EnvelopeSearch(id, values, r.Envelope, result.Occurrences, times, target);
    }

    // The type's Length is the template's point count, and its Id is the id the caller passed.
    result.Type = std::make_unique<TPatternDefinition>();
    result.Type->Name = r.Name;
    result.Type->Description = TemplateDescription;
    result.Type->Color = TemplatePatternColor;
    result.Type->Id = id;
    result.Type->Length = static_cast<int32_t>(templ.size());

    // Times are shown in the project's locale when there is a project, and otherwise in a fixed
    // date-time format.
    auto timeText = [&](double t) {
        return project ? FormatProjectDateTime(t, project->Locale) : FormatDateTime("ddddd tt", t);
    };
    // Report lines are (history code, text) pairs, kept in the order they are added.
    auto add = [&](std::string code, std::string text) { result.Report.emplace_back(std::move(code), std::move(text)); };
    using namespace history;
    add(SEP, SeparatorLine(PatternSeparatorWidth));
    add(PTPL, "Pattern Template Search");
    if (r.UseFile) {
        add("PTPLTemplate", "Pattern Template: \"" + r.TemplateFile.filename().string() + "\"");
    } else {
        // fromIndex and toIndex were set above, since UseFile is false on this path.
        add(PTPLFROM, "Range From: " + std::to_string(r.From) + " (" + timeText(points[static_cast<size_t>(fromIndex)].Time) + ")");
        add(PTPLTO, "Range To: " + std::to_string(r.To) + " (" + timeText(points[static_cast<size_t>(toIndex)].Time) + ")");
    }
    const bool correlation = r.Measure == TTemplateMeasure::Correlation;
    add(PTPLTYPE, std::string("Pattern Template Search Type: ") + (correlation ? "Correlation" : "Envelope"));
    if (!correlation)
        add(PENVTYPE, "Envelope Pattern Template Type: " +
                          (r.Envelope.LevelDependant ? "Level dependant (" + r.LevelMinText + "-" + r.LevelMaxText + ")"
                                                     : std::string("Level independant")) +
                          (r.Envelope.AmplitudeDependant ? " Amplitude dependant" : " Amplitude independant"));
    add(PTPLTHR, "Threshold (%): " + r.ThresholdText);
    if (!correlation) add(PTPLENVSIZ, "Envelope Size (%): " + r.EnvelopeSizeText);
    // The number of occurrences that ChooseBestFirst returned.
    add("PatternCount", "Patterns found: " + std::to_string(result.Occurrences.Count()));
    add(PTPLNAME, "Pattern Name: " + r.Name);
    return result;
}

namespace {

void CheckSearchedSignal(const TSignalDocument& chart, int32_t signal) {
    // The index must be valid both for the definitions and for the point arrays.
    if (signal < 0 || signal >= std::min(chart.DefinitionCount(), chart.ArrayCount()))
        throw Error("Signal index " + std::to_string(signal) + " is out of range");
}

} // namespace

std::unique_ptr<TPatternChartData> TemplatePatternChart(TSignalDocument& chart, int32_t signal,
                                                        const TTemplateSearchResult& result) {
    CheckSearchedSignal(chart, signal);
    const ArrayOfSignalPoint& points = chart.PointArray(signal);
    const TSignalDefinition* definition = chart.Definition(signal);
    tPatternDefinitionWriteList types;
    // The new chart gets its own copy of the pattern type, so result stays usable afterwards.
    types.Add(std::make_unique<TPatternDefinition>(*result.Type));
    auto doc = NewPatternChartDocument(chart.Project(), chart.FileName(), result.Occurrences, types, definition,
                                       chart.Headers().Count() > 0 ? chart.Header0() : nullptr, points.Points());
    // The source chart's history comes first, then the creation lines, then the report, so the new
    // chart's history records where it came from.
    CopyHistory(doc->OperationHistory(), chart.OperationHistory());
    AppendHistory(*doc, history::UnSaved, history::PTRN, history::CreatedPatternChart);
    AppendHistory(*doc, history::UnSaved, history::ORIG, history::OriginsFromFilePrefix + chart.ShortFileName());
    AppendHistory(*doc, history::UnSaved, history::SEP, history::SeparatorLine(history::PatternSeparatorWidth));
    for (const auto& [code, text] : result.Report) {
        // Each report line takes the source of the last history entry; the lines appended just
        // before guarantee there is one.
        const std::string path = doc->OperationHistory().back().Source;
        doc->OperationHistory().push_back({path, code, text});
    }
    return doc;
}

std::unique_ptr<TPatternChartData> NewTemplatePatternChart(TSignalDocument& chart, int32_t signal,
                                                           const TTemplateSearchRequest& request,
                                                           const std::filesystem::path& dataRoot,
                                                           TTemplateSearchResult* resultOut) {
    // The search needs every point, so a partly loaded chart is loaded fully first.
    if (!chart.IsFullyLoaded()) chart.ReloadFully();
    CheckSearchedSignal(chart, signal);
    // Id 0 and no name check, because the new chart holds only this pattern type.
    TTemplateSearchResult result = RunTemplateSearch(0, chart.PointArray(signal).Points(), chart.Definition(signal),
                                                     request, dataRoot, nullptr, chart.Project());
    auto doc = TemplatePatternChart(chart, signal, result);
    // The result is moved out only after the chart has been built from it.
    if (resultOut) *resultOut = std::move(result);
    return doc;
}

int32_t AppendTemplatePattern(TPatternDocument& chart, int32_t signal, const TTemplateSearchResult& result) {
    CheckSearchedSignal(chart, signal);
    const ArrayOfSignalPoint& points = chart.PointArray(signal);
    // The new type's id is the current type count, so it follows the existing types.
    const int32_t id = chart.PatternDefinitionCount();
    chart.AddPatternDefinition(result.Type->Name, result.Type->Description, "", id, result.Type->Color);
    for (const auto& o : result.Occurrences) {
        // Each occurrence is copied with its type set to the new id and its amplitude measured
        // from the signal between its start and end; a NaN amplitude stays NaN.
        auto p = std::make_unique<TPatternData>(*o);
        p->Type = id;
        const long double amplitude = SpanAmplitude(points.Points(), o->Start, o->End);
        if (std::isnan(amplitude)) p->Amplitude = TExtended::NaN();
        else p->SetAmplitude(amplitude);
        chart.PatternList().Add(std::move(p));
    }
    for (const auto& [code, text] : result.Report) {
        // The source for report lines is the last history entry's source, or else the chart's file
        // name, or else the unsaved marker.
        const std::string path = chart.OperationHistory().empty()
                                     ? (chart.HasFileName() ? chart.FileName().string() : std::string(history::UnSaved))
                                     : chart.OperationHistory().back().Source;
        chart.OperationHistory().push_back({path, code, text});
    }
    // Returns the number of occurrences added.
    return result.Occurrences.Count();
}

int32_t AddTemplatePattern(TPatternDocument& chart, int32_t signal, const TTemplateSearchRequest& request,
                           const std::filesystem::path& dataRoot) {
    if (!chart.IsFullyLoaded()) chart.ReloadFully();
    CheckSearchedSignal(chart, signal);
    // The id follows the existing types, and the name is checked against them so it cannot clash.
    const TTemplateSearchResult result =
        RunTemplateSearch(chart.PatternDefinitionCount(), chart.PointArray(signal).Points(), chart.Definition(signal),
                          request, dataRoot, &chart.PatternDefinitions(), chart.Project());
    return AppendTemplatePattern(chart, signal, result);
}

} // namespace ws
