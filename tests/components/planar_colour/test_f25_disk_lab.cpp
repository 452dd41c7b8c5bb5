// " Disk Fractal Lab" and " Appolonian Tile": the configurations' circle
// tables against the figures they are drawn from, the chain of tangent
// circles against its definition, the two engines on small hand-made
// tables, message 8's record, and the bounds every hostile parameter must
// keep (tile counts, algorithm numbers, a failed table).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "components/planar_colour/f25_components.h"
#include "f25_fixture.h"
#include "platform/temp_block.h"

namespace {

constexpr double kHalfTurn = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTol = 1e-6;

// A two-colour palette from black to white: the palette colour at t is
// 255·t on every channel.
cpalette grey_ramp() {
    cpalette p{};
    p.count = 2;
    p.colours[0] = gBlack;
    p.colours[1] = gWhite;
    return p;
}

struct Config {
    CILabData d{};
    DiskTransform t[kDiskLabEntries]{};
    Config(int algo, int T, double P, bool squared = false) {
        d.algorithm = static_cast<uint8_t>(algo);
        d.tileCount = static_cast<int16_t>(T);
        d.parameter = P;
        disk_lab_configure(&d, t, squared);
    }
};

// (centre x, centre y, radius) at angle deg and distance D.
vec3 at_angle(double deg, double D, double r) {
    const double a = deg * kHalfTurn / 180;
    return {D * std::cos(a), D * std::sin(a), r};
}

void expect_circle(const vec3& got, const vec3& want, const char* what, int i) {
    EXPECT_NEAR(got.x, want.x, kTol) << what << " " << i;
    EXPECT_NEAR(got.y, want.y, kTol) << what << " " << i;
    EXPECT_NEAR(got.z, want.z, kTol) << what << " " << i;
}

}  // namespace

// The circle tables of the configurations with four tiles and P = 0, before
// the radii are squared.
TEST(DiskLab, CircleTablesWithFourTilesBeforeSquaring) {
    const double r1 = 1 + std::sqrt(2.0), d1 = 2 + std::sqrt(2.0), s2 = std::sqrt(0.5);
    const vec3 ring1[4] = {at_angle(0, d1, r1), at_angle(90, d1, r1), at_angle(180, d1, r1), at_angle(270, d1, r1)};
    const vec3 ring2[4] = {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}};
    const vec3 limA[5] = {at_angle(0, 1.546918, 0.546918), at_angle(90, 1.546918, 0.546918),
                          at_angle(180, 1.546918, 0.546918), at_angle(270, 1.546918, 0.546918), {0, 0, 1}};
    const vec3 ringR2[4] = {at_angle(0, 2.828427, 2), at_angle(90, 2.828427, 2), at_angle(180, 2.828427, 2),
                            at_angle(270, 2.828427, 2)};
    struct Case {
        int algo;
        int transformCount;
        std::vector<std::pair<int, vec3>> entries;  // index, circle
        std::vector<vec3> limits;
        int colourMode;
    };
    auto cat = [](std::initializer_list<std::pair<int, vec3>> a) { return std::vector<std::pair<int, vec3>>(a); };
    const Case cases[] = {
        {0, 8, cat({{0, ring1[0]}, {1, ring1[1]}, {2, ring1[2]}, {3, ring1[3]}, {4, ring2[0]}, {5, ring2[1]},
                    {6, ring2[2]}, {7, ring2[3]}}),
         {limA, limA + 5}, 0},
        {1, 8, cat({{0, ring1[0]}, {5, ring2[1]}}), {limA, limA + 5}, 1},
        {2, 8, cat({{3, ring1[3]}}), {limA, limA + 5}, 2},
        {3, 8, cat({{0, ring1[0]}}), {{0, 0, 1}}, 3},
        {4, 10, cat({{8, {0, 0, -5.828427}}, {9, {0, 0, 0.414214}}}), {limA, limA + 5}, 0},
        {7, 10, cat({{8, {0, 0, -5.828427}}, {9, {0, 0, 0.414214}}}), {{0, 0, 1}}, 3},
        {8, 8,
         cat({{0, {s2, s2, 1}}, {1, {-s2, s2, 1}}, {2, {-s2, -s2, 1}}, {3, {s2, -s2, 1}}, {4, ringR2[0]},
              {5, ringR2[1]}, {6, ringR2[2]}, {7, ringR2[3]}}),
         {{0.942809, 0.942809, 0.666667}, {-0.942809, 0.942809, 0.666667}, {-0.942809, -0.942809, 0.666667},
          {0.942809, -0.942809, 0.666667}},
         0},
        {11, 8, cat({{0, {s2, s2, 1}}}), {{0, 0, -2}}, 3},
        {20, 9,
         cat({{0, {1, 1, 0.585786}}, {1, {-1, 1, 0.585786}}, {2, {-1, -1, 0.585786}}, {3, {1, -1, 0.585786}},
              {4, ringR2[0]}, {7, ringR2[3]}, {8, {0, 0, 0.828427}}}),
         {{1.171573, 1.171573, 0.343146}, {-1.171573, 1.171573, 0.343146}, {-1.171573, -1.171573, 0.343146},
          {1.171573, -1.171573, 0.343146}, {0, 0, -2}},
         0},
        {23, 9, cat({{8, {0, 0, 0.828427}}}), {{0, 0, -2}}, 3},
        {24, 6, cat({{0, ringR2[0]}, {3, ringR2[3]}, {5, {0, 0, 0.828427}}}),
         {{0.828427, 0.828427, 0.828427}, {-0.828427, 0.828427, 0.828427}, {-0.828427, -0.828427, 0.828427},
          {0.828427, -0.828427, 0.828427}},
         0},
        {25, 6, cat({{5, {0, 0, 0.828427}}}), {{0.828427, 0.828427, 0.828427}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "algorithm " << c.algo);
        const Config k(c.algo, 4, 0.0);
        EXPECT_EQ(k.d.colourMode, c.colourMode);
        EXPECT_EQ(k.d.transformCount, c.transformCount);
        if (c.algo != 25) {
            EXPECT_EQ(k.d.limitCount, int(c.limits.size()));
        }
        for (const auto& [i, want] : c.entries) expect_circle({k.t[i].x, k.t[i].y, k.t[i].q}, want, "entry", i);
        for (size_t i = 0; i < c.limits.size(); ++i) expect_circle(k.d.limits[i], c.limits[i], "limit", int(i));
        if (c.algo >= 24) {
            // The turning fold: inversion in the circle of radius d = 0.343146.
            EXPECT_EQ(k.t[4].q, 0.0);
            EXPECT_EQ(k.t[4].type, kFoldTurn);
            EXPECT_EQ(k.t[4].a, 0);
            EXPECT_NEAR(k.t[4].v, 0.117749, kTol);
        }
    }
}

// The last step squares each radius keeping its sign; folds keep q = 0.
TEST(DiskLab, ConfigurationsEndWithSignedSquares) {
    for (int algo : {4, 20, 24}) {
        const Config raw(algo, 4, 0.3), sq(algo, 4, 0.3, true);
        for (int i = 0; i < raw.d.transformCount; ++i)
            EXPECT_DOUBLE_EQ(sq.t[i].q, raw.t[i].q * std::fabs(raw.t[i].q)) << algo << " entry " << i;
        for (int i = 0; i < raw.d.limitCount; ++i)
            EXPECT_DOUBLE_EQ(sq.d.limits[i].z, raw.d.limits[i].z * std::fabs(raw.d.limits[i].z)) << algo;
    }
}

// Eight tiles: the ring configurations make eight limit circles and no
// centre circle; the fourth ring configuration makes nine, the ninth the
// outside of the circle of radius 2, and the palette after them stays.
TEST(DiskLab, EightTilesFillTheLimitCircles) {
    for (int algo : {0, 1, 2, 4, 5, 6}) {
        const Config k(algo, 8, 0.0);
        EXPECT_EQ(k.d.limitCount, 8) << algo;
        for (int i = 0; i < 8; ++i) EXPECT_GT(std::hypot(k.d.limits[i].x, k.d.limits[i].y), 1e-9) << algo;
    }
    F25Node n(1);
    for (double algo : {20.0, 21.0, 22.0}) {
        n.set(algo, 8, 0.5);
        const CILabData& d = *work_as<CILabData>(n.node.get());
        EXPECT_EQ(d.limitCount, 9);
        EXPECT_EQ(d.limits[8].x, 0.0);
        EXPECT_EQ(d.limits[8].y, 0.0);
        EXPECT_EQ(d.limits[8].z, -4.0);  // (0, 0, −2) squared with its sign
        EXPECT_EQ(d.palette, &n.world->tables.palette);
        EXPECT_FALSE(n.empty_at(0.3, 0.2));
    }
}

// Chain circles: the image of the unit circle at (2k, 0); line circles: the
// image of y = ∓1. Each image is checked on points of the original figure,
// and its sign by the image of a point of the region it stands for.
TEST(DiskLab, TangentChainIsTheImageOfUnitCirclesAndTwoLines) {
    auto invert = [](double a, double b, double px, double py) {
        const double dx = px - a, dy = py - b, d2 = dx * dx + dy * dy;
        return std::pair{a + dx / d2, b + dy / d2};
    };
    auto active = [](const vec3& c, std::pair<double, double> p) {
        const double d2 = (p.first - c.x) * (p.first - c.x) + (p.second - c.y) * (p.second - c.y);
        return c.z > 0 ? d2 < c.z * c.z : d2 > c.z * c.z;
    };
    for (double P : {0.0, 0.4}) {
        for (auto [a, b] : {std::pair{2.45 * P - 2.5, -1.5}, std::pair{-0.5, P - 0.5}}) {
            SCOPED_TRACE(testing::Message() << "centre " << a << ", " << b);
            constexpr int n = 5;  // four tiles
            vec3 c[n] = {};
            BuildNtgtCircles(c, a, b, n);
            for (int k = 0; k <= n - 3; ++k) {
                for (double deg = 0; deg < 360; deg += 45) {
                    const auto q = invert(a, b, 2 * k + std::cos(deg * kHalfTurn / 180), std::sin(deg * kHalfTurn / 180));
                    EXPECT_NEAR(std::hypot(q.first - c[k].x, q.second - c[k].y), std::fabs(c[k].z), 1e-9) << k;
                }
                EXPECT_TRUE(active(c[k], invert(a, b, 2 * k + 0.3, 0.1))) << k;
                EXPECT_FALSE(active(c[k], invert(a, b, 2 * k + 1.5, 0.4))) << k;
            }
            for (int side = 0; side < 2; ++side) {
                const vec3& L = c[n - 2 + side];
                const double y = side ? 1.0 : -1.0;
                for (double x : {-7.0, 0.5, 3.0, 20.0}) {
                    const auto q = invert(a, b, x, y);
                    EXPECT_NEAR(std::hypot(q.first - L.x, q.second - L.y), std::fabs(L.z), 1e-3) << side;
                }
                EXPECT_TRUE(active(L, invert(a, b, 1.3, 3 * y))) << side;    // beyond the line
                EXPECT_FALSE(active(L, invert(a, b, 1.3, 0.2 * y))) << side;  // inside the band
            }
        }
    }
}

// The third and fifth configurations: the chain is scaled so that the circle
// crossing entries 0, n − 1 and n − 2 becomes the circle of radius π about
// the origin; five limit circles, seven from five tiles on.
TEST(DiskLab, ChainConfigurationsFitTheCircleOfRadiusPi) {
    for (int algo : {12, 16}) {
        for (int T : {3, 4, 5, 8}) {
            SCOPED_TRACE(testing::Message() << algo << " T " << T);
            const Config k(algo, T, 0.25);
            const int n = T + 1;
            ASSERT_EQ(k.d.transformCount, n);
            EXPECT_EQ(k.d.limitCount, T > 4 ? 7 : 5);
            expect_circle(k.d.limits[0], {0, 0, -kHalfTurn}, "limit", 0);
            vec3 e[3] = {{k.t[0].x, k.t[0].y, k.t[0].q}, {k.t[n - 1].x, k.t[n - 1].y, k.t[n - 1].q},
                         {k.t[n - 2].x, k.t[n - 2].y, k.t[n - 2].q}};
            vec3 O{};
            OrthoCircle(&e[0], &e[1], &e[2], &O);
            expect_circle(O, {0, 0, kHalfTurn}, "fitted", 0);
        }
    }
}

// Tile counts below 3 (and NaN or infinities) are taken as 3: the rings
// need three circles and every table index stays in range; 8 and above as 8.
TEST(DiskLab, TileCountsAreTakenIntoThreeToEight) {
    for (double T : {-5.0, 0.0, 1.0, 2.0, 2.9, kNaN, -HUGE_VAL, 8.0, 9.5, 1e9, HUGE_VAL}) {
        SCOPED_TRACE(T);
        for (double algo : {0.0, 5.0, 10.0, 13.0, 17.0, 22.0, 25.0}) {
            F25Node n(1), ref(1);
            n.set(algo, T, 0.5);
            ref.set(algo, T > 5 ? 8 : 3, 0.5);
            const CILabData& d = *work_as<CILabData>(n.node.get());
            EXPECT_EQ(d.tileCount, T > 5 ? 8 : 3);
            EXPECT_LE(d.transformCount, kDiskLabEntries);
            EXPECT_LE(d.limitCount, kDiskLabLimitCircles);
            EXPECT_EQ(std::memcmp(n.node->auxMemory, ref.node->auxMemory, kDiskLabEntries * sizeof(DiskTransform)),
                      0);
            for (int c = 0; c < 5; ++c) EXPECT_EQ(n.at5(0.4, -0.7)[c], ref.at5(0.4, -0.7)[c]);
        }
    }
}

// Message 8 writes the record from the parameters and the world.
TEST(DiskLab, MessageEightRecord) {
    F25Node n(1);
    CILabData& d = *work_as<CILabData>(n.node.get());
    d.wrapPeriod = 8;
    d.xOnly = 1;
    d.continueFlag = 1;
    d.limitCount = 9;
    n.world->lanes[0].fractal.octaves = 12;
    n.set(9.7, 5.5, 2.5);
    EXPECT_EQ(d.algorithm, 9);
    EXPECT_EQ(d.colourMode, 1);
    EXPECT_EQ(d.tileCount, 5);
    EXPECT_EQ(d.parameter, 1.0);
    EXPECT_EQ(d.iterationCount, 12);
    EXPECT_EQ(d.wrapPeriod, 0);
    EXPECT_EQ(d.xOnly, 0);
    EXPECT_EQ(d.continueFlag, 0);
    EXPECT_EQ(d.limitCount, 5);
    const normalcolor& c1 = n.world->shadingColours[0];
    EXPECT_EQ(d.startColour, uint32_t(c1.alpha) << 24 | uint32_t(c1.red) << 16 | uint32_t(c1.green) << 8 | c1.blue);
    EXPECT_EQ(d.palette, &n.world->tables.palette);
    n.set(0.5, 4, -0.25);
    EXPECT_EQ(d.parameter, -0.25);
    // The lane's octave count at most 200.
    n.world->lanes[0].fractal.octaves = 30000;
    n.set(2, 4, 0);
    EXPECT_EQ(d.iterationCount, 200);
}

// An algorithm number outside 0..25 configures nothing: the colour mode and
// transform count stay, the table is the new zero-filled one, no limit
// circles. The unsigned field never wraps a number into range.
TEST(DiskLab, AlgorithmNumbersOutsideTheTableConfigureNothing) {
    for (double algo : {26.0, 255.0, 256.0, 261.0, 300.0, -1.0, -250.0, 1e12, kNaN, HUGE_VAL, -HUGE_VAL}) {
        SCOPED_TRACE(algo);
        F25Node n(1);
        n.set(7, 4, 0);  // colour mode 3, ten entries
        n.set(algo, 4, 0);
        const CILabData& d = *work_as<CILabData>(n.node.get());
        EXPECT_EQ(d.colourMode, 3);
        EXPECT_EQ(d.transformCount, 10);
        EXPECT_EQ(d.limitCount, 0);
        EXPECT_TRUE(d.algorithm >= kDiskLabAlgorithms);
        const auto* t = static_cast<const DiskTransform*>(n.node->auxMemory);
        ASSERT_NE(t, nullptr);
        for (int i = 0; i < kDiskLabEntries; ++i) EXPECT_EQ(t[i].q, 0.0) << i;
        // No limit circles, folds of type 0: the point and the start colour.
        const F25Node::Out o = n.at5(0.3, 0.1);
        EXPECT_EQ(o[0], 0.3);
        EXPECT_EQ(o[1], 0.1);
    }
}

// A failed table leaves the record's plain fields rewritten and every output
// of every sample empty; the next message 8 brings the picture back.
TEST(DiskLab, AFailedTableEmptiesAllFiveOutputs) {
    for (short id : {short(1), short(7)}) {
        SCOPED_TRACE(id);
        F25Node n(id);
        const int16_t octaves = n.world->lanes[0].fractal.octaves;
        if (id == 1) n.set(2, 4, 0);
        const F25Node::Out good = n.at5(0.9, 0.3);
        n.world->lanes[0].fractal.octaves = 7;
        tTempBlockFailures = 1;
        SendHandlerMessage(n.node.get(), kMsgPrepare);
        EXPECT_EQ(tTempBlockFailures, 0);
        EXPECT_EQ(n.node->auxMemory, nullptr);
        EXPECT_EQ(work_as<CILabData>(n.node.get())->iterationCount, 7);
        EXPECT_TRUE(n.empty_at(0.9, 0.3));
        n.world->lanes[0].fractal.octaves = octaves;
        SendHandlerMessage(n.node.get(), kMsgPrepare);
        const F25Node::Out again = n.at5(0.9, 0.3);
        for (int c = 0; c < 5; ++c) EXPECT_EQ(again[c], good[c]);
    }
}

// An empty x empties all five outputs, whatever the configuration.
TEST(DiskLab, EmptyXEmptiesAllFiveOutputs) {
    for (double algo : {0.0, 2.0, 13.0, 25.0, 40.0}) {
        F25Node n(1);
        n.set(algo, 4, 0.2);
        EXPECT_TRUE(n.empty_at(gINFINITY, 0.5)) << algo;
        EXPECT_TRUE(n.empty_at(kNaN, 0.5)) << algo;
    }
}

// ---------------------------------------------------------------------------
// Engines on hand-made tables

namespace {

struct Engine {
    cpalette pal = grey_ramp();
    CILabData d{};
    DiskTransform t[kDiskLabEntries]{};
    Engine(int N, uint8_t mode) {
        d.iterationCount = static_cast<int16_t>(N);
        d.colourMode = mode;
        d.startColour = 0xff0a141e;  // (10, 20, 30)
        d.palette = &pal;
    }
    DiskTransform& circle(int k, double x, double y, double q) {
        t[k] = {x, y, q, 0, 0, 0.0};
        d.transformCount = static_cast<int16_t>(std::max<int>(d.transformCount, k + 1));
        return t[k];
    }
    void fold(int k, int type, double v, int a = 0) {
        t[k] = {0, 0, 0, a, type, v};
        d.transformCount = static_cast<int16_t>(std::max<int>(d.transformCount, k + 1));
    }
    void limit(double x, double y, double q) { d.limits[d.limitCount++] = {x, y, q}; }
    struct Result {
        double x, y;
        vec3 c;
    };
    Result limit_at(double x, double y) const {
        Result r{};
        GenericDiskLimit(&d, t, x, y, &r.c, &r.x, &r.y);
        return r;
    }
    Result invert_at(double x, double y) const {
        Result r{};
        GenericDiskInvert(&d, t, x, y, &r.c, &r.x, &r.y);
        return r;
    }
};

}  // namespace

TEST(DiskLabEngines, LimitEngineWrapsIntoMinusFourToFour) {
    Engine e(1, 2);
    e.d.wrapPeriod = 8;
    Engine::Result r = e.limit_at(5, -5);
    EXPECT_DOUBLE_EQ(r.x, -3);
    EXPECT_DOUBLE_EQ(r.y, 3);
    // The ends of the period: a negative whole number of periods falls one
    // cell lower (fraction 1), a positive one starts the next.
    r = e.limit_at(-12, 4);
    EXPECT_DOUBLE_EQ(r.x, 4);
    EXPECT_DOUBLE_EQ(r.y, -4);
    e.d.xOnly = 1;
    r = e.limit_at(5, -5);
    EXPECT_DOUBLE_EQ(r.x, -3);
    EXPECT_DOUBLE_EQ(r.y, -5);
    e.d.wrapPeriod = 0;
    r = e.limit_at(5, -5);
    EXPECT_DOUBLE_EQ(r.x, 5);
}

TEST(DiskLabEngines, LimitColoursByIndexOrByPass) {
    Engine e(4, 2);
    e.limit(10, 0, 1);   // 0
    e.limit(0, 10, 1);   // 1
    e.limit(0, 0, -25);  // 2: outside the circle of radius 5
    EXPECT_DOUBLE_EQ(e.limit_at(10.5, 0).c.x, 0.0);
    EXPECT_DOUBLE_EQ(e.limit_at(0, 9.5).c.x, 127.5);
    EXPECT_DOUBLE_EQ(e.limit_at(0, -30).c.y, 255.0);
    // The hit returns the point as it stands.
    EXPECT_DOUBLE_EQ(e.limit_at(0, 9.5).y, 9.5);
    // One limit circle: t = 0.
    Engine one(4, 2);
    one.limit(0, 0, 1);
    EXPECT_DOUBLE_EQ(one.limit_at(0.5, 0).c.z, 0.0);
    // Colour mode 3: by the pass. (3, 0) is inverted in the unit circle's
    // outside in pass 0 and found in the limit disk of radius 1/2 in pass 1.
    Engine pass(4, 3);
    pass.limit(0, 0, 0.25);
    pass.circle(0, 0, 0, -1);
    const Engine::Result r = pass.limit_at(3, 0);
    EXPECT_NEAR(r.x, 1.0 / 3, 1e-15);
    EXPECT_DOUBLE_EQ(r.c.x, 255 * 0.25);
    // No pass reaches a limit circle: the start colour, the last point.
    Engine none(3, 2);
    none.limit(100, 100, 1);
    const Engine::Result s = none.limit_at(0.5, 0.25);
    EXPECT_EQ(s.c.x, 10);
    EXPECT_EQ(s.c.y, 20);
    EXPECT_EQ(s.c.z, 30);
}

// Which entries end a pass: an applied circle or fold 2 or 5, fold 7 always,
// type 10 never. Entry 1 is a marker that moves every point it sees to
// (0.001, 0): applying it shows that the pass went on.
TEST(DiskLabEngines, EndOfPassRules) {
    struct Case {
        const char* what;
        DiskTransform first;
        double x, y;
        double wantX, wantY;
    };
    constexpr double kGoesOn = 0.001;
    const Case cases[] = {
        {"circle applied", {0, 0, 4, 0, 0, 0}, 1, 0, 4, 0},
        {"circle not applied", {0, 0, 4, 0, 0, 0}, 5, 0, kGoesOn, 0},
        {"circle at its centre", {0, 0, 4, 0, 0, 0}, 0, 0, kGoesOn, 0},  // no image: skipped
        {"fold 2 applied", {0, 0, 0, 0, kFoldX, 1}, 3, 0.5, -1, 0.5},
        {"fold 2 below", {0, 0, 0, 0, kFoldX, 1}, -3, 0.5, 1, 0.5},
        {"fold 2 not applied", {0, 0, 0, 0, kFoldX, 1}, 0.5, 0, kGoesOn, 0},
        {"fold 5 applied", {0, 0, 0, 0, kFoldY, 1}, 0.5, 3, 0.5, -1},
        {"fold 5 not applied", {0, 0, 0, 0, kFoldY, 1}, 0.5, 0, kGoesOn, 0},
        {"fold 7 not moving", {0, 0, 0, 0, kFoldCorner, 0}, 5, 5, 5, 5},
        // (0.5, 0.5): a = b = −0.5, s = 0.5, so X = Y = |−1 + 1| = 0.
        {"fold 7 moving", {0, 0, 0, 0, kFoldCorner, 0}, 0.5, 0.5, 0, 0},
        {"fold 10 applied", {0, 0, 0, 0, kFoldTurn, 1}, 0.5, 0, kGoesOn, 0},
        {"unknown fold", {0, 0, 0, 0, 3, 1}, 0.5, 0, kGoesOn, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e(1, 2);
        e.t[0] = c.first;
        // The marker: inversion in the outside of a tiny circle about
        // (0.001 + ε, 0) is close to a jump onto its centre.
        e.circle(1, kGoesOn, 0, -1e-30);
        e.d.transformCount = 2;
        const Engine::Result r = e.limit_at(c.x, c.y);
        EXPECT_NEAR(r.x, c.wantX, 1e-12);
        EXPECT_NEAR(r.y, c.wantY, 1e-12);
    }
}

// Type 10 inverts in the circle of squared radius v and turns by a whole
// number of degrees; the origin has no image and stays.
TEST(DiskLabEngines, TurningFoldTurnsByWholeDegrees) {
    Engine e(1, 2);
    e.fold(0, kFoldTurn, 1, 90);
    Engine::Result r = e.limit_at(0.5, 0);
    EXPECT_NEAR(r.x, 0.0, 1e-12);
    EXPECT_NEAR(r.y, 2.0, 1e-12);
    r = e.limit_at(0, 0);
    EXPECT_EQ(r.x, 0.0);
    EXPECT_EQ(r.y, 0.0);
    // A negative v acts outside.
    e.fold(0, kFoldTurn, -1, 180);
    r = e.limit_at(2, 0);
    EXPECT_NEAR(r.x, -0.5, 1e-12);
    EXPECT_NEAR(r.y, 0.0, 1e-12);
    // Algorithm 25 stores 360·P truncated: P = 0.2501 turns by 90 degrees.
    const Config k(25, 4, 0.2501);
    EXPECT_EQ(k.t[4].a, 90);
}

TEST(DiskLabEngines, InversionEngineMakesNPlusOnePasses) {
    // Entry 0 throws (1, 0) out of the circle of radius 2, entry 1 back in:
    // both act in every pass.
    for (int N : {-1, 0, 2}) {
        Engine e(N, 0);
        e.circle(0, 0, 0, 4);
        e.circle(1, 0, 0, -4);
        const Engine::Result r = e.invert_at(1, 0);
        const double passes = N < 0 ? 0 : N + 1;
        EXPECT_EQ(r.c.x, 16 * passes) << N;
        EXPECT_EQ(r.c.y, 16 * passes) << N;
        EXPECT_EQ(r.c.z, 0) << N;
        EXPECT_DOUBLE_EQ(r.x, 1.0);
    }
    // Entries 0 and 3 acting in one pass add (22, 6, 6).
    Engine e(0, 0);
    e.circle(0, 0, 0, 4);
    e.circle(1, 100, 100, 1);
    e.circle(2, 100, 100, 1);
    e.circle(3, 0, 0, -4);
    const Engine::Result r = e.invert_at(1, 0);
    EXPECT_EQ(r.c.x, 22);
    EXPECT_EQ(r.c.y, 6);
    EXPECT_EQ(r.c.z, 6);
    // Folds do nothing here: algorithm 24's turning fold.
    Engine f(0, 0);
    f.fold(0, kFoldTurn, 1, 90);
    const Engine::Result rf = f.invert_at(0.5, 0);
    EXPECT_EQ(rf.x, 0.5);
    EXPECT_EQ(rf.c.x + rf.c.y + rf.c.z, 0.0);
}

// Colour mode 1: weights (1 − d²/q)² of the inside circles, 0 outside; the
// palette at (0.25·A + A/N)/2, with A/N counted as 0 when N is 0.
TEST(DiskLabEngines, InversionEngineWeightsInColourModeOne) {
    struct Case {
        int N;
        double t;
    };
    const double w = 0.5625;  // (1 − 1/4)²
    for (Case c : {Case{2, (0.25 * 3 * w + 3 * w / 2) * 0.5}, Case{0, 0.25 * w * 0.5}}) {
        Engine e(c.N, 1);
        e.circle(0, 0, 0, 4);
        e.circle(1, 0, 0, -4);
        const Engine::Result r = e.invert_at(1, 0);
        EXPECT_NEAR(r.c.x, 255 * c.t, 1e-9) << c.N;
        EXPECT_TRUE(std::isfinite(r.c.y));
    }
}

TEST(DiskLabEngines, NoIterationsGiveThePointAndTheStartColour) {
    Engine e(0, 3);
    e.limit(0, 0, 100);
    e.circle(0, 0, 0, 4);
    const Engine::Result r = e.limit_at(0.5, 0.25);
    EXPECT_EQ(r.x, 0.5);
    EXPECT_EQ(r.y, 0.25);
    EXPECT_EQ(r.c.x, 10);
    EXPECT_EQ(r.c.y, 20);
    EXPECT_EQ(r.c.z, 30);
}

// Algorithm 24 runs the inversion engine, which skips the turning fold:
// "Parameter % " changes nothing there, and turns the inner disk in 25.
TEST(DiskLab, ParameterTurnsOnlyInAlgorithmTwentyFive) {
    auto picture = [](double algo, double P) {
        F25Node n(1);
        n.set(algo, 5, P);
        std::vector<double> v;
        for (double x = -1.5; x <= 1.5; x += 0.37)
            for (double y = -1.5; y <= 1.5; y += 0.41)
                for (int c = 0; c < 5; ++c) v.push_back(n.at5(x, y)[c]);
        return v;
    };
    EXPECT_EQ(picture(24, 0.0), picture(24, 0.6));
    EXPECT_NE(picture(25, 0.0), picture(25, 0.6));
}

// ---------------------------------------------------------------------------
// " Appolonian Tile"

TEST(ApollonianTile, MessageEightRecord) {
    F25Node n(7);
    CILabData& d = *work_as<CILabData>(n.node.get());
    d.colourMode = 3;  // whatever the work area held: colour mode 0
    d.algorithm = 9;
    n.world->lanes[0].fractal.octaves = 11;
    n.set(1, 0, 0);
    EXPECT_EQ(d.colourMode, 0);
    EXPECT_EQ(d.algorithm, 9);  // not written
    EXPECT_EQ(d.iterationCount, 11);
    EXPECT_EQ(d.transformCount, 3);
    EXPECT_EQ(d.wrapPeriod, 8);
    EXPECT_EQ(d.limitCount, 5);
    const vec3 disks[5] = {{0, 0, 1}, {-2, 0, 1}, {2, 0, 1}, {0, 2, 1}, {0, -2, 1}};
    for (int i = 0; i < 5; ++i) expect_circle(d.limits[i], disks[i], "disk", i);
    const auto* t = static_cast<const DiskTransform*>(n.node->auxMemory);
    ASSERT_NE(t, nullptr);
    const int types[3] = {kFoldX, kFoldY, kFoldCorner};
    const double values[3] = {2, 2, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t[i].q, 0.0);
        EXPECT_EQ(t[i].a, 0);
        EXPECT_EQ(t[i].type, types[i]);
        EXPECT_EQ(t[i].v, values[i]);
    }
    EXPECT_EQ(d.palette, &n.world->tables.palette);
}

TEST(ApollonianTile, EdgeCases) {
    F25Node n(7);
    const double k = 8.0 / 255;
    // At the origin: inside disk 0 in the first pass, the palette at 0.
    double rgb[3];
    f25_palette_at(n.world->tables.palette, 0.0, rgb);
    F25Node::Out o = n.at5(0, 0);
    EXPECT_EQ(o[0], 0.0);
    EXPECT_EQ(o[1], 0.0);
    for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(o[2 + c], rgb[c] * k);
    // No octaves: no pass, the offset point and document colour 1.
    n.world->lanes[0].fractal.octaves = 0;
    n.set(1, 0.5, -0.25);
    o = n.at5(1.2, 0.7);
    EXPECT_DOUBLE_EQ(o[0], 1.7);
    EXPECT_DOUBLE_EQ(o[1], 0.45);
    const normalcolor& c1 = n.world->shadingColours[0];
    EXPECT_DOUBLE_EQ(o[2], c1.red * k);
    EXPECT_DOUBLE_EQ(o[3], c1.green * k);
    EXPECT_DOUBLE_EQ(o[4], c1.blue * k);
    // Period 8·p1 in x, from one octave on (values that add exactly).
    for (int octaves : {1, 16}) {
        n.world->lanes[0].fractal.octaves = static_cast<int16_t>(octaves);
        for (double p1 : {1.0, 0.5, 2.0}) {
            n.set(p1, 0.25, -0.125);
            for (double x : {0.125, 1.375, -2.875}) {
                const F25Node::Out a = n.at5(x, 0.75), b = n.at5(x + 8 * p1, 0.75);
                for (int c = 0; c < 5; ++c) EXPECT_EQ(a[c], b[c]) << p1 << " " << x << " output " << c;
            }
        }
    }
}

TEST(ApollonianTile, RadiusZeroTakesTheDivisorFloor) {
    F25Node n(7);
    for (double p1 : {0.0, -0.0, kNaN}) {
        n.set(p1, 0.5, 0.5);
        const F25Node::Out o = n.at5(0.3, 0.2);
        for (int c = 0; c < 5; ++c) EXPECT_FALSE(std::isnan(o[c])) << p1 << " " << c;
    }
}

// ---------------------------------------------------------------------------
// " Kleinian Group Fractal "

namespace {

// The lattice circle at (p, q) from the work values.
vec3 lattice_circle(const F25KleinianWork& w, double p, double q) {
    const double rho = std::exp(w.d1 * p + w.d2 * q + 0.00846);
    const double th = w.d1 * q - w.d2 * p;
    return {rho * std::cos(th - kHalfTurn / 2), rho * std::sin(th - kHalfTurn / 2), rho * w.rc0 * 1.00341};
}

}  // namespace

TEST(Kleinian, WorkValues) {
    F25Node n(23);
    const F25KleinianWork& w = *work_as<F25KleinianWork>(n.node.get());
    const double beta = 0.08314123188844123;
    EXPECT_DOUBLE_EQ(w.twelfth, 1.0 / 12);
    EXPECT_EQ(w.eighth, 0.125);
    EXPECT_NEAR(w.cosBeta, std::cos(beta), 1e-15);
    EXPECT_NEAR(w.sinBeta, std::sin(beta), 1e-15);
    const normalcolor* c = n.world->shadingColours;
    EXPECT_EQ(w.colour1[0], c[0].red);
    EXPECT_EQ(w.colour1[2], c[0].blue);
    EXPECT_EQ(w.colour2[1], c[1].green);
    EXPECT_NEAR(w.c1, 1.9164792999233633 * std::cos(beta), 1e-14);
    EXPECT_NEAR(w.c2, 1.9164792999233633 * std::sin(beta), 1e-14);
    EXPECT_NEAR(w.d1, 0.5217901388446973 * std::cos(beta), 1e-15);
    EXPECT_NEAR(w.d2, -0.5217901388446973 * std::sin(beta), 1e-15);
    EXPECT_NEAR(w.rc0, 0.12940952255126037, 1e-16);
}

// With Recursion 0 nothing is inverted after the start circle: the start
// image P of the point in the lattice circle at (0.75, trunc(24·p2)/2 −
// 0.25) is placed in its lattice cell, and the four end disks are tried in
// order: the first two mix the document colours by the log radius, the
// other two take the palette; a point in none is black at P.
TEST(Kleinian, RecursionZeroEndsInTheStartCell) {
    const double k = 8.0 / 255;
    for (double p2 : {0.0, 0.3, -0.9}) {
        for (double p3 : {0.0, -5.0}) {
            F25Node n(23);
            n.world->tables.palette = grey_ramp();
            n.set(0.6, p2, p3);
            const F25KleinianWork& w = *work_as<F25KleinianWork>(n.node.get());
            const vec3 C = lattice_circle(w, 0.75, std::trunc(24 * p2) / 2 - 0.25);
            int seen[5] = {};
            for (double x = -1.0; x <= 1.0; x += 0.023) {
                for (double y = -1.0; y <= 1.0; y += 0.029) {
                    const double s = C.z / 1.6, zx = s * x, zy = s * y, z2 = zx * zx + zy * zy;
                    const double X = C.x + zx * C.z * C.z / z2, Y = C.y + zy * C.z * C.z / z2;
                    const double L = std::log(std::hypot(X, Y));
                    const double phi = std::atan(Y / X) + (X < 0 ? 1.5 : 0.5) * kHalfTurn;
                    const double U = w.c1 * L + w.c2 * phi, V = w.c1 * phi - w.c2 * L;
                    const double iU = std::floor(U), iV = std::floor(V);
                    const double a = 4 * (U - iU) - 2, b = 4 * (V - iV) - 2;
                    const double centres[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
                    int disk = 4;
                    for (int i = 0; i < 4 && disk == 4; ++i)
                        if ((a - centres[i][0]) * (a - centres[i][0]) + (b - centres[i][1]) * (b - centres[i][1]) < 1)
                            disk = i;
                    ++seen[disk];
                    const F25Node::Out o = n.at5(x, y);
                    if (disk == 4) {
                        EXPECT_NEAR(o[0], X, 1e-9);
                        EXPECT_NEAR(o[1], Y, 1e-9);
                        EXPECT_EQ(o[2] + o[3] + o[4], 0.0);
                        continue;
                    }
                    EXPECT_NEAR(o[0], b - centres[disk][1], 1e-9);
                    EXPECT_NEAR(o[1], a - centres[disk][0], 1e-9);
                    if (disk < 2) {
                        const double g = std::clamp(0.25 * L + 0.5, 0.0, 1.0);
                        for (int c = 0; c < 3; ++c)
                            EXPECT_NEAR(o[2 + c], (w.colour1[c] + g * (w.colour2[c] - w.colour1[c])) * k, 1e-9);
                    } else {
                        const double t = (iU - iV / 12) * 0.125;
                        EXPECT_NEAR(o[2], 255 * (t - std::floor(t)) * k, 1e-9);
                    }
                }
            }
            for (int d = 0; d < 5; ++d) EXPECT_GT(seen[d], 0) << "disk " << d;
        }
    }
}

// p2 acts only through trunc(24·p2); Recursion is capped at 64; the centre of
// the plane and Size −1 give numbers.
TEST(Kleinian, ParameterBounds) {
    auto picture = [](double p1, double p2, double p3) {
        F25Node n(23);
        n.set(p1, p2, p3);
        std::vector<double> v;
        for (double x = -0.9; x <= 0.9; x += 0.31)
            for (double y = -0.9; y <= 0.9; y += 0.29)
                for (int c = 0; c < 5; ++c) v.push_back(n.at5(x, y)[c]);
        return v;
    };
    EXPECT_EQ(picture(1, 0.05, 8), picture(1, 0.08, 8));  // trunc(24·p2) = 1
    EXPECT_NE(picture(1, 0.05, 8), picture(1, 0.1, 8));   // 2
    EXPECT_EQ(picture(1, 0.2, 1e9), picture(1, 0.2, 64));
    EXPECT_EQ(picture(1, 0.2, 64.9), picture(1, 0.2, 64));
    F25Node n(23);
    for (double p1 : {-1.0, 1.0}) {
        n.set(p1, 0, 2);
        for (auto [x, y] : {std::pair{0.0, 0.0}, std::pair{0.2, -0.1}}) {
            const F25Node::Out o = n.at5(x, y);
            for (int c = 0; c < 5; ++c) EXPECT_FALSE(std::isnan(o[c])) << p1 << " " << x;
        }
    }
}

// Every configuration at every tile count, evaluated at the origin and at
// the centre of every circle it holds (where an inversion has no image):
// numbers on all five outputs, never NaN or an infinity.
TEST(DiskLab, CircleCentresAndTheOriginGiveNumbers) {
    F25Node n(1);
    for (int algo = 0; algo < kDiskLabAlgorithms; ++algo) {
        for (int T = kDiskLabMinTiles; T <= kDiskLabMaxTiles; ++T) {
            SCOPED_TRACE(testing::Message() << "algorithm " << algo << " T " << T);
            n.set(algo, T, 0.5);
            const CILabData d = *work_as<CILabData>(n.node.get());
            const auto* t = static_cast<const DiskTransform*>(n.node->auxMemory);
            ASSERT_NE(t, nullptr);
            std::vector<std::pair<double, double>> points = {{0, 0}};
            for (int i = 0; i < d.transformCount; ++i) points.emplace_back(t[i].x, t[i].y);
            for (int i = 0; i < d.limitCount; ++i) points.emplace_back(d.limits[i].x, d.limits[i].y);
            for (auto [x, y] : points) {
                const F25Node::Out o = n.at5(x, y);
                for (int c = 0; c < 5; ++c) ASSERT_TRUE(std::isfinite(o[c]) && o[c] < gINFINITY) << x << ", " << y;
            }
        }
    }
}
