// Whole chart files: the fixtures of every kind, older versions, load modes, the failures of the
// container layer, round trips and atomic saves.
#include "files/binary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "files/binary_dat.h"
#include "files/chart_fixtures.h"
#include "model/signal_definition_manager.h"
#include "support/big_signal_chart.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

using wstest::ByteBuilder;
using wstest::kSec;
using wstest::kT0;
namespace fs = std::filesystem;
using wstest::ReadAll;
using wstest::WriteAll;

// Checks the signal section the fixtures share: the header count given, the recorder of the last
// header, two definitions and, with points, two arrays whose first holds three points numbered
// from firstNumber, the third at kT0 + 2 s with value 13.
void ExpectFixtureSignal(const tBinary& c, bool withPoints, int headers, int firstNumber = 1) {
    const TMasterSignalFile& sig = c.Signal();
    EXPECT_EQ(sig.Headers().Count(), headers);
    if (headers) {
        EXPECT_EQ(sig.Headers().Get(headers - 1)->Recorder, "LOGGER-7 SN1234");
    }
    ASSERT_EQ(sig.Definitions().Count(), 2);
    EXPECT_EQ(sig.Definitions().Get(0)->UnitName(), "Celsius");
    // The fixtures store these decimals as -1, which load as 0.
    EXPECT_EQ(sig.Definitions().Get(1)->Decimals, 0);
    if (!withPoints) {
        EXPECT_EQ(sig.Points().Count(), 0);
        return;
    }
    ASSERT_EQ(sig.Points().Count(), 2);
    const ArrayOfSignalPoint& a = sig.Points().GetArray(0);
    ASSERT_EQ(a.Count(), 3);
    EXPECT_EQ(a.GetPoint(0).Number, firstNumber);
    EXPECT_EQ(a.GetPoint(2).Number, firstNumber + 2);
    EXPECT_EQ(a.GetPoint(2).Time, kT0 + 2 * kSec);
    EXPECT_EQ(a.GetPoint(2).Value, 13.0);
}

// Checks the information section the fixtures share: its description and two history entries, the
// second with code SGNL.
void ExpectFixtureInfo(const tBinary& c) {
    EXPECT_EQ(c.FileInfo().Description, "Fixture chart");
    ASSERT_EQ(c.FileInfo().History.size(), 2u);
    EXPECT_EQ(c.FileInfo().History[1].Code, "SGNL");
}

// ---------------------------------------------------------------------------------------------

TEST(BinaryContainer, EveryKindLoadsInFullAndWritesTheSameBytes) {
    struct Case {
        std::string bytes;
        // type is the container's type byte, kind the file kind it holds; the overlay fixture
        // carries kind COR.
        int type;
        TFileKind kind;
        int headers;
    };
    const Case cases[] = {
        {wstest::DatFile(), 0, TFileKind::DAT, 1}, {wstest::SdxFile(), 1, TFileKind::SDX, 1},
        {wstest::OdxFile(), 2, TFileKind::COR, 0}, {wstest::EsxFile(), 3, TFileKind::ESX, 1},
        {wstest::MexFile(), 4, TFileKind::MEX, 0}, {wstest::PsxFile(), 5, TFileKind::PSX, 1},
        {wstest::MpxFile(), 6, TFileKind::MPX, 0}, {wstest::StaFile(), 7, TFileKind::STE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(KindCodeWord(c.kind));
        // Nothing is read from disk here; the path only becomes the container's file name.
        auto container = tBinary::LoadFromMemory(c.bytes, LoadFull, "/tmp/x");
        EXPECT_EQ(container->TypeCode(), c.type);
        EXPECT_EQ(container->KindCode(), static_cast<int>(c.kind));
        EXPECT_EQ(container->StoredVersion(), container->CurrentVersion());
        EXPECT_EQ(container->FileInfo().FileName, fs::path("/tmp/x"));
        ExpectFixtureInfo(*container);
        ExpectFixtureSignal(*container, true, c.headers);
        // The writer produces exactly the hand-built bytes, except that the decimals stored as -1 come
        // back as 0.
        std::string expected = c.bytes;
        // The six bytes are found by searching, so the assertion below requires every fixture to
        // contain them; only the four bytes after "m\x01" are replaced with zeros.
        const std::string negative("m\x01\xFF\xFF\xFF\xFF", 6);
        const size_t at = expected.find(negative);
        ASSERT_NE(at, std::string::npos);
        expected.replace(at, negative.size(), std::string("m\x01\0\0\0\0", 6));
        EXPECT_EQ(container->SaveToBytes(), expected);
    }
}

TEST(BinaryContainer, SectionsOfEachKind) {
    auto esx = tBinary::LoadFromMemory(wstest::EsxFile(), LoadFull);
    // A reference dynamic_cast throws std::bad_cast on the wrong container type, which fails the
    // test.
    auto& events = dynamic_cast<tBinaryESX&>(*esx).Events();
    EXPECT_EQ(events.Definitions().Count(), 2);
    EXPECT_EQ(events.Events().Count(), 2);
    EXPECT_EQ(events.Events().Get(0)->AmplitudeValue(), 2.5L);

    auto mpx = tBinary::LoadFromMemory(wstest::MpxFile(), LoadFull);
    auto& patterns = dynamic_cast<tBinaryMPX&>(*mpx).Patterns();
    EXPECT_EQ(patterns.Patterns().Get(0)->HitValue(), 87.5L);

    auto odx = tBinary::LoadFromMemory(wstest::OdxFile(), LoadFull);
    auto& overlay = dynamic_cast<tBinaryODX&>(*odx);
    EXPECT_EQ(overlay.PeriodText(), "Period: 3 Hours");
    ASSERT_EQ(overlay.GroupNameCount(), 2);
    EXPECT_EQ(overlay.GroupName(1), "Correlation Coefficient");
    // Two group names exist, so index 2 is past the end and throws.
    EXPECT_THROW(overlay.GroupName(2), ERangeError);
    // The integers are full 32-bit values, negative and above 255 alike.
    EXPECT_EQ(overlay.Integers(), (std::vector<int32_t>{1, -2, 300}));

    auto sta = tBinary::LoadFromMemory(wstest::StaFile(), LoadFull);
    auto& stats = dynamic_cast<tBinarySTA&>(*sta).Statistics();
    EXPECT_EQ(stats.KindCode, 8);
    EXPECT_EQ(stats.PeriodText(), "3 Hours");
    EXPECT_EQ(stats.DataDescription, "Event statistics");
}

TEST(BinaryContainer, SummaryLoadKeepsDescriptionsAndDropsData) {
    for (const auto& f : wstest::AllFixtures()) {
        SCOPED_TRACE(f.fileName);
        // A summary load keeps definitions but no points, events or patterns.
        auto c = tBinary::LoadFromMemory(f.bytes, LoadSummary);
        EXPECT_EQ(c->LoadMode(), LoadSummary);
        EXPECT_EQ(c->Signal().Points().Count(), 0);
        EXPECT_EQ(c->Signal().Definitions().Count(), 2);
        if (auto* e = dynamic_cast<tBinaryEventContainer*>(c.get())) {
            EXPECT_EQ(e->Events().Events().Count(), 0);
        }
        if (auto* p = dynamic_cast<tBinaryPatternContainer*>(c.get())) {
            EXPECT_EQ(p->Patterns().Patterns().Count(), 0);
        }
        // Version 0 layouts keep their information at the end, which a summary load never reaches.
        const bool infoAtEnd = c->StoredVersion() == 0;
        // Only the version 0 fixtures lose their description and history in summary mode.
        EXPECT_EQ(c->FileInfo().Description, infoAtEnd ? "" : "Fixture chart");
        EXPECT_EQ(c->FileInfo().History.size(), infoAtEnd ? 0u : 2u);
    }
    // The statistics and overlay fields are read in both modes, the integers behind the points included.
    auto odx = tBinary::LoadFromMemory(wstest::OdxFile(), LoadSummary);
    EXPECT_EQ(dynamic_cast<tBinaryODX&>(*odx).Integers(), (std::vector<int32_t>{1, -2, 300}));
    EXPECT_EQ(odx->KindCode(), static_cast<int>(TFileKind::COR));
    auto sta = tBinary::LoadFromMemory(wstest::StaFile(), LoadSummary);
    EXPECT_EQ(sta->KindCode(), static_cast<int>(TFileKind::STE));
}

TEST(BinaryContainer, OlderVersionsLoad) {
    auto sdx = tBinary::LoadFromMemory(wstest::SdxV0File(), LoadFull);
    EXPECT_EQ(sdx->StoredVersion(), 0);
    ExpectFixtureInfo(*sdx);
    ExpectFixtureSignal(*sdx, true, 2);  // section version 1 appends to the header held from creation
    // The header held from creation keeps an empty recorder; the stored header becomes the second.
    EXPECT_EQ(sdx->Signal().Headers().Get(0)->Recorder, "");
    EXPECT_EQ(sdx->Signal().Definitions().Get(1)->SeriesTag, 2);

    auto esx = tBinary::LoadFromMemory(wstest::EsxV0File(), LoadFull);
    ExpectFixtureInfo(*esx);
    EXPECT_EQ(dynamic_cast<tBinaryESX&>(*esx).Events().Events().Count(), 2);

    // Version 0 statistics counted sample numbers from 0: loaded as 1, 2, 3.
    auto sta0 = tBinary::LoadFromMemory(wstest::StaV0File(), LoadFull);
    ExpectFixtureSignal(*sta0, true, 0, 1);
    ExpectFixtureInfo(*sta0);
    EXPECT_EQ(dynamic_cast<tBinarySTA&>(*sta0).Statistics().PeriodLength, 2);
    // Version 2 keeps them as stored.
    auto sta2 = tBinary::LoadFromMemory(wstest::StaFile(), LoadFull);
    ExpectFixtureSignal(*sta2, true, 0, 1);

    auto odx1 = tBinary::LoadFromMemory(wstest::OdxV1File(), LoadFull);
    auto& o1 = dynamic_cast<tBinaryODX&>(*odx1);
    // A version 1 overlay file has no overlay fields, so its kind reads as ODX with no period
    // text, group names or integers.
    EXPECT_EQ(o1.KindCode(), static_cast<int>(TFileKind::ODX));
    EXPECT_EQ(o1.PeriodText(), "");
    EXPECT_EQ(o1.GroupNameCount(), 0);
    EXPECT_TRUE(o1.Integers().empty());
    // Saving it writes version 3.
    const std::string saved = odx1->SaveToBytes();
    // Byte 20 is the container version, after the four length bytes, the 15-byte opening text and
    // the type byte at 19.
    EXPECT_EQ(static_cast<uint8_t>(saved[20]), 3);
    EXPECT_EQ(tBinary::LoadFromMemory(saved, LoadFull)->KindCode(), static_cast<int>(TFileKind::ODX));

    // Version 2 stores no integer list: nothing is looked for after the points.
    auto odx2 = tBinary::LoadFromMemory(wstest::OdxV2File(), LoadFull);
    EXPECT_EQ(odx2->KindCode(), static_cast<int>(TFileKind::REA));
    EXPECT_EQ(dynamic_cast<tBinaryODX&>(*odx2).GroupName(0), "Signals");
    // A trailing zero byte would start an integer list only in version 3; version 2 refuses it as
    // surplus.
    EXPECT_THROW(tBinary::LoadFromMemory(wstest::OdxV2File() + std::string(1, '\0'), LoadFull), eInvalidFormat);
}

// Every container version of every type, laid out by hand from the layout tables: each loads in both
// modes, and the version after the last one is refused.
TEST(BinaryContainer, EveryStoredVersionOfEveryType) {
    struct Layout {
        int type;
        int version;
        // The letters give the order of the sections for each type and version, as the switch
        // below writes them.
        const char* parts;  // i info, s signal, e events, p patterns, t statistics v0, T statistics v1,
                            // o overlay fields, n integer list
    };
    const Layout layouts[] = {
        {0, 0, "si"}, {0, 1, "is"}, {1, 0, "si"}, {1, 1, "is"},
        {2, 0, "si"}, {2, 1, "is"}, {2, 2, "ios"}, {2, 3, "iosn"},
        {3, 0, "sei"}, {3, 1, "ise"}, {4, 0, "sei"}, {4, 1, "ise"},
        {5, 0, "spi"}, {5, 1, "isp"}, {6, 0, "spi"}, {6, 1, "isp"},
        {7, 0, "tsi"}, {7, 1, "Tsi"}, {7, 2, "iTs"},
    };
    // Indexed by type: the last version each type knows, 3 for overlays and 2 for statistics, 1
    // for the rest.
    const int lastVersion[] = {1, 1, 3, 1, 1, 1, 1, 2};
    for (const auto& l : layouts) {
        SCOPED_TRACE("type " + std::to_string(l.type) + " version " + std::to_string(l.version));
        ByteBuilder b;
        b.opening(static_cast<uint8_t>(l.type), static_cast<uint8_t>(l.version));
        for (const char* p = l.parts; *p; ++p) {
            switch (*p) {
                case 'i': wstest::InfoSection(b); break;
                case 's': wstest::SignalSection(b, 4, 1); break;
                case 'e': wstest::EventSection(b); break;
                case 'p': wstest::PatternSection(b); break;
                // The leading byte is the statistics section version (0 or 1) and the second the
                // kind, read back as STP; version 0 stores an 8-byte float where version 1 stores
                // a 16-bit integer.
                case 't': b.u8(0).u8(9).u8(5).f64(1.0).str("Pattern statistics"); break;
                case 'T': b.u8(1).u8(9).u8(5).i16(1).str("Pattern statistics"); break;
                // The first byte of the overlay fields is the kind, changed to 5 in the failure
                // test below; 11 here is read back as FIT.
                case 'o': b.u8(11).str("Period: Day").u8(0); break;
                // A count of 1 and one 32-bit integer, which is why version 3 files load a single
                // integer.
                case 'n': b.u8(1).i32(42); break;
            }
        }
        for (int mode : {LoadSummary, LoadFull}) {
            auto c = tBinary::LoadFromMemory(b.bytes(), mode);
            EXPECT_EQ(c->TypeCode(), l.type);
            EXPECT_EQ(c->StoredVersion(), l.version);
            EXPECT_EQ(c->Signal().Definitions().Count(), 2);
            EXPECT_EQ(c->Signal().Points().Count(), mode == LoadFull ? 2 : 0);
            // A summary load reads the information only when it comes before the signal section.
            const bool infoRead = mode == LoadFull || l.parts[0] == 'i';
            EXPECT_EQ(c->FileInfo().Description, infoRead ? "Fixture chart" : "");
            if (l.type == 7) {
                EXPECT_EQ(c->KindCode(), static_cast<int>(TFileKind::STP));
            }
            if (l.type == 2) {
                EXPECT_EQ(c->KindCode(), static_cast<int>(l.version >= 2 ? TFileKind::FIT : TFileKind::ODX));
                EXPECT_EQ(dynamic_cast<tBinaryODX&>(*c).Integers().size(), l.version == 3 ? 1u : 0u);
            }
        }
        std::string next = b.bytes();
        // One version past the type's last is refused even in summary mode.
        next[20] = static_cast<char>(lastVersion[l.type] + 1);
        EXPECT_THROW(tBinary::LoadFromMemory(next, LoadSummary), eUnknownVersion);
    }
}

// The failures of the container layer, one row each.
TEST(BinaryContainer, FailuresOfTheContainerLayer) {
    const std::string sdx = wstest::SdxFile();
    std::string lowerCase = sdx;
    // Byte 5 is the second letter of the opening text; a load compares the text in exact letter
    // case.
    lowerCase[5] = 'w';  // "{w@veS!fterDat}"
    std::string type8 = sdx;
    // The highest known type code is 7.
    type8[19] = 8;
    std::string sdxVersion2 = sdx;
    sdxVersion2[20] = 2;
    std::string infoVersion1 = sdx;
    // Byte 21, the first after the opening, is the information section's version.
    infoVersion1[21] = 1;
    std::string odxKind5;
    {
        ByteBuilder info;
        wstest::InfoSection(info);
        odxKind5 = wstest::OdxFile();
        odxKind5[21 + info.size()] = 5;  // a statistics kind in an overlay container
    }
    std::string staKind3;
    {
        ByteBuilder info;
        wstest::InfoSection(info);
        staKind3 = wstest::StaFile();
        staKind3[21 + info.size() + 1] = 3;  // an overlay kind in a statistics container
    }
    // An opening with type 1 and version 1 and nothing else: 21 bytes.
    const std::string opening = ByteBuilder().opening(1, 1).bytes();
    struct Case {
        const char* name;
        std::string bytes;
        int mode;
        const char* message;  // nullptr: loads
    };
    // A summary load stops before the end of the file, so one surplus byte loads in summary mode
    // but fails in full mode; a missing byte or a file that ends after the opening fails in both.
    const Case cases[] = {
        {"opening text in other letter case", lowerCase, LoadFull, "Invalid file format"},
        {"empty file", "", LoadFull, "Invalid file format"},
        {"opening lengths differ", ByteBuilder().badstr(15, 16, "{W@veS!fterDat}").u8(1).u8(1).bytes(), LoadFull,
         "Invalid file format"},
        {"opening without type and version", ByteBuilder().str("{W@veS!fterDat}").bytes(), LoadFull,
         "Invalid file format"},
        {"21 bytes: nothing after the version", opening, LoadFull, "Invalid file format"},
        {"21 bytes in summary mode", opening, LoadSummary, "Invalid file format"},
        {"type byte 8", type8, LoadFull, "Unknown file version"},
        {"container version 2", sdxVersion2, LoadFull, "Unknown file version"},
        {"file information version 1", infoVersion1, LoadFull, "Unknown file version"},
        {"one byte too many, full", sdx + "x", LoadFull, "Invalid file format"},
        {"one byte too many, summary", sdx + "x", LoadSummary, nullptr},
        {"one byte too few", sdx.substr(0, sdx.size() - 1), LoadFull, "Invalid file format"},
        {"overlay container with kind 5", odxKind5, LoadSummary, "Invalid file format"},
        {"statistics container with kind 3", staKind3, LoadSummary, "Invalid file format"},
    };
    // A load that returns passes only when no message is expected; a thrown Error must carry
    // exactly the expected text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            auto container = tBinary::LoadFromMemory(c.bytes, c.mode);
            EXPECT_EQ(c.message, nullptr) << "loaded";
        } catch (const Error& e) {
            ASSERT_NE(c.message, nullptr) << e.what();
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // The typed exceptions, for callers that catch them apart.
    EXPECT_THROW(tBinary::LoadFromMemory(lowerCase, LoadFull), eInvalidFormat);
    EXPECT_THROW(tBinary::LoadFromMemory(type8, LoadFull), eUnknownVersion);
}

// Units a file names join the catalogue only when the file loads: a broken file leaves it as it was.
TEST(BinaryContainer, FailedLoadAddsNoUnits) {
    // A type 1, version 1 container by hand whose one definition names the unknown unit Zork.
    ByteBuilder b;
    b.opening(1, 1);
    wstest::InfoSection(b);
    b.u8(4).i32(0).i32(0).i32(1);
    b.str("Zork").str("Zorkmid").str("zk").u8(0).i32(1).str("").str("").i32(0);
    b.i32(1).i32(0);
    // With false as third argument the call returns nullptr here until a load has added the unit,
    // as the assertions before and after the loads show.
    auto known = [] { return SignalDefinitionManager().FindOrCreateUnit("Zork", "Zorkmid", false, std::nullopt, "zk"); };
    ASSERT_EQ(known(), nullptr);
    // One surplus byte makes the full load fail, and the unit must still be unknown afterwards.
    EXPECT_THROW(tBinary::LoadFromMemory(b.bytes() + "x", LoadFull), eInvalidFormat);
    EXPECT_EQ(known(), nullptr);
    auto chart = tBinary::LoadFromMemory(b.bytes(), LoadFull);
    ASSERT_NE(known(), nullptr);
    // The loaded definition points at the same catalogue unit object.
    EXPECT_EQ(chart->Signal().Definitions().Get(0)->Unit, known());
    EXPECT_EQ(chart->Signal().Definitions().Get(0)->GroupName(), "Zork");
}

TEST(BinaryContainer, FileFailures) {
    const wstest::TempDir tmp("container_files");
    const fs::path& dir = tmp.path();
    tBinarySDX unnamed;
    try {
        // Saving without a file name throws instead of writing anywhere.
        unnamed.Save();
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "No file name given");
    }
    EXPECT_THROW(tBinary::Load(dir / "missing.SDX", LoadFull), Error);
    // A directory is not a loadable file.
    EXPECT_THROW(tBinary::Load(dir, LoadFull), Error);
    WriteAll(dir / "extra.SDX", wstest::SdxFile() + "x");
    // In files, as in memory, the surplus byte is tolerated only by a summary load.
    EXPECT_NO_THROW(tBinary::Load(dir / "extra.SDX", LoadSummary));
    EXPECT_THROW(tBinary::Load(dir / "extra.SDX", LoadFull), eInvalidFormat);
}

// ---------------------------------------------------------------------------------------------
// Round trips through files, built with the accessors.

void FillSignal(tBinary& c, int arrays, int points) {
    // Each of the arrays gets its own definition (decimals a, odd arrays inverted, series tag a)
    // and points numbered from 1, one second apart, with value a * 1000 + i * 0.5.
    auto& catalogue = SignalDefinitionManager();
    for (int a = 0; a < arrays; ++a) {
        auto def = std::make_unique<TSignalDefinition>(catalogue.FindOrCreateUnit("Temperature", "Kelvin", true,
                                                                                  std::nullopt, "K"));
        def->SetDecimals(a);
        def->FileSource = "src " + std::to_string(a);
        def->Description = "Ü description " + std::to_string(a);
        def->Inverted = a % 2 == 1;
        def->SeriesTag = a;
        c.Signal().Definitions().Add(std::move(def));
        auto arr = std::make_unique<ArrayOfSignalPoint>(points);
        for (int i = 0; i < points; ++i) arr->Add(i + 1, a * 1000.0 + i * 0.5, kT0 + i * kSec);
        c.Signal().Points().Add(std::move(arr));
    }
    c.Signal().SamplingFrequency = 4;
    // Some containers start with a header and some do not; a header is made only when none exists,
    // so both are handled.
    if (c.Signal().Headers().Count() == 0) c.Signal().Headers().NewHeader();
    TChartFileHeader* h = c.Signal().Headers().Get(0);
    h->Recorder = "RT";
    h->HeaderNumber33 = -3;
    h->HeaderNumber34 = 1234;
    h->Created = 45000.5;
    c.FileInfo().Description = "Round trip";
    c.FileInfo().AddHistory("UnSaved", "CMNT", "made by a test");
}

// Compares everything FillSignal and the kind-specific setters touch; points are compared with
// memcmp over whole records, padding included.
void ExpectSameContents(const tBinary& a, const tBinary& b) {
    EXPECT_EQ(a.KindCode(), b.KindCode());
    EXPECT_EQ(a.FileInfo().Description, b.FileInfo().Description);
    EXPECT_EQ(a.FileInfo().History, b.FileInfo().History);
    const auto& sa = a.Signal();
    const auto& sb = b.Signal();
    EXPECT_EQ(sa.SamplingFrequency, sb.SamplingFrequency);
    ASSERT_EQ(sa.Headers().Count(), sb.Headers().Count());
    for (int i = 0; i < sa.Headers().Count(); ++i) {
        EXPECT_EQ(sa.Headers().Get(i)->Recorder, sb.Headers().Get(i)->Recorder);
        EXPECT_EQ(sa.Headers().Get(i)->HeaderNumber33, sb.Headers().Get(i)->HeaderNumber33);
        EXPECT_EQ(sa.Headers().Get(i)->HeaderNumber34, sb.Headers().Get(i)->HeaderNumber34);
        EXPECT_EQ(sa.Headers().Get(i)->Created, sb.Headers().Get(i)->Created);
    }
    ASSERT_EQ(sa.Definitions().Count(), sb.Definitions().Count());
    for (int i = 0; i < sa.Definitions().Count(); ++i) {
        const auto& da = *sa.Definitions().Get(i);
        const auto& db = *sb.Definitions().Get(i);
        EXPECT_EQ(da.Unit, db.Unit);
        EXPECT_EQ(da.Decimals, db.Decimals);
        EXPECT_EQ(da.Description, db.Description);
        EXPECT_EQ(da.FileSource, db.FileSource);
        EXPECT_EQ(da.Inverted, db.Inverted);
        EXPECT_EQ(da.SeriesTag, db.SeriesTag);
    }
    ASSERT_EQ(sa.Points().Count(), sb.Points().Count());
    for (int i = 0; i < sa.Points().Count(); ++i) {
        const auto& pa = sa.Points().GetArray(i);
        const auto& pb = sb.Points().GetArray(i);
        ASSERT_EQ(pa.Count(), pb.Count());
        EXPECT_EQ(0, std::memcmp(pa.data(), pb.data(), sizeof(SignalPoint) * pa.Count()));
    }
}

TEST(BinaryContainer, EveryKindRoundTripsThroughAFile) {
    const wstest::TempDir tmp("container_roundtrip");
    const fs::path& dir = tmp.path();
    // Kind codes 1 to 14, each through its own container type and file extension.
    for (int code = 1; code <= 14; ++code) {
        const TFileKind kind = KindFromCode(code);
        SCOPED_TRACE(KindCodeWord(kind));
        auto c = tBinary::CreateForKind(kind);
        EXPECT_EQ(c->KindCode(), code);
        FillSignal(*c, 3, 1000);
        if (auto* e = dynamic_cast<tBinaryEventContainer*>(c.get())) {
            auto* d = e->Events().Definitions().AddNew();
            d->Name = "Rise";
            d->SetMixText("Rise;10;");
            auto* ev = e->Events().Events().AddNew();
            // A NaN amplitude must come back as NaN, checked after the load.
            ev->Amplitude = TExtended::NaN();
            ev->Start = kT0;
            ev->End = kT0 + kSec;
            ev->Level = 4;
        }
        if (auto* p = dynamic_cast<tBinaryPatternContainer*>(c.get())) {
            p->Patterns().Definitions().AddNew()->Name = "3P12";
            auto* occ = p->Patterns().Patterns().AddNew();
            occ->SetHit(99.25L);
            occ->SetAmplitude(0.1L);
        }
        if (auto* o = dynamic_cast<tBinaryODX*>(c.get())) {
            o->SetPeriodText("Period: Day");
            o->AddGroupName("Signals");
            o->SetIntegers({7, 8});
        }
        if (auto* s = dynamic_cast<tBinarySTA*>(c.get())) {
            s->Statistics().PeriodUnit = 5;
            s->Statistics().PeriodLength = 1;
        }
        const fs::path file = dir / ("chart." + KindCodeWord(kind));
        c->FileInfo().FileName = file;
        c->Save();
        auto back = tBinary::Load(file, LoadFull);
        ExpectSameContents(*c, *back);
        // Saving the loaded container again gives the file's exact bytes.
        EXPECT_EQ(back->SaveToBytes(), ReadAll(file));
        if (auto* e = dynamic_cast<tBinaryEventContainer*>(back.get())) {
            EXPECT_EQ(e->Events().Definitions().Get(0)->OccurrenceMix.size(), 1u);
            EXPECT_TRUE(e->Events().Events().Get(0)->Amplitude.IsNaN());
            EXPECT_EQ(e->Events().Events().Get(0)->Level, 4);
        }
        if (auto* p = dynamic_cast<tBinaryPatternContainer*>(back.get())) {
            EXPECT_EQ(p->Patterns().Patterns().Get(0)->HitValue(), 99.25L);
            EXPECT_EQ(p->Patterns().Patterns().Get(0)->AmplitudeValue(), 0.1L);
        }
        if (auto* o = dynamic_cast<tBinaryODX*>(back.get())) {
            EXPECT_EQ(o->PeriodText(), "Period: Day");
            EXPECT_EQ(o->Integers(), (std::vector<int32_t>{7, 8}));
        }
    }
}

// Point arrays larger than the stream's buffer and the reader's slices, with stray padding in memory:
// the file holds zero padding and the points come back unchanged otherwise.
TEST(BinaryContainer, LargeArraysRoundTripThroughAFile) {
    const wstest::TempDir tmp("container_large");
    const fs::path& dir = tmp.path();
    tBinarySDX sdx;
    // 200003 points = 3 × 65536 + 3395: three full slices and a remainder.
    const int32_t n = 200003;  // three slices of 65536 points and a remainder
    auto arr = std::make_unique<ArrayOfSignalPoint>(n);
    for (int32_t i = 0; i < n; ++i)
        arr->AddPoint({kT0 + i * kSec, std::sin(i * 0.001), i + 1, i % 70000 == 5 ? 0x55 : 0});
    sdx.Signal().Definitions().Add(std::make_unique<TSignalDefinition>(SignalDefinitionManager().NoUnit()));
    sdx.Signal().Points().Add(std::move(arr));
    sdx.FileInfo().FileName = dir / "large.SDX";
    sdx.Save();
    const std::string bytes = ReadAll(dir / "large.SDX");
    for (int32_t i : {5, 70005, 140005}) {
        // The array's records are the last n * 24 bytes of the file; padding is bytes 20 to 23 of a record.
        const size_t pointsStart = bytes.size() - static_cast<size_t>(n) * 24;
        int32_t padding;
        std::memcpy(&padding, bytes.data() + pointsStart + static_cast<size_t>(i) * 24 + 20, 4);
        EXPECT_EQ(padding, 0) << i;
    }
    auto back = tBinary::Load(dir / "large.SDX", LoadFull);
    const ArrayOfSignalPoint& a = back->Signal().Points().GetArray(0);
    ASSERT_EQ(a.Count(), n);
    for (int32_t i = 0; i < n; ++i) {
        ASSERT_EQ(a.GetPoint(i).Number, i + 1);
        ASSERT_EQ(a.GetPoint(i).Value, std::sin(i * 0.001));
        // The loaded points have padding 0 as well.
        ASSERT_EQ(a.GetPoint(i).Padding, 0);
    }
}

// Big arrays of both record layouts (24-byte memory images from section version 2 on, 20-byte records
// before) load whole from a file and from memory: every point in its place, padding clear, and the
// load's sink sees every point once, in order, array by array, in more than one run.
TEST(BinaryContainer, BigArraysLoadWholeAndPassThroughTheSink) {
    const wstest::TempDir tmp("container_big");
    // Section version 1 stores 20-byte records and version 4 stores 24-byte memory images.
    for (int version : {1, 4}) {
        SCOPED_TRACE(version);
        // Two arrays, of 100003 and 40000 points, large enough for the first to arrive in several
        // runs.
        const auto big = wstest::MakeBigSignalChart(version, {100003, 40000});
        const fs::path file = tmp.path() / ("big" + std::to_string(version) + ".SDX");
        WriteAll(file, big.bytes);
        for (bool fromFile : {true, false}) {
            SCOPED_TRACE(fromFile ? "file" : "memory");
            std::vector<std::vector<SignalPoint>> seen;
            std::vector<int> runs;
            // Each run must belong to the same array as the run before or to the next one, so
            // arrays arrive in order and none is skipped.
            const PointRunSink sink = [&](int32_t array, std::span<const SignalPoint> points) {
                // The same array as the last run, or the next one.
                ASSERT_TRUE(static_cast<size_t>(array) + 1 == seen.size() || static_cast<size_t>(array) == seen.size());
                if (seen.size() <= static_cast<size_t>(array)) {
                    seen.resize(static_cast<size_t>(array) + 1);
                    runs.resize(static_cast<size_t>(array) + 1);
                }
                seen[array].insert(seen[array].end(), points.begin(), points.end());
                ++runs[array];
            };
            auto c = fromFile ? tBinary::Load(file, LoadFull, sink) : tBinary::LoadFromMemory(big.bytes, LoadFull, file, sink);
            const auto& arrays = c->Signal().Points();
            ASSERT_EQ(arrays.Count(), 2);
            ASSERT_EQ(seen.size(), 2u);
            // The first array comes in more than one run.
            EXPECT_GT(runs[0], 1);
            for (int a = 0; a < 2; ++a) {
                const ArrayOfSignalPoint& got = arrays.GetArray(a);
                ASSERT_EQ(got.Count(), big.counts[a]);
                ASSERT_EQ(seen[a].size(), static_cast<size_t>(big.counts[a]));
                for (int32_t i = 0; i < got.Count(); ++i) {
                    const SignalPoint& p = got.GetPoint(i);
                    ASSERT_EQ(p.Time, kT0 + i * kSec) << a << " " << i;
                    ASSERT_EQ(p.Value, wstest::BigChartValue(a, i)) << a << " " << i;
                    ASSERT_EQ(p.Number, i + 1) << a << " " << i;
                    ASSERT_EQ(p.Padding, 0) << a << " " << i;
                    // What the sink received is byte for byte the stored point, padding included.
                    ASSERT_EQ(std::memcmp(&seen[a][i], &p, sizeof p), 0) << a << " " << i;
                }
            }
        }
        // Without keeping them the sink sees the same points (their padding as stored), on a thread of its
        // own, and the arrays are there but empty.
        for (bool fromFile : {true, false}) {
            SCOPED_TRACE(fromFile ? "file, not kept" : "memory, not kept");
            std::vector<std::vector<SignalPoint>> seen(2);
            const PointRunSink sink = [&](int32_t array, std::span<const SignalPoint> points) {
                seen[array].insert(seen[array].end(), points.begin(), points.end());
            };
            tBinaryStream memory{std::string_view(big.bytes)};
            // The last argument false keeps no points: the sink is the only reader.
            auto c = fromFile ? tBinary::Load(file, LoadFull, sink, false)
                              : tBinary::LoadFromStream(memory, LoadFull, file, sink, false);
            const auto& arrays = c->Signal().Points();
            ASSERT_EQ(arrays.Count(), 2);
            for (int a = 0; a < 2; ++a) {
                // The arrays exist but hold no points.
                EXPECT_EQ(arrays.GetArray(a).Count(), 0);
                ASSERT_EQ(seen[a].size(), static_cast<size_t>(big.counts[a]));
                for (int32_t i = 0; i < big.counts[a]; ++i) {
                    ASSERT_EQ(seen[a][i].Time, kT0 + i * kSec) << a << " " << i;
                    ASSERT_EQ(seen[a][i].Value, wstest::BigChartValue(a, i)) << a << " " << i;
                    ASSERT_EQ(seen[a][i].Number, i + 1) << a << " " << i;
                }
            }
        }
        // A sink that fails on the other thread fails the load with its own error, and so does a file
        // cut inside its points while the sink is at work.
        int calls = 0;
        // Throws on the second run, so the first run has already been delivered when the load
        // fails.
        const PointRunSink failing = [&calls](int32_t, std::span<const SignalPoint>) {
            if (++calls == 2) throw Error("the sink gave up");
        };
        try {
            tBinary::Load(file, LoadFull, failing, false);
            ADD_FAILURE() << "the sink's failure was lost";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "the sink gave up");
        }
        // No run is delivered after the failure.
        EXPECT_EQ(calls, 2);
        const PointRunSink counting = [](int32_t, std::span<const SignalPoint>) {};
        // The stream is 100 bytes short, so the cut falls inside the last array's records.
        tBinaryStream cut{std::string_view(big.bytes).substr(0, big.bytes.size() - 100)};
        EXPECT_THROW(tBinary::LoadFromStream(cut, LoadFull, file, counting, false), eInvalidFormat);
        // A summary load reads no points and calls no sink.
        bool called = false;
        auto summary = tBinary::Load(file, LoadSummary, [&](int32_t, std::span<const SignalPoint>) { called = true; });
        EXPECT_FALSE(called);
        EXPECT_EQ(summary->Signal().Points().Count(), 0);
    }
}

// A file cut anywhere inside its point arrays is "Invalid file format", from a file as from memory,
// whichever record layout it has, and whether the cut falls in the first run, far inside a big array,
// in the count of the next array or in its last record.
TEST(BinaryContainer, FileCutInsideAPointArrayIsInvalid) {
    const wstest::TempDir tmp("container_cut");
    for (int version : {1, 4}) {
        SCOPED_TRACE(version);
        const auto big = wstest::MakeBigSignalChart(version, {100003, 40000});
        // first is just past the first array's 32-bit count; second is where the second array
        // begins.
        const size_t first = big.arrayStart[0] + 4, second = big.arrayStart[1];
        const struct {
            const char* name;
            size_t size;
        } cuts[] = {
            {"after the first array's count", first},
            {"inside the first record", first + 7},
            {"inside the second run", first + 20000 * big.recordBytes + 3},
            {"beyond the stream's buffer", first + (size_t(3) << 20) / 2 + 1},
            {"one byte before the second array", second - 1},
            {"inside the second array's count", second + 2},
            {"one record short", big.bytes.size() - big.recordBytes},
            {"one byte short", big.bytes.size() - 1},
        };
        for (const auto& cut : cuts) {
            SCOPED_TRACE(cut.name);
            // Each cut must leave the file shorter than the whole.
            ASSERT_LT(cut.size, big.bytes.size());
            const std::string bytes = big.bytes.substr(0, cut.size);
            const fs::path file = tmp.path() / "cut.SDX";
            WriteAll(file, bytes);
            try {
                tBinary::Load(file, LoadFull);
                ADD_FAILURE() << "loaded";
            } catch (const eInvalidFormat& e) {
                // From a file, the file is named.
                EXPECT_EQ(std::string(e.what()), "\"" + file.string() + "\" is not a valid chart file: Invalid file format");
            }
            try {
                tBinary::LoadFromMemory(bytes, LoadFull);
                ADD_FAILURE() << "loaded from memory";
            } catch (const eInvalidFormat& e) {
                // From memory there is no path, so only the reason is given.
                EXPECT_STREQ(e.what(), "Invalid file format");
            }
        }
    }
}

TEST(BinaryContainer, KindsAContainerCannotHold) {
    // An overlay container refuses a statistics kind, in its constructor as in SetKindCode.
    EXPECT_THROW(tBinaryODX(TFileKind::STA), Error);
    tBinaryODX odx;
    EXPECT_THROW(odx.SetKindCode(TFileKind::SDX), Error);
    // SFP and HAT have no container to create.
    EXPECT_THROW(tBinary::CreateForKind(TFileKind::SFP), Error);
    EXPECT_THROW(tBinary::CreateForKind(TFileKind::HAT), Error);
    // A statistics container whose kind was set wrongly refuses to save instead of writing a file
    // it could not read back.
    tBinarySTA sta;
    // ESX is not a statistics kind; the error comes at save time.
    sta.Statistics().KindCode = static_cast<uint8_t>(TFileKind::ESX);
    EXPECT_THROW(sta.SaveToBytes(), Error);
    // 255 group names are accepted and the 256th is refused.
    for (int i = 0; i < 255; ++i) odx.AddGroupName("g");
    EXPECT_THROW(odx.AddGroupName("one too many"), Error);
    // A list of 256 integers is refused.
    EXPECT_THROW(odx.SetIntegers(std::vector<int32_t>(256, 1)), Error);
}

// A failed save leaves the previous file as it was, and no temporary file behind.
TEST(BinaryContainer, FailedSaveKeepsThePreviousFile) {
    const wstest::TempDir tmp("container_atomic");
    const fs::path& dir = tmp.path();
    const fs::path file = dir / "chart.SDX";
    WriteAll(file, wstest::SdxFile());
    auto c = tBinary::Load(file, LoadFull);
    // 70000 characters exceed the 65535 that a stored text allows, and the error names that limit.
    c->FileInfo().Description = std::string(70000, 'd');  // too long for a stored text
    try {
        c->Save();
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("65535"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadAll(file), wstest::SdxFile());
    // The directory holds only the original file: no temporary file was left.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // The same container saves once the text fits.
    c->FileInfo().Description = "short";
    c->Save();
    // The same container, with the shorter text, saves and reads back.
    EXPECT_EQ(tBinary::Load(file, LoadSummary)->FileInfo().Description, "short");
}

TEST(BinaryContainer, BinaryOpeningTellsTheFormsApart) {
    // True for a full binary file; false for a text-form chart and for a 10-byte prefix of a
    // binary file.
    EXPECT_TRUE(HasBinaryChartOpening(std::string_view(wstest::DatFile())));
    EXPECT_FALSE(HasBinaryChartOpening(std::string_view("#0\t01.01.2020\r\n")));
    EXPECT_FALSE(HasBinaryChartOpening(std::string_view(wstest::DatFile().substr(0, 10))));
}

// Begins like a container: the opening text in any letter case after any four length bytes.
TEST(BinaryContainer, BeginsLikeAContainerDespiteADamagedOpening) {
    // Letters of the opening text match in any case while other characters must match exactly, the
    // two length fields need not agree, and at least the four length bytes and 15 text bytes must
    // be present.
    const struct {
        std::string_view bytes;
        bool container;
    } rows[] = {
        {std::string_view("\x0F\0\x0F\0{W@veS!fterDat}\0\1", 21), true},
        {std::string_view("\x0F\0\x0F\0{w@ves!fterdat}", 19), true},
        {std::string_view("\x0F\0\x10\0{W@veS!fterDat}", 19), true},
        {std::string_view("\xFF\xFF\0\0{W@VES!FTERDAT}", 19), true},
        {std::string_view("\x0F\0\x0F\0{W@veS!fterDat", 18), false},   // cut inside the text
        {std::string_view("\x0F\0\x0F\0{W@veS!fterDat]", 19), false},  // not a letter: not the text
        {std::string_view("\x0F\0\x0F\0{W@ve$!fterDat}", 19), false},
        {"#0\tDate:\t{W@veS!fterDat}\r\n", false},
        {"<?xml version=\"1.0\"?>", false},
        {"", false},
    };
    for (const auto& r : rows) EXPECT_EQ(BeginsLikeBinaryChart(r.bytes), r.container) << r.bytes;
    EXPECT_TRUE(BeginsLikeBinaryChart(std::string_view(wstest::DatFile())));
}

// The fixture files beside the tests hold the same bytes as the builders (the command-line tests and
// the fuzz corpus use them). WS_REGENERATE_FIXTURES=1 rewrites them.
TEST(BinaryContainer, FixtureFilesMatchTheBuilders) {
    // WS_TEST_DATA names the test data directory; the fixtures sit in its container folder.
    const fs::path dir = fs::path(WS_TEST_DATA) / "container";
    const bool regenerate = std::getenv("WS_REGENERATE_FIXTURES") != nullptr;
    for (const auto& f : wstest::AllFixtures()) {
        SCOPED_TRACE(f.fileName);
        // When regenerating, each file is written before it is compared, so the comparison passes.
        if (regenerate) WriteAll(dir / f.fileName, f.bytes);
        EXPECT_EQ(ReadAll(dir / f.fileName), f.bytes);
        auto c = tBinary::Load(dir / f.fileName, LoadFull);
        // Each fixture file loads in full and carries the kind its entry names.
        EXPECT_EQ(KindCodeWord(c->KindCode()), f.kind);
    }
}

}  // namespace
}  // namespace ws
