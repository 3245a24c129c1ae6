/*
 * Converts text between in-memory UTF-8 and the Windows-1252 bytes of the single-byte files.
 * DecodeUtf8 reads one code point at a time and ToCp1252 finds its byte, while Cp1252ToUtf8,
 * AppendUtf8 and kHigh go the other way. On top of these sit three things: a lossy pair that
 * writes '?', an escaped pair that keeps every character as "&#x...;" text, and a checker that
 * lists or rejects characters without a byte. A file-level pair falls back to UTF-8 behind a
 * byte-order mark.
 */
#include "core/text_codec.h"

#include <cstdint>
#include <cstdio>

#include "core/errors.h"

namespace ws {

namespace {

// Code points of the bytes 0x80..0x9F; the undefined five keep their own number.
constexpr uint16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The UTF-8 byte-order mark that EncodeSingleByteText writes and DecodeSingleByteText looks for.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Callers pass only code points up to 0x10FFFF, from DecodeUtf8, EscapeLength or a single byte.
// Example: 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes one code point at pos; returns the byte length, or 0 for a malformed sequence.
size_t DecodeUtf8(std::string_view s, size_t pos, uint32_t& cp) {
    // pos must be below s.size().
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t len;
    uint32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        // Reached for a continuation byte (10xxxxxx) or 0xF8..0xFF in the lead position.
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed instead of being read past the
    // end.
    if (pos + len > s.size()) return 0;
    for (size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, values beyond U+10FFFF and surrogates. Example: C3 A9 gives (3 << 6)
    // | 0x29 = 0xE9 with length 2, while C0 80 decodes to 0, which is below min 0x80, so the
    // result is 0.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// The Windows-1252 byte of a code point, or -1 when it has none.
int ToCp1252(uint32_t cp) {
    // Below 0x80 and in 0xA0..0xFF the byte equals the code point. Any other value, C1 controls
    // included, gets a byte only through the linear search of kHigh.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return 0x80 + i;
    return -1;
}

// Length of an escape "&#x" + 1..6 hex digits + ";" naming a code point at pos, or 0.
size_t EscapeLength(std::string_view s, size_t pos, uint32_t& cp) {
    if (s.substr(pos, 3) != "&#x") return 0;
    size_t i = pos + 3;
    cp = 0;
    int digits = 0;
    // At most seven digits are read, so a seventh can be seen and rejected. cp cannot overflow,
    // since 16^7 fits in 32 bits.
    for (; i < s.size() && digits < 7; ++i, ++digits) {
        const char c = s[i];
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else break;
        cp = cp * 16 + static_cast<uint32_t>(v);
    }
    // Example: "&#x41;" gives cp 0x41 and length 6, while "&#x;" and "&#x41" give 0.
    if (digits < 1 || digits > 6 || i >= s.size() || s[i] != ';') return 0;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return i + 1 - pos;
}

void AppendEscape(std::string& out, uint32_t cp) {
    char buf[16];
    // Upper-case hex without padding, so 0x26 becomes "&#x26;".
    std::snprintf(buf, sizeof buf, "&#x%X;", static_cast<unsigned>(cp));
    out += buf;
}

} // namespace

std::vector<std::string> CharactersWithoutCp1252(std::string_view utf8) {
    std::vector<std::string> found;
    // Keeps the order of first appearance and drops duplicates by a linear scan.
    auto add = [&](std::string c) {
        for (const auto& f : found)
            if (f == c) return;
        found.push_back(std::move(c));
    };
    size_t pos = 0;
    while (pos < utf8.size()) {
        uint32_t cp = 0;
        const size_t len = DecodeUtf8(utf8, pos, cp);
        if (len == 0) {
            char buf[8];
            // The entry is the four characters \xNN. Cp1252Problem tells it apart because its
            // backslash decodes as a code point of its own.
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(utf8[pos])));
            add(buf);
            ++pos;
            continue;
        }
        if (ToCp1252(cp) < 0) add(std::string(utf8.substr(pos, len)));
        pos += len;
    }
    return found;
}

std::string Cp1252Problem(std::string_view what, std::string_view utf8) {
    const std::vector<std::string> chars = CharactersWithoutCp1252(utf8);
    if (chars.empty()) return {};
    // Invalid input is shown as if it were Windows-1252, so the quoted text is valid UTF-8.
    std::string text = std::string(what) + " \"" + (IsValidUtf8(utf8) ? std::string(utf8) : Cp1252ToUtf8(utf8)) +
                       "\" has characters that chart files cannot store:";
    for (size_t i = 0; i < chars.size(); ++i) {
        text += i == 0 ? " " : ", ";
        uint32_t cp = 0;
        if (DecodeUtf8(chars[i], 0, cp) == chars[i].size()) {
            char code[16];
            std::snprintf(code, sizeof code, " (U+%04X)", static_cast<unsigned>(cp));
            text += "\"" + chars[i] + "\"" + code;
        } else {
            text += "byte 0x" + chars[i].substr(2);  // listed as "\xNN"
        }
    }
    return text;
}

void RequireCp1252(std::string_view what, std::string_view utf8) {
    const std::string problem = Cp1252Problem(what, utf8);
    if (!problem.empty()) throw Error(problem);
}

std::string Utf8ToCp1252Escaped(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        uint32_t cp = 0;
        // The escape test comes first. An input "&#x41;" comes out as "&#x26;#x41;", which reads
        // back as "&#x41;" and not as "A".
        if (utf8[pos] == '&' && EscapeLength(utf8, pos, cp) > 0) {
            AppendEscape(out, '&');
            ++pos;
            continue;
        }
        const size_t len = DecodeUtf8(utf8, pos, cp);
        if (len == 0) {
            out.push_back('?');  // malformed UTF-8 has no character to keep
            ++pos;
            continue;
        }
        const int b = ToCp1252(cp);
        // For valid UTF-8 no character is lost.
        if (b < 0) AppendEscape(out, cp);
        else out.push_back(static_cast<char>(b));
        pos += len;
    }
    return out;
}

std::string Cp1252EscapedToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t next = bytes.find('&', pos);
        const size_t stop = next == std::string_view::npos ? bytes.size() : next;
        // Escape digits are ASCII, so searching the raw bytes for "&" finds the same escapes as
        // searching the decoded text would.
        out += Cp1252ToUtf8(bytes.substr(pos, stop - pos));
        pos = stop;
        if (pos == bytes.size()) break;
        uint32_t cp = 0;
        const size_t len = EscapeLength(bytes, pos, cp);
        if (len > 0) {
            AppendUtf8(out, cp);
            pos += len;
        } else {
            // An "&" that starts no valid escape stays a literal character.
            out.push_back('&');
            ++pos;
        }
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // 0xA0..0xFF are their own code points, and 0x80..0x9F go through kHigh.
        if (b < 0x80) out.push_back(c);
        else if (b < 0xA0) AppendUtf8(out, kHigh[b - 0x80]);
        else AppendUtf8(out, b);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        uint32_t cp = 0;
        const size_t len = DecodeUtf8(utf8, pos, cp);
        if (len == 0) {
            out.push_back('?');
            ++pos;
            continue;
        }
        const int b = ToCp1252(cp);
        // Each character without a byte, and each malformed byte, becomes one '?'.
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
        pos += len;
    }
    return out;
}

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool IsValidUtf8(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        uint32_t cp;
        const size_t len = DecodeUtf8(text, pos, cp);
        if (len == 0) return false;
        pos += len;
    }
    return true;
}

bool FitsCp1252(std::string_view utf8) {
    size_t pos = 0;
    while (pos < utf8.size()) {
        uint32_t cp;
        const size_t len = DecodeUtf8(utf8, pos, cp);
        if (len == 0) return false;
        if (ToCp1252(cp) < 0) return false;
        pos += len;
    }
    return true;
}

size_t Utf8Length(std::string_view utf8) {
    size_t n = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::string EncodeSingleByteText(std::string_view utf8) {
    // Invalid UTF-8 takes the lossy path with '?' for its bad bytes, not the byte-order mark.
    if (!IsValidUtf8(utf8) || FitsCp1252(utf8)) return Utf8ToCp1252(utf8);
    std::string out(kBom);
    out.append(utf8);
    return out;
}

std::string DecodeSingleByteText(std::string_view bytes) {
    // A mark followed by invalid UTF-8 falls through, and then the whole input, mark included, is
    // read as Windows-1252.
    if (bytes.substr(0, kBom.size()) == kBom) {
        const std::string_view rest = bytes.substr(kBom.size());
        if (IsValidUtf8(rest)) return std::string(rest);
    }
    return Cp1252ToUtf8(bytes);
}

} // namespace ws
