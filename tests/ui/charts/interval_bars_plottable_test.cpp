// The Gantt bars of event and pattern charts: the visible bars found from the index (compared with
// checking every bar), bars of a lane merged into one rectangle where they share pixel columns, and
// the bar under a pixel.
#include <QtTest>
#include <qcustomplot.h>

#include <random>
#include <vector>

#include "model/event_definition.h"
#include "ui/charts/interval_bars_plottable.h"

using namespace ws;
using namespace ws::ui;

namespace {
struct Bar {
    int32_t Type;
    double Start, End;
};

// A plot 500 x 300 pixels with the bars on the right axis; keys 0..100, lanes 0..2.
struct BarsPlot {
    QCustomPlot plot;
    std::vector<TData> data;
    TIntervalBarsPlottable* bars;

    explicit BarsPlot(const std::vector<Bar>& list) {
        for (const Bar& b : list) {
            TData d;
            d.Type = b.Type;
            d.Start = b.Start;
            d.End = b.End;
            data.push_back(d);
        }
        plot.resize(500, 300);
        plot.xAxis->setRange(0, 100);
        plot.yAxis2->setVisible(true);
        plot.yAxis2->setRange(-0.5, 2.5);
        bars = new TIntervalBarsPlottable(plot.xAxis, plot.yAxis2);
        bars->SetTypeColors({Qt::red, Qt::green, Qt::blue});
        bars->SetBars([this] { return static_cast<int32_t>(data.size()); },
                      [this](int32_t i) -> const TData* { return &data[static_cast<size_t>(i)]; });
        plot.replot(QCustomPlot::rpImmediateRefresh);
    }
    QPointF At(double key, double lane) const {
        return {plot.xAxis->coordToPixel(key), plot.yAxis2->coordToPixel(lane)};
    }
};
} // namespace

class TestIntervalBars : public QObject {
    Q_OBJECT
private slots:
    void visibleBarsAreThoseThatMeetTheWindow() {
        // Random bars in random order, one of them spanning everything (the running maximum of the
        // ends must keep it), compared with a check of every bar.
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> start(0, 1000), length(0, 20);
        std::vector<Bar> list;
        for (int i = 0; i < 2000; ++i) {
            const double s = start(rng);
            list.push_back({i % 3, s, s + length(rng)});
        }
        list.push_back({1, -5, 2000});
        BarsPlot p(list);
        const struct {
            double From, To;
        } windows[] = {{0, 1000}, {100, 110}, {500.5, 500.6}, {-10, -6}, {1500, 1600}, {990, 2100}};
        for (const auto& w : windows) {
            std::vector<int32_t> expected;
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].End >= w.From && list[i].Start <= w.To) expected.push_back(static_cast<int32_t>(i));
            std::vector<int32_t> got = p.bars->BarsIn(w.From, w.To);
            std::sort(got.begin(), got.end());
            QCOMPARE(got, expected);
            QVERIFY(std::binary_search(got.begin(), got.end(), 2000) == (w.To >= -5 && w.From <= 2000));
        }
    }

    void barsOfALaneSharingPixelsAreDrawnAsOne() {
        const struct {
            const char* What;
            std::vector<Bar> Bars;
            int Rects;
        } cases[] = {
            // 1000 bars end to end over the whole axis: one rectangle.
            {"contiguous", [] {
                 std::vector<Bar> v;
                 for (int i = 0; i < 1000; ++i) v.push_back({0, i * 0.1, (i + 1) * 0.1});
                 return v;
             }(), 1},
            // The same alternating between two lanes: each lane's bars touch within a pixel, one each.
            {"two lanes", [] {
                 std::vector<Bar> v;
                 for (int i = 0; i < 1000; ++i) v.push_back({i % 2, i * 0.1, (i + 1) * 0.1});
                 return v;
             }(), 2},
            // Three bars far apart (0-1, 40-41, 80-81 on a 500-pixel axis of 100): three rectangles.
            {"apart", {{2, 0, 1}, {2, 40, 41}, {2, 80, 81}}, 3},
            // Outside the visible keys: nothing is drawn.
            {"outside", {{0, 200, 300}, {1, -50, -10}}, 0},
        };
        for (const auto& c : cases) {
            BarsPlot p(c.Bars);
            QVERIFY2(p.bars->LastRectCount() == c.Rects, c.What);
        }
    }

    void theBarAtAPixelIsTheShortestInThatLane() {
        // Lane 1: a long bar 10-90 and a short one 40-50 inside it; lane 0: 60-70.
        BarsPlot p({{1, 10, 90}, {1, 40, 50}, {0, 60, 70}});
        const struct {
            double Key, Lane;
            int32_t Bar;
        } cases[] = {{45, 1, 1}, {20, 1, 0}, {65, 0, 2}, {65, 1, 0}, {20, 0, -1}, {45, 2, -1}, {95, 1, -1},
                     {45, 1.45, -1}};
        for (const auto& c : cases) QCOMPARE(p.bars->BarAt(p.At(c.Key, c.Lane)), c.Bar);
    }
};

QTEST_MAIN(TestIntervalBars)
#include "interval_bars_plottable_test.moc"
