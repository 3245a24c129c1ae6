#include "files/point_run_pipeline.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace ws {

namespace {

constexpr uint64_t Stopped = ~uint64_t{0};

// Waits until value differs from seen. A run takes the other thread tens of microseconds, less than a
// sleeping thread takes to wake up, so it spins for about that long before sleeping.
uint64_t WaitForChange(const std::atomic<uint64_t>& value, uint64_t seen) {
    for (int spin = 0; spin < 20000; ++spin) {
        const uint64_t now = value.load(std::memory_order_acquire);
        if (now != seen) return now;
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#endif
    }
    value.wait(seen, std::memory_order_acquire);
    return value.load(std::memory_order_acquire);
}

}  // namespace

TPointRunPipeline::TPointRunPipeline(const PointRunSink& sink, int32_t runPoints)
    : sink_(sink), memory_(std::make_unique_for_overwrite<SignalPoint[]>(2 * static_cast<size_t>(runPoints))) {
    buffers_[0] = memory_.get();
    buffers_[1] = memory_.get() + runPoints;
    worker_ = std::thread([this] { Work(); });
}

TPointRunPipeline::~TPointRunPipeline() {
    passed_.store(Stopped, std::memory_order_release);
    passed_.notify_one();
    worker_.join();
}

SignalPoint* TPointRunPipeline::NextBuffer() {
    const uint64_t next = passed_.load(std::memory_order_relaxed);
    // The buffer of run next was last used by run next - 2.
    uint64_t done = done_.load(std::memory_order_acquire);
    while (done + 1 < next) done = WaitForChange(done_, done);
    ThrowFailure();
    return buffers_[next % 2];
}

void TPointRunPipeline::Pass(int32_t array, int32_t n) {
    const uint64_t next = passed_.load(std::memory_order_relaxed);
    slots_[next % 2] = {array, n};
    passed_.store(next + 1, std::memory_order_release);
    passed_.notify_one();
}

void TPointRunPipeline::Finish() {
    const uint64_t passed = passed_.load(std::memory_order_relaxed);
    uint64_t done = done_.load(std::memory_order_acquire);
    while (done < passed) done = WaitForChange(done_, done);
    ThrowFailure();
}

void TPointRunPipeline::ThrowFailure() {
    if (failure_) std::rethrow_exception(failure_);
}

void TPointRunPipeline::Work() {
    uint64_t done = 0;
    uint64_t passed = 0;
    for (;;) {
        while (passed == done) passed = WaitForChange(passed_, passed);
        if (passed == Stopped) return;
        const Slot slot = slots_[done % 2];
        // After a failure the runs still handed over are let go unseen.
        if (!failure_) {
            try {
                sink_(slot.array, {buffers_[done % 2], static_cast<size_t>(slot.count)});
            } catch (...) {
                failure_ = std::current_exception();
            }
        }
        ++done;
        done_.store(done, std::memory_order_release);
        done_.notify_one();
    }
}

}  // namespace ws
