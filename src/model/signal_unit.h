#pragma once
// A concrete unit of a physical quantity ("Celsius" / "Temp" / "°C"). Units only label values;
// nothing converts between them.
#include <memory>
#include <string>

namespace ws {

class ISignalUnitGroup;

class ISignalUnit {
public:
    virtual ~ISignalUnit() = default;
    virtual std::string GetName() const = 0;
    virtual void SetName(const std::string& name) = 0;            // ignored once locked
    virtual std::string GetShortName() const = 0;
    virtual void SetShortName(const std::string& shortName) = 0;  // ignored once locked
    virtual std::string GetSymbol() const = 0;
    virtual void SetSymbol(const std::string& symbol) = 0;        // ignored once locked
    virtual bool IsLocked() const = 0;
    virtual void Lock() = 0;
    // The group is held weakly: nullptr once the catalogue that owned the group is gone.
    virtual std::shared_ptr<ISignalUnitGroup> GetGroup() const = 0;
    virtual void SetGroup(const std::shared_ptr<ISignalUnitGroup>& group) = 0;
};
using SignalUnitPtr = std::shared_ptr<ISignalUnit>;

class TSignalUnit final : public ISignalUnit {
public:
    TSignalUnit() = default;
    TSignalUnit(const std::string& name, const std::string& shortName, const std::string& symbol);

    std::string GetName() const override { return name_; }
    void SetName(const std::string& name) override;
    std::string GetShortName() const override { return shortName_; }
    void SetShortName(const std::string& shortName) override;
    std::string GetSymbol() const override { return symbol_; }
    void SetSymbol(const std::string& symbol) override;
    bool IsLocked() const override { return locked_; }
    void Lock() override { locked_ = true; }
    std::shared_ptr<ISignalUnitGroup> GetGroup() const override { return group_.lock(); }
    void SetGroup(const std::shared_ptr<ISignalUnitGroup>& group) override { group_ = group; }

private:
    std::weak_ptr<ISignalUnitGroup> group_;
    std::string name_;
    std::string shortName_;
    std::string symbol_;
    bool locked_ = false;
};

} // namespace ws
