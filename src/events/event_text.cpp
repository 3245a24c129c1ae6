/*
 * Reads the short text forms that scripts use for event times, colours and event types, and splits
 * text at a separator. Each reader reports failure through its result (false or -1) and leaves the
 * caller to word the error.
 */
#include "events/event_text.h"

#include "charts/event_signal_chart_data.h"
#include "core/regional_settings.h"
#include "model/signal_definition_manager.h"

namespace ws {

bool TryParseIsoDateTime(std::string_view text, double& out) {
    // Built once: the record carries month and day names too.
    static const RegionalSettings rs = [] {
        RegionalSettings r;
        r.TimeSeparator = ':';
        return r;
    }();
    // Tried longest form first, and the first format that accepts the text wins; the bare date is
    // the last resort.
    static constexpr const char* kFormats[] = {
        "yyyy-mm-dd'T'hh:nn:ss.zzz", "yyyy-mm-dd'T'hh:nn:ss", "yyyy-mm-dd'T'hh:nn",
        "yyyy-mm-dd hh:nn:ss.zzz",   "yyyy-mm-dd hh:nn:ss",   "yyyy-mm-dd hh:nn",
        "yyyy-mm-dd",
    };
    for (const char* f : kFormats)
        if (TryStrToDateTime(text, f, out, rs)) return true;
    return false;
}

bool TryParseColorText(std::string_view text, int32_t& out) {
    uint32_t named = 0;
    // The colour name lookup sees the untrimmed text, while the hexadecimal and decimal forms
    // below read it trimmed.
    if (TextToColor(text, named)) {
        out = static_cast<int32_t>(named);
        return true;
    }
    const std::string t = Trim(text);
    if (!t.empty() && t[0] == '$') {
        // One to eight hex digits, so v cannot pass 32 bits; "$FFFFFFFF" becomes -1 after the
        // cast.
        if (t.size() < 2 || t.size() > 9) return false;
        uint32_t v = 0;
        for (size_t k = 1; k < t.size(); ++k) {
            const char c = t[k];
            uint32_t d;
            if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
            else return false;
            v = v * 16 + d;
        }
        out = static_cast<int32_t>(v);
        return true;
    }
    int v = 0;
    if (!TryStrToInt(t, v)) return false;
    out = v;
    return true;
}

int32_t FindEventType(const TEventDocument& chart, std::string_view text) {
    if (text.size() > 1 && text[0] == '#') {
        int v = 0;
        // An out-of-range or unreadable "#k" falls through to the name search, so with two types
        // "#2" finds only a type literally named "#2".
        if (TryStrToInt(text.substr(1), v) && v >= 0 && v < chart.EventDefinitionCount()) return v;
    }
    for (int32_t k = 0; k < chart.EventDefinitionCount(); ++k)
        if (chart.EventDefinition(k)->Name == text) return k;
    return -1;
}

std::vector<std::string> SplitText(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t pos = 0;
    for (;;) {
        const size_t next = text.find(separator, pos);
        // The last part runs to the end, so there is always one part more than separators: ""
        // gives one empty part and "a,,b" gives "a", "" and "b".
        parts.emplace_back(text.substr(pos, next == std::string_view::npos ? std::string_view::npos : next - pos));
        if (next == std::string_view::npos) break;
        pos = next + 1;
    }
    return parts;
}

} // namespace ws
