#pragma once
// Self-contained series handed between operations (periodic statistics "Max", "Min", "Mean" ...),
// and fixed-length lists of them. Both are shared through std::shared_ptr.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "model/signal_unit.h"

namespace ws {

struct SignalPoint;

// The project series belong to; the project layer derives its projects from it, so series stay free of
// project code.
class TProject {
public:
    virtual ~TProject() = default;
    // The name a history records for the project.
    virtual std::string DisplayName() const { return std::string(); }
};

class IDataSeries {
public:
    virtual ~IDataSeries() = default;
    // Overwrites a point; the value is first rounded to the series' decimals (halves away from zero).
    virtual void SetPoint(int32_t index, int32_t number, double value, TDateTime time) = 0;
    // Appends; the value is stored as given.
    virtual void AddPoint(int32_t number, double value, TDateTime time) = 0;
    virtual SignalUnitPtr GetUnit() const = 0;
    virtual int32_t GetCount() const = 0;
    virtual uint8_t GetDecimals() const = 0;
    virtual std::string GetName() const = 0;
    virtual std::string GetSource() const = 0;
    // The whole arrays (GetCount() items), shared, not copied; valid until the next AddPoint.
    virtual std::span<const double> GetTimes() const = 0;
    virtual TDateTime GetTime(int32_t index) const = 0;   // ERangeError outside 0..GetCount()-1
    virtual std::span<const double> GetValues() const = 0;
    virtual double GetValue(int32_t index) const = 0;     // ERangeError outside 0..GetCount()-1
    virtual int32_t GetNumber(int32_t index) const = 0;   // ERangeError outside 0..GetCount()-1
    virtual std::span<const int32_t> GetNumbers() const = 0;
    virtual int32_t GetTag1() const = 0;
    virtual int32_t GetTag2() const = 0;
    virtual TProject* GetProject() const = 0;
};
using DataSeriesPtr = std::shared_ptr<IDataSeries>;

class TDataSeries final : public IDataSeries {
public:
    // length > 0 makes that many zero points to be filled with SetPoint; 0 (or less) an empty series
    // with room for 10 points.
    TDataSeries(TProject* project, int32_t length, SignalUnitPtr unit, uint8_t decimals, std::string name,
                std::string source, int32_t tag1, int32_t tag2);

    void SetPoint(int32_t index, int32_t number, double value, TDateTime time) override;
    void AddPoint(int32_t number, double value, TDateTime time) override;
    SignalUnitPtr GetUnit() const override { return unit_; }
    int32_t GetCount() const override { return static_cast<int32_t>(times_.size()); }
    uint8_t GetDecimals() const override { return decimals_; }
    std::string GetName() const override { return name_; }
    std::string GetSource() const override { return source_; }
    std::span<const double> GetTimes() const override { return times_; }
    TDateTime GetTime(int32_t index) const override;
    std::span<const double> GetValues() const override { return values_; }
    double GetValue(int32_t index) const override;
    int32_t GetNumber(int32_t index) const override;
    std::span<const int32_t> GetNumbers() const override { return numbers_; }
    int32_t GetTag1() const override { return tag1_; }
    int32_t GetTag2() const override { return tag2_; }
    TProject* GetProject() const override { return project_; }

    // Makes room for n points in all three arrays.
    void Reserve(int32_t n);
    // Appends every point, as AddPoint one by one would (a chart's whole array in one call).
    void AppendPoints(std::span<const SignalPoint> points);

private:
    void CheckIndex(int32_t index) const;

    TProject* project_;
    std::vector<double> times_;
    std::vector<double> values_;
    std::vector<int32_t> numbers_;
    SignalUnitPtr unit_;
    uint8_t decimals_;
    std::string name_;
    std::string source_;
    int32_t tag1_, tag2_;
};

DataSeriesPtr NewDataSeries(TProject* project, int32_t length, SignalUnitPtr unit, uint8_t decimals,
                            std::string name, std::string source, int32_t tag1, int32_t tag2);

class IDataSeriesList {
public:
    virtual ~IDataSeriesList() = default;
    virtual DataSeriesPtr GetItem(int32_t index) const = 0;                // ERangeError outside the list
    virtual void SetItem(int32_t index, const DataSeriesPtr& series) = 0;  // ERangeError outside the list
    virtual int32_t GetCount() const = 0;
    virtual void SetCount(int32_t count) = 0;  // resizes; new slots are empty
    // The project of all series; the current project when they come from different projects;
    // nullptr when the list holds no series.
    virtual TProject* GetProject() const = 0;
    virtual std::string GetName() const = 0;
    virtual void SetName(const std::string& name) = 0;
    virtual int32_t GetKind() const = 0;
};
using DataSeriesListPtr = std::shared_ptr<IDataSeriesList>;

class TDataSeriesList final : public IDataSeriesList {
public:
    TDataSeriesList(std::vector<DataSeriesPtr> items, int32_t kind);
    // length empty slots.
    TDataSeriesList(int32_t length, int32_t kind);

    DataSeriesPtr GetItem(int32_t index) const override;
    void SetItem(int32_t index, const DataSeriesPtr& series) override;
    int32_t GetCount() const override { return static_cast<int32_t>(items_.size()); }
    void SetCount(int32_t count) override;
    TProject* GetProject() const override;
    std::string GetName() const override { return name_; }
    void SetName(const std::string& name) override { name_ = name; }
    int32_t GetKind() const override { return kind_; }

private:
    std::vector<DataSeriesPtr> items_;
    std::string name_;
    int32_t kind_;
};

// Supplies the project manager's current project to series lists mixing projects. The project
// layer sets it; unset, such lists have no project.
void SetCurrentProjectProvider(std::function<TProject*()> provider);
TProject* CurrentProjectFromProvider();

} // namespace ws
