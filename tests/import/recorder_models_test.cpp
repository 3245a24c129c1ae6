#include "import/recorder_models.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "core/errors.h"

namespace ws {
namespace {

TEST(RecorderModels, SixteenUpperCaseKeysNoneInsideAnother) {
    std::set<std::string> names;
    for (int32_t i = 1; i <= RecorderModelCount; ++i) {
        const TRecorderModel* m = RecorderModel(i);
        ASSERT_NE(m, nullptr);
        const std::string n = m->Name;
        for (char c : n) EXPECT_FALSE(c >= 'a' && c <= 'z') << n;
        names.insert(n);
        // A name inside another would make the later model unreachable by the ordered search.
        for (int32_t j = 1; j <= RecorderModelCount; ++j)
            if (j != i) EXPECT_EQ(std::string(RecorderModel(j)->Name).find(n), std::string::npos) << n;
    }
    EXPECT_EQ(names.size(), 16u);
    EXPECT_EQ(RecorderModel(0), nullptr);
    EXPECT_EQ(RecorderModel(17), nullptr);
}

TEST(RecorderModels, SearchIsCaseInsensitiveOnTheRecorderText) {
    for (int32_t i = 1; i <= RecorderModelCount; ++i) {
        std::string text = "s/n 123 ";
        for (const char* p = RecorderModel(i)->Name; *p; ++p) text += static_cast<char>(std::tolower(*p));
        EXPECT_EQ(FindRecorderModel(text), i) << text;
    }
    EXPECT_EQ(FindRecorderModel("unknown logger"), 0);
    EXPECT_EQ(FindRecorderModel(""), 0);
    // Two names in one text: the first in table order wins.
    EXPECT_EQ(FindRecorderModel(std::string(RecorderModel(5)->Name) + " " + RecorderModel(2)->Name), 2);
}

TEST(RecorderTypes, ThirtyFiveEntriesPassTheStartUpCheck) {
    ASSERT_EQ(RecorderTypes().size(), 35u);
    std::set<char> letters;
    for (const auto& t : RecorderTypes()) {
        letters.insert(t.Letter);
        EXPECT_LE(t.BlockSize, MaxRecorderBlockSize);
        EXPECT_NE(RecorderModel(t.Model), nullptr);
    }
    EXPECT_EQ(letters.size(), 35u);  // letter codes name logger files, so they must differ
    EXPECT_NO_THROW(CheckRecorderTypes());
    EXPECT_EQ(RecorderType(35), nullptr);
    EXPECT_EQ(RecorderType(-1), nullptr);
    EXPECT_EQ(RecorderType(0)->Letter, RecorderTypes()[0].Letter);
}

TEST(RecorderTypes, StartUpCheckRejectsBlocksAbove2048) {
    const TRecorderType ok[] = {{'A', 1, "edge", 2048}, {'B', 16, "zero", 0}};
    EXPECT_NO_THROW(CheckRecorderTypes(ok));
    const TRecorderType big[] = {{'A', 1, "fine", 512}, {'B', 2, "too big", 2049}};
    try {
        CheckRecorderTypes(big);
        FAIL() << "expected an error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("too big"), std::string::npos) << e.what();
    }
    const TRecorderType badModel[] = {{'A', 17, "model", 16}};
    EXPECT_THROW(CheckRecorderTypes(badModel), Error);
}

} // namespace
} // namespace ws
