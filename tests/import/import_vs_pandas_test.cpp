// The text import against an independent reader: a file of a few thousand varied lines (title line,
// semicolons, decimal commas, times with 1 to 6 fraction digits, empty cells) is imported and read back
// through the logger file reader; Python's pandas reads the same file with read_csv(dtype=str) and
// to_datetime, and checks every imported number, value and time (within 1 µs). Skipped without pandas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/date_time.h"
#include "import/dat_chart_data.h"
#include "import/import_data_reader.h"
#include "model/signal_definition_manager.h"
#include "support/import_support.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The system's Python, where the python3-pandas package installs pandas.
std::string Python() { return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

bool HavePandas() { return std::system((Python() + " -c 'import pandas' >/dev/null 2>&1").c_str()) == 0; }

// Checks our rows (JSON: per channel [number, microseconds since 1899-12-30, value]) against pandas.
constexpr const char* Checker = R"PY(
import json, sys
import pandas as pd
source, ours_file, channels = sys.argv[1], sys.argv[2], int(sys.argv[3])
ours = json.load(open(ours_file))
df = pd.read_csv(source, sep=";", dtype=str, keep_default_na=False, encoding="utf-8")
times = pd.to_datetime(df["Time"], format="%d.%m.%Y %H:%M:%S,%f")
micros = ((times - pd.Timestamp("1899-12-30")) // pd.Timedelta(microseconds=1)).tolist()
bad = 0
for c in range(channels):
    column = df[df.columns[2 + c]]
    expected = [(int(df["Nr"][i]), micros[i], float(column[i].replace(",", "."))) for i in range(len(df)) if column[i] != ""]
    got = ours[c]
    if len(got) != len(expected):
        print(f"channel {c + 1}: {len(got)} points, pandas {len(expected)}"); bad += 1; continue
    for (n, t, v), (en, et, ev) in zip(got, expected):
        if n != en or abs(t - et) > 1 or abs(v - ev) > 1e-9 * max(1.0, abs(ev)):
            print(f"channel {c + 1} number {en}: ours {n} {t} {v}, pandas {en} {et} {ev}"); bad += 1
            if bad > 20: sys.exit(1)
print(f"{len(df)} lines, {channels} channels checked")
sys.exit(1 if bad else 0)
)PY";

TEST(ImportVsPandas, CellsAndTimesAgreeWithPandas) {
    if (!HavePandas()) GTEST_SKIP() << "python3-pandas is not installed";
    wstest::TempDir dir("import-pandas");
    const fs::path source = dir.path() / "lines.txt", dat = dir.path() / "lines.DAT";
    constexpr int Lines = 3000, ChannelCount = 3;
    {
        std::ofstream f(source, std::ios::binary);
        f << "Nr;Time;Temp;Depth;Salinity\r\n";
        std::mt19937 random(4);
        std::uniform_int_distribution<int> step(1, 90'000'000), digits(1, 6), cents(-99999, 99999), empty(0, 9);
        int64_t micros = 0;
        for (int i = 1; i <= Lines; ++i) {
            micros += step(random);
            const int64_t s = micros / 1'000'000;
            // Day 1 is 01.06.2009; times run on across midnights and months.
            const ws::DateTimeParts p = ws::DecodeDateTime(ws::EncodeDate(2009, 6, 1) + static_cast<double>(s) / 86400.0);
            const int n = digits(random);
            std::string fraction = std::to_string(1'000'000 + micros % 1'000'000).substr(1, static_cast<size_t>(n));
            char head[64];
            std::snprintf(head, sizeof head, "%d;%02d.%02d.%04d %02d:%02d:%02d,%s", i, p.day, p.month, p.year, p.hour,
                          p.minute, p.second, fraction.c_str());
            f << head;
            for (int c = 0; c < ChannelCount; ++c) {
                f << ';';
                if (empty(random) == 0) continue;  // a missing value
                const int v = cents(random);
                f << (v < 0 ? "-" : "") << std::abs(v) / 100 << ',' << (std::abs(v) % 100 < 10 ? "0" : "")
                  << std::abs(v) % 100;
            }
            f << "\r\n";
        }
    }
    ws::TImportSettings s;
    s.Separator = ws::TImportSeparator::Semicolon;
    s.MeasurementNumbers = true;
    s.DecimalPoint = 0;
    ws::tSignalDefinitionManager catalogue;
    const ws::TImportDataReader reader(s, wstest::Channels(catalogue, {"Celsius", "Meter", "Percent"}, 2));
    const ws::TImportSummary summary = reader.Convert(source, dat);
    EXPECT_EQ(summary.Rows, Lines);
    EXPECT_TRUE(summary.Warnings.empty());
    const auto doc = wstest::ReadBack(dat, catalogue);
    ASSERT_EQ(doc->ChannelCount(), ChannelCount);

    nlohmann::json ours = nlohmann::json::array();
    for (int c = 0; c < ChannelCount; ++c) {
        nlohmann::json points = nlohmann::json::array();
        for (int32_t k = 0; k < doc->PointCount(c); ++k) {
            const ws::SignalPoint& p = doc->Point(c, k);
            points.push_back({p.Number, std::llround(p.Time * 86'400'000'000.0), p.Value});
        }
        ours.push_back(points);
    }
    const fs::path json = dir.path() / "ours.json", script = dir.path() / "check.py";
    std::ofstream(json) << ours.dump();
    std::ofstream(script) << Checker;
    const fs::path log = dir.path() / "check.log";
    const std::string cmd = Python() + " '" + script.string() + "' '" + source.string() + "' '" + json.string() + "' " +
                            std::to_string(ChannelCount) + " >'" + log.string() + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream in(log);
    std::stringstream said;
    said << in.rdbuf();
    EXPECT_EQ(rc, 0) << said.str();
}

} // namespace
