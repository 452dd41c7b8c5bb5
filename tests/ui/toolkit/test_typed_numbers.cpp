// Typed characters of number fields.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "ui/toolkit/toolkit_fixture.h"

namespace {

struct Typed {
    const char* keys;
    double start;
    double value;
    int result;  // the key result after the last key
    int length;  // characters left in the typing buffer
};

}  // namespace

TEST(TypedNumbers, FloatingFields) {
    const double huge = std::numeric_limits<double>::max();
    const Typed rows[] = {
        {"1", 0, 1, 1, 1},
        {"12", 0, 12, 1, 2},
        {"12.", 0, 12, 1, 3},
        {"12.5", 0, 12.5, 1, 4},
        {"-12.5", 3, -12.5, 1, 5},
        {"12,5", 0, 12.5, 1, 4},
        {"1234567890123456", 0, 2147483647.0, 1, 15},  // the 16th replaces the 15th; parts saturate
        {"90d", 0, 90 * std::numbers::pi / 180, 1, 0},
        {"d", 7, 7, 0, 0},
        {"i", 0, 0, 0, 0},
        {"i", 4, 0.25, 1, 0},
        {"i", 5e-324, 5e-324, 0, 0},  // its inverse is not finite
        {"*", 3, 6, 2, 0},
        {"*", huge, huge, 0, 0},       // would overflow
        {"/", 3, 1.5, 2, 0},
        {"x", 3, 3, 0, 0},
        {"--", 3, 3, 1, 1},            // negated twice; "-" starts only an empty buffer
        {"1-", 0, -1, 1, 1},
    };
    for (const Typed& row : rows) {
        uiset set;
        double v = row.start;
        for (const char* k = row.keys; *k; ++k) v = char2double(&set, *k, v);
        EXPECT_DOUBLE_EQ(v, row.value) << row.keys;
        EXPECT_EQ(set.keyResult, row.result) << row.keys;
        EXPECT_EQ(set.typingLength, row.length) << row.keys;
        EXPECT_EQ(set.typingBuffer[0], row.length) << row.keys;
        if (row.length == 15) { EXPECT_EQ(set.typingBuffer[15], '6') << row.keys; }
    }
}

TEST(TypedNumbers, IntegerFields) {
    const int32_t max = std::numeric_limits<int32_t>::max(), min = std::numeric_limits<int32_t>::min();
    const Typed rows[] = {
        {"12", 0, 12, 1, 2},
        {"-12", 5, -12, 1, 3},
        {"999999999999999", 0, max, 1, 15},   // 15 digits saturate
        {"-99999999999999", 0, min, 1, 15},
        {"1234567890123456", 0, 0, 1, 0},    // a 16th digit empties the buffer
        {"*", max, max, 2, 0},
        {"*", min, min, 2, 0},
        {"-", min, max, 1, 1},
        {"/", -7, -3, 2, 0},
        {".", 4, 4, 0, 0},
        {"d", 4, 4, 0, 0},
    };
    for (const Typed& row : rows) {
        uiset set;
        int32_t v = int32_t(row.start);
        for (const char* k = row.keys; *k; ++k) v = char2int32(&set, *k, v);
        EXPECT_EQ(v, int32_t(row.value)) << row.keys;
        EXPECT_EQ(set.keyResult, row.result) << row.keys;
        EXPECT_EQ(set.typingLength, row.length) << row.keys;
    }
}
