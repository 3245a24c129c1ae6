/*
 * Checks CheckMemoryNeed against a table of needs and available amounts by comparing any thrown
 * message with the expected one, and checks that AvailableMemoryBytes reports a positive amount on
 * Linux.
 */
#include "statistics/memory_check.h"

#include <gtest/gtest.h>

#include "core/errors.h"

using namespace ws;

TEST(MemoryCheck, RefusesAboveWhatIsAvailable) {
    constexpr uint64_t MB = uint64_t{1} << 20;
    struct Case {
        uint64_t need;
        std::optional<uint64_t> available;
        // The expected text reports 200 MB plus one byte as about 201 MB, while an exact 200 MB
        // need is accepted.
        std::string message; // empty: accepted
    } cases[] = {
        {100 * MB, 200 * MB, ""},
        {200 * MB, 200 * MB, ""},
        {200 * MB + 1, 200 * MB, "Not enough memory for the statistics: about 201 MB needed, 200 MB available"},
        {1'462 * MB, 700 * MB, "Not enough memory for the statistics: about 1,462 MB needed, 700 MB available"},
        {uint64_t{1} << 40, std::nullopt, ""}, // unknown: not refused
    };
    for (const Case& c : cases) {
        try {
            CheckMemoryNeed("the statistics", c.need, c.available);
            EXPECT_EQ(c.message, "");
        } catch (const Error& e) {
            // An unexpected throw in an accepted case also fails here, because its message is
            // compared with the empty string.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(MemoryCheck, AvailableMemoryIsKnownOnLinux) {
    const std::optional<uint64_t> available = AvailableMemoryBytes();
    ASSERT_TRUE(available.has_value());
    EXPECT_GT(*available, 0u);
}
