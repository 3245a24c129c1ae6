/*
 * Implements a quantity group that holds a colour palette and a list of shared units. The name and
 * symbol setters are ignored after Lock, while colours and units stay editable. Each unit added
 * here gets a weak back-reference to the group. PaletteColor maps any index onto the palette by
 * wrapping it.
 */
#include "model/signal_unit_group.h"

#include "core/errors.h"

namespace ws {

TSignalUnitGroup::TSignalUnitGroup(const std::string& name, char symbol) : name_(name), symbol_(symbol) {
    colors_.reserve(5);
}

void TSignalUnitGroup::SetName(const std::string& name) {
    if (!locked_) name_ = name;
}

void TSignalUnitGroup::SetSymbol(char symbol) {
    if (!locked_) symbol_ = symbol;
}

uint32_t TSignalUnitGroup::GetColor(int32_t index) const {
    if (index < 0 || index >= GetColorCount()) throw ERangeError();
    return colors_[static_cast<size_t>(index)];
}

void TSignalUnitGroup::SetColor(int32_t index, uint32_t color) {
    if (index < 0 || index >= GetColorCount()) throw ERangeError();
    colors_[static_cast<size_t>(index)] = color;
}

SignalUnitPtr TSignalUnitGroup::NewUnit(const std::string& name) {
    auto unit = std::make_shared<TSignalUnit>(name, std::string(), std::string());
    AddUnit(unit);
    return unit;
}

void TSignalUnitGroup::AddUnit(const SignalUnitPtr& unit) {
    if (!unit) return;
    // weak_from_this yields an empty pointer unless the group is owned by a shared_ptr, so a group
    // built any other way leaves its units without a group; the same unit may also be appended
    // more than once.
    unit->SetGroup(weak_from_this().lock());
    units_.push_back(unit);
}

SignalUnitPtr TSignalUnitGroup::GetUnit(int32_t index) const {
    if (index < 0 || index >= GetUnitCount()) throw ERangeError();
    return units_[static_cast<size_t>(index)];
}

SignalUnitPtr TSignalUnitGroup::FindUnit(const std::optional<std::string>& name,
                                         const std::optional<std::string>& shortName,
                                         const std::optional<std::string>& symbol) const {
    for (const auto& u : units_) {
        // An absent criterion matches every unit, so with none given the first unit in the list is
        // returned.
        if (name && u->GetName() != *name) continue;
        if (shortName && u->GetShortName() != *shortName) continue;
        if (symbol && u->GetSymbol() != *symbol) continue;
        return u;
    }
    return nullptr;
}

void TSignalUnitGroup::DeleteUnit(int32_t index) {
    if (index < 0 || index >= GetUnitCount()) throw ERangeError();
    // The erased unit keeps its back-reference to this group.
    units_.erase(units_.begin() + index);
}

int32_t TSignalUnitGroup::IndexOfUnit(const SignalUnitPtr& unit) const {
    for (size_t i = 0; i < units_.size(); ++i)
        if (units_[i] == unit) return static_cast<int32_t>(i);
    return -1;
}

uint32_t PaletteColor(const ISignalUnitGroup* group, int32_t index) {
    if (!group) return DefaultSignalColor;
    const int32_t n = group->GetColorCount();
    if (n <= 0) return DefaultSignalColor;
    // C++ % keeps the sign of the dividend: with three colours, index -1 gives -1, which is
    // shifted to 2, and index 7 gives 1.
    int32_t i = index % n;
    if (i < 0) i += n;
    return group->GetColor(i);
}

} // namespace ws
