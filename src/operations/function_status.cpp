/*
 * Carries progress and requests from a worker thread to the user-interface thread, the one that
 * constructed the object. Each progress change copies the stack of operations into a queued call;
 * ServiceRequests, run on that thread, waits for queued calls or one synchronous Call request and
 * runs them with the lock released. The reporting methods first pass CheckCancelled, which blocks
 * while ConfirmCancel's dialog is open and throws once cancelled.
 */
#include "operations/function_status.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"

namespace ws {

namespace {
// Step texts were handed over through a 255-character table; keep that bound, cutting on a whole
// UTF-8 character.
std::string LimitStepText(const std::string& text) {
    constexpr size_t maxBytes = 255;
    if (text.size() <= maxBytes) return text;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut falls on a character's first
    // byte: with a two-byte character at bytes 254 and 255, 254 bytes are kept.
    size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}
} // namespace

TFunctionStatus::TFunctionStatus() : owner_(std::this_thread::get_id()) {}

// Takes mutex_ itself, so callers run it before their own lock; std::mutex is not recursive.
void TFunctionStatus::CheckCancelled() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !paused_; });
    if (cancelled_.load()) throw eCancelled();
}

// The caller holds mutex_.
void TFunctionStatus::PostSnapshot() {
    ProgressStack snapshot = stack_;
    posted_.push_back([snapshot = std::move(snapshot)](IUserInterface& ui) { ui.Progress(snapshot); });
    changed_.notify_all();
}

void TFunctionStatus::BeginOperation(const std::string& name, int32_t stepCount) {
    CheckCancelled();
    std::lock_guard lock(mutex_);
    stack_.push_back({name, "", 0, stepCount});
    PostSnapshot();
}

void TFunctionStatus::ReportStep(const std::string& stepText) {
    CheckCancelled();
    std::lock_guard lock(mutex_);
    if (stack_.empty()) return;
    stack_.back().StepText = LimitStepText(stepText);
    ++stack_.back().StepsReported;
    // No fraction can equal -1, so the next ReportFraction always posts.
    stack_.back().Fraction = -1;
    PostSnapshot();
}

void TFunctionStatus::ReportFraction(double fraction) {
    CheckCancelled();
    std::lock_guard lock(mutex_);
    if (stack_.empty()) return;
    // Whole percents only: finer steps would flood the user-interface thread.
    const double f = std::floor(std::clamp(fraction, 0.0, 1.0) * 100.0) / 100.0;
    // 0.123 and 0.129 both give 0.12, so the second one posts nothing.
    if (f == stack_.back().Fraction) return;
    stack_.back().Fraction = f;
    PostSnapshot();
}

void TFunctionStatus::EndOperation() {
    CheckCancelled();
    std::lock_guard lock(mutex_);
    if (stack_.empty()) return;
    stack_.pop_back();
    PostSnapshot();
}

ProgressStack TFunctionStatus::Stack() const {
    std::lock_guard lock(mutex_);
    return stack_;
}

void TFunctionStatus::Post(std::function<void(IUserInterface&)> call) {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(call));
    changed_.notify_all();
}

void TFunctionStatus::Call(std::function<void(IUserInterface&)> call) {
    std::unique_lock lock(mutex_);
    if (std::this_thread::get_id() == owner_) {
        // Already on the user-interface thread (a panel reporting its own steps): run it now.
        IUserInterface* ui = ownerUi_;
        lock.unlock();
        if (!ui) throw Error("No user interface to answer the request");
        call(*ui);
        return;
    }
    SyncRequest request;
    request.call = std::move(call);
    // request_ has one slot: a second worker waits until the first request is done.
    changed_.wait(lock, [this] { return request_ == nullptr; });
    request_ = &request;
    changed_.notify_all();
    // request lives on this stack; RunPending sets done under the lock only after the call has
    // ended, and any exception it caught is rethrown here.
    changed_.wait(lock, [&request] { return request.done; });
    if (request.error) std::rethrow_exception(request.error);
}

void TFunctionStatus::RunPending(IUserInterface& ui, std::unique_lock<std::mutex>& lock) {
    // Entered and left with the lock held; queued calls run first, in order, and the loop repeats
    // while calls are queued during the run.
    while (!posted_.empty() || request_) {
        while (!posted_.empty()) {
            auto call = std::move(posted_.front());
            posted_.pop_front();
            lock.unlock();
            call(ui);
            lock.lock();
        }
        if (request_) {
            SyncRequest* request = request_;
            lock.unlock();
            try {
                request->call(ui);
            } catch (...) {
                request->error = std::current_exception();
            }
            lock.lock();
            request->done = true;
            request_ = nullptr;
            changed_.notify_all();
        }
    }
}

bool TFunctionStatus::ServiceRequests(IUserInterface& ui, std::chrono::milliseconds maxWait) {
    std::unique_lock lock(mutex_);
    // Lets Call from this thread run directly.
    ownerUi_ = &ui;
    changed_.wait_for(lock, maxWait, [this] { return finished_ || !posted_.empty() || request_ != nullptr; });
    RunPending(ui, lock);
    // Pending calls run before finished is reported, so the last snapshots still arrive.
    return !finished_;
}

bool TFunctionStatus::ConfirmCancel(IUserInterface& ui) {
    {
        std::lock_guard lock(mutex_);
        if (finished_) return false;
        // Workers stop at their next CheckCancelled while the question is open.
        paused_ = true;
    }
    DialogButton answer = DialogButton::No;
    try {
        answer = ui.Ask({"Cancel Operation", "Cancel operation?", MessageType::Warning},
                        YesNoButtons(DialogButton::Yes));
    } catch (...) {
        // A failing dialog unpauses the workers before the exception moves on.
        std::lock_guard lock(mutex_);
        paused_ = false;
        changed_.notify_all();
        throw;
    }
    std::lock_guard lock(mutex_);
    if (answer == DialogButton::Yes) cancelled_.store(true);
    paused_ = false;
    changed_.notify_all();
    return answer == DialogButton::Yes;
}

void TFunctionStatus::Cancel() {
    std::lock_guard lock(mutex_);
    cancelled_.store(true);
    changed_.notify_all();
}

void TFunctionStatus::MarkFinished() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

} // namespace ws
