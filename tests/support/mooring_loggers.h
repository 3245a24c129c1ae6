/*
 * Builds depth/tilt logger data for the mooring-line tests in two forms from the same samples.
 * MooringLogger makes a five-channel document in memory, and TiltLoggerDatText makes the logger's
 * tab-separated text export; WriteTiltLoggerDat stores that text in a file. The two forms read
 * Time differently: the document uses it as each point's time, while the text uses it as the
 * minute after 12:00.
 */
#pragma once
// Depth/tilt logger documents built in memory for the mooring-line tests.
#include <memory>
#include <string>
#include <vector>

#include "charts/dat_chart_document.h"
#include "model/signal_definition_manager.h"

namespace wstest {

// One reading of every channel taken at one moment.
struct LoggerSample {
    double Time;
    double Depth;
    double TiltX, TiltY, TiltZ;
};

// Channel 0 temperature, 1 depth (unit depthUnit of "Depth"), 2 to 4 Tilt-X, Tilt-Y, Tilt-Z.
inline std::unique_ptr<ws::TDATChartDocument> MooringLogger(const std::vector<LoggerSample>& samples,
                                                            const std::string& recorder,
                                                            const std::string& depthUnit = "Meter") {
    auto& units = ws::SignalDefinitionManager();
    auto doc = std::make_unique<ws::TDATChartDocument>();
    // One unit per channel in channel order, so u[c] lines up with v[c] below.
    const ws::SignalUnitPtr u[5] = {
        units.FindOrCreateUnit("Temperature", "Celsius", true, std::nullopt, std::nullopt),
        units.FindOrCreateUnit("Depth", depthUnit, true, std::nullopt, std::nullopt),
        units.FindOrCreateUnit("Angle", "Tilt-X", true, std::nullopt, std::nullopt),
        units.FindOrCreateUnit("Angle", "Tilt-Y", true, std::nullopt, std::nullopt),
        units.FindOrCreateUnit("Angle", "Tilt-Z", true, std::nullopt, std::nullopt)};
    for (int c = 0; c < 5; ++c) {
        auto points = std::make_unique<ws::ArrayOfSignalPoint>();
        int32_t n = 0;
        for (const auto& s : samples) {
            // Temperature is the constant 10 for every sample, matching the fixed 10.00 column of
            // the text export; v[c] picks this channel's reading.
            const double v[5] = {10, s.Depth, s.TiltX, s.TiltY, s.TiltZ};
            // Sample numbers start at 1 in each channel, because n is reset per channel.
            points->Add(++n, v[c], s.Time);
        }
        doc->AddChannel(u[c], std::move(points));
    }
    // The recorder name goes into the document's first header.
    doc->Header0()->Recorder = recorder;
    return doc;
}

} // namespace wstest

#include <cstdio>
#include <filesystem>

#include "support/temp_dir.h"

namespace wstest {

// A depth/tilt logger's text export: channels temperature, depth (Meter or the given "#99" unit line
// texts), Tilt-X, Tilt-Y, Tilt-Z; one line per sample at 01.06.2009 12:MM:00 for minute MM.
inline std::string TiltLoggerDatText(const std::vector<LoggerSample>& samples, const char* depthLine =
                                         "#99\tMeter\tDepth(m)\tDepth(m)\t2\t2") {
    // Header lines #2 to #8, then one #99 unit line per channel in channel order, with the depth
    // line placed between temperature and the tilts.
    std::string s =
        "#2\tFile type:\t1\r\n#3\tColumns:\t7\r\n#4\tChannels:\t5\r\n#5\tField Separation:\t0\r\n"
        "#6\tDecimal point:\t1\r\n#7\tDate def.:\t0\t0\r\n#8\tTime def.:\t0\r\n"
        "#99\tCelsius\tTemperature(\xB0""C)\tTemp(\xB0""C)\t2\t1\r\n";
    // depthLine carries no line ending; the "\r\n" that opens the next chunk ends it.
    s += depthLine;
    s += "\r\n#99\tTilt-X\tAngle(\xB0)\tTilt-X(\xB0)\t2\t1\r\n#99\tTilt-Y\tAngle(\xB0)\tTilt-Y(\xB0)\t2\t1\r\n"
         "#99\tTilt-Z\tAngle(\xB0)\tTilt-Z(\xB0)\t2\t1\r\n";
    int n = 0;
    char line[200];
    // Times truncate to whole minutes, so a Time of 5.7 is written as 12:05:00.
    for (const auto& p : samples) {
        // p.Time holds the minute after 12:00.
        std::snprintf(line, sizeof line, "%d\t01.06.2009 12:%02d:00\t10.00\t%.2f\t%.2f\t%.2f\t%.2f\r\n", ++n,
                      static_cast<int>(p.Time), p.Depth, p.TiltX, p.TiltY, p.TiltZ);
        s += line;
    }
    return s;
}

inline void WriteTiltLoggerDat(const std::filesystem::path& file, const std::vector<LoggerSample>& samples,
                               const char* depthLine = "#99\tMeter\tDepth(m)\tDepth(m)\t2\t2") {
    WriteAll(file, TiltLoggerDatText(samples, depthLine));
}

} // namespace wstest
