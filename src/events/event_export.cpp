/*
 * Builds export bytes for event and pattern charts and writes them to files. CSV output has a
 * table of ticked types, a blank line, then one line per occurrence of a ticked type; every field
 * is quoted, and the separator is chosen against the decimal separator. The theme export turns
 * events of ticked types into two texts: Erg, a time-sorted list of begin/end lines, and Vvt, the
 * vocabulary of actors, type codes, amplitude codes and level codes. TExportTypeChecklist keeps
 * one tick per type name, the kind of vector the export functions take as ticked. Writers go
 * through WriteFileAtomic and turn exceptions into a failed TExportResult with message lines.
 */
#include "events/event_export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/text_codec.h"
#include "model/signal_definition_manager.h"

namespace ws {

namespace {

// Every exported line ends with CR LF.
constexpr const char* kCrLf = "\r\n";

struct SystemColorName {
    int32_t index;
    const char* name;
};

// The platform's names of its system colours (0xFF000000 | index) and of the two special values.
constexpr SystemColorName kSystemColors[] = {
    {0, "clScrollBar"},          {1, "clBackground"},         {2, "clActiveCaption"},
    {3, "clInactiveCaption"},    {4, "clMenu"},               {5, "clWindow"},
    {6, "clWindowFrame"},        {7, "clMenuText"},           {8, "clWindowText"},
    {9, "clCaptionText"},        {10, "clActiveBorder"},      {11, "clInactiveBorder"},
    {12, "clAppWorkSpace"},      {13, "clHighlight"},         {14, "clHighlightText"},
    {15, "clBtnFace"},           {16, "clBtnShadow"},         {17, "clGrayText"},
    {18, "clBtnText"},           {19, "clInactiveCaptionText"}, {20, "clBtnHighlight"},
    {21, "cl3DDkShadow"},        {22, "cl3DLight"},           {23, "clInfoText"},
    {24, "clInfoBk"},            {26, "clHotLight"},          {27, "clGradientActiveCaption"},
    {28, "clGradientInactiveCaption"}, {29, "clMenuHighlight"}, {30, "clMenuBar"},
};

// Types outside the tick vector count as unticked, so their occurrences are left out.
bool Ticked(const std::vector<bool>& ticked, int32_t type) {
    return type >= 0 && static_cast<size_t>(type) < ticked.size() && ticked[static_cast<size_t>(type)];
}

// Names and parameters are written in the form Utf8ToCp1252 gives.
std::string Single(std::string_view utf8) { return Utf8ToCp1252(utf8); }

// One CSV line: every field quoted, joined by the separator.
void AppendCsvLine(std::string& out, const std::vector<std::string>& fields, char sep) {
    for (size_t k = 0; k < fields.size(); ++k) {
        if (k) out.push_back(sep);
        out += QuoteCsvField(fields[k]);
    }
    out += kCrLf;
}

std::string DateTimeText(double t, const RegionalSettings& rs) {
    // FormatDateTime is used only for finite times; NaN or infinite times come out as "NAN", "INF"
    // or "-INF".
    if (!std::isfinite(t)) return ExtendedToStr(t, rs);
    return FormatDateTime("c", t, rs);
}

// Seconds since the date-time origin, rounded half to even as the platform's Round does.
int64_t ThemeSeconds(double t) {
    // Example: t = 1.5 gives 129600. Out-of-range times throw, and ExportEventsTheme turns that
    // into a failed result.
    const long double s = std::nearbyint(static_cast<long double>(t) * 86400.0L);
    if (!std::isfinite(s) || std::fabs(s) > 9.0e18L) throw Error(InvalidDataMessage);
    return static_cast<int64_t>(s);
}

std::string ReplaceAll(std::string s, char from, char to) {
    std::replace(s.begin(), s.end(), from, to);
    return s;
}

// Compares byte by byte after tolower; a shorter prefix sorts first, so "ab" < "ABC".
int CompareNoCase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t k = 0; k < n; ++k) {
        const int x = std::tolower(static_cast<unsigned char>(a[k]));
        const int y = std::tolower(static_cast<unsigned char>(b[k]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A sorted list without case-sensitive duplicates: the first spelling of a code stays.
void AddSortedNoCase(std::vector<std::string>& list, const std::string& item) {
    // Searches in case-folded order; an item equal up to case is dropped, so adding "ml1" after
    // "ML1" leaves the list as it was.
    const auto it = std::lower_bound(list.begin(), list.end(), item,
                                     [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
    if (it != list.end() && CompareNoCase(*it, item) == 0) return;
    list.insert(it, item);
}

void AddUnique(std::vector<std::string>& list, const std::string& item) {
    // Exact comparison, first-seen order.
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// The number after the first two characters of an amplitude code, "_" read as a minus sign.
long double AmplitudeCodeNumber(const std::string& code) {
    // Codes shorter than 3 give 0. Example: "MA_15" gives "-15", so -15. A tail without a number
    // gives 0, and trailing text is ignored.
    if (code.size() < 3) return 0;
    std::string digits = ReplaceAll(code.substr(2), '_', '-');
    char* end = nullptr;
    const long double v = std::strtold(digits.c_str(), &end);
    // NaN becomes 0 so the sort comparisons stay ordered.
    return std::isnan(v) ? 0 : v;
}

TExportResult Failed(std::vector<std::string> detail = {}) {
    return {false, ExportFailedMessage, std::move(detail)};
}

TExportResult WriteOrFail(const std::filesystem::path& file, const std::string& bytes) {
    try {
        // Throws from the write become a failed result with the usual two message lines and the
        // exception text.
        WriteFileAtomic(file, bytes);
    } catch (const std::exception& e) {
        // The file and the system's reason follow the usual two lines.
        return Failed({UnableToWriteMessage, FileInUseMessage, e.what()});
    }
    return {true, ExportOkMessage, {}};
}

} // namespace

// --- Check list ---

TExportTypeChecklist::TExportTypeChecklist(std::vector<std::string> names, bool eventTypes)
    : names_(std::move(names)), ticks_(names_.size(), true), eventTypes_(eventTypes) {}

void TExportTypeChecklist::All() { std::fill(ticks_.begin(), ticks_.end(), true); }
void TExportTypeChecklist::None() { std::fill(ticks_.begin(), ticks_.end(), false); }
void TExportTypeChecklist::Invert() { ticks_.flip(); }

void TExportTypeChecklist::SetChecked(int32_t index, bool on) {
    // Unlike Checked, an index outside the list throws instead of returning false.
    if (index < 0 || static_cast<size_t>(index) >= ticks_.size()) throw ERangeError();
    ticks_[static_cast<size_t>(index)] = on;
}

bool TExportTypeChecklist::Checked(int32_t index) const { return Ticked(ticks_, index); }

void TExportTypeChecklist::CheckNames(const std::vector<std::string>& names) {
    // New ticks are built aside, so an unknown name throws before ticks_ changes. Every entry
    // matching a name is ticked, duplicates included.
    std::vector<bool> ticks(names_.size(), false);
    for (const auto& name : names) {
        bool found = false;
        for (size_t k = 0; k < names_.size(); ++k)
            if (names_[k] == name) ticks[k] = found = true;
        if (!found) throw Error("No type is named \"" + name + "\"");
    }
    ticks_ = std::move(ticks);
}

bool TExportTypeChecklist::OkEnabled() const { return std::find(ticks_.begin(), ticks_.end(), true) != ticks_.end(); }

// --- Texts ---

char CsvFieldSeparator(const RegionalSettings& rs) { return rs.DecimalSeparator == ',' ? ';' : ','; }

std::string QuoteCsvField(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // Quotes are doubled: a"b becomes "a""b".
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string ExportColorText(int32_t color) {
    const auto u = static_cast<uint32_t>(color);
    // 0x1FFFFFFF and 0x20000000 map to the two special names. A high byte of FF with a low byte
    // found in the table gives its name. Index 25 is not in the table, so 0xFF000019 goes through
    // ColorToText.
    if (u == 0x1FFFFFFFu) return "clNone";
    if (u == 0x20000000u) return "clDefault";
    if ((u & 0xFFFFFF00u) == 0xFF000000u)
        for (const auto& s : kSystemColors)
            if (static_cast<uint32_t>(s.index) == (u & 0xFFu)) return s.name;
    return ColorToText(u);
}

std::string ExtendedToStr(long double value, const RegionalSettings& rs) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";
    // 18 significant digits of the extended value, rounded half away from zero to 15.
    char buf[64];
    // One digit before the point and 17 after give 18 significant digits; the sign is added
    // separately.
    std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(value));
    std::string digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits.push_back(*p);
    int e = std::atoi(p + 1);
    if (digits.size() > 15) {
        // Rounds the magnitude at the 16th digit and carries through nines. Example:
        // 9.99999999999999999 turns all 15 digits to 0, inserts a leading 1, and raises the
        // exponent by one.
        const bool up = digits[15] >= '5';
        digits.resize(15);
        if (up) {
            int k = 14;
            while (k >= 0 && digits[static_cast<size_t>(k)] == '9') digits[static_cast<size_t>(k--)] = '0';
            if (k < 0) {
                digits.insert(digits.begin(), '1');
                digits.pop_back();
                ++e;
            } else {
                ++digits[static_cast<size_t>(k)];
            }
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = value < 0 ? "-" : "";
    // Exponent form at 1e15 and above or below 1e-4. Examples: 1e20 gives "1E20"; 1.5e-5 gives
    // "1.5E-5".
    if (e >= 15 || e <= -5) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back(rs.DecimalSeparator);
            out.append(digits, 1, std::string::npos);
        }
        return out + "E" + std::to_string(e);
    }
    if (e >= 0) {
        // Integer digits are padded with zeros. Example: 1200 has digits "12" and e = 3, giving
        // "1200".
        for (int k = 0; k <= e; ++k) out.push_back(k < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(k)] : '0');
        if (static_cast<int>(digits.size()) > e + 1) {
            out.push_back(rs.DecimalSeparator);
            out.append(digits, static_cast<size_t>(e + 1), std::string::npos);
        }
    } else {
        // Example: 0.001 has e = -3, giving "0" + separator + "00" + "1". For 1/3 (e = -1) there
        // is no padding: "0.333333333333333".
        out += "0";
        out.push_back(rs.DecimalSeparator);
        out.append(static_cast<size_t>(-e - 1), '0');
        out += digits;
    }
    return out;
}

// --- CSV ---

namespace {

// The type table, an empty line, then one line per occurrence of a ticked type; the fourth occurrence
// column is the one events and patterns do not share.
template <class Types, class Occurrences, class Fourth>
std::string OccurrenceCsvBytes(const Types& types, const Occurrences& occurrences, const std::vector<bool>& ticked,
                               const RegionalSettings& rs, const char* fourthCaption, Fourth fourth) {
    const char sep = CsvFieldSeparator(rs);
    std::string out;
    AppendCsvLine(out, {"Name", "Color", "Identifier", "Description"}, sep);
    for (int32_t k = 0; k < types.Count(); ++k) {
        // Only ticked types appear in the type table.
        if (!Ticked(ticked, k)) continue;
        const auto* d = types.Get(k);
        AppendCsvLine(out, {Single(d->Name), ExportColorText(d->Color), std::to_string(d->Id), Single(d->Description)}, sep);
    }
    // A blank line separates the type table from the occurrence table.
    out += kCrLf;
    AppendCsvLine(out, {"Type", "Start", "End", fourthCaption, "Amplitude"}, sep);
    for (const auto& o : occurrences) {
        // Null entries and occurrences of unticked types are skipped.
        if (!o || !Ticked(ticked, o->Type)) continue;
        AppendCsvLine(out,
                      {std::to_string(o->Type), DateTimeText(o->Start, rs), DateTimeText(o->End, rs),
                       ExtendedToStr(fourth(*o), rs), ExtendedToStr(o->AmplitudeValue(), rs)},
                      sep);
    }
    return out;
}

} // namespace

std::string EventCsvBytes(const tEventDefinitionWriteList& types, const tEventDataWriteList& events,
                          const std::vector<bool>& ticked, const RegionalSettings& rs) {
    // For events, the fourth occurrence column is the level.
    return OccurrenceCsvBytes(types, events, ticked, rs, "Level", [](const TEventData& e) { return e.Level; });
}

std::string PatternCsvBytes(const tPatternDefinitionWriteList& types, const tPatternDataWriteList& patterns,
                            const std::vector<bool>& ticked, const RegionalSettings& rs) {
    // For patterns, the fourth occurrence column is the hit value.
    return OccurrenceCsvBytes(types, patterns, ticked, rs, "Hit Percent", [](const TPatternData& p) { return p.HitValue(); });
}

// --- Theme ---

std::optional<TThemeFiles> ThemeBytes(const tEventDefinitionWriteList& types, const tEventDataWriteList& events,
                                      const std::vector<bool>& ticked) {
    struct Line {
        int64_t time;
        std::string rest;
    };
    std::vector<Line> lines;
    std::vector<std::string> actors, typeCodes, levelCodes, amplitudeCodes;
    for (const auto& e : events) {
        // Skips unticked types and type numbers past the definition list.
        if (!e || !Ticked(ticked, e->Type) || e->Type >= types.Count()) continue;
        const TEventDefinition* d = types.Get(e->Type);
        const std::string parameter = Single(d->Description);
        const std::string name = Single(d->Name);
        std::string actor;
        // The actor is the upper-cased parameter without spaces and dots: "a b.c" gives "ABC".
        for (char ch : UpperCase(parameter))
            if (ch != ' ' && ch != '.') actor.push_back(ch);
        std::string typeCode = name;
        // Signs in the name become letters: "1+" gives "1P".
        for (char& ch : typeCode) {
            if (ch == '+') ch = 'P';
            else if (ch == '-') ch = 'M';
            else if (ch == '$') ch = 'S';
        }
        // Without a parameter text there is no letter to test against: not a slope event.
        bool slope = false;
        char c = 0;
        // A slope event's name ends in the parameter's first character followed by '0', '+' or
        // '-', compared with SameText. Example: parameter "Manual" and name "xM+".
        if (!parameter.empty() && name.size() >= 2) {
            c = parameter[0];
            const std::string tail = name.substr(name.size() - 2);
            for (char sign : {'0', '+', '-'})
                if (SameText(tail, std::string{c, sign})) slope = true;
        }
        std::string codes;
        if (slope) {
            const long double a = e->AmplitudeValue();
            // A NaN (or infinite) amplitude has no amplitude code.
            if (std::isfinite(a)) {
                char buf[64];
                // The amplitude is rounded to tenths as an integer. Example: c = 'M' and a = 1.24
                // give "MA12"; a = -0.3 gives "MA-3", written "MA_3". A "-0" (from a = -0.04)
                // becomes "0".
                std::snprintf(buf, sizeof buf, "%.0Lf", std::nearbyint(a * 10.0L));
                std::string number = buf;
                if (number == "-0") number = "0";
                const std::string amplitudeCode = ReplaceAll(std::string{c, 'A'} + number, '-', '_');
                codes += "," + amplitudeCode;
                AddUnique(amplitudeCodes, amplitudeCode);
            }
            // Level code, e.g. "ML2", kept sorted without case duplicates.
            const std::string levelCode = std::string{c, 'L'} + std::to_string(e->Level);
            codes += "," + levelCode;
            AddSortedNoCase(levelCodes, levelCode);
        }
        AddUnique(actors, actor);
        AddSortedNoCase(typeCodes, typeCode);
        // Each event yields a begin line and an end line; ThemeSeconds may throw here.
        lines.push_back({ThemeSeconds(e->Start), actor + ",b," + typeCode + codes});
        lines.push_back({ThemeSeconds(e->End), actor + ",e," + typeCode + codes});
    }
    // No event of a ticked type means no files; the writer reports a failure without detail.
    if (lines.empty()) return std::nullopt;
    // The stable sort keeps event order at equal times, so a zero-length event's begin line stays
    // before its end line.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.time < b.time; });

    TThemeFiles files;
    // Counts only the event lines, not the two framing lines.
    files.Lines = static_cast<int64_t>(lines.size());
    std::string& erg = files.Erg;
    // The Erg text is framed by the first time with ":" and the last time with "&".
    erg += std::to_string(lines.front().time) + "\t:" + kCrLf;
    for (const Line& l : lines) erg += std::to_string(l.time) + "\t" + l.rest + kCrLf;
    erg += std::to_string(lines.back().time) + "\t&" + kCrLf;

    std::string& vvt = files.Vvt;
    auto put = [&vvt](const std::string& s) { vvt += s + kCrLf; };
    // Vvt sections: Actor, Begin_end, TYPE, then AMPLITUDE and LEVEL only when present.
    put("Actor");
    for (const auto& a : actors) put(" " + a);
    put("Begin_end");
    put(" B");
    put(" E");
    put("TYPE");
    for (const auto& t : typeCodes) put(" " + t);
    if (!amplitudeCodes.empty()) {
        // Numeric order from AmplitudeCodeNumber, stable for equal numbers: "MA_3" (-3) comes
        // before "MA12".
        std::stable_sort(amplitudeCodes.begin(), amplitudeCodes.end(), [](const std::string& a, const std::string& b) {
            return AmplitudeCodeNumber(a) < AmplitudeCodeNumber(b);
        });
        put("AMPLITUDE");
        for (const auto& a : amplitudeCodes) put(" " + ReplaceAll(a, '-', '_'));
    }
    if (!levelCodes.empty()) {
        put("LEVEL");
        for (const auto& l : levelCodes) put(" " + l);
    }
    return files;
}

// --- Writers ---

TExportResult ExportEventsCsv(const std::filesystem::path& file, const tEventDefinitionWriteList& types,
                              const tEventDataWriteList& events, const std::vector<bool>& ticked,
                              const RegionalSettings& rs) {
    return WriteOrFail(file, EventCsvBytes(types, events, ticked, rs));
}

TExportResult ExportPatternsCsv(const std::filesystem::path& file, const tPatternDefinitionWriteList& types,
                                const tPatternDataWriteList& patterns, const std::vector<bool>& ticked,
                                const RegionalSettings& rs) {
    return WriteOrFail(file, PatternCsvBytes(types, patterns, ticked, rs));
}

TExportResult ExportEventsTheme(const std::filesystem::path& ergFile, const std::filesystem::path& vvtFile,
                                const tEventDefinitionWriteList& types, const tEventDataWriteList& events,
                                const std::vector<bool>& ticked) {
    std::optional<TThemeFiles> files;
    try {
        // An Error from ThemeBytes (an out-of-range time) becomes a failed result carrying its
        // message.
        files = ThemeBytes(types, events, ticked);
    } catch (const Error& e) {
        return Failed({e.what()});
    }
    if (!files) return Failed();
    // Erg is written first. If that write fails, Vvt is not attempted; if the Vvt write fails, the
    // written Erg stays.
    TExportResult r = WriteOrFail(ergFile, files->Erg);
    if (!r.Ok) return r;
    return WriteOrFail(vvtFile, files->Vvt);
}

std::filesystem::path ProposedExportFile(const std::filesystem::path& chartFile, std::string_view ext) {
    // A chart without a file gets UnsavedChartName plus the extension. Otherwise the extension is
    // replaced, and std::filesystem adds a dot when ext lacks one; "b.esx" with ".csv" gives
    // "b.csv".
    if (chartFile.empty()) return std::filesystem::path(std::string(UnsavedChartName) + std::string(ext));
    std::filesystem::path p = chartFile;
    p.replace_extension(std::string(ext));
    return p;
}

} // namespace ws
