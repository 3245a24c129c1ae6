// Info object and description of a binary chart file: the DAT info keys plus what the chart kind adds.
#include <algorithm>
#include <span>
#include <sstream>
#include <vector>

#include "services/chart_info.h"
#include "core/errors.h"
#include "files/binary.h"
#include "model/period_unit.h"

namespace ws {

namespace {

nlohmann::json DefinitionCounts(int32_t types, int32_t count) { return {{"types", types}, {"count", count}}; }

}  // namespace

nlohmann::json InfoBinary(const std::filesystem::path& path, bool summary) {
    // Errors of the loader reach the user exactly as worded ("Invalid file format" ...).
    if (summary) return ContainerInfo(*tBinary::Load(path, LoadSummary));
    // The points are summarised as they are read, each run still in the cache, and then dropped: the
    // info object needs no memory for them and no second pass.
    std::vector<TStreamedPoints> streamed;
    const PointRunSink sink = [&streamed](int32_t array, std::span<const SignalPoint> points) {
        if (static_cast<size_t>(array) >= streamed.size()) streamed.resize(static_cast<size_t>(array) + 1);
        streamed[static_cast<size_t>(array)].Add(points);
    };
    const auto chart = tBinary::Load(path, LoadFull, sink, false);
    return ContainerInfo(*chart, &streamed);
}

nlohmann::json ContainerInfo(const tBinary& container, const std::vector<TStreamedPoints>* streamed) {
    const tBinary* chart = &container;
    nlohmann::json info;
    info["kind"] = KindCodeWord(chart->KindCode());
    info["version"] = chart->StoredVersion();
    info["description"] = chart->FileInfo().Description;
    info["history"] = HistoryJson(chart->FileInfo().History);

    const TMasterSignalFile& sig = chart->Signal();
    nlohmann::json headers = nlohmann::json::array();
    for (int32_t i = 0; i < sig.Headers().Count(); ++i) headers.push_back(HeaderJson(*sig.Headers().Get(i)));
    info["headers"] = headers;
    nlohmann::json signals = nlohmann::json::array();
    const int32_t n = std::max(sig.Definitions().Count(), sig.Points().Count());
    for (int32_t i = 0; i < n; ++i) {
        const TSignalDefinition* def = sig.Definitions().Get(i);
        if (streamed) {
            // An array the load met but handed no points of is an empty one.
            const bool met = i < sig.Points().Count();
            const TStreamedPoints none;
            const TStreamedPoints& points =
                met && static_cast<size_t>(i) < streamed->size() ? (*streamed)[static_cast<size_t>(i)] : none;
            signals.push_back(met ? SignalJson(def, points) : SignalJson(def, nullptr));
        } else {
            signals.push_back(SignalJson(def, i < sig.Points().Count() ? &sig.Points().GetArray(i) : nullptr));
        }
    }
    info["signals"] = signals;
    info["samplingFrequency"] = sig.SamplingFrequency;

    if (const auto* e = dynamic_cast<const tBinaryEventContainer*>(chart))
        info["events"] = DefinitionCounts(e->Events().Definitions().Count(), e->Events().Events().Count());
    if (const auto* p = dynamic_cast<const tBinaryPatternContainer*>(chart))
        info["patterns"] = DefinitionCounts(p->Patterns().Definitions().Count(), p->Patterns().Patterns().Count());
    if (const auto* s = dynamic_cast<const tBinarySTA*>(chart)) {
        const TMasterStatisticsFile& st = s->Statistics();
        info["statistics"] = {{"periodUnit", PeriodUnitName(st.PeriodUnit)},
                              {"periodLength", st.PeriodLength},
                              {"period", st.PeriodText()},
                              {"dataDescription", st.DataDescription}};
    }
    if (const auto* o = dynamic_cast<const tBinaryODX*>(chart)) {
        nlohmann::json names = nlohmann::json::array();
        for (int32_t i = 0; i < o->GroupNameCount(); ++i) names.push_back(o->GroupName(i));
        info["overlay"] = {{"periodText", o->PeriodText()}, {"groupNames", names}, {"integers", o->Integers()}};
    }
    return info;
}

}  // namespace ws

namespace ws {

std::string ChartFileDescription(const std::filesystem::path& path) {
    std::ostringstream out;
    PrintInfoText(InfoBinary(path, false), out);
    return out.str();
}

}  // namespace ws
