#pragma once
// Text is UTF-8 in memory and Windows-1252 in the single-byte files; convert at the file boundary.
#include <string>
#include <string_view>
#include <vector>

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

// The characters of a UTF-8 text that have no Windows-1252 form, each once, in the order they first
// appear; a malformed byte is listed as "\xNN".
std::vector<std::string> CharactersWithoutCp1252(std::string_view utf8);
// Empty when every character fits; otherwise a message naming the characters, such as
//   Event type name "温度" has characters that chart files cannot store: "温" (U+6E29), "度" (U+5EA6)
std::string Cp1252Problem(std::string_view what, std::string_view utf8);
// Throws ws::Error with Cp1252Problem's message when a character does not fit.
void RequireCp1252(std::string_view what, std::string_view utf8);

// Text from the system (paths in a chart's history) in the single-byte chart files, kept readable and
// exact (docs/file_text.md): a character without a Windows-1252 form is written as "&#x" + its code
// point in upper-case hex + ";", and an "&" that would read as such an escape is itself written as
// "&#x26;". Text that fits and holds no such "&" is written exactly as Utf8ToCp1252 writes it.
std::string Utf8ToCp1252Escaped(std::string_view utf8);
// Reverses Utf8ToCp1252Escaped; any Windows-1252 text without escapes reads as Cp1252ToUtf8 reads it.
std::string Cp1252EscapedToUtf8(std::string_view bytes);

// Text files of the single-byte formats (settings, units.ini): Windows-1252 when every character
// fits, otherwise UTF-8 behind a byte-order mark so that no character turns into '?'.
std::string EncodeSingleByteText(std::string_view utf8);
// Reverses EncodeSingleByteText: a UTF-8 byte-order mark selects UTF-8, anything else is Windows-1252.
std::string DecodeSingleByteText(std::string_view bytes);

} // namespace ws
