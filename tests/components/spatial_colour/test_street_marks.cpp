// The street plan with road marks, over the fixture permutation: bands,
// inner streets of every kind, and the marks of every mark hash.
#include <gtest/gtest.h>

#include <cstdint>

#include "city_fixture.h"
#include "components/spatial_colour/lattice/street_marks.h"

namespace {

// The 256-unit cell (ci, cj) whose mark cell for the position (u, v) has a
// mark hash with m & 15 = s; the mark cells are 128 units, moved by 48.
bool find_mark_cell(int32_t s, int32_t u, int32_t v, int32_t* ci, int32_t* cj, int32_t* q) {
    const int32_t du = (u - 48) >> 7, dv = (v - 48) >> 7;
    return find_cell(
        [&](int32_t i, int32_t j) {
            const int32_t m = fixH2(2 * i + du, 2 * j + dv);
            if ((m & 15) != s) return false;
            *q = m >> 4;
            return true;
        },
        ci, cj);
}

struct MarkCase {
    int32_t s, u, v;
    int32_t code;  // −1000: q & 3; −1001: q & 3 when q is odd, else −250; −1002: 90 when q is odd, else −250
};
const MarkCase kMarks[] = {
    {0, 0, 5, 90},       {0, 0, 1, -50},      {1, 5, 0, 90},       {2, 0, 100, 100},    {3, 5, 100, -50},
    {4, 20, 5, -1000},   {4, 21, 5, -50},     {5, 0, 5, -255},     {6, 0, 5, -250},     {6, 0, 100, -50},
    {7, 0, 108, 100},    {8, 5, 0, -250},     {15, 0, 5, -250},    {9, 5, 17, -1001},   {9, 0, 108, 100},
    {9, 0, 5, -50},      {10, 17, 5, -1002},  {10, 5, 237, -50},   {11, 5, 20, 89},     {11, 6, 20, -50},
    {12, 20, 5, 89},     {12, 20, 6, -50},    {13, 20, 4, -1000},  {13, 4, 20, -1000},  {13, 22, 6, -50},
    {14, 20, 4, 102},    {14, 5, 230, 102}, {14, 0, 104, 100},
    // Dashes: 8 units on, 8 off along each edge, by (i + 3) & 8 on v = 0 and (j + 3) & 8 on u = 0.
    {0, 0, 12, 90},      {0, 0, 13, -50},     {1, 105, 0, 90},     {1, 100, 0, -50},
    // The fallback F: a dash point away from the corner square, for every mark that falls back to it.
    {10, 0, 108, 100},   {11, 108, 0, 100},   {12, 0, 108, 100},   {13, 0, 108, 100},
    // In the corner square (eu and ev) a dash keeps the road code.
    {10, 0, 5, -50},     {11, 5, 0, -50},     {12, 0, 5, -50},     {13, 0, 5, -50},
};

TEST(StreetMarks, MarksOfEveryMarkHash) {
    CityFixture f;
    for (const MarkCase& c : kMarks) {
        SCOPED_TRACE(testing::Message() << "s " << c.s << " at " << c.u << ", " << c.v);
        int32_t ci, cj, q;
        ASSERT_TRUE(find_mark_cell(c.s, c.u, c.v, &ci, &cj, &q));
        const int32_t want = c.code == -1000 ? q & 3
                             : c.code == -1001 ? (q & 1 ? q & 3 : -250)
                             : c.code == -1002 ? (q & 1 ? 90 : -250)
                                               : c.code;
        int16_t code = 0;
        EXPECT_EQ(LABTXT_StreetsMarks(f.t, 256 * ci + c.u, 256 * cj + c.v, &code), 1.0);
        EXPECT_EQ(code, want);
    }
}

TEST(StreetMarks, RoadPointBesideEveryMark) {
    CityFixture f;
    // u = 5, v = 128 lies in the road band and no mark reaches it.
    for (int32_t s = 0; s < 16; ++s) {
        int32_t ci, cj, q;
        ASSERT_TRUE(find_mark_cell(s, 5, 128, &ci, &cj, &q));
        int16_t code = 0;
        EXPECT_EQ(LABTXT_StreetsMarks(f.t, 256 * ci + 5, 256 * cj + 128, &code), 1.0) << s;
        EXPECT_EQ(code, -50) << s;
    }
}

enum class Where { Centre, Side, Block };
struct BandCase {
    int32_t b, u, v;
    Where where;
};
// Points away from every mark, so a centre line shows the road code.
const BandCase kBands[] = {
    {5, 128, 100, Where::Centre},  {5, 118, 100, Where::Side},   {5, 138, 100, Where::Side},
    {6, 100, 100, Where::Block},   {7, 100, 128, Where::Block},  {8, 100, 128, Where::Centre},
    {9, 100, 116, Where::Side},    {10, 128, 100, Where::Block}, {11, 128, 100, Where::Centre},
    {11, 190, 100, Where::Centre}, {11, 180, 100, Where::Side},  {11, 160, 100, Where::Block},
    {12, 100, 190, Where::Centre}, {12, 100, 200, Where::Side},  {12, 190, 100, Where::Block},
    {13, 128, 100, Where::Centre}, {13, 100, 128, Where::Centre}, {13, 118, 100, Where::Side},
    {13, 100, 140, Where::Side},   {13, 100, 100, Where::Block}, {0, 128, 100, Where::Block},
    {4, 15, 100, Where::Side},     {14, 100, 235, Where::Block}, {14, 100, 236, Where::Side},
};

TEST(StreetMarks, InnerStreetsAndKerbs) {
    CityFixture f;
    for (const BandCase& c : kBands) {
        SCOPED_TRACE(testing::Message() << "b " << c.b << " at " << c.u << ", " << c.v);
        int32_t ci, cj;
        ASSERT_TRUE(find_cell([&](int32_t i, int32_t j) { return (fixH2(i, j) & 15) == c.b; }, &ci, &cj));
        int16_t code = 0;
        const double v = LABTXT_StreetsMarks(f.t, 256 * ci + c.u, 256 * cj + c.v, &code);
        EXPECT_EQ(v, c.where == Where::Centre ? 1.0 : c.where == Where::Side ? 1.01 : 0.0);
        EXPECT_EQ(code, c.where == Where::Centre ? -50 : c.where == Where::Side ? -60 : -1);
    }
    // A centre line carries the marks: mark hash 11 at v = 20.
    for (int32_t j = 0; j < 64; ++j)
        for (int32_t i = 0; i < 64; ++i) {
            if ((fixH2(i, j) & 15) != 5 || (fixH2(2 * i, 2 * j - 1) & 15) != 11) continue;
            int16_t code = 0;
            EXPECT_EQ(LABTXT_StreetsMarks(f.t, 256 * i + 128, 256 * j + 24, &code), 1.0);
            EXPECT_EQ(code, 89);
            return;
        }
    ADD_FAILURE() << "no cell of kind 5 under mark hash 11";
}

TEST(StreetMarks, NegativeAndFarPointsContinueThePattern) {
    CityFixture f;
    for (int32_t i : {-256 * 3 + 5, INT32_MIN, INT32_MAX, -1}) {
        int16_t code = 0;
        const double v = LABTXT_StreetsMarks(f.t, i, 100, &code);
        const int32_t u = i & 255;
        if (u < 11 || u > 245) {
            EXPECT_EQ(v, 1.0);
        } else {
            EXPECT_TRUE(v == 0.0 || v == 1.01 || v == 1.0);
        }
    }
}

}  // namespace
