// " Techno boxes": the evaluation against its steps worked out here from
// the mask tests, the edge cases as table rows, the floors of Skew and
// Frequency, and the empty samples.
#include <gtest/gtest.h>

#include <cmath>

#include "components/planar/planar_fixture.h"
#include "engine/core/world_tables.h"
#include "noise/techno_box_masks.h"
#include "noise/value_noise.h"
#include "platform/c_random.h"

namespace {

constexpr short kTechnoBoxes = 30;

struct RGB {
    double r, g, b;
};

// The pattern at (x, y) step by step.
RGB expected(const KVtables* t, double p1, double p2, double p3, double x, double y) {
    // Strict comparisons send NaN, like 0 and negatives, to the floor. At 1/16 itself half the
    // value is also 1/32, so there is no jump.
    const double s = p2 > 0.0625 ? p2 / 2 : 0.03125, c = p3 > 0.0625 ? p3 / 2 : 0.03125;
    const double u = x / c, v = y / c;
    // The cast truncates toward zero, so negatives drop by 1 first: -0.3 becomes -1.3, then -1.
    auto floor_of = [](double w) { return w >= 0 ? int32_t(w) : int32_t(w - 1); };
    // Blends nine mask samples spaced half a cell apart. Column k = 2 of cell i is column 0 of
    // cell i + 1, and row l = 2 of cell j is row 0 of cell j - 1, so neighbours share their edge
    // samples.
    auto level = [&](double uu, double vv, bool boxes) {
        const int32_t i = floor_of(uu), j = floor_of(vv);
        short m[9];
        for (int l = 0; l < 3; ++l)
            for (int k = 0; k < 3; ++k) {
                // With Skew 1, s is 0.5 and cell i = 3 samples X = 3, 3, 4. With Skew 2, 1 - s is
                // 0 and every Y is 0.
                const int32_t X = int32_t(s * (2.0 * i + k)), Y = int32_t((1 - s) * (2.0 * j - l));
                m[3 * l + k] = short(boxes ? Techpattern_Box(t, X, Y, 1) : Techpattern_Cover(t, X, Y));
            }
        return fPerlinLerp(uu - i, vv - j, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
    };
    // Halving u and v makes the box cells twice as wide as the cover cells.
    const double n1 = level(u, v, false), n2 = level(u * 0.5 + 4 * c, v * 0.5 + 4 * c, true);
    // Peaks at 1 for n = 0.5 and falls to 0 at n = 0 and n = 1.
    auto tent = [](double n) { return 1 - 2 * std::fabs(n - 0.5); };
    // 0 up to n = 0.375 and 1 from n = 0.5; 0.4375 gives 0.5.
    auto ramp = [](double n) { return std::fmin(1.0, std::fmax(0.0, (n - 0.375) * 8)); };
    // Green takes the stronger of the two outlines, the cover's fading out where the box ramp
    // reaches 1. Amplitude p1 scales red and blue only.
    return {ramp(n1) * p1, 8 * std::fmax(tent(n2) * tent(n2), (1 - ramp(n2)) * tent(n1) * tent(n1)), ramp(n2) * p1};
}

RGB at(PlanarNode& n, double x, double y) {
    n.at(x, y);
    const LaneSlot& s = n.node->lanes[0];
    return {s.outputs[0][0], s.outputs[1][0], s.outputs[2][0]};
}

// Points over several cells of both scales, negative ones included.
template <typename F>
void over_grid(F f) {
    // x runs from -1.2314 to 1.2574; at Frequency 0.5 (c = 0.25) that is cover cells -5 to 5.
    for (int a = -12; a <= 12; ++a)
        for (int b = -12; b <= 12; ++b) f(a * 0.1037 + 0.013, b * 0.0917 - 0.021);
}

TEST(TechnoBoxes, FollowsItsStepsAtDefaultsAndSkews) {
    const double sets[][3] = {{4, 1, 2}, {2, 0.4, 1.3}, {8, 1.7, 0.5}, {1, 2, 2}};
    for (const auto& p : sets) {
        PlanarNode n(kF23, kTechnoBoxes);
        n.set(p[0], p[1], p[2]);
        const KVtables* t = &n.world->tables;
        over_grid([&](double x, double y) {
            // The comparison is exact, so expected() must keep its order of arithmetic: a
            // regrouped product can change the last bit.
            const RGB got = at(n, x, y), want = expected(t, p[0], p[1], p[2], x, y);
            EXPECT_EQ(got.r, want.r) << x << ", " << y;
            EXPECT_EQ(got.g, want.g) << x << ", " << y;
            EXPECT_EQ(got.b, want.b) << x << ", " << y;
        });
    }
}

// redBlueZero checks red alone, so a row that wants blue at 0 sets blueZero too. A false flag
// asserts nothing.
struct EdgeCase {
    const char* what;
    double p1, p2, p3;
    bool redBlueZero, blueZero, blueShows;
};
// In the last row s is 1/32 and |2i + k| stays at 12 or less on this grid, so every X truncates to
// 0.
const EdgeCase kEdges[] = {
    {"amplitude 0 leaves only green", 0, 1, 2, true, true, false},
    {"skew 2 collapses the rows: no boxes", 4, 2, 2, false, true, false},
    {"defaults", 4, 1, 2, false, false, true},
    {"skew at its floor", 8, 0, 0.5, false, false, false},
};

TEST(TechnoBoxes, EdgeCasesAndRanges) {
    for (const EdgeCase& e : kEdges) {
        PlanarNode n(kF23, kTechnoBoxes);
        n.set(e.p1, e.p2, e.p3);
        double greenSeen = 0, blueSeen = 0;
        over_grid([&](double x, double y) {
            const RGB o = at(n, x, y);
            EXPECT_GE(o.r, 0);
            EXPECT_LE(o.r, e.p1);
            EXPECT_GE(o.b, 0);
            EXPECT_LE(o.b, e.p1);
            EXPECT_GE(o.g, 0);
            EXPECT_LE(o.g, 8);
            if (e.redBlueZero) {
                EXPECT_EQ(o.r, 0);
            }
            if (e.blueZero) {
                EXPECT_EQ(o.b, 0);
            }
            // Single points may well be 0, so only the maximum over the grid has to be positive.
            greenSeen = std::fmax(greenSeen, o.g);
            blueSeen = std::fmax(blueSeen, o.b);
        });
        EXPECT_GT(greenSeen, 0) << e.what;
        if (e.blueShows) {
            EXPECT_GT(blueSeen, 0) << e.what;
        }
    }
}

// Skew and Frequency at or below 1/16 (0, negative, NaN) all take 1/32.
TEST(TechnoBoxes, SkewAndFrequencyAtOrBelowASixteenthTakeAThirtySecond) {
    PlanarNode ref(kF23, kTechnoBoxes), n(kF23, kTechnoBoxes);
    for (double low : {0.0625, 0.0, -3.0, double(NAN), -double(INFINITY)}) {
        ref.set(4, 0.0625, 0.0625);
        n.set(4, low, low);
        // At c = 1/32 and s = 1/32 the plain grid reaches only X = 2; scaled by 40 it reaches X =
        // 100.
        over_grid([&](double x, double y) {
            const RGB a = at(ref, 40 * x, 40 * y), b = at(n, 40 * x, 40 * y);
            EXPECT_TRUE(std::isfinite(b.r) && std::isfinite(b.g) && std::isfinite(b.b));
            EXPECT_EQ(a.r, b.r);
            EXPECT_EQ(a.g, b.g);
            EXPECT_EQ(a.b, b.b);
        });
    }
}

TEST(TechnoBoxes, EmptyInputsAndAmplitudesWithoutAValueGiveEmptySamples) {
    PlanarNode n(kF23, kTechnoBoxes);
    const double points[][2] = {{gINFINITY, 0.3}, {0.3, gINFINITY}, {NAN, 0.3}, {0.3, -INFINITY}};
    for (const auto& p : points) {
        const RGB o = at(n, p[0], p[1]);
        EXPECT_EQ(o.r, gINFINITY);
        EXPECT_EQ(o.g, gINFINITY);
        EXPECT_EQ(o.b, gINFINITY);
    }
    // Green does not depend on p1 in the formula, so an empty green shows that the whole sample
    // was emptied.
    for (double p1 : {double(NAN), double(INFINITY)}) {
        n.set(p1, 1, 2);
        const RGB o = at(n, 0.3, 0.2);
        EXPECT_EQ(o.g, gINFINITY) << p1;
    }
    // Far points and huge parameters stay finite.
    n.set(4, 1e300, 1e-300);
    // Amplitude had to go back to 4 first, since the infinite one left by the loop above would
    // empty these samples.
    for (double x : {1e200, -1e200, 3e9})
        for (double y : {1e200, -7.0}) {
            const RGB o = at(n, x, y);
            // gINFINITY is itself a finite double, so this rules out NaN and true infinities but
            // lets an empty sample pass.
            EXPECT_TRUE(std::isfinite(o.r) && std::isfinite(o.g) && std::isfinite(o.b)) << x << ", " << y;
        }
}

// Tables rebuilt from the same seed give the same boxes; another seed others.
TEST(TechnoBoxes, TheSameSeedGivesTheSameBoxes) {
    PlanarNode a(kF23, kTechnoBoxes), b(kF23, kTechnoBoxes);
    // Seeding comes right before the rebuild, which draws on the generator's state. Node a keeps
    // its fixture's tables as the reference.
    KV_srandom(7778);
    arb_init_Tables(b.world.get());
    int differ = 0;
    over_grid([&](double x, double y) {
        const RGB p = at(a, x, y), q = at(b, x, y);
        EXPECT_EQ(p.r, q.r);
        EXPECT_EQ(p.g, q.g);
        EXPECT_EQ(p.b, q.b);
    });
    KV_srandom(1234);
    arb_init_Tables(b.world.get());
    // Counts the points whose green differs; one is enough, as different tables may still agree at
    // many points.
    over_grid([&](double x, double y) { differ += at(a, x, y).g != at(b, x, y).g; });
    EXPECT_GT(differ, 0);
}

}  // namespace
