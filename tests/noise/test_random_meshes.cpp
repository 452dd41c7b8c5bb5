// The jittered triangle meshes on hand-made random vectors: the nominal
// lattice (every vector 0), a mesh folded by one far-moved point, and
// coordinates beyond the 32-bit cell range.
#include <gtest/gtest.h>

#include <cmath>

#include "hand_cells_fixture.h"
#include "noise/random_meshes.h"
#include "noise_fixture.h"

namespace {

// Every random vector 0 (the nominal lattice), save the one of cell (1, 0)
// (point H of the cell at the origin, hash 300) when a fold is asked for.
struct MeshCells : HandCells {
    explicit MeshCells(double hx = 0.0) {
        for (dvec3& v : t->rndvec) v = {0.0, 0.0, 0.0};
        t->rndvec[300] = {hx, 0.0, 0.0};
    }
};

// The plane point whose lattice coordinates (u, w) are given.
struct Plane {
    double x, y;
};
Plane from_lattice(double u, double w) {
    const double y = w / 1.1547005434251698;
    return {u + 0.5773502717125849 * y, y};
}

}  // namespace

// The incentre of the first triangle (D, E, B) of the nominal lattice lies
// at lattice (1/6, 1/6) of the cell; its inradius is 1/(2√3).
TEST(RandomMeshes, NominalTriangleAreaAndInradius) {
    MeshCells m;
    const Plane c = from_lattice(1.0 / 6, 1.0 / 6);
    double pos = -1;
    EXPECT_NEAR(RandomTrimesh(m.t, c.x, c.y, 0.5, &pos), 0.28867513, 1e-6);
    EXPECT_NEAR(pos, 0.8660254 * 0.5, 1e-12);
    // The circle mesh: the cap's top (gain) at the incentre, the same position.
    EXPECT_NEAR(RandomCirclemesh(m.t, c.x, c.y, 0.5, 3.0, &pos), 3.0, 1e-9);
    EXPECT_NEAR(pos, 0.8660254 * 0.5, 1e-12);
    // On an edge (D–E, at lattice (0.5, 0)): distance 0; a vertex lies
    // outside the inscribed disc: 0 and position 0.
    const Plane edge = from_lattice(0.5, 0.0);
    EXPECT_EQ(RandomTrimesh(m.t, edge.x, edge.y, 0.5, &pos), 0.0);
    EXPECT_NEAR(pos, 0.8660254 * 0.5, 1e-12);
    const Plane vertex = from_lattice(0.5, 0.5);
    EXPECT_EQ(RandomCirclemesh(m.t, vertex.x, vertex.y, 0.5, 3.0, &pos), 0.0);
    EXPECT_EQ(pos, 0.0);
    // Half way from the edge to the incentre: half the inradius (linear).
    const Plane half = from_lattice(0.5 * (0.5 + 1.0 / 6), 0.5 * (1.0 / 6));
    EXPECT_NEAR(RandomTrimesh(m.t, half.x, half.y, 0.5, &pos), 0.5 * 0.28867513, 1e-6);
}

// Point E pulled towards the line D–B flattens (D, E, B): its inradius falls
// below 0.125 and the circle mesh gives 0, position 0, inside it.
TEST(RandomMeshes, FlatTriangleHasNoDisc) {
    MeshCells m;
    m.t->rndvec[200] = {-1.0, -1.0, 0.0};  // point E, cell (0, 0)
    const Plane p = from_lattice(1.0 / 24, 1.0 / 24);
    double pos = -1;
    EXPECT_EQ(RandomCirclemesh(m.t, p.x, p.y, 0.5, 3.0, &pos), 0.0);
    EXPECT_EQ(pos, 0.0);
    // The triangle mesh still measures it.
    EXPECT_GT(RandomTrimesh(m.t, p.x, p.y, 0.5, &pos), 0.0);
    EXPECT_GT(pos, 0.0);
}

// Point H moved past E folds the mesh: the samples no triangle holds get 0
// and position 0 (no edge lines of another triangle), every other sample a
// finite value.
TEST(RandomMeshes, FoldedMeshLeavesNoStaleLines) {
    MeshCells m(-3.0);
    for (double u : {0.6, 0.65, 0.7}) {
        const Plane p = from_lattice(u, u - 0.1);
        double pos = -1;
        EXPECT_EQ(RandomTrimesh(m.t, p.x, p.y, 0.5, &pos), 0.0) << u;
        EXPECT_EQ(pos, 0.0) << u;
        pos = -1;
        EXPECT_EQ(RandomCirclemesh(m.t, p.x, p.y, 0.5, 3.0, &pos), 0.0) << u;
        EXPECT_EQ(pos, 0.0) << u;
    }
    int held = 0;
    for (double u = 0.025; u < 1.0; u += 0.05)
        for (double w = 0.025; w < 1.0; w += 0.05) {
            const Plane p = from_lattice(u, w);
            double pa, pb;
            const double a = RandomTrimesh(m.t, p.x, p.y, 0.5, &pa);
            const double b = RandomCirclemesh(m.t, p.x, p.y, 0.5, 3.0, &pb);
            ASSERT_TRUE(std::isfinite(a) && std::isfinite(pa) && std::isfinite(b) && std::isfinite(pb)) << u << ", " << w;
            held += a != 0.0;
        }
    EXPECT_GT(held, 100);
}

// Far out and at non-numbers the cells saturate and wrap: finite results.
TEST(RandomMeshes, FarCoordinatesGiveFiniteResults) {
    NoiseTables nt;
    for (double x : kFarCoordinates)
        for (double y : {0.3, -2e9, 1e250}) {
            double pos = -1;
            const double a = RandomTrimesh(nt.t, x, y, 0.5, &pos);
            EXPECT_TRUE(std::isfinite(pos)) << x << ", " << y;
            EXPECT_TRUE(std::isfinite(a)) << x << ", " << y;
            const double b = RandomCirclemesh(nt.t, y, x, 0.5, 4.0, &pos);
            EXPECT_TRUE(std::isfinite(pos)) << x << ", " << y;
            EXPECT_TRUE(std::isfinite(b)) << x << ", " << y;
        }
}
