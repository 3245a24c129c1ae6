/*
 * Drives the bird geolocation from one chart. FindGeolocationSignals picks the temperature and
 * light signals and the default time window. RunBirdGeolocation validates the settings, cuts both
 * series to the window, detects twilights and behaviours, and builds the behaviour and day/night
 * charts. All outputs are checked against the input before any computation, and R runs before the
 * LIG, CSV and charts are written. The later files are written under a TOutputRollback that is
 * committed only after the last write. SafeBaseName turns the chart's name into the stem of the
 * default output files.
 */
#include "app/geolocation.h"

#include <cmath>
#include <cstdio>

#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "charts/signal_document.h"
#include "charts/wavesifter_result_data.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/output_rollback.h"
#include "core/user_interface.h"
#include "field/bird_behaviour.h"
#include "field/geolocation_charts.h"
#include "field/geolocation_r.h"
#include "field/light_file.h"
#include "field/utc_offset.h"
#include "model/signal_definition.h"
#include "model/signal_unit_group.h"
#include "operations/series_chart.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace {

// A unit counts as temperature by its group's name, so any unit of that group qualifies; a null
// unit or one without a group does not.
bool IsTemperature(const SignalUnitPtr& unit) {
    if (!unit) return false;
    const auto group = unit->GetGroup();
    return group && group->GetName() == "Temperature";
}

bool IsUnit(const SignalUnitPtr& unit, const char* name) { return unit && unit->GetName() == name; }

// The samples of the series within [from, to], keeping its name (or the fallback), unit, decimals and
// source.
DataSeriesPtr Window(const IDataSeries& s, TDateTime from, TDateTime to, const char* fallbackName) {
    // An unnamed series takes the fallback name, so the windowed copy is labelled.
    const std::string name = s.GetName().empty() ? fallbackName : s.GetName();
    auto out = std::make_shared<TDataSeries>(s.GetProject(), 0, s.GetUnit(), s.GetDecimals(), name, s.GetSource(),
                                             s.GetTag1(), s.GetTag2());
    const auto times = s.GetTimes();
    const auto values = s.GetValues();
    const auto numbers = s.GetNumbers();
    // The times must be sorted. lower_bound finds the first time >= from, and upper_bound,
    // starting there, finds the first time > to, so both ends are inclusive. For example, times
    // 1,2,3,4 with from 2 and to 3 keep indices 1 and 2. When from > to, the result is empty.
    const auto first = std::lower_bound(times.begin(), times.end(), from);
    const auto last = std::upper_bound(first, times.end(), to);
    out->Reserve(static_cast<int32_t>(last - first));
    for (auto it = first; it != last; ++it) {
        // The offset into the times array also indexes the numbers and values, which run parallel
        // to it.
        const size_t i = static_cast<size_t>(it - times.begin());
        out->AddPoint(numbers[i], values[i], times[i]);
    }
    return out;
}

// %g gives a short form for messages and the history text, e.g. 1440 prints as "1440" and 0.5 as
// "0.5".
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

void CheckRange(double value, double low, double high, const char* what) {
    // The condition is negated as a whole, so NaN, which fails both comparisons, is rejected too.
    if (!(value >= low && value <= high))
        throw Error(std::string(what) + " must lie between " + Number(low) + " and " + Number(high));
}

} // namespace

std::string SafeBaseName(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        // Folder separators, control characters, DEL and the characters Windows forbids in file
        // names each become an underscore.
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F || c == ':' || c == '*' || c == '?' || c == '"' ||
            c == '<' || c == '>' || c == '|')
            out += '_';
        else
            out += static_cast<char>(c);
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
    while (!out.empty() && (out.front() == ' ' || out.front() == '.')) out.erase(0, 1);
    // Leading and trailing spaces and dots are stripped above, so a name made only of dots becomes
    // empty. The rest is capped at 200 bytes.
    if (out.size() > 200) out.resize(200);
    // An empty result, from an empty name or one of spaces and dots only, falls back to
    // "Geolocation".
    return out.empty() ? std::string("Geolocation") : out;
}

TGeolocationSignals FindGeolocationSignals(const TWavesifterResultData& chart) {
    const int32_t count = SeriesCountOfDocument(chart);
    if (count == 0) throw Error("The chart offers no signals");
    const auto& signals = static_cast<const TSignalDocument&>(chart);
    TGeolocationSignals found;
    int32_t footCandle = -1;
    // One pass remembers the first temperature, first Lux and first FootCandle signal; signals
    // without a definition are skipped.
    for (int32_t i = 0; i < count; ++i) {
        const TSignalDefinition* d = signals.Definition(i);
        if (d == nullptr) continue;
        if (found.Temperature < 0 && IsTemperature(d->Unit)) found.Temperature = i;
        if (found.Light < 0 && IsUnit(d->Unit, "Lux")) found.Light = i;
        if (footCandle < 0 && IsUnit(d->Unit, "FootCandle")) footCandle = i;
    }
    // Lux wins over FootCandle wherever it sits; FootCandle is used only when there is no Lux
    // signal.
    if (found.Light < 0) found.Light = footCandle;
    if (found.Temperature < 0) throw Error("The chart has no temperature signal");
    if (found.Light < 0) throw Error("The chart has no light signal (Lux or FootCandle)");
    const ArrayOfSignalPoint& light = signals.PointArray(found.Light);
    if (light.Count() == 0) throw Error("The light signal has no points");
    // The first and last light points by position give the default deployment and capture times.
    found.LightFirst = light.GetPoint(0).Time;
    found.LightLast = light.GetPoint(light.Count() - 1).Time;
    // The outputs are named after the description, or after the short file name when the
    // description is empty.
    found.BaseName = SafeBaseName(chart.Description().empty() ? chart.ShortFileName() : chart.Description());
    return found;
}

TGeolocationResult RunBirdGeolocation(const TGeolocationRequest& request) {
    TBirdGeolocationInput input;
    // Every setting is validated before the chart is opened, so bad input fails with the user's
    // message without reading anything.
    input.UtcOffset = ParseUtcOffset(request.Utc);
    CheckRange(request.EquinoxDays, 0, 365, "The equinox sensitivity");
    CheckRange(request.CombineMinutes, 0, 1440, "\"Combine days within\"");
    CheckRange(request.RemoveMinutes, 0, 1440, "\"Remove days under\"");
    if (!std::isfinite(request.SunElevation)) throw Error("The sun elevation must be a number");
    // Each of the three behaviour limits needs finite light and temperature bounds.
    for (const TBehaviourLimits* l : {&request.Water, &request.Land, &request.Flight})
        if (!std::isfinite(l->Light) || !std::isfinite(l->TemperatureLow) || !std::isfinite(l->TemperatureHigh))
            throw Error("A behaviour limit is not a number");
    input.EquinoxSensitivity = request.EquinoxDays;
    // Minutes become fractions of a day by dividing by 1440, e.g. the default 60 gives about
    // 0.0417 and 120 about 0.0833.
    input.CombineInterval = request.CombineMinutes / 1440;
    input.RemoveInterval = request.RemoveMinutes / 1440;
    input.SunElevation = request.SunElevation;
    input.Water = request.Water;
    input.Land = request.Land;
    input.Flight = request.Flight;

    ResultDataPtr opened;
    TWavesifterResultData* chart = request.Document;
    // A workbench document is used as it is; otherwise the chart file is opened and kept alive by
    // opened until the function returns.
    if (chart == nullptr) {
        if (request.Chart.empty()) throw Error("No chart given");
        opened = OpenDocument(request.Chart, LoadFull, AnyKind, nullptr);
        chart = opened.get();
    }
    const TGeolocationSignals signals = FindGeolocationSignals(*chart);
    // Without explicit bounds, the window covers the whole light signal.
    input.Deployment = request.Deployment.value_or(signals.LightFirst);
    input.Capture = request.Capture.value_or(signals.LightLast);
    // Equal deployment and capture times pass, giving a window of the samples at that one instant.
    if (input.Capture < input.Deployment) throw Error("The capture time lies before the deployment time");

    // The default outputs stay inside the output folder, whatever the chart is called.
    std::filesystem::path folder = request.OutputFolder;
    // With no output folder, the chart's folder is used, and "." when there is no chart path or
    // the path has no folder part.
    if (folder.empty()) folder = request.Chart.empty() ? std::filesystem::path(".") : request.Chart.parent_path();
    if (folder.empty()) folder = ".";
    const std::filesystem::path base = folder / signals.BaseName;
    TGeolocationResult result;
    std::filesystem::path kml;
    // Without R, the KML path stays empty.
    if (request.RunR) kml = request.Kml.empty() ? std::filesystem::path(base.string() + ".KML") : request.Kml;
    const std::filesystem::path lig = request.Lig.empty() ? std::filesystem::path(base.string() + ".LIG") : request.Lig;
    std::vector<std::filesystem::path> inputs;
    if (!request.Chart.empty()) inputs.push_back(request.Chart);
    // With KeepCharts the chart paths are left out, since those charts are handed back rather than
    // saved.
    const std::vector<std::filesystem::path> outputs{kml, lig, request.Twilights,
                                                     request.KeepCharts ? std::filesystem::path() : request.BehaviourChart,
                                                     request.KeepCharts ? std::filesystem::path() : request.DayChart};
    // Every output is compared with the input here, before any computation or write.
    CheckOutputs(inputs, outputs);
    std::error_code ec;
    // An existing LIG stops the run unless replacing it was allowed. The error code keeps exists
    // from throwing, and an error counts as the file being absent.
    if (!request.OverwriteLight && std::filesystem::exists(lig, ec))
        throw Error("The light file \"" + lig.string() + "\" exists already and is not replaced");

    // Both series are cut to the same deployment–capture window, so twilights and behaviours see
    // the same span.
    const DataSeriesPtr light = Window(*SeriesOfDocument(*chart, signals.Light), input.Deployment, input.Capture, "Light");
    const DataSeriesPtr temperature =
        Window(*SeriesOfDocument(*chart, signals.Temperature), input.Deployment, input.Capture, "Temperature");
    result.LightSamples = light->GetCount();
    result.Threshold = LightThreshold(light->GetValues());
    result.Twilights = DetectTwilights(light->GetTimes(), light->GetValues(), input);
    // This is the "compute" checkpoint, between the computation and R.
    CheckStop("compute");

    // R first: when it fails, nothing else is written.
    if (request.RunR) {
        TRHandOverRequest r;
        r.Twilights = result.Twilights;
        r.Kml = kml;
        r.SunElevation = request.SunElevation;
        r.Rscript = request.Rscript;
        r.AllowPackageInstall = request.AllowPackageInstall;
        r.TimeoutSeconds = request.TimeoutSeconds;
        r.Cancel = request.Cancel;
        // A failing R run throws here, before the LIG, CSV or charts are written.
        RunGeolocationR(r);
        result.Kml = kml;
        // The KML is listed in the project right after R produced it, ahead of the other files.
        if (request.Project != nullptr) request.Project->AddExternal(kml, true);
    }

    const std::vector<TBehaviourEvent> events =
        DetectBehaviours(light->GetTimes(), light->GetValues(), temperature->GetTimes(), temperature->GetValues(),
                         result.Twilights, input);
    // Each event increments the Events slot at its type's numeric value.
    for (const TBehaviourEvent& e : events) ++result.Events[static_cast<int32_t>(e.Type)];
    const std::vector<double> dayValues = DayNightValues(light->GetTimes(), result.Twilights, input.UtcOffset);

    // The history records the settings and the number of days found. It is added to both charts
    // along with the source chart's own operation history.
    const std::string history = "Bird geolocation: UTC " + request.Utc + ", equinox sensitivity " +
                                std::to_string(request.EquinoxDays) + " days, combine " + Number(request.CombineMinutes) +
                                " min, remove " + Number(request.RemoveMinutes) + " min, sun elevation " +
                                SunElevationText(request.SunElevation) + ", " +
                                std::to_string(result.Twilights.Count()) + " days";
    auto behaviour = MakeBehaviourChart(*temperature, *light, events, chart->OperationHistory(), history);
    auto dayNight = MakeDayNightChart(temperature, light, MakeDaySeries(*light, dayValues),
                                      chart->OperationHistory(), history);
    // This is the "commit" checkpoint, after both charts are built and before the first file is
    // written.
    CheckStop("commit");

    // The rollback covers the files written below. The KML, already written by R, is not part of
    // it.
    TOutputRollback rollback({lig, request.Twilights, request.KeepCharts ? std::filesystem::path() : request.BehaviourChart,
                              request.KeepCharts ? std::filesystem::path() : request.DayChart});
    WriteLightFile(lig, light->GetTimes(), light->GetValues());
    result.Lig = lig;
    if (!request.Twilights.empty()) {
        WriteFileAtomic(request.Twilights, TwilightCsv(result.Twilights, false));
        result.TwilightsCsv = request.Twilights;
    }
    if (request.KeepCharts) {
        if (request.Project != nullptr) {
            behaviour->SetProject(request.Project);
            dayNight->SetProject(request.Project);
        }
        result.Behaviour = std::move(behaviour);
        result.DayNight = std::move(dayNight);
    } else {
        // Each chart is saved only when a path was given for it.
        if (!request.BehaviourChart.empty()) {
            behaviour->SetFileName(request.BehaviourChart);
            behaviour->Save();
            result.BehaviourChart = request.BehaviourChart;
        }
        if (!request.DayChart.empty()) {
            dayNight->SetFileName(request.DayChart);
            dayNight->Save();
            result.DayChart = request.DayChart;
        }
    }
    // Commit comes after the last write, so an exception from any write or save leaves the
    // rollback uncommitted.
    rollback.Commit();
    return result;
}

} // namespace ws
