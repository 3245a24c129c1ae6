// libFuzzer target: the logger DAT text reader. The reader takes file names, so each input goes
// through one temporary file. Every input must end in a document or a ws::Error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "core/errors.h"
#include "import/dat_chart_data.h"
#include "model/signal_definition_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("ws_fuzz_dat_" + std::to_string(::getpid()) + ".DAT");
    static struct RemoveAtExit {
        ~RemoveAtExit() { std::remove(file.c_str()); }
    } removeAtExit;
    static auto catalogue = std::make_unique<ws::tSignalDefinitionManager>();
    static unsigned runs = 0;
    if (++runs % 256 == 0) catalogue = std::make_unique<ws::tSignalDefinitionManager>();

    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    for (bool withData : {false, true}) {
        try {
            ws::tDATChartData doc(catalogue.get());
            doc.Load(file, withData);
        } catch (const ws::Error&) {
        }
    }
    return 0;
}
