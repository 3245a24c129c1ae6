/*
 * Builds and extends operation-history lists in which every entry carries a chained source path.
 * Each appended entry takes its path from the list's last entry and extends it with the new name
 * only when the file-name parts differ, so consecutive entries from the same file share one path.
 * CopyHistory merges another list path by path. AppendSignalHistoryBlock writes a fixed sequence
 * of entries through AppendHistory, so the whole block is chained under one name.
 */
#include "operations/operation_history.h"

#include <algorithm>
#include <unordered_set>

#include "charts/wavesifter_result_data.h"
#include "core/regional_settings.h"
#include "operations/history_codes.h"

namespace ws {

namespace {

// Only "\" separates parts: "a\b\c.sdx" gives "c.sdx", a path without "\" comes back whole, and a
// trailing "\" gives an empty part.
std::string_view FileNamePart(std::string_view path) {
    size_t slash = path.find_last_of('\\');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string ChainedHistoryPath(const THistoryList& list, const std::string& name) {
    if (list.empty()) return name;
    std::string path = list.back().Source;
    // Example: with last path "proj\a.sdx", the name "A.SDX" keeps "proj\a.sdx", while "b.sdx"
    // gives "proj\a.sdx\b.sdx".
    if (!SameText(FileNamePart(path), FileNamePart(name))) path += "\\" + name;
    return path;
}

void AppendHistory(THistoryList& list, const std::string& name, const std::string& code, const std::string& text) {
    std::string path = ChainedHistoryPath(list, name);
    list.push_back({std::move(path), code, text});
}

void AppendHistory(TWavesifterResultData& document, const std::string& name, const std::string& code,
                   const std::string& text) {
    AppendHistory(document.OperationHistory(), name, code, text);
}

void CopyHistory(THistoryList& target, const THistoryList& source) {
    std::unordered_set<std::string> present;
    // The set is filled from the target before anything is copied and is not updated during the
    // loop. Source entries sharing a path therefore all pass or all fail, and they are never
    // checked against each other.
    for (const auto& e : target) present.insert(LowerCase(e.Source));
    THistoryList copied;
    for (const auto& e : source)
        if (!present.count(LowerCase(e.Source))) copied.push_back(e);
    target.insert(target.end(), copied.begin(), copied.end());
}

void AppendSignalHistoryBlock(THistoryList& list, const std::string& name, const std::string& createdText,
                              const TSignalHistoryBlock& b) {
    using namespace history;
    auto add = [&](const char* code, const std::string& text) { AppendHistory(list, name, code, text); };
    add(SGNL, createdText);
    add(SEP, SeparatorLine());
    add(HEAD, HeadFileInformation);
    add(REC, RecorderPrefix + b.Recorder);
    add(CREATED, CreatedAtPrefix + b.Created);
    add(SEP, SeparatorLine());
    add(HEAD, HeadCreationInformation);
    add(ORIG, OriginPrefix + b.Origin);
    // An empty Operation leaves out the OPINFO line; a missing or empty Description leaves out the
    // extra ORIG line.
    if (b.Operation) add(OPINFO, OperationPrefix + *b.Operation);
    add(PARAM, ParameterPrefix + b.Parameter);
    add(UNIT, UnitsPrefix + b.Unit);
    if (b.Description && !b.Description->empty()) add(ORIG, "    " + *b.Description);
    add(START, StartsAtPrefix + b.Start);
    add(END, EndsAtPrefix + b.End);
    add(SIGDUR, TotalSignalDurationPrefix + b.Duration);
    add(SEP, SeparatorLine());
}

} // namespace ws
