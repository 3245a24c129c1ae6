#pragma once
// The appearance side file of a saved chart, "<chart file>.SCT": titles, axes and the look of every
// series, kept beside the chart file so a chart opens as the user left it. Our own INI-style text
// format, described in docs/sct-format.md. Written whole and atomically.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ws::ui {

struct TAxisAppearance {
    std::string Id;       // "Left", "Right", "Bottom" or "Custom<k>"
    std::string Title;
    bool Automatic = true;
    double Minimum = 0, Maximum = 0;  // used when not automatic
    bool Inverted = false;
    bool Grid = false;
    uint32_t GridColor = 0xC0C0C0;    // 0x00BBGGRR
};

enum class SeriesKind { Line, Bar };

struct TSeriesAppearance {
    SeriesKind Kind = SeriesKind::Line;
    std::string Title;
    uint32_t Color = 0;               // 0x00BBGGRR
    bool Visible = true;
    int LineWidth = 1;
    int LineStyle = 0;                // 0 solid, 1 dash, 2 dot, 3 dash-dot
    bool Markers = false;
    std::string Axis = "Left";        // "Left", "Right" or "Custom<k>"; ignored for "Reference"
};

struct TChartAppearance {
    std::string Title;
    std::string SubTitle;
    std::vector<TAxisAppearance> Axes;
    std::vector<TSeriesAppearance> Series;
};

// "<chart file>.SCT"
std::filesystem::path AppearanceFileOf(const std::filesystem::path& chartFile);

// Writes the file atomically (ws::Error on failure, the old file stays).
void WriteAppearanceFile(const std::filesystem::path& file, const TChartAppearance& appearance);
// Reads the file. "Unknown Series Type" (ws::Error) for a series that is neither a line nor a bar;
// every series before it is returned in `partial` when given. "Invalid file format" when the file is
// not an appearance file.
TChartAppearance ReadAppearanceFile(const std::filesystem::path& file, TChartAppearance* partial = nullptr);

} // namespace ws::ui
