// " Tech Noise #" and " City Maps # (xziy)": both message-8 tables, the
// modes outside them, the evaluation against its steps worked out here from
// the textures, the relief pass, the labels from lists 2401 and 2402, the
// mark colours, and a tree of the techno components at one and eight bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "colour_render.h"
#include "components/planar_colour/f24_components.h"
#include "components/spatial_colour/lattice/city_plans.h"
#include "components/spatial_colour/lattice/street_marks.h"
#include "components/spatial_colour/lattice/tower_plots.h"
#include "engine/lifecycle_fixture.h"
#include "noise/cell_colour_cycles.h"
#include "noise/tech_textures.h"
#include "rgba_fixture.h"

namespace {

constexpr short kTechNoise = 56;
constexpr short kCityMaps = 58;

// A row's frequency is perP3 times p3. step, span and base go with p2 to Get8ColorCycle, which
// makes the colours, so a row carries everything message 8 derives except the plan offset.
struct TechRow {
    LatticeProc2D texture;
    double sharpness, perP3, step, span, base;
};
// The message-8 table of " Tech Noise #", row p1.
const TechRow kTechRows[28] = {
    {LABTXT2D_A, 6, 4, 0.1, 255, 0.5},           {LABTXT2D_A, 1, 4, 0.08, 200, 0.5},
    {LABTXT2D_CubeGrid, 5, 4, 0.0625, 192, 0.5}, {LABTXT2D_CubeGrid, 1, 4, 0.0625, 128, 0.5},
    {LABTXT2D_BuildA, 5, 8, 0.032, 200, 0.5},    {LABTXT2D_BuildA, 1, 8, 0.032, 200, 0.5},
    {LABTXT2D_BuildB, 8, 8, 0.015, 128, 0.5},    {LABTXT2D_BuildB, 1, 8, 0.015, 128, 0.5},
    {LABTXT_City, 8, 4, 0.08, 128, 0.5},         {LABTXT_City, 1, 4, 0.2, 128, 0.5},
    {LABTXT2D_TA, 6, 2, 0.145, 160, 0.5},        {LABTXT2D_TA, 1, 2, 0.215, 160, 0.5},
    {LABTXT2D_Hgrid, 5, 2, 0.1, 65, 0.35},       {LABTXT2D_Hgrid, 1, 2, 0.25, 128, 0.1},
    {LABTXT2D_Comput, 5, 2, 0.1, 255, 0.5},      {LABTXT2D_Comput, 1, 2, 0.2, 255, 0.5},
    {LABTXT2D_Network, 5, 2, 0.125, 180, 0.5},   {LABTXT2D_Network, 1, 2, 0.25, 160, 0.5},
    {LABTXT2D_Mayan, 5, 2, 0.0625, 128, 0.5},    {LABTXT2D_Mayan, 1, 2, 0.125, 128, 0.5},
    {LABTXT2D_ASigns, 5, 2, 0.125, 192, 0.5},    {LABTXT2D_ASigns, 1, 2, 0.08, 192, 0.5},
    {LABTXT2D_BSigns, 5, 2, 0.06, 100, 0.2},     {LABTXT2D_BSigns, 1, 2, 0.05, 100, 0.2},
    {LABTXT_StreetsMarks, 2, 32, 0.0625, 100, 0.2}, {LABTXT_StreetsMarks, 1, 32, 0.0625, 100, 0.2},
    {LABTXT_TEK_groundmarks, 2, 4, 0.0625, 100, 0.2}, {LABTXT_TEK_groundmarks, 1, 4, 0.0625, 100, 0.2},
};

// City Maps rows carry no colour settings, because its first three outputs are the point and a
// code rather than a colour. p2 is the amplitude here.
struct CityRow {
    LatticeProc2D kernel;
    double sharpness, perP3;
};
const CityRow kCityRows[10] = {
    {LABTXT_CityA, 8, 8},      {LABTXT_CityA, 2, 8},      {LABTXT_CityB, 8, 8},        {LABTXT_CityB, 1, 8},
    {LABTXT_SparceCity, 16, 8}, {LABTXT_SparceCity, 1, 8}, {LABTXT_InsectCity, 2, 4},  {LABTXT_InsectCity, 1, 4},
    {LABTXT_HighRiseCity, 8, 8}, {LABTXT_HighRiseCity, 2, 8},
};

// The slot holds a generic function pointer. Casting it back to the texture's own type is what
// makes it comparable with the table entries and callable.
LatticeProc2D texture_of(const RgbaNode& n) { return reinterpret_cast<LatticeProc2D>(n.node->procSlot); }
const TechNoiseWork& tech_work(const RgbaNode& n) { return *work_as<TechNoiseWork>(n.node.get()); }

// The first eight of the sixteen entries must equal the cycle built from p2 and the row, and the
// last eight must be zero. Equality is exact because the same function is run on the same
// arguments.
void expect_table(const TechNoiseWork& w, double p2, const TechRow& row, const char* what) {
    float want[8][3];
    Get8ColorCycle(want, p2, row.step, row.span, row.base);
    for (int e = 0; e < 16; ++e)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(w.colours[e][c], e < 8 ? want[e][c] : 0.0f) << what << " entry " << e;
}

TEST(TechNoise2D, MessageEightTableSetsTextureSharpnessFrequencyAndColours) {
    RgbaNode n(kTechNoise);
    for (int k = 0; k < 28; ++k) {
        SCOPED_TRACE(k);
        // The added 0.75 shows that the mode's fraction is dropped and not rounded: 3.75 must
        // still pick row 3.
        n.set(k + 0.75, 0.37, 1.5);
        EXPECT_EQ(texture_of(n), kTechRows[k].texture);
        EXPECT_EQ(tech_work(n).sharpness, kTechRows[k].sharpness);
        // Row 0 gives 4 * 1.5 = 6, while row 24 gives 32 * 1.5 = 48.
        EXPECT_EQ(tech_work(n).frequency, kTechRows[k].perP3 * 1.5);
        // Rows 24 and 25 are the two that use LABTXT_StreetsMarks; the other rows must leave the
        // offset at zero.
        EXPECT_EQ(tech_work(n).offset, k == 24 || k == 25 ? 3.0 : 0.0);
        expect_table(tech_work(n), 0.37, kTechRows[k], "row");
    }
}

TEST(TechNoise2D, ModesOutsideTheTableKeepTextureAndColours) {
    // 28 is the first value past the last row. NaN, 1e300 and -3e9 do not fit an int, so a plain
    // cast of them would be undefined behaviour.
    for (double out : {28.0, -1.0, 1e300, double(NAN), -3e9}) {
        SCOPED_TRACE(out);
        RgbaNode n(kTechNoise);
        n.set(10, 0.6, 3);
        // p2 changes from 0.6 to 0.2 along with the bad mode, so the colour check below can tell
        // kept colours from rebuilt ones.
        n.set(out, 0.2, 3);
        EXPECT_EQ(texture_of(n), LABTXT2D_TA);
        // Texture and colours stay those of mode 10, but sharpness does not: row 10 has 6 and a
        // mode outside the table sets 5. The frequency is 2 * p3 = 6.
        EXPECT_EQ(tech_work(n).sharpness, 5.0);
        EXPECT_EQ(tech_work(n).frequency, 6.0);
        expect_table(tech_work(n), 0.6, kTechRows[10], "kept");
        // The street plan's offset goes with its texture.
        n.set(24, 0.6, 3);
        n.set(out, 0.6, 3);
        EXPECT_EQ(tech_work(n).offset, 3.0);
    }
}

// A node whose first message 8 already holds a mode outside the table (any
// document may) draws mode 2's texture and colours, never a null texture.
TEST(TechNoise2D, FirstModeOutsideTheTableDrawsModeTwo) {
    for (double out : {28.0, -1.0, double(NAN), 1e300}) {
        SCOPED_TRACE(out);
        RgbaNode n(kTechNoise);
        n.node->procSlot = nullptr;  // as bound, before any message 8
        n.set(out, 0.4, 2);
        EXPECT_EQ(texture_of(n), LABTXT2D_CubeGrid);
        // A slot that another component filled (the node rebound in place).
        n.node->procSlot = reinterpret_cast<AnyProc>(LABTXT_CityA);
        // The slot is not null now, but it holds a City Maps kernel, which is in no Tech Noise
        // row. It must be replaced just as an empty slot is, not kept as an earlier mode's texture
        // would be.
        n.set(out, 0.4, 2);
        EXPECT_EQ(texture_of(n), LABTXT2D_CubeGrid);
        EXPECT_EQ(tech_work(n).sharpness, 5.0);
        // This is 2 * p3 = 4, the frequency of a mode outside the table, and not row 2's 4 * 2 =
        // 8. Only the texture and colours come from row 2.
        EXPECT_EQ(tech_work(n).frequency, 4.0);
        expect_table(tech_work(n), 0.4, kTechRows[2], "first");
        const RgbaNode::Out o = n.at4(0.3, 0.7);
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(o[c]));
    }
}

TEST(CityMaps, MessageEightTableAndModesOutsideIt) {
    RgbaNode n(kCityMaps);
    // One node runs through all the modes in order, so 10 arrives straight after 9. The expected
    // LABTXT_CityA then shows that City Maps falls back to a fixed kernel, where Tech Noise keeps
    // its last one.
    for (int k = -2; k < 12; ++k) {
        SCOPED_TRACE(k);
        n.set(k, 1.75, 0.5);
        const CityMapsWork& w = *work_as<CityMapsWork>(n.node.get());
        const bool listed = k >= 0 && k < 10;
        EXPECT_EQ(texture_of(n), listed ? kCityRows[k].kernel : LABTXT_CityA);
        EXPECT_EQ(w.sharpness, listed ? kCityRows[k].sharpness : 6.0);
        // Outside the table the frequency is 8 * 0.5 = 4 with sharpness 6, a value that no listed
        // row has.
        EXPECT_EQ(w.frequency, (listed ? kCityRows[k].perP3 : 8.0) * 0.5);
        EXPECT_EQ(w.amplitude, 1.75);
    }
    n.set(NAN, 1, 1);
    EXPECT_EQ(texture_of(n), LABTXT_CityA);
}

// The clamp matters because callers pass a fraction already multiplied by the sharpness. At
// sharpness 5 a fraction of 0.1 gives 0.5, and from 0.2 onwards the result stays at 1, which
// leaves a flat area and a narrow ramp.
inline double smooth(double f) {
    f = std::clamp(f, 0.0, 1.0);
    return f * f * (3 - 2 * f);
}

// The four corners of the cell of (X, Y) in the order 00, 10, 01, 11.
struct Corners {
    // z holds the texture's value at each corner, and fx and fy hold the position inside the cell.
    // code is what the texture writes through its pointer argument.
    double z[4], fx, fy;
    int16_t code[4];
};
Corners corners_of(const KVtables* t, LatticeProc2D texture, double X, double Y) {
    Corners c;
    // The cast truncates towards zero, so negatives have 1 taken off first: -0.3 becomes -1.3 and
    // then cell -1, with fraction 0.7. An exact -2 lands in cell -3 with fraction 1, which blends
    // to the same corner. The scaled point must fit 32 bits, so this helper is not for far points.
    const int32_t i = X >= 0 ? int32_t(X) : int32_t(X - 1), j = Y >= 0 ? int32_t(Y) : int32_t(Y - 1);
    c.fx = X - i, c.fy = Y - j;
    const int32_t is[4] = {i, i + 1, i, i + 1}, js[4] = {j, j, j + 1, j + 1};
    for (int k = 0; k < 4; ++k) {
        // Cleared before the call, so a texture that does not write a code counts as code 0.
        c.code[k] = 0;
        c.z[k] = texture(t, is[k], js[k], &c.code[k]);
    }
    return c;
}
inline double lerp(double a, double b, double t) { return a + t * (b - a); }

// Tech Noise at (x, y) by its steps.
RgbaNode::Out tech_expected(RgbaNode& n, int mode, double x, double y, bool relief) {
    const TechRow& row = kTechRows[mode];
    // The shift is in lattice units and is added after scaling, so its size on the plane shrinks
    // as p3 grows.
    const double f = row.perP3 * n.node->params[2], shift = row.texture == LABTXT_StreetsMarks ? 3.0 : 0.0;
    const Corners c = corners_of(&n.world->tables, row.texture, f * x + shift, f * y + shift);
    const double s = row.sharpness;
    const double sx = smooth(s > 1 ? c.fx * s : c.fx), sy = smooth(s > 1 ? c.fy * s : c.fy);
    RgbaNode::Out o;
    for (int ch = 0; ch < 3; ++ch) {
        // The relief pass expects black in the three colour outputs, while the fourth output is
        // worked out the same way in both passes.
        if (relief) {
            o.v[ch] = 0;
            continue;
        }
        // Each corner's code is turned into a colour before blending. Codes are labels, so
        // interpolating them would give colours that belong to no corner.
        float col[4][3];
        for (int k = 0; k < 4; ++k) FPROCCOLOR(col[k], tech_work(n).colours, c.code[k], nullptr);
        // Colours run from 0 to 255 and are delivered scaled so that 255 becomes 8.
        o.v[ch] = lerp(lerp(col[0][ch], col[1][ch], sx), lerp(col[2][ch], col[3][ch], sx), sy) * (8.0 / 255.0);
    }
    o.v[3] = 4 * lerp(lerp(c.z[0], c.z[1], sx), lerp(c.z[2], c.z[3], sx), sy);
    return o;
}

// Visits 19 by 19 points from about -1.55 to 1.57, on both sides of zero. The small added
// constants keep the grid off the origin, where a cell edge would lie.
template <typename F>
void over_points(F f) {
    for (int a = -9; a <= 9; ++a)
        for (int b = -9; b <= 9; ++b) f(a * 0.1731 + 0.0071, b * 0.1519 - 0.0113);
}

TEST(TechNoise2D, EvaluatesEveryModeByItsSteps) {
    for (int mode = 0; mode < 28; ++mode)
        for (bool relief : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << (relief ? " relief" : ""));
            RgbaNode n(kTechNoise);
            // The street rows already have 32 units per p3, so p3 = 1 gives frequency 32; the
            // others range from 2.5 * 2 = 5 to 2.5 * 8 = 20.
            n.set(mode, 0.3, mode >= 24 && mode <= 25 ? 1.0 : 2.5);
            // The flag is set in every lane, so the result does not depend on which lane evaluates
            // the point.
            for (LaneRecord& lane : n.world->lanes) lane.fractal.flag = relief ? 1 : 0;
            over_points([&](double x, double y) {
                // The expected colours read the node's own colour table, so this checks the lookup
                // and blending; the table's contents are checked by the message-8 test.
                const RgbaNode::Out got = n.at4(x, y), want = tech_expected(n, mode, x, y, relief);
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 1e-5) << x << ", " << y;
                EXPECT_NEAR(got[3], want[3], 1e-12) << x << ", " << y;
            });
        }
}

// Mode 24 at p3 = 1: 32 lattice units a plane unit, so a street cell of 256
// spans 8 units, and the plan is shifted by 3 units (3/32 of a plane unit):
// the road band's lattice column 0 is at x = −3/32.
TEST(TechNoise2D, StreetPlanAtUnitFrequencySpansEightUnitsShiftedByThreeLatticeUnits) {
    RgbaNode n(kTechNoise);
    n.set(24, 0.25, 1);
    // x maps to 32 * x + 3 = 0.032, just inside column 0, and the next point maps to 256.032, the
    // same place one street cell on. The result 4.0 is height 1 times the output factor 4.
    const double atRoad = n.at4(-3.0 / 32 + 0.001, 4.0)[3];
    const double atRoadNextCell = n.at4(8 - 3.0 / 32 + 0.001, 4.0)[3];
    EXPECT_EQ(atRoad, 4.0);
    EXPECT_EQ(atRoadNextCell, 4.0);
    // Lattice 67 lies inside a block; lattice 11 and 12 on the kerb (plane
    // 8.5/32, which without the shift would be road).
    EXPECT_EQ(n.at4(2.01, 2.01)[3], 0.0);
    // x maps to 8.5 + 3 = 11.5. Mode 24's sharpness of 2 doubles the fraction 0.5 to 1, so column
    // 12 counts in full and its height 1.01 comes out as 4.04.
    EXPECT_DOUBLE_EQ(n.at4(8.5 / 32, 2.01)[3], 4 * 1.01);
}

TEST(CityMaps, EvaluatesByItsStepsAndPassesThePointThrough) {
    for (int mode = 0; mode < 10; ++mode) {
        SCOPED_TRACE(mode);
        RgbaNode n(kCityMaps);
        n.set(mode, 1.5, 0.75);
        const CityRow& row = kCityRows[mode];
        // Gathered over all the points of a mode, to prove that the comparison also met negative
        // corner heights and did not pass on blocks alone.
        bool street = false;
        over_points([&](double x, double y) {
            const double f = row.perP3 * 0.75;
            const Corners c = corners_of(&n.world->tables, row.kernel, f * x, f * y);
            const double sx = smooth(row.sharpness * c.fx), sy = smooth(row.sharpness * c.fy);
            const RgbaNode::Out o = n.at4(x, y);
            // The first two outputs are the plane point itself, before the frequency is applied,
            // so that a later node can go on from it.
            EXPECT_EQ(o[0], x);
            EXPECT_EQ(o[1], y);
            // The third output is the smallest of the four corner codes, not a blend, so it is
            // constant across a cell.
            EXPECT_EQ(o[2], double(*std::min_element(c.code, c.code + 4)));
            // 1.5 is p2, the amplitude; the fixed factor 4 of Tech Noise does not apply here.
            EXPECT_NEAR(o[3], 1.5 * lerp(lerp(c.z[0], c.z[1], sx), lerp(c.z[2], c.z[3], sx), sy), 1e-12);
            street = street || *std::min_element(c.z, c.z + 4) < 0;
        });
        EXPECT_TRUE(street) << "a street corner among the points";
    }
}

TEST(TechNoiseAndCityMaps, EmptyInputsEmptyEveryOutput) {
    for (short id : {kTechNoise, kCityMaps}) {
        RgbaNode n(id);
        EXPECT_TRUE(n.empty_at(gINFINITY, 0.2)) << id;
        EXPECT_TRUE(n.empty_at(0.2, gINFINITY)) << id;
        EXPECT_TRUE(n.empty_at(NAN, 0.2)) << id;
        EXPECT_TRUE(n.empty_at(0.2, -INFINITY)) << id;
        // p2 is NaN in both rounds, and p3 is NaN in the first only. Just NaN is ruled out: an
        // infinite output would still pass.
        for (double p3 : {double(NAN), 2.0}) {
            n.set(n.node->params[0], NAN, p3);
            const RgbaNode::Out o = n.at4(0.3, 0.3);
            for (int c = 0; c < 4; ++c) EXPECT_FALSE(std::isnan(o[c])) << id;
        }
    }
}

TEST(TechNoise2D, MarkCodesTakeTheirGreysAndFixedColours) {
    // The table is all zeros, so any colour that appears must come from the code itself and not
    // from a lookup.
    const float table[16][3] = {};
    struct Case {
        int code;
        float r, g, b;
    };
    // Negative codes give the grey -code - 1, so -50 gives 49 and -1 gives black. The listed codes
    // from 89 upwards have colours of their own.
    const Case cases[] = {{-1, 0, 0, 0},       {-50, 49, 49, 49},    {-60, 59, 59, 59},      {89, 255, 128, 0},
                          {90, 255, 255, 0},   {100, 255, 245, 0},   {102, 255, 255, 128}};
    for (const Case& c : cases) {
        float out[3];
        FPROCCOLOR(out, table, c.code, nullptr);
        EXPECT_EQ(out[0], c.r) << c.code;
        EXPECT_EQ(out[1], c.g) << c.code;
        EXPECT_EQ(out[2], c.b) << c.code;
    }
}

TEST(TechNoiseAndCityMaps, ModeLabelsFromTheirLists) {
    struct Case {
        short id;
        double p1;
        const char* label;
    };
    // 1.9 shows truncation to mode 1. For Tech Noise -1 to -3 have names too, so the plain "Mode "
    // starts at -4 below and at 28 above.
    const Case cases[] = {
        {kTechNoise, 0, "Tech Panels Sharp #"},  {kTechNoise, 1.9, "Tech Panels Smooth #"},
        {kTechNoise, 27, "Ground Marks Smooth #"}, {kTechNoise, 24, "Streets and Marks Sharp #"},
        {kTechNoise, -1, "Tech Panels"},         {kTechNoise, -2, "Tech Noise Sharp #"},
        {kTechNoise, -3, "Tech Noise"},          {kTechNoise, -4, "Mode "},
        {kTechNoise, 28, "Mode "},               {kTechNoise, 1e300, "Mode "},
        {kTechNoise, NAN, "Mode "},              {kCityMaps, 9, "High-Rise City Smooth #"},
        {kCityMaps, 4, "Sparse City Sharp #"},   {kCityMaps, 10, "Mode "},
        {kCityMaps, -9, "Mode "},
    };
    for (const Case& c : cases) {
        RgbaNode n(c.id);
        // The parameter is written directly, without message 8, so the label has to follow from p1
        // alone.
        n.node->params[0] = c.p1;
        EXPECT_EQ(n.label(kMsgParam1), c.label) << c.id << " at " << c.p1;
    }
}

TEST(TechNoiseAndCityMaps, WholeNumberModesFromTheSliders) {
    struct Case {
        short id;
        double s, p1;
        int top;
    };
    // The slider is scaled by the last mode and the fraction dropped: 0.5 * 27 = 13.5 gives 13,
    // and 0.99 * 9 = 8.91 gives 8. Only the full 1.0 reaches the last mode.
    for (Case c : {Case{kTechNoise, 0.5, 13, 27}, Case{kTechNoise, 1.0, 27, 27}, Case{kCityMaps, 0.99, 8, 9},
                   Case{kCityMaps, 1.0, 9, 9}}) {
        RgbaNode n(c.id);
        EXPECT_EQ(n.node->modeListKind, 1);
        EXPECT_EQ(n.node->rangeClass[0], 4);
        EXPECT_EQ(n.node->optionKind, 5);
        double s = c.s, s2 = 0.5, s3 = 0.5;
        SendHandlerMessage(n.node.get(), kMsgSetFromSliders, &s, &s2, &s3);
        EXPECT_EQ(n.node->params[0], c.p1);
        // Reading back overwrites s with the position of the whole mode, so 0.5 returns as 13/27
        // and not as it was sent.
        SendHandlerMessage(n.node.get(), kMsgReadSliders, &s, &s2, &s3);
        EXPECT_DOUBLE_EQ(s, c.p1 / c.top);
    }
}

}  // namespace

// The techno boxes drawn over City Maps' point (x) and a smooth Tech
// Noise's coverage (y).
TEST(F23Render, TechnoBoxesTechNoiseAndCityMapsAreTheSameAtOneAndEightBands) {
    TestWorld w;
    colourrender::prepare_world(w.get());
    gfunc* noise = lifefix::bind(w.get(), kF24, kTechNoise, 0);
    noise->params[0] = 13;
    gfunc* city = lifefix::bind(w.get(), kF24, kCityMaps, 0);
    city->params[2] = 0.5;
    gfunc* boxes = lifefix::bind(w.get(), kF23, 30, 1, city, noise);
    // The boxes' second input takes the noise's fourth output, its height, instead of the first
    // output, a colour channel.
    boxes->selectors[1] = kSelectorFirstOutput + 3;
    boxes->params[2] = 0.25;
    colourrender::expect_same_at_one_and_eight_bands(w.get(), "techno tree");
}

namespace {

// A block whose samples share cells, leave them and come back (empty ones
// between): every sample as it is alone.
TEST(TechnoComponents, SamplesThatShareACellInABlockMatchTheSampleAlone) {
    // outputs limits the comparison to the channels the component fills: three for the boxes and
    // four for the two noises.
    struct Node {
        short type, id;
        double p1, p2, p3;
        int outputs;
    };
    const Node nodes[] = {{kF23, 30, 4, 1, 2, 3}, {kF24, kTechNoise, 2, 0.3, 2, 4}, {kF24, kTechNoise, 25, 0.3, 1, 4},
                          {kF24, kCityMaps, 4, 1, 2, 4}};
    // The x values near 0.1 fall in one cell: in Tech Noise mode 2 at p3 = 2 the frequency is 8,
    // so 0.101 to 0.105 map to 0.808 to 0.84. The 0.9, the -0.7 and the empty samples between them
    // would expose cell data carried over wrongly.
    const double xs[kBlock] = {0.101, 0.102, 0.9, 0.103, gINFINITY, 0.104, -0.7, 0.105};
    const double ys[kBlock] = {0.3, 0.3001, 0.3, 0.3002, 0.3, gINFINITY, 0.3, 0.3003};
    for (const Node& d : nodes) {
        PlanarNode n(d.type, d.id);
        n.set(d.p1, d.p2, d.p3);
        for (int k = 0; k < kBlock; ++k) n.xs[0][k] = xs[k], n.ys[0][k] = ys[k];
        n.node->eval(n.node.get(), 0);
        // The block's results are copied out first, because n.at evaluates the same node again and
        // can overwrite its lane.
        double block[4][kBlock];
        for (int c = 0; c < d.outputs; ++c)
            for (int k = 0; k < kBlock; ++k) block[c][k] = n.node->lanes[0].outputs[c][k];
        for (int k = 0; k < kBlock; ++k)
            for (int c = 0; c < d.outputs; ++c)
                EXPECT_EQ(block[c][k], n.at(xs[k], ys[k], c)) << d.type << "/" << d.id << " sample " << k;
    }
}

}  // namespace

namespace {

// Lattice points beyond the 32-bit range saturate their cells, whose
// neighbours wrap (UBSan watches): every mode stays finite there.
TEST(TechNoiseAndCityMaps, FarPointsStayFiniteInEveryMode) {
    // At p3 = 64 the lowest frequency is 2 * 64 = 128, so even the last value, about 33.5 million,
    // maps to about 4.29e9, past the 32-bit limit. At 1e200 the scaled point is still a finite
    // double but far beyond any integer type.
    const double far[] = {3e9, -3e9, 1e200, -1e200, 2147483647.5 / 64};
    for (short id : {kTechNoise, kCityMaps})
        for (int mode = 0; mode < (id == kTechNoise ? 28 : 10); ++mode) {
            RgbaNode n(id);
            n.set(mode, 0.5, 64);
            for (double x : far)
                for (double y : far) {
                    const RgbaNode::Out o = n.at4(x, y);
                    for (int c = 0; c < 4; ++c)
                        ASSERT_TRUE(std::isfinite(o[c])) << id << " mode " << mode << " at " << x << ", " << y;
                }
        }
}

}  // namespace
