/*
 * Fetches string-list items as length-prefixed strings and checks text and found flag together,
 * for indexes inside a list and beyond either end.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/string_list.h"

namespace {
std::string item(short list, short index, int* found) {
    unsigned char out[256];
    // Preset to a length no expected text has, so a failed lookup matches "" only if the call
    // itself sets the length to zero.
    out[0] = 99;
    *found = GetIndString(out, list, index);
    return std::string(reinterpret_cast<const char*>(out + 1), out[0]);
}
}  // namespace

TEST(StringList, ItemsAreOneBasedLinesOfTheShippedList) {
    struct {
        short list, index;
        int found;
        const char* text;
    } cases[] = {
        {1101, 1, 1, "Math tools"},   {1101, 2, 1, "x squared "}, {1101, 18, 1, "x unchanged "},
        {1101, 19, 0, ""},            {1101, 0, 0, ""},           {1101, -4, 0, ""},
        {9999, 1, 0, ""},  // no such list
    };
    for (auto& c : cases) {
        int found = -1;
        EXPECT_EQ(item(c.list, c.index, &found), c.text) << c.list << " " << c.index;
        EXPECT_EQ(found, c.found) << c.list << " " << c.index;
    }
}
