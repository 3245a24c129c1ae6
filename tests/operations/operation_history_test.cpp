/*
 * Tests the operation history helpers on small hand-built THistoryList values. AppendHistory adds
 * an entry whose source is chained onto the last entry's path, and ChainedHistoryPath computes
 * that path. CopyHistory merges another list by whole path. AppendSignalHistoryBlock writes the
 * fixed run of entries that describes an extracted signal.
 */
#include <gtest/gtest.h>

#include "operations/history_codes.h"
#include "operations/operation_history.h"

using namespace ws;

TEST(OperationHistory, AppendChainsThePath) {
    THistoryList list;
    // On an empty list there is no earlier path to chain onto, so the source is the given name as
    // it stands.
    AppendHistory(list, "UnSaved", "SGNL", "Created a Signal Chart");
    EXPECT_EQ(list.back().Source, "UnSaved");

    THistoryList derived{{"A.SDX", "PROJ", "Project: p"}};
    AppendHistory(derived, "UnSaved", "SGNL", "x");
    // The new name is joined to the last entry's source with a backslash: "A.SDX" and "UnSaved"
    // give "A.SDX\UnSaved".
    EXPECT_EQ(derived.back().Source, "A.SDX\\UnSaved");
    AppendHistory(derived, "UnSaved", "SEP", "y"); // a second operation on the unsaved result keeps the path
    EXPECT_EQ(derived.back().Source, "A.SDX\\UnSaved");
    EXPECT_EQ(derived.back().Code, "SEP");
    EXPECT_EQ(derived.back().Text, "y");

    // The file-name parts are compared without regard to case, ignoring the folders before them.
    THistoryList saved{{"Trip.SFP\\C:\\data\\trip_ts1.sdx", "SGNL", "x"}};
    // "TRIP_TS1.SDX" matches the last file name "trip_ts1.sdx" of the existing path, so the path
    // comes back unchanged instead of growing.
    EXPECT_EQ(ChainedHistoryPath(saved, "D:\\other\\TRIP_TS1.SDX"), "Trip.SFP\\C:\\data\\trip_ts1.sdx");
    // "unsaved" differs from the last part "trip_ts1.sdx", so it is appended after a backslash.
    EXPECT_EQ(ChainedHistoryPath(saved, "unsaved"), "Trip.SFP\\C:\\data\\trip_ts1.sdx\\unsaved");
}

TEST(OperationHistory, CopyJudgesEachPathOnceAgainstTheTarget) {
    THistoryList target{{"a.sdx", "SGNL", "t1"}};
    // Only whole paths are compared: "A.SDX" and "a.sdx" match the target's "a.sdx" and are
    // dropped, but "A.SDX\UnSaved" is a different path and is copied.
    THistoryList source{{"A.SDX", "PROJ", "s1"},          // already present (any case): not copied
                        {"P.SDX", "SGNL", "s2"},
                        {"P.SDX", "SEP", "s3"},           // same path again: copied with its first entry
                        {"A.SDX\\UnSaved", "SGNL", "s4"},
                        {"a.sdx", "SEP", "s5"}};
    CopyHistory(target, source);
    std::vector<std::string> texts;
    for (const auto& e : target) texts.push_back(e.Text);
    // The target's own entry stays first, and the copied ones follow in source order.
    EXPECT_EQ(texts, (std::vector<std::string>{"t1", "s2", "s3", "s4"}));

    // Copying the same history again adds nothing: every path is now present.
    CopyHistory(target, source);
    // The second copy finds every path of the source already in the target, so the count stays at
    // 4.
    EXPECT_EQ(target.size(), 4u);
}

TEST(OperationHistory, SignalBlockHasTheExtractionOrder) {
    THistoryList list{{"A.DAT", "DAT", "DAT file: A.DAT"}};
    TSignalHistoryBlock b;
    b.Recorder = "R-17";
    b.Created = "01.02.2024 10:00:00";
    b.Origin = "A.DAT";
    b.Operation = "DAT -> Signal graph";
    b.Parameter = "Temperature";
    b.Unit = "Celsius";
    b.Description = "Water temperature";
    b.Start = "s";
    b.End = "e";
    b.Duration = "1d 02:00:00";
    AppendSignalHistoryBlock(list, history::UnSaved, history::CreatedSignalChart, b);
    std::vector<std::string> codes;
    // Index 0 is the DAT entry built by hand, so only the block's own codes are collected from
    // index 1 on.
    for (size_t i = 1; i < list.size(); ++i) codes.push_back(list[i].Code);
    EXPECT_EQ(codes, (std::vector<std::string>{"SGNL", "SEP", "HEAD", "REC", "CREATED", "SEP", "HEAD", "ORIG",
                                               "OPINFO", "PARAM", "UNIT", "ORIG", "START", "END", "SIGDUR", "SEP"}));
    EXPECT_EQ(list[1].Text, "Created a Signal Chart");
    // Each separator entry is a line of 66 dashes.
    EXPECT_EQ(list[2].Text, std::string(66, '-'));
    EXPECT_EQ(list[3].Text, "File information");
    EXPECT_EQ(list[4].Text, "Recorder: R-17");
    EXPECT_EQ(list[9].Text, "Operation: DAT -> Signal graph");
    // Index 12 is the second ORIG entry, which holds the description indented by four spaces.
    EXPECT_EQ(list[12].Text, "    Water temperature");
    EXPECT_EQ(list[15].Text, "Total signal duration: 1d 02:00:00");
    // Every entry of the block carries the same chained source, the origin file followed by the
    // unsaved name.
    for (size_t i = 1; i < list.size(); ++i) EXPECT_EQ(list[i].Source, "A.DAT\\UnSaved");

    // Without an operation text and description those lines are left out.
    THistoryList plain;
    b.Operation.reset();
    b.Description.reset();
    AppendSignalHistoryBlock(plain, history::UnSaved, history::CreatedSignalChart, b);
    // The full block has 16 entries. Leaving out the OPINFO line and the indented description line
    // leaves 14, and "plain" starts empty.
    EXPECT_EQ(plain.size(), 14u);
}
