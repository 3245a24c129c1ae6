#pragma once
// The time axis of chart windows: label formats and tick steps chosen by the visible span or by the
// vertical grid menu, and the bottom axis title. Axis keys are date-times (days since 1899-12-30), so
// points go to the plot without conversion.
#include <qcustomplot.h>

#include <functional>
#include <string>

namespace ws::ui {

struct TimeAxisStep {
    std::string Format;  // FormatDateTime pattern, e.g. " dd.mm hh:nn "
    double Step = 1;     // days
    bool Exact = false;  // ticks on calendar boundaries (weeks, months, years)
};

// The fixed table of spans (days) to steps and formats; the vertical grid menu starts from its one-day
// entry. The automatic axis uses ReadableTimeAxisStep.
TimeAxisStep AutomaticTimeAxisStep(double spanDays);
// The automatic time axis of a visible range: the finest calendar-friendly step (seconds to years)
// that gives at most MaxReadableTicks labels, so a range shows between about five and ten; labels
// name the year when the range reaches into another year or spans more than three months.
TimeAxisStep ReadableTimeAxisStep(double from, double to);
constexpr int MaxReadableTicks = 10;

// Entries of the vertical grid menu, in menu order.
enum class VerticalGrid { Off, Auto, Minute, Hour, Day, Week, Month, Year };
const char* VerticalGridCaption(VerticalGrid grid);
// The fixed step of an entry (Minute ... Year); Off and Auto give the automatic step of a one-day span.
TimeAxisStep VerticalGridStep(VerticalGrid grid);

// "Measurement time: <min date> - <max date>", "Measurement date: <date>" when both fall on the same
// day; for a point axis "Points: <min>-<max>" (rounded).
std::string BottomAxisTitle(double minimum, double maximum, bool timeAxis);

// Tick placement and labels for a date-time axis.
class TTimeAxisTicker : public QCPAxisTicker {
public:
    // Follows the visible span (the automatic time axis).
    void SetAutomatic();
    void SetFixed(const TimeAxisStep& step);
    bool Automatic() const { return automatic_; }
    // The step and format the last layout used.
    const TimeAxisStep& Current() const { return current_; }
    // Never more ticks than this: a fixed step far too fine for the span is widened.
    static constexpr int MaxTicks = 400;
    // Labels must not overlap: the axis length in pixels and how wide a label text is drawn. Steps are
    // doubled until the labels fit.
    void SetLabelSpace(int axisPixels, std::function<int(const QString&)> measure) {
        axisPixels_ = axisPixels;
        measure_ = std::move(measure);
    }

protected:
    double getTickStep(const QCPRange& range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override;

private:
    bool automatic_ = true;
    int axisPixels_ = 0;
    std::function<int(const QString&)> measure_;
    TimeAxisStep fixed_;
    TimeAxisStep current_;
};

} // namespace ws::ui
