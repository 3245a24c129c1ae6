#pragma once
// Chart files of every kind, written byte by byte from the stored layouts (see byte_builder.h).
// The same bytes are kept under tests/data/container/ for the command-line tests and the fuzz corpus.
#include <string>
#include <vector>

#include "files/byte_builder.h"

namespace wstest {

// 44000 = 2020-06-18; one second = 1/86400 day.
constexpr double kT0 = 44000.0;
constexpr double kSec = 1.0 / 86400.0;

// Extended reals, hand-encoded: 2.5 = 1.25 * 2^1, 87.5 = 1.3671875 * 2^6, and the quiet NaN.
inline void Ext2_5(ByteBuilder& b) { b.ext(0xA000000000000000ull, 0x4000); }
inline void Ext87_5(ByteBuilder& b) { b.ext(0xAF00000000000000ull, 0x4005); }
inline void ExtNaN(ByteBuilder& b) { b.ext(0xC000000000000000ull, 0xFFFF); }

// File information section: description and two history records.
inline void InfoSection(ByteBuilder& b) {
    b.u8(0).str("Fixture chart").i32(2);
    b.str("/data/a.DAT").str("DAT").str("Imported");
    b.str("/data/a.DAT\\/data/b.SDX").str("SGNL").str("Extracted \xB5s");  // micro sign in Windows-1252
}

// One chart file header in a given signal section version.
inline void Header(ByteBuilder& b, int version, const std::string& recorder = "LOGGER-7 SN1234") {
    b.f64(44000.25).str(recorder);
    b.u8(0).u8(0).u8(0).u8(0).u8(0).u8(1);  // date order, date sep, column sep, time sep, columns, decimal
    b.str("Temp offset +0.1").str("Note \xB0");
    b.i32(2).i32(3);  // channel count, recorder model
    if (version >= 3) b.i32(11).i32(60);
}

// Two definitions: Celsius (2 decimals) and Meter (inverted, decimals stored as -1).
inline void Definitions(ByteBuilder& b, int version) {
    b.i32(2);
    b.str("Temperature").str("Celsius").str("\xB0" "C").u8(0).i32(2).str("LOGGER-7").str("Temp sensor");
    if (version >= 1) b.i32(0);
    b.str("Depth").str("Meter").str("m").u8(1).i32(-1).str("LOGGER-7").str("Depth");
    if (version >= 1) b.i32(2);
}

// Two point arrays: three temperature points numbered firstNumber.., and an empty depth array.
inline void PointArrays(ByteBuilder& b, int version, int firstNumber = 1) {
    b.i32(2).i32(3);
    const double values[3] = {12.5, 12.75, 13.0};
    for (int i = 0; i < 3; ++i) {
        if (version >= 2) b.point24(kT0 + i * kSec, values[i], firstNumber + i);
        else b.point20(firstNumber + i, kT0 + i * kSec, values[i]);
    }
    b.i32(0);
}

// Signal section: one header (headerCount 0 for the multi charts), two definitions, two arrays.
inline void SignalSection(ByteBuilder& b, int version, int headerCount = 1, int firstNumber = 1) {
    b.u8(static_cast<uint8_t>(version)).i32(headerCount);
    for (int i = 0; i < headerCount; ++i) Header(b, version);
    if (version >= 4) b.i32(25);  // sampling frequency
    Definitions(b, version);
    PointArrays(b, version, firstNumber);
}

inline void EventSection(ByteBuilder& b) {
    b.u8(0).i32(2);
    b.i32(0x0000FF).i32(0).str("Dive").str("Depth levels").str("Dive;60;Surface;30;Dive;90;");
    b.i32(0x00FF00).i32(1).str("Surface").str("Depth levels").str("");
    b.i32(2);
    b.i32(2);
    Ext2_5(b);
    b.i32(0).f64(kT0).f64(kT0 + 2 * kSec);
    b.i32(-1);
    ExtNaN(b);
    b.i32(1).f64(kT0 + kSec).f64(kT0 + 2 * kSec);
}

inline void PatternSection(ByteBuilder& b) {
    b.u8(0).i32(1);
    b.i32(0xFF0000).i32(0).str("2P1").str("[Dive 00:01:00] 00:00:30 [Surface 00:00:30]").str("Dive;60;Surface;30;");
    b.i32(1);
    Ext87_5(b);
    ExtNaN(b);
    b.i32(0).f64(kT0).f64(kT0 + 2 * kSec);
}

// --- Whole files in the versions this program writes ---

inline std::string DatFile() {
    ByteBuilder b;
    b.opening(0, 1);
    InfoSection(b);
    SignalSection(b, 4);
    return b.bytes();
}

inline std::string SdxFile() {
    ByteBuilder b;
    b.opening(1, 1);
    InfoSection(b);
    SignalSection(b, 4);
    return b.bytes();
}

inline std::string OdxFile() {
    ByteBuilder b;
    b.opening(2, 3);
    InfoSection(b);
    b.u8(12).str("Period: 3 Hours").u8(2).str("Signals").str("Correlation Coefficient");
    SignalSection(b, 4, 0);
    b.u8(3).i32(1).i32(-2).i32(300);
    return b.bytes();
}

inline std::string EsxFile() {
    ByteBuilder b;
    b.opening(3, 1);
    InfoSection(b);
    SignalSection(b, 4);
    EventSection(b);
    return b.bytes();
}

inline std::string MexFile() {
    ByteBuilder b;
    b.opening(4, 1);
    InfoSection(b);
    SignalSection(b, 4, 0);
    EventSection(b);
    return b.bytes();
}

inline std::string PsxFile() {
    ByteBuilder b;
    b.opening(5, 1);
    InfoSection(b);
    SignalSection(b, 4);
    PatternSection(b);
    return b.bytes();
}

inline std::string MpxFile() {
    ByteBuilder b;
    b.opening(6, 1);
    InfoSection(b);
    SignalSection(b, 4, 0);
    PatternSection(b);
    return b.bytes();
}

inline std::string StaFile() {
    ByteBuilder b;
    b.opening(7, 2);
    InfoSection(b);
    b.u8(1).u8(8).u8(4).i16(3).str("Event statistics");  // STE, 3 Hours
    SignalSection(b, 4, 0);
    return b.bytes();
}

// --- Older versions that must still load ---

// SDX version 0: signal section version 1 (20-byte points, series tags), information at the end.
inline std::string SdxV0File() {
    ByteBuilder b;
    b.opening(1, 0);
    SignalSection(b, 1);
    InfoSection(b);
    return b.bytes();
}

// ESX version 0: signal (section version 2), events, information at the end.
inline std::string EsxV0File() {
    ByteBuilder b;
    b.opening(3, 0);
    SignalSection(b, 2);
    EventSection(b);
    InfoSection(b);
    return b.bytes();
}

// STA version 0: statistics version 0 (period length as a real), signal, information at the end;
// sample numbers stored from 0.
inline std::string StaV0File(double periodLength = 2.5) {
    ByteBuilder b;
    b.opening(7, 0);
    b.u8(0).u8(5).u8(5).f64(periodLength).str("Daily means");
    SignalSection(b, 3, 0, 0);
    InfoSection(b);
    return b.bytes();
}

// ODX version 1: information, signal; no kind, period, groups or integers.
inline std::string OdxV1File() {
    ByteBuilder b;
    b.opening(2, 1);
    InfoSection(b);
    SignalSection(b, 4, 0);
    return b.bytes();
}

// ODX version 2: kind, period and groups, but no integer list after the signal.
inline std::string OdxV2File() {
    ByteBuilder b;
    b.opening(2, 2);
    InfoSection(b);
    b.u8(13).str("").u8(1).str("Signals");
    SignalSection(b, 4, 0);
    return b.bytes();
}

struct NamedFixture {
    const char* fileName;
    const char* kind;
    std::string bytes;
};

// One file of each kind in the current versions, plus the older versions.
inline std::vector<NamedFixture> AllFixtures() {
    return {
        {"fixture.DAT", "DAT", DatFile()}, {"fixture.SDX", "SDX", SdxFile()}, {"fixture.COR", "COR", OdxFile()},
        {"fixture.ESX", "ESX", EsxFile()}, {"fixture.MEX", "MEX", MexFile()}, {"fixture.PSX", "PSX", PsxFile()},
        {"fixture.MPX", "MPX", MpxFile()}, {"fixture.STE", "STE", StaFile()},
        {"fixture_v0.SDX", "SDX", SdxV0File()}, {"fixture_v0.ESX", "ESX", EsxV0File()},
        {"fixture_v0.STA", "STA", StaV0File()}, {"fixture_v1.ODX", "ODX", OdxV1File()},
        {"fixture_v2.REA", "REA", OdxV2File()},
    };
}

}  // namespace wstest
