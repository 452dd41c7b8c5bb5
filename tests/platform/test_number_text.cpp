// Numbered names and decimal text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/number_text.h"
#include "platform/pascal_string.h"

namespace {
// The result is read back through the length byte p[0] rather than a terminator, so a wrong length
// from ConcatNumber shows up as a wrong string.
std::string concat(const char* name, int32_t n) {
    unsigned char p[256];
    pstring_from_c(p, name);
    ConcatNumber(p, n);
    return std::string(reinterpret_cast<char*>(p + 1), p[0]);
}
// The whole 256-byte buffer is compared before and after, so a write beyond the text's length
// would fail as well as one inside it.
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
    // Digits at the end of the name give way to the new number, so "frame12" with 7 becomes
    // "frame7". In "12345" the first digit stays, because at most four are taken off, and 6 then
    // follows the "1".
    EXPECT_EQ(concat("frame12", 7), "frame7");
    EXPECT_EQ(concat("12345", 6), "16");
    EXPECT_EQ(concat("", 0), "0");
    // Room remains for one character after 254, so 12345 is cut to its first digit instead of
    // wrapping the length byte.
    EXPECT_EQ(concat(std::string(254, 'a').c_str(), 12345), std::string(254, 'a') + "1");
}

TEST(NumberText, StrToEx) {
    struct Row {
        const char* text;
        double value;
    };
    // A comma works as a decimal point, and a second point is skipped, so "1.2.5" reads as 1.25.
    // The whole part saturates apart from the fraction: -99999999999.5 becomes -2147483648 and
    // then loses another 0.5.
    const Row rows[] = {
        {".5", 0.5}, {"7", 7}, {"", 0}, {"12.", 12}, {"-0,25", -0.25}, {"-2.5", -2.5}, {"1.2.5", 1.25},
        {"99999999999", 2147483647.0}, {"-99999999999.5", -2147483648.5},
    };
    for (const Row& row : rows) EXPECT_DOUBLE_EQ(str_to_ex(row.text), row.value) << row.text;
}

namespace {
std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
}  // namespace

TEST(NumberText, NumberedNamesByWidth) {
    using Concat = void (*)(unsigned char*, int32_t);
    struct Case { Concat f; std::string name; int32_t n; std::string want; };
    const std::string long70(70, 'q');
    // The number in a function's name sets the minimum digits: 10 gives two, 100 three, 1000 four.
    // Longer numbers keep their digits. ConcatNumber10 strips up to four old digits, so "f123456"
    // with 123 leaves "f12" and gives "f12123", while ConcatNumber100 leaves the 9 of "take9". The
    // long name is shortened to 59 so that four digits end at 63.
    const Case cases[] = {
        {ConcatNumber, "frame12", 7, "frame7"},       {ConcatNumber10, "frame12", 7, "frame07"},
        {ConcatNumber10, "f123456", 123, "f12123"},   {ConcatNumber10, "f", 0, "f00"},
        {ConcatNumber100, "a", 7, "a007"},            {ConcatNumber100, "a", 42, "a042"},
        {ConcatNumber100, "a", 12345, "a12345"},      {ConcatNumber100, "take9", 1, "take9001"},
        {ConcatNumber1000, "shot", 7, "shot0007"},    {ConcatNumber10000, "s", 12, "s00012"},
        {ConcatNumber1000, long70, 3, std::string(59, 'q') + "0003"},
    };
    for (const Case& c : cases) {
        unsigned char p[256];
        pstring_from_c(p, c.name.c_str());
        c.f(p, c.n);
        EXPECT_EQ(text_of(p), c.want) << c.name << " " << c.n;
    }
}

TEST(NumberText, AppendersStopAt255Characters) {
    using Concat = void (*)(unsigned char*, int32_t);
    for (Concat f : {ConcatNumber, ConcatNumber10}) {
        unsigned char p[256];
        // 253 characters leave room for two more, so 123456 contributes just "12".
        p[0] = 253;
        std::memset(p + 1, 'x', 253);
        f(p, 123456);
        EXPECT_EQ(p[0], 255);
        EXPECT_EQ(text_of(p).substr(253), "12");
    }
    unsigned char dst[256], src[256];
    dst[0] = 250;
    std::memset(dst + 1, 'a', 250);
    pstring_from_c(src, "bcdefghij");
    // A maximum above 255 cannot lift the limit of the length byte: 250 plus five characters fills
    // it.
    ConcatPString(dst, src, 1000);
    EXPECT_EQ(dst[0], 255);
    EXPECT_EQ(text_of(dst).substr(250), "bcdef");
}

TEST(NumberText, ConcatPStringKeepsBelowMax) {
    struct Case { const char* dst; const char* src; short max; std::string want; };
    // The length stays below max, so max 4 allows three characters. A destination already past its
    // max, such as "abcd" with 3, is left whole rather than cut.
    const Case cases[] = {
        {"ab", "cdef", 63, "abcdef"}, {"ab", "cdef", 4, "abc"}, {"ab", "", 63, "ab"},
        {"abcd", "x", 3, "abcd"},     {"", "xyz", 0, ""},
    };
    for (const Case& c : cases) {
        unsigned char dst[256], src[256];
        pstring_from_c(dst, c.dst);
        pstring_from_c(src, c.src);
        ConcatPString(dst, src, c.max);
        EXPECT_EQ(text_of(dst), c.want) << c.dst << "+" << c.src << " max " << c.max;
    }
    unsigned char dst[256];
    pstring_from_c(dst, "ab");
    // A null on either side leaves the other string as it was.
    ConcatPString(dst, nullptr, 63);
    ConcatPString(nullptr, dst, 63);
    EXPECT_EQ(text_of(dst), "ab");
}

TEST(NumberText, RemoveDecZeros) {
    struct Case { const char* in; const char* want; };
    // Zeros go only after a decimal point, which is why "100" stays. The point goes too once
    // nothing follows it, so ".0" ends up empty.
    const Case cases[] = {
        {"2.500", "2.5"}, {"3.000", "3"}, {"100", "100"}, {".0", ""}, {"", ""}, {"1.25", "1.25"}, {"10.0", "10"},
    };
    for (const Case& c : cases) {
        unsigned char p[256];
        pstring_from_c(p, c.in);
        RemoveDecZeros(p);
        EXPECT_EQ(text_of(p), c.want) << c.in;
    }
    RemoveDecZeros(nullptr);
}

TEST(NumberText, CExToStrTruncatesAfterTheNudge) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { double v; short d; const char* want; };
    // Digits past the requested count are dropped, not rounded: 1.999 gives "1.99". The sign comes
    // from the value, so -0.001 still prints "-0.00". A count of zero or less drops the fraction
    // and writes ".0".
    const Case cases[] = {
        {1.999, 2, "1.99"},   {0.05, 3, "0.050"},   {-0.5, 2, "-0.50"},     {-3.25, 2, "-3.25"},
        {2.0, 0, "2.0"},      {2.75, -3, "2.0"},    {-0.001, 2, "-0.00"},   {0.0, 2, "0.00"},
        {0.3, 1, "0.3"},      {-7.125, 5, "-7.12500"},
        {1e12, 2, "2147483647.00"}, {-1e12, 1, "-2147483648.0"},            {std::nan(""), 2, "0.00"},
        {inf, 2, "2147483647.00"},  {-inf, 3, "-2147483648.000"},
    };
    for (const Case& c : cases) {
        unsigned char out[256];
        out[0] = 9;  // overwritten, not appended to
        CExToStr(&c.v, c.d, out);
        EXPECT_EQ(text_of(out), c.want) << c.v << " with " << c.d;
    }
    // More than nine decimals would overflow the integer scale: nine are written.
    unsigned char nine[256], forty[256];
    const double v = 1.5;
    CExToStr(&v, 9, nine);
    CExToStr(&v, 40, forty);
    EXPECT_EQ(text_of(forty), text_of(nine));
    // One digit, the point and nine decimals make 11.
    EXPECT_EQ(forty[0], 11);
}

TEST(NumberText, StrToExSaturatesLongParts) {
    EXPECT_EQ(str_to_ex("99999999999"), 2147483647.0);
    EXPECT_EQ(str_to_ex("-99999999999.5"), -2147483648.5);
}
