#pragma once
// Warnings a reader raises about a file that still loads (times out of order): they must reach the
// user wherever the file is read, also below the layers that hold a user interface. The workbench
// installs a reporter that shows a message box, tests install a recorder; without a reporter the
// warning goes to stderr as "Warning: <text>".
#include <functional>
#include <string>

namespace ws {

using ReadWarningReporter = std::function<void(const std::string& text)>;

// Installs the reporter (an empty one restores stderr) and returns the one it replaces.
ReadWarningReporter SetReadWarningReporter(ReadWarningReporter reporter);
void ReportReadWarning(const std::string& text);

// Installs a reporter for its lifetime.
class TScopedReadWarningReporter {
public:
    explicit TScopedReadWarningReporter(ReadWarningReporter reporter)
        : previous_(SetReadWarningReporter(std::move(reporter))) {}
    ~TScopedReadWarningReporter() { SetReadWarningReporter(std::move(previous_)); }
    TScopedReadWarningReporter(const TScopedReadWarningReporter&) = delete;
    TScopedReadWarningReporter& operator=(const TScopedReadWarningReporter&) = delete;

private:
    ReadWarningReporter previous_;
};

} // namespace ws
