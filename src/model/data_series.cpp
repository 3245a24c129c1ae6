/*
 * Stores each series' points as three parallel arrays of times, values and numbers that every
 * mutator grows or writes together, so one count serves all three and indexed access is checked
 * against it with ERangeError. SetPoint rounds the value to the series' decimals, while the append
 * paths store it as given. TDataSeriesList holds shared series pointers in slots that may be
 * empty, and resolves its project from its members, falling back to a process-wide provider
 * installed under a mutex.
 */
#include "model/data_series.h"

#include <mutex>

#include "core/errors.h"
#include "model/signal_point.h"

namespace ws {

namespace {
std::mutex g_providerMutex;
std::function<TProject*()> g_currentProject;
}

TDataSeries::TDataSeries(TProject* project, int32_t length, SignalUnitPtr unit, uint8_t decimals, std::string name,
                         std::string source, int32_t tag1, int32_t tag2)
    : project_(project), unit_(std::move(unit)), decimals_(decimals), name_(std::move(name)),
      source_(std::move(source)), tag1_(tag1), tag2_(tag2) {
    if (length > 0) {
        times_.assign(static_cast<size_t>(length), 0.0);
        values_.assign(static_cast<size_t>(length), 0.0);
        numbers_.assign(static_cast<size_t>(length), 0);
    } else {
        // Only capacity: the series starts with zero points and grows through AddPoint or
        // AppendPoints.
        Reserve(10);
    }
}

// Ignores n <= 0; a smaller n than the current capacity changes nothing.
void TDataSeries::Reserve(int32_t n) {
    if (n <= 0) return;
    times_.reserve(static_cast<size_t>(n));
    values_.reserve(static_cast<size_t>(n));
    numbers_.reserve(static_cast<size_t>(n));
}

void TDataSeries::CheckIndex(int32_t index) const {
    if (index < 0 || index >= GetCount()) throw ERangeError();
}

void TDataSeries::SetPoint(int32_t index, int32_t number, double value, TDateTime time) {
    CheckIndex(index);
    const size_t i = static_cast<size_t>(index);
    times_[i] = time;
    // Rounded here only; AddPoint and AppendPoints keep the raw value.
    values_[i] = RoundToDecimals(decimals_, value);
    numbers_[i] = number;
}

void TDataSeries::AppendPoints(std::span<const SignalPoint> points) {
    // Written as a subtraction so the check cannot itself overflow; it keeps the total within
    // INT32_MAX for GetCount's cast and the Reserve argument, and nothing is appended when it
    // throws.
    if (points.size() > static_cast<size_t>(INT32_MAX) - times_.size()) throw Error("Too many points in one series");
    // Reserved, then appended: resizing first would write every byte twice.
    Reserve(static_cast<int32_t>(times_.size() + points.size()));
    for (const SignalPoint& p : points) {
        times_.push_back(p.Time);
        values_.push_back(p.Value);
        numbers_.push_back(p.Number);
    }
}

void TDataSeries::AddPoint(int32_t number, double value, TDateTime time) {
    if (GetCount() == INT32_MAX) throw Error("Too many points in one series");
    times_.push_back(time);
    values_.push_back(value);
    numbers_.push_back(number);
}

TDateTime TDataSeries::GetTime(int32_t index) const {
    CheckIndex(index);
    return times_[static_cast<size_t>(index)];
}

double TDataSeries::GetValue(int32_t index) const {
    CheckIndex(index);
    return values_[static_cast<size_t>(index)];
}

int32_t TDataSeries::GetNumber(int32_t index) const {
    CheckIndex(index);
    return numbers_[static_cast<size_t>(index)];
}

DataSeriesPtr NewDataSeries(TProject* project, int32_t length, SignalUnitPtr unit, uint8_t decimals, std::string name,
                            std::string source, int32_t tag1, int32_t tag2) {
    return std::make_shared<TDataSeries>(project, length, std::move(unit), decimals, std::move(name),
                                         std::move(source), tag1, tag2);
}

TDataSeriesList::TDataSeriesList(std::vector<DataSeriesPtr> items, int32_t kind)
    : items_(std::move(items)), kind_(kind) {}

TDataSeriesList::TDataSeriesList(int32_t length, int32_t kind) : kind_(kind) {
    if (length > 0) items_.resize(static_cast<size_t>(length));
}

DataSeriesPtr TDataSeriesList::GetItem(int32_t index) const {
    if (index < 0 || index >= GetCount()) throw ERangeError();
    return items_[static_cast<size_t>(index)];
}

void TDataSeriesList::SetItem(int32_t index, const DataSeriesPtr& series) {
    if (index < 0 || index >= GetCount()) throw ERangeError();
    items_[static_cast<size_t>(index)] = series;
}

// A negative count empties the list; growing adds null slots.
void TDataSeriesList::SetCount(int32_t count) { items_.resize(count > 0 ? static_cast<size_t>(count) : 0); }

// Skips null slots and takes the first series' project; the first series with a different project
// switches to the provider. Example: A, null, A give A; A, B give the provider's project; only
// null slots give nullptr.
TProject* TDataSeriesList::GetProject() const {
    TProject* project = nullptr;
    bool any = false;
    for (const auto& s : items_) {
        if (!s) continue;
        if (!any) {
            project = s->GetProject();
            any = true;
        } else if (s->GetProject() != project) {
            return CurrentProjectFromProvider();
        }
    }
    return project;
}

void SetCurrentProjectProvider(std::function<TProject*()> provider) {
    std::lock_guard lock(g_providerMutex);
    g_currentProject = std::move(provider);
}

TProject* CurrentProjectFromProvider() {
    // Copied under the lock and called after it is released, so the mutex is never held while the
    // provider runs and the provider may itself call SetCurrentProjectProvider.
    std::function<TProject*()> f;
    {
        std::lock_guard lock(g_providerMutex);
        f = g_currentProject;
    }
    return f ? f() : nullptr;
}

} // namespace ws
