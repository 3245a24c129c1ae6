/*
 * Runs event detection in three steps. First the request is checked: the choice of level source,
 * the detector settings, the template name and the input and output paths, all before anything is
 * read. Next the source signal is taken from the open document or loaded from an SDX or DAT file,
 * and the level table is completed, automatically if none was given. The event chart is then
 * built. Last, the level template may be stored in the lazily read settings file, and the chart is
 * either returned or saved under a rollback that removes it if the settings write fails.
 */
#include "app/event_detection.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "charts/signal_document.h"
#include "core/data_root.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/output_rollback.h"
#include "core/program_settings.h"
#include "core/regional_settings.h"
#include "core/user_interface.h"
#include "events/level_table.h"
#include "operations/series_chart.h"

namespace ws {

namespace {

int LevelSourceCount(const TEventDetectionRequest& r) {
    // Counts how many of the three level sources the request names. For example, --levels plus
    // --template gives 2.
    return int(!r.Levels.empty()) + int(!r.TemplateName.empty()) + int(r.AutoLevels != 0);
}

void CheckChoices(const TEventDetectionRequest& r) {
    const int levelSources = LevelSourceCount(r);
    if (levelSources > 1) throw Error("Choose one of --levels, --template and --auto-levels");
    if (r.Kind == TEventDetectionKind::Manual && levelSources > 0)
        throw Error("--manual detects nothing: it takes no levels");
    // With no kind and no level source there is nothing to detect. A level source with no kind
    // falls back to Ambient in DetectorParameters.
    if (!r.Kind && levelSources == 0) throw Error("Choose --levels, --template, --slope or --manual");
    // Only a workbench run that keeps the chart may leave Output empty.
    if (r.Output.empty() && !r.KeepChart) throw Error("No output file given (-o)");
}

// The detector's settings apart from the level table.
TEventDetectionParameters DetectorParameters(const TEventDetectionRequest& r) {
    TEventDetectionParameters p;
    p.Kind = r.Kind.value_or(TEventDetectionKind::Ambient);
    // Only the Behavioral kind reads the minimum points and the amplitude. An empty amplitude
    // takes the percent default or the absolute default, depending on --percent.
    if (p.Kind == TEventDetectionKind::Behavioral) {
        if (r.MinPoints < MinPointsLowest || r.MinPoints > MinPointsHighest)
            throw Error("--min-points must be between 2 and 1000");
        p.MinPoints = r.MinPoints;
        p.AmplitudeAbsolute = !r.Percent;
        const std::string text = r.MinAmplitude.empty()
                                     ? (r.Percent ? DefaultMinAmplitudePercentText : DefaultMinAmplitudeText)
                                     : r.MinAmplitude;
        double v = 0;
        // The text is parsed with '.' as the decimal separator, so "0,5" is refused.
        if (!TryStrToFloat(text, '.', v)) throw Error("'" + text + "' is not a valid floating point value");
        // The detector would take a negative threshold as its magnitude: a typing slip is refused instead.
        if (!std::isfinite(v) || v < 0)
            throw Error("--min-amplitude must be a number of 0 or more, not '" + text + "'");
        p.MinAmplitude = v;
    }
    // Only the Ambient kind uses the cut. A cut of 0 passes "off" along with the value to
    // CutIntervalSeconds.
    if (p.Kind == TEventDetectionKind::Ambient) {
        if (r.Cut < 0 || r.Cut > 40000) throw Error("--cut must be between 0 and 40000");
        p.CutSeconds = CutIntervalSeconds(r.Cut > 0, r.Cut, r.CutUnit);
    }
    return p;
}

// The settings file, read once and only when a template is looked up or stored.
class TLazySettings {
public:
    explicit TLazySettings(const std::filesystem::path& root) : root_(root) {}
    // The settings file is read on the first Get; every later call returns the same object, so a
    // template added there is what Save writes.
    TProgramSettings& Get() {
        if (!settings_) settings_ = std::make_unique<TProgramSettings>(root_);
        return *settings_;
    }

private:
    std::filesystem::path root_;
    std::unique_ptr<TProgramSettings> settings_;
};

// The level table given as text or by template; empty when it is to be divided automatically.
TLevelTable GivenLevels(const TEventDetectionRequest& r, TLazySettings& settings) {
    TLevelTable levels;
    // CheckChoices has already refused giving both text and a template, so at most one of these
    // branches sets the table.
    if (!r.Levels.empty()) levels = ParseLevelText(r.Levels);
    if (!r.TemplateName.empty()) {
        TLevelTemplate t;
        if (!settings.Get().FindLevelTemplate(r.TemplateName, t))
            throw Error("No level template is named \"" + r.TemplateName + "\"");
        levels = TableFromTemplate(t);
    }
    return levels;
}

void CheckTemplateToSave(const TEventDetectionRequest& r, TEventDetectionKind kind) {
    if (r.SaveTemplate.empty()) return;
    // A manual run has no level table, so it cannot save one as a template.
    if (kind == TEventDetectionKind::Manual) throw Error("--manual has no levels to save as a template");
    if (const std::string problem = TProgramSettings::LevelTemplateNameProblem(r.SaveTemplate); !problem.empty())
        throw Error("The level template name \"" + r.SaveTemplate + "\" cannot be saved: " + problem);
}

TSignalDocument& CheckedSource(TWavesifterResultData* document, int32_t signal) {
    // Only signal documents qualify; an open document of another kind is refused here as well.
    auto* source = dynamic_cast<TSignalDocument*>(document);
    if (source == nullptr) throw Error("Invalid file type");
    const int32_t signals = std::min(source->DefinitionCount(), source->ArrayCount());
    if (signal < 0 || signal >= signals)
        throw Error("Signal index " + std::to_string(signal) + " is out of range: the chart has " +
                    std::to_string(signals) + " signal(s)");
    // An empty signal is refused here, before automatic levels are taken from its value range.
    if (source->PointCount(signal) == 0) throw Error("Signal " + std::to_string(signal) + " has no points");
    return *source;
}

// Automatic division over the signal's value range, as the dialog starts.
TLevelTable AutomaticLevelsOf(const TSignalDocument& source, int32_t signal, int32_t count) {
    double min = 0, max = 0;
    ValueRange(*SeriesOfDocument(source, signal), min, max);
    // An auto-level count of 0 means none was given, so DefaultLevelCount is used.
    return AutomaticLevels(min, max, count ? count : DefaultLevelCount);
}

} // namespace

TEventDetectionResult RunEventDetection(const TEventDetectionRequest& r, IUserInterface& ui) {
    // --- The request first: nothing is read or written before it is known to be sound. ---
    CheckChoices(r);
    TEventDetectionParameters p = DetectorParameters(r);
    TLazySettings settings(r.DataRoot);
    TLevelTable levels = GivenLevels(r, settings);
    // The auto-level count is range-checked after the text or template is parsed, but still before
    // the source is opened.
    if (r.AutoLevels != 0 && (r.AutoLevels < MinLevelCount || r.AutoLevels > MaxLevelCount))
        throw Error("--auto-levels must be between 2 and 100");
    CheckTemplateToSave(r, p.Kind);
    // The settings file is read for a stored template and written for a saved one.
    const std::filesystem::path settingsFile = SettingsFilePath(r.DataRoot);
    const std::filesystem::path output = r.KeepChart ? std::filesystem::path() : r.Output;
    // The settings file counts as an input only when a template is read from it.
    CheckOutputs({r.Chart, r.TemplateName.empty() ? std::filesystem::path() : settingsFile}, {output});
    // When a template will be saved, the chart output and the settings file must be different
    // paths.
    if (!r.SaveTemplate.empty()) CheckOutputsDistinct({}, {output, settingsFile});

    // --- The source: the open document, else the file ---
    ResultDataPtr document;
    // Without an open document, only SDX and DAT files are accepted.
    if (!r.Source)
        document = OpenDocument(r.Chart, LoadFull, KindBit(TFileKind::SDX) | KindBit(TFileKind::DAT), nullptr);
    TSignalDocument& source = CheckedSource(r.Source ? r.Source : document.get(), r.Signal);
    if (p.Kind != TEventDetectionKind::Manual) {
        // An empty table here means no levels were given, so the levels are divided over the
        // signal's range with the requested count.
        if (levels.Count() == 0) levels = AutomaticLevelsOf(source, r.Signal, r.AutoLevels);
        CheckLevelTable(levels);
        p.Lower = levels.Lower;
    }
    std::unique_ptr<TSignalEventChartData> chart = CreateEventChart(source, r.Signal, p);

    TEventDetectionResult result;
    if (!r.SaveTemplate.empty()) {
        TLevelTemplate existing;
        const bool exists = settings.Get().FindLevelTemplate(r.SaveTemplate, existing);
        // An existing template of that name is replaced only with --overwrite-template; otherwise
        // it is kept and a warning is shown.
        if (!exists || r.OverwriteTemplate) {
            settings.Get().AddLevelTemplate(TemplateFromTable(levels, r.SaveTemplate, r.TemplateDescription));
            result.TemplateStored = true;
        } else {
            result.TemplateKept = true;
            ui.ShowMessage({"Warning",
                            "the level template \"" + r.SaveTemplate +
                                "\" exists and was kept (--overwrite-template replaces it)",
                            MessageType::Warning});
        }
    }

    // The settings file is checked for writability before the chart is written, so a blocked
    // settings path fails while nothing has been written yet.
    if (result.TemplateStored) CheckOutputWritable(settingsFile, TOutputFolder::MayBeCreated);

    result.Types = chart->EventDefinitionCount();
    result.Events = chart->EventCount();
    result.Levels = p.Lower;
    // A kept chart is returned unsaved, so only the settings file may be written here.
    if (r.KeepChart) {
        if (result.TemplateStored) settings.Get().Save();
        result.Chart = std::move(chart);
        return result;
    }
    // A chart written by this run goes again when the template cannot be stored.
    TOutputRollback rollback({r.Output});
    chart->SetFileName(r.Output);
    chart->Save();
    // The chart is saved before the settings file. If the settings save throws, the rollback is
    // never committed and removes the chart.
    if (result.TemplateStored) settings.Get().Save();
    rollback.Commit();

    result.Written = r.Output;
    return result;
}

} // namespace ws
