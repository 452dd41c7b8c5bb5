// The f23 hue fields and colour noises: the stated edge cases, the empty
// rules, the detail limits, and the octave clamp of " RGB Random Fractal".
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "colour/colour_models.h"
#include "components/planar/planar_fixture.h"

namespace {

constexpr double kUnit = 0.03137254901960784;
constexpr double E = gINFINITY;

struct RGB {
    double r, g, b;
};

struct ColourNode : PlanarNode {
    explicit ColourNode(short id, double pixelScale = 400.0) : PlanarNode(kF23, id, pixelScale) {}
    // The colour at (x, y), back on the byte scale.
    RGB bytes(double x, double y) {
        at(x, y);
        const LaneSlot& s = node->lanes[0];
        return {s.outputs[0][0] / kUnit, s.outputs[1][0] / kUnit, s.outputs[2][0] / kUnit};
    }
    RGB units(double x, double y) {
        at(x, y);
        const LaneSlot& s = node->lanes[0];
        return {s.outputs[0][0], s.outputs[1][0], s.outputs[2][0]};
    }
    const normalcolor* table() { return work_as<normalcolor>(node.get()); }
};

RGB hsl(int hue, int s, int l) {
    normalcolor c{255, 0, 0, 0};
    myHSLtoRGB(hue, s, l, &c);
    return {double(c.red), double(c.green), double(c.blue)};
}

void expect_rgb(const RGB& got, const RGB& want, double tol = 1e-9) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
}

const short kHueFields[] = {18, 19, 20, 21, 29};
const short kNoises[] = {8, 27, 36, 37, 38, 40, 41};

}  // namespace

TEST(F23Hues, ConcentricCentreAndBlackRing) {
    ColourNode n(18);
    expect_rgb(n.bytes(0, 0), hsl(60, 255, 192));  // C6 (hue base 360: 0; C6 at +60)
    expect_rgb(n.bytes(kPi, 0), {0, 0, 0});        // d·p3 = π
    const RGB beyond = n.bytes(2 * kPi, 0);        // the colours climb again, slowly
    EXPECT_GT(beyond.r + beyond.g + beyond.b, 0.0);
}

TEST(F23Hues, LinearBandColourAtYZeroAndInversionBelow) {
    ColourNode n(19);
    const RGB K = hsl(30, 255, 128);
    for (double x : {0.0, 1.3, -2.0}) expect_rgb(n.bytes(x, 0), K);
    const RGB above = n.bytes(1.3, kPi), below = n.bytes(1.3, -kPi);  // |u| = 1: no pull
    expect_rgb(below, {255 - above.r, 255 - above.g, 255 - above.b});
    // Below the line the inverted colour is pulled towards K: halfway at |u| = 1/16.
    const RGB near = n.bytes(1.3, -kPi / 16);
    EXPECT_NEAR(near.r, K.r + (255 - above.r - K.r) * 0.5, 1e-9);
}

TEST(F23Hues, RadialWithSaturationZeroIsBlackButForC1) {
    ColourNode n(20);
    n.set(0, 0, -1);
    const RGB c1 = hsl(51, 255, 128);
    const double a = 2 * kPi / 7;
    expect_rgb(n.bytes(std::cos(a), std::sin(a)), c1, 1e-6);
    for (double t : {0.0, 0.3, 0.5, 0.9}) expect_rgb(n.bytes(std::cos(2 * kPi * t), std::sin(2 * kPi * t)), {0, 0, 0});
}

TEST(F23Hues, RandomHuesWithSaturationZeroAreGreysButC0) {
    ColourNode n(21);
    n.set(0, 0, 1);
    const normalcolor* t = n.table();
    const RGB c0 = hsl(330, 255, 64);
    EXPECT_EQ(t[0].red, c0.r);
    EXPECT_EQ(t[0].green, c0.g);
    EXPECT_EQ(t[0].blue, c0.b);
    const int greys[3] = {128, 64, 250};
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(t[i].red, greys[i - 1]);
        EXPECT_EQ(t[i].green, greys[i - 1]);
        EXPECT_EQ(t[i].blue, greys[i - 1]);
    }
}

TEST(F23Hues, StringNoiseAtThicknessThreeIsC3) {
    ColourNode n(29);
    n.set(3, 0.5, 2);
    for (double x : {0.0, 0.37, -5.1}) expect_rgb(n.bytes(x, 1.7), hsl(0, 255, 128));  // h1 540, + 180
}

// Any hue parameter, however large or not a number, gives a hue in 0..359
// (a hue of 360 or more would leave a table colour from before).
TEST(F23Hues, HueParametersWrapIntoTheCircle) {
    for (double p : {1e9, -1e9, 136.4, std::nan(""), HUGE_VAL}) {
        for (short id : kHueFields) {
            ColourNode a(id), b(id);
            a.set(p, p, 1);
            b.set(0.9, 0.2, 1);  // leaves another table in b first
            b.set(p, p, 1);
            for (int c = 0; c < 8; ++c) EXPECT_EQ(std::memcmp(&a.table()[c], &b.table()[c], sizeof(normalcolor)), 0);
        }
    }
}

TEST(F23Noises, RandomFractalAmplitudeZeroIsGrey) {
    ColourNode n(8);
    n.set(0, 0, 0.5);
    for (double x : {0.1, 3.7, -12.25}) {
        const RGB c = n.units(x, 2.2);
        EXPECT_EQ(c.r, c.g);
        EXPECT_EQ(c.g, c.b);
    }
}

// Fault: the lane's octave count read is clamped into 2..200: a document's
// thousands of octaves give what 200 give, finite and in a few steps.
TEST(F23Noises, RandomFractalClampsTheOctaveCount) {
    ColourNode many(8), most(8), few(8), two(8);
    many.world->lanes[0].fractal.octaves = 32000;
    most.world->lanes[0].fractal.octaves = 200;
    few.world->lanes[0].fractal.octaves = -7;
    two.world->lanes[0].fractal.octaves = 2;
    for (double x : {0.0, 0.3, 5.5}) {
        const RGB a = many.units(x, 0.7), b = most.units(x, 0.7);
        EXPECT_TRUE(std::isfinite(a.r) && std::isfinite(a.g) && std::isfinite(a.b));
        EXPECT_EQ(a.r, b.r);
        EXPECT_EQ(a.b, b.b);
        EXPECT_EQ(few.units(x, 0.7).g, two.units(x, 0.7).g);
    }
}

TEST(F23Noises, BubblesStoreTheShadeClamped) {
    ColourNode n(27);
    for (const auto& [p2, stored] : {std::pair{1.5, 1.0}, {-0.25, 0.0}, {std::nan(""), 0.0}, {0.4, 0.4}}) {
        n.set(0.5, p2, 2);
        EXPECT_EQ(n.node->params[1], stored);
    }
}

// With the start frequency beyond the detail limit the vector drivers give
// zeros: grey 4; " Lunar rocks" still runs octave 0, its grey 200.
TEST(F23Noises, BeyondTheLimitGreysAndLunarOctaveZero) {
    for (short id : {36, 37}) {
        ColourNode n(id, 1e-6);
        const RGB c = n.units(0.3, 0.6);
        EXPECT_EQ(c.r, 4.0);
        EXPECT_EQ(c.g, 4.0);
        EXPECT_EQ(c.b, 4.0);
    }
    ColourNode lunar(38, 1e-9);
    expect_rgb(lunar.bytes(0.3, 0.6), {200, 200, 200});
    ColourNode detailed(38);
    const RGB d = detailed.bytes(0.3, 0.6);
    EXPECT_NE(d.r, 200.0);
}

// Grass in Korvane reads the X master input as its slope: 4X ≥ 1 is dirt.
// In the browser (program flag 0) the lane's host array when there is one.
TEST(F23Noises, GrassSlopeSource) {
    const RGB dirt{78, 70, 67};
    ColourNode n(40);
    double host[kBlock];
    for (double& v : host) v = 0.0;
    for (LaneRecord& lane : n.world->lanes)
        for (double& v : lane.masterInputs[0]) v = 0.3;
    n.world->programFlag = 1;
    n.world->lanes[0].fractal.extra = host;
    expect_rgb(n.bytes(0.5, 0.5), dirt);
    n.world->programFlag = 0;
    const RGB grass = n.bytes(0.5, 0.5);
    EXPECT_GT(grass.g, grass.r);  // the host array's flat ground
    n.world->lanes[0].fractal.extra = nullptr;
    expect_rgb(n.bytes(0.5, 0.5), dirt);
    for (double& v : host) v = 0.25;
    n.world->lanes[0].fractal.extra = host;
    expect_rgb(n.bytes(0.5, 0.5), dirt);
}

// Grass takes its noisy green for the whole block at once: a block of eight
// different points equals the points one by one, with dirt and an empty
// sample among them leaving the others alone.
TEST(F23Noises, GrassGivesEachSampleOfABlockItsOwnPoint) {
    ColourNode n(40);
    auto slopes = [&](double v) {
        for (LaneRecord& lane : n.world->lanes)
            for (double& s : lane.masterInputs[0]) s = v;
    };
    slopes(0.3);
    const RGB dirt = n.units(0.5, 0.5);
    slopes(0.1);
    auto x = [](int k) { return 0.37 * k - 1.4; };
    auto y = [](int k) { return 0.8 - 0.21 * k; };
    RGB alone[kBlock];
    for (int k = 0; k < kBlock; ++k) alone[k] = n.units(x(k), y(k));
    for (int k = 0; k < kBlock; ++k) {
        n.xs[0][k] = k == 2 ? HUGE_VAL : x(k);
        n.ys[0][k] = y(k);
    }
    n.world->lanes[0].masterInputs[0][6] = 0.3;
    n.node->eval(n.node.get(), 0);
    const LaneSlot& s = n.node->lanes[0];
    for (int k = 0; k < kBlock; ++k) {
        const RGB want = k == 2 ? RGB{gINFINITY, gINFINITY, gINFINITY} : k == 6 ? dirt : alone[k];
        EXPECT_EQ(s.outputs[0][k], want.r) << k;
        EXPECT_EQ(s.outputs[1][k], want.g) << k;
        EXPECT_EQ(s.outputs[2][k], want.b) << k;
    }
}

// Behind a planar scale (id 2 of any family) grass and foliage see the
// pixel scale divided by its p1.
TEST(F23Noises, GrassAndFoliageUseTheCorrectedPixelScale) {
    for (short id : {40, 41}) {
        SCOPED_TRACE(id);
        ColourNode plain(id, 10.0), behind(id, 40.0);
        gfunc father{};
        father.id = 2;
        father.params[0] = -4.0;
        behind.node->fathers[0] = &father;
        for (double x : {0.1, 0.45, 2.3}) {
            const RGB a = plain.units(x, 0.8), b = behind.units(x, 0.8);
            EXPECT_EQ(a.r, b.r);
            EXPECT_EQ(a.g, b.g);
            EXPECT_EQ(a.b, b.b);
        }
    }
}

// An empty x empties everything but grass and foliage, which test nothing
// (1e250 goes through; NaN and ±∞ are empty there too).
TEST(F23Noises, EmptyRules) {
    for (short id : kHueFields) EXPECT_EQ(ColourNode(id).at(E, 0.5, 2), E) << id;
    for (short id : kNoises) {
        ColourNode n(id);
        const bool tests = id != 40 && id != 41;
        EXPECT_EQ(n.at(E, 0.5, 1) == E, tests) << id;
        for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) EXPECT_EQ(n.at(bad, 0.5, 1), E) << id;
    }
}

// An empty y with a present x: empty where y becomes a noise lattice
// coordinate, a value of the formula in the other fields.
TEST(F23Noises, EmptyYEmptiesWhereItIsALatticeCoordinate) {
    for (short id : {8, 21, 27, 29, 36, 37, 38}) EXPECT_EQ(ColourNode(id).at(0.5, E, 1), E) << id;
    for (short id : {18, 19, 20}) EXPECT_LT(ColourNode(id).at(0.5, E, 1), E) << id;
}

// Frequency 0 gives finite colours in every noise and field.
TEST(F23Noises, FrequencyZeroIsFinite) {
    for (short id : {8, 18, 19, 21, 27, 29, 36, 37, 38, 40, 41}) {
        ColourNode n(id);
        n.node->params[2] = 0.0;
        SendHandlerMessage(n.node.get(), kMsgPrepare);
        for (double x : {0.0, 1.5, -3.0}) {
            const RGB c = n.units(x, 0.5);
            EXPECT_TRUE(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b)) << id;
            EXPECT_LT(std::fabs(c.r) + std::fabs(c.g) + std::fabs(c.b), 1e6) << id;
        }
    }
}
