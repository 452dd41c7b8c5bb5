// The f33 family's binding, space transforms and rays (x, y, z in; x', y',
// z' out), as case tables of hand-computed points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "components/family_tables.h"
#include "components/planar/planar_names.h"
#include "components/spatial/f33_components.h"
#include "spatial_fixture.h"

namespace {

constexpr double E = gINFINITY;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The tolerance is absolute for expected values up to 1 in size and relative above that.
void expect_near(const Triple& got, const Triple& want, double tol = 1e-12) {
    for (int c = 0; c < 3; ++c) {
        const double g = c == 0 ? got.x : c == 1 ? got.y : got.z;
        const double w = c == 0 ? want.x : c == 1 ? want.y : want.z;
        // Empty outputs are compared exactly, because a tolerance scaled by a value as large as E
        // would accept almost any number.
        if (w == E) EXPECT_EQ(g, E) << "output " << c + 1;
        else EXPECT_NEAR(g, w, tol * std::max(1.0, std::fabs(w))) << "output " << c + 1;
    }
}

}  // namespace

TEST(F33Family, UnknownIdsBindScaleAndKeepTheirIdHolderAndSharedHandlers) {
    // Id 0 is the scale itself. The other three have no component of their own, so they take its
    // name, kinds and evaluator but still report the id they were given.
    for (short id : {short(0), short(58), short(126), short(-3)}) {
        SpatialNode n(kF33, id);
        EXPECT_EQ(n.node->id, id);
        EXPECT_EQ(n.label(kMsgName), " 3D Scale");
        EXPECT_EQ(n.node->inputKind, 14);
        EXPECT_EQ(n.node->outputKind, 14);
        EXPECT_EQ(n.node->eval, f33_scale);
    }
    SpatialNode holder(kF33, kHolderId);
    EXPECT_EQ(holder.label(kMsgName), " Compiled tree");
    EXPECT_EQ(holder.node->lockMask, 2);
    EXPECT_EQ(holder.node->eval, f33_recurtree);
    // Id 30 answers as the one-input " Memory Add": message 8 makes a
    // negative Sum Gain 1, message 9 (version 13 or older) sets it in the
    // parameters and every key.
    SpatialNode mem(kF33, 30);
    EXPECT_EQ(mem.node->handler, f33_memadd_handler);
    EXPECT_EQ(mem.label(kMsgParam2), "Sum Gain ");
    mem.set(0, -2, -1);
    EXPECT_EQ(mem.node->params[1], 1.0);
    // Both values are moved away from 1 first, so that the checks after the message can only pass
    // if it wrote the parameters and the keys.
    mem.node->params[1] = 0.5;
    for (auto& key : mem.node->keyParams) key[1] = 0.25;
    mem.world->version = 13;
    SendHandlerMessage(mem.node.get(), kMsgConvert);
    EXPECT_EQ(mem.node->params[1], 1.0);
    EXPECT_EQ(mem.node->keyParams[15][1], 1.0);
}

// Normalising (3, 4, 0) to length 2 multiplies by 2/5, giving (1.2, 1.6, 0). The points at 1e200
// are there because their squares overflow a double: the direction must survive, and sphere A must
// take its outside branch.
TEST(F33Transforms, HandComputedPoints) {
    struct Case {
        short id;
        uint8_t mode;
        double p1, p2, p3;
        Triple in, out;
        const char* what;
    } cases[] = {
        {0, 0, 2, 3, 4, {1, 1, 1}, {2, 3, 4}, "scale per axis"},
        {0, 1, 2, 3, 4, {1, 1, 1}, {2, 6, 8}, "uniform scale: p1, p1·p2, p1·p3"},
        {1, 0, 1, -2, 0.5, {1, 1, 1}, {2, -1, 1.5}, "offset"},
        {2, 1, 90, 0, 0, {1, 0, 0}, {0, 1, 0}, "rotate xy by 90 degrees"},
        {2, 0, M_PI / 2, 0, 0, {1, 0, 0}, {0, 1, 0}, "rotate xy by π/2 radians"},
        {2, 1, 0, 90, 0, {1, 0, 0}, {0, 0, 1}, "rotate xz: z1 = x·sin p2"},
        {2, 1, 0, 0, 90, {0, 1, 0}, {0, 0, 1}, "rotate yz: z' = y1·sin p3"},
        {24, 0, 2, -1, -1, {3, 4, 0}, {1.2, 1.6, 0}, "normalise to length 2"},
        {24, 0, 2, -1, -1, {0, 0, 0}, {0, 0, 0}, "the zero vector stays"},
        {24, 0, 1, -1, -1, {1e200, 0, 0}, {1, 0, 0}, "a far point keeps its direction"},
        {8, 0, 0, 1, 0, {10, 0, 0}, {20, 0, 50.26548245743669}, "sphere A outside: (2x, 2y, 16π)"},
        {8, 0, 0, 1, 0, {0, 0, 0}, {0, 0, -M_PI}, "sphere A inside: h = −sqrt(π²)"},
        {8, 0, 0, 1, 0, {1e200, 2, 3}, {2e200, 4, 50.26548245743669}, "a square that overflows is outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpatialNode n(kF33, c.id);
        // The mode goes in before set, since set is where the node adjusts and stores it, as the
        // rotate and tile mode tests show.
        n.node->optionMode = c.mode;
        n.set(c.p1, c.p2, c.p3);
        expect_near(run3(n, c.in.x, c.in.y, c.in.z), c.out, 1e-14);
    }
}

// One empty or NaN coordinate is enough to empty all three outputs, even those computed from the
// other axes.
TEST(F33Transforms, AnEmptyInputOneEmptiesAllThreeOutputs) {
    for (short id : {short(0), short(1), short(2), short(8), short(24), short(55)}) {
        SpatialNode n(kF33, id);
        expect_near(run3(n, 1e250, 1, 1), {E, E, E});
        expect_near(run3(n, 1, kNaN, 1), {E, E, E});
    }
}

// The stored mode must also be the one used: π/2 read as degrees would barely turn the point,
// while radians take (1, 0, 0) to (0, 1, 0).
TEST(F33Transforms, RotateStoresRadiansModeForAnyModeButDegrees) {
    SpatialNode n(kF33, 2);
    n.node->optionMode = 3;
    n.set(M_PI / 2, 0, 0);
    EXPECT_EQ(n.node->optionMode, 0);
    expect_near(run3(n, 1, 0, 0), {0, 1, 0});
}

// With period 4 the half period h is 2, and x becomes (x + h) mod 4 − h: 5 gives 7 mod 4 − 2 = 1,
// and 2 gives 0 − 2 = −2. In the row of three, x = 3 gives u = 7, which lies past the last tile,
// so 7 − 8 = −1.
TEST(F33Tile, EndlessRowsPercentAndAxesThatPass) {
    struct Case {
        uint8_t mode, flag;
        double p1, p2, x, y, out;
        const char* what;
    } cases[] = {
        {1, 0, 4, 0, 5, 7, 1, "period 4: 5 → 1"},
        {1, 0, 4, 0, -5, 7, -1, "period 4: −5 → −1"},
        {1, 0, 4, 0, 2, 7, -2, "the half period wraps to −h"},
        {0, 0, 0.5, 0, 5, 7, 1, "percent 0.5: period 2/0.5 = 4"},
        {1, 2, 4, 0, -5, 7, -1, "row of 3: u = x + 4 ≤ 0 keeps the offset only"},
        {1, 2, 4, 0, 1, 7, 1, "row of 3: inside, tiled like the endless case"},
        {1, 2, 4, 0, 3, 7, -1, "row of 3: past the last tile, u − 2·4"},
        {1, 0, -4, 0, 5, 7, 5, "a parameter ≤ 0 leaves its axis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpatialNode n(kF33, 55);
        n.node->optionMode = c.mode;
        n.node->componentFlag = c.flag;
        n.set(c.p1, c.p2, 0);
        const Triple o = run3(n, c.x, c.y, 9);
        EXPECT_DOUBLE_EQ(o.x, c.out);
        // An axis that isn't tiled must come through unchanged, so y and z are compared exactly,
        // while x may differ by rounding.
        EXPECT_EQ(o.y, c.y);  // p2 = 0: y passes, no row offset
        EXPECT_EQ(o.z, 9.0);
    }
}

// Unlike rotate, which falls back to mode 0, tile falls back to mode 1. The output tells the two
// apart: read as a percentage, 4 would mean a period of 0.5, and x = 5 would land on 0 instead of
// 1.
TEST(F33Tile, AModeByteOfTwoOrMoreIsTakenAndStoredAsPeriods) {
    for (uint8_t mode : {uint8_t(2), uint8_t(200)}) {
        SpatialNode n(kF33, 55);
        n.node->optionMode = mode;
        n.set(4, 0, 0);
        EXPECT_EQ(n.node->optionMode, 1);
        EXPECT_EQ(run3(n, 5, 0, 0).x, 1.0);
        EXPECT_EQ(n.label(kMsgParam1), "Tile X period ");
    }
}

namespace {

// A ray node seen from the view origin o with view height H.
SpatialNode& viewed(SpatialNode& n, double ox, double oy, double oz, double H) {
    // Changes the node in place and returns the same reference.
    n.node->offsets[0] = ox;
    n.node->offsets[1] = oy;
    n.node->offsets[2] = oz;
    n.world->firstOffsetZ = H;
    return n;
}

}  // namespace

// For the plane, t = −4/−1 = 4 gives x' = 2·4 = 8, y' = −4 and z' = 4π·4 + H − 16. For the tube,
// sqrt(16)/2 gives the roots −2 and 2, and the positive one is taken. For the parametric face, t =
// 16/(4π) = 4/π, so x = 3 lands at 12/π, about 3.82, which is beyond π. A miss is E in all three
// outputs.
TEST(F33Rays, OneHandComputedHitAndOneMissPerMember) {
    constexpr double H = 0.75;
    struct Case {
        short id;
        double p1, p2, p3;
        Triple in, out;
        const char* what;
    } cases[] = {
        // plane: a = 1, b = 0, K = 2·p2 = −4, t = −4/y
        {13, 0, -2, 0, {2, -1, 0}, {8, -4, 4 * 4 * M_PI + H - 16}, "plane hit at t = 4"},
        {13, 0, -2, 0, {2, 1, 0}, {E, E, E}, "plane behind the eye (t < 0)"},
        {13, 0, -2, 0, {2, 0, 16}, {E, E, E}, "plane: 0/0 is no hit"},
        // sphere B around (0, 0, −16): D = 4π² − 4z at the centre ray
        {14, 0, 0, 0, {0, 0, 0}, {0, 0, -M_PI + H}, "sphere B: the nearer root 32 − 2π"},
        {14, 0, 0, 0, {0, 0, 10}, {E, E, E}, "sphere B: D < 0"},
        // tube of radius 2: D = 16 − 4z, r = 2
        {12, 0, 0, 2, {1, 0, 0}, {2, 0, 8 * M_PI + H - 16}, "tube: the larger root when one is negative"},
        {12, 0, 0, 2, {0, 0, -1}, {E, E, E}, "tube: a = 0 gives no finite root, no hit"},
        // parametric plane with zero angles: t = (16 − z)/(4π)
        {41, 0, 0, 0, {0.5, -0.25, 0}, {2 / M_PI, -1 / M_PI, H}, "parametric plane"},
        {41, 0, 0, 0, {0.5, -0.25, 20}, {E, E, E}, "parametric plane behind the eye"},
        {40, 0, 0, 0, {0.5, -0.25, 0}, {2 / M_PI, -1 / M_PI, H}, "parametric face inside |x'|, |y'| < π"},
        {40, 0, 0, 0, {3, -0.25, 0}, {E, E, E}, "parametric face outside: x' = 12/π"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpatialNode n(kF33, c.id);
        // The eye at the origin reduces x' and y' to t times the input, and a nonzero H makes a
        // result that leaves it out fail.
        viewed(n, 0, 0, 0, H);
        n.set(c.p1, c.p2, c.p3);
        expect_near(run3(n, c.in.x, c.in.y, c.in.z), c.out, 1e-13);
    }
}

TEST(F33Rays, UseTheViewOriginAndTestNoInput) {
    // The plane seen from (1, 2, 3): K = 2·p2 − oy = −6, t = (−6)/(y − 2).
    SpatialNode n(kF33, 13);
    // The direction is the input minus the origin, and the origin is added back after scaling by
    // t: x' = (3 − 1)·6 + 1 = 13 and y' = −1·6 + 2 = −4.
    viewed(n, 1, 2, 3, 0);
    n.set(0, -2, 0);
    // b = c1·s3 = 0: oz does not enter; t = −6/(−1) = 6.
    expect_near(run3(n, 3, 1, 0), {(3 - 1) * 6 + 1, -6 + 2, 4 * M_PI * 6 - 16});
    // 1e250 in x is no empty sample for a ray: it enters the formula.
    EXPECT_EQ(run3(n, 1e250, 1, 0).x, (1e250 - 1) * 6 + 1);
    // NaN, unlike 1e250, does end as a miss, with all three outputs empty.
    expect_near(run3(n, kNaN, 1, 0), {E, E, E});
    SpatialNode face(kF33, 40);
    EXPECT_EQ(face.node->inputKind, 1);
}
