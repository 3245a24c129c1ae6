#pragma once
// The status of one running operation: its progress stack of named steps, the cancel flag, and the
// hand-over of requests from the worker thread to the thread that owns the user interface.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "core/user_interface.h"

namespace ws {

class TFunctionStatus {
public:
    // Created on the user-interface thread; requests made on that thread itself run at once.
    TFunctionStatus();
    TFunctionStatus(const TFunctionStatus&) = delete;
    TFunctionStatus& operator=(const TFunctionStatus&) = delete;

    // --- Progress, from either thread. Each first checks the cancel flag and, when it is set, ends the
    // operation silently by raising eCancelled. ---
    // Pushes a new entry (step text empty, count 0).
    void BeginOperation(const std::string& name, int32_t stepCount);
    // On the top entry: sets the step text (at most 255 bytes kept), adds 1 to the count.
    void ReportStep(const std::string& stepText);
    // On the top entry: how far its current step has come (0..1), kept to whole percents; a new step
    // clears it. Also a cancel point.
    void ReportFraction(double fraction);
    // Removes the top entry; nothing happens when the stack is empty.
    void EndOperation();
    // Waits while the user is being asked whether to cancel; raises eCancelled once cancelled.
    void CheckCancelled();

    ProgressStack Stack() const;
    bool Cancelled() const { return cancelled_.load(); }

    // --- Hand-over to the user-interface thread ---
    // Queues a call and returns at once (progress, which the interface applies in the order posted).
    void Post(std::function<void(IUserInterface&)> call);
    // Runs a call on the user-interface thread and waits for it; its exception is raised here.
    void Call(std::function<void(IUserInterface&)> call);

    // --- The user-interface thread's side (the operation runner) ---
    // Runs what was posted or requested, waiting up to maxWait for something to arrive. Returns false
    // once the worker has finished and nothing is left to run.
    bool ServiceRequests(IUserInterface& ui, std::chrono::milliseconds maxWait);
    // The status window's close: asks "Cancel operation?" while the worker is held at its next progress
    // report; on Yes sets the cancel flag. Returns true when the operation was cancelled.
    bool ConfirmCancel(IUserInterface& ui);
    // Sets the cancel flag without asking.
    void Cancel();
    // Called by the worker when it has finished (also after an exception).
    void MarkFinished();

private:
    void PostSnapshot(); // with mutex_ held
    void RunPending(IUserInterface& ui, std::unique_lock<std::mutex>& lock);

    struct SyncRequest {
        std::function<void(IUserInterface&)> call;
        bool done = false;
        std::exception_ptr error;
    };

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    ProgressStack stack_;
    std::deque<std::function<void(IUserInterface&)>> posted_;
    SyncRequest* request_ = nullptr;
    std::atomic<bool> cancelled_{false};
    bool paused_ = false;
    bool finished_ = false;
    std::thread::id owner_;
    IUserInterface* ownerUi_ = nullptr; // set while the owner services requests
};

} // namespace ws
