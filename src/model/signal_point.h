#pragma once
// Signal points and the two growable point containers every chart document and processing step uses.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/errors.h"

namespace ws {

// 24 bytes as stored in chart files: Time, Value, Number and 4 bytes of padding kept at zero.
struct SignalPoint {
    double Time;
    double Value;
    int32_t Number;
    int32_t Padding;
};
static_assert(sizeof(SignalPoint) == 24, "point records are stored as raw 24-byte blocks");

inline SignalPoint MakePoint(int32_t number, double value, TDateTime time) { return {time, value, number, 0}; }

class ArrayOfSignalPoint {
public:
    explicit ArrayOfSignalPoint(int32_t capacity = 100);
    // Takes over an existing block of points.
    ArrayOfSignalPoint(std::unique_ptr<SignalPoint[]> block, int32_t count);
    ArrayOfSignalPoint(const ArrayOfSignalPoint& other);
    ArrayOfSignalPoint& operator=(const ArrayOfSignalPoint& other);
    ArrayOfSignalPoint(ArrayOfSignalPoint&&) noexcept = default;
    ArrayOfSignalPoint& operator=(ArrayOfSignalPoint&&) noexcept = default;

    int32_t Add(int32_t number, double value, TDateTime time) { return AddPoint(MakePoint(number, value, time)); }
    int32_t AddPoint(const SignalPoint& p) {
        if (count_ == capacity_) Grow(NextCapacity());
        items_[count_] = p;
        return count_++;
    }
    const SignalPoint& GetPoint(int32_t index) const {
        if (index < 0 || index >= count_) throw ERangeError();
        return items_[index];
    }
    SignalPoint& PointRef(int32_t index) {
        if (index < 0 || index >= count_) throw ERangeError();
        return items_[index];
    }
    // Exact binary search over ascending times. On a miss, index is the last probed point.
    bool FindTime(TDateTime time, int32_t& index) const;

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    void Clear() { count_ = 0; }
    // Makes room for n points without initialising them; readers fill the block directly.
    void Reserve(int32_t n) {
        if (n > capacity_) Grow(n);
    }
    // Sets the count to n (n <= capacity after Reserve); points beyond the old count are uninitialised.
    void SetCountUninitialised(int32_t n);
    void Delete(int32_t index);

    SignalPoint* data() { return items_.get(); }
    const SignalPoint* data() const { return items_.get(); }
    std::span<const SignalPoint> Points() const { return {items_.get(), static_cast<size_t>(count_)}; }
    std::span<SignalPoint> Points() { return {items_.get(), static_cast<size_t>(count_)}; }
    const SignalPoint* begin() const { return items_.get(); }
    const SignalPoint* end() const { return items_.get() + count_; }

private:
    void Grow(int32_t newCapacity);
    // Doubling, capped at the largest count a 32-bit index can address.
    int32_t NextCapacity() const;
    std::unique_ptr<SignalPoint[]> items_;
    int32_t capacity_ = 0;
    int32_t count_ = 0;
};

class MultiArrayOfSignalPoint {
public:
    explicit MultiArrayOfSignalPoint(int32_t slots = 1);
    int32_t Add(std::unique_ptr<ArrayOfSignalPoint> array);
    // Appends, then moves the array to index, shifting later ones up.
    void Insert(int32_t index, std::unique_ptr<ArrayOfSignalPoint> array);
    ArrayOfSignalPoint& GetArray(int32_t index) const;
    // Removes the array at index and hands it to the caller.
    std::unique_ptr<ArrayOfSignalPoint> Extract(int32_t index);
    void Delete(int32_t index) { Extract(index); }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<ArrayOfSignalPoint>> items_;
};

// Smallest and largest value and the sum of the values of points, added run by run in point order.
// The sum is carried in extended precision from one run to the next, so the results do not depend on
// how the points were split into runs. A NaN first value stays as the minimum and maximum; later
// NaNs are passed over by both (they enter the sum).
struct TPointValueSums {
    int64_t Count = 0;
    double Min = 0;
    double Max = 0;
    long double Sum = 0;
    void Add(std::span<const SignalPoint> points);
};

// Binary search over ascending times; on a miss index is the insertion position (first later point).
bool FindTime(const SignalPoint* values, int32_t count, TDateTime time, int32_t& index);

// --- Shared numeric and time helpers ---

bool SameTime(TDateTime a, TDateTime b);
// Whole seconds from b to a.
int64_t SecondsBetween(TDateTime a, TDateTime b);
TDateTime SecondsAsDateTime(int64_t seconds);
// The span from b to a: "Nd " when whole days are not 0, then "hh:mm:ss".
std::string DurationText(TDateTime a, TDateTime b);
// Halves away from zero, computed in extended precision.
double RoundToDecimals(int n, double x);
// Nearest multiple of k * 10^-n, halves to even.
double RoundToStep(int n, double k, double x);
std::string DecimalsFormat(int n);
bool IsNumeric(const std::string& text, char decimalSeparator);

} // namespace ws
