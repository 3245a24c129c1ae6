#include "app/table_export.h"

#include "app/open_named_document.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/regional_settings.h"
#include "core/user_interface.h"
#include "services/chart_table_rows.h"

namespace ws {

namespace {

RegionalSettings RegionalOf(const TTableExportRequest& r) {
    RegionalSettings rs = Regional();
    if (!r.DecimalSeparator.empty()) {
        if (r.DecimalSeparator.size() != 1) throw Error("--decimal-separator takes one character");
        rs.DecimalSeparator = r.DecimalSeparator[0];
    }
    return rs;
}

} // namespace

TTableExportResult RunTableExport(const TTableExportRequest& r) {
    if (r.Output.empty()) throw Error("No output file given (-o)");
    if (r.From && r.To && *r.From > *r.To) throw Error("--from lies after --to");
    const RegionalSettings rs = RegionalOf(r);
    if (!r.Chart.empty()) CheckOutputsDistinct({r.Chart}, {r.Output});

    ResultDataPtr document;
    // Any kind: the table is decided by the document read.
    if (!r.Source) document = OpenNamedDocument(r.Chart, ~0u);
    TWavesifterResultData& chart = r.Source ? *r.Source : *document;
    const auto rows = MakeChartTableRows(chart, r.PatternSignal, rs);
    // The writing moves the progress window of an operation and stops when the user cancels.
    const auto progress = [&r](int64_t done, int64_t total) {
        ReportProgress(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0.0);
        try {
            CheckStop("export");
        } catch (const eCancelled&) {
            return false;  // ExportGrid removes its temporary file
        }
        return !r.Progress || r.Progress(done, total);
    };
    TTableExportResult result =
        ExportGrid(*rows, r.Output, TableFieldSeparator(rs.DecimalSeparator), {r.From, r.To}, progress);
    // A stopped operation ends as cancelled, its temporary file gone.
    if (result.Cancelled && StopRequested()) CheckStop("write");
    return result;
}

} // namespace ws
