// The planar noises of family f21: work values, fades, detail limits, the
// frequency-or-wavelength rule and the edge cases of their description.
#include <gtest/gtest.h>

#include <cmath>

#include "components/family_tables.h"
#include "components/planar/planar_names.h"
#include "noise/gradient_noise.h"
#include "noise/value_noise.h"
#include "noise/noise_fixture.h"
#include "planar_fixture.h"

namespace {

int gBasisCalls = 0;
double counting_basis(const KVtables* t, double x, double y) {
    ++gBasisCalls;
    return frandom2D(t, x, y);
}
void count_basis(PlanarNode& n) { n.node->procSlot = reinterpret_cast<AnyProc>(counting_basis); }

// Every sample of output 1 equals v.
void expect_all(PlanarNode& n, double v) {
    for (int k = 0; k < kBlock; ++k) EXPECT_DOUBLE_EQ(n.node->lanes[0].outputs[0][k], v) << "sample " << k;
}

const short kNoiseIds[] = {11, 12, 21, 25, 26, 27, 28, 32, 39, 43, 46, 47, 48, 52, 53};
const short kBasisIds[] = {11, 12, 25, 26, 27, 28, 39, 43, 46, 47, 52, 53};  // basis in the procedure slot

}  // namespace

TEST(F21Noises, EmptyInputsGiveEmptyWithoutABasisCall) {
    for (short id : kBasisIds) {
        PlanarNode n(kF21, id);
        count_basis(n);
        gBasisCalls = 0;
        for (double e : {gINFINITY, 3e250, std::nan(""), -HUGE_VAL}) {
            EXPECT_EQ(n.at(e, 0.5), gINFINITY) << id;
            EXPECT_EQ(n.at(0.5, e), gINFINITY) << id;
        }
        EXPECT_EQ(gBasisCalls, 0) << id;
        n.at(0.5, 0.5);
        EXPECT_GT(gBasisCalls, 0) << id;  // the slot is the basis really used
    }
    for (short id : kNoiseIds) {
        PlanarNode n(kF21, id);
        EXPECT_EQ(n.at(gINFINITY, 0.5), gINFINITY) << id;
        EXPECT_EQ(n.at(0.5, gINFINITY), gINFINITY) << id;
    }
}

TEST(F21Noises, FullyFadedBlocksWriteTheirConstantWithoutSampling) {
    struct Case { short id; double p1, p2, p3, pixelScale, expected; };
    const Case cases[] = {
        {11, 1.0, 0.0, 10.0, 10.0, 769.0 / 128.0},  // p3 ≥ P
        {11, 0.5, 0.0, 4.0, 2.0, 0.5 * 769.0 / 128.0},
        {26, 2.0, 0.5, 8.0, 2.0, 2.0 / 4.0},        // P' ≤ F/4
        {46, 4.0, 0.0, 0.5, 0.5 * 8 / 4, 4.0 / 2.0},  // P'/8 ≤ F/4 (F = p3 in mode 0)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        PlanarNode n(kF21, c.id, c.pixelScale);
        n.set(c.p1, c.p2, c.p3);
        count_basis(n);
        gBasisCalls = 0;
        n.at(0.3, -0.7);
        expect_all(n, c.expected);
        EXPECT_EQ(gBasisCalls, 0);
        EXPECT_EQ(n.at(gINFINITY, 1.0), gINFINITY);
    }
}

TEST(F21Noises, WorkValuesAndTheFrequencyRule) {
    {
        PlanarNode n(kF21, 12);
        n.set(1, 0, 0);
        EXPECT_EQ(n.node->params[2], 1.0);  // p3 ≤ 0 becomes 1
        EXPECT_EQ(n.node->optionKind, 2);
        EXPECT_TRUE(n.node->rareMutation);
    }
    {
        PlanarNode n(kF21, 43);  // starts in mode 1: wavelength 0.5
        EXPECT_EQ(n.node->optionMode, 1);
        EXPECT_EQ(range_class(n.node.get()), 2);  // binding left list 2124
    }
    // Message 10 keeps the frequency through 0 → 1 → 0.
    for (short id : {12, 25, 39, 43, 46, 47, 52, 53}) {
        for (double p3 : {0.5, 3.0}) {
            PlanarNode n(kF21, id);
            n.node->optionMode = 0;
            n.set(1, 1, p3);
            const double p3Now = n.node->params[2];
            const double before = n.at(0.3, 0.4);
            n.node->optionMode = 1;
            SendHandlerMessage(n.node.get(), kMsgOptionChanged);
            SendHandlerMessage(n.node.get(), kMsgPrepare);
            EXPECT_NEAR(n.at(0.3, 0.4), before, 1e-9 * std::max(1.0, std::fabs(before))) << id << " p3 " << p3;
            EXPECT_TRUE(std::isfinite(n.node->params[2]));
            n.node->optionMode = 0;
            SendHandlerMessage(n.node.get(), kMsgOptionChanged);
            SendHandlerMessage(n.node.get(), kMsgPrepare);
            EXPECT_NEAR(n.node->params[2], p3Now, 1e-12 * std::max(1.0, p3Now)) << id;
        }
        // A frequency of 0 has no wavelength: p3 stays as it was (id 12
        // raises a p3 of 0 to 1, so its frequency is never 0).
        if (id == 12) continue;
        PlanarNode n(kF21, id);
        n.node->optionMode = 0;
        n.set(1, 1, 0.0);
        const double p3Now = n.node->params[2];
        n.node->optionMode = 1;
        SendHandlerMessage(n.node.get(), kMsgOptionChanged);
        EXPECT_EQ(n.node->params[2], p3Now) << id;
    }
    // Message 6 keeps a non-zero mode as 1; mode 1's wavelength 0 is frequency 1000.
    PlanarNode n(kF21, 47);
    n.node->optionMode = 2;
    SendHandlerMessage(n.node.get(), kMsgDefaults);
    EXPECT_EQ(n.node->optionMode, 1);
}

TEST(F21Noises, MultiFractalStartsWithWavelengthFrequency) {
    // Mode 1, wavelength 0.5: frequency 1/25 = 0.04, the same as mode 0 with p3 0.16.
    PlanarNode a(kF21, 43), b(kF21, 43);
    b.node->optionMode = 0;
    b.set(1, 0, 0.04 / 0.25);
    for (double x : {0.1, 3.7, -12.0}) EXPECT_DOUBLE_EQ(a.at(x, 0.9), b.at(x, 0.9));
}

TEST(F21Noises, MultiPerlinWithOneOctaveIsOneGradientNoise) {
    PlanarNode n(kF21, 53);
    n.set(4, 1, 1);  // F = 0.25
    for (double x : {0.3, 5.2, -9.1})
        EXPECT_NEAR(n.at(x, 1.7), 4.0 / 128 * fPerlinNoise2D(&n.world->tables, x * 0.25, 1.7 * 0.25), 1e-12);
}

TEST(F21Noises, RidgedNoiseLimitBelowItsFrequencyGivesZeroAndDriftsWithTime) {
    PlanarNode n(kF21, 52);
    n.set(2, 0.25, 2);  // F = 0.5, top 0.125 < F/2.094
    EXPECT_EQ(n.at(0.3, 0.4), 0.0);
    n.set(2, 16, 2);
    const double at0 = n.at(0.3, 0.4);
    n.world->anim.time = 0.25;
    EXPECT_EQ(n.at(0.3, 0.4), at0);  // the time is taken on message 8
    SendHandlerMessage(n.node.get(), kMsgPrepare);
    EXPECT_NE(n.at(0.3, 0.4), at0);
}

TEST(F21Noises, ZebraWithoutFrequencyIsFlat) {
    PlanarNode n(kF21, 27);
    for (double p2 : {-3.14159, 0.0, 2.0}) {
        n.set(1, p2, 0);
        n.at(5.5, -3.0);
        expect_all(n, 0.0);
    }
}

TEST(F21Noises, CrystalNoiseLeavesTheLaneAtTheDefaults) {
    PlanarNode n(kF21, 39);
    for (double x : {0.5, gINFINITY}) {
        fractalsinfos& fi = n.world->lanes[0].fractal;
        fi.shiftmul = 7.0;
        fi.lacunarity = 3.0;
        fi.bandlimit = 0.1;
        fractalsinfos& other = n.world->lanes[1].fractal;
        const fractalsinfos otherBefore = other;
        n.at(x, 0.25);
        EXPECT_EQ(fi.shiftmul, 1.33);
        EXPECT_EQ(fi.lacunarity, 2.0943951024);
        EXPECT_EQ(fi.bandlimit, 0.5225351707258652);
        EXPECT_EQ(other.shiftmul, otherBefore.shiftmul);
        EXPECT_EQ(other.lacunarity, otherBefore.lacunarity);
    }
}

TEST(F21Noises, LowFreqNoiseConvertsOldTrees) {
    for (int16_t version : {int16_t(22), int16_t(15), int16_t(23)}) {
        PlanarNode n(kF21, 21);
        n.world->version = version;
        n.node->params[0] = 1.0;
        for (int k = 0; k < kMaxKeys; ++k) n.node->keyParams[k][0] = k;
        SendHandlerMessage(n.node.get(), kMsgConvert);
        const double add = version <= 22 ? 2.125 : 0.0;
        EXPECT_EQ(n.node->params[0], 1.0 + add);
        for (int k = 0; k < kMaxKeys; ++k) EXPECT_EQ(n.node->keyParams[k][0], k + add);
    }
    // The top lattice cell: its neighbour i + 1 does not overflow.
    PlanarNode n(kF21, 21);
    n.set(1, 14, 0);  // F = 1
    for (double x : {2147483647.5, -2147483648.5, 1e12, -1e12}) EXPECT_TRUE(std::isfinite(n.at(x, 0.5))) << x;
}

TEST(F21Noises, CorrectedPixelScaleFollowsAFatherOfIdTwoInAnyFamily) {
    // Bump noise, F = 2: faded to its constant when the limit is at most F/4.
    struct Case { short fatherType, fatherId; double fatherP1; bool constant; };
    const Case cases[] = {
        {kF11, 2, 1000.0, true}, {kF21, 2, -1000.0, true}, {kF23, 2, 1000.0, true},
        {kF21, 3, 1000.0, false}, {kF21, 2, 0.0, false}, {kF21, 2, 1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fatherType << "/" << c.fatherId << " p1 " << c.fatherP1);
        PlanarNode n(kF21, 26, 400.0);
        gfunc father{};
        father.type = c.fatherType;
        father.id = c.fatherId;
        father.params[0] = c.fatherP1;
        n.node->fathers[0] = &father;
        const double v = n.at(0.37, 0.61);
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_EQ(v == 0.5, c.constant) << v;
    }
    // An infinite corrected scale: the drivers stop at their octave count.
    for (short id : {12, 43, 47, 52, 53}) {
        PlanarNode n(kF21, id);
        gfunc father{};
        father.id = 2;
        n.node->fathers[0] = &father;
        EXPECT_TRUE(std::isfinite(n.at(0.37, 0.61))) << id;
    }
}

namespace {
// The same bases behind other addresses: they have no block form, so a node
// given one of these takes the scalar driver sample by sample.
double scalar_value(const KVtables* t, double x, double y) { return frandom2D(t, x, y); }
double scalar_triangle(const KVtables* t, double x, double y) { return ftrirandom2D(t, x, y); }
double scalar_gradient(const KVtables* t, double x, double y) { return fPerlinNoise2D(t, x, y); }
double scalar_ridged(const KVtables* t, double x, double y) { return fRidgedPerlinNoise2D(t, x, y); }
double scalar_soft_ridged(const KVtables* t, double x, double y) { return fSRidgednoise(t, x, y); }
}  // namespace

TEST(F21Noises, FractalSumsOnTheVectorPathKeepTheScalarDriversBits) {
    struct Case { short id; NoiseProc2D scalar; double p1, p2, p3; };
    const Case cases[] = {
        {12, scalar_value, 1.5, -3.0, 0.7},        // Fractal noise
        {39, scalar_triangle, 2.0, 0.3, 0.6},      // Crystal noise
        {43, scalar_value, 2.5, 1.0, 0.3},         // MultiFractal noise
        {53, scalar_gradient, 4.0, 9.0, 0.4},      // Multi Perlin noise
        {52, scalar_ridged, 2.0, 16.0, 0.5},       // Ridged noise
        {47, scalar_soft_ridged, 3.0, 0.6, 0.45},  // Ridged fractal noise
    };
    // Ordinary points, lattice points, negative whole numbers, cell borders,
    // far coordinates, NaN and the empty sample.
    const double xs[] = {0.37, -2.0, 0.0, 4.0, -0.5, 2147483648.0, 3e9, 1e250, std::nan(""), gINFINITY, -7.25, 1.0 - 1e-16};
    const double ys[] = {1.9, 3.0, -1.0, 0.5, -2147483648.0, -3e9, 0.25, -1e250, 2.0, -0.75, gINFINITY, 6.5};
    for (const Case& c : cases)
        for (int length : {8, 5}) {
            PlanarNode vector(kF21, c.id), scalar(kF21, c.id);
            for (PlanarNode* n : {&vector, &scalar}) {
                n->world->samplesPerCall = length;
                n->set(c.p1, c.p2, c.p3);
            }
            scalar.node->procSlot = reinterpret_cast<AnyProc>(c.scalar);
            for (size_t start = 0; start < std::size(xs); start += 4) {
                for (int k = 0; k < kBlock; ++k) {
                    vector.xs[0][k] = scalar.xs[0][k] = xs[(start + k) % std::size(xs)] * 0.9 + 0.1 * k;
                    vector.ys[0][k] = scalar.ys[0][k] = ys[(start + 3 * k) % std::size(ys)];
                }
                for (int k : {1, 6}) {  // exact lattice points too
                    vector.xs[0][k] = scalar.xs[0][k] = double(k) - 3.0;
                    vector.ys[0][k] = scalar.ys[0][k] = -double(k);
                }
                for (PlanarNode* n : {&vector, &scalar}) {
                    for (int k = 0; k < kBlock; ++k) n->node->lanes[2].outputs[0][k] = 12345.0;
                    n->node->eval(n->node.get(), 2);
                }
                for (int k = 0; k < kBlock; ++k)
                    EXPECT_EQ(bits_of(vector.node->lanes[2].outputs[0][k]), bits_of(scalar.node->lanes[2].outputs[0][k]))
                        << "id " << c.id << " length " << length << " sample " << k << " at " << vector.xs[0][k]
                        << ", " << vector.ys[0][k];
            }
        }
}
