#pragma once
// The two charts of the geolocation from light: the estimated behaviour as a multi-event chart over
// temperature and light, and an overlay of temperature, light and a 0/1 "Day" signal.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "field/bird_behaviour.h"
#include "model/data_series.h"
#include "model/history_entry.h"

namespace ws {

class TMultiEventChartData;
class TSignalDocument;

// Event type names, in type order, and their colours (blue, olive, white, yellow).
inline constexpr const char* BehaviourTypeNames[4] = {"Water", "Land", "Flight", "Day"};

// A multi-event chart (unsaved) of the two series with the events; history = source history and one
// line saying what was done.
std::unique_ptr<TMultiEventChartData> MakeBehaviourChart(const IDataSeries& temperature, const IDataSeries& light,
                                                         const std::vector<TBehaviourEvent>& events,
                                                         const THistoryList& sourceHistory,
                                                         const std::string& historyText);

// The "Day" series: one point per light sample, unit "No unit", 0 decimals.
DataSeriesPtr MakeDaySeries(const IDataSeries& light, std::span<const double> dayValues);

// An overlay chart (unsaved) of temperature, light and day.
std::unique_ptr<TSignalDocument> MakeDayNightChart(const DataSeriesPtr& temperature, const DataSeriesPtr& light,
                                                   const DataSeriesPtr& day, const THistoryList& sourceHistory,
                                                   const std::string& historyText);

} // namespace ws
