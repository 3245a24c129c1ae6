#include "core/read_warnings.h"

#include <iostream>
#include <mutex>

namespace ws {

namespace {

std::mutex& ReporterMutex() {
    static std::mutex m;
    return m;
}

ReadWarningReporter& Reporter() {
    static ReadWarningReporter r;
    return r;
}

} // namespace

ReadWarningReporter SetReadWarningReporter(ReadWarningReporter reporter) {
    std::lock_guard lock(ReporterMutex());
    std::swap(Reporter(), reporter);
    return reporter;
}

void ReportReadWarning(const std::string& text) {
    ReadWarningReporter reporter;
    {
        std::lock_guard lock(ReporterMutex());
        reporter = Reporter();
    }
    // Called outside the lock, so a reporter may show a dialog or install another reporter.
    if (reporter)
        reporter(text);
    else
        std::cerr << "Warning: " << text << "\n" << std::flush;
}

} // namespace ws
