#pragma once
// Lets GoogleTest print history entries readably in failure messages.
#include <ostream>

#include "model/history_entry.h"

namespace ws {

inline void PrintTo(const THistoryEntry& e, std::ostream* os) {
    *os << "{\"" << e.Source << "\", \"" << e.Code << "\", \"" << e.Text << "\"}";
}

} // namespace ws
