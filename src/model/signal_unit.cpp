/*
 * Stores a unit's three labels; each setter leaves its label unchanged once Lock has been called,
 * and nothing here unlocks a unit.
 */
#include "model/signal_unit.h"

namespace ws {

TSignalUnit::TSignalUnit(const std::string& name, const std::string& shortName, const std::string& symbol)
    : name_(name), shortName_(shortName), symbol_(symbol) {}

void TSignalUnit::SetName(const std::string& name) {
    if (!locked_) name_ = name;
}

void TSignalUnit::SetShortName(const std::string& shortName) {
    if (!locked_) shortName_ = shortName;
}

void TSignalUnit::SetSymbol(const std::string& symbol) {
    if (!locked_) symbol_ = symbol;
}

} // namespace ws
