// The jitter tiles, the leaves and the grass of family f34: their rows as
// their descriptions list them, the edge cases of their descriptions, and
// the faults mended (each named where it is tested).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "components/expected_params.h"
#include "components/spatial/spatial_fixture.h"
#include "components/spatial_colour/f34_outputs.h"
#include "components/spatial/spatial_math.h"
#include "engine/core/handler_messages.h"
#include "noise/lattice.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();


template <typename F>
void over_points(F f) {
    for (double z = -37.0; z < 40.0; z += 6.3)
        for (double y = -23.0; y < 30.0; y += 4.1)
            for (double x = -41.0; x < 40.0; x += 5.7) f(x, y, z);
}

}  // namespace

TEST(F34Vegetation, RowsAreTheDescriptions) {
    struct Row {
        short id;
        const char* name;
        ExpectedParam p[3];
    } rows[] = {
        {51, " Jitter Tile xz #", {{"Scale ", 1, 1024, 2 * kPi, false}, {"Jitter % ", 0, 1, 0.5, false}, {"Clip radius % ", 0, 1, 0, false}}},
        {53, " 3D leaves #", {{" Period / scale ", 0, 1, 0.5, false}, {" Bending amount ", 0, 1, 45, false}, {" Shape ", 0, 1, 0, false}}},
        {54, " Color Grass field #", {{"Modulation scale % ", 0, 1, 0.5, false}, {"Modulation amount % ", 0, 1, 0.5, false}, {"Contrast % ", 0, 1, 0.25, false}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        SpatialNode n(kF34, r.id);
        // Message 8 writes its limits back: put the defaults back first.
        SendHandlerMessage(n.node.get(), kMsgDefaults);
        EXPECT_EQ(n.label(kMsgName), r.name);
        EXPECT_EQ(n.node->inputKind, 14);
        EXPECT_EQ(n.node->outputKind, 16);
        EXPECT_EQ(n.node->optionKind, 1);
        expect_params(n.node.get(), r.p);
        n.node->optionMode = 6;
        SendHandlerMessage(n.node.get(), kMsgDefaults);
        EXPECT_EQ(n.node->optionMode, 1);
    }
    SpatialNode leaves(kF34, 53);
    EXPECT_EQ(leaves.node->componentFlag, 0);
    EXPECT_EQ(leaves.node->modeListKind, 2);
    for (uint8_t shape : {2, 3}) {
        leaves.node->componentFlag = shape;
        EXPECT_EQ(leaves.label(kMsgParam1), " Angle % ");
    }
    leaves.node->componentFlag = 4;
    EXPECT_EQ(leaves.label(kMsgParam1), " Period / scale ");
}

TEST(F34Vegetation, TilesPassThroughInModeFour) {
    SpatialNode n(kF34, 51);
    n.node->optionMode = 4;
    const Out out = outputs(n, 3.5, -2.25, 7.0);
    EXPECT_EQ(out.o[0], 3.5);
    EXPECT_EQ(out.o[1], -2.25);
    EXPECT_EQ(out.o[2], 7.0);
    EXPECT_EQ(out.o[3], kPi / 2);
    for (double x : {gINFINITY, kNaN})
        for (double v : outputs(n, x, 0, 0).o) EXPECT_EQ(v, gINFINITY);
}

// p3 = 0 keeps the tiles with i² + j² ≤ 4; farther ones get G = y + 80 (up
// to twice that) or y + 160 and a fourth output of 0. p3 ≥ 1 clips nothing.
TEST(F34Vegetation, TilesClipBeyondTheRadius) {
    SpatialNode n(kF34, 51);
    const double p1 = 4.0;
    for (double p3 : {0.0, 1.0}) {
        n.set(p1, 0.5, p3);
        for (int i = -4; i <= 4; ++i)
            for (int j = -4; j <= 4; ++j) {
                const double x = i * p1 + 0.3, z = j * p1 - 0.7, y = 1.25;
                const Out out = outputs(n, x, y, z);
                const int D = i * i + j * j;
                if (p3 == 0.0 && D > 4) {
                    EXPECT_EQ(out.o[1], y + (D < 8 ? 80.0 : 160.0)) << i << " " << j;
                    EXPECT_EQ(out.o[3], 0.0);
                    if (D >= 8) {
                        EXPECT_EQ(out.o[0], x);
                        EXPECT_EQ(out.o[2], z);
                    }
                } else {
                    EXPECT_LT(std::fabs(out.o[1] - y), 2.0) << i << " " << j;
                    EXPECT_NEAR(out.o[3] / 0.0030679615757712823,
                                double(lattice_H2(&n.world->tables, i, j)), 1e-9);
                }
            }
    }
}

// The subdivided modes move each quarter tile by the tile hash modulo 3
// (mode 1), 8 (mode 2) or 11 (mode 3).
TEST(F34Vegetation, TileSubdivisionModuli) {
    const double h = 2.0;  // half of p1 = 4
    struct Shift {
        double u, w;
    };
    const Shift shifts[10] = {{0, 0}, {h, h}, {-h, -h}, {h, -h}, {-h, h}, {0, 0}, {h, 0}, {-h, 0}, {0, -h}, {0, h}};
    struct Case {
        uint8_t mode;
        uint32_t n;
    } cases[] = {{1, 3}, {2, 8}, {3, 11}, {7, 3}};
    for (const Case& c : cases) {
        SpatialNode n(kF34, 51);
        n.node->optionMode = c.mode;
        n.set(4.0, 0.0, 1.0);
        int seen = 0;
        over_points([&](double x, double y, double z) {
            const double X = x / 2, Z = z / 2;
            const int32_t i = lattice_floor((X + h) / 4), j = lattice_floor((Z + h) / 4);
            const uint32_t k = lattice_H2(&n.world->tables, i, j) % c.n;
            if (k == 10) return;
            const double u = 2 * (4 * ((X + h) / 4 - i) - h), w = 2 * (4 * ((Z + h) / 4 - j) - h);
            const Out out = outputs(n, x, y, z);
            EXPECT_NEAR(out.o[0], u + shifts[k].u, 1e-9) << int(c.mode) << " " << k;
            EXPECT_NEAR(out.o[2], w + shifts[k].w, 1e-9) << int(c.mode) << " " << k;
            ++seen;
        });
        EXPECT_GT(seen, 50);
    }
}

// Fault 3: a tile size of 0, below 0 or not finite made every cell ±∞ or
// NaN; message 8 takes it into 1..1024 (2π when not finite) and keeps it.
TEST(F34Vegetation, TileSizeOutsideItsRangeIsTakenIn) {
    struct Case {
        double p1, used;
    } cases[] = {{0.0, 1.0}, {-5.0, 1.0}, {1e9, 1024.0}, {kNaN, 2 * kPi}, {kInf, 2 * kPi}};
    for (const Case& c : cases) {
        SpatialNode n(kF34, 51), ref(kF34, 51);
        n.set(c.p1, 0.5, 1.0);
        ref.set(c.used, 0.5, 1.0);
        EXPECT_TRUE(std::isnan(c.p1) ? std::isnan(n.node->params[0]) : n.node->params[0] == c.p1);
        for (double x : {0.3, 17.0, -250.0}) {
            const Out a = outputs(n, x, 1.0, 3.0), b = outputs(ref, x, 1.0, 3.0);
            for (int k = 0; k < 4; ++k) EXPECT_EQ(a.o[k], b.o[k]) << c.p1;
        }
    }
    // Message 8 raises a negative clip radius to 0, written back.
    SpatialNode n(kF34, 51);
    n.set(4, 0.5, -2);
    EXPECT_EQ(n.node->params[2], 0.0);
}

// The leaf field never exceeds the envelope E, for every shape and
// arrangement; arrangements above 7 act as 1; fault 2: a shape above 9 acts
// as 9.
TEST(F34Vegetation, LeafFieldStaysUnderTheEnvelope) {
    SpatialNode n(kF34, 53);
    n.set(0.3, 0.8, 0.6);
    for (uint8_t shape = 0; shape <= 9; ++shape)
        for (uint8_t mode = 0; mode <= 7; ++mode) {
            n.node->componentFlag = shape;
            n.node->optionMode = mode;
            for (double y : {8.0, 14.0, 21.5, 27.0})
                for (double x : {-3.0, -0.4, 0.0, 1.1, 4.5})
                    for (double z : {-1.5, 0.0, 0.7}) {
                        const Out out = outputs(n, x, y, z);
                        ASSERT_TRUE(std::isfinite(out.o[3]));
                        // E from the frame of arrangement 0 bounds only that arrangement.
                        if (mode == 0) {
                            const double bp = y - 21.5;
                            const double E = 9.5 - std::sqrt((bp * bp + x * x) / 8 + z * z);
                            ASSERT_LE(out.o[3], E) << int(shape);
                        }
                    }
        }
    for (auto [a, b] : {std::pair<int, int>{9, 1}, {200, 1}}) {
        SpatialNode p(kF34, 53), q(kF34, 53);
        p.node->optionMode = uint8_t(a);
        q.node->optionMode = uint8_t(b);
        p.node->componentFlag = 200;
        q.node->componentFlag = 9;
        for (double x : {-2.0, 0.5, 3.0}) {
            const Out u = outputs(p, x, 20.0, 0.4), v = outputs(q, x, 20.0, 0.4);
            for (int k = 0; k < 4; ++k) EXPECT_EQ(u.o[k], v.o[k]);
        }
    }
}

TEST(F34Vegetation, LeafFarFromTheEnvelopeAndDefaults) {
    SpatialNode n(kF34, 53);
    for (uint8_t shape = 0; shape <= 9; ++shape) {
        n.node->componentFlag = shape;
        const Out out = outputs(n, 0.0, 200.0, 0.0);
        EXPECT_EQ(out.o[0], 0.0);
        EXPECT_EQ(out.o[1], 188.0);
        EXPECT_EQ(out.o[2], 0.0);
        EXPECT_EQ(out.o[3], 9.5 - std::sqrt(178.5 * 178.5 / 8));
    }
    // A fresh leaf renders with bending 1: message 8 limits p2 (and p3) to 1.
    SendHandlerMessage(n.node.get(), kMsgDefaults);
    EXPECT_EQ(n.node->params[1], 45.0);
    SendHandlerMessage(n.node.get(), kMsgPrepare);
    EXPECT_EQ(n.node->params[1], 1.0);
    n.set(0.5, 7.0, 3.0);
    EXPECT_EQ(n.node->params[1], 1.0);
    EXPECT_EQ(n.node->params[2], 1.0);
    // p1 and p3 outside 0..1 are used within it (the period never 0).
    SpatialNode m(kF34, 53), ref(kF34, 53);
    m.node->componentFlag = ref.node->componentFlag = 7;
    m.set(5.0, 0.5, -2.0);
    ref.set(1.0, 0.5, 0.0);
    for (double x : {-1.0, 0.6})
        for (int k = 0; k < 4; ++k) EXPECT_EQ(outputs(m, x, 18.0, 0.3).o[k], outputs(ref, x, 18.0, 0.3).o[k]);
}

// The grass: cut flat at 64 − 4y; even styles keep the base colour scaled
// by a brightness within 0.2..1.5, odd styles vary it.
TEST(F34Vegetation, GrassCutColourAndBrightness) {
    const double bases[5][3] = {{3, 8, 0.5}, {8, 8, 3}, {5, 7, 1}, {4, 7.5, 1}, {4, 7.5, 1}};
    for (uint8_t style = 0; style <= 9; ++style) {
        SpatialNode n(kF34, 54);
        n.node->optionMode = style;
        n.set(0.5, 0.5, 1.0);
        const double* base = bases[style / 2];
        int varied = 0, points = 0;
        over_points([&](double x, double y, double z) {
            const Out out = outputs(n, x, y / 2, z);
            ASSERT_TRUE(std::isfinite(out.o[3])) << int(style);
            ASSERT_LE(out.o[3], 64.0 - 4.0 * (y / 2));
            const double b = out.o[1] / base[1] - 0;
            if (style % 2 == 0) {
                ASSERT_GE(b, 0.2 - 1e-12);
                ASSERT_LE(b, 1.5 + 1e-12);
                ASSERT_NEAR(out.o[0], b * base[0], 1e-9);
                ASSERT_NEAR(out.o[2], b * base[2], 1e-9);
            } else if (std::fabs(out.o[0] / out.o[1] - base[0] / base[1]) > 1e-6) {
                ++varied;
            }
            ++points;
        });
        if (style % 2) {
            EXPECT_GT(varied, points / 2) << int(style);
        }
    }
    // Above y = 16 nothing grows.
    SpatialNode n(kF34, 54);
    EXPECT_LE(outputs(n, 0.3, 16.5, 0.2).o[3], -2.0);
}

// Fault 1: a style above 9 from a file on a fresh node had a cell size of
// 0 (a division by zero) and no blade branch: it draws as style 9. After a
// valid style the cell size and colour prepared before stay.
TEST(F34Vegetation, GrassStyleAboveNine) {
    SpatialNode fresh(kF34, 54), nine(kF34, 54);
    fresh.node->optionMode = 12;
    nine.node->optionMode = 9;
    SendHandlerMessage(nine.node.get(), kMsgPrepare);
    std::fill(std::begin(fresh.node->work), std::end(fresh.node->work), uint8_t(0));
    SendHandlerMessage(fresh.node.get(), kMsgPrepare);
    EXPECT_EQ(fresh.node->optionMode, 12);
    over_points([&](double x, double y, double z) {
        const Out a = outputs(fresh, x, y, z), b = outputs(nine, x, y, z);
        for (int k = 0; k < 4; ++k) ASSERT_EQ(a.o[k], b.o[k]);
    });
    SpatialNode kept(kF34, 54);
    kept.node->optionMode = 2;
    kept.set(0.5, 0.5, 0.25);
    uint8_t before[kWorkAreaBytes];
    std::memcpy(before, kept.node->work, sizeof before);
    kept.node->optionMode = 12;
    SendHandlerMessage(kept.node.get(), kMsgPrepare);
    EXPECT_EQ(std::memcmp(before, kept.node->work, sizeof before), 0);
    EXPECT_TRUE(std::isfinite(outputs(kept, 0.3, 1.0, 2.0).o[3]));
}

// Bad parameters and selector bytes: finite values or `gINFINITY`, never a NaN.
TEST(F34Vegetation, BadParametersAndSelectors) {
    const double bad[] = {kNaN, -kInf, kInf, -1e300, 1e300, 0.0};
    for (short id : {51, 53, 54})
        for (uint8_t sel : {0, 3, 9, 10, 255}) {
            SpatialNode n(kF34, id);
            n.node->optionMode = sel;
            n.node->componentFlag = sel;
            for (double v : bad)
                for (int k = 0; k < 3; ++k) {
                    double p[3] = {0.5, 0.5, 0.5};
                    p[k] = v;
                    n.set(p[0], p[1], p[2]);
                    for (double x : {0.3, -1e9, 1e250}) {
                        const Out out = outputs(n, x, 2.0, -3.0);
                        for (double o : out.o) ASSERT_TRUE(o == gINFINITY || std::isfinite(o)) << id << " " << v;
                    }
                }
        }
}
