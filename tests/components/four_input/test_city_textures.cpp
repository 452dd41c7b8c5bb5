// " City Light & Reflection #" (f42 id 31) and " City Textures # (xziy)"
// (f44 id 16): labels, preparation, the lights taken from the host array,
// the plane shift below ground, the relief pass and the empty samples.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#include "components/four_input/city_textures.h"
#include "components/render_fixture.h"
#include "components/spatial_colour/lattice/city_districts.h"
#include "components/spatial_colour/lattice/light_sampler.h"
#include "engine/world_fixture.h"
#include "four_input_fixture.h"
#include "noise/cell_colour_cycles.h"
#include "noise/kv_tables.h"

namespace {

// The tests build f42 and f44 nodes in the FourInputNode fixture, prepare them with set(),
// evaluate one block and compare the outputs with values computed by calling the lattice samplers
// directly. The expected values repeat the node's own steps: scale a coordinate by f, take off
// 0.4375, and pass w as the height between x and y. Preparation leaves its results in the node's
// work record and procSlot, so a test that reads or alters either does so after set() and before
// evaluating. One further test renders whole trees, with the light node feeding the texture node.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// This is a reference to the node's live record, so a later set() shows through it. Copy the
// record to keep a state for comparison.
const CityTextureWork& work_of(const FourInputNode& n) { return *work_as<CityTextureWork>(n.node.get()); }

template <typename P>
P kernel_of(const FourInputNode& n) {
    // The slot carries no type and the cast checks nothing, so P has to match the node:
    // LatticeProcAR for f42, LatticeProc3D for f44.
    return reinterpret_cast<P>(n.node->procSlot);
}

// Light and reflection straight from the sampler, as the component should
// place a point: (plane x, height, plane y), 64·p3 cells per unit.
LightSample direct_light(const KVtables* t, LatticeProcAR kernel, double f, double s, double x, double y, double z,
                         double w, int16_t lit) {
    // The plot code is cut towards zero, so −0.9 becomes 0 and not −1. z must be finite and fit 16
    // bits. The second entry says whether the lights are on.
    int16_t code[2] = {int16_t(std::trunc(z)), lit};
    // The height w goes in the middle and y goes last. At f = 128, x = 0.5 lands at 64 − 0.4375 =
    // 63.5625 cells.
    return lattice_light_sample(t, f * x - 0.4375, f * w - 0.4375, f * y - 0.4375, kernel, s, code);
}

// A point of district 2 (mode 2, defaults) where the lights change the light
// value.
struct LitPoint {
    // The order is that of inputs 1 to 4. LightsComeFromTheHostArray indexes the values from x on,
    // so reordering them would feed the wrong inputs.
    double x, y, z, w;
};
// The frequency 128 and sharpness 3.0 are those prepared for mode 2 with p3 = 2. They must change
// together with the set() call of the test that uses the point.
LitPoint point_where_lights_matter(const KVtables* t) {
    for (int i = 0; i < 4000; ++i) {
        // x and y move on at every step while the height cycles through 97 values from 0.05 to
        // about 0.405, so the search meets many columns at many heights.
        const double x = 0.013 * i, y = 0.0071 * i, w = 0.05 + 0.0037 * (i % 97);
        const LightSample on = direct_light(t, LABTextureAR_City2, 128, 3.0, x, y, 3, w, 1);
        const LightSample off = direct_light(t, LABTextureAR_City2, 128, 3.0, x, y, 3, w, 0);
        // The two calls differ only in the light flag, so an exact comparison is enough to show
        // that the lights had an effect here.
        if (on.light != off.light) return {x, y, 3, w};
    }
    // This records the failure but does not stop the test, so a point still has to be returned.
    ADD_FAILURE() << "no lit window found";
    return {0, 0, 0, 0};
}

// Fills the first block of input i with one value per sample.
template <typename F>
void fill_block(FourInputNode& n, F value) {
    // Only channel 0 is written, which is what a scalar input reads. An input set to a packed link
    // would also need its other channels filled.
    for (int k = 0; k < kBlock; ++k) {
        const double v[4] = {value(k, 0), value(k, 1), value(k, 2), value(k, 3)};
        for (int i = 0; i < 4; ++i) n.in[i][0][k] = v[i];
    }
}

// A block of points across cells, storeys, plot codes −3..3 and the ground
// (z and w negative together for some: the shifted plane).
double grid_point(int block, int k, int i) {
    // The 8 is the block length, so successive blocks continue one sequence. Codes run −3, 2, 0,
    // −2, 3, 1, −1 and repeat, while the height is negative up to j = 5 and positive from j = 6.
    const int j = 8 * block + k;
    switch (i) {
        case 0: return 0.037 * j - 0.2;
        case 1: return 0.3 - 0.029 * j;
        case 2: return (j * 5) % 7 - 3;
        default: return 0.011 * j - 0.06;
    }
}

}  // namespace

TEST(CityTextures, LabelsNameTheDistrictAndTheEdgeStyle) {
    struct Case {
        short type, id;
        double p1;
        const char* label;
    };
    // The mode is p1 cut to a whole number: 7.9 acts as 7, district 7 / 2 = 3, and being odd takes
    // the smooth name. Values that are not numbers or fit no mode must end in the bare label.
    const Case cases[] = {
        {kF42, 31, 0, "Downtown Sharp #"},
        {kF42, 31, 1, "Downtown Smooth #"},
        {kF42, 31, 7.9, "Old Town Smooth #"},
        {kF44, 16, 3, "Harbour District Soft #"},
        {kF44, 16, 4, "Suburbs Sharp #"},
        {kF44, 16, -1, "Downtown"},  // div 2 rounds towards zero; a negative odd mode has no suffix
        {kF44, 16, -2, "Mode "},
        {kF44, 16, 8, "Mode "},
        {kF42, 31, kNaN, "Mode "},
        {kF42, 31, 1e300, "Mode "},
        {kF42, 31, -1e300, "Mode "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " p1 " << c.p1);
        FourInputNode n(c.type, c.id);
        // The parameter is written without a prepare message, so the label has to come from the
        // parameter itself and not from prepared values.
        n.node->params[0] = c.p1;
        EXPECT_EQ(n.label(kMsgParam1), c.label);
    }
    FourInputNode light(kF42, 31), texture(kF44, 16);
    EXPECT_EQ(light.label(kMsgName), " City Light & Reflection #");
    EXPECT_EQ(texture.label(kMsgName), " City Textures # (xziy)");
    EXPECT_EQ(light.label(kMsgParam2), "Amount ");
    EXPECT_EQ(texture.label(kMsgParam2), "Color Cycle ");
    EXPECT_EQ(texture.label(kMsgParam3), "Frequency ");
}

TEST(CityTextures, DefaultsAndSliders) {
    FourInputNode light(kF42, 31), texture(kF44, 16);
    SendHandlerMessage(light.node.get(), kMsgDefaults);
    SendHandlerMessage(texture.node.get(), kMsgDefaults);
    EXPECT_EQ(light.node->params[0], 2);
    EXPECT_EQ(light.node->params[1], 1);
    EXPECT_EQ(light.node->params[2], 2);
    EXPECT_EQ(texture.node->params[1], 0.25);
    EXPECT_EQ(light.node->inputKind, 12);
    EXPECT_EQ(light.node->outputKind, 5);
    EXPECT_EQ(texture.node->inputKind, 12);
    EXPECT_EQ(texture.node->outputKind, 16);
    for (const FourInputNode* n : {&light, &texture}) {
        EXPECT_EQ(n->node->optionKind, 5);
        EXPECT_EQ(n->node->modeListKind, 1);
        EXPECT_EQ(n->node->rangeClass[0], 4);
    }
    // The same three slider positions serve both nodes. The first slider spans 0 to 7 and the
    // result is cut, so mode 7 is reached only at the very end of the slider.
    double a = 0.99, b = 0.5, c = 0.5;
    SendHandlerMessage(light.node.get(), kMsgSetFromSliders, &a, &b, &c);
    EXPECT_EQ(light.node->params[0], 6);  // trunc(6.93)
    EXPECT_EQ(light.node->params[1], 1);
    EXPECT_EQ(light.node->params[2], 4);
    SendHandlerMessage(texture.node.get(), kMsgSetFromSliders, &a, &b, &c);
    EXPECT_EQ(texture.node->params[1], 0.5);
}

TEST(CityTextures, PreparationPicksKernelSharpnessAndFrequency) {
    FourInputNode light(kF42, 31), texture(kF44, 16);
    light.set(2, 1, 2);
    EXPECT_EQ(work_of(light).f, 128);  // one cell spans 1/128 of a unit at the default frequency
    EXPECT_EQ(work_of(light).s, 3.0);
    EXPECT_EQ(kernel_of<LatticeProcAR>(light), LABTextureAR_City2);
    // Mode 7 is district 3 and odd, hence the classic kernel and the lower sharpness; f is 64 ·
    // 0.5 = 32. The loop below relies on this call, since the kernel it expects to be kept is the
    // one installed here.
    light.set(7, 1, 0.5);
    EXPECT_EQ(work_of(light).f, 32);
    EXPECT_EQ(work_of(light).s, 1.25);
    EXPECT_EQ(kernel_of<LatticeProcAR>(light), LABTextureAR_CityClassic);
    // Modes outside 0..7 keep the kernel; σ follows p1's parity.
    for (double p1 : {8.0, -1.0, 1e9, kNaN}) {
        light.set(p1, 1, 2);
        EXPECT_EQ(kernel_of<LatticeProcAR>(light), LABTextureAR_CityClassic) << p1;
    }
    // −1 counts as odd for the sharpness, although the label gives the same value no edge suffix.
    light.set(-1, 1, 2);
    EXPECT_EQ(work_of(light).s, 1.25);
    texture.set(1, 0.25, 2);
    EXPECT_EQ(kernel_of<LatticeProc3D>(texture), LABTexture_City1);
    // A copy is needed, because the next set() works on the record that work_of refers to.
    const CityTextureWork before = work_of(texture);
    texture.set(9, 0.25, 2);
    EXPECT_EQ(kernel_of<LatticeProc3D>(texture), LABTexture_City1);
    EXPECT_EQ(std::memcmp(before.table, work_of(texture).table, sizeof before.table), 0) << "record kept";
    // Non-finite p2, p3: the defaults in the prepared values, the parameters unchanged.
    texture.set(0, kNaN, std::numeric_limits<double>::infinity());
    // 128 is 64 times the default p3 of 2.
    EXPECT_EQ(work_of(texture).f, 128);
    EXPECT_EQ(work_of(texture).amount, 0.25);
    EXPECT_TRUE(std::isnan(texture.node->params[1]));
}

TEST(CityTextures, AModeNeverValidInstallsTheDefaultMode) {
    for (double p1 : {-5.0, 8.0, kNaN}) {
        SCOPED_TRACE(p1);
        FourInputNode light(kF42, 31), texture(kF44, 16), reference(kF44, 16);
        // The constructor has already sent a prepare message, and an invalid mode keeps the kernel
        // it finds. Clearing the slot leaves nothing to keep, which forces the fallback.
        light.node->procSlot = nullptr;
        texture.node->procSlot = nullptr;
        light.set(p1, 1, 2);
        texture.set(p1, 0.25, 2);
        EXPECT_EQ(kernel_of<LatticeProcAR>(light), LABTextureAR_City2);
        // The sharpness also comes from the default mode here: −5 is odd, yet the result is 3.0
        // and not 1.25 as it is when a kernel is kept.
        EXPECT_EQ(work_of(light).s, 3.0);
        EXPECT_EQ(kernel_of<LatticeProc3D>(texture), LABTexture_City2);
        reference.set(2, 0.25, 2);
        // The comparison runs from the colour table to the end of the node's work area, so any
        // bytes behind the table must agree too.
        EXPECT_EQ(std::memcmp(work_of(reference).table, work_of(texture).table, sizeof reference.node->work -
                                                                                     offsetof(CityTextureWork, table)),
                  0);
    }
    // Evaluated with no kernel at all (never prepared): empty outputs.
    FourInputNode light(kF42, 31), texture(kF44, 16);
    // The slot is cleared after preparation and no set() follows, so evaluation itself meets the
    // null kernel.
    light.node->procSlot = nullptr;
    texture.node->procSlot = nullptr;
    EXPECT_EQ(light.at(0.3, 0.2, 1, 0.1, 0), gINFINITY);
    EXPECT_EQ(light.out(1), gINFINITY);
    texture.at(0.3, 0.2, 1, 0.1);
    for (int o = 0; o < 4; ++o) EXPECT_EQ(texture.out(o), gINFINITY);
}

TEST(CityTextures, EvenAndOddModesDifferOnlyInSharpness) {
    for (short type : {kF42, kF44}) {
        const short id = type == kF42 ? 31 : 16;
        FourInputNode even(type, id), odd(type, id);
        // Modes 4 and 5 both halve to district 2, so they share a kernel and differ in parity.
        even.set(4, 0.7, 1.5);
        odd.set(5, 0.7, 1.5);
        EXPECT_NE(work_of(even).s, work_of(odd).s);
        // The sharpness is overwritten in the prepared record. Another set() on this node would
        // compute it again and undo the change; at() only evaluates.
        work_as<CityTextureWork>(odd.node.get())->s = work_of(even).s;
        for (int i = 0; i < 50; ++i) {
            const double x = 0.017 * i, y = 0.3 - 0.011 * i, z = i % 5, w = 0.002 * i;
            even.at(x, y, z, w);
            odd.at(x, y, z, w);
            for (int o = 0; o < (type == kF42 ? 2 : 4); ++o) EXPECT_EQ(even.out(o), odd.out(o)) << i;
        }
    }
}

TEST(CityTextures, LightsComeFromTheHostArray) {
    FourInputNode n(kF42, 31);
    n.set(2, 2, 2);
    const KVtables* t = &n.world->tables;
    const LitPoint p = point_where_lights_matter(t);
    // The factor 2 is p2, which scales the light output.
    const double lit = 2 * direct_light(t, LABTextureAR_City2, 128, 3.0, p.x, p.y, p.z, p.w, 1).light;
    const double dark = 2 * direct_light(t, LABTextureAR_City2, 128, 3.0, p.x, p.y, p.z, p.w, 0).light;
    ASSERT_NE(lit, dark);
    for (int i = 0; i < 4; ++i)
        for (auto& c : n.in[i]) std::fill(std::begin(c), std::end(c), (&p.x)[i]);
    // This must follow the fill above, which would otherwise overwrite it.
    n.in[0][0][1] = -1e250;  // sample 1 is empty: it takes no value
    // The array is read one entry per non-empty sample, not by sample index. Sample 1 is empty, so
    // sample 2 takes entry 1 (−0.5) and is lit, sample 3 takes entry 2 (0) and is dark, and the
    // last entry is left over. Anything other than zero means lit, so −0.5 must not be cut to 0
    // first.
    const double host[kBlock] = {0.0, -0.5, 0.0, 1.0, 0.0, 3.0, 0.0, 0.0};
    // The array counts only while this flag is 0; the end of the test sets it to 1 with the array
    // still in place.
    n.world->programFlag = 0;
    n.world->lanes[0].fractal.extra = host;
    n.eval();
    const double* light = n.node->lanes[0].outputs[0];
    const double expected[kBlock] = {dark, gINFINITY, lit, dark, lit, dark, lit, dark};
    for (int k = 0; k < kBlock; ++k) EXPECT_EQ(light[k], expected[k]) << "sample " << k;
    // No array, or the editor's program flag: every sample lit.
    n.world->lanes[0].fractal.extra = nullptr;
    n.eval();
    EXPECT_EQ(light[0], lit);
    n.world->lanes[0].fractal.extra = host;
    n.world->programFlag = 1;
    n.eval();
    EXPECT_EQ(light[0], lit);
    EXPECT_EQ(light[7], lit);
}

TEST(CityTextures, EmptyAndNonFiniteSamples) {
    FourInputNode light(kF42, 31), texture(kF44, 16);
    struct Case {
        double x, y, z, w;
        bool lightEmpty, textureEmpty;
    };
    // A huge x or z empties the light node, while a huge y and height still give finite light. The
    // texture node gives finite outputs for each finite case and is emptied by NaN and the
    // infinities.
    const Case cases[] = {
        {-1e250, 0.1, 1, 0.1, true, false},  // f42 empties x ≤ −1e250; f44 lets 1e250 flow
        {-2e250, 0.1, 1, 0.1, true, false},
        {1e250, 0.1, 1, 0.1, true, false},
        {0.1, 0.1, 1e250, 0.1, true, false},
        {0.1, 1e250, 1, 1e250, false, false},
        {kNaN, 0.1, 1, 0.1, true, true},
        {0.1, 0.1, 1, std::numeric_limits<double>::infinity(), true, true},
        {0.1, -std::numeric_limits<double>::infinity(), 1, 0.1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z << " " << c.w);
        light.at(c.x, c.y, c.z, c.w);
        texture.at(c.x, c.y, c.z, c.w);
        for (int o = 0; o < 2; ++o) {
            if (c.lightEmpty) EXPECT_EQ(light.out(o), gINFINITY);
            else EXPECT_TRUE(std::isfinite(light.out(o)));
        }
        for (int o = 0; o < 4; ++o) {
            if (c.textureEmpty) EXPECT_EQ(texture.out(o), gINFINITY);
            else EXPECT_TRUE(std::isfinite(texture.out(o)));
        }
    }
}

TEST(CityTextures, BelowGroundANegativeCodeShiftsThePlane) {
    FourInputNode n(kF44, 16);
    n.set(2, 0.25, 2);
    const KVtables* t = &n.world->tables;
    const CityTextureWork& w = work_of(n);
    // 15·p3 cells: 15/64 of a unit in x and y.
    for (int i = 0; i < 40; ++i) {
        const double x = 0.021 * i, y = 0.5 - 0.013 * i;
        for (double z : {-3.0, 3.0})
            for (double h : {-0.3, 0.3}) {
                SCOPED_TRACE(testing::Message() << i << " z " << z << " w " << h);
                // Both signs must be negative; the other three combinations check that neither
                // alone moves the plane. The shift is in cells, 15 · 2 = 30, so it is added after
                // scaling, to x and y but not to the height.
                const double shift = (z < 0 && h < 0) ? 15.0 * 2 : 0.0;
                // The record carries the code, sharpness and cycle amount in and the colour and
                // density out, so each sample starts with a new one.
                LatticeSample rec{int16_t(z), 0, 3.0, 0, 0, 0.25};
                fmazeCityTexture(t, 128 * x - 0.4375 + shift, 128 * h - 0.4375, 128 * y - 0.4375 + shift,
                                 LABTexture_City2, w.table, &rec);
                n.at(x, y, z, h);
                // Scaling by 8 / 255 may round differently from the node's own constant, so a few
                // units in the last place are allowed. The density is multiplied by 4, which is
                // exact, and is compared exactly.
                EXPECT_DOUBLE_EQ(n.out(0), rec.red * 8 / 255.0);
                EXPECT_DOUBLE_EQ(n.out(2), rec.blue * 8 / 255.0);
                EXPECT_EQ(n.out(3), rec.value * 4);
            }
    }
}

TEST(CityTextures, ReliefPassKeepsTheDensityAndZeroesTheColour) {
    FourInputNode n(kF44, 16);
    n.set(6, 0.4, 1);
    bool coloured = false;
    for (int i = 0; i < 60; ++i) {
        const double x = 0.031 * i, y = 0.017 * i, z = i % 4, w = 0.004 * i;
        n.world->lanes[0].fractal.flag = 0;
        n.at(x, y, z, w);
        // The density is saved because the second evaluation overwrites the node's outputs.
        const double density = n.out(3);
        // At least one point must have red in the colour pass; otherwise the zeros expected below
        // would prove nothing.
        coloured |= n.out(0) != 0.0;
        n.world->lanes[0].fractal.flag = 1;
        n.at(x, y, z, w);
        EXPECT_EQ(n.out(3), density);
        EXPECT_EQ(n.out(0), 0.0);
        EXPECT_EQ(n.out(1), 0.0);
        EXPECT_EQ(n.out(2), 0.0);
    }
    EXPECT_TRUE(coloured);
}

TEST(FourInputRender, CityTexturesGiveOnePictureForEveryBandSplit) {
    // The band count is global to the process, so it is put back at the end for the tests that
    // follow.
    const int bands = KV_RenderBands();
    for (double mode = 0; mode < 8; ++mode) {
        SCOPED_TRACE(mode);
        TestWorld w;
        evalfix::init_world(w.get());
        prepare_component_world(w.get(), 40.0);
        gfunc* lights = bound_component(w.get(), kF42, 31, 0, {}, {6, 7, 6, 7});
        lights->params[0] = mode;
        lights->params[2] = 0.25;
        // The light node drives inputs 3 and 4, the plot code and the height, so a difference
        // between bands in its outputs would also disturb the texture.
        gfunc* texture = bound_component(w.get(), kF44, 16, 1, {nullptr, nullptr, lights, lights}, {6, 7, 1, 2});
        // The texture runs through the modes in reverse, so each mode is rendered in both nodes
        // and an even mode is always paired with an odd one, such as 2 with 5.
        texture->params[0] = 7 - mode;
        texture->params[1] = 0.3;
        texture->params[2] = 0.25;
        expect_one_picture_at_one_and_eight_bands(w.get());
    }
    KV_SetRenderBands(bands);
}

// Colours 0..3 come from the palette at each district's step; the walks
// of the classic city's last four colours do not move with the cycle.
TEST(CityTextures, ColourRecordByDistrict) {
    const double steps[4] = {0.08, 0.04, 0.06, 0.08};
    for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE(d);
        FourInputNode n(kF44, 16);
        // 2d + 1 is the odd mode of district d: d = 3 gives mode 7, and 7 / 2 = 3.
        n.set(2 * d + 1, 0.3, 2);
        float palette[8][3];
        Get8ColorCycle(palette, 0.3, steps[d], 192.0, 0.5);
        for (int e = 0; e < 4; ++e)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(work_of(n).table[e][c], palette[e][c]) << e;
    }
    FourInputNode a(kF44, 16), b(kF44, 16);
    a.set(6, 0.1, 2);
    b.set(6, 0.7, 2);
    // Only entries 12 to 15 are compared, the four that must not depend on p2.
    EXPECT_EQ(std::memcmp(a.node->work + offsetof(CityTextureWork, table) + 12 * sizeof(fvector3d),
                          b.node->work + offsetof(CityTextureWork, table) + 12 * sizeof(fvector3d), 4 * sizeof(fvector3d)),
              0);
    // Entry 4 must differ, which shows that p2 does reach the table and that the equality above is
    // no accident.
    EXPECT_NE(std::memcmp(work_of(a).table[4], work_of(b).table[4], sizeof(fvector3d)), 0);
}

// Every mode of both nodes gives, bit for bit, what the sampler gives when
// it is called through the mode's kernel pointer, with and without colour.
TEST(CityTextures, EveryModeGivesTheSamplersValuesBitForBit) {
    for (int mode = 0; mode < 8; ++mode) {
        SCOPED_TRACE(mode);
        FourInputNode light(kF42, 31), texture(kF44, 16);
        light.set(mode, 1.5, 0.5);
        texture.set(mode, 0.3, 0.5);
        // One set of tables serves both nodes, because each fixture builds its world's tables from
        // the same seed.
        const KVtables* t = &texture.world->tables;
        const CityTextureWork& lw = work_of(light);
        const CityTextureWork& tw = work_of(texture);
        for (int block = 0; block < 3; ++block)
            for (int16_t relief : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "block " << block << " relief " << relief);
                texture.world->lanes[0].fractal.flag = relief;
                fill_block(light, [&](int k, int i) { return grid_point(block, k, i); });
                fill_block(texture, [&](int k, int i) { return grid_point(block, k, i); });
                light.eval();
                texture.eval();
                for (int k = 0; k < kBlock; ++k) {
                    const double x = grid_point(block, k, 0), y = grid_point(block, k, 1);
                    const double z = grid_point(block, k, 2), w = grid_point(block, k, 3);
                    // The light flag is 1 because this test gives the light node no host array,
                    // and then every sample is lit.
                    const LightSample c =
                        direct_light(t, kernel_of<LatticeProcAR>(light), lw.f, lw.s, x, y, z, w, 1);
                    const double lights[2] = {lw.amount * c.light, lw.amount * c.reflection};
                    for (int o = 0; o < 2; ++o)
                        EXPECT_EQ(std::bit_cast<uint64_t>(light.node->lanes[0].outputs[o][k]),
                                  std::bit_cast<uint64_t>(lights[o]))
                            << "light output " << o << " sample " << k;
                    double U = tw.f * x - 0.4375, V = tw.f * y - 0.4375;
                    const double H = tw.f * w - 0.4375;
                    // The test is made in cells after the offset, so at f = 32 the height must be
                    // at or below about −0.0176. In the grid that holds with a negative code for
                    // samples 0 and 3 of the first block, where the plane moves by 7.5 cells.
                    if (H <= -1 && z <= -1) U += 15 * 0.5, V += 15 * 0.5;
                    LatticeSample rec{int16_t(z), 0, tw.s, 0.0, 0.0, tw.amount};
                    // A null table asks the sampler for no colour, which is what the relief flag
                    // makes the node do.
                    fmazeCityTexture(t, U, H, V, kernel_of<LatticeProc3D>(texture), relief ? nullptr : tw.table,
                                     &rec);
                    const double colours[4] = {rec.red * kByteToColour, rec.green * kByteToColour,
                                               rec.blue * kByteToColour, rec.value * 4.0};
                    for (int o = 0; o < 4; ++o)
                        EXPECT_EQ(std::bit_cast<uint64_t>(texture.node->lanes[0].outputs[o][k]),
                                  std::bit_cast<uint64_t>(colours[o]))
                            << "texture output " << o << " sample " << k;
                }
            }
    }
}
