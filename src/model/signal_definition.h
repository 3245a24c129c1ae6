#pragma once
// How one signal is labelled and drawn: its unit, decimals, palette slot, axis direction and texts.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/signal_unit.h"
#include "model/signal_unit_group.h"

namespace ws {

class TSignalDefinition {
public:
    // Description becomes the unit name + " (" + group name + ")".
    explicit TSignalDefinition(SignalUnitPtr unit);

    int32_t Decimals = 0;
    int32_t ColorIndex = 0;
    SignalUnitPtr Unit;
    std::string Description;
    std::string FileSource;
    bool Inverted = false;
    int32_t SeriesTag = 0;

    void SetDecimals(int32_t d) { Decimals = d < 0 ? 0 : d; }  // negatives stored as 0

    // Unit, decimals and inversion always; Description and FileSource only when withTexts.
    std::unique_ptr<TSignalDefinition> Copy(bool withTexts) const;
    // The same kind of signal: equal unit symbols.
    bool SameKind(const TSignalDefinition& other) const;

    std::string UnitSymbol() const;
    std::string UnitName() const;
    std::string UnitShortName() const;
    std::string GroupName() const;
    std::string AxisCaption() const;   // group name + "(" + symbol + ")", e.g. "Temperature(°C)"
    std::string ShortCaption() const;  // short name + "(" + symbol + ")", e.g. "Temp(°C)"
    char GroupSymbol() const;          // ' ' without a group
    uint32_t Color() const;            // 0x00BBGGRR; DefaultSignalColor when the palette is empty
};

// Owning list, kept at the same index as a document's point arrays.
class TListOfSignalDefinitions {
public:
    TListOfSignalDefinitions() = default;
    TListOfSignalDefinitions(const TListOfSignalDefinitions&) = delete;
    TListOfSignalDefinitions& operator=(const TListOfSignalDefinitions&) = delete;
    TListOfSignalDefinitions(TListOfSignalDefinitions&&) noexcept = default;
    TListOfSignalDefinitions& operator=(TListOfSignalDefinitions&&) noexcept = default;

    // Appends and sets ColorIndex to the number of definitions already held whose group has the same
    // name, so signals of one quantity take successive palette colours. Returns the new index.
    int32_t Add(std::unique_ptr<TSignalDefinition> definition);
    // Creates a definition for the unit, adds it as Add does and moves it to index (0..Count()).
    TSignalDefinition* Insert(int32_t index, SignalUnitPtr unit);
    TSignalDefinition* Get(int32_t index) const;  // nullptr outside 0..Count()-1
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    void Delete(int32_t index);                   // ERangeError outside the list
    // Removes the definition at index and hands it to the caller (ERangeError outside the list).
    std::unique_ptr<TSignalDefinition> Extract(int32_t index);
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TSignalDefinition>> items_;
};

} // namespace ws
