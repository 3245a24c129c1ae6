#include "model/chart_file_header.h"

#include <gtest/gtest.h>

namespace ws {
namespace {

TEST(ChartFileHeader, DefaultsBeforeParsing) {
    TChartFileHeader h;
    EXPECT_EQ(h.Created, 0);
    EXPECT_EQ(h.DateOrder, 2);
    EXPECT_EQ(h.DateSeparator, 3);
    EXPECT_EQ(h.ColumnSeparator, 3);
    EXPECT_EQ(h.TimeSeparator, 2);
    EXPECT_EQ(h.DateTimeColumns, 2);
    EXPECT_EQ(h.DecimalSeparator, 2);
    EXPECT_EQ(h.ChannelCount, 0);
    EXPECT_EQ(h.RecorderModel, 1);
    // Undefined values fall to the documented fallbacks.
    EXPECT_EQ(h.DateSeparatorText(), "null");
    EXPECT_EQ(h.ShortDateFormat(), "null");
    EXPECT_EQ(h.ColumnSeparatorText(), "null");
    EXPECT_EQ(h.DateSeparatorChar(), '.');
    EXPECT_EQ(h.TimeSeparatorChar(), ':');
    EXPECT_EQ(h.DecimalSeparatorChar(), '.');
    EXPECT_FALSE(h.DateAndTimeInOneColumn());
}

TEST(ChartFileHeader, DerivedValuesTable) {
    struct Row {
        uint8_t order, dsep, csep, tsep, dtcols, dec;
        char dateChar;
        const char* dateText;
        const char* shortDate;
        const char* colText;
        char timeChar, decChar;
        bool oneColumn;
    };
    const Row rows[] = {
        {0, 0, 0, 0, 0, 0, '.', ".", "dd.mm.yyyy", "\t", ':', ',', true},
        {1, 1, 1, 1, 1, 1, '/', "/", "mm/dd/yyyy", " ", '.', '.', false},
        {0, 2, 3, 2, 2, 2, '-', "-", "dd-mm-yyyy", "null", ':', '.', false},
        {1, 3, 0, 0, 0, 0, '.', "null", "mmnullddnullyyyy", "\t", ':', ',', true},
    };
    for (const Row& r : rows) {
        TChartFileHeader h;
        h.DateOrder = r.order;
        h.DateSeparator = r.dsep;
        h.ColumnSeparator = r.csep;
        h.TimeSeparator = r.tsep;
        h.DateTimeColumns = r.dtcols;
        h.DecimalSeparator = r.dec;
        SCOPED_TRACE(r.shortDate);
        EXPECT_EQ(h.DateSeparatorChar(), r.dateChar);
        EXPECT_EQ(h.DateSeparatorText(), r.dateText);
        EXPECT_EQ(h.ShortDateFormat(), r.shortDate);
        EXPECT_EQ(h.ColumnSeparatorText(), r.colText);
        EXPECT_EQ(h.TimeSeparatorChar(), r.timeChar);
        EXPECT_EQ(h.DecimalSeparatorChar(), r.decChar);
        EXPECT_EQ(h.DateAndTimeInOneColumn(), r.oneColumn);
    }
}

TEST(ChartFileHeader, CopyKeepsTheTwoHeaderNumbers) {
    TChartFileHeader src;
    src.Created = 40000.25;
    src.HeaderDate = "01.01.2010";
    src.Recorder = "TEMPLOG 1";
    src.DateOrder = 1;
    src.Corrections = "-Reconverted";
    src.HeaderNote = "note";
    src.ChannelCount = 4;
    src.RecorderModel = 7;
    src.HeaderNumber33 = 33;
    src.HeaderNumber34 = 34;
    TChartFileHeader dst;
    dst.HeaderNumber33 = 5;
    dst.HeaderNumber34 = 6;
    dst.CopyFrom(src);
    EXPECT_EQ(dst.Created, 40000.25);
    EXPECT_EQ(dst.HeaderDate, "01.01.2010");
    EXPECT_EQ(dst.Recorder, "TEMPLOG 1");
    EXPECT_EQ(dst.DateOrder, 1);
    EXPECT_EQ(dst.Corrections, "-Reconverted");
    EXPECT_EQ(dst.HeaderNote, "note");
    EXPECT_EQ(dst.ChannelCount, 4);
    EXPECT_EQ(dst.RecorderModel, 7);
    EXPECT_EQ(dst.HeaderNumber33, 5);
    EXPECT_EQ(dst.HeaderNumber34, 6);
}

TEST(ChartFileHeaderList, OwnsAndIndexesItsHeaders) {
    tChartFileHeaderList list;
    EXPECT_EQ(list.Get(0), nullptr);
    TChartFileHeader* a = list.NewHeader();
    a->Recorder = "A";
    auto b = std::make_unique<TChartFileHeader>();
    b->Recorder = "B";
    EXPECT_EQ(list.Add(std::move(b)), 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0), a);
    EXPECT_EQ(list.Get(1)->Recorder, "B");
    EXPECT_EQ(list.Get(2), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_EQ(list.Get(0)->ChannelCount, 0);  // NewHeader gives defaults
    list.Delete(0);
    EXPECT_EQ(list.Get(0)->Recorder, "B");
    list.Delete(5);  // outside: nothing happens
    EXPECT_EQ(list.Count(), 1);
    auto released = list.Release();
    EXPECT_EQ(list.Count(), 0);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0]->Recorder, "B");
}

} // namespace
} // namespace ws
