// Circuitry, ZigZag, Smooth Entrelas and Lightning: tile codes read on the
// identity permutation (whose block hashes are known), the tile shapes and
// masks at chosen cell points, the cell size floor, the phase shifts and
// the lightning's mirrored half.
#include <gtest/gtest.h>

#include <cmath>

#include "components/family_tables.h"
#include "components/planar/f21_components.h"
#include "planar_fixture.h"

namespace {

// A tile node on the identity permutation: block (I, J) hashes to I + J.
struct TileNode : PlanarNode {
    explicit TileNode(short id) : PlanarNode(kF21, id) {
        for (uint32_t k = 0; k <= 1024; ++k) world->tables.perm[k] = k & 1023;
    }
    // The value at fractions (u, v) of cell (i, j), cells of size 1, phase 0.
    double cell(int i, int j, double u, double v) {
        if (node->id != 37) return at(i + u, j + v);
        const double k = 1 / std::cos(0.5235987755982988), s = std::sin(0.5235987755982988);
        const double V = j + v;
        return at(i + u - s * V, V / k);
    }
};

}  // namespace

TEST(F21Branches, TileCodesOfChosenBlocksOnTheIdentityPermutation) {
    struct Case {
        const char* what;
        short id;
        int i, j;
        double u, v, expected;  // times p1 = 4
    };
    const Case cases[] = {
        {"Circuitry set 0 code 0 at u = 0.5", 36, 0, 1, 0.5, 0.3, 1},
        {"Circuitry set 0 code 0 at u = 0", 36, 0, 1, 0.0, 0.3, 0},
        {"Circuitry set 0 code 0 at u → 1", 36, 0, 1, 1 - 1e-12, 0.3, 0},
        {"Circuitry set 0 code 32", 36, 1, 2, 0.5, 0.5, 0},
        {"Circuitry set 0 code 24 (bend) on its bar", 36, 0, 3, 0.5, 0.2, 1},
        {"Circuitry set 1 code 0", 36, 1, 7, 0.5, 0.9, 1},
        {"Circuitry set 2 code 15 on its diagonal", 36, 1, 10, 0.25, 0.75, 1},
        {"Circuitry set 2 code 15 off its diagonal", 36, 1, 10, 0.5, 0.5, 0},
        {"Circuitry set 3 code 12 off its diagonal", 36, 1, 15, 0.5, 0.5, 0},
        {"Circuitry set 3 code 12 on its diagonal", 36, 1, 15, 0.75, 0.75, 1},
        {"ZigZag set 0 code 0 at u = 0.5", 37, 0, 3, 0.5, 0.4, 1},
        {"ZigZag set 0 code 32", 37, 1, 3, 0.5, 0.5, 0},
        {"ZigZag set 0 code 2, smoothed: w = 0.8", 37, 0, 2, 0.3, 0.4, 0.8 * 0.8 * (3 - 1.6)},
        {"Smooth Entrelas set 3 code 20 at the centre", 40, 0, 15, 0.5, 0.5, 1},
        {"Smooth Entrelas code 20 at the bottom middle", 40, 0, 15, 0.5, 0, 1},
        {"Smooth Entrelas code 20 at the top middle", 40, 0, 15, 0.5, 1 - 1e-12, 1},
        {"Smooth Entrelas code 20 at the left middle", 40, 0, 15, 0, 0.5, 1},
        {"Smooth Entrelas code 20 at the right middle", 40, 0, 15, 1 - 1e-12, 0.5, 1},
        {"Smooth Entrelas code 20 at a corner", 40, 0, 15, 0, 0, 0},
        {"Smooth Entrelas code 20 at the far corner", 40, 0, 15, 1 - 1e-12, 1 - 1e-12, 0},
        {"Smooth Entrelas code 32", 40, 1, 14, 0.5, 0.5, 0},
        {"Smooth Entrelas set 0 code 21 at its open side", 40, 0, 3, 1 - 1e-12, 0.5, 0},
        {"Smooth Entrelas set 0 code 21 at its closed side", 40, 0, 3, 0, 0.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TileNode n(c.id);
        n.set(4, 0, 1);
        EXPECT_NEAR(n.cell(c.i, c.j, c.u, c.v), 4 * c.expected, 1e-9);
    }
}

TEST(F21Branches, CellsNeverSmallerThanOneSixteenth) {
    for (short id : {short(36), short(37), short(40)}) {
        PlanarNode n(kF21, id);
        for (double x : {0.013, -0.41, 0.77, 3.3})
            for (double y : {0.021, -0.3, 5.1}) {
                n.set(4, 0.5, 0.0625);
                const double ref = n.at(x, y);
                for (double p3 : {0.0, 0.01, -1.0, std::nan("")}) {
                    n.set(4, 0.5, p3);
                    EXPECT_EQ(n.at(x, y), ref) << id << " p3 " << p3;
                }
            }
    }
}

TEST(F21Branches, PhaseOneShiftsZigZagByTwoCellsAndCircuitryByOne) {
    for (auto [id, cells] : {std::pair{short(36), 1.0}, std::pair{short(37), 2.0}, std::pair{short(40), 1.0}}) {
        PlanarNode n(kF21, id);
        int differ = 0;
        for (double x = -3.875; x < 4; x += 0.625)
            for (double y = -2.75; y < 3; y += 0.5) {
                n.set(4, 1, 1);
                const double shifted = n.at(x, y);
                n.set(4, 0, 1);
                EXPECT_EQ(shifted, n.at(x + cells, y)) << id << " at " << x << ", " << y;
                differ += shifted != n.at(x, y);
            }
        EXPECT_GT(differ, 10) << id;  // the phase does move the pattern
    }
}

TEST(F21Branches, LightningTakesTheMirroredHalfAtZeroAndIsDarkWithoutAmplitude) {
    PlanarNode n(kF21, 51);
    // Where |x| vanishes the smooth minimum with |x| hides most of the branch
    // taken; the values at 0 are those of the negative side.
    for (double p2 : {-0.5, 0.4, 1.3})
        for (double p3 : {2.0, -1.0, 0.5}) {
            n.set(0.5, p2, p3);
            for (double y = -6; y < 6; y += 0.0371) EXPECT_EQ(n.at(0, y), n.at(-1e-300, y));
        }
    for (double y = -3; y < 3; y += 0.25)
        EXPECT_NEAR(faddbranches(0, y, 2, 0.8, 0.6, 1), faddbranches(-1e-300, y, 2, 0.8, 0.6, 1), 1e-12);
    n.set(0, -0.5, 2);
    for (double x = -5; x < 5; x += 0.41)
        for (double y = -5; y < 5; y += 0.53) EXPECT_EQ(n.at(x, y), 0.0) << x << ", " << y;
    // Bright bolts stay within 16·p1; the distance field within 16.
    for (double p1 : {2.0, -2.0}) {
        n.set(p1, -0.5, 2);
        for (double x = -5; x < 5; x += 0.41)
            for (double y = -5; y < 5; y += 0.53) {
                const double v = n.at(x, y);
                EXPECT_GE(v, 0.0);
                EXPECT_LE(v, 16 * std::max(p1, 1.0));
            }
    }
    EXPECT_EQ(faddbranches(-3, 1, 2, 1, 0, 2), 3.0);  // below the first level: |x|
}
