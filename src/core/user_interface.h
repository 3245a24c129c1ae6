#pragma once
// The bridge through which the core reaches the user: message boxes, questions, an operation's
// parameter panel, opening a result chart, and operation progress. The workbench implements it with
// windows, the command-line tool headless (app/headless_user_interface.h), tests with a recorder.
//
// Threads: the core calls every member on the thread that owns the user interface (the one that
// started an operation); a running operation's worker never calls it directly, its requests are
// answered from the operation runner's wait loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ws {

class TOperation;
class TWavesifterResultData;
class IDataSeriesList;
struct TStatisticsInput;

enum class MessageType { Information, Warning, Error, Confirmation };

// One message box: caption, text and icon kind.
struct UserMessage {
    std::string Caption;
    std::string Text;
    MessageType Type = MessageType::Information;
};

enum class DialogButton { None, Ok, Cancel, Yes, No, Abort, Retry, Ignore, All, NoToAll, YesToAll };

// The buttons a question offers, in display order, and the answer taken when nobody can be asked.
struct QuestionButtons {
    std::vector<DialogButton> Buttons;
    DialogButton Default = DialogButton::None;
};

inline QuestionButtons YesNoButtons(DialogButton defaultAnswer = DialogButton::Yes) {
    return {{DialogButton::Yes, DialogButton::No}, defaultAnswer};
}
inline QuestionButtons OkCancelButtons(DialogButton defaultAnswer = DialogButton::Ok) {
    return {{DialogButton::Ok, DialogButton::Cancel}, defaultAnswer};
}
inline QuestionButtons OkAbortButtons(DialogButton defaultAnswer = DialogButton::Ok) {
    return {{DialogButton::Ok, DialogButton::Abort}, defaultAnswer};
}

// One entry of an operation's progress stack. Its display line reads
// "Extract Signal (2/5): Initializing".
struct TOperationSub {
    std::string Name;
    std::string StepText;
    int32_t StepsReported = 0;
    int32_t TotalSteps = 0;
    double Fraction = -1; // how far the current step has come (0..1), -1 when it does not say
    std::string DisplayLine() const {
        return Name + " (" + std::to_string(StepsReported) + "/" + std::to_string(TotalSteps) + "): " + StepText;
    }
};
// Outermost operation first, the innermost (current) entry last.
using ProgressStack = std::vector<TOperationSub>;

class IUserInterface {
public:
    virtual ~IUserInterface() = default;

    virtual void ShowMessage(const UserMessage& message) = 0;
    // Returns one of the offered buttons (the default when nobody can answer).
    virtual DialogButton Ask(const UserMessage& question, const QuestionButtons& buttons) = 0;
    // Shows the operation's parameter panel filled from its input record and writes the user's choices
    // back. True to go on, false when the user cancelled.
    virtual bool RequestParameters(TOperation& operation) = 0;
    // The time-averaging statistics dialog for the series of the list, filled from the input; on
    // confirmation the choices (series, period, options) are written back. True when confirmed; a
    // user interface without the dialog answers false.
    virtual bool RequestStatisticsInput(const IDataSeriesList& /*list*/, TStatisticsInput& /*input*/) { return false; }
    // Opens (or activates) the chart window of a result document, which takes the document over.
    virtual void OpenChart(std::unique_ptr<TWavesifterResultData> document) = 0;
    // The progress stack after every change.
    virtual void Progress(const ProgressStack& stack) = 0;

    // Called about every 200 ms while an operation runs, so a window system can handle its events.
    virtual void ProcessEvents() {}
    // Polled by the operation runner: true (once per request) when the user asked to stop the running
    // operation through the status window's close or Cancel. The runner then asks "Cancel operation?".
    virtual bool CancelRequested() { return false; }
};

// --- Stopping from outside the operation runner (Ctrl-C and SIGTERM in the command-line tool) ---
// A process-wide stop request. Loaders, writers and use cases poll it at their cancel points; a use
// case checks it once more right before committing its outputs, so a stop seen in time leaves nothing
// written. The request is a lock-free flag: a signal handler may set it.
void RequestStop() noexcept;
bool StopRequested() noexcept;
void ClearStopRequest() noexcept;

// A cancel point: raises eCancelled when a stop was requested. stage names the kind of work polling
// ("load", "compute", "write", "commit", ...) for the test trip below. Cheap enough for every record.
void CheckStop(const char* stage);

// Test trip: the nth call of CheckStop(stage) (of any stage when stage is empty) runs action first;
// the default action requests the stop, so that call raises eCancelled. One trip at a time; cleared
// when it has fired or by ClearStopTrip.
void SetStopTrip(std::string stage, int64_t nth, std::function<void()> action = RequestStop);
void ClearStopTrip();

// --- Progress of a long read below the operation framework ---
// A reader reports how far it got (0..1) to the sink of its own thread; an operation installs one for
// its worker so that its progress window follows a file being read. Without a sink nothing happens.
using ProgressSink = std::function<void(double fraction)>;
void ReportProgress(double fraction);

// Installs a sink for this thread for its lifetime.
class TScopedProgressSink {
public:
    explicit TScopedProgressSink(ProgressSink sink);
    ~TScopedProgressSink();
    TScopedProgressSink(const TScopedProgressSink&) = delete;
    TScopedProgressSink& operator=(const TScopedProgressSink&) = delete;

private:
    ProgressSink previous_;
};

} // namespace ws
