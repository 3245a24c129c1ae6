#pragma once
// Expected bytes of a delimited text file made by Python's own csv module, so the table export is
// checked against an independent writer: csv.writer(delimiter=SEP, quoting=csv.QUOTE_ALL,
// lineterminator='\r\n'), text encoded as Windows-1252. The rows go to python3 as JSON.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/temp_dir.h"

namespace wstest {

inline std::string PythonCsvBytes(const std::vector<std::vector<std::string>>& rows, char separator) {
    TempDir dir("pycsv");
    const auto in = dir.path() / "rows.json", out = dir.path() / "out.csv", script = dir.path() / "w.py";
    {
        std::ofstream f(in, std::ios::binary);
        f << nlohmann::json(rows).dump();
    }
    {
        std::ofstream f(script, std::ios::binary);
        f << "import csv, json, sys\n"
             "rows = json.load(open(sys.argv[1], encoding='utf-8'))\n"
             "with open(sys.argv[2], 'w', encoding='cp1252', newline='') as f:\n"
             "    csv.writer(f, delimiter=sys.argv[3], quoting=csv.QUOTE_ALL, lineterminator='\\r\\n').writerows(rows)\n";
    }
    const std::string cmd = "python3 '" + script.string() + "' '" + in.string() + "' '" + out.string() + "' '" +
                            std::string(1, separator) + "'";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("python3 csv writer failed");
    return ReadAll(out);
}

} // namespace wstest
