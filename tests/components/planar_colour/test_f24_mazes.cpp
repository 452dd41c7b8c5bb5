// The f24 mazes and Mondrian patterns, and the hexagonal maze's colourer and
// cell procedure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "colour/colour_tables.h"
#include "components/planar_colour/f24_components.h"
#include "noise/cell_colour_cycles.h"
#include "noise/cell_procedures.h"
#include "noise/jittered_cells.h"
#include "noise/maze_lattices.h"
#include "rgba_fixture.h"

namespace {

// Equals 8/255, the factor from a palette value in 0 to 255 to colour units, so 255 becomes 8.
constexpr double kUnit = 0.03137254901960784;

// Points spread over many cells of every lattice.
std::vector<std::pair<double, double>> spread_points() {
    // A 60 × 60 grid with x from about -4.11 to 3.98 and y from about -3.52 to 3.40. The small
    // offsets keep the middle point off the origin.
    std::vector<std::pair<double, double>> p;
    for (int a = 0; a < 60; ++a)
        for (int b = 0; b < 60; ++b) p.push_back({(a - 30) * 0.1371 + 0.003, (b - 30) * 0.1173 - 0.002});
    return p;
}

// A fixture lattice: corner (i, j) has code i + 2j (mod 4) and value 1.
int gCalls = 0;
int32_t gCallI[8], gCallJ[8];
// Logs the corner, with slots wrapping after eight calls, so a test that reads the log must reset
// gCalls first. The return value is 1 for odd i and 0 for even i; & 1 also works for negative
// indices, so (3, -1) gives code 3.
double corner_codes(const KVtables*, int32_t i, int32_t j, double, int16_t* code) {
    gCallI[gCalls % 8] = i;
    gCallJ[gCalls % 8] = j;
    ++gCalls;
    *code = int16_t(((i & 1) + 2 * (j & 1)) & 3);
    return (i & 1) ? 1.0 : 0.0;
}
constexpr vec3 kFour[4] = {{10, 0, 0}, {0, 20, 0}, {0, 0, 30}, {40, 40, 40}};

}  // namespace

TEST(F24Mazes, EmptyXGivesFourEmptiesWhateverY) {
    for (short id : {4, 5, 6, 7}) {
        RgbaNode n(id);
        for (double y : {0.0, -3.5, gINFINITY}) EXPECT_TRUE(n.empty_at(gINFINITY, y)) << id;
    }
}

TEST(F24Mazes, AmplitudeZeroIsHalfColourAndNoCoverage) {
    for (short id : {4, 5, 6, 7}) {
        RgbaNode full(id), zero(id);
        // At p1 = 0 the colour scale 0.5·p1 + 0.5 is 0.5 and at p1 = 1 it is 1, hence the factor
        // of one half below.
        zero.set(0, full.node->params[1], full.node->params[2]);
        full.set(1, full.node->params[1], full.node->params[2]);
        for (auto [x, y] : spread_points()) {
            auto a = full.at4(x, y), b = zero.at4(x, y);
            ASSERT_EQ(b[3], 0.0) << id;
            for (int c = 0; c < 3; ++c) ASSERT_NEAR(b[c], 0.5 * a[c], 1e-12) << id;
        }
    }
}

TEST(F24Mazes, CoverageFloorsAndTheCityStreets) {
    for (short id : {4, 5, 7}) {
        RgbaNode n(id);
        n.set(2, 0.5, 3);
        // Starts at 0, so the check bounds negative coverage: with p1 = 2 it may go no lower than
        // -2. Id 6 is left out of the loop because its streets reach -6.
        double lowest = 0;
        for (auto [x, y] : spread_points()) lowest = std::min(lowest, n.at4(x, y)[3]);
        EXPECT_GE(lowest, -2.0) << id;
    }
    RgbaNode city(6);
    city.set(2, 0.5, 4);
    EXPECT_DOUBLE_EQ(city.at4(0.001, 0.3)[3], -6.0);  // every corner on the street i = 0, 1
}

TEST(F24Mazes, MessageEightFillsTheColourTables) {
    const double p2 = 0.37;
    float triple[3][3];
    GetTripleFColorCycle(triple, p2, 1);
    for (short id : {4, 6}) {
        RgbaNode n(id);
        // set() has to overwrite this fill in each entry checked below; an entry the handler
        // skipped would read as a huge float and not as black.
        std::memset(n.node->work, 0x7f, sizeof n.node->work);  // whatever an earlier binding left
        n.set(1, p2, 4);
        const auto& w = *work_as<F24MazeFloatWork>(n.node.get());
        for (int e = 0; e < 3; ++e)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(w.colours[e][c], triple[e][c]);
        const float fixed[4] = {128, 255, 0, id == 6 ? 64.0f : 0.0f};
        for (int e = 3; e < 7; ++e)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(w.colours[e][c], fixed[e - 3]) << id << " " << e;
        for (int e = 7; e < 16; ++e)  // codes up to 15 read black
            for (int c = 0; c < 3; ++c) EXPECT_EQ(w.colours[e][c], 0.0f) << id << " " << e;
        // p3 is 4 for both nodes: id 6 doubles it, id 4 keeps it.
        EXPECT_EQ(w.frequency, id == 6 ? 8.0 : 4.0);
    }
    for (short id : {5, 7}) {
        RgbaNode n(id);
        n.set(1, p2, 2);
        vec3 want[3];
        GetTripleColorCycle(want, p2, id == 5 ? 1 : 0);
        const auto& w = *work_as<F24MazeVecWork>(n.node.get());
        for (int e = 0; e < 3; ++e) {
            EXPECT_EQ(w.colours[e].x, want[e].x) << id;
            EXPECT_EQ(w.colours[e].y, want[e].y) << id;
        }
        if (id == 7) {
            EXPECT_EQ(w.colours[3].z, 128.0);
        }
    }
}

TEST(F24Mazes, CubicColourerReadsEveryCodeOfTheWorkTable) {
    // A procedure giving code 15 everywhere: the table's last entry, black.
    RgbaNode n(4);
    // Without captures the lambda converts to the plain function pointer that the colourer takes.
    auto code15 = [](const KVtables*, int32_t, int32_t, double, int16_t* code) {
        *code = 15;
        return 1.0;
    };
    const auto& w = *work_as<F24MazeFloatWork>(n.node.get());
    vec4 v = {0, 0, 0, 0};
    fmazeColorCubic(&n.world->tables, 0.3, 0.6, 0.0, code15, w.colours, &v, 8.0);
    EXPECT_EQ(v.x, 0.0);
    EXPECT_EQ(v.w, 1.0);
}

TEST(F24Mazes, HexagonalMazeHashAndCodes) {
    RgbaNode n(7);
    const KVtables* t = &n.world->tables;
    for (int32_t i : {-7, -2, -1, 0, 5, 3000000})
        for (int32_t j : {-9, -4, -1, 0, 6}) {
            // The arithmetic shift rounds down, so corners -2 and -1 share block -1. All four
            // corners of a 2 × 2 block thus get the same h, and h % 3 picks which two of them are
            // set: the diagonal of equal parity, the even i, or the even j.
            const uint32_t h = t->perm[jitter_hash(t, i >> 1, j >> 1) & kPermMask];
            int16_t code = -1;
            const double v = LABTXT_Hmaze(t, i, j, 0.0, &code);
            int want = 0;
            if (h % 3 == 0 && ((i ^ j) & 1) == 0) want = 1;
            if (h % 3 == 1 && (i & 1) == 0) want = 2;
            if (h % 3 == 2 && (j & 1) == 0) want = 3;
            EXPECT_EQ(code, want) << i << " " << j;
            EXPECT_EQ(v, want ? 1.0 : 0.0);
        }
}

TEST(F24Mazes, HexaColourerCornersTrianglesAndModes) {
    KVtables t{};
    vec4 out;
    gCalls = 0;
    // Rounding down gives cell (2, -2) with fractions 0.7 and 0.8. The codes at 00, 10, 01 and 11
    // are then 0, 1, 2 and 3, and all four corners are read although the triangle uses three.
    fmazeColorHexa(&t, 2.7, -1.2, 0.0, corner_codes, kFour, &out, 1);
    ASSERT_EQ(gCalls, 4);
    const int32_t wantI[4] = {2, 3, 2, 3}, wantJ[4] = {-2, -2, -1, -1};  // 00, 10, 01, 11
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(gCallI[c], wantI[c]);
        EXPECT_EQ(gCallJ[c], wantJ[c]);
    }
    // fu = 0.7 > fv = 0.8? no: the triangle 00, 01, 11, weights 0.2, 0.1, 0.7 (values 0, 0, 1).
    EXPECT_NEAR(out.w, 2 * 0.7 - 1, 1e-12);
    EXPECT_EQ(out.x, kFour[3].x);  // corner 11 weighs over one half: its code 3
    // fu = 0.9 > fv = 0.1: triangle 00, 10, 11 with weights 0.1, 0.8, 0.1.
    fmazeColorHexa(&t, 0.9, 0.1, 0.0, corner_codes, kFour, &out, 1);
    EXPECT_EQ(out.y, kFour[1].y);
    // Corners 10 and 11 have odd i and so value 1: the blended value is 0.8 + 0.1 = 0.9, mapped
    // from 0..1 to -1..1.
    EXPECT_NEAR(out.w, 2 * 0.9 - 1, 1e-12);
    // The centre of triangle 00, 10, 11: three different codes 0, 1, 3.
    fmazeColorHexa(&t, 2.0 / 3, 1.0 / 3, 0.0, corner_codes, kFour, &out, 1);
    // Each weight is 1/3, so no corner passes one half, and mode 1 gives the flat grey 32 instead
    // of a table entry.
    EXPECT_EQ(out.x, 32.0);
    EXPECT_EQ(out.z, 32.0);
    // Other modes blend the three entries by weight.
    fmazeColorHexa(&t, 2.0 / 3, 1.0 / 3, 0.0, corner_codes, kFour, &out, 0);
    EXPECT_NEAR(out.x, (10 + 0 + 40) / 3.0, 1e-9);
    EXPECT_NEAR(out.y, (0 + 20 + 40) / 3.0, 1e-9);
}

TEST(F24Mazes, HexagonalMazeGreyWhereThreeCodesMeet) {
    RgbaNode n(7);
    const double f = 2, scale = 1.5 * kUnit;  // p1 = 2: colour scale (2·0.5 + 0.5)·8/255
    n.set(2, 0.5, f);
    const KVtables* t = &n.world->tables;
    int found = 0;
    for (int32_t i = -20; i < 20 && found < 3; ++i)
        for (int32_t j = -20; j < 20 && found < 3; ++j) {
            int16_t a, b, d;
            LABTXT_Hmaze(t, i, j, 0, &a);
            LABTXT_Hmaze(t, i + 1, j, 0, &b);
            LABTXT_Hmaze(t, i + 1, j + 1, 0, &d);
            if (a == b || a == d || b == d) continue;
            // The centre of the triangle (i, j), (i + 1, j), (i + 1, j + 1) back in the plane.
            const double u = i + 2.0 / 3, v = j + 1.0 / 3, w = v / f;
            // Undoes the skew u = f·(x + 0.5·w), y = w·√3/2. For i = j = 0: u = 2/3, v = 1/3, w =
            // 1/6, so the sample lies at about (0.25, 0.144).
            auto o = n.at4(u / f - 0.5 * w, w * 0.8660254);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(o[c], 32 * scale, 1e-9) << i << " " << j;
            ++found;
        }
    EXPECT_GT(found, 0);
}
