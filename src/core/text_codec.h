#pragma once
// Text is UTF-8 in memory and Windows-1252 in the single-byte files; convert at the file boundary.
#include <string>
#include <string_view>

namespace ws {

// Every byte has a form: the five bytes Windows-1252 leaves undefined (0x81 0x8D 0x8F 0x90 0x9D)
// map to the control characters of the same number, so a round trip keeps every byte.
std::string Cp1252ToUtf8(std::string_view bytes);
// Characters without a Windows-1252 form, and malformed UTF-8, become '?'.
std::string Utf8ToCp1252(std::string_view utf8);
bool IsAscii(std::string_view text);
// True when every character of the UTF-8 text has a Windows-1252 form.
bool FitsCp1252(std::string_view utf8);
bool IsValidUtf8(std::string_view text);
// Number of characters (code points) of a UTF-8 text.
size_t Utf8Length(std::string_view utf8);

// Text files of the single-byte formats (settings, units.ini): Windows-1252 when every character
// fits, otherwise UTF-8 behind a byte-order mark so that no character turns into '?'.
std::string EncodeSingleByteText(std::string_view utf8);
// Reverses EncodeSingleByteText: a UTF-8 byte-order mark selects UTF-8, anything else is Windows-1252.
std::string DecodeSingleByteText(std::string_view bytes);

} // namespace ws
