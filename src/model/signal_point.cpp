/*
 * Stores each signal's points in one contiguous block that grows by doubling and is copied with
 * memcpy, which needs SignalPoint to be trivially copyable. A separate list holds one such array
 * per signal, by index. Free helpers do binary time searches on time-ordered points, collect value
 * statistics, and do the time, rounding and number-format conversions the rest of the model uses.
 * Times are in days, so 86400 turns a day difference into seconds.
 */
#include "model/signal_point.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/large_pages.h"

namespace ws {

namespace {

// A block about to be filled from start to end: large ones get 2 MiB pages, so filling a fresh
// 10-million-point array takes a few hundred page faults instead of sixty thousand.
std::unique_ptr<SignalPoint[]> NewBlock(int32_t capacity) {
    // The elements are left uninitialised; callers must write every point before reading it.
    auto block = std::make_unique_for_overwrite<SignalPoint[]>(capacity);
    AdviseLargePages(block.get(), sizeof(SignalPoint) * static_cast<size_t>(capacity));
    return block;
}

} // namespace

ArrayOfSignalPoint::ArrayOfSignalPoint(int32_t capacity) {
    // Capacity is never below 1, so items_ always points to a block.
    capacity_ = capacity > 0 ? capacity : 1;
    items_ = NewBlock(capacity_);
}

ArrayOfSignalPoint::ArrayOfSignalPoint(std::unique_ptr<SignalPoint[]> block, int32_t count)
    : items_(std::move(block)), capacity_(count), count_(count) {
    // A null or empty block is replaced by a one-slot block with count 0, so items_ stays
    // non-null.
    if (!items_ || capacity_ <= 0) {
        capacity_ = 1;
        count_ = 0;
        items_ = std::make_unique_for_overwrite<SignalPoint[]>(1);
    }
}

// Copies only the count_ used points; the copy's capacity is max(count, 1), not the source's
// capacity.
ArrayOfSignalPoint::ArrayOfSignalPoint(const ArrayOfSignalPoint& other)
    : items_(NewBlock(std::max(other.count_, 1))),
      capacity_(std::max(other.count_, 1)), count_(other.count_) {
    if (count_) std::memcpy(items_.get(), other.items_.get(), sizeof(SignalPoint) * count_);
}

ArrayOfSignalPoint& ArrayOfSignalPoint::operator=(const ArrayOfSignalPoint& other) {
    // The full copy is built before this array is touched, then moved in.
    if (this != &other) *this = ArrayOfSignalPoint(other);
    return *this;
}

// Doubles the capacity, capped at INT32_MAX, e.g. 1,500,000,000 becomes 2,147,483,647; asking
// again at that cap throws.
int32_t ArrayOfSignalPoint::NextCapacity() const {
    constexpr int64_t limit = std::numeric_limits<int32_t>::max();
    if (capacity_ >= limit) throw Error("Too many points in one signal");
    return static_cast<int32_t>(std::min<int64_t>(int64_t{capacity_} * 2, limit));
}

// newCapacity must be at least count_, since count_ points are copied into the new block.
void ArrayOfSignalPoint::Grow(int32_t newCapacity) {
    auto block = NewBlock(newCapacity);
    if (count_) std::memcpy(block.get(), items_.get(), sizeof(SignalPoint) * count_);
    items_ = std::move(block);
    capacity_ = newCapacity;
}

void ArrayOfSignalPoint::SetCountUninitialised(int32_t n) {
    if (n < 0) throw ERangeError();
    // Points beyond the old count are not written here; the caller fills them.
    Reserve(n);
    count_ = n;
}

void ArrayOfSignalPoint::Delete(int32_t index) {
    if (index < 0 || index >= count_) throw ERangeError();
    // Shifts the tail left by one; deleting the last point moves zero bytes.
    std::memmove(items_.get() + index, items_.get() + index + 1, sizeof(SignalPoint) * (count_ - index - 1));
    --count_;
}

// Binary search over points sorted by ascending Time. On a miss, index holds the last probed slot,
// and an empty array leaves index untouched.
bool ArrayOfSignalPoint::FindTime(TDateTime time, int32_t& index) const {
    int32_t low = 0, high = count_ - 1;
    while (high >= low) {
        int32_t mid = low + (high - low) / 2;
        index = mid;
        double t = items_[mid].Time;
        if (time < t) high = mid - 1;
        else if (time > t) low = mid + 1;
        else return true;
    }
    return false;
}

// Reserves at least one slot.
MultiArrayOfSignalPoint::MultiArrayOfSignalPoint(int32_t slots) { items_.reserve(std::max(slots, 1)); }

int32_t MultiArrayOfSignalPoint::Add(std::unique_ptr<ArrayOfSignalPoint> array) {
    items_.push_back(std::move(array));
    return Count() - 1;
}

void MultiArrayOfSignalPoint::Insert(int32_t index, std::unique_ptr<ArrayOfSignalPoint> array) {
    if (index < 0 || index > Count()) throw ERangeError();
    items_.insert(items_.begin() + index, std::move(array));
}

ArrayOfSignalPoint& MultiArrayOfSignalPoint::GetArray(int32_t index) const {
    // An existing but null slot also throws.
    if (index < 0 || index >= Count() || !items_[index]) throw ERangeError();
    return *items_[index];
}

// The slot is erased, so later arrays move down one index.
std::unique_ptr<ArrayOfSignalPoint> MultiArrayOfSignalPoint::Extract(int32_t index) {
    if (index < 0 || index >= Count()) throw ERangeError();
    auto a = std::move(items_[index]);
    items_.erase(items_.begin() + index);
    return a;
}

// Min and Max start from the first point when nothing has been added yet. The sum is kept as long
// double, and an empty span changes nothing.
void TPointValueSums::Add(std::span<const SignalPoint> points) {
    if (points.empty()) return;
    double mn = Count ? Min : points[0].Value;
    double mx = Count ? Max : points[0].Value;
    long double sum = Sum;
    for (const SignalPoint& p : points) {
        const double v = p.Value;
        if (v < mn) mn = v;
        if (v > mx) mx = v;
        sum += v;
    }
    Min = mn;
    Max = mx;
    Sum = sum;
    Count += static_cast<int64_t>(points.size());
}

// On a miss, index is the insertion point: searching 4 in times 1, 3, 5 ends with low 2.
bool FindTime(const SignalPoint* values, int32_t count, TDateTime time, int32_t& index) {
    int32_t low = 0, high = count - 1;
    while (high >= low) {
        int32_t mid = low + (high - low) / 2;
        double t = values[mid].Time;
        if (time < t) high = mid - 1;
        else if (time > t) low = mid + 1;
        else {
            index = mid;
            return true;
        }
    }
    index = low;
    return false;
}

// 1e-8 days is about 0.864 ms.
bool SameTime(TDateTime a, TDateTime b) { return std::fabs(a - b) < 1e-8; }

// Day parts and time-of-day parts are subtracted separately: a=2.5, b=1.25 gives 1*86400 + 21600 =
// 108000. The result is 0 for non-finite input or a day gap above 1e13.
int64_t SecondsBetween(TDateTime a, TDateTime b) {
    long double da = std::trunc(static_cast<long double>(a));
    long double db = std::trunc(static_cast<long double>(b));
    long double tod = ((a - da) - (b - db)) * 86400.0L;
    if (!std::isfinite(static_cast<double>(tod)) || std::fabs(static_cast<double>(da - db)) > 1e13) return 0;
    return static_cast<int64_t>(da - db) * 86400 + static_cast<int64_t>(std::nearbyint(tod));
}

// Negative input counts as 0; e.g. 90061 s gives day 1 plus 01:01:01.
TDateTime SecondsAsDateTime(int64_t s) {
    if (s < 0) s = 0;
    int64_t days = s / 86400, rest = s % 86400;
    return static_cast<double>(days) +
           EncodeTime(static_cast<int>(rest / 3600), static_cast<int>(rest % 3600 / 60), static_cast<int>(rest % 60), 0);
}

// A span of -1.5 days gives "-1d 12:00:00": the sign stays with the days, and the time of day is
// taken from the absolute remainder.
std::string DurationText(TDateTime a, TDateTime b) {
    double span = a - b;
    if (!std::isfinite(span)) return "";
    double days = std::trunc(span);
    std::string out;
    if (days != 0) out = std::to_string(static_cast<long long>(days)) + "d ";
    DateTimeParts p = DecodeDateTime(std::fabs(span - days));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour % 24, p.minute, p.second);
    return out + buf;
}

// Rounds half away from zero: with n=1 and x=1.26, xp=12.6, so ip=12, trunc(1.2)=1, and the result
// is 1.3; at -1.26 it is -1.3.
double RoundToDecimals(int n, double x) {
    if (!std::isfinite(x)) return x;
    long double p = std::pow(10.0L, static_cast<long double>(n));
    long double xp = static_cast<long double>(x) * p;
    if (std::fabs(static_cast<double>(xp)) >= 9.0e18) return x; // beyond integer precision: nothing to round
    long double ip = std::trunc(xp);
    long double frac2 = std::trunc((xp - ip) * 2.0L);
    return static_cast<double>((ip + frac2) / p);
}

// Rounds to multiples of k*10^-n: n=1, k=5 gives step 0.5, so 1.3 becomes 1.5. Exact ties follow
// the current rounding mode, which is to-even by default.
double RoundToStep(int n, double k, double x) {
    long double q = static_cast<long double>(k) * std::pow(10.0L, static_cast<long double>(-n));
    if (q == 0 || !std::isfinite(x)) return x;
    return static_cast<double>(q * std::nearbyint(static_cast<long double>(x) / q));
}

std::string DecimalsFormat(int n) {
    // E.g. n=2 gives "###0.00".
    if (n <= 0) return "###0";
    return "###0." + std::string(static_cast<size_t>(n), '0');
}

// After trimming spaces and tabs, the text may hold only digits, the given separator, and a minus
// sign in first place, e.g. "-12,5" with ','. A blank text is refused.
bool IsNumeric(const std::string& text, char decimalSeparator) {
    size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return false;
    size_t e = text.find_last_not_of(" \t");
    for (size_t i = b; i <= e; ++i) {
        char c = text[i];
        if ((c >= '0' && c <= '9') || c == decimalSeparator) continue;
        if (c == '-' && i == b) continue;
        return false;
    }
    return true;
}

} // namespace ws
