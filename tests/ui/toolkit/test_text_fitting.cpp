#include <gtest/gtest.h>

#include <string>

#include "ui/toolkit/text_fitting.h"

// A text is shortened only between words, the ellipsis after the last word
// kept; each row's room is a number of bytes.
TEST(TextFitting, ATextTooLongIsCutBetweenWordsWithAnEllipsis) {
    struct Row {
        const char* text;
        size_t room;
        const char* shown;
    };
    const Row rows[] = {
        {"The input is missing.", 40, "The input is missing."},
        {"The input is missing.", 21, "The input is missing."},
        {"The input is missing.", 20, "The input is\xC9"},
        {"The input is missing.", 13, "The input is\xC9"},
        {"The input is missing.", 12, "The input\xC9"},
        {"The input  is missing.", 12, "The input\xC9"},
        {"Unbreakable", 5, "\xC9"},
        {"", 0, ""},
    };
    for (const Row& r : rows) {
        const std::string shown =
            fit_between_words(r.text, kMacRomanEllipsis, [&](const std::string& s) { return s.size() <= r.room; });
        EXPECT_EQ(shown, r.shown) << r.text << " in " << r.room;
    }
}
