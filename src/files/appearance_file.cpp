/*
 * Saves and loads a chart's appearance as INI sections. A Chart section holds the format marker,
 * version, titles and the axis and series counts, followed by one section per axis and per series,
 * numbered from 0. Reading checks the marker and version, then fills the values key by key.
 * Missing or unreadable keys take defaults, and counts and styles are clamped to fixed ranges.
 */
#include "files/appearance_file.h"

#include <algorithm>

#include "core/errors.h"
#include "core/ini_file.h"
#include "core/regional_settings.h"

namespace ws::ui {

namespace {
constexpr const char* Marker = "Wavesifter chart appearance";
constexpr int Version = 1;
// Numbers are written with '.' whatever the desktop's separator is.
const RegionalSettings& Plain() {
    // Built once on first use and shared by every write.
    static const RegionalSettings rs{};
    return rs;
}

double ReadNumber(const TIniFile& ini, const std::string& section, const char* key, double def) {
    double v = def;
    const std::string text = ini.ReadString(section, key, "");
    // A missing key and text that does not parse as a '.'-separated number both give the default.
    if (!text.empty() && !TryStrToFloat(text, '.', v)) v = def;
    return v;
}

uint32_t ReadColor(const TIniFile& ini, const std::string& section, const char* key, uint32_t def) {
    int64_t v = 0;
    const std::string text = ini.ReadString(section, key, "");
    // Only 0 to 0xFFFFFF is accepted, so a negative value or one with the top byte set falls back
    // to the default.
    if (text.empty() || !TryStrToInt64(text, v) || v < 0 || v > 0xFFFFFF) return def;
    return static_cast<uint32_t>(v);
}
} // namespace

std::filesystem::path AppearanceFileOf(const std::filesystem::path& chartFile) {
    // Appends to the whole name instead of replacing the extension: "a.odx" becomes "a.odx.SCT".
    return std::filesystem::path(chartFile.string() + ".SCT");
}

void WriteAppearanceFile(const std::filesystem::path& file, const TChartAppearance& a) {
    TIniFile ini;
    ini.WriteString("Chart", "Format", Marker);
    ini.WriteInteger("Chart", "Version", Version);
    ini.WriteString("Chart", "Title", a.Title);
    ini.WriteString("Chart", "SubTitle", a.SubTitle);
    // The counts tell the reader how many numbered sections to look for.
    ini.WriteInteger("Chart", "AxisCount", static_cast<int>(a.Axes.size()));
    ini.WriteInteger("Chart", "SeriesCount", static_cast<int>(a.Series.size()));
    for (size_t i = 0; i < a.Axes.size(); ++i) {
        const TAxisAppearance& x = a.Axes[i];
        const std::string s = "Axis" + std::to_string(i);
        ini.WriteString(s, "Id", x.Id);
        ini.WriteString(s, "Title", x.Title);
        ini.WriteBool(s, "Automatic", x.Automatic);
        ini.WriteString(s, "Minimum", FloatToStr(x.Minimum, Plain()));
        ini.WriteString(s, "Maximum", FloatToStr(x.Maximum, Plain()));
        ini.WriteBool(s, "Inverted", x.Inverted);
        ini.WriteBool(s, "Grid", x.Grid);
        ini.WriteInteger(s, "GridColor", static_cast<int>(x.GridColor));
    }
    for (size_t i = 0; i < a.Series.size(); ++i) {
        const TSeriesAppearance& x = a.Series[i];
        const std::string s = "Series" + std::to_string(i);
        ini.WriteString(s, "Type", x.Kind == SeriesKind::Bar ? "Bar" : "Line");
        ini.WriteString(s, "Title", x.Title);
        ini.WriteInteger(s, "Color", static_cast<int>(x.Color));
        ini.WriteBool(s, "Visible", x.Visible);
        ini.WriteInteger(s, "LineWidth", x.LineWidth);
        ini.WriteInteger(s, "LineStyle", x.LineStyle);
        ini.WriteBool(s, "Markers", x.Markers);
        ini.WriteString(s, "Axis", x.Axis);
    }
    ini.SaveAs(file);
}

TChartAppearance ReadAppearanceFile(const std::filesystem::path& file, TChartAppearance* partial) {
    std::error_code ec;
    // The error_code overload keeps a filesystem failure from throwing here; a directory, or a
    // path that cannot be queried, reports as not found.
    if (!std::filesystem::is_regular_file(file, ec)) throw Error("File not found: " + file.string());
    TIniFile ini(file);
    if (ini.ReadString("Chart", "Format", "") != Marker) throw eInvalidFormat();
    // A missing version reads as 0 and passes; only files newer than this reader are refused.
    if (ini.ReadInteger("Chart", "Version", 0) > Version) throw eUnknownVersion();
    TChartAppearance a;
    a.Title = ini.ReadString("Chart", "Title", "");
    a.SubTitle = ini.ReadString("Chart", "SubTitle", "");
    // Counts come from the file: bound them so a damaged file cannot make us loop for long.
    const int axes = std::clamp(ini.ReadInteger("Chart", "AxisCount", 0), 0, 1000);
    const int series = std::clamp(ini.ReadInteger("Chart", "SeriesCount", 0), 0, 100000);
    for (int i = 0; i < axes; ++i) {
        const std::string s = "Axis" + std::to_string(i);
        // A missing section ends the list early, so the result can hold fewer entries than the
        // stored count.
        if (!ini.SectionExists(s)) break;
        TAxisAppearance x;
        x.Id = ini.ReadString(s, "Id", "");
        x.Title = ini.ReadString(s, "Title", "");
        x.Automatic = ini.ReadBool(s, "Automatic", true);
        x.Minimum = ReadNumber(ini, s, "Minimum", 0);
        x.Maximum = ReadNumber(ini, s, "Maximum", 0);
        x.Inverted = ini.ReadBool(s, "Inverted", false);
        x.Grid = ini.ReadBool(s, "Grid", false);
        x.GridColor = ReadColor(ini, s, "GridColor", 0xC0C0C0);
        a.Axes.push_back(std::move(x));
    }
    for (int i = 0; i < series; ++i) {
        const std::string s = "Series" + std::to_string(i);
        if (!ini.SectionExists(s)) break;
        TSeriesAppearance x;
        // A series without a Type key is read as a line.
        const std::string type = ini.ReadString(s, "Type", "Line");
        if (SameText(type, "Line")) x.Kind = SeriesKind::Line;
        else if (SameText(type, "Bar")) x.Kind = SeriesKind::Bar;
        else {
            // Copies the titles, every axis and the series read so far before throwing, so the
            // caller can still use what did load.
            if (partial) *partial = a;
            throw Error("Unknown Series Type");
        }
        x.Title = ini.ReadString(s, "Title", "");
        x.Color = ReadColor(ini, s, "Color", 0);
        x.Visible = ini.ReadBool(s, "Visible", true);
        // Out-of-range widths and styles are clamped, not refused: a width of 50 becomes 20.
        x.LineWidth = std::clamp(ini.ReadInteger(s, "LineWidth", 1), 0, 20);
        x.LineStyle = std::clamp(ini.ReadInteger(s, "LineStyle", 0), 0, 3);
        x.Markers = ini.ReadBool(s, "Markers", false);
        x.Axis = ini.ReadString(s, "Axis", "Left");
        a.Series.push_back(std::move(x));
    }
    return a;
}

} // namespace ws::ui
