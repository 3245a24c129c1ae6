#pragma once
// A physical quantity (Temperature, Depth ...) with a one-letter symbol, a colour palette for its
// signals and the units that measure it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/signal_unit.h"

namespace ws {

// Colours are 0x00BBGGRR, as stored in files.
constexpr uint32_t DefaultSignalColor = 0x000000;  // black: drawn when a palette is empty

class ISignalUnitGroup {
public:
    virtual ~ISignalUnitGroup() = default;
    virtual std::string GetName() const = 0;
    virtual void SetName(const std::string& name) = 0;  // ignored once locked
    // One Windows-1252 character (ASCII for every built-in group); blank by default.
    virtual char GetSymbol() const = 0;
    virtual void SetSymbol(char symbol) = 0;            // ignored once locked
    virtual bool IsLocked() const = 0;
    virtual void Lock() = 0;

    virtual void AddColor(uint32_t color) = 0;
    virtual void ClearColors() = 0;
    virtual int32_t GetColorCount() const = 0;
    virtual uint32_t GetColor(int32_t index) const = 0;          // ERangeError outside the palette
    virtual void SetColor(int32_t index, uint32_t color) = 0;    // ERangeError outside the palette

    // Creates an unlocked unit of this group (short name and symbol empty) and appends it.
    virtual SignalUnitPtr NewUnit(const std::string& name) = 0;
    // Appends the unit and makes this its group.
    virtual void AddUnit(const SignalUnitPtr& unit) = 0;
    virtual SignalUnitPtr GetUnit(int32_t index) const = 0;      // ERangeError outside the list
    // First unit matching every given text (case-sensitive); nullptr when none.
    virtual SignalUnitPtr FindUnit(const std::optional<std::string>& name,
                                   const std::optional<std::string>& shortName,
                                   const std::optional<std::string>& symbol) const = 0;
    virtual int32_t GetUnitCount() const = 0;
    virtual void DeleteUnit(int32_t index) = 0;                  // ERangeError outside the list
    virtual void ClearUnits() = 0;
};
using SignalUnitGroupPtr = std::shared_ptr<ISignalUnitGroup>;

class TSignalUnitGroup final : public ISignalUnitGroup, public std::enable_shared_from_this<TSignalUnitGroup> {
public:
    explicit TSignalUnitGroup(const std::string& name = {}, char symbol = ' ');

    std::string GetName() const override { return name_; }
    void SetName(const std::string& name) override;
    char GetSymbol() const override { return symbol_; }
    void SetSymbol(char symbol) override;
    bool IsLocked() const override { return locked_; }
    void Lock() override { locked_ = true; }

    void AddColor(uint32_t color) override { colors_.push_back(color); }
    void ClearColors() override { colors_.clear(); }
    int32_t GetColorCount() const override { return static_cast<int32_t>(colors_.size()); }
    uint32_t GetColor(int32_t index) const override;
    void SetColor(int32_t index, uint32_t color) override;

    SignalUnitPtr NewUnit(const std::string& name) override;
    void AddUnit(const SignalUnitPtr& unit) override;
    SignalUnitPtr GetUnit(int32_t index) const override;
    SignalUnitPtr FindUnit(const std::optional<std::string>& name, const std::optional<std::string>& shortName,
                           const std::optional<std::string>& symbol) const override;
    int32_t GetUnitCount() const override { return static_cast<int32_t>(units_.size()); }
    void DeleteUnit(int32_t index) override;
    void ClearUnits() override { units_.clear(); }

    // Position of the unit in the list by identity, -1 when absent.
    int32_t IndexOfUnit(const SignalUnitPtr& unit) const;

private:
    std::string name_;
    char symbol_;
    bool locked_ = false;
    std::vector<uint32_t> colors_;
    std::vector<SignalUnitPtr> units_;
};

// Palette colour at index modulo the palette size (negative indexes wrap too);
// DefaultSignalColor when the group is missing or its palette is empty.
uint32_t PaletteColor(const ISignalUnitGroup* group, int32_t index);

} // namespace ws
