#pragma once
// Line splitting shared by every text reader: a line ends at CR LF, at LF or at a lone CR, so files
// written on any system read the same.
#include <string_view>
#include <vector>

namespace ws {

// Position of the first CR or LF at or after pos, or npos.
size_t FindLineBreak(std::string_view text, size_t pos);

// The line starting at pos (without its line end) and pos moved past the line end. False when pos is
// at the end of the text: a text ending with a line break has no empty line after it.
bool NextLine(std::string_view text, size_t& pos, std::string_view& line);

// Every line of the text, as views into it.
std::vector<std::string_view> SplitLines(std::string_view text);

} // namespace ws
