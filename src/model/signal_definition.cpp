/*
 * Signal definitions take their texts, captions, group symbol and colour from their unit and its
 * group, each accessor falling back to empty text, a blank or the default colour when either is
 * missing. The list gives each added definition a colour index equal to how many definitions of
 * its group it already holds, and Insert goes through Add for that before moving the new entry
 * into place.
 */
#include "model/signal_definition.h"

#include "core/errors.h"

namespace ws {

TSignalDefinition::TSignalDefinition(SignalUnitPtr unit) : Unit(std::move(unit)) {
    // A unit "U" in group "G" gives the default description "U (G)".
    Description = UnitName() + " (" + GroupName() + ")";
}

// ColorIndex is not copied; without texts the copy keeps the Description its constructor built
// from the unit.
std::unique_ptr<TSignalDefinition> TSignalDefinition::Copy(bool withTexts) const {
    auto d = std::make_unique<TSignalDefinition>(Unit);
    d->Decimals = Decimals;
    d->Inverted = Inverted;
    if (withTexts) {
        d->Description = Description;
        d->FileSource = FileSource;
    }
    return d;
}

bool TSignalDefinition::SameKind(const TSignalDefinition& other) const { return UnitSymbol() == other.UnitSymbol(); }

std::string TSignalDefinition::UnitSymbol() const { return Unit ? Unit->GetSymbol() : std::string(); }
std::string TSignalDefinition::UnitName() const { return Unit ? Unit->GetName() : std::string(); }
std::string TSignalDefinition::UnitShortName() const { return Unit ? Unit->GetShortName() : std::string(); }

std::string TSignalDefinition::GroupName() const {
    if (!Unit) return {};
    const auto g = Unit->GetGroup();
    return g ? g->GetName() : std::string();
}

std::string TSignalDefinition::AxisCaption() const { return GroupName() + "(" + UnitSymbol() + ")"; }
std::string TSignalDefinition::ShortCaption() const { return UnitShortName() + "(" + UnitSymbol() + ")"; }

char TSignalDefinition::GroupSymbol() const {
    if (!Unit) return ' ';
    const auto g = Unit->GetGroup();
    return g ? g->GetSymbol() : ' ';
}

uint32_t TSignalDefinition::Color() const {
    if (!Unit) return DefaultSignalColor;
    const auto g = Unit->GetGroup();
    return PaletteColor(g.get(), ColorIndex);
}

int32_t TListOfSignalDefinitions::Add(std::unique_ptr<TSignalDefinition> definition) {
    if (!definition) throw Error("A signal definition is missing");
    const std::string group = definition->GroupName();
    int32_t same = 0;
    for (const auto& d : items_)
        if (d->GroupName() == group) ++same;
    // With two definitions of the same group already held, the new one gets index 2.
    definition->ColorIndex = same;
    items_.push_back(std::move(definition));
    return Count() - 1;
}

TSignalDefinition* TListOfSignalDefinitions::Insert(int32_t index, SignalUnitPtr unit) {
    // Checked before Add, so an out-of-range index leaves the list unchanged; the colour index
    // counts every definition present, whatever the insertion position.
    if (index < 0 || index > Count()) throw ERangeError();
    Add(std::make_unique<TSignalDefinition>(std::move(unit)));
    auto d = std::move(items_.back());
    items_.pop_back();
    TSignalDefinition* raw = d.get();
    items_.insert(items_.begin() + index, std::move(d));
    return raw;
}

TSignalDefinition* TListOfSignalDefinitions::Get(int32_t index) const {
    // Unlike Extract and Delete, an out-of-range index gives nullptr rather than ERangeError.
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

void TListOfSignalDefinitions::Delete(int32_t index) { Extract(index); }

std::unique_ptr<TSignalDefinition> TListOfSignalDefinitions::Extract(int32_t index) {
    if (index < 0 || index >= Count()) throw ERangeError();
    auto d = std::move(items_[static_cast<size_t>(index)]);
    items_.erase(items_.begin() + index);
    return d;
}

} // namespace ws
