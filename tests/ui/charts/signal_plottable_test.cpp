// The dense trace of a signal series: once points outnumber the pixel columns, each column is drawn as
// one stroke from the smallest to the largest value of its points. Checked against a plain walk over
// all points at several zoom levels: every column must span exactly the values of the points whose
// times fall in it, spikes of a single point and gaps of empty (NaN) points included.
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "model/signal_point.h"
#include "ui/charts/chart_plot.h"
#include "ui/charts/signal_plottable.h"

using namespace ws;
using namespace ws::ui;

namespace {
constexpr double Day0 = 45000.0;  // 15.03.2023
constexpr double Second = 1.0 / 86400;

// A random walk of `n` points, one every 10 s, with single-point spikes every 7919 points and a gap of
// 40 empty points every 50,000.
ArrayOfSignalPoint MakeWalk(int n) {
    ArrayOfSignalPoint points;
    std::mt19937 rng(11);
    std::normal_distribution<double> step(0, 0.3);
    double v = 10;
    for (int i = 0; i < n; ++i) {
        v += step(rng);
        double value = v;
        if (i % 7919 == 100) value += (i % 2 ? 80 : -80);
        if (i % 50000 >= 20000 && i % 50000 < 20040) value = std::nan("");
        points.Add(i + 1, value, Day0 + i * 10 * Second);
    }
    return points;
}

struct Stroke {
    double X, Low, High;  // pixel column and the stroke's two ends, lower pixel first
};

// The strokes a line through all points covers, column by column, from a walk over the points:
// column c (drawn at x0 + c * step) holds the points before the start of column c + 1 not held by an
// earlier column, the first column also the point just left of the view.
std::vector<Stroke> StrokesFromAllPoints(const TSignalPlottable& s, const QRect& rect, int32_t a, int32_t b) {
    const SignalPoint* p = s.Points()->data();
    const bool reversed = s.keyAxis()->rangeReversed();
    const int x0 = reversed ? rect.right() : rect.left();
    const int step = reversed ? -1 : 1;
    std::vector<Stroke> strokes;
    int32_t i = a;
    for (int c = 0; c <= rect.width() && i < b; ++c) {
        const double px = x0 + c * step;
        const double end = s.keyAxis()->pixelToCoord(px + step);
        double lo = INFINITY, hi = -INFINITY;
        for (; i < b && p[i].Time < end; ++i) {
            if (std::isnan(p[i].Value)) continue;
            lo = std::min(lo, p[i].Value);
            hi = std::max(hi, p[i].Value);
        }
        if (lo > hi) continue;  // no number in the column
        const double y1 = s.valueAxis()->coordToPixel(lo), y2 = s.valueAxis()->coordToPixel(hi);
        strokes.push_back({px, std::min(y1, y2), std::max(y1, y2)});
    }
    return strokes;
}

std::vector<Stroke> StrokesOfLine(const QVector<QPointF>& line) {
    std::vector<Stroke> strokes;
    for (qsizetype k = 0; k + 1 < line.size(); k += 2) {
        if (line[k].x() != line[k + 1].x()) return {};  // not a vertical stroke: fails the comparison
        strokes.push_back({line[k].x(), std::min(line[k].y(), line[k + 1].y()), std::max(line[k].y(), line[k + 1].y())});
    }
    return strokes;
}
} // namespace

class TestSignalPlottable : public QObject {
    Q_OBJECT
private slots:
    void envelopeSpansTheValuesOfEveryColumn_data() {
        QTest::addColumn<double>("from");  // view as fractions of the recording
        QTest::addColumn<double>("to");
        QTest::addColumn<bool>("reversed");
        QTest::newRow("whole recording") << 0.0 << 1.0 << false;
        QTest::newRow("a tenth, off the bucket grid") << 0.3127 << 0.4127 << false;
        QTest::newRow("around a gap of empty points") << 0.0990 << 0.1010 << false;
        QTest::newRow("three points per column") << 0.5 << 0.5 + 3.0 * 600 / 300000 << false;
        QTest::newRow("reversed time axis") << 0.2 << 0.9 << true;
    }

    void envelopeSpansTheValuesOfEveryColumn() {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(bool, reversed);
        const int n = 300000;
        const ArrayOfSignalPoint points = MakeWalk(n);
        TChartPlot plot;
        plot.resize(640, 400);
        TSignalPlottable* s = plot.AddSeries(&points, plot.yAxis, QStringLiteral("Walk"), Qt::blue);
        const double t0 = points.data()[0].Time, t1 = points.data()[n - 1].Time;
        plot.xAxis->setRange(t0 + from * (t1 - t0), t0 + to * (t1 - t0));
        plot.xAxis->setRangeReversed(reversed);
        plot.RescaleAutomaticAxes();
        plot.replot(QCustomPlot::rpImmediateRefresh);  // lays out the axis rectangle

        const QRect rect = plot.axisRect()->rect();
        int32_t first = 0, count = 0;
        s->VisibleRange(plot.xAxis->range().lower, plot.xAxis->range().upper, first, count);
        const int32_t a = std::max(0, first - 1), b = std::min(n, first + count + 1);
        QVERIFY2(b - a > 2 * rect.width(), "the view must hold more points than two per column");

        const std::vector<Stroke> expected = StrokesFromAllPoints(*s, rect, a, b);
        const std::vector<Stroke> drawn = StrokesOfLine(s->EnvelopeLine(rect, a, b));
        QVERIFY(expected.size() > static_cast<size_t>(rect.width()) / 2);
        QCOMPARE(drawn.size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k) {
            QCOMPARE(drawn[k].X, expected[k].X);
            QCOMPARE(drawn[k].Low, expected[k].Low);
            QCOMPARE(drawn[k].High, expected[k].High);
        }
        // The series draws that trace, two vertices per column that holds a number.
        QCOMPARE(s->LastVertexCount(), static_cast<int>(2 * expected.size()));
    }

    // A spike of one point among a million is drawn at any zoom: its column reaches its value.
    void aSinglePointSpikeReachesItsValue() {
        ArrayOfSignalPoint points;
        const int n = 1000000, spike = 654321;
        for (int i = 0; i < n; ++i) points.Add(i + 1, i == spike ? 500.0 : std::sin(i * 0.001), Day0 + i * Second);
        TChartPlot plot;
        plot.resize(500, 300);
        TSignalPlottable* s = plot.AddSeries(&points, plot.yAxis, QStringLiteral("Spike"), Qt::blue);
        plot.ShowAll(true);
        plot.replot(QCustomPlot::rpImmediateRefresh);
        const QRect rect = plot.axisRect()->rect();
        const QVector<QPointF> line = s->EnvelopeLine(rect, 0, n);
        const double top = plot.yAxis->coordToPixel(500.0);
        const double spikeX = std::floor(plot.xAxis->coordToPixel(points.data()[spike].Time));
        int reaching = 0;
        for (const QPointF& v : line)
            if (v.y() == top) {
                ++reaching;
                QVERIFY(std::fabs(v.x() - spikeX) <= 1);
            }
        QCOMPARE(reaching, 1);
    }
};

QTEST_MAIN(TestSignalPlottable)
#include "signal_plottable_test.moc"
