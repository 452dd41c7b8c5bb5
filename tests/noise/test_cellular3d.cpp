// The 3D cellular gathering, its nearest and second-nearest distances, the
// bubbles' lattice and the fractal bubbles' basis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "noise/accumulating_drivers.h"
#include "noise/cellular3d.h"
#include "noise/octave_drivers.h"
#include "noise_fixture.h"

namespace {

// Every corner of both lattices by the hash written out, d² < 1.5 kept.
std::vector<double> corners_by_hand(const KVtables* t, double X, double Y, double Z, double jitter, bool both) {
    // Holds the squared distance to eight corners per lattice without filtering, so each caller
    // applies its own bound or cap.
    std::vector<double> out;
    // The mask works on a signed 64-bit index, so negative cells wrap round the table: -1 reads
    // entry 1023.
    const auto P = [&](int64_t n) { return int64_t(t->perm[n & 1023]); };
    for (int layer = 0; layer < (both ? 2 : 1); ++layer) {
        // The offsets all end in .5, so the second lattice's unjittered corners fall in the middle
        // of the first one's cells.
        const double x = X + (layer ? 333.5 : 0), y = Y + (layer ? 111.5 : 0), z = Z + (layer ? 71.5 : 0);
        const int64_t i = int64_t(std::floor(x)), j = int64_t(std::floor(y)), k = int64_t(std::floor(z));
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
                for (int c = 0; c < 2; ++c) {
                    // b is added after the mask, so m can reach 1024 and rndvec needs one entry
                    // beyond the 1024 that the mask covers.
                    const int64_t m = ((j + P(P(i + a) + ((i + a) >> 9) + k + c)) & 1023) + b;
                    const dvec3& v = t->rndvec[m];
                    const double dx = x - i - a + jitter * v.x, dy = y - j - b + jitter * v.y,
                                 dz = z - k - c + jitter * v.z;
                    out.push_back(dx * dx + dy * dy + dz * dz);
                }
    }
    return out;
}

}  // namespace

TEST(Cellular3D, GatheringListsTheCornersOfBothLatticesCloserThanTheBound) {
    NoiseTables nt;
    for (double X : {0.3, -4.71, 700.2})
        for (double Y : {-0.9, 2.25})
            for (double Z : {0.05, -13.6}) {
                CellCandidates list;
                gather_cellular3d(nt.t, X, Y, Z, &list);
                std::vector<double> got, want;
                for (int i = 0; i < list.count; ++i) got.push_back(list.c[i].d2);
                for (double d : corners_by_hand(nt.t, X, Y, Z, 0.28, true))
                    if (d < 1.5) want.push_back(d);
                // Both lists are sorted because the order in which the corners are gathered is not
                // part of what is tested.
                std::sort(got.begin(), got.end());
                std::sort(want.begin(), want.end());
                ASSERT_EQ(got.size(), want.size()) << X << " " << Y << " " << Z;
                for (size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], want[i]);
            }
    // A point too far out for its cell to be found must give an empty list and no table read at a
    // wild index.
    for (double far : kFarCoordinates) {
        CellCandidates list;
        gather_cellular3d(nt.t, far, far, far, &list);
        EXPECT_EQ(list.count, 0);
    }
}

// Both distances are capped at 0.6 and nearest is -1 when nothing lies below the cap. For {0.3,
// 0.1, 0.5} the result is f1 = 0.1 at index 1 and f2 = 0.3.
TEST(Cellular3D, EdgeCasesOfTheNearestTwoDistances) {
    struct Case {
        std::vector<double> d2;
        double f1, f2;
        int nearest;
    } cases[] = {
        {{0.3, 0.1, 0.5}, 0.1, 0.3, 1},
        {{0.2, 0.2, 0.4}, 0.2, 0.4, 0},   // a tie is no edge: F2 is the next larger one
        {{0.2, 0.2}, 0.2, 0.6, 0},        // nothing above F1: the cap
        {{0.9, 1.2}, 0.6, 0.6, -1},       // nothing below the cap
        {{0.59, 0.61}, 0.59, 0.6, 0},
        {{}, 0.6, 0.6, -1},
    };
    for (const Case& c : cases) {
        CellCandidates list;
        for (double d : c.d2) list.c[list.count++] = {d, 0};
        const CellularEdge e = cellular_edge(list);
        EXPECT_EQ(e.f1, c.f1);
        EXPECT_EQ(e.f2, c.f2);
        EXPECT_EQ(e.nearest, c.nearest);
    }
}

TEST(Cellular3D, BubbleLatticeIsTheNearestCornerCappedAtOne) {
    NoiseTables nt;
    // Steps through negative and positive cells; 0.43 does not divide 1, so the samples fall at
    // varying places within a cell.
    for (double x = -3; x < 3; x += 0.43) {
        const std::vector<double> d = corners_by_hand(nt.t, x, 0.7 * x, -1.1, 0.35, false);
        EXPECT_DOUBLE_EQ(nearest_corner_d2(nt.t, x, 0.7 * x, -1.1, 0.35), std::min(1.0, *std::min_element(d.begin(), d.end())));
    }
    // A far point returns 0.0 and not the cap of 1, so callers cannot take it for a point with no
    // near corner.
    EXPECT_EQ(nearest_corner_d2(nt.t, 1e250, 0, 0, 0.35), 0.0);
}

TEST(Cellular3D, FractalBubblesBasisOctaveCases) {
    NoiseTables nt;
    fractalsinfos fi{};
    Korvane_DefaultFractGlobals(&fi);
    fi.octaves = 16;
    fi.tables = &nt.world->tables;
    // Octave −1: 0.08 whatever the point.
    for (double p : {0.0, 1e250, -3.7}) {
        vec2 out{5, 5};
        double sc = 9;
        fp3dfractBubbles(&fi, p, p, p, 1.0, &sc, 1.0, -1, &out);
        EXPECT_EQ(out.x, 0.08);
        EXPECT_EQ(sc, 0.0);
    }
    const double x = 0.61, y = -1.3, z = 2.2;
    // The basis takes the nearer of two lattices, the second being the same function at a shifted
    // point, both with jitter 0.33.
    const double d = std::min(nearest_corner_d2(fi.tables, x, y, z, 0.33),
                              nearest_corner_d2(fi.tables, x + 777.5, y + 1111.5, z + 333.5, 0.33));
    // The profile rises from 0 at d = 0 to 0.5625 = 0.75² at d = 0.75 and stays flat beyond; d =
    // 0.5 gives 0.5.
    const double b = d > 0.75 ? 0.5625 : 0.5625 - (d - 0.75) * (d - 0.75);
    // Starting from 0 shows that octave 0 assigns its value: taking the minimum with the old one
    // would leave 0.
    vec2 out{0, 0};
    double sc = 3;
    fp3dfractBubbles(&fi, x, y, z, 1.0, &sc, 1.0, 0, &out);
    EXPECT_EQ(out.x, b);
    EXPECT_EQ(sc, 0.0);
    // A later octave: min(out, b·a + e), e = (param − a)².
    out = {0.9, 0};
    // With param 1.0 and a = 0.7, e is 0.3² = 0.09, and the running value 0.9 can only be lowered.
    fp3dfractBubbles(&fi, x, y, z, 1.0, &sc, 0.7, 2, &out);
    EXPECT_DOUBLE_EQ(out.x, std::min(0.9, b * 0.7 + 0.09));
    // e above the running value: no change.
    out = {0.05, 0};
    // b is never negative, so the candidate is at least 0.09 and cannot go below the running 0.05.
    fp3dfractBubbles(&fi, x, y, z, 1.0, &sc, 0.7, 2, &out);
    EXPECT_EQ(out.x, 0.05);
}
