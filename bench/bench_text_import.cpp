// Times the text import of a tab-separated file (measurement number, "dd.mm.yyyy hh:nn:ss", CHANNELS
// values with decimal dots) into a logger DAT file, beside the time of reading a DAT file of the same
// data with the logger file reader.
//   bench_text_import TEXT.txt CHANNELS SAME.DAT [REPEATS]   prints both best wall times and their ratio
// bench/text_import_vs_dat_read.sh makes the two files from one sample recording.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_util.h"
#include "core/errors.h"
#include "import/dat_chart_data.h"
#include "import/import_data_reader.h"
#include "model/signal_definition_manager.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s TEXT.txt CHANNELS SAME.DAT [REPEATS]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path text = argv[1], dat = argv[3];
    const int channels = std::max(1, std::atoi(argv[2]));
    const int repeats = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;
    const std::filesystem::path out = std::filesystem::path(text).replace_extension(".imported.DAT");
    try {
        ws::TImportSettings s;
        s.Separator = ws::TImportSeparator::Tab;
        s.MeasurementNumbers = true;
        s.DecimalPoint = 1;
        std::vector<ws::TImportChannel> defs(static_cast<size_t>(channels));
        for (auto& d : defs) d.Unit = ws::SignalDefinitionManager().NoUnit();
        const ws::TImportDataReader reader(s, defs);
        double import = 1e9, read = 1e9;
        int64_t rows = 0, points = 0;
        for (int r = 0; r < repeats; ++r) {
            const auto t0 = std::chrono::steady_clock::now();
            rows = reader.Convert(text, out).Rows;
            import = std::min(import, wsbench::Seconds(t0));

            ws::tDATChartData doc;
            const auto t1 = std::chrono::steady_clock::now();
            doc.Load(dat, true);
            read = std::min(read, wsbench::Seconds(t1));
            points = 0;
            for (int c = 0; c < doc.ChannelCount(); ++c) points += doc.PointCount(c);
        }
        std::filesystem::remove(out);
        std::printf("import_seconds %.6f\nimport_rows %lld\n", import, static_cast<long long>(rows));
        std::printf("dat_read_seconds %.6f\ndat_points %lld\n", read, static_cast<long long>(points));
        std::printf("ratio import/dat_read %.2f\n", import / read);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
