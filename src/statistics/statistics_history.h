#pragma once
// The history a statistics chart carries: the source's history, then a block saying which statistics
// were taken of what. Both the workbench and the command line build their charts through these, so
// the saved files read the same either way.
#include <cstdint>
#include <string>

#include "operations/time_statistics_filter.h"

namespace ws {

class TWavesifterResultData;
class TWavesifterProject;

// Code of the event and pattern statistics lines.
inline constexpr const char* EventStatisticsHistoryCode = "EVSTAT";

struct TEventStatisticsHistory {
    std::string TypeName;
    bool Patterns = false;       // a pattern type (STP) rather than an event type (STE)
    TTimePeriod Period;
    bool Durations = false;
    bool Split = true;
    bool UseWholePeriod = false;
};

// Copies the source's history into the chart and appends: "EVSTAT" "Created an Event Statistics
// Chart" (or "Created a Pattern Statistics Chart"), separator, "HEAD" "Creation information", "ORIG" origin, "EVSTAT" the
// type, "OPINFO" what was summarised and how, "EVSTAT" the period, separator.
void AppendEventStatisticsHistory(TWavesifterResultData& chart, TWavesifterResultData& source,
                                  const TEventStatisticsHistory& what);

struct TOverlayStatisticsHistory {
    std::string Origin;      // the overlay chart's file name
    std::string Parameter;   // the first included signal's name
    std::string Unit;
    double Created = 0;      // the first included signal's header date
    double From = 0, To = 0;
    int64_t Points = 0;      // points of the included signals
};

// Copies the source's history into the chart and appends the overlay statistics block: "SGNL",
// separator, "File information", "CREATED", separator, "Creation information", "ORIG", "PARAM",
// "UNIT", "START", "END", "SIGDUR", "SIGPOINTS", separator, "OPINFO", separator. Dates in the
// project's format ("ddddd tt" without a project).
void AppendOverlayStatisticsHistory(TWavesifterResultData& chart, TWavesifterResultData& source,
                                    const TOverlayStatisticsHistory& what);

} // namespace ws
