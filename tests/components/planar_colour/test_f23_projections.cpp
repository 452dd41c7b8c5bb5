// The f23 projections with the view and depth offsets set by hand: the
// shapes' stated edge cases, the misses, and the faults mended (a 0/0 in
// " Spherical", a ray along the tube's axis, a slab seen edge-on from its
// face plane, NaN from far inputs).
#include <gtest/gtest.h>

#include <cmath>

#include "components/planar/planar_fixture.h"
#include "platform/math_constants.h"

namespace {

constexpr double E = gINFINITY;

// A projection node whose view offset (ox, oy, oz) and world depth offset W
// are set before its message 8, as the render's preparation sets them.
struct Projection : PlanarNode {
    explicit Projection(short id, double ox = 0, double oy = 0, double oz = 0, double W = 0) : PlanarNode(kF23, id) {
        node->offsets[0] = ox;
        node->offsets[1] = oy;
        node->offsets[2] = oz;
        world->firstOffsetZ = W;
        SendHandlerMessage(node.get(), kMsgPrepare);
    }
    struct P {
        double x, y, z;
    };
    P hit(double x, double y) {
        at(x, y);
        const LaneSlot& s = node->lanes[0];
        return {s.outputs[0][0], s.outputs[1][0], s.outputs[2][0]};
    }
};

const short kProjections[] = {9, 10, 11, 12, 13, 14, 17, 22, 23, 24, 25, 32, 33};

}  // namespace

TEST(F23Projections, EdgeCasesWithOffsetsZero) {
    struct Case {
        short id;
        double p[3];  // NaN: the default
        double x, y;
        double want[3];
        const char* what;
    };
    const double d = std::nan("");
    const double tangent = 4 * kPi * 3 - 16;
    const Case cases[] = {
        {11, {d, d, d}, 0, 0, {0, 0, -kPi}, "sphere at the view centre: its near pole"},
        {11, {d, d, d}, 3, 0, {E, E, E}, "sphere: a ray more than π from the centre misses"},
        {11, {kPi, 0, 16}, 0, 0, {E, E, E}, "sphere: a discriminant of 0 misses"},
        {32, {3, 1, 0}, 0, 0, {0, 0, -3}, "ellipsoid at the view centre: its near pole"},
        {22, {d, d, d}, 0, 0, {0, 0, kPi}, "spherical at (0, 0)"},
        {22, {0, 0, 0}, 0, 0, {0, 0, 0}, "spherical, radius 0 at the origin (was 0/0)"},
        {9, {d, d, d}, 1, 1, {1, 1, 0}, "axonometric"},
        {10, {2.5, d, d}, 3, -4, {3, -4, 2.5}, "z set"},
        {13, {3, 2, 2}, 1, 0, {3, 0, tangent}, "tube: a tangent ray hits"},
        {13, {d, d, d}, 0, 0, {E, E, E}, "tube: a ray along the axis misses (was NaN)"},
        {33, {d, d, 16}, 0, 0, {0, 0, kPi - 16}, "box from inside: the exit point"},
        {14, {d, d, 16}, 0, 0, {0, 0, kPi - 16}, "cube from inside: the exit point"},
        {25, {d, d, d}, 1, -1, {16 / kFourPi, -16 / kFourPi, 0}, "parametric face: face coordinates"},
        {25, {d, d, d}, 3, 0, {E, E, E}, "parametric face: empty outside the square"},
        {12, {d, d, d}, 0, -1, {0, -4, 4 * kFourPi - 16}, "plane y = 2·p2 below the view centre"},
        {12, {d, d, d}, 0, 0, {E, E, E}, "plane: a ray parallel to it misses"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Projection n(c.id);
        for (int k = 0; k < 3; ++k)
            if (!std::isnan(c.p[k])) n.node->params[k] = c.p[k];
        SendHandlerMessage(n.node.get(), kMsgPrepare);
        const Projection::P o = n.hit(c.x, c.y);
        EXPECT_NEAR(o.x, c.want[0], 1e-12);
        EXPECT_NEAR(o.y, c.want[1], 1e-12);
        EXPECT_NEAR(o.z, c.want[2], 1e-12);
    }
}

// The plane: N = (0, 1, 0) with Banking X 0 and Z slope 0 is y = 2·p2;
// banked a quarter turn it is x = 2·p2.
TEST(F23Projections, PlaneFollowsItsNormal) {
    Projection n(12);
    n.set(kPi / 2, 1, 0);  // x = 2
    const Projection::P o = n.hit(1, 0.5);  // t = 2
    EXPECT_NEAR(o.x, 2, 1e-12);
    EXPECT_NEAR(o.y, 1, 1e-12);
    EXPECT_NEAR(o.z, 2 * kFourPi - 16, 1e-12);
    EXPECT_EQ(n.hit(-1, 0).x, E);  // behind the eye
}

// The room is seen from inside: every ray hits, the one along z the far
// wall; its z output is 4π·t − 16 + W, not the eye's depth.
TEST(F23Projections, RoomAlwaysHitsTheFarWall) {
    Projection n(17);
    const double H = 4 + 2 * kPi;
    EXPECT_NEAR(n.hit(0, 0).z, 2 * H + 4 - 16, 1e-12);
    for (double x = -6; x <= 6; x += 0.75)
        for (double y = -6; y <= 6; y += 0.75) ASSERT_LT(n.hit(x, y).z, E) << x << ", " << y;
}

// The view offset moves the eye; the depth offset W moves only z, and
// neither oz nor p3 reaches z but through the hit parameter.
TEST(F23Projections, DepthOffsetMovesZOnly) {
    for (short id : {11, 12, 13, 14, 17, 23, 24, 25, 32, 33}) {
        SCOPED_TRACE(id);
        Projection a(id, 0.25, -0.5, 1, 0), b(id, 0.25, -0.5, 1, 3);
        const Projection::P pa = a.hit(0.5, -1.3), pb = b.hit(0.5, -1.3);
        ASSERT_LT(pa.z, E);
        EXPECT_EQ(pa.x, pb.x);
        EXPECT_EQ(pa.y, pb.y);
        EXPECT_NEAR(pb.z - pa.z, 3, 1e-9);
    }
    // The box seen from its own face plane along it: an unbounded slab (was 0/0).
    Projection box(33, kPi, 0, 0, 0);
    const Projection::P o = box.hit(kPi, 0);
    EXPECT_NEAR(o.x, kPi, 1e-12);
    EXPECT_NEAR(o.z, -kPi, 1e-12);
    // Beside the box and parallel to its side: a miss.
    Projection beside(33, 4, 0, 0, 0);
    EXPECT_EQ(beside.hit(4, 0).x, E);
}

// Parametric cube and room give face coordinates within the faces.
TEST(F23Projections, ParametricCubeAndRoomGiveFaceCoordinates) {
    Projection cube(23);
    const Projection::P front = cube.hit(0.25, -0.25);  // the z = −π face, entered across N
    EXPECT_NEAR(front.x, 0.25 * (16 - kPi) / kFourPi, 1e-12);
    EXPECT_NEAR(front.y, -0.25 * (16 - kPi) / kFourPi, 1e-12);
    Projection room(24);
    for (double x = -8; x <= 8; x += 1)
        for (double y = -8; y <= 8; y += 1) {
            const Projection::P o = room.hit(x, y);
            ASSERT_LT(o.x, E) << x << ", " << y;
            const double H = 4 + 16 + kPi;
            EXPECT_LE(std::fabs(o.x), H + 1e-9);
            EXPECT_LE(std::fabs(o.y), H + 1e-9);
        }
}

// A grid over the view, its centre included, under offsets and at far
// inputs (±1e200 make NaN discriminants and parameters): hits or misses,
// never NaN.
TEST(F23Projections, GridOverTheViewGivesNoNaN) {
    for (short id : kProjections) {
        for (double ox : {0.0, 0.5, kPi}) {
            Projection n(id, ox, -ox, ox, 0.5);
            for (double x : {-1e200, -8.0, -3.0, -1.0, -0.25, 0.0, 0.25, 1.0, 3.0, 8.0, 1e200, 1e250})
                for (double y : {-1e200, -5.0, -0.5, 0.0, 0.5, 5.0, 1e200}) {
                    const Projection::P o = n.hit(x, y);
                    ASSERT_FALSE(std::isnan(o.x) || std::isnan(o.y) || std::isnan(o.z)) << id << " " << x << ", " << y;
                    ASSERT_TRUE(std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z));
                    const bool rayCast = id != 9 && id != 10 && id != 22;  // the maps pass 1e250 on
                    if (rayCast && o.x == E) {
                        ASSERT_EQ(o.y, E);
                        ASSERT_EQ(o.z, E);
                    }
                }
        }
    }
}
