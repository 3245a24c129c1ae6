/*
 * Turns stored composition texts of alternating name and seconds pieces into entries with
 * durations in days. ParseMixText splits at every semicolon, pairs the pieces two by two and
 * converts each seconds piece with a strict whole-number parser; SetMixText applies the result to
 * a definition.
 */
#include "model/event_definition.h"

#include <cerrno>
#include <cstdlib>
#include <unordered_set>

#include "core/errors.h"

namespace ws {

namespace {

// Whole number as the platform's string-to-integer conversion accepts it: optional leading blanks,
// an optional sign and decimal digits, within 32 bits.
int32_t ParseWholeNumber(std::string_view piece) {
    size_t i = 0;
    while (i < piece.size() && piece[i] == ' ') ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) negative = piece[i++] == '-';
    int64_t value = 0;
    const size_t firstDigit = i;
    for (; i < piece.size(); ++i) {
        const char c = piece[i];
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Stops once the value exceeds 2^31, before int64 could overflow; i then stops short of
        // the end, so the check below throws.
        if (value > int64_t(1) << 31) break;
    }
    if (i == firstDigit || i != piece.size() || (negative ? -value : value) < INT32_MIN ||
        (negative ? -value : value) > INT32_MAX)
        throw Error("'" + std::string(piece) + "' is not a valid integer value");
    return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

std::vector<TOccurrenceMixEntry> ParseMixText(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        const size_t semi = text.find(';', start);
        if (semi == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, semi - start));
        start = semi + 1;
    }
    std::vector<TOccurrenceMixEntry> mix;
    std::unordered_set<std::string_view> seen;  // a long text must not cost quadratic time
    // "Rain;3600;" splits into "Rain", "3600" and an empty tail without a partner, giving one
    // entry of 3600 / 86400 = 0.0417 days. A repeated name's seconds are still parsed, so a bad
    // number throws there too.
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
        const int32_t seconds = ParseWholeNumber(pieces[i + 1]);
        if (seen.insert(pieces[i]).second) mix.push_back({std::string(pieces[i]), seconds / 86400.0});
    }
    return mix;
}

void TDefinition::SetMixText(std::string_view text) {
    auto mix = ParseMixText(text);
    MixText = std::string(text);
    OccurrenceMix = std::move(mix);
}

}  // namespace ws
