#pragma once
// Hands runs of points to a load's sink on a second thread, so that reading the next run from the file
// overlaps with the sink's work on this one (a load that keeps no points is otherwise one thread doing
// both, one after the other).
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <thread>

#include "files/master_signal_file.h"

namespace ws {

class TPointRunPipeline {
public:
    // runPoints: the most points of one run.
    TPointRunPipeline(const PointRunSink& sink, int32_t runPoints);
    // Lets the sink finish the runs handed over and stops the thread; a failure is dropped (the load is
    // already failing when this is reached without Finish).
    ~TPointRunPipeline();
    TPointRunPipeline(const TPointRunPipeline&) = delete;
    TPointRunPipeline& operator=(const TPointRunPipeline&) = delete;

    // The memory the next run is to be read into: one of two, given back once the sink is done with the
    // run read into it before (rethrowing what the sink threw). Holds runPoints points.
    SignalPoint* NextBuffer();
    // Hands the run read into the last NextBuffer() over to the sink.
    void Pass(int32_t array, int32_t n);
    // Waits until the sink is done with every run, rethrowing what it threw.
    void Finish();

private:
    struct Slot {
        int32_t array = 0;
        int32_t count = 0;
    };
    void Work();
    void ThrowFailure();

    const PointRunSink& sink_;
    SignalPoint* buffers_[2] = {nullptr, nullptr};
    Slot slots_[2];
    std::unique_ptr<SignalPoint[]> memory_;
    std::atomic<uint64_t> passed_{0};  // runs handed over; Stopped when the worker is to end
    std::atomic<uint64_t> done_{0};    // runs the sink is done with
    std::exception_ptr failure_;       // written by the worker (once) before done_ moves past the run
    std::thread worker_;               // last: starts once the fields above are ready
};

}  // namespace ws
