/*
 * IsLoggerFile decides by extension alone and ignores letter case, as "a.dat" shows: DAT, TSD, HAT
 * and DAB count as logger data, while the other listed extensions and a name with no extension do
 * not. IsLoggerDataKind answers the same question for a file kind, with INVALID giving false.
 */
#include <gtest/gtest.h>

#include "files/file_kind.h"

using namespace ws;

TEST(IsLoggerFile, LoggerDataKindsOnly) {
    struct Case {
        const char* name;
        bool logger;
    } cases[] = {
        {"a.DAT", true}, {"a.dat", true},  {"a.TSD", true},  {"a.HAT", true},  {"a.DAB", true},
        {"a.SDX", false}, {"a.SFP", false}, {"a.GRP", false}, {"a.REA", false}, {"a", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsLoggerFile(c.name), c.logger) << c.name;
    EXPECT_TRUE(IsLoggerDataKind(TFileKind::DAT));
    EXPECT_TRUE(IsLoggerDataKind(TFileKind::DAB));
    EXPECT_FALSE(IsLoggerDataKind(TFileKind::INVALID));
}
