// Times the table export of a chart (its table streamed to a delimited text file).
//   bench_table_export CHART OUT.csv [REPEATS]   prints the best wall time of the export and the rows
// bench/table_export_vs_python_csv.sh runs it beside Python's csv module writing the same rows.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/open_named_document.h"
#include "app/table_export.h"
#include "bench_util.h"
#include "charts/wavesifter_result_data.h"
#include "core/errors.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s CHART OUT.csv [REPEATS]\n", argv[0]);
        return 2;
    }
    const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    try {
        const auto t0 = std::chrono::steady_clock::now();
        const ws::ResultDataPtr chart = ws::OpenNamedDocument(argv[1], ~0u);  // the reading is not timed
        std::printf("load_seconds %.6f\n", wsbench::Seconds(t0));
        double best = 1e9;
        int64_t rows = 0;
        for (int r = 0; r < repeats; ++r) {
            ws::TTableExportRequest request;
            request.Source = chart.get();
            request.Output = argv[2];
            request.DecimalSeparator = ".";
            const auto t1 = std::chrono::steady_clock::now();
            const ws::TTableExportResult result = ws::RunTableExport(request);
            best = std::min(best, wsbench::Seconds(t1));
            if (!result.Export.Ok) {
                std::fprintf(stderr, "%s\n", result.Export.Detail.empty() ? "failed" : result.Export.Detail.back().c_str());
                return 1;
            }
            rows = result.Rows;
        }
        std::printf("export_seconds %.6f\n", best);
        std::printf("rows %lld\n", static_cast<long long>(rows));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
