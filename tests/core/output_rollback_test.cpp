// A run that fails part way removes the files it created and keeps the ones that were there before.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/output_rollback.h"
#include "support/temp_dir.h"

using namespace ws;
namespace fs = std::filesystem;
using wstest::ReadAll;
using wstest::TempDir;
using wstest::WriteAll;

namespace {

TEST(OutputRollback, RemovesOnlyWhatTheRunCreatedUnlessCommitted) {
    const struct {
        const char* name;
        bool commit;
    } rows[] = {{"failed run", false}, {"committed run", true}};
    for (const auto& r : rows) {
        TempDir dir("rollback");
        const fs::path old = dir / "old.sta", fresh = dir / "new.csv", late = dir / "TPL1.SDX";
        WriteAll(old, "before");
        {
            TOutputRollback rollback({old, fresh, {}});
            // The run writes its outputs, and one file whose name it learns on the way.
            WriteAll(old, "replaced");
            WriteAll(fresh, "new");
            WriteAll(late, "template");
            rollback.AddCreated(late);
            if (r.commit) rollback.Commit();
        }
        // A replaced file stays (it was replaced whole); the new ones go unless the run committed.
        EXPECT_EQ(ReadAll(old), "replaced") << r.name;
        EXPECT_EQ(fs::exists(fresh), r.commit) << r.name;
        EXPECT_EQ(fs::exists(late), r.commit) << r.name;
    }
}

TEST(OutputRollback, AnOutputNeverWrittenIsNoError) {
    TempDir dir("rollback");
    { TOutputRollback rollback({dir / "never.csv"}); }
    EXPECT_FALSE(fs::exists(dir / "never.csv"));
}

} // namespace
