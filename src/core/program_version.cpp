#include "core/program_version.h"

namespace ws {

std::string GetProgramVersion() {
    // WS_VERSION is "major.minor.patch" from the build; a fourth part is dropped, missing parts read 0.
    std::string v = WS_VERSION;
    int dots = 0;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == '.' && ++dots == 3) return v.substr(0, i);
    while (dots < 2) {
        v += ".0";
        ++dots;
    }
    return v;
}

} // namespace ws
