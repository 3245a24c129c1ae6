/*
 * Holds the process-wide stop flag that cancel points poll, a one-shot test trip that CheckStop
 * fires on a chosen call, and each thread's progress sink.
 */
#include "core/user_interface.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "core/errors.h"

namespace ws {

namespace {

std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from signal handlers");

// The test trip; armed keeps CheckStop to two relaxed loads when no trip is set.
struct StopTrip {
    std::mutex mutex;
    std::atomic<bool> armed{false};
    std::string stage;
    int64_t remaining = 0;
    std::function<void()> action;
};

StopTrip& Trip() {
    static StopTrip trip;
    return trip;
}

void RunTrip(const char* stage) {
    StopTrip& t = Trip();
    std::function<void()> action;
    {
        std::lock_guard lock(t.mutex);
        // armed is checked again under the lock because ClearStopTrip may have run meanwhile. With
        // nth 3, remaining reaches 0 on the third matching call.
        if (!t.armed.load() || (!t.stage.empty() && t.stage != stage) || --t.remaining > 0) return;
        action = std::move(t.action);
        t.action = nullptr;
        t.armed.store(false);
    }
    // The action runs after the lock is released, so it may itself call SetStopTrip or
    // ClearStopTrip without locking the non-recursive mutex twice.
    if (action) action();
}

thread_local ProgressSink t_progress;

} // namespace

void ReportProgress(double fraction) {
    if (t_progress) t_progress(fraction);
}

// The previous sink is saved and restored, so nested scopes unwind in reverse order.
TScopedProgressSink::TScopedProgressSink(ProgressSink sink) : previous_(std::exchange(t_progress, std::move(sink))) {}
TScopedProgressSink::~TScopedProgressSink() { t_progress = std::move(previous_); }

void RequestStop() noexcept { g_stop.store(true); }
bool StopRequested() noexcept { return g_stop.load(std::memory_order_relaxed); }
void ClearStopRequest() noexcept { g_stop.store(false); }

void CheckStop(const char* stage) {
    // The trip runs before the flag test, so the default action RequestStop makes this same call
    // raise eCancelled.
    if (Trip().armed.load(std::memory_order_relaxed)) RunTrip(stage);
    if (StopRequested()) throw eCancelled();
}

void SetStopTrip(std::string stage, int64_t nth, std::function<void()> action) {
    StopTrip& t = Trip();
    std::lock_guard lock(t.mutex);
    t.stage = std::move(stage);
    t.remaining = nth < 1 ? 1 : nth;
    t.action = std::move(action);
    t.armed.store(true);
}

void ClearStopTrip() {
    StopTrip& t = Trip();
    std::lock_guard lock(t.mutex);
    t.armed.store(false);
    t.action = nullptr;
}

} // namespace ws
