// The template search called directly, on 2000 points of noise (one a minute) in which the 50-point
// stretch from point 100 is copied to point 700 and, times 3 plus 10, to point 1400. Both measures
// are blind to an offset and a scale, so the template of points 100..149 (sample numbers 101..150)
// is found three times.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/template_search.h"
#include "charts/signal_chart_data.h"
#include "core/errors.h"
#include "model/signal_definition_manager.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

// Time base in days; At adds seconds as a fraction of a day, so 60 seconds is 1/1440.
constexpr double kBase = 45000.0;
double At(double seconds) { return kBase + seconds / 86400.0; }

// SetUp writes the noise chart to s.SDX. Request builds the baseline correlation search over
// sample numbers 101..150, writing t.PSX, with templates saved under DataRoot.
class TemplateSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        TSignalChartData c;
        auto d = std::make_unique<TSignalDefinition>(
            SignalDefinitionManager().FindOrCreateUnit("Temperature", "Celsius", false, std::nullopt, std::nullopt));
        d->Description = "Water";
        c.AddSignal(std::move(d));
        // A fixed seed keeps the noise, and so the three hits, the same on every run.
        std::mt19937 rng(3);
        std::normal_distribution<double> g(0, 1);
        std::vector<double> v(2000);
        for (double& x : v) x = g(rng);
        for (int k = 0; k < 50; ++k) {
            v[700 + k] = v[100 + k];
            v[1400 + k] = 3 * v[100 + k] + 10;
        }
        // Sample numbers are i + 1, so index 100 is sample 101 at At(6000).
        for (int i = 0; i < 2000; ++i) c.AppendPoint(0, i + 1, At(60.0 * i), v[i]);
        c.SetFileName(signal_);
        c.Save();
    }
    TChartTemplateSearchRequest Request() const {
        TChartTemplateSearchRequest r;
        r.Chart = signal_;
        // From and To are sample numbers: 101..150 covers indices 100..149, the planted stretch.
        r.From = 101;
        r.To = 150;
        r.Correlation = true;
        r.DataRoot = dir_.path() / "home";
        r.Output = dir_.path() / "t.PSX";
        return r;
    }
    wstest::TempDir dir_{"app-template-search"};
    std::filesystem::path signal_ = dir_.path() / "s.SDX";
    wstest::TRecordingUserInterface ui_;
};

TEST_F(TemplateSearchTest, FindsThePlantedCopiesInANewChartAndAsOneMoreType) {
    const TChartTemplateSearchResult first = RunChartTemplateSearch(Request(), ui_);
    EXPECT_EQ(first.Found, 3);
    EXPECT_EQ(first.PatternTypes, 1);
    EXPECT_EQ(first.Patterns, 3);
    ASSERT_EQ(first.Occurrences.size(), 3u);
    std::vector<double> starts;
    for (const auto& o : first.Occurrences) {
        starts.push_back(o.Start);
        // Each copy differs from the template by at most scale and offset, so each hit scores
        // above 90.
        EXPECT_GT(static_cast<double>(o.Hit), 90.0);
    }
    std::sort(starts.begin(), starts.end());
    // Points 100, 700 and 1400, one a minute.
    EXPECT_DOUBLE_EQ(starts[0], At(60.0 * 100));
    EXPECT_DOUBLE_EQ(starts[1], At(60.0 * 700));
    EXPECT_DOUBLE_EQ(starts[2], At(60.0 * 1400));
    // SaveTemplate is off, so no template file is written and the UI records no message.
    EXPECT_TRUE(first.SavedTemplate.empty());
    EXPECT_TRUE(ui_.Messages.empty());

    // Into the pattern chart: the envelope measure adds a second type with its own three occurrences.
    TChartTemplateSearchRequest more = Request();
    // Searching the pattern chart just written adds a second type to it: PatternTypes becomes 2
    // and Patterns 6, three plus three.
    more.Chart = first.Written;
    more.Correlation = false;
    // The band and the threshold are passed as text, as on the command line, and parsed by the use
    // case.
    more.Envelope = "20";
    more.Threshold = "95";
    more.Name = "Env";
    more.Output = dir_.path() / "t2.PSX";
    const TChartTemplateSearchResult second = RunChartTemplateSearch(more, ui_);
    EXPECT_EQ(second.Found, 3);
    EXPECT_EQ(second.PatternTypes, 2);
    EXPECT_EQ(second.Patterns, 6);
    EXPECT_EQ(second.Occurrences.size(), 3u);
}

TEST_F(TemplateSearchTest, SavesTheRangeAsATemplateFileAndSaysSo) {
    TChartTemplateSearchRequest r = Request();
    r.SaveTemplate = true;
    r.Comment = "copy";
    const TChartTemplateSearchResult result = RunChartTemplateSearch(r, ui_);
    // The first saved template is numbered 1, so it is TPL1.SDX in DataRoot/PatternTemplates.
    EXPECT_EQ(result.SavedTemplate, r.DataRoot / "PatternTemplates" / "TPL1.SDX");
    EXPECT_TRUE(std::filesystem::exists(result.SavedTemplate));
    ASSERT_EQ(ui_.Messages.size(), 1u);
    EXPECT_EQ(ui_.Messages[0].Text, "Saved the template as " + result.SavedTemplate.string());

    // The saved file is a template of its own.
    TChartTemplateSearchRequest fromFile = Request();
    // -1 for both ends means no range, which a template file requires; giving both a range and a
    // file fails, as the bad-request cases show.
    fromFile.From = fromFile.To = -1;
    fromFile.TemplateFile = result.SavedTemplate;
    fromFile.Output = dir_.path() / "f.PSX";
    EXPECT_EQ(RunChartTemplateSearch(fromFile, ui_).Found, 3);
}

TEST_F(TemplateSearchTest, BadRequestsFailWithTheCommandsMessagesAndWriteNothing) {
    struct Case {
        const char* name;
        void (*change)(TChartTemplateSearchRequest&);
        std::string message;
    };
    const Case cases[] = {
        {"no output", [](TChartTemplateSearchRequest& r) { r.Output.clear(); }, "No output file given (-o)"},
        {"range and file", [](TChartTemplateSearchRequest& r) { r.TemplateFile = "x.SDX"; },
         "Give either --from and --to, or --template"},
        {"half a range", [](TChartTemplateSearchRequest& r) { r.To = -1; }, "--from and --to go together"},
        {"two measures", [](TChartTemplateSearchRequest& r) { r.Envelope = "20"; },
         "Choose --envelope BAND or --correlation"},
        {"threshold text", [](TChartTemplateSearchRequest& r) { r.Threshold = "nan"; },
         "--threshold: 'nan' is not a valid floating point value"},
        {"threshold range", [](TChartTemplateSearchRequest& r) { r.Threshold = "150"; },
         "The threshold must be between 0 and 100 %, not 150"},
        {"level with correlation", [](TChartTemplateSearchRequest& r) { r.Level = std::make_pair(std::string("0"), std::string("1")); },
         "--amplitude-dependant and --level belong to the envelope measure"},
        {"signal", [](TChartTemplateSearchRequest& r) { r.Signal = 3; },
         "Signal index 3 is out of range: the chart has 1 signal(s)"},
        {"range outside", [](TChartTemplateSearchRequest& r) { r.To = 99999; },
         "Invalid template indices, cannot find boundary indices.  Aborting."},
    };
    for (const Case& c : cases) {
        TChartTemplateSearchRequest r = Request();
        // SaveTemplate is on, so the checks below also show that no failing request leaves a
        // template file behind.
        r.SaveTemplate = true;
        c.change(r);
        try {
            RunChartTemplateSearch(r, ui_);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
        // t.PSX is the Output set by Request; none of the failing cases may create it.
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "t.PSX")) << c.name;
        EXPECT_FALSE(std::filesystem::exists(r.DataRoot / "PatternTemplates" / "TPL1.SDX")) << c.name;
    }
}

} // namespace
} // namespace ws
