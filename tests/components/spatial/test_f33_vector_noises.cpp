// The f33 vector noises: which driver and basis each calls with which
// arguments, the option mode that keeps the picture, the conversion of older
// trees, and the signs their descriptions promise.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "noise/caustics_basis.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "noise/value_noise.h"
#include "spatial_fixture.h"

namespace {

const short kOptionIds[] = {3, 4, 42, 43, 45, 46, 48};

using Xyz = Triple;

Xyz run(SpatialNode& n, const Xyz& p) { return run3(n, p.x, p.y, p.z); }

const Xyz kPoints[] = {{0.3, 1.7, -2.2}, {5.1, -0.4, 0.9}, {-7.25, 3.5, 12.0}, {0, 0, 0}};

}  // namespace

// Message 6 keeps a non-zero mode as 1; switching the mode (10, then 8)
// rewrites p3 so that the frequency, and so the picture, stays.
TEST(F33VectorNoises, OptionModeSwitchKeepsThePicture) {
    for (short id : kOptionIds) {
        SCOPED_TRACE(id);
        SpatialNode n(kF33, id);
        n.node->optionMode = 3;
        SendHandlerMessage(n.node.get(), kMsgDefaults);
        EXPECT_EQ(n.node->optionMode, 1);
        EXPECT_EQ(n.node->optionKind, 2);
        n.node->optionMode = 0;
        n.set(n.node->params[0], n.node->params[1], 1.5);
        const Xyz before = run(n, kPoints[0]);
        n.node->optionMode = 1;
        SendHandlerMessage(n.node.get(), kMsgOptionChanged);
        SendHandlerMessage(n.node.get(), kMsgPrepare);
        EXPECT_NE(n.node->params[2], 1.5);
        const Xyz after = run(n, kPoints[0]);
        EXPECT_NEAR(after.x, before.x, 1e-9);
        EXPECT_NEAR(after.y, before.y, 1e-9);
        EXPECT_NEAR(after.z, before.z, 1e-9);
    }
}

// Trees of version 20 or older stored the displacement amplitude per unit of
// frequency: p1 × max(p3, 0.001), every key triple with its own p3.
TEST(F33VectorNoises, OlderTreesScaleTheAmplitudeByTheFrequency) {
    for (short id : {4, 42}) {
        for (int16_t version : {int16_t(20), int16_t(21)}) {
            SCOPED_TRACE(testing::Message() << id << " version " << version);
            SpatialNode n(kF33, id);
            n.world->version = version;
            n.node->params[0] = 2;
            n.node->params[2] = 3;
            for (int k = 0; k < kMaxKeys; ++k) {
                n.node->keyParams[k][0] = 1;
                n.node->keyParams[k][2] = k % 2 ? 0.5 : -1;
            }
            SendHandlerMessage(n.node.get(), kMsgConvert);
            const bool old = version <= 20;
            EXPECT_EQ(n.node->params[0], old ? 6 : 2);
            EXPECT_EQ(n.node->keyParams[1][0], old ? 0.5 : 1);
            EXPECT_EQ(n.node->keyParams[2][0], old ? 0.001 : 1);
        }
    }
    SpatialNode other(kF33, 43);
    other.world->version = 10;
    other.node->params[0] = 2;
    other.node->params[2] = 3;
    SendHandlerMessage(other.node.get(), kMsgConvert);
    EXPECT_EQ(other.node->params[0], 2);
}

// Each noise is its driver and basis on the point, with the work values and
// the lane's settings: the node against the same call made here.
TEST(F33VectorNoises, EachCallsItsDriverAndBasis) {
    for (short id : {4, 42, 45, 46, 48}) {
        SCOPED_TRACE(id);
        SpatialNode n(kF33, id);
        n.world->anim.time = 0.75;
        n.set(1.25, id == 48 ? 3 : 1.5, 2);
        fractalsinfos* fi = &n.world->lanes[0].fractal;
        const double s = n.world->lanes[0].pixelScale;
        for (const Xyz& p : kPoints) {
            double r[3] = {0, 0, 0};
            vec3 v{0, 0, 0};
            Xyz want{};
            switch (id) {
                case 4:  // F = 0.5·p3, w0 = p1/(1000·p3)
                    fractal3DVector_procptr(fi, frandom3DVector3D, p.x, p.y, p.z, 1, s, 1.25 / 2000, 1.5, 0.5, &r[0], &r[1], &r[2]);
                    want = {p.x + r[0], p.y + r[1], p.z + r[2]};
                    break;
                case 42:  // w3 = p1/4, w1 = p2/8, w0 = (p1/4)/F; shift 2·time
                    turbulence3DVector_procptr(fi, fPerlinNoise3DVector3D, p.x, p.y, p.z, 1, s / 2, 0.3125, 1.5,
                                               0.35 + 0.15 * 0.3125, 1.5 / 8, &v);
                    want = {p.x + v.x, p.y + v.y, p.z + v.z};
                    break;
                case 45:  // F = 0.25·p3, w0 = 0.005·p1
                    Multifractal3DVector_procptr(fi, frandom3DVector3D, p.x, p.y, p.z, 0.5, s, 0.00625, 1.5, 0.75, 0.75,
                                                 1.2 / (512 * 0.00625), &v);
                    want = {v.x + 4, v.y + 4, v.z + 4};
                    break;
                case 46:  // F = 0.125·p3, w0 = π·p1
                    Multifractal3DVector_procptr(fi, fcaustics, p.x, p.y, p.z, 0.25, s, 3.141592653589793 * 1.25, 1.5, 0.75,
                                                 1.0, 1 / (1.4 * 3.141592653589793 * 1.25), &v);
                    want = {v.x, v.y, v.z};
                    break;
                case 48:  // F = 0.25·p3, limit min(F·p2, s), w0 = (p1/2)/F
                    fractal3DVector_procptr(fi, fPerlinNoise3DVector3D, p.x, p.y, p.z, 0.5, std::min(1.5, s), 1.25, 0, 0.5,
                                            &r[0], &r[1], &r[2]);
                    want = {p.x + r[0], p.y + r[1], p.z + r[2]};
                    break;
            }
            const Xyz got = run(n, p);
            EXPECT_DOUBLE_EQ(got.x, want.x);
            EXPECT_DOUBLE_EQ(got.y, want.y);
            EXPECT_DOUBLE_EQ(got.z, want.z);
        }
    }
}

// The signs the descriptions promise, over a spread of points.
TEST(F33VectorNoises, SignsAndOffsets) {
    SpatialNode perlin(kF33, 43), caustics(kF33, 46), multi(kF33, 45);
    perlin.set(3, 1, 2);
    caustics.set(1.5, 0, 3);
    for (int i = 0; i < 200; ++i) {
        const Xyz p = {0.37 * i - 20, 0.11 * i, std::sin(i) * 9};
        for (SpatialNode* n : {&perlin, &caustics}) {
            const Xyz o = run(*n, p);
            EXPECT_GE(o.x, 0.0);
            EXPECT_GE(o.y, 0.0);
            EXPECT_GE(o.z, 0.0);
        }
    }
    multi.set(0, 0, 2);  // no amplitude: the mid-grey alone
    const Xyz grey = run(multi, kPoints[1]);
    EXPECT_EQ(grey.x, 4.0);
    EXPECT_EQ(grey.y, 4.0);
    EXPECT_EQ(grey.z, 4.0);
}

// The caustics basis: amp·(1 − |n|)² of the vector noise, 0 from |n| = 1.
TEST(F33VectorNoises, CausticsBasisLightsTheZeroCrossings) {
    SpatialNode n(kF33, 46);
    const KVtables* t = &n.world->tables;
    for (const Xyz& p : kPoints) {
        double g[3], c[3];
        fPerlinNoise3DVector3D(t, p.x, p.y, p.z, &g[0], &g[1], &g[2], 2.0);
        fcaustics(t, p.x, p.y, p.z, &c[0], &c[1], &c[2], 3.0);
        for (int k = 0; k < 3; ++k) {
            const double d = 1 - std::fabs(g[k]);
            EXPECT_DOUBLE_EQ(c[k], d > 0 ? 3 * d * d : 0.0);
        }
        double two[2] = {-1, -1};
        fcaustics(t, p.x, p.y, p.z, &two[0], &two[1], nullptr, 3.0);
        EXPECT_EQ(two[0], c[0]);
    }
}

// " 3D Sines": p1·cos(p3·v + p2) on each axis.
TEST(F33VectorNoises, SinesAreCosineWaves) {
    SpatialNode n(kF33, 17);
    n.set(2, 0.5, 3);
    const Xyz o = run(n, {1, -2, 0});
    EXPECT_DOUBLE_EQ(o.x, 2 * std::cos(3.5));
    EXPECT_DOUBLE_EQ(o.y, 2 * std::cos(-5.5));
    EXPECT_DOUBLE_EQ(o.z, 2 * std::cos(0.5));
}
