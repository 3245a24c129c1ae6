#pragma once
// A run that writes several files either keeps them all or, when it fails part way, removes the ones
// it created, so that a failed command leaves nothing behind. A file that existed before is not
// removed: each save replaces its file whole (atomically), so the earlier outputs of a failed run are
// complete files.
#include <filesystem>
#include <vector>

namespace ws {

class TOutputRollback {
public:
    // Notes which of the outputs do not exist yet; empty names are skipped.
    explicit TOutputRollback(const std::vector<std::filesystem::path>& outputs);
    // Removes the outputs that were noted as new, unless Commit was called.
    ~TOutputRollback();
    TOutputRollback(const TOutputRollback&) = delete;
    TOutputRollback& operator=(const TOutputRollback&) = delete;

    // One more file this run creates (a name that is only known once the work has run).
    void AddCreated(const std::filesystem::path& file);
    // Every output is written: keep them.
    void Commit() { committed_ = true; }

private:
    std::vector<std::filesystem::path> created_;
    bool committed_ = false;
};

} // namespace ws
