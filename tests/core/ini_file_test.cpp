/*
 * Tests for the settings-file reader and writer. TIniFile is filled either from bytes with
 * FromBytes or from a path. It is then queried and edited by section and key, and turned back into
 * text with ToBytes or written with Save. Each test builds its input text by hand and checks
 * either the typed read results or the exact bytes produced, so the expected strings pin down the
 * CRLF line endings, entry order and quoting. The disk tests run in a TempDir and read the written
 * file back with ReadFileBytes or a second TIniFile; failures are expected as ws::Error, whose
 * message is inspected where its wording matters.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/ini_file.h"
#include "support/temp_dir.h"

using namespace ws;
namespace fs = std::filesystem;
using wstest::TempDir;

TEST(IniFile, LookupIgnoresLetterCaseAndReadsLfFiles) {
    TIniFile ini;
    // The input uses bare LF endings and mixed letter case in section and key names, and has
    // blanks around the equals sign of height; the reads below show that all of these are
    // tolerated and the blanks are trimmed.
    ini.FromBytes("; comment\n[Placement]\nWidth=800\nheight = 600\n[gui]\nUseAlias=0\n");
    EXPECT_EQ(ini.ReadInteger("placement", "WIDTH", 0), 800);
    EXPECT_EQ(ini.ReadInteger("PLACEMENT", "Height", 0), 600);
    EXPECT_FALSE(ini.ReadBool("GUI", "usealias", true));
    EXPECT_TRUE(ini.SectionExists("Gui"));
    EXPECT_TRUE(ini.ValueExists("Placement", "HEIGHT"));
    EXPECT_EQ(ini.ReadString("Missing", "Key", "def"), "def");
    // Writing through another spelling updates the existing key instead of adding one.
    ini.WriteInteger("PLACEMENT", "width", 1024);
    // ReadSection returns key names as first spelled in the file, so Width keeps its spelling
    // after the write through "width".
    EXPECT_EQ(ini.ReadSection("Placement"), (std::vector<std::string>{"Width", "height"}));
    EXPECT_EQ(ini.ReadInteger("Placement", "Width", 0), 1024);
}

TEST(IniFile, WritesCrLfAndKeepsOrderCommentsAndBlankLines) {
    TIniFile ini;
    ini.FromBytes("; head\r\n[B]\r\nz=1\r\n\r\n[A]\r\ny=2\r\n");
    ini.WriteString("B", "a", "3");  // appended after the last entry, before the blank line
    ini.WriteString("C", "k", "v");  // new section at the end
    // The new key goes after the section's last entry, so the blank line still separates [B] from
    // [A], while section C is appended with no blank line before it.
    EXPECT_EQ(ini.ToBytes(), "; head\r\n[B]\r\nz=1\r\na=3\r\n\r\n[A]\r\ny=2\r\n[C]\r\nk=v\r\n");
}

TEST(IniFile, ReadsTheTypesWithDefaults) {
    TIniFile ini;
    // Bad=12x serves as both a malformed integer and a malformed bool, and E is present with an
    // empty value.
    ini.FromBytes("[S]\nI=-12\nH=$10\nBad=12x\nB1=1\nB2=true\nF=2,5\nG=2.5\nE=\n");
    RegionalSettings comma;
    comma.DecimalSeparator = ',';
    EXPECT_EQ(ini.ReadInteger("S", "I", 0), -12);
    // A leading $ reads as hexadecimal, so $10 gives 16.
    EXPECT_EQ(ini.ReadInteger("S", "H", 0), 16);
    EXPECT_EQ(ini.ReadInteger("S", "Bad", 7), 7);
    EXPECT_TRUE(ini.ReadBool("S", "B1", false));
    EXPECT_TRUE(ini.ReadBool("S", "B2", false));
    EXPECT_TRUE(ini.ReadBool("S", "Bad", true));  // unreadable keeps the default
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "F", 0, comma), 2.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "G", 0, comma), 2.5);  // '.' still reads under ','
    // The default record's separator is '.', so the comma text of F is refused and the default 9
    // comes back.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "F", 9, RegionalSettings{}), 9);
    EXPECT_EQ(ini.ReadString("S", "E", "x"), "");  // present but empty is not missing
    ini.WriteFloat("S", "W", 0.1, comma);
    ini.WriteBool("S", "T", true);
    // WriteFloat uses the record's separator, so 0.1 is stored as 0,1, and WriteBool stores true
    // as 1.
    EXPECT_EQ(ini.ReadString("S", "W", ""), "0,1");
    EXPECT_EQ(ini.ReadString("S", "T", ""), "1");
}

TEST(IniFile, ValuesWithEdgeBlanksOrQuotesReadBackUnchanged) {
    // Edge blanks would be trimmed by a plain reading, as height = 600 above shows, so these
    // values only survive if the writer protects them; the round trip through ToBytes and
    // FromBytes requires each to come back exactly.
    for (const std::string v : {" lead", "trail ", "\"quoted\"", "'q'", "a=b", "x"}) {
        TIniFile ini;
        ini.WriteString("S", "K", v);
        TIniFile back;
        back.FromBytes(ini.ToBytes());
        EXPECT_EQ(back.ReadString("S", "K", "?"), v);
    }
    TIniFile plain;
    plain.WriteString("S", "K", "x");
    EXPECT_EQ(plain.ToBytes(), "[S]\r\nK=x\r\n");  // ordinary values are written bare
}

TEST(IniFile, RefusesNamesThatCouldNotBeReadBack) {
    TIniFile ini;
    // Each key is one the reader could not find again: empty, holding '=' or a line break, with
    // edge blanks that reading trims, or starting like a section header or a comment.
    for (const char* key : {"", "a=b", "a\nb", " a", "a ", "[x", ";c"})
        EXPECT_THROW(ini.WriteString("S", key, "v"), Error) << key;
    EXPECT_THROW(ini.WriteString("S]", "k", "v"), Error);
    EXPECT_THROW(ini.WriteString("S", "k", "two\r\nlines"), Error);
    // The refused writes leave no trace, not even an empty [S] section.
    EXPECT_EQ(ini.ToBytes(), "");  // nothing was written
}

TEST(IniFile, EraseDeleteAndSections) {
    TIniFile ini;
    // [a] repeats section A in another letter case, and its key w is read as part of A.
    ini.FromBytes("[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nw=4\n");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ini.ReadSection("A"), (std::vector<std::string>{"x", "y", "w"}));
    ini.DeleteKey("A", "Y");
    EXPECT_FALSE(ini.ValueExists("A", "y"));
    // Erasing by the lower-case spelling removes both blocks, including x from the first one.
    ini.EraseSection("a");
    EXPECT_FALSE(ini.SectionExists("A"));
    EXPECT_EQ(ini.ToBytes(), "[B]\r\nz=3\r\n");
}

TEST(IniFile, DiskIsWindows1252AndSaveIsAtomic) {
    TempDir dir("ini");
    const fs::path f = dir.path() / "sub" / "s.ini";
    // Neither the folder sub nor the file exists yet, and construction gives an empty document
    // instead of an error.
    TIniFile ini(f);  // missing file: empty
    ini.WriteString("Directories", "KelpnetDirectory", "/data/M\xC3\xBCller \xC2\xB0");
    ini.Save();  // creates the folder
    // The file holds the value as Windows-1252 bytes rather than the UTF-8 bytes given, and the
    // lookup below also shows that names match regardless of case.
    EXPECT_EQ(ReadFileBytes(f), "[Directories]\r\nKelpnetDirectory=/data/M\xFCller \xB0\r\n");
    TIniFile back(f);
    EXPECT_EQ(back.ReadString("directories", "kelpnetdirectory", ""), "/data/M\xC3\xBCller \xC2\xB0");
}

TEST(IniFile, TextWithoutAWindows1252FormIsNotLost) {
    TempDir dir("ini");
    const fs::path f = dir.path() / "s.ini";
    TIniFile ini(f);
    // These characters have no Windows-1252 form; the test only requires them to read back intact
    // after Save, not any particular bytes on disk.
    const std::string path = "/data/\xCE\xA9-\xE6\x97\xA5";
    ini.WriteString("RecentProjects", "P0", path);
    ini.Save();
    TIniFile back(f);
    EXPECT_EQ(back.ReadString("RecentProjects", "P0", ""), path);
}

TEST(IniFile, UnreadableFileRaisesAClearError) {
    TempDir dir("ini");
    fs::create_directory(dir.path() / "s.ini");
    try {
        TIniFile ini(dir.path() / "s.ini");
        FAIL() << "a folder must not load as settings";
    } catch (const Error& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("Cannot read the settings file"), std::string::npos) << m;
        EXPECT_NE(m.find("s.ini"), std::string::npos) << m;
    }
    // Root can read a file that has no permissions, so the second check runs only for other users.
    if (::geteuid() != 0) {
        WriteFileAtomic(dir.path() / "locked.ini", "[A]\r\nx=1\r\n");
        fs::permissions(dir.path() / "locked.ini", fs::perms::none);
        EXPECT_THROW(TIniFile(dir.path() / "locked.ini"), Error);
    }
}
