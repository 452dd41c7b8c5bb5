// The f24 random meshes and region noises as components: their primitives
// wired with the scales of their parameters, the palette colours, the
// samples no shape covers, the relief pass, empty inputs, and the slanted
// discs' record prepared once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "colour/colour_gradient.h"
#include "noise/overlapping_regions.h"
#include "noise/random_meshes.h"
#include "noise/region_procedures.h"
#include "rgba_fixture.h"

namespace {

constexpr double kUnit = 0.03137254901960784;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A node of the family over a palette of three distinct colours.
struct PaletteNode : RgbaNode {
    explicit PaletteNode(short id) : RgbaNode(id) {
        cpalette& p = world->tables.palette;
        p.count = 3;
        p.colours[0] = {255, 200, 40, 10};
        p.colours[1] = {255, 20, 180, 60};
        p.colours[2] = {255, 90, 90, 250};
    }
    const KVtables* t() { return &world->tables; }
    vec3 palette_at(double t) {
        vec3 c;
        fcolorgradient(world->tables.palette.colours, 3, t, &c.x, &c.y, &c.z);
        return c;
    }
    fractalsinfos lane0() {
        fractalsinfos fi = world->lanes[0].fractal;
        fi.tables = &world->tables;
        return fi;
    }
};

// Sample points over a few cells, negative ones included.
template <typename F>
void over_points(F&& f) {
    for (double x = -2.93; x < 3.0; x += 0.173)
        for (double y = -2.71; y < 3.0; y += 0.219) f(x, y);
}

}  // namespace

TEST(F24MeshesRegions, MeshesAreTheirPrimitivesScaled) {
    for (short id : {19, 20}) {
        PaletteNode n(id);
        n.set(0.75, 0.4, 1.5);
        const bool circles = id == 19;
        const double scale = (circles ? 0.25 * 0.75 + 0.5 : 0.5 * 0.75 + 0.5) * kUnit;
        over_points([&](double x, double y) {
            double t;
            const double a = circles ? RandomCirclemesh(n.t(), 1.5 * x, 1.5 * y, 0.4, 3.0, &t)
                                     : 6.0 * RandomTrimesh(n.t(), 1.5 * x, 1.5 * y, 0.4, &t);
            const auto o = n.at4(x, y);
            const vec3 c = n.palette_at(t);
            ASSERT_EQ(o[3], a) << id << " at " << x << ", " << y;
            ASSERT_EQ(o[0], c.x * scale) << id;
            ASSERT_EQ(o[2], c.z * scale) << id;
        });
    }
}

// Colour variance 0: every shape takes the palette's first colour; a disc
// mesh's uncovered points (outside a disc, or in a flat triangle) too.
TEST(F24MeshesRegions, MeshColoursFromThePalette) {
    for (short id : {19, 20}) {
        PaletteNode n(id);
        n.set(1.0, 0.0, 1.0);
        const double scale = (id == 19 ? 0.75 : 1.0) * kUnit;
        over_points([&](double x, double y) {
            const auto o = n.at4(x, y);
            EXPECT_EQ(o[1], 40 * scale) << id << " at " << x << ", " << y;
        });
        n.set(1.0, 0.5, 1.0);
        int uncovered = 0, shaded = 0;
        over_points([&](double x, double y) {
            const auto o = n.at4(x, y);
            if (o[3] == 0.0 && id == 19) {
                ++uncovered;
                EXPECT_EQ(o[1], 40 * scale) << x << ", " << y;
            }
            shaded += o[1] != 40 * scale;
        });
        EXPECT_GT(shaded, 50) << id;
        if (id == 19) {
            EXPECT_GT(uncovered, 50);
        }
    }
}

TEST(F24MeshesRegions, RegionNoisesAreTheirDriversScaled) {
    struct Case {
        short id;
        double p1, p2, p3;
    } cases[] = {{36, 0.5, 0.25, 1.5}, {37, 1.5, 0.75, 2.5}, {38, 0.75, 0.3, 2.0}};
    for (const Case& k : cases) {
        PaletteNode n(k.id);
        n.set(k.p1, k.p2, k.p3);
        fractalsinfos fi = n.lane0();
        vec3 record[kRegionRecordEntries] = {};
        record[0] = {150, 130 - 30 * k.p2, 80 - 20 * k.p2};
        record[1] = {150 * k.p2, k.p1, 0};
        if (k.id == 37) record[0] = {100 * k.p2, 50 * k.p2, 0};
        int covered = 0;
        over_points([&](double x, double y) {
            vec4 acc = {0, 0, 0, 0};
            const double X = k.p3 * x, Y = k.p3 * y;
            double scale, coverage;
            if (k.id == 36) {
                fregionJitterOverlap8(&fi, X, Y, k.p1, f2dregionSticks, record, &acc);
                fregionJitterOverlap8(&fi, X + 1273.3, Y + 7273.3, k.p1, f2dregionSticks, record, &acc);
                scale = kUnit;
                coverage = 4.0 * (acc.w - 0.25);
            } else if (k.id == 37) {
                fregionOverlap(&fi, X, Y, 0.0, f2dregionStars, record, &acc, 1);
                scale = k.p1 * kUnit;
                coverage = 4.0 * acc.w;
            } else {
                // The slanted discs' size factor is 0.5, as for no record.
                fregionJitterOverlap4(&fi, X, Y, k.p2, f2dregionArcNoise, nullptr, &acc);
                scale = (0.5 * k.p1 + 0.5) * kUnit;
                coverage = 4.0 * k.p1 * acc.w;
            }
            const auto o = n.at4(x, y);
            ASSERT_EQ(o[3], coverage) << k.id << " at " << x << ", " << y;
            ASSERT_EQ(o[0], acc.x * scale) << k.id;
            ASSERT_EQ(o[2], acc.z * scale) << k.id;
            covered += acc.w > 0.0;
        });
        EXPECT_GT(covered, 100) << k.id;
    }
}

// Uncovered samples: the sticks give coverage −1 and black, the stars 0.
// With every random vector's third value at 2 the jittered lattices hold no
// region (half-size 1 − 0.5·2 = 0), so no stick covers any sample.
TEST(F24MeshesRegions, SamplesNoShapeCovers) {
    RgbaNode sticks(36), stars(37);
    for (dvec3& r : sticks.world->tables.rndvec) r.z = 2.0;
    int dark = 0;
    for (double x = -40.0; x < 40.0; x += 0.37)
        for (double y : {-3.3, 0.1, 7.9}) {
            const auto a = sticks.at4(x, y);
            ASSERT_EQ(a[3], -1.0) << x << ", " << y;
            ASSERT_EQ(a[0] + a[1] + a[2], 0.0);
            const auto b = stars.at4(x, y);
            if (b[3] == 0.0) {
                ++dark;
                EXPECT_EQ(b[0] + b[1] + b[2], 0.0);
            }
            EXPECT_GE(b[3], 0.0);
        }
    EXPECT_GT(dark, 0);
}

// The slanted discs' record is written by message 8 alone: evaluating on
// every lane leaves the work area as it was.
TEST(F24MeshesRegions, EvaluationLeavesTheRegionRecordAlone) {
    for (short id : {36, 37, 38}) {
        RgbaNode n(id);
        uint8_t before[sizeof n.node->work];
        std::memcpy(before, n.node->work, sizeof before);
        for (short lane = 0; lane < kLanes; ++lane) n.at(0.3 * lane, -1.7, 0, lane);
        EXPECT_EQ(std::memcmp(before, n.node->work, sizeof before), 0) << id;
    }
}

// A relief pass leaves the regions' colours at 0 and their coverage as in
// a colour pass; the meshes colour in every pass.
TEST(F24MeshesRegions, ReliefPassKeepsCoverage) {
    for (short id : {19, 20, 36, 37, 38}) {
        PaletteNode colour(id), relief(id);
        for (LaneRecord& lane : relief.world->lanes) lane.fractal.flag = 1;
        const bool skips = id >= 36;
        over_points([&](double x, double y) {
            const auto a = colour.at4(x, y), b = relief.at4(x, y);
            ASSERT_EQ(a[3], b[3]) << id << " at " << x << ", " << y;
            for (int ch = 0; ch < 3; ++ch) ASSERT_EQ(b[ch], skips ? 0.0 : a[ch]) << id;
        });
    }
}

// Meshes and regions make cells of both inputs: an empty x or y, NaN or an
// infinity empties the sample.
TEST(F24MeshesRegions, EmptyInputsEmptyTheSample) {
    for (short id : {19, 20, 36, 37, 38}) {
        RgbaNode n(id);
        EXPECT_TRUE(n.empty_at(gINFINITY, 0.4)) << id;
        EXPECT_TRUE(n.empty_at(kNaN, 0.4)) << id;
        EXPECT_TRUE(n.empty_at(0.4, 1e250)) << id;
        EXPECT_TRUE(n.empty_at(0.4, -std::numeric_limits<double>::infinity())) << id;
        EXPECT_FALSE(n.empty_at(3e9, -3e9)) << id;
    }
}
