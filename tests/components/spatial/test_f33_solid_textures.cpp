// The f33 solid colour textures: the octave count that sets the colour
// fractal's and the marble's frequency, the hue reduction of the prepared
// colour tables, and the greys their neutral settings give.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/world.h"
#include "spatial_fixture.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Rgb {
    double r, g, b;
};

Rgb run(SpatialNode& n, double x, double y, double z) {
    n.at(x, y, z);
    const LaneSlot& s = n.node->lanes[0];
    return {s.outputs[0][0], s.outputs[1][0], s.outputs[2][0]};
}

const Rgb kPoints[] = {{0.3, 1.7, -2.2}, {5.1, -0.4, 0.9}, {-7.25, 3.5, 12.0}, {0.01, 0.02, 0.03}};

bool same(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

}  // namespace

// Below four octaves the colour fractal has frequency 0 (one colour
// everywhere) and the marble runs its first step only.
TEST(F33SolidTextures, FewOctavesFlattenTheFractalAndShortenTheMarble) {
    SpatialNode fractal(kF33, 18), marble(kF33, 27);
    for (SpatialNode* n : {&fractal, &marble}) n->world->lanes[0].fractal.octaves = 3;
    const Rgb flat = run(fractal, 0.3, 1.7, -2.2);
    for (const Rgb& p : kPoints) EXPECT_TRUE(same(run(fractal, p.r, p.g, p.b), flat));
    Rgb three[4];
    for (int i = 0; i < 4; ++i) three[i] = run(marble, kPoints[i].r, kPoints[i].g, kPoints[i].b);
    EXPECT_FALSE(same(three[0], three[1]));
    marble.world->lanes[0].fractal.octaves = 2;  // the same single step
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(same(run(marble, kPoints[i].r, kPoints[i].g, kPoints[i].b), three[i]));
    marble.world->lanes[0].fractal.octaves = 8;  // one halving more
    EXPECT_FALSE(same(run(marble, kPoints[0].r, kPoints[0].g, kPoints[0].b), three[0]));
    fractal.world->lanes[0].fractal.octaves = 8;
    EXPECT_FALSE(same(run(fractal, 5.1, -0.4, 0.9), flat));
}

// A hue of a whole turn more or less, a typed NaN included, gives the same
// colour table: the hue is reduced into 0..359 before the conversion.
TEST(F33SolidTextures, TableHuesReduceIntoOneTurn) {
    struct Case {
        short id;
        double p1[4];
    } cases[] = {{27, {0, 1, -1, kNaN}}, {31, {0, 1, -1, kNaN}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SpatialNode n(kF33, c.id);
        n.set(c.p1[0], 0.8, 2);
        Rgb want[4];
        for (int i = 0; i < 4; ++i) want[i] = run(n, kPoints[i].r, kPoints[i].g, kPoints[i].b);
        for (double p1 : c.p1) {
            n.set(p1, 0.8, 2);
            for (int i = 0; i < 4; ++i) EXPECT_TRUE(same(run(n, kPoints[i].r, kPoints[i].g, kPoints[i].b), want[i])) << p1;
        }
        n.set(0.25, 0.8, 2);  // a quarter turn is another table
        EXPECT_FALSE(same(run(n, kPoints[0].r, kPoints[0].g, kPoints[0].b), want[0]));
    }
}

// Neutral settings give greys: Color Perlin at Saturation 0 reads only its
// base greys, Color spots at Chroma 0 the spot density alone.
TEST(F33SolidTextures, NeutralSettingsGiveGreys) {
    SpatialNode perlin(kF33, 31), spots(kF33, 20);
    perlin.set(0.3, 0, 2);
    spots.set(0, 0.5, 3);
    for (int i = 0; i < 100; ++i) {
        const double x = 0.37 * i - 20, y = 0.11 * i, z = std::sin(i) * 9;
        for (SpatialNode* n : {&perlin, &spots}) {
            const Rgb o = run(*n, x, y, z);
            EXPECT_EQ(o.r, o.g);
            EXPECT_EQ(o.g, o.b);
        }
        EXPECT_LE(run(perlin, x, y, z).r, 252 * 8.0 / 255 + 1e-12);
    }
}
