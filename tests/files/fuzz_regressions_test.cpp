// Inputs that once broke a loader under fuzzing (tests/data/fuzz-regressions/<target>/), replayed through
// the normal loaders: each must load or fail with a ws::Error, never crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "files/binary.h"
#include "import/dat_chart_data.h"

namespace ws {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Inputs(const std::string& target) {
    std::vector<fs::path> files;
    const fs::path dir = fs::path(WS_TEST_DATA) / "fuzz-regressions" / target;
    if (fs::is_directory(dir))
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path());
    return files;
}

TEST(FuzzRegressions, ContainerInputsEndCleanly) {
    const auto files = Inputs("container");
    EXPECT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        for (int mode : {LoadSummary, LoadFull}) {
            try {
                auto chart = tBinary::Load(file, mode);
                auto again = tBinary::LoadFromMemory(chart->SaveToBytes(), LoadSummary);
                EXPECT_EQ(again->KindCode(), chart->KindCode());
            } catch (const Error&) {
            }
            try {
                tBinary::LoadFromMemory(bytes, mode);
            } catch (const Error&) {
            }
        }
    }
}

// The hand-made inputs among them: counts far beyond the data are refused before anything is
// allocated for them, and long mix texts load in reasonable time.
TEST(FuzzRegressions, HandMadeInputs) {
    const fs::path dir = fs::path(WS_TEST_DATA) / "fuzz-regressions" / "container";
    for (const char* name : {"huge_point_count.SDX", "huge_array_count.SDX", "huge_history_count.SDX"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(tBinary::Load(dir / name, LoadFull), eInvalidFormat);
    }
    auto esx = tBinary::Load(dir / "long_mix_texts.ESX", LoadFull);
    const auto& types = dynamic_cast<tBinaryESX&>(*esx).Events().Definitions();
    ASSERT_EQ(types.Count(), 4);
    EXPECT_GT(types.Get(3)->OccurrenceMix.size(), 5000u);
}

TEST(FuzzRegressions, DatInputsEndCleanly) {
    const auto files = Inputs("dat");
    EXPECT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        for (bool withData : {false, true}) {
            try {
                tDATChartData doc;
                doc.Load(file, withData);
            } catch (const Error&) {
            }
        }
    }
}

}  // namespace
}  // namespace ws
