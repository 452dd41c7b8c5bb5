// The derivatives of two and three outputs re-run the nodes that feed them
// with L1's inputs moved in turn and put them back.
#include <gtest/gtest.h>

#include <cmath>

#include "one_input_tree_fixture.h"

namespace {

// A tree: Ax+By+C (1.5x + 0.5y) under the derivative of the family.
struct PlaneUnderDerivative {
    OneInputTree t;
    gfunc* plane;
    gfunc* derivative;
    PlaneUnderDerivative(short type, short id, double amplitude, double normalize) {
        plane = t.add(kF21, 0, 0);
        plane->optionMode = 0;
        t.set(plane, 1.5, 0.5, 0);
        derivative = t.add(type, id, 1, plane);
        t.set(derivative, amplitude, normalize, -1);
        t.prepare();
    }
    const double* output(int o) const { return derivative->lanes[0].outputs[o]; }
    void expect_inputs_restored(double x0, double step, double y) {
        for (int k = 0; k < kBlock; ++k) {
            EXPECT_EQ(t.world->lanes[0].masterInputs[0][k], x0 + k * step);
            EXPECT_EQ(t.world->lanes[0].masterInputs[1][k], y);
        }
    }
};

}  // namespace

TEST(F1nDerivatives, TwoDDerivativeNormalisesTheGradientVector) {
    struct Case {
        double normalize;
        double a, b;  // expected outputs for Amplitude 2
    } cases[] = {
        {0.0, 2 * 1.5 / 4, 2 * 0.5 / 4},  // the differences times Amplitude/4
        {1.0, 2 * 1.5 / std::sqrt(3.5), 2 * 0.5 / std::sqrt(3.5)},  // Amplitude·(a, b)/|(a, b, 1)|
        {7.0, 2 * 1.5 / std::sqrt(3.5), 2 * 0.5 / std::sqrt(3.5)},  // Normalize % clamped to 1
        {0.5, 0.5 * (1 + 0.5 * (4 / std::sqrt(3.5) - 1)) * 1.5, 0.5 * (1 + 0.5 * (4 / std::sqrt(3.5) - 1)) * 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.normalize);
        PlaneUnderDerivative d(kF12, 8, 2, c.normalize);
        d.t.evaluate(0.3, 0.1, -0.7);
        for (int k = 0; k < kBlock; ++k) {
            EXPECT_NEAR(d.output(0)[k], c.a, 1e-6);
            EXPECT_NEAR(d.output(1)[k], c.b, 1e-6);
        }
        d.expect_inputs_restored(0.3, 0.1, -0.7);
    }
}

// Three differences, no 1 under the root: Normalize 1 gives the unit
// gradient times Amplitude. L1 has no third input: its difference is 0.
TEST(F1nDerivatives, ThreeDDerivativeGivesTheUnitGradient) {
    PlaneUnderDerivative d(kF13, 12, 3, 1);
    d.t.evaluate(-2, 0.25, 0.4);
    const double norm = std::sqrt(1.5 * 1.5 + 0.5 * 0.5);
    for (int k = 0; k < kBlock; ++k) {
        EXPECT_NEAR(d.output(0)[k], 3 * 1.5 / norm, 1e-6);
        EXPECT_NEAR(d.output(1)[k], 3 * 0.5 / norm, 1e-6);
        EXPECT_EQ(d.output(2)[k], 0.0);
    }
    d.expect_inputs_restored(-2, 0.25, 0.4);
}

// On flat ground both give zeros. Fault 4: the 3D derivative's 0·∞ (NaN)
// becomes 0 where a² + b² + c² is 0.
TEST(F1nDerivatives, FlatGroundGivesZeros) {
    for (short type : {kF12, kF13}) {
        SCOPED_TRACE(type);
        OneInputTree t;
        gfunc* flat = t.add(kF21, 0, 0);
        flat->optionMode = 0;
        t.set(flat, 0, 0, 2.5);
        gfunc* d = t.add(type, type == kF12 ? 8 : 12, 1, flat);
        t.set(d, 1, 1, -1);
        t.prepare();
        t.evaluate(0.5);
        for (int o = 0; o < (type == kF12 ? 2 : 3); ++o)
            for (int k = 0; k < kBlock; ++k) EXPECT_EQ(d->lanes[0].outputs[o][k], 0.0) << o;
    }
}

// Fault 5: with an empty list (no father) output 1 is the input and the
// others a zero derivative, never stale lane data.
TEST(F1nDerivatives, AnEmptyListGivesTheInputAndZeros) {
    for (short type : {kF12, kF13}) {
        OneInputTree t;
        gfunc* d = t.add(type, type == kF12 ? 8 : 12, 0);
        t.prepare();
        for (auto& out : d->lanes[0].outputs)
            for (double& v : out) v = 77.0;
        t.evaluate(0.5, 0.25);
        for (int k = 0; k < kBlock; ++k) {
            EXPECT_EQ(d->lanes[0].outputs[0][k], 0.5 + 0.25 * k);
            EXPECT_EQ(d->lanes[0].outputs[1][k], 0.0);
            if (type == kF13) {
                EXPECT_EQ(d->lanes[0].outputs[2][k], 0.0);
            }
        }
    }
}
