// Template search: planted copies of a template in a noise signal are found exactly and without
// overlaps by both measures; the transform-based correlation gives the same candidates as the direct
// sums; template files, bad input and the report.
#include <algorithm>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "charts/pattern_chart_data.h"
#include "charts/signal_chart_data.h"
#include "core/errors.h"
#include "model/signal_definition_manager.h"
#include "numerics/fft.h"
#include "patterns/pattern_template_search.h"
#include "support/temp_dir.h"

// Own namespace: test files are compiled in batches, and each keeps its helpers to itself.
namespace ws {
namespace pattern_template_search_test_file {
namespace {

constexpr double kBase = 45000.0;
double At(int k) { return kBase + k * 60.0 / 86400.0; }

std::vector<double> Noise(size_t n, unsigned seed, double scale = 1.0) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> g(0.0, scale);
    std::vector<double> v(n);
    for (double& x : v) x = g(rng);
    return v;
}

std::vector<double> Times(size_t n) {
    std::vector<double> t(n);
    for (size_t i = 0; i < n; ++i) t[i] = At(static_cast<int>(i));
    return t;
}

std::vector<int32_t> Starts(const tPatternDataWriteList& occ, const std::vector<double>& times) {
    std::vector<int32_t> s;
    for (const auto& o : occ) s.push_back(static_cast<int32_t>(std::lower_bound(times.begin(), times.end(), o->Start) - times.begin()));
    return s;
}

// A 4000-point noise signal with copies of a 100-point noise template planted at 500, 1700 (scaled by 3
// and shifted by 10) and 3100 (shifted by -4).
struct Planted {
    std::vector<double> templ = Noise(100, 1, 2.0);
    std::vector<double> values = Noise(4000, 2, 2.0);
    std::vector<double> times = Times(4000);
    Planted() {
        for (size_t k = 0; k < templ.size(); ++k) {
            values[500 + k] = templ[k];
            values[1700 + k] = 3 * templ[k] + 10;
            values[3100 + k] = templ[k] - 4;
        }
    }
    std::vector<double> Centred() const {
        long double s = 0;
        for (double t : templ) s += t;
        std::vector<double> c(templ);
        for (double& x : c) x = static_cast<double>(x - s / templ.size());
        return c;
    }
};

TEST(TemplateSearch, CorrelationFindsThePlantedCopiesExactlyAndBestFirst) {
    Planted p;
    tPatternDataWriteList occ;
    TPatternTemplateSearch::CorrelationSearch(7, p.Centred(), 80, occ, p.times, p.values);
    // Correlation ignores scale and offset: all three score 100 (to rounding); the shifted windows of
    // a noise template correlate weakly and overlap the copies anyway.
    // All three score 100 up to rounding (their order depends on it: equal hits go earliest first).
    std::vector<int32_t> starts = Starts(occ, p.times);
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (std::vector<int32_t>{500, 1700, 3100}));
    for (const auto& o : occ) {
        EXPECT_EQ(o->Type, 7);
        EXPECT_NEAR(static_cast<double>(o->HitValue()), 100.0, 1e-9);
        // End = time of the window's last point.
        EXPECT_DOUBLE_EQ(o->End, At(static_cast<int>(std::lround((o->Start - kBase) * 1440)) + 99));
    }
    // With a lower threshold the weaker partial matches come after the copies, by decreasing hit.
    tPatternDataWriteList loose;
    TPatternTemplateSearch::CorrelationSearch(7, p.Centred(), 20, loose, p.times, p.values);
    ASSERT_GE(loose.Count(), 3);
    for (int32_t i = 1; i < loose.Count(); ++i)
        EXPECT_GE(loose.Get(i - 1)->HitValue() + 1e-12L, loose.Get(i)->HitValue());
    for (int32_t i = 0; i < loose.Count(); ++i)
        for (int32_t j = i + 1; j < loose.Count(); ++j)
            EXPECT_FALSE(loose.Get(i)->Start < loose.Get(j)->End && loose.Get(j)->Start < loose.Get(i)->End) << "overlap";
}

TEST(TemplateSearch, EnvelopeFindsScaledAndShiftedCopiesOnlyWhenAmplitudeIndependent) {
    Planted p;
    TEnvelopeOptions o;
    o.Threshold = 95;
    o.EnvelopeSize = 20;
    tPatternDataWriteList occ;
    TPatternTemplateSearch::EnvelopeSearch(0, p.templ, o, occ, p.times, p.values);
    std::vector<int32_t> starts = Starts(occ, p.times);
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (std::vector<int32_t>{500, 1700, 3100}));
    for (const auto& x : occ) EXPECT_EQ(static_cast<double>(x->HitValue()), 100.0);  // every point hits

    // Amplitude dependant: no rescaling, so the copy scaled by 3 no longer fits; offsets still do.
    o.AmplitudeDependant = true;
    tPatternDataWriteList dependant;
    TPatternTemplateSearch::EnvelopeSearch(0, p.templ, o, dependant, p.times, p.values);
    starts = Starts(dependant, p.times);
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (std::vector<int32_t>{500, 3100}));

    // Level dependant with a range that holds no value: nothing for any threshold above 0.
    o.AmplitudeDependant = false;
    o.LevelDependant = true;
    o.MinimumRange = 1000;
    o.MaximumRange = 2000;
    o.Threshold = 1;
    EXPECT_TRUE(TPatternTemplateSearch::EnvelopeCandidates(p.templ, o, p.values).empty());
}

TEST(TemplateSearch, EnvelopeScoreCountsHitsByHand) {
    // Template 0 1 2 3 (middle 1.5, amplitude 3), band 3 x 20 / 100 / 2 = 0.3. Window 0 1 2 9: its
    // middle 4.5 and amplitude 9 rescale the window by 3/9: (0-4.5)/3 = -1.5 hits -1.5, 1 -> -1.17 vs
    // -0.5 misses, 2 -> -0.83 vs 0.5 misses, 9 -> 1.5 hits: 2 of 4 = 50 %.
    const std::vector<double> templ = {0, 1, 2, 3};
    const std::vector<double> values = {0, 1, 2, 9};
    TEnvelopeOptions o;
    o.Threshold = 50;
    o.EnvelopeSize = 20;
    auto c = TPatternTemplateSearch::EnvelopeCandidates(templ, o, values);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(static_cast<double>(c[0].Hit), 50.0);
    o.Threshold = 50.01;
    EXPECT_TRUE(TPatternTemplateSearch::EnvelopeCandidates(templ, o, values).empty());
}

TEST(TemplateSearch, TransformPathGivesTheDirectCandidates) {
    // Noise with a slow drift and a large offset, a flat stretch and, in one case, a gap (NaN);
    // templates of an even and an odd length (windows share half their sums with their neighbours),
    // several thresholds.
    struct Case {
        bool gap;
        size_t length;
    } cases[] = {{true, 300}, {false, 300}, {false, 301}, {true, 257}};
    for (const auto& c : cases) {
        std::vector<double> values = Noise(20000, 5, 1.0);
        for (size_t i = 0; i < values.size(); ++i) values[i] += 1000.0 + 0.001 * i + 5 * std::sin(i / 300.0);
        for (size_t i = 6000; i < 6400; ++i) values[i] = 1003.25;
        if (c.gap) values[12345] = std::numeric_limits<double>::quiet_NaN();
        std::vector<double> templ(values.begin() + 2000, values.begin() + 2000 + static_cast<std::ptrdiff_t>(c.length));
        long double s = 0;
        for (double t : templ) s += t;
        for (double& t : templ) t = static_cast<double>(t - s / templ.size());
        for (double threshold : {-50.0, 0.0, 20.0, 60.0, 99.0}) {
            SCOPED_TRACE("gap " + std::to_string(c.gap) + " length " + std::to_string(c.length) + " threshold " +
                         std::to_string(threshold));
            const auto fast = TPatternTemplateSearch::CorrelationCandidates(templ, threshold, values);
            const auto direct = TPatternTemplateSearch::CorrelationCandidatesDirect(templ, threshold, values);
            ASSERT_EQ(fast.size(), direct.size());
            EXPECT_TRUE(fast == direct);
        }
    }
}

// A signal long enough to be searched in two halves on two threads: the same candidates in the same
// order as the direct search, with windows across the halves' border, a flat stretch and a gap near it.
TEST(TemplateSearch, TwoHalvesGiveTheDirectCandidates) {
    std::vector<double> values = Noise(70000, 11, 0.3);  // 69,850 windows: two halves from 65,536
    for (size_t i = 0; i < values.size(); ++i) values[i] += 200.0 + 3 * std::sin(i / 97.0);
    const size_t length = 151;
    const size_t border = (values.size() - length + 1) / 2 / 256 * 256;  // where the second half starts
    for (size_t i = border - 40; i < border + 30; ++i) values[i] = 201.5;
    for (bool gap : {false, true}) {
        if (gap) values[border + 200] = std::numeric_limits<double>::quiet_NaN();
        std::vector<double> templ(values.begin() + 5000, values.begin() + 5000 + static_cast<std::ptrdiff_t>(length));
        long double sum = 0;  // centred, as the search's callers hand it over
        for (double t : templ) sum += t;
        for (double& t : templ) t = static_cast<double>(t - sum / templ.size());
        for (double threshold : {0.0, 50.0}) {
            SCOPED_TRACE("gap " + std::to_string(gap) + " threshold " + std::to_string(threshold));
            const auto fast = TPatternTemplateSearch::CorrelationCandidates(templ, threshold, values);
            const auto direct = TPatternTemplateSearch::CorrelationCandidatesDirect(templ, threshold, values);
            ASSERT_EQ(fast.size(), direct.size());
            EXPECT_TRUE(fast == direct);
            // Candidates on both sides of the border.
            EXPECT_TRUE(std::any_of(fast.begin(), fast.end(), [&](const auto& c) { return size_t(c.Start) < border; }));
            EXPECT_TRUE(std::any_of(fast.begin(), fast.end(), [&](const auto& c) { return size_t(c.Start) >= border; }));
        }
    }
}

TEST(TemplateSearch, SlidingDotProductsMatchTheDirectSumsWithinTheirBound) {
    const std::vector<double> v = Noise(9000, 9, 3.0);
    const std::vector<double> k = Noise(700, 10, 1.0);
    std::vector<double> out, err;
    SlidingDotProducts(v, k, out, err);
    ASSERT_EQ(out.size(), v.size() - k.size() + 1);
    for (size_t i = 0; i < out.size(); i += 37) {
        long double d = 0;
        for (size_t j = 0; j < k.size(); ++j) d += static_cast<long double>(v[i + j]) * k[j];
        EXPECT_LE(std::fabs(static_cast<double>(d) - out[i]), err[i]) << i;
    }
}

TEST(TemplateSearch, EdgeCasesOfTheMeasures) {
    // An exact copy scores 100 with both measures.
    const std::vector<double> values = {1, 5, 2, 8, 3, 3, 7, 1};
    const std::vector<double> templ = {5, 2, 8};
    TEnvelopeOptions o;
    o.Threshold = 100;
    auto e = TPatternTemplateSearch::EnvelopeCandidates(templ, o, values);
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e[0].Start, 1);
    const std::vector<double> centred = {5 - 5.0, 2 - 5.0, 8 - 5.0};
    EXPECT_NEAR(static_cast<double>(TPatternTemplateSearch::CorrelationScore(centred, values, 1)), 100.0, 1e-12);
    // A window of equal values and a constant template score -100 (no spread).
    const std::vector<double> level = {3, 3, 3};
    EXPECT_EQ(TPatternTemplateSearch::CorrelationScore(centred, level, 0), -100);
    const std::vector<double> flat = {0, 0, 0};
    EXPECT_TRUE(TPatternTemplateSearch::CorrelationCandidates(flat, -100, values).empty());
    // A template longer than the target yields nothing.
    EXPECT_TRUE(TPatternTemplateSearch::CorrelationCandidates(std::vector<double>(9, 1.0), 0, values).empty());
    // Two overlapping candidates with equal hits: the earlier is kept; choice goes by decreasing hit.
    tPatternDataWriteList occ;
    const std::vector<double> times = Times(40);
    TPatternTemplateSearch::ChooseBestFirst(3, {{0, 90}, {5, 90}, {20, 95}, {25, 91}}, 10, times, occ);
    ASSERT_EQ(occ.Count(), 2);
    EXPECT_EQ(occ.Get(0)->Start, times[20]);
    EXPECT_EQ(occ.Get(1)->Start, times[0]);
}

class TemplateCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        chart_ = std::make_unique<TSignalChartData>();
        auto d = std::make_unique<TSignalDefinition>(
            SignalDefinitionManager().FindOrCreateUnit("Temperature", "Celsius", false, std::nullopt, std::nullopt));
        d->Description = "Water";
        chart_->AddSignal(std::move(d));
        for (size_t i = 0; i < p_.values.size(); ++i) chart_->AppendPoint(0, static_cast<int32_t>(i + 1), p_.times[i], p_.values[i]);
        chart_->SetFileName(root_ / "src.SDX");
        chart_->AddHistory("src.SDX", "SGNL", "Created a Signal Chart");
    }
    Planted p_;
    wstest::TempDir tmp_{"template"};
    const std::filesystem::path root_ = tmp_.path();
    std::unique_ptr<TSignalChartData> chart_;
};

TEST_F(TemplateCommandTest, RangeTemplateMakesAPatternChartWithTheReportAndSavesTheTemplate) {
    TTemplateSearchRequest r;
    r.Measure = TTemplateMeasure::Correlation;
    r.From = 501;  // sample numbers run from 1: point 500
    r.To = 600;
    r.Envelope.Threshold = 80;
    r.ThresholdText = "80";
    r.SaveTemplate = true;
    r.Comment = "burst";
    r.Name = "Burst";
    TTemplateSearchResult result;
    auto chart = NewTemplatePatternChart(*chart_, 0, r, root_, &result);
    EXPECT_EQ(result.SavedTemplate, root_ / "PatternTemplates" / "TPL1.SDX");
    ASSERT_EQ(chart->PatternDefinitionCount(), 1);
    EXPECT_EQ(chart->PatternDefinition(0)->Name, "Burst");
    EXPECT_EQ(chart->PatternDefinition(0)->Description, "Template");
    EXPECT_EQ(chart->PatternDefinition(0)->Color, 0xFF0000);
    EXPECT_EQ(chart->PatternCount(), 3);
    const auto& h = chart->OperationHistory();
    std::vector<std::string> codes;
    for (const auto& e : h) codes.push_back(e.Code);
    EXPECT_EQ(codes, (std::vector<std::string>{"SGNL", "PTRN", "ORIG", "SEP", "SEP", "PTPL", "PTPLFROM", "PTPLTO", "PTPLTYPE",
                                               "PTPLTHR", "PatternCount", "PTPLNAME"}));
    EXPECT_EQ(h[2].Text, "Origins from file src.SDX");
    EXPECT_EQ(h[8].Text, "Pattern Template Search Type: Correlation");
    EXPECT_EQ(h[9].Text, "Threshold (%): 80");
    EXPECT_EQ(h[10].Text, "Patterns found: 3");
    EXPECT_EQ(h[6].Text.rfind("Range From: 501 (", 0), 0u);

    // The saved template reads back with its comment and points numbered from 1; the next is TPL2.
    std::string comment;
    const auto points = LoadTemplateFile(result.SavedTemplate, &comment);
    ASSERT_EQ(points.size(), 100u);
    EXPECT_EQ(comment, "burst");
    EXPECT_EQ(points[0].Number, 1);
    EXPECT_EQ(points[0].Value, p_.templ[0]);
    EXPECT_EQ(NextTemplateFileName(root_), root_ / "PatternTemplates" / "TPL2.SDX");
    EXPECT_EQ(TemplateFiles(root_).size(), 1u);

    // The file as template, envelope measure, added to the pattern chart as a second type.
    TTemplateSearchRequest f;
    f.UseFile = true;
    f.TemplateFile = result.SavedTemplate;
    f.Envelope.Threshold = 95;
    f.Name = "Burst";
    EXPECT_THROW(AddTemplatePattern(*chart, 0, f, root_), Error);  // the name exists
    f.Name = "Env";
    const size_t before = chart->OperationHistory().size();
    EXPECT_EQ(AddTemplatePattern(*chart, 0, f, root_), 3);
    ASSERT_EQ(chart->PatternDefinitionCount(), 2);
    EXPECT_EQ(chart->PatternDefinition(1)->Id, 1);
    EXPECT_EQ(chart->PatternCount(), 6);
    EXPECT_EQ(chart->Pattern(5)->Type, 1);
    EXPECT_FALSE(std::isnan(chart->Pattern(5)->AmplitudeValue()));
    ASSERT_GT(chart->OperationHistory().size(), before + 2);
    EXPECT_EQ(chart->OperationHistory()[before + 2].Text, "Pattern Template: \"TPL1.SDX\"");
}

TEST_F(TemplateCommandTest, BadRequestsGiveAClearMessageAndWriteNothing) {
    struct Case {
        const char* what;
        TTemplateSearchRequest r;
        std::string message;
    };
    std::vector<Case> cases;
    TTemplateSearchRequest base;
    base.From = 1;
    base.To = 50;
    {
        TTemplateSearchRequest r = base;
        r.From = 99999;
        cases.push_back({"missing boundary", r, InvalidTemplateRangeMessage});
    }
    {
        TTemplateSearchRequest r = base;
        r.Envelope.Threshold = 101;
        cases.push_back({"threshold above 100", r, "The threshold must be between 0 and 100 %, not 101"});
    }
    {
        TTemplateSearchRequest r = base;
        r.Envelope.Threshold = -1;
        cases.push_back({"threshold below 0", r, "The threshold must be between 0 and 100 %, not -1"});
    }
    for (const Case& c : cases) {
        try {
            NewTemplatePatternChart(*chart_, 0, c.r, root_);
            ADD_FAILURE() << c.what;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
    }
    // A constant template and a template longer than the signal.
    for (int i = 0; i < 3; ++i) chart_->PointArray(0).PointRef(i).Value = 7;
    TTemplateSearchRequest flat = base;
    flat.From = 1;
    flat.To = 3;
    flat.SaveTemplate = true;
    EXPECT_THROW(NewTemplatePatternChart(*chart_, 0, flat, root_), Error);
    EXPECT_FALSE(std::filesystem::exists(root_ / "PatternTemplates"));  // nothing written

    TSignalChartData shortChart;
    shortChart.AddSignal(chart_->Definition(0)->Copy(true));
    for (int i = 0; i < 50; ++i) shortChart.AppendPoint(0, i + 1, At(i), i % 7);
    std::vector<SignalPoint> longTemplate(chart_->PointArray(0).Points().begin(), chart_->PointArray(0).Points().begin() + 60);
    SaveTemplateFile(root_ / "PatternTemplates" / "TPL1.SDX", chart_->Definition(0), "long", longTemplate);
    TTemplateSearchRequest fromFile;
    fromFile.UseFile = true;
    fromFile.TemplateFile = root_ / "PatternTemplates" / "TPL1.SDX";
    try {
        NewTemplatePatternChart(shortChart, 0, fromFile, root_);
        ADD_FAILURE() << "a template longer than the signal was accepted";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "The template (60 points) is longer than the signal (50 points)");
    }
}

} // namespace
}  // namespace pattern_template_search_test_file
} // namespace ws
