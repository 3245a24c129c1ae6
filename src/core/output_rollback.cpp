#include "core/output_rollback.h"

#include <system_error>

namespace ws {

namespace fs = std::filesystem;

TOutputRollback::TOutputRollback(const std::vector<fs::path>& outputs) {
    for (const fs::path& output : outputs) {
        std::error_code ec;
        if (!output.empty() && !fs::exists(fs::symlink_status(output, ec))) created_.push_back(output);
    }
}

TOutputRollback::~TOutputRollback() {
    if (committed_) return;
    for (const fs::path& file : created_) {
        std::error_code ec;
        fs::remove(file, ec);  // best effort: the run's own error is what the user needs to see
    }
}

void TOutputRollback::AddCreated(const fs::path& file) {
    if (!file.empty()) created_.push_back(file);
}

} // namespace ws
