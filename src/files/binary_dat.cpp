/*
 * Tells whether bytes, or the first bytes of a file, open a chart container, either exactly or
 * loosely. The path forms read only the opening's bytes and pass them to the byte forms.
 */
#include "files/binary_dat.h"

#include <fstream>

namespace ws {

bool HasBinaryChartOpening(std::string_view bytes) {
    if (bytes.size() < 4 + BinaryOpeningText.size()) return false;
    // The two stored lengths are 16-bit little-endian copies of the text's length, as WriteString
    // writes them: length byte, zero, length byte, zero.
    const char lengths[4] = {static_cast<char>(BinaryOpeningText.size()), 0,
                             static_cast<char>(BinaryOpeningText.size()), 0};
    return bytes.substr(0, 4) == std::string_view(lengths, 4) &&
           bytes.substr(4, BinaryOpeningText.size()) == BinaryOpeningText;
}

bool HasBinaryChartOpening(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char head[4 + BinaryOpeningText.size()];
    in.read(head, sizeof head);
    if (in.gcount() != static_cast<std::streamsize>(sizeof head)) return false;
    return HasBinaryChartOpening(std::string_view(head, sizeof head));
}

bool BeginsLikeBinaryChart(std::string_view bytes) {
    constexpr size_t lengths = 4;
    if (bytes.size() < lengths + BinaryOpeningText.size()) return false;
    const std::string_view text = bytes.substr(lengths, BinaryOpeningText.size());
    // Only ASCII letters are folded, so other bytes must match exactly; the four length bytes are
    // never looked at.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < text.size(); ++i)
        if (lower(text[i]) != lower(BinaryOpeningText[i])) return false;
    return true;
}

bool BeginsLikeBinaryChart(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char head[4 + BinaryOpeningText.size()];
    in.read(head, sizeof head);
    // Only the bytes actually read are passed on, so a file shorter than the opening fails the
    // size check.
    return BeginsLikeBinaryChart(std::string_view(head, static_cast<size_t>(in.gcount())));
}

}  // namespace ws
