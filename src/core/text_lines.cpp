/*
 * Splits text at CR LF, LF or a lone CR. NextLine finds each break with FindLineBreak and moves
 * pos past it, and SplitLines calls NextLine until the end.
 */
#include "core/text_lines.h"

namespace ws {

size_t FindLineBreak(std::string_view text, size_t pos) {
    for (size_t i = pos; i < text.size(); ++i)
        if (text[i] == '\n' || text[i] == '\r') return i;
    return std::string_view::npos;
}

bool NextLine(std::string_view text, size_t& pos, std::string_view& line) {
    if (pos >= text.size()) return false;
    const size_t brk = FindLineBreak(text, pos);
    if (brk == std::string_view::npos) {
        line = text.substr(pos);
        pos = text.size();
        return true;
    }
    line = text.substr(pos, brk - pos);
    // CR LF counts as one break: for "a\r\nb", pos moves to 3 after line "a".
    pos = brk + (text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n' ? 2 : 1);
    return true;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t pos = 0;
    std::string_view line;
    while (NextLine(text, pos, line)) lines.push_back(line);
    return lines;
}

} // namespace ws
