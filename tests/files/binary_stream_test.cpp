/*
 * Tests the little-endian binary reader and writer. Coverage spans the memory and file streams,
 * the primitive encoders, the text length limit and Windows-1252 conversion, count checks against
 * the remaining bytes, and file replacement on commit. Expected bytes are built with ByteBuilder
 * rather than with the writer, so a change in the writer's layout shows up as a mismatch. Each
 * test writes with tBinaryWriteStream and reads back with tBinaryStream over the written data or
 * over a file. Every read failure is expected as eInvalidFormat with the text "Invalid file
 * format".
 */
#include "files/binary_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "files/byte_builder.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

using wstest::ByteBuilder;
namespace fs = std::filesystem;
using wstest::ReadAll;
using wstest::WriteAll;

TEST(BinaryStream, PrimitivesWriteTheDocumentedBytes) {
    tBinaryWriteStream w;
    WriteByte(w, 0xAB);
    WriteEnum(w, 2);
    WriteInt16(w, -2);
    WriteInt32(w, 0x01020304);
    WriteDouble(w, 1.0);
    WriteExtended(w, TExtended::FromLongDouble(1.0L));
    WriteString(w, "AB");
    WriteString(w, "");
    ByteBuilder expected;
    // Multi-byte integers are little-endian: -2 as int16 is FE FF, and 0x01020304 comes out as 04
    // 03 02 01.
    expected.u8(0xAB).u8(2).raw(std::string("\xFE\xFF", 2)).raw(std::string("\x04\x03\x02\x01", 4));
    expected.raw(std::string("\x00\x00\x00\x00\x00\x00\xF0\x3F", 8));
    expected.raw(std::string("\x00\x00\x00\x00\x00\x00\x00\x80\xFF\x3F", 10));
    // A text is its length twice as 16-bit words, then its bytes: "AB" gives 02 00 02 00 41 42,
    // six bytes in all.
    expected.raw(std::string("\x02\x00\x02\x00" "AB", 6));
    expected.raw(std::string("\x00\x00\x00\x00", 4));  // the empty text is four zero bytes
    EXPECT_EQ(w.Data(), expected.bytes());

    tBinaryStream r{std::string_view(w.Data())};
    EXPECT_EQ(ReadByte(r), 0xAB);
    // The bound is exclusive: 2 passes against 3, while the failure table below refuses a value
    // equal to its bound.
    EXPECT_EQ(ReadEnum(r, 3), 2);
    EXPECT_EQ(ReadInt16(r), -2);
    EXPECT_EQ(ReadInt32(r), 0x01020304);
    EXPECT_EQ(ReadDouble(r), 1.0);
    EXPECT_EQ(ReadExtended(r).ToLongDouble(), 1.0L);
    EXPECT_EQ(ReadString(r), "AB");
    EXPECT_EQ(ReadString(r), "");  // an empty text as the very last item
    EXPECT_TRUE(r.AtEnd());
    // With every byte consumed, one more read throws rather than returning a value.
    EXPECT_THROW(ReadByte(r), eInvalidFormat);
}

// Every failure of the read side, one row each.
TEST(BinaryStream, ReadFailuresAreInvalidFormat) {
    // One row per failure: a label for SCOPED_TRACE, the input bytes, and a capture-free lambda,
    // which converts to the plain function pointer that performs the read.
    struct Case {
        const char* name;
        std::string bytes;
        void (*read)(tBinaryStream&);
    };
    const Case cases[] = {
        {"byte at end", "", [](tBinaryStream& s) { ReadByte(s); }},
        {"enum equal to its bound", "\x03", [](tBinaryStream& s) { ReadEnum(s, 3); }},
        {"enum above its bound", "\xFF", [](tBinaryStream& s) { ReadEnum(s, 26); }},
        {"int32 cut short", std::string("\x01\x02", 2), [](tBinaryStream& s) { ReadInt32(s); }},
        {"double cut short", std::string(7, '\0'), [](tBinaryStream& s) { ReadDouble(s); }},
        {"extended cut short", std::string(9, '\0'), [](tBinaryStream& s) { ReadExtended(s); }},
        {"string lengths differ", ByteBuilder().badstr(2, 3, "ABC").bytes(), [](tBinaryStream& s) { ReadString(s); }},
        {"string second length missing", std::string("\x02\x00", 2), [](tBinaryStream& s) { ReadString(s); }},
        {"string text missing", std::string("\x02\x00\x02\x00", 4), [](tBinaryStream& s) { ReadString(s); }},
        {"string text cut short", std::string("\x03\x00\x03\x00" "AB", 6), [](tBinaryStream& s) { ReadString(s); }},
        {"raw block cut short", std::string(23, '\0'),
         [](tBinaryStream& s) {
             // 24 bytes are asked for with 23 present, so a raw block must be available in full.
             char buf[24];
             ReadRawBlock(s, buf, 24);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tBinaryStream s{std::string_view(c.bytes)};
        try {
            c.read(s);
            // Reached only if the read returned normally; an exception of another type escapes the
            // catch and fails the test as well.
            ADD_FAILURE() << "no failure";
        } catch (const eInvalidFormat& e) {
            EXPECT_STREQ(e.what(), "Invalid file format");
        }
    }
}

TEST(BinaryStream, TextLimits) {
    // 65535 is the largest 16-bit length, so this is the longest storable text, written as 4
    // length bytes plus 65535 text bytes.
    const std::string longest(65535, 'x');
    tBinaryWriteStream w;
    WriteString(w, longest);
    EXPECT_EQ(w.Data().size(), 4u + 65535u);
    tBinaryStream r{std::string_view(w.Data())};
    EXPECT_EQ(ReadString(r), longest);
    // One byte more no longer fits the 16-bit length: refused, nothing written.
    tBinaryWriteStream w2;
    // 65536 needs 17 bits; the writer throws and the stream stays empty, so the size is checked
    // before any length byte goes out.
    EXPECT_THROW(WriteString(w2, std::string(65536, 'x')), Error);
    EXPECT_EQ(w2.Data().size(), 0u);
}

TEST(BinaryStream, TextsAreWindows1252OnDisk) {
    tBinaryWriteStream w;
    // The two UTF-8 bytes of the degree sign become the single byte B0, so the stored length is 5;
    // ReadText turns it back into UTF-8.
    WriteText(w, "25 \xC2\xB0" "C");  // UTF-8 degree sign
    EXPECT_EQ(w.Data(), ByteBuilder().str("25 \xB0" "C").bytes());
    tBinaryStream r{std::string_view(w.Data())};
    EXPECT_EQ(ReadText(r), "25 \xC2\xB0" "C");
}

TEST(BinaryStream, CountsMustFitTheRemainingBytes) {
    const std::string bytes(100, '\0');
    tBinaryStream s{std::string_view(bytes)};
    // The count times the record size is compared with the bytes left: 4 × 24 = 96 fits in 100, 5
    // × 24 = 120 does not.
    EXPECT_NO_THROW(s.CheckCount(4, 24));   // 96 bytes
    EXPECT_THROW(s.CheckCount(5, 24), eInvalidFormat);
    // A negative count is refused, as is a count of 2^31; a count of zero passes whatever the
    // record size.
    EXPECT_THROW(s.CheckCount(-1, 1), eInvalidFormat);
    EXPECT_THROW(s.CheckCount(int64_t(1) << 31, 24), eInvalidFormat);
    EXPECT_NO_THROW(s.CheckCount(0, 24));
}

// Reading from a file crosses the internal buffer in every way: small items around the boundary and
// a big block that goes straight into its destination.
TEST(BinaryStream, FileReadsMatchMemoryReads) {
    const wstest::TempDir tmp("stream_file");
    const fs::path& dir = tmp.path();
    // A fixed seed makes the 3 MiB + 12345 random bytes the same on every run.
    std::mt19937 rng(7);
    std::string bytes(3 * (1 << 20) + 12345, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    WriteAll(dir / "data.bin", bytes);

    tBinaryStream f(dir / "data.bin");
    EXPECT_EQ(f.Size(), bytes.size());
    std::string got(bytes.size(), '\0');
    size_t pos = 0;
    // 1 MiB - 3 bytes, then a 7-byte read across the buffer end, then a 2 MiB block, then the rest.
    for (size_t n : {size_t((1 << 20) - 3), size_t(7), size_t(2 << 20)}) {
        f.Read(got.data() + pos, n);
        pos += n;
    }
    // Skip copies nothing, so those 5 bytes of got stay zero and the comparisons below leave them
    // out; pos is now 3 MiB + 9, leaving 12336 bytes to read.
    f.Skip(5);
    pos += 5;
    f.Read(got.data() + pos, bytes.size() - pos);
    EXPECT_TRUE(f.AtEnd());
    EXPECT_EQ(got.substr(0, pos - 5), bytes.substr(0, pos - 5));
    EXPECT_EQ(got.substr(pos), bytes.substr(pos));
    // Once at the end, even a single further byte is refused.
    EXPECT_THROW(f.Read(got.data(), 1), eInvalidFormat);
}

// The size is taken when the file is opened. A file cut shorter afterwards (another program writing it)
// ends a big block read straight into its destination, and a small read through the buffer, with
// "Invalid file format" instead of handing out bytes that are not there.
TEST(BinaryStream, FileCutWhileReadingIsInvalidFormat) {
    const wstest::TempDir tmp("stream_cut");
    const fs::path file = tmp.path() / "data.bin";
    const std::string bytes(3 << 20, '\x5A');
    // The first pass uses 2 MiB reads, which go straight into the destination; the second uses
    // 100-byte reads, which pass through the buffer.
    for (size_t block : {size_t(2) << 20, size_t(100)}) {
        SCOPED_TRACE(block);
        WriteAll(file, bytes);
        tBinaryStream f(file);
        ASSERT_EQ(f.Size(), bytes.size());
        // The file shrinks to 1 MiB after the stream has taken its size of 3 MiB.
        fs::resize_file(file, 1 << 20);
        std::string got(bytes.size(), '\0');
        size_t pos = 0;
        try {
            while (pos < bytes.size()) {
                const size_t n = std::min(block, bytes.size() - pos);
                f.Read(got.data() + pos, n);
                pos += n;
            }
            ADD_FAILURE() << "read past the cut";
        } catch (const eInvalidFormat& e) {
            EXPECT_STREQ(e.what(), "Invalid file format");
        }
        // pos counts only completed reads, so no read that returned normally went past the 1 MiB
        // still in the file; with 2 MiB blocks pos stays 0.
        EXPECT_LE(pos, size_t(1) << 20);
    }
}

TEST(BinaryStream, OpeningAMissingFileOrAFolderFails) {
    const wstest::TempDir tmp("stream_missing");
    const fs::path& dir = tmp.path();
    try {
        tBinaryStream s(dir / "nope.SDX");
        ADD_FAILURE();
    } catch (const Error& e) {
        // The message has to name the file that could not be opened.
        EXPECT_NE(std::string(e.what()).find("nope.SDX"), std::string::npos);
    }
    // A folder given as the path is refused as well.
    EXPECT_THROW(tBinaryStream s(dir), Error);
}

TEST(BinaryStream, FileWriteReplacesOnlyOnCommit) {
    const wstest::TempDir tmp("stream_write");
    const fs::path& dir = tmp.path();
    const fs::path target = dir / "chart.SDX";
    WriteAll(target, "old contents");
    {
        // The target is replaced only by Commit; a stream destroyed without it leaves the old
        // bytes in place.
        tBinaryWriteStream w(target);
        WriteString(w, "new");
        std::string big(200000, 'z');
        WriteRawBlock(w, big.data(), big.size());
        // Destroyed without Commit: a failed save.
    }
    EXPECT_EQ(ReadAll(target), "old contents");
    // Only the target remains in the folder, so whatever the abandoned write created has been
    // removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left
    {
        tBinaryWriteStream w(target);
        WriteString(w, "new");
        std::string big(200000, 'z');
        WriteRawBlock(w, big.data(), big.size());
        WriteByte(w, 1);
        // Position counts every byte written: 4 length bytes, 3 text bytes, the 200000-byte block
        // and 1 byte.
        EXPECT_EQ(w.Position(), 4u + 3u + 200000u + 1u);
        w.Commit();
    }
    const std::string now = ReadAll(target);
    // 200008 = 4 + 3 + 200000 + 1: all of the new data and none of the old twelve bytes.
    EXPECT_EQ(now.size(), 200008u);
    EXPECT_EQ(now.substr(0, 7), std::string("\x03\x00\x03\x00new", 7));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // A target in a folder that does not exist fails when the stream is constructed.
    EXPECT_THROW(tBinaryWriteStream(dir / "no_such_folder" / "x.SDX"), Error);
}

}  // namespace
}  // namespace ws
