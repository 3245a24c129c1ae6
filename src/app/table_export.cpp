#include "app/table_export.h"

#include "app/open_named_document.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/regional_settings.h"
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
    return ExportGrid(*rows, r.Output, TableFieldSeparator(rs.DecimalSeparator), {r.From, r.To}, r.Progress);
}

} // namespace ws
