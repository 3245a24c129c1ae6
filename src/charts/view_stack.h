#pragma once
// Zoom history of one chart: the ranges of all its axes at each view, so a chart window can step back,
// step forward again and return to the first view.
#include <cstdint>
#include <vector>

namespace ws {

// The axes a view stack records. The chart window adapts its plot to this; tests use a plain record.
class IViewStackChart {
public:
    enum Axis { Left = 0, Right = 1, Bottom = 2, Top = 3 };
    virtual ~IViewStackChart() = default;
    virtual double AxisMinimum(Axis axis) const = 0;
    virtual double AxisMaximum(Axis axis) const = 0;
    // Switches the axis to a fixed range (automatic scaling off).
    virtual void SetAxisRange(Axis axis, double minimum, double maximum) = 0;
    virtual int32_t CustomAxisCount() const = 0;
    virtual double CustomAxisMinimum(int32_t index) const = 0;
    virtual double CustomAxisMaximum(int32_t index) const = 0;
    virtual void SetCustomAxisRange(int32_t index, double minimum, double maximum) = 0;
};

class TViewStack {
public:
    static constexpr int32_t InitialRows = 5;
    static constexpr int32_t GrowRows = 4;

    explicit TViewStack(IViewStackChart& chart);

    // Records the current view after the last one shown; views that could be stepped forward to are lost.
    void Push();
    // Records the first view once the chart shows data.
    void PushInitial();
    // Shows the view of row; a row at or above Top() is ignored.
    void GoTo(int32_t row);

    bool CanStepBack() const { return count_ > 1; }
    bool CanStepForward() const { return count_ < top_; }
    int32_t Count() const { return count_; }
    int32_t Top() const { return top_; }
    int32_t Capacity() const { return capacity_; }

private:
    struct Row {
        double axes[8] = {};           // min and max of left, right, bottom, top
        std::vector<double> custom;    // min and max of each custom axis
    };
    IViewStackChart& chart_;
    std::vector<Row> rows_;
    int32_t capacity_ = InitialRows;
    int32_t count_ = 0;
    int32_t top_ = 0;
};

} // namespace ws
