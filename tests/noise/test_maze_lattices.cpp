// The maze value and the four cell interpolators, driven by small recording
// procedures whose corner values a case chooses.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "hand_cells_fixture.h"
#include "noise/cell_procedures.h"
#include "noise/maze_lattices.h"
#include "noise_fixture.h"

namespace {

// Corner values by position in the cell (00, 10, 01, 11) relative to the
// first corner called; records every call.
struct Corners {
    double v[4] = {0, 0, 0, 0};
    int16_t code[4] = {0, 0, 0, 0};
    vec4 colour[4] = {};
    std::vector<std::pair<int32_t, int32_t>> calls;
    int32_t i0 = 0, j0 = 0;
    int index(int32_t i, int32_t j) {
        if (calls.empty()) i0 = i, j0 = j;
        calls.push_back({i, j});
        return (i != i0 ? 1 : 0) + (j != j0 ? 2 : 0);
    }
};
Corners* gCorners = nullptr;

double value_proc(const KVtables*, int32_t i, int32_t j, double) { return gCorners->v[gCorners->index(i, j)]; }
double coded_proc(const KVtables*, int32_t i, int32_t j, double, int16_t* code) {
    const int n = gCorners->index(i, j);
    *code = gCorners->code[n];
    return gCorners->v[n];
}
double colour_proc(const KVtables*, int32_t i, int32_t j, vec4* c) {
    const int n = gCorners->index(i, j);
    c->x = gCorners->colour[n].x, c->y = gCorners->colour[n].y, c->z = gCorners->colour[n].z;
    return gCorners->v[n];
}

struct MazeTest : ::testing::Test {
    NoiseTables nt;
    Corners corners;
    void SetUp() override { gCorners = &corners; }
    void TearDown() override { gCorners = nullptr; }
};

TEST_F(MazeTest, EveryInterpolatorCallsTheCornersInOrder) {
    // x = −4.0 lies in cell −5 (fraction 1).
    const std::vector<std::pair<int32_t, int32_t>> order = {{-5, 7}, {-4, 7}, {-5, 8}, {-4, 8}};
    float table[16][3] = {};
    vec3 colours[3] = {};
    vec4 out{};
    auto check = [&](const char* name, auto call) {
        corners.calls.clear();
        call();
        EXPECT_EQ(corners.calls, order) << name;
    };
    check("lerp21", [&] { fmazelerp21(nt.t, -4.0, 7.25, 0, value_proc, 2.0); });
    check("cubic", [&] { fmazeColorCubic(nt.t, -4.0, 7.25, 0, coded_proc, table, &out, 2.0); });
    check("ortho", [&] { fmazeColorOrtho(nt.t, -4.0, 7.25, 0, coded_proc, colours, &out); });
    for (int16_t mode : {1, 0, 5, -1, -2, -3, -4, -5, -9})
        check("triangle", [&] { fmazeColorTriangle(nt.t, -4.0, 7.25, colour_proc, &out, mode); });
    // Fraction 1: the value is the column-1 corners'.
    corners.v[1] = 3.0, corners.v[3] = 3.0;
    EXPECT_EQ(fmazelerp21(nt.t, -4.0, 7.25, 0, value_proc, 1.0), 3.0);
}

TEST_F(MazeTest, MazeFloorWallsAndMix) {
    HandCells hc;  // every block's bit is 0 (perm 512): walls on columns i ≡ 0 (mod 4)
    EXPECT_EQ(fmaze(hc.t, 1.3, 1.6, 0.0), -512.0);
    EXPECT_EQ(fmaze(hc.t, 0.0, 1.0, 0.0), 512.0);
    EXPECT_EQ(fmaze(hc.t, 4.0, 2.0, 0.0), 512.0);
    for (double y = -3.1; y < 3.0; y += 0.37) {
        for (double x = -3.3; x < 3.0; x += 0.41) {
            EXPECT_EQ(fmaze(nt.t, x, y, 1.5), fmaze(nt.t, x, y, 1.0));
            EXPECT_EQ(fmaze(nt.t, x, y, -3.0), fmaze(nt.t, x, y, 0.0));
            const double v = fmaze(nt.t, x, y, 0.4);
            EXPECT_GE(v, -512.0);
            EXPECT_LE(v, 512.0);
        }
    }
}

TEST_F(MazeTest, Lerp21Sharpness) {
    corners.v[0] = 1.0, corners.v[1] = 2.0, corners.v[2] = 3.0, corners.v[3] = 4.0;
    for (double fx : {0.25, 0.5, 0.99}) {
        corners.calls.clear();
        const double a = fmazelerp21(nt.t, 6.0 + fx, 2.4, 0, value_proc, 4.0);
        corners.v[0] = -50.0, corners.v[2] = 70.0;
        corners.calls.clear();
        EXPECT_EQ(fmazelerp21(nt.t, 6.0 + fx, 2.4, 0, value_proc, 4.0), a) << fx;
        corners.v[0] = 1.0, corners.v[2] = 3.0;
    }
    corners.calls.clear();
    EXPECT_EQ(fmazelerp21(nt.t, 6.7, 2.9, 0, value_proc, 0.0), 1.0);
}

TEST_F(MazeTest, CubicSharpnessNullTableAndPreviousValue) {
    corners.v[0] = 0.2, corners.v[1] = 1.0, corners.v[2] = -0.5, corners.v[3] = 0.7;
    auto run = [&](double sharpness, const float (*table)[3], vec4 out) {
        corners.calls.clear();
        fmazeColorCubic(nt.t, 3.3, 5.6, 0, coded_proc, table, &out, sharpness);
        return out;
    };
    float table[16][3] = {};
    for (int n = 0; n < 16; ++n) table[n][0] = float(16 * n), table[n][1] = 7, table[n][2] = float(200 - n);
    corners.code[0] = 1, corners.code[1] = 5, corners.code[2] = 9, corners.code[3] = 15;
    const vec4 half = run(0.5, table, {}), one = run(1.0, table, {}), two = run(2.0, table, {});
    EXPECT_EQ(half.x, one.x);
    EXPECT_EQ(half.w, one.w);
    EXPECT_NE(two.w, one.w);
    const vec4 none = run(2.0, nullptr, {9, 9, 9, 9});
    EXPECT_EQ(none.x, 0.0);
    EXPECT_EQ(none.y, 0.0);
    EXPECT_EQ(none.z, 0.0);
    EXPECT_EQ(none.w, two.w);
    // A value ramp reads out's fourth element as it stood on entry.
    for (int16_t& c : corners.code) c = 32;
    const vec4 ramp = run(1.0, table, {0, 0, 0, 1.0});
    EXPECT_FLOAT_EQ(ramp.x, 180.0);
    EXPECT_FLOAT_EQ(ramp.z, 190.0);
}

TEST_F(MazeTest, OrthoUsesOnlyThreeColours) {
    const vec3 colours[4] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {9, 9, 9}};
    for (double offset : {-1.0, -0.2, 0.0, 0.5}) {
        for (double y = -3.1; y < 3.0; y += 0.23) {
            for (double x = -3.3; x < 3.0; x += 0.29) {
                vec4 out{};
                fmazeColorOrtho(nt.t, x, y, offset, LABTXT_omazeA, colours, &out);
                const int n = out.x == 1 ? 0 : out.y == 1 ? 1 : out.z == 1 ? 2 : 3;
                ASSERT_LT(n, 3);
                EXPECT_EQ(out.w <= 0.0, n == 0) << x << "," << y;
            }
        }
    }
}

TEST_F(MazeTest, OrthoEdgeChoices) {
    struct Case {
        double v[4];
        int16_t code[4];
        double fx, fy, value;
        int colour;
    } cases[] = {
        // sum > 0, corner 00 negative: left and bottom; along y wins.
        {{-1, 2, 2, 2}, {0, 0, 0, 0}, 0.25, 0.5, 0.5, 1},
        // Corner 10 negative: right and bottom; along x wins.
        {{2, -1, 2, 2}, {0, 0, 0, 0}, 0.5, 0.1, 0.5, 2},
        // sum > 0, none negative: right and top; along y wins.
        {{1, 2, 1, 3}, {0, 0, 0, 0}, 0.5, 0.5, 2.5, 1},
        // sum < −1: the first positive corner's code (10, code 3).
        {{-2, 1, -2, -2}, {0, 3, 0, 0}, 0.5, 0.5, -0.5, 0},
    };
    const vec3 colours[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const Case& c : cases) {
        for (int n = 0; n < 4; ++n) corners.v[n] = c.v[n], corners.code[n] = c.code[n];
        corners.calls.clear();
        vec4 out{};
        fmazeColorOrtho(nt.t, 2.0 + c.fx, 3.0 + c.fy, 0.0, coded_proc, colours, &out);
        EXPECT_EQ(out.w, c.value);
        EXPECT_EQ(out.x == 1 ? 0 : out.y == 1 ? 1 : 2, c.colour);
    }
    // With an offset that lifts sum < −1 above 0, the code picks colour 2.
    corners.calls.clear();
    vec4 out{};
    fmazeColorOrtho(nt.t, 2.5, 3.5, 1.0, coded_proc, colours, &out);
    EXPECT_EQ(out.w, 0.5);
    EXPECT_EQ(out.z, 1.0);
}

TEST_F(MazeTest, TriangleModes) {
    corners.v[0] = 0, corners.v[1] = 1, corners.v[2] = 0, corners.v[3] = 0;
    corners.colour[0] = {10, 0, 0, 0}, corners.colour[1] = {0, 20, 0, 0};
    corners.colour[2] = {0, 0, 30, 0}, corners.colour[3] = {40, 40, 40, 0};
    auto run = [&](int16_t mode, double fx, double fy, vec4* out) {
        corners.calls.clear();
        return fmazeColorTriangle(nt.t, 2.0 + fx, 3.0 + fy, colour_proc, out, mode);
    };
    // At (0.6, 0.2): t1 = 0.4 < t2 = 0.6, so modes 1 and 0 agree.
    vec4 a{0, 0, 0, 5}, b{0, 0, 0, 5};
    EXPECT_DOUBLE_EQ(run(1, 0.6, 0.2, &a), 0.4);
    EXPECT_EQ(run(0, 0.6, 0.2, &b), run(1, 0.6, 0.2, &a));
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(b.w, 5.0);
    // Mode −3 with no positive corner: 0 and black, fourth element kept.
    for (double& v : corners.v) v = -1.0;
    vec4 c{7, 7, 7, 3};
    EXPECT_EQ(run(-3, 0.3, 0.4, &c), 0.0);
    EXPECT_EQ(c.x, 0.0);
    EXPECT_EQ(c.y, 0.0);
    EXPECT_EQ(c.z, 0.0);
    EXPECT_EQ(c.w, 3.0);
    // Mode −1 below 4: (0, 0, 1) whatever the corners; modes below −5 alike.
    corners.v[0] = 1, corners.v[1] = 2, corners.v[2] = 0.5, corners.v[3] = 0.25;
    vec4 d{0, 0, 0, 8};
    const double v = run(-1, 0.7, 0.7, &d);
    EXPECT_LT(v, 4.0);
    EXPECT_EQ(d.x, 0.0);
    EXPECT_EQ(d.y, 0.0);
    EXPECT_EQ(d.z, 1.0);
    EXPECT_EQ(d.w, 8.0);
    for (int16_t mode : {-6, -100, -32768}) {
        vec4 e{0, 0, 0, 8};
        EXPECT_EQ(run(mode, 0.7, 0.7, &e), v);
        EXPECT_EQ(e.z, 1.0);
    }
    // Mode −1 at or above 4: the nearest corner's colour record.
    for (double& x : corners.v) x = 10.0;
    vec4 f{};
    EXPECT_EQ(run(-1, 0.7, 0.2, &f), 10.0);
    EXPECT_EQ(f.y, 20.0);
    // Mode −2 in a cell of mixed parity (2, 3): the main split's corner.
    vec4 g{};
    run(-2, 0.7, 0.2, &g);
    EXPECT_EQ(g.y, 20.0);
    // Mode −5: the corner of the largest weighted value wins.
    corners.v[3] = 40.0;
    vec4 h{};
    const double w = run(-5, 0.9, 0.9, &h);
    EXPECT_DOUBLE_EQ(w, 40.0);
    EXPECT_DOUBLE_EQ(h.x, 40.0 * 40.0);
}

}  // namespace
