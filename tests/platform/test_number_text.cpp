// Numbered names and decimal text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/number_text.h"
#include "platform/pascal_string.h"

namespace {
std::string concat(const char* name, int32_t n) {
    unsigned char p[256];
    pstring_from_c(p, name);
    ConcatNumber(p, n);
    return std::string(reinterpret_cast<char*>(p + 1), p[0]);
}
double str_to_ex(const char* text) {
    unsigned char p[256];
    pstring_from_c(p, text);
    unsigned char copy[256];
    std::memcpy(copy, p, 256);
    const double v = StrToEx(p);
    EXPECT_EQ(std::memcmp(copy, p, 256), 0) << text;  // the text is unchanged
    return v;
}
}  // namespace

TEST(NumberText, ConcatNumber) {
    EXPECT_EQ(concat("UI_", 128), "UI_128");
    EXPECT_EQ(concat("UI_", 7), "UI_7");
    EXPECT_EQ(concat("frame12", 7), "frame7");
    EXPECT_EQ(concat("12345", 6), "16");
    EXPECT_EQ(concat("", 0), "0");
    EXPECT_EQ(concat(std::string(254, 'a').c_str(), 12345), std::string(254, 'a') + "1");
}

TEST(NumberText, StrToEx) {
    struct Row {
        const char* text;
        double value;
    };
    const Row rows[] = {
        {".5", 0.5}, {"7", 7}, {"", 0}, {"12.", 12}, {"-0,25", -0.25}, {"-2.5", -2.5}, {"1.2.5", 1.25},
        {"99999999999", 2147483647.0}, {"-99999999999.5", -2147483648.5},
    };
    for (const Row& row : rows) EXPECT_DOUBLE_EQ(str_to_ex(row.text), row.value) << row.text;
}
