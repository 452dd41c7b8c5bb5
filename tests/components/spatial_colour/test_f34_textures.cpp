// The f34 octave textures (rock and marble, bubbles and multifractals,
// bushes and patchwork): their rows as their descriptions list them, the
// edge cases of their descriptions, the lane settings they put back, and
// the faults mended (each named where it is tested).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "components/expected_params.h"
#include "components/family_tables.h"
#include "components/spatial/spatial_fixture.h"
#include "components/spatial_colour/f34_outputs.h"
#include "components/spatial_colour/f34_texture_frame.h"
#include "engine/core/handler_messages.h"
#include "noise/accumulating_drivers.h"
#include "noise/octave_drivers.h"
#include "noise/bush_textures.h"
#include "noise/rock_textures.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();


struct ExpectedRow {
    short id;
    const char* name;
    ExpectedParam p[3];
    int inputKind, optionKind;
    bool rare;
};

#define AMP(lo, hi, d) {"Amplitude ", lo, hi, d, false}
#define ROUGH(d) {"Roughness ", 0, 1, d, false}
#define FREQ(hi, d) {"Frequency ", 0, hi, d, false}

// Typed from the descriptions: message 6 of rare rows sets the rare flag,
// kind 14 the input kind, class 2 the option kind.
const ExpectedRow kRows[] = {
    {11, " z Granular rock", {AMP(0, 4, 1), ROUGH(0.5), FREQ(8, 2)}, 10, 0, true},
    {10, " z Sulfur Fiberrock", {AMP(0, 4, 1), ROUGH(0.5), FREQ(8, 2)}, 10, 0, true},
    {41, " 3D Facet Rocks", {AMP(0, 8, 1), ROUGH(0.25), FREQ(8, 1)}, 14, 2, true},
    {31, " 3D Random Rects", {AMP(0, 8, 2), ROUGH(0.25), FREQ(8, 1)}, 14, 2, true},
    {37, " 3D Green Marble", {AMP(-16, 16, 1), ROUGH(0.5), FREQ(8, 2)}, 14, 2, true},
    {33, " 3D Lunar rocks", {AMP(-16, 16, 2), ROUGH(0.5), FREQ(8, 2)}, 14, 2, true},
    {43, " 3D Fractal Silex noise", {AMP(-16, 16, 4), ROUGH(0.25), FREQ(8, 1)}, 14, 2, true},
    {30, " 3D granit rocks", {AMP(0, 8, 3), ROUGH(0.5), FREQ(8, 2)}, 14, 2, true},
    {28, " 3D ice cracks ", {AMP(0, 8, 2), ROUGH(0.5), FREQ(8, 1)}, 14, 0, true},
    {45, " 3D fractured rocks ", {AMP(0, 8, 2), ROUGH(0.5), FREQ(8, 1)}, 14, 0, true},
    {40, " 3D Lava Bubbles", {AMP(0, 8, 4), ROUGH(0.5), FREQ(8, 2)}, 14, 2, true},
    {35, " 3D Multi Bubbles", {AMP(-8, 8, 4), {"Color Cycle ", 0, 1, 0.5, false}, FREQ(16, 2)}, 14, 0, false},
    {8, " z Multifractal", {AMP(0, 8, 4), ROUGH(0.5), FREQ(8, 1)}, 10, 2, true},
    {19, " 3D MultiFractal noise ", {AMP(0, 16, 4), ROUGH(0.5), FREQ(8, 1)}, 14, 2, true},
    {36, " 3D Ridged Fractal", {AMP(-16, 16, 1), ROUGH(0.5), FREQ(8, 2)}, 14, 2, true},
    {9, " z Green Bushes", {AMP(0, 8, 1), {"Amount ", 0, 1, 0.5, false}, FREQ(8, 2)}, 10, 2, true},
    {12, " 3D Color Patchwork", {AMP(0, 8, 2), ROUGH(0.5), FREQ(8, 2)}, 10, 0, true},
};

const short kModeRows[] = {41, 31, 37, 33, 43, 30, 40, 8, 19, 36, 9};

}  // namespace

TEST(F34Textures, RowsAreTheDescriptions) {
    for (const ExpectedRow& e : kRows) {
        SCOPED_TRACE(e.id);
        SpatialNode n(kF34, e.id);
        EXPECT_EQ(n.label(kMsgName), e.name);
        EXPECT_EQ(n.node->inputKind, e.inputKind);
        EXPECT_EQ(n.node->outputKind, 16);
        EXPECT_EQ(n.node->optionKind, e.optionKind);
        EXPECT_EQ(n.node->rareMutation != 0, e.rare);
        expect_params(n.node.get(), e.p);
    }
}

// Message 6 turns a non-zero mode into 1 in the rows with a frequency mode
// only; in mode 1 a wavelength of 0 is the frequency 1000, and switching
// modes re-expresses p3 so the frequency stays.
TEST(F34Textures, FrequencyModeRows) {
    for (short id : kModeRows) {
        SCOPED_TRACE(id);
        SpatialNode n(kF34, id);
        n.node->optionMode = 5;
        SendHandlerMessage(n.node.get(), kMsgDefaults);
        EXPECT_EQ(n.node->optionMode, 1);
        n.node->optionMode = 1;
        n.set(1, 0.5, 0);
        if (id != 9 && id != 19) {
            EXPECT_EQ(texture_work(n.node.get()).F, 1000.0);
        }
        n.set(1, 0.5, 0.3);
        const double f = texture_work(n.node.get()).F;
        n.node->optionMode = 0;
        SendHandlerMessage(n.node.get(), kMsgOptionChanged);
        SendHandlerMessage(n.node.get(), kMsgPrepare);
        EXPECT_NEAR(texture_work(n.node.get()).F, f, 1e-12 * f);
        n.node->optionMode = 1;
        SendHandlerMessage(n.node.get(), kMsgOptionChanged);
        SendHandlerMessage(n.node.get(), kMsgPrepare);
        EXPECT_NEAR(n.node->params[2], 0.3, 1e-12);
    }
    // Rows without a mode ignore message 10.
    for (short id : {short(11), short(28), short(45), short(35), short(12)}) {
        SpatialNode n(kF34, id);
        n.node->optionMode = 1;
        n.set(1, 0.5, 0.75);
        SendHandlerMessage(n.node.get(), kMsgOptionChanged);
        EXPECT_EQ(n.node->params[2], 0.75) << id;
    }
    // The multifractal and the bushes in mode 0 with p3 = 0: F = 1e-7.
    for (short id : {short(19), short(9)}) {
        SpatialNode n(kF34, id);
        n.set(1, 0.5, 0);
        EXPECT_EQ(texture_work(n.node.get()).F, 1e-7) << id;
    }
}

// The level textures at or below level 0, or empty, whatever x and y.
TEST(F34Textures, EmptyLevels) {
    struct Case {
        short id;
        double z;
        double o[4];
    } cases[] = {
        {11, 0, {2, 2, 2, 0}},   {11, -3, {2, 2, 2, 0}},    {11, kNaN, {2, 2, 2, 0}}, {10, -0.5, {2, 2, 2, 0}},
        {10, gINFINITY, {2, 2, 2, 0}}, {8, 0, {4, 4, 4, 0}}, {8, -9, {4, 4, 4, 0}},
        // Bushes (A = 2): the ground sinks with the level; an empty one reads 0.
        {9, -4, {8, 8, 6, -1.5 * 2}}, {9, 0, {8, 8, 6, -0.5 * 2}}, {9, kInf, {8, 8, 6, -0.5 * 2}},
        {9, kNaN, {8, 8, 6, -0.5 * 2}},
    };
    for (const Case& c : cases) {
        SpatialNode n(kF34, c.id);
        for (double x : {0.3, -70.0, gINFINITY}) {
            const Out out = outputs(n, x, 1.7, c.z);
            for (int k = 0; k < 4; ++k) EXPECT_EQ(out.o[k], c.o[k]) << c.id << " z " << c.z << " x " << x;
        }
    }
}

// The fade of the level textures: s = 0.5 at z = 2, 1 from z = 4.
TEST(F34Textures, LevelFade) {
    SpatialNode n(kF34, 11);
    outputs(n, 0.3, 0.4, 2.0);
    EXPECT_EQ(n.world->lanes[0].fractal.param1(), 0.5);
    for (double z : {4.0, 9.0}) {
        outputs(n, 0.3, 0.4, z);
        EXPECT_EQ(n.world->lanes[0].fractal.param1(), 1.0);
    }
    // The bushes at z = 2 scale their height from −1: a0 = (a0 + 1)/2 − 1.
    SpatialNode b(kF34, 9);
    fractalsinfos& fi = b.world->lanes[0].fractal;
    for (double x : {0.37, 1.9, -4.2}) {
        const double fourth = outputs(b, x, 0.6, 2.0).o[3];
        fi.param1() = 0.5;
        vec4 a{};
        MFPV4d_procptr(&fi, fp4zBushes, x, 0.6, 0, 0, 0.5, texture_work(b.node.get()).F, 200.0, 0.5, &a);
        EXPECT_DOUBLE_EQ(fourth, 2.0 * (((a.x + 1.0) / 2.0 - 1.0) + 0.5));
    }
}

// The spatial textures: an empty x gives `gINFINITY` on all four outputs;
// an empty (1e250) y or z is evaluated.
TEST(F34Textures, SpatialEmptyX) {
    for (short id : {41, 31, 37, 33, 43, 30, 28, 45, 40, 35, 19, 36, 12}) {
        SpatialNode n(kF34, id);
        for (double x : {gINFINITY, kNaN, -kInf}) {
            const Out out = outputs(n, x, 0.2, 0.3);
            for (int k = 0; k < 4; ++k) EXPECT_EQ(out.o[k], gINFINITY) << id;
        }
        for (const Out& out : {outputs(n, 0.4, gINFINITY, 0.3), outputs(n, 0.4, 0.2, gINFINITY)})
            for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(out.o[k])) << id;
    }
}

// A distant view: the first frequency beyond L/2 blends the flat colour
// with octave 0 while t < 1, and is the flat colour from t = 1.
TEST(F34Textures, DistantViewShowsTheFlatColour) {
    SpatialNode far(kF34, 11, 1e-6);
    for (double x : {0.3, 55.0}) {
        const Out out = outputs(far, x, -2.0, 6.0);
        EXPECT_EQ(out.o[0], 2.0);
        EXPECT_EQ(out.o[1], 2.0);
        EXPECT_EQ(out.o[2], 2.0);
        EXPECT_EQ(out.o[3], 0.0);
    }
    // F = 2, L/2 = 1.5: t = 0.5/(2 × divisor), the flat colour weighted by t.
    SpatialNode near(kF34, 11, 3.0);
    fractalsinfos& fi = near.world->lanes[0].fractal;
    const double t = (2.0 - 1.5) / (2.0 * fi.bandlimit);
    ASSERT_LT(t, 1.0);
    const Out out = outputs(near, 0.3, 0.4, 9.0);
    vec4 a{};
    double weight = 0;
    fi.param1() = 1.0;
    fpZgrainrock(&fi, 0.6, 0.8, 0.0, 0.5, &weight, 1.0, 0, &a);
    EXPECT_DOUBLE_EQ(out.o[1], 8.0 * (a.z + t * (0.25 - a.z)));
}

// At the lane's default count of 16 and a high pixel limit, exactly 16
// octaves are summed.
namespace {
int gCalls = 0;
int counting_grainrock(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp,
                       short octave, vec4* acc) {
    ++gCalls;
    return fpZgrainrock(fi, x, y, z, w, weight, amp, octave, acc);
}
}  // namespace

TEST(F34Textures, SixteenOctavesAtTheDefaultCount) {
    SpatialNode n(kF34, 11, 1e9);
    const Out out = outputs(n, 0.3, 0.4, 5.0);
    fractalsinfos& fi = n.world->lanes[0].fractal;
    vec4 a{};
    gCalls = 0;
    MFPV4d_procptr(&fi, counting_grainrock, 0.3, 0.4, 0, 0, 0.5, 2.0, 1e9 / 2, 0.5, &a);
    EXPECT_EQ(gCalls, 16);
    EXPECT_EQ(out.o[3], 0.5 * a.x);
    EXPECT_EQ(out.o[0], 8.0 * a.y);
}

// Negative amplitudes: the green marble and the ridged fractal give
// A·(a0 − 1), the multi bubbles A·(a3 − 0.33).
TEST(F34Textures, NegativeAmplitudes) {
    struct Case {
        short id;
        double p1, gain, offset;  // A = gain·p1
    } cases[] = {{37, 2, 1.5, 1.0}, {36, 2, 3.0, 1.0}, {35, 2, 4.0, 0.33}};
    for (const Case& c : cases) {
        SpatialNode pos(kF34, c.id), neg(kF34, c.id);
        pos.set(c.p1, 0.5, 2);
        neg.set(-c.p1, 0.5, 2);
        for (double x : {0.3, 1.7}) {
            const double a = outputs(pos, x, 0.2, 0.9).o[3] / (c.gain * c.p1);
            EXPECT_NEAR(outputs(neg, x, 0.2, 0.9).o[3], -c.gain * c.p1 * (a - c.offset), 1e-12) << c.id;
        }
    }
}

TEST(F34Textures, PreparedWorkValues) {
    SpatialNode ice(kF34, 28);
    ice.set(2, 0, 1);
    EXPECT_EQ(texture_work(ice.node.get()).W, 0.6);
    // The multi bubbles rebuild c0 .. c4 when p2 changes.
    SpatialNode mb(kF34, 35);
    mb.set(4, 0.2, 2);
    const TextureWork before = texture_work(mb.node.get());
    mb.set(4, 0.7, 2);
    const TextureWork& after = texture_work(mb.node.get());
    EXPECT_NE(before.colours[0], after.colours[0]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(after.colours[9 + i], before.colours[9 + i]);  // the document colour
        EXPECT_DOUBLE_EQ(after.colours[12 + i], after.colours[i] + 0.35 * (after.colours[9 + i] - after.colours[i]));
    }
}

// Fault 5 and the lane settings: every texture leaves its lane's rotation,
// lacunarity, divisor and colour record as it found them, after a block it
// evaluated and after one it skipped as empty.
TEST(F34Textures, LaneSettingsComeBack) {
    gfunc father{};
    for (const ExpectedRow& e : kRows) {
        SpatialNode n(kF34, e.id);
        n.node->fathers[0] = &father;
        fractalsinfos& fi = n.world->lanes[1].fractal;
        int dummy = 0;
        fi.colors = &dummy;
        for (int empty : {0, 1}) {
            father.lanes[1].recursion = static_cast<uint16_t>(empty);
            n.at(0.3, 0.4, 1.5, 0, 1);
            EXPECT_EQ(fi.colors, &dummy) << e.id;
            EXPECT_EQ(fi.rotsin, 0.5) << e.id;
            EXPECT_EQ(fi.rotcos, 0.8660254) << e.id;
            EXPECT_EQ(fi.lacunarity, 2.0943951024) << e.id;
            EXPECT_EQ(fi.bandlimit, 0.5225351707258652) << e.id;
        }
    }
}

// Bad input: parameters of any value with a document octave count of 32,767
// stop at 200 octaves and give finite values or `gINFINITY`.
TEST(F34Textures, BadParametersAndHugeOctaveCounts) {
    const double bad[] = {kNaN, -kInf, kInf, -1e300, 0.0, -3.0};
    for (const ExpectedRow& e : kRows) {
        SpatialNode n(kF34, e.id, 1e300);
        n.world->lanes[0].fractal.octaves = 32767;
        for (double v : bad)
            for (int k = 0; k < 3; ++k) {
                double p[3] = {1.0, 0.5, 2.0};
                p[k] = v;
                n.node->optionMode = static_cast<uint8_t>(k == 2 ? 7 : 0);
                n.set(p[0], p[1], p[2]);
                const Out out = outputs(n, 0.3, -0.8, 2.5);
                for (int c = 0; c < 4; ++c)
                    ASSERT_TRUE(out.o[c] == gINFINITY || std::isfinite(out.o[c])) << e.id << " p" << k + 1 << " " << v;
            }
    }
}
