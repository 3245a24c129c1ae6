// libFuzzer target: the chart container loader over arbitrary bytes in memory. Every input must end in a
// loaded container or a ws::Error; anything else (a crash, another exception, a huge allocation, a hang)
// is a finding. A container that loads must also save and load again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/errors.h"
#include "files/binary.h"
#include "model/signal_definition_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Units named by the input pile up in the catalogue; start from the built-in one now and then.
    static unsigned runs = 0;
    if (++runs % 256 == 0) ws::SetSignalDefinitionManager(std::make_unique<ws::tSignalDefinitionManager>());
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (int mode : {ws::LoadSummary, ws::LoadFull}) {
        try {
            auto chart = ws::tBinary::LoadFromMemory(bytes, mode, "fuzz.SDX");
            if (mode == ws::LoadFull) {
                const std::string saved = chart->SaveToBytes();
                auto again = ws::tBinary::LoadFromMemory(saved, ws::LoadFull, "fuzz.SDX");
                if (again->KindCode() != chart->KindCode()) __builtin_trap();
            }
        } catch (const ws::Error&) {
        }
    }
    return 0;
}
