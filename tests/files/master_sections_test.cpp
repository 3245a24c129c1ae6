// The sections of a chart file body, read from hand-built bytes and written back.
#include <gtest/gtest.h>

#include <cmath>

#include "files/chart_fixtures.h"
#include "files/master_event_file.h"
#include "files/master_file_info.h"
#include "files/master_pattern_file.h"
#include "files/master_signal_file.h"
#include "files/master_statistics_file.h"

namespace ws {
namespace {

using wstest::ByteBuilder;
using wstest::kSec;
using wstest::kT0;

template <typename Section>
std::string Written(const Section& section) {
    tBinaryWriteStream w;
    section.Write(w);
    return w.Data();
}

// ---------------------------------------------------------------------------------------------
// File information

TEST(MasterFileInfo, ReadsDescriptionAndAppendsHistory) {
    ByteBuilder b;
    wstest::InfoSection(b);
    TMasterFileInfo info;
    // An entry held before reading: Read appends the stored records after it rather than replacing
    // the list.
    info.AddHistoryPlain("held", "PROJ", "already there");
    tBinaryStream s{std::string_view(b.bytes())};
    info.Read(s);
    EXPECT_TRUE(s.AtEnd());
    EXPECT_EQ(info.Description, "Fixture chart");
    ASSERT_EQ(info.History.size(), 3u);
    EXPECT_EQ(info.History[0].Source, "held");
    EXPECT_EQ(info.History[1], (THistoryEntry{"/data/a.DAT", "DAT", "Imported"}));
    // The stored Windows-1252 byte B5 becomes the two UTF-8 bytes C2 B5 in memory.
    EXPECT_EQ(info.History[2].Text, "Extracted \xC2\xB5s");  // micro sign converted to UTF-8

    TMasterFileInfo copy;
    copy.Description = info.Description;
    // Without the held entry, the copy contains exactly what was read, and it must write back to
    // the same bytes.
    copy.History.assign(info.History.begin() + 1, info.History.end());
    EXPECT_EQ(Written(copy), b.bytes());
}

// Paths under a home folder with non-Latin letters keep their letters through a save and a load.
TEST(MasterFileInfo, HistoryTextFromTheSystemRoundTrips) {
    TMasterFileInfo info;
    info.Description = "\xE6\x95\xB0\xE6\x8D\xAE.DAT";  // 数据.DAT
    info.AddHistoryPlain("/home/\xD0\xB0\xD0\xBD\xD0\xBD\xD0\xB0/1T1234.DAT", "DAT",
                         "DAT file: /home/\xD0\xB0\xD0\xBD\xD0\xBD\xD0\xB0/1T1234.DAT");
    // A text that already contains &#x41; has to come back as those characters, since the History
    // comparison below requires it.
    info.AddHistoryPlain("/data/caf\xC3\xA9 R&D.SDX", "SIG", "Signal &#x41;");
    const std::string bytes = Written(info);
    // Letters with no Windows-1252 byte are written as hexadecimal character references of their
    // code points.
    EXPECT_NE(bytes.find("/home/&#x430;&#x43D;&#x43D;&#x430;/1T1234.DAT"), std::string::npos);
    EXPECT_NE(bytes.find("/data/caf\xE9 R&D.SDX"), std::string::npos);  // text that fits: as before
    TMasterFileInfo back;
    tBinaryStream s{std::string_view(bytes)};
    back.Read(s);
    EXPECT_EQ(back.Description, info.Description);
    // Reading turns the references back into the original UTF-8 letters.
    EXPECT_EQ(back.History, info.History);
}

TEST(MasterFileInfo, RejectsOtherVersionsAndImpossibleCounts) {
    TMasterFileInfo info;
    const std::string v1 = ByteBuilder().u8(1).str("").i32(0).bytes();
    tBinaryStream s1{std::string_view(v1)};
    // Only section version 0 is accepted; version 1 fails as an unknown version, not as a bad
    // format.
    EXPECT_THROW(info.Read(s1), eUnknownVersion);
    // A count of 2^31 - 1 records with a handful of bytes behind it: refused before anything is allocated.
    const std::string huge = ByteBuilder().u8(0).str("").i32(0x7FFFFFFF).str("a").str("b").str("c").bytes();
    tBinaryStream s2{std::string_view(huge)};
    EXPECT_THROW(info.Read(s2), eInvalidFormat);
}

TEST(MasterFileInfo, HistoryComposesSources) {
    struct Case {
        const char* last;  // nullptr: empty history
        const char* source;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "/p/a.DAT", "/p/a.DAT"},
        {"/p/a.DAT", "/q/b.SDX", "/p/a.DAT\\/q/b.SDX"},
        {"/p/a.DAT\\/q/b.SDX", "/r/B.sdx", "/p/a.DAT\\/q/b.SDX"},  // same file name part, any letter case
        {"C:\\x\\a.DAT", "C:\\y\\A.DAT", "C:\\x\\a.DAT"},
        {"UnSaved", "/q/c.ESX", "UnSaved\\/q/c.ESX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        TMasterFileInfo info;
        if (c.last) info.AddHistoryPlain(c.last, "X", "");
        // AddHistory derives the source from the last entry's source, as the cases above show.
        info.AddHistory(c.source, "CMNT", "note");
        EXPECT_EQ(info.History.back(), (THistoryEntry{c.expected, "CMNT", "note"}));
    }
}

// ---------------------------------------------------------------------------------------------
// Signal section

TEST(MasterSignalFile, ReadsEverySectionVersion) {
    // Section versions 0 to 4 read back to the same values; fields that older versions lack stay
    // 0.
    for (int version = 0; version <= 4; ++version) {
        SCOPED_TRACE(version);
        ByteBuilder b;
        wstest::SignalSection(b, version);
        TMasterSignalFile sig;
        tBinaryStream s{std::string_view(b.bytes())};
        // Load level 2 reads everything, while level 1 in the next test stops before the points.
        sig.Read(s, 2);
        EXPECT_TRUE(s.AtEnd());
        EXPECT_EQ(sig.StoredVersion(), version);
        ASSERT_EQ(sig.Headers().Count(), 1);
        const TChartFileHeader& h = *sig.Headers().Get(0);
        EXPECT_EQ(h.Created, 44000.25);
        EXPECT_EQ(h.Recorder, "LOGGER-7 SN1234");
        EXPECT_EQ(h.DateOrder, 0);
        EXPECT_EQ(h.DecimalSeparator, 1);
        EXPECT_EQ(h.Corrections, "Temp offset +0.1");
        // Header texts are Windows-1252 on disk, so the stored B0 reads as C2 B0.
        EXPECT_EQ(h.HeaderNote, "Note \xC2\xB0");
        EXPECT_EQ(h.ChannelCount, 2);
        EXPECT_EQ(h.RecorderModel, 3);
        // The two header numbers exist only from section version 3 on, and the sampling frequency
        // only from version 4.
        EXPECT_EQ(h.HeaderNumber33, version >= 3 ? 11 : 0);
        EXPECT_EQ(h.HeaderNumber34, version >= 3 ? 60 : 0);
        EXPECT_EQ(sig.SamplingFrequency, version >= 4 ? 25 : 0);

        ASSERT_EQ(sig.Definitions().Count(), 2);
        const TSignalDefinition& temp = *sig.Definitions().Get(0);
        EXPECT_EQ(temp.UnitName(), "Celsius");
        EXPECT_EQ(temp.GroupName(), "Temperature");
        EXPECT_EQ(temp.UnitSymbol(), "\xC2\xB0" "C");
        EXPECT_EQ(temp.Decimals, 2);
        EXPECT_FALSE(temp.Inverted);
        EXPECT_EQ(temp.FileSource, "LOGGER-7");
        EXPECT_EQ(temp.Description, "Temp sensor");
        const TSignalDefinition& depth = *sig.Definitions().Get(1);
        EXPECT_EQ(depth.UnitName(), "Meter");
        EXPECT_TRUE(depth.Inverted);
        EXPECT_EQ(depth.Decimals, 0);  // stored as -1
        // Series tags are stored from version 1 on; version 0 leaves them 0.
        EXPECT_EQ(depth.SeriesTag, version >= 1 ? 2 : 0);

        ASSERT_EQ(sig.Points().Count(), 2);
        const ArrayOfSignalPoint& a = sig.Points().GetArray(0);
        ASSERT_EQ(a.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(a.GetPoint(i).Time, kT0 + i * kSec);
            EXPECT_EQ(a.GetPoint(i).Number, i + 1);
            // Padding is 0 for the 20-byte points of versions 0 and 1 as well, since they carry no
            // padding on disk.
            EXPECT_EQ(a.GetPoint(i).Padding, 0);
        }
        EXPECT_EQ(a.GetPoint(1).Value, 12.75);
        EXPECT_EQ(sig.Points().GetArray(1).Count(), 0);
    }
}

TEST(MasterSignalFile, SummaryLoadStopsBeforeThePoints) {
    ByteBuilder b;
    wstest::SignalSection(b, 4);
    // The same section up to the point arrays, used to learn the position where a summary read
    // must stop.
    ByteBuilder upToPoints;
    upToPoints.u8(4).i32(1);
    wstest::Header(upToPoints, 4);
    upToPoints.i32(25);
    wstest::Definitions(upToPoints, 4);
    TMasterSignalFile sig;
    tBinaryStream s{std::string_view(b.bytes())};
    // Level 1 reads headers and definitions and leaves the stream at the array count.
    sig.Read(s, 1);
    EXPECT_EQ(s.Position(), upToPoints.size());
    EXPECT_EQ(sig.Definitions().Count(), 2);
    EXPECT_EQ(sig.Points().Count(), 0);
    // Stepping over the points instead lands at the end without keeping them.
    TMasterSignalFile skipped;
    tBinaryStream s2{std::string_view(b.bytes())};
    // The third argument steps over the point arrays, so the stream reaches the end while no
    // arrays are kept.
    skipped.Read(s2, 1, true);
    EXPECT_TRUE(s2.AtEnd());
    EXPECT_EQ(skipped.Points().Count(), 0);
}

TEST(MasterSignalFile, VersionOnePointBecomesTheMemoryRecord) {
    const std::string bytes =
        ByteBuilder().u8(1).i32(0).i32(0).i32(1).i32(1).point20(7, 40000.5, -1.25).bytes();
    TMasterSignalFile sig;
    tBinaryStream s{std::string_view(bytes)};
    sig.Read(s, 2);
    // The reordered stored fields end up in the 24-byte memory record of Time, Value, Number and
    // padding.
    const SignalPoint p = sig.Points().GetArray(0).GetPoint(0);
    EXPECT_EQ(p.Time, 40000.5);
    EXPECT_EQ(p.Value, -1.25);
    EXPECT_EQ(p.Number, 7);
}

TEST(MasterSignalFile, WritesVersionFourWithRawPointRecords) {
    TMasterSignalFile sig;
    auto array = std::make_unique<ArrayOfSignalPoint>(4);
    array->Add(1, 12.5, kT0);
    array->Add(2, 12.75, kT0 + kSec);
    array->AddPoint({kT0 + 2 * kSec, 13.0, 3, 0x7777});  // stray padding is written as zeros
    sig.Points().Add(std::move(array));
    sig.Points().Add(std::make_unique<ArrayOfSignalPoint>(1));
    sig.SamplingFrequency = 25;
    // Version 4 layout: version byte, header count 0, sampling frequency, definition count 0,
    // array count 2, then each array as its count followed by raw 24-byte records.
    const std::string expected = ByteBuilder()
                                     .u8(4)
                                     .i32(0)
                                     .i32(25)
                                     .i32(0)
                                     .i32(2)
                                     .i32(3)
                                     .point24(kT0, 12.5, 1)
                                     .point24(kT0 + kSec, 12.75, 2)
                                     .point24(kT0 + 2 * kSec, 13.0, 3)
                                     .i32(0)  // an empty array is its count alone
                                     .bytes();
    EXPECT_EQ(Written(sig), expected);
    // The three-point array occupies 4 + 72 bytes.
    EXPECT_EQ(expected.size(), 1u + 4 + 4 + 4 + 4 + (4 + 72) + 4);
}

TEST(MasterSignalFile, StrayPaddingInTheFileIsClearedOnReading) {
    const std::string bytes = ByteBuilder().u8(4).i32(0).i32(0).i32(0).i32(1).i32(1)
                                  .point24(kT0, 1.0, 1, 0xDEADBEEF).bytes();
    TMasterSignalFile sig;
    tBinaryStream s{std::string_view(bytes)};
    sig.Read(s, 2);
    EXPECT_EQ(sig.Points().GetArray(0).GetPoint(0).Padding, 0);
}

TEST(MasterSignalFile, OldVersionsAppendHeadersNewOnesFillTheirPlace) {
    for (int version : {2, 3}) {
        SCOPED_TRACE(version);
        ByteBuilder b;
        // Version 2 or 3, one stored header, then zero definitions and zero arrays; neither
        // version has a sampling frequency.
        b.u8(static_cast<uint8_t>(version)).i32(1);
        wstest::Header(b, version, "STORED");
        b.i32(0).i32(0);
        TMasterSignalFile sig;
        // A header held before reading shows how the two versions treat existing headers.
        TChartFileHeader* held = sig.Headers().NewHeader();
        held->Recorder = "HELD";
        held->HeaderDate = "01.01.2020";
        tBinaryStream s{std::string_view(b.bytes())};
        sig.Read(s, 2);
        // Version 2 appends the stored header after the held one, while version 3 reads into the
        // held header and keeps the fields the file does not store.
        if (version == 2) {
            ASSERT_EQ(sig.Headers().Count(), 2);
            EXPECT_EQ(sig.Headers().Get(0)->Recorder, "HELD");
            EXPECT_EQ(sig.Headers().Get(1)->Recorder, "STORED");
        } else {
            ASSERT_EQ(sig.Headers().Count(), 1);
            EXPECT_EQ(sig.Headers().Get(0)->Recorder, "STORED");
            EXPECT_EQ(sig.Headers().Get(0)->HeaderDate, "01.01.2020");  // not stored, so left alone
        }
    }
}

TEST(MasterSignalFile, MalformedSectionsFail) {
    struct Case {
        const char* name;
        std::string bytes;
        bool unknownVersion;
    };
    auto headerWith = [](int field, uint8_t value) {
        // Builds a version-4 section with one header whose six one-byte settings are 0 except at
        // position field, which gets value. The seven integers at the end are the channel count,
        // recorder model, the two version-3 numbers, the sampling frequency, the definition count
        // and the array count.
        ByteBuilder b;
        b.u8(4).i32(1).f64(0).str("");
        for (int i = 0; i < 6; ++i) b.u8(i == field ? value : 0);
        b.str("").str("").i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0);
        return b.bytes();
    };
    const Case cases[] = {
        {"section version 5", ByteBuilder().u8(5).i32(0).i32(0).i32(0).bytes(), true},
        {"date order 3", headerWith(0, 3), false},
        {"date separator 4", headerWith(1, 4), false},
        {"column separator 4", headerWith(2, 4), false},
        {"time separator 3", headerWith(3, 3), false},
        {"date-time columns 3", headerWith(4, 3), false},
        {"decimal separator 3", headerWith(5, 3), false},
        {"header count beyond the data", ByteBuilder().u8(4).i32(1000).i32(0).bytes(), false},
        {"negative definition count", ByteBuilder().u8(4).i32(0).i32(0).i32(-1).bytes(), false},
        {"array count 2^31-1", ByteBuilder().u8(4).i32(0).i32(0).i32(0).i32(0x7FFFFFFF).i32(0).bytes(), false},
        {"point count beyond the data",
         ByteBuilder().u8(4).i32(0).i32(0).i32(0).i32(1).i32(2).point24(0, 0, 0).bytes(), false},
        {"old point count beyond the data",
         ByteBuilder().u8(1).i32(0).i32(0).i32(1).i32(2).point20(0, 0, 0).bytes(), false},
        {"negative point count", ByteBuilder().u8(4).i32(0).i32(0).i32(0).i32(1).i32(-5).bytes(), false},
        {"sampling frequency cut short", ByteBuilder().u8(4).i32(0).raw("\x01\x02").bytes(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMasterSignalFile sig;
        tBinaryStream s{std::string_view(c.bytes)};
        // A newer section version fails as unknown; every other row is a bad format.
        if (c.unknownVersion) EXPECT_THROW(sig.Read(s, 2), eUnknownVersion);
        else EXPECT_THROW(sig.Read(s, 2), eInvalidFormat);
    }
}

// Out-of-range settings are written as each setting's 'not given' value, so the section still
// reads back: 2 for date order, time separator, columns and decimal separator, and 3 for the date
// and column separators.
TEST(MasterSignalFile, HeaderValuesOutsideTheirBoundsAreWrittenAsNotGiven) {
    TMasterSignalFile sig;
    TChartFileHeader* h = sig.Headers().NewHeader();
    h->DateOrder = 7;
    h->DateSeparator = 9;
    h->ColumnSeparator = 4;
    h->TimeSeparator = 5;
    h->DateTimeColumns = 200;
    h->DecimalSeparator = 3;
    TMasterSignalFile back;
    const std::string bytes = Written(sig);
    tBinaryStream s{std::string_view(bytes)};
    back.Read(s, 2);
    const TChartFileHeader& r = *back.Headers().Get(0);
    EXPECT_EQ(r.DateOrder, 2);
    EXPECT_EQ(r.DateSeparator, 3);
    EXPECT_EQ(r.ColumnSeparator, 3);
    EXPECT_EQ(r.TimeSeparator, 2);
    EXPECT_EQ(r.DateTimeColumns, 2);
    EXPECT_EQ(r.DecimalSeparator, 2);
    // The derived texts are the same before and after.
    EXPECT_EQ(r.ShortDateFormat(), h->ShortDateFormat());
    EXPECT_EQ(r.TimeSeparatorChar(), h->TimeSeparatorChar());
    EXPECT_EQ(r.DecimalSeparatorChar(), h->DecimalSeparatorChar());
    EXPECT_EQ(r.DateAndTimeInOneColumn(), h->DateAndTimeInOneColumn());
    EXPECT_EQ(r.DateSeparatorChar(), h->DateSeparatorChar());
}

// ---------------------------------------------------------------------------------------------
// Events and patterns

TEST(ParseMixText, PairsNamesWithWholeSeconds) {
    struct Case {
        const char* text;
        std::vector<TOccurrenceMixEntry> expected;
    };
    const Case cases[] = {
        {"Dive;60;Surface;30;Dive;90;", {{"Dive", 60 / 86400.0}, {"Surface", 30 / 86400.0}}},
        {"A;5", {{"A", 5 / 86400.0}}},
        {"A;5;B", {{"A", 5 / 86400.0}}},  // a last unpaired piece is ignored
        {"", {}},
        {"Flat; 120;", {{"Flat", 120 / 86400.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseMixText(c.text), c.expected);
    }
    try {
        ParseMixText("A;x;");
        ADD_FAILURE();
    } catch (const Error& e) {
        // The message quotes the piece that is not an integer.
        EXPECT_STREQ(e.what(), "'x' is not a valid integer value");
    }
    EXPECT_THROW(ParseMixText("A;1.5;"), Error);
    // Fractions and values beyond the 32-bit range are refused too.
    EXPECT_THROW(ParseMixText("A;99999999999;"), Error);
}

TEST(MasterEventFile, ReadsTypesAndEventsAndWritesThemBackByteForByte) {
    ByteBuilder b;
    wstest::EventSection(b);
    TMasterEventFile events;
    tBinaryStream s{std::string_view(b.bytes())};
    events.Read(s, 2);
    EXPECT_TRUE(s.AtEnd());
    ASSERT_EQ(events.Definitions().Count(), 2);
    const TEventDefinition& dive = *events.Definitions().Get(0);
    EXPECT_EQ(dive.Name, "Dive");
    EXPECT_EQ(dive.Color, 0x0000FF);
    EXPECT_EQ(dive.Description, "Depth levels");
    // Dive's mix text yields two entries because the repeated Dive pair is dropped.
    ASSERT_EQ(dive.OccurrenceMix.size(), 2u);
    EXPECT_EQ(dive.OccurrenceMix[1].Name, "Surface");
    ASSERT_EQ(events.Events().Count(), 2);
    const TEventData& e0 = *events.Events().Get(0);
    EXPECT_EQ(e0.Level, 2);
    // The hand-encoded ten-byte 2.5 reads back exactly as a long double.
    EXPECT_EQ(e0.AmplitudeValue(), 2.5L);
    EXPECT_EQ(e0.Type, 0);
    EXPECT_EQ(e0.End, kT0 + 2 * kSec);
    EXPECT_TRUE(events.Events().Get(1)->Amplitude.IsNaN());
    EXPECT_EQ(events.Events().Get(1)->Level, -1);
    // The NaN amplitude's ten bytes come back unchanged.
    EXPECT_EQ(Written(events), b.bytes());
}

TEST(MasterEventFile, SummaryLoadReadsNothingAndOtherVersionsFail) {
    ByteBuilder b;
    wstest::EventSection(b);
    TMasterEventFile events;
    tBinaryStream s{std::string_view(b.bytes())};
    events.Read(s, 1);
    // Summary level 1 does not touch the event section at all, so the position stays 0.
    EXPECT_EQ(s.Position(), 0u);
    EXPECT_EQ(events.Events().Count(), 0);

    const std::string v1 = ByteBuilder().u8(1).i32(0).i32(0).bytes();
    tBinaryStream s1{std::string_view(v1)};
    EXPECT_THROW(events.Read(s1, 2), eUnknownVersion);
    // Event count 2 with only four bytes behind it.
    const std::string tooMany = ByteBuilder().u8(0).i32(0).i32(2).i32(0).bytes();
    tBinaryStream s2{std::string_view(tooMany)};
    EXPECT_THROW(events.Read(s2, 2), eInvalidFormat);
    // One definition whose mix text cannot be parsed makes the whole read fail with the parser's
    // Error.
    const std::string badMix = ByteBuilder().u8(0).i32(1).i32(0).i32(0).str("A").str("").str("A;x;").i32(0).bytes();
    tBinaryStream s3{std::string_view(badMix)};
    EXPECT_THROW(events.Read(s3, 2), Error);
}

TEST(MasterPatternFile, ReadsTypesAndOccurrencesAndWritesThemBackByteForByte) {
    ByteBuilder b;
    wstest::PatternSection(b);
    TMasterPatternFile patterns;
    tBinaryStream s{std::string_view(b.bytes())};
    patterns.Read(s, 2);
    EXPECT_TRUE(s.AtEnd());
    ASSERT_EQ(patterns.Definitions().Count(), 1);
    EXPECT_EQ(patterns.Definitions().Get(0)->Name, "2P1");
    EXPECT_EQ(patterns.Definitions().Get(0)->MixText, "Dive;60;Surface;30;");
    ASSERT_EQ(patterns.Patterns().Count(), 1);
    const TPatternData& p = *patterns.Patterns().Get(0);
    // HitValue is the first extended, 87.5, and the second one is the NaN amplitude.
    EXPECT_EQ(p.HitValue(), 87.5L);
    EXPECT_TRUE(p.Amplitude.IsNaN());
    EXPECT_EQ(p.Start, kT0);
    EXPECT_EQ(Written(patterns), b.bytes());
    // A pattern record is 40 bytes.
    TMasterPatternFile one;
    one.Patterns().AddNew();
    // One default pattern: the version byte and two counts, plus a 40-byte record of two 10-byte
    // extendeds, a 4-byte integer and two 8-byte times.
    EXPECT_EQ(Written(one).size(), 1u + 4 + 4 + 40);
}

// ---------------------------------------------------------------------------------------------
// Statistics

TEST(MasterStatisticsFile, ReadsBothVersions) {
    struct Case {
        double stored;
        int16_t expected;
    };
    // Version 0 keeps the length as a real, rounded half to even.
    for (const Case c : {Case{2.5, 2}, Case{3.5, 4}, Case{-1.5, -2}, Case{7.0, 7}}) {
        SCOPED_TRACE(c.stored);
        // Version 0 layout: version byte, kind code, period unit, the length as an 8-byte real,
        // then the description.
        const std::string v0 = ByteBuilder().u8(0).u8(8).u8(4).f64(c.stored).str("Desc").bytes();
        TMasterStatisticsFile st;
        tBinaryStream s{std::string_view(v0)};
        st.Read(s);
        EXPECT_EQ(st.PeriodLength, c.expected);
        EXPECT_EQ(st.KindCode, 8);
        EXPECT_EQ(st.PeriodUnit, 4);
        EXPECT_EQ(st.DataDescription, "Desc");
    }
    // Version 1 stores the length as int16; 3 with unit 4 reads as "3 Hours" and is written back
    // byte for byte.
    const std::string v1 = ByteBuilder().u8(1).u8(10).u8(4).i16(3).str("Overlay").bytes();
    TMasterStatisticsFile st;
    tBinaryStream s{std::string_view(v1)};
    st.Read(s);
    EXPECT_EQ(st.PeriodText(), "3 Hours");
    EXPECT_EQ(Written(st), v1);
}

TEST(MasterStatisticsFile, MalformedSectionsFail) {
    TMasterStatisticsFile st;
    const std::string v2 = ByteBuilder().u8(2).u8(5).u8(0).i16(0).str("").bytes();
    tBinaryStream s1{std::string_view(v2)};
    EXPECT_THROW(st.Read(s1), eUnknownVersion);
    // The rows are refused for kind code 26, period unit 11, a NaN length, and a length of 1e9,
    // which does not fit the 16-bit field.
    for (const std::string& bad : {ByteBuilder().u8(1).u8(26).u8(0).i16(0).str("").bytes(),
                                   ByteBuilder().u8(1).u8(5).u8(11).i16(0).str("").bytes(),
                                   ByteBuilder().u8(0).u8(5).u8(0).f64(NAN).str("").bytes(),
                                   ByteBuilder().u8(0).u8(5).u8(0).f64(1e9).str("").bytes()}) {
        tBinaryStream s{std::string_view(bad)};
        EXPECT_THROW(st.Read(s), eInvalidFormat);
    }
    // Nothing of a failed read is kept.
    EXPECT_EQ(st.KindCode, 5);
    // PeriodLength stays 0 although the refused rows carried NaN and 1e9.
    EXPECT_EQ(st.PeriodLength, 0);
}

}  // namespace
}  // namespace ws
