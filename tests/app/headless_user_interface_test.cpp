/*
 * THeadlessUserInterface is checked against an ostringstream that stands in for the error stream.
 * Messages are written as "caption: text", and each question is answered with its default button,
 * or with the first button when there is no default, and logged with "-> answer". The second
 * constructor argument decides whether progress is drawn. Opened charts are collected until
 * TakeOpenedCharts hands them over.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/headless_user_interface.h"
#include "charts/wavesifter_result_data.h"
#include "files/binary.h"

using namespace ws;

namespace {
// The smallest concrete document: its overrides return fixed values, and it serves only as a
// non-null chart to open.
class PlainDocument : public TWavesifterResultData {
public:
    PlainDocument() : TWavesifterResultData(tBinary::CreateForKind(TFileKind::SDX)) {}
    std::string NamePrefix() const override { return "TS"; }
    std::string RootTag() const override { return "SIGNAL-CHART"; }
    char KindLetter() const override { return '#'; }
};
} // namespace

TEST(THeadlessUserInterface, MessagesAndDefaultAnswersGoToTheErrorStream) {
    std::ostringstream err;
    // false means no terminal, so progress must leave no trace in the stream.
    THeadlessUserInterface ui(err, false);
    ui.ShowMessage({"Error", "Result signal is empty", MessageType::Error});
    EXPECT_EQ(ui.Ask({"File modified", "Save it now?", MessageType::Confirmation}, OkCancelButtons(DialogButton::Cancel)),
              DialogButton::Cancel);
    // An empty caption drops the "caption: " prefix, as the logged "Go on? -> No" shows.
    EXPECT_EQ(ui.Ask({"", "Go on?", MessageType::Confirmation}, {{DialogButton::No, DialogButton::Yes}, DialogButton::None}),
              DialogButton::No); // no default: the first button
    EXPECT_EQ(err.str(), "Error: Result signal is empty\nFile modified: Save it now? -> Cancel\nGo on? -> No\n");
    // Without a terminal no progress is drawn at all.
    ui.Progress({{"Extract Signal", "Initializing", 2, 5}});
    ui.Progress({});
    EXPECT_EQ(err.str().find("Extract"), std::string::npos);
}

TEST(THeadlessUserInterface, ProgressBarAndOpenedCharts) {
    std::ostringstream err;
    // With a terminal, step 2 of 5 fills 2/5 of the 20-cell bar: 8 '#' and 12 spaces.
    THeadlessUserInterface ui(err, true);
    ui.Progress({{"Extract Signal", "Initializing", 2, 5}});
    EXPECT_NE(err.str().find("[########            ] Extract Signal (2/5): Initializing"), std::string::npos) << err.str();
    // An empty progress state clears the line with a carriage return and the erase-to-end-of-line
    // escape, which are the last four characters written.
    ui.Progress({});
    EXPECT_EQ(err.str().substr(err.str().size() - 4), "\r\033[K");

    ui.OpenChart(std::make_unique<PlainDocument>());
    // A null chart is not kept, so one chart is taken, and taking empties the list for the next
    // call.
    ui.OpenChart(nullptr);
    auto charts = ui.TakeOpenedCharts();
    EXPECT_EQ(charts.size(), 1u);
    EXPECT_TRUE(ui.TakeOpenedCharts().empty());
}
