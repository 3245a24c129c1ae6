#pragma once
// Reads the data lines of a large DAT file on several threads: the file is read into memory, cut into
// parts at line ends, each part parsed by its own thread into its own point arrays and skip record, and the
// parts merged in file order, so the points, the skipped-line messages (with their line numbers) and
// the time order report are those of one pass from the first line to the last.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "import/dat_data_lines.h"
#include "model/chart_file_header.h"
#include "model/signal_point.h"

namespace ws {

struct DatParallelRead {
    std::filesystem::path File;
    uint64_t DataOffset = 0;  // file offset of the first data line
    int64_t FirstLine = 1;    // its line number
    const TChartFileHeader* Header = nullptr;
    char ThousandSeparator = ',';
    int Parts = 2;
    size_t MaxLineLength = 0;
    size_t MaxSkips = 0;
};

// Appends the points to the arrays (one per channel, empty on entry) and fills log. Returns false,
// with the arrays emptied again, when the file must be read line by line instead: it cannot be
// read whole, holds a NUL byte or a line longer than MaxLineLength, or a part failed otherwise. Raises
// eCancelled when a stop was requested.
bool ReadDatDataInParallel(const DatParallelRead& read, const std::vector<ArrayOfSignalPoint*>& arrays,
                           DatDataLog& log);

} // namespace ws
