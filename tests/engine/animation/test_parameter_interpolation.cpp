/*
 * Checks how stored keys are turned back into a camera view and node parameters at a given time.
 * The tests take keys with add_key, call Anim_lerpframe or the lower path functions, and read the
 * nodes, the view and w->anim. Because add_key overwrites the view and both nodes' first
 * parameters, a starting value has to be set after the last key. The random motion tests instead
 * walk the tree with a visitor whose data carries a running offset from node to node.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/animation_fixture.h"
#include "engine/animation/key_segments.h"
#include "engine/animation/parameter_interpolation.h"

using namespace animfix;

namespace {

keycam view_of(sfuncSystem* w) { return view_camera(w); }

}  // namespace

TEST(ParameterInterpolation, TwoKeysMeetExactlyHalfWayAndLockedParametersStay) {
    AnimWorld w;
    w.add_key(0, 0, 1, 1, 2);
    w.add_key(3, 0, 1, 4, 8);
    // Bit 0 locks params[0]. The 77 is in neither key, so finding it again shows the parameter was
    // left alone instead of getting the midpoint (2 + 8) / 2 = 5.
    w.b->lockMask = 1;
    w.b->params[0] = 77;
    Anim_lerpframe(w.get(), 2, 0.5, false, false);
    EXPECT_EQ(w.a->params[0], 2.5);
    EXPECT_EQ(w.b->params[0], 77);
    EXPECT_EQ(w.b->params[2], 0.5);  // unlocked, equal keys
    EXPECT_EQ(view_of(w.get()).x, 1.5);
}

TEST(ParameterInterpolation, RepeatedEndKeyIsRecognisedByIdentityNotValue) {
    const vec3 a{0, 0, 0}, b{3, 6, 9};
    const vec3 aCopy = a, bCopy = b;
    vec3 c1, c2;
    // With repeated ends the control points lie a third of the way in: c1.x = 3 / 3 = 1, c2.y = 6
    // · 2 / 3 = 4. The curve at 0.5 is then (0 + 3 · 1 + 3 · 2 + 3) / 8 = 1.5.
    control_params(&a, &a, &b, &b, &c1, &c2);  // the open path's repeated ends
    EXPECT_EQ(c1.x, 1);
    EXPECT_EQ(c2.y, 4);
    EXPECT_EQ(EvaluateBezier(a.x, c1.x, c2.x, b.x, 0.5), 1.5);
    // Equal copies count as present neighbours: a zero tangent at each end.
    control_params(&aCopy, &a, &b, &bCopy, &c1, &c2);
    EXPECT_EQ(c1.x, 0);
    EXPECT_EQ(c2.x, 3);
}

TEST(ParameterInterpolation, SegmentsOfOpenAndLoopingPaths) {
    int k;
    double f;
    segment_at(0.9, 3, &k, &f);  // three keys looping: three segments
    EXPECT_EQ(k, 2);
    EXPECT_NEAR(f, 0.7, 1e-12);
    // The segment runs from i1 to i2, with i0 and i3 as outer neighbours. A loop wraps them, so
    // its last segment leads from key 2 back to key 0; an open path repeats its end key instead.
    const KeySegment loop = segment_indexes(2, 3, true);
    EXPECT_EQ(loop.i0, 1);
    EXPECT_EQ(loop.i1, 2);
    EXPECT_EQ(loop.i2, 0);
    EXPECT_EQ(loop.i3, 1);
    const KeySegment open = segment_indexes(0, 3, false);
    EXPECT_EQ(open.i0, 0);
    EXPECT_EQ(open.i3, 2);
    for (double u : {double(NAN), -double(INFINITY), -3.0}) {
        segment_at(u, 3, &k, &f);
        EXPECT_EQ(k, 0);
        EXPECT_EQ(f, 0);
    }

    AnimWorld w;
    w.add_key(0, 0, 1, 1, 0);
    w.add_key(4, 0, 1, 3, 0);
    w.add_key(8, 2, 2, 6, 0);
    keycam expected;
    // 0.9 · 3 = 2.7, so the frame must match segment 2 at 0.7, up to rounding.
    campath_interpolate(w.get(), 2, 3, 0.7, true, &expected);
    Anim_lerpframe(w.get(), 3, 0.9, true, false);
    const keycam got = view_of(w.get());
    EXPECT_NEAR(got.x, expected.x, 1e-12);
    EXPECT_NEAR(got.z, expected.z, 1e-12);
}

TEST(CameraPath, StraightPathZoomsGeometricallyUnlessConstantSpeed) {
    AnimWorld w;
    w.add_key(0, 0, 1, 0, 0);
    w.add_key(3, 6, 4, 0, 0);
    w->anim.straightPath = 1;
    keycam c;
    campath_interpolate(w.get(), 0, 2, 0.5, false, &c);
    // The half width grows by a constant ratio, 4^0.5 = 2 at half time. The centre follows the
    // zoom, not the time: (2 − 1) / (4 − 1) = 1/3, so x = 1 and y = 2.
    EXPECT_DOUBLE_EQ(c.z, 2);
    EXPECT_DOUBLE_EQ(c.x, 1);  // a third of the way
    EXPECT_DOUBLE_EQ(c.y, 2);
    campath_interpolate(w.get(), 0, 2, 1.0, false, &c);
    EXPECT_EQ(c.x, 3);
    w->anim.constantSpeed = 1;  // the Bezier path
    campath_interpolate(w.get(), 0, 2, 0.5, false, &c);
    EXPECT_DOUBLE_EQ(c.z, 2.5);
    EXPECT_DOUBLE_EQ(c.x, 1.5);
}

TEST(CameraPath, HalfWidthAtOrBelowZeroIsRaisedToTheFloor) {
    for (double hw : {0.0, -2.0, double(NAN)}) {
        AnimWorld w;
        w.add_key(0, 0, 1, 0, 0);
        w.add_key(1, 0, 1, 0, 0);
        // Written straight into the stored key, so the bad value does not pass through the view
        // first.
        w->anim.keys[1].halfWidth = hw;
        for (uint8_t straight : {0, 1}) {
            w->anim.straightPath = straight;
            keycam c;
            campath_interpolate(w.get(), 0, 2, 0.5, false, &c);
            EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.z)) << hw;
            keycam prev = key_camera(w->anim.keys[0]);
            EXPECT_TRUE(std::isfinite(campath_EvaluateDist(w.get(), 2, 1.0, false, &prev)));
            // NaN fails this comparison too, so it also shows that prev.z is a number.
            EXPECT_GE(prev.z, kMinHalfWidth);
        }
        Anim_lerpframe(w.get(), 2, 1.0, false, false);
        EXPECT_GE(w->viewX1 - w->viewX0, 2 * kMinHalfWidth);
    }
}

TEST(CameraPath, ConstantSpeedMeasuresThePathAndConvergesToAFineStep) {
    AnimWorld w;
    w->anim.constantSpeed = 1;
    w.add_key(0, 0, 1, 0, 0);
    w.add_key(10, 0, 1, 0, 0);
    Anim_Start(w.get(), 1);
    // A straight move of ten half widths, measured over 32,767 steps.
    EXPECT_NEAR(w->anim.pathLength, 10.0 * 32767 / 32768, 1e-9);
    const double step = 1.0 / 32768;
    Anim_lerpframe(w.get(), 2, 0.25, false, false);
    const double target = w->anim.pathLength * 0.25;
    EXPECT_LE(w->anim.pathDistance, target);
    // The search may stop short of the target but not beyond it, by less than 1/64 of a measuring
    // step: 10 / 32768 / 64, about 4.8e-6.
    EXPECT_LT(target - w->anim.pathDistance, 10 * step / 64 + 1e-12);
    EXPECT_NEAR(view_of(w.get()).x, 10 * w->anim.pathPosition, 1e-9);
    // The end of the path.
    Anim_lerpframe(w.get(), 2, 1.0, false, false);
    // Exactly 1, although the measured length is a step short of 10; otherwise the last frame
    // would miss the final key.
    EXPECT_EQ(w->anim.pathPosition, 1);
    EXPECT_EQ(view_of(w.get()).x, 10);

    // All keys equal: length 0, the plain time mapping.
    AnimWorld still;
    still->anim.constantSpeed = 1;
    still.add_key(1, 1, 1, 0, 0);
    still.add_key(1, 1, 1, 6, 0);
    Anim_Start(still.get(), 1);
    EXPECT_EQ(still->anim.pathLength, 0);
    Anim_lerpframe(still.get(), 2, 0.5, false, false);
    EXPECT_EQ(still.a->params[0], 3);
}

TEST(CameraPath, ConvergeRefusesAStepThatCannotAdvance) {
    AnimWorld w;
    w.add_key(0, 0, 1, 0, 0);
    w.add_key(10, 0, 1, 0, 0);
    // Zero stands still, −1 runs backwards, and NaN or infinity gives no usable position, so the
    // position must stay at 0.
    for (double step : {0.0, -1.0, double(NAN), double(INFINITY)}) {
        campath_converge(w.get(), 5, step, 0, 1, false);
        EXPECT_EQ(w->anim.pathPosition, 0);
    }
}

TEST(ParameterInterpolation, EasingShapesTheTime) {
    struct Case { uint8_t easing; double value; };
    // At time 0.5 mode 1 gives √0.5 and mode 2 gives 0.5² = 0.25, so 3 · 0.25 = 0.75; modes 0 and
    // 3 both keep the midpoint.
    const Case cases[] = {{0, 1.5}, {1, 3 * std::sqrt(0.5)}, {2, 0.75}, {3, 1.5}};
    for (const Case& c : cases) {
        AnimWorld w;
        w.add_key(0, 0, 1, 0, 0);
        w.add_key(0, 0, 1, 3, 0);  // a straight line: the parameter is 3·v
        w->anim.easing = c.easing;
        Anim_lerpframe(w.get(), 2, 0.5, false, false);
        EXPECT_NEAR(w.a->params[0], c.value, 1e-12) << int(c.easing);
    }
}

TEST(ParameterInterpolation, DampedFollowingInRealTime) {
    AnimWorld w;
    w.add_key(0, 0, 1, 0, 0);
    w.add_key(100, 0, 1, 3, 0);
    w->anim.follow = 1;
    w->anim.camera[0] = 0;
    w->anim.camera[1] = 0;
    w->anim.camera[2] = 1;
    w.a->params[0] = 10 + 3 * 0.56;  // the curve value at time 0.5 · 1.12
    Anim_lerpframe(w.get(), 2, 0.5, false, true);
    // The parameter starts 10 above its curve value 1.68 and closes a tenth of the gap, leaving
    // 10.68. The camera closes 0.066 of the way from the stored 0, not from the view, to 100 ·
    // 0.56 = 56.
    EXPECT_NEAR(w.a->params[0], 9 + 3 * 0.56, 1e-12);
    EXPECT_NEAR(w->anim.camera[0], 0.066 * 56, 1e-9);
    EXPECT_NEAR(view_of(w.get()).x, 0.066 * 56, 1e-9);

    // Not in real time, or at time 0: no damping.
    w.a->params[0] = 50;
    Anim_lerpframe(w.get(), 2, 0.5, false, false);
    EXPECT_NEAR(w.a->params[0], 1.5, 1e-12);
    w->anim.camera[0] = 7;
    Anim_lerpframe(w.get(), 2, 0.0, false, true);
    EXPECT_EQ(w.a->params[0], 0);
    EXPECT_EQ(w->anim.camera[0], 7);
}

TEST(ParameterInterpolation, FewerThanTwoKeysDoNothing) {
    for (int keys : {0, 1}) {
        AnimWorld w;
        for (int i = 0; i < keys; ++i) w.add_key(5, 5, 2, 9, 9);
        // Set after the keys, since add_key would leave the view at 5 and the parameter at 9.
        set_view_from_camera(w.get(), {1, 1, 1});
        w.a->params[0] = 4;
        Anim_lerpframe(w.get(), static_cast<short>(keys), 0.5, false, false);
        EXPECT_EQ(w.a->params[0], 4);
        EXPECT_EQ(view_of(w.get()).x, 1);
        Anim_SetTime_fromframe(w.get(), true, 300);
        Anim_Paramlists(w.get(), 1, 0, 8, 1);
        EXPECT_TRUE(std::isfinite(w->anim.time));
        EXPECT_EQ(w.a->params[0], 4);
    }
}

TEST(RandomMotion, ParametersWanderNearTheirDefaultsAndLocksHold) {
    AnimWorld w;
    w.a->lockMask = 2;
    w.a->params[1] = 0.123456789;
    w.a->optionMode = 3;
    RandomMotionData data{0.5, 0, w.get()};
    arb_TraverseAll(w.get(), tp_timerandomParamlist, &data);
    EXPECT_EQ(w.a->params[1], 0.123456789);
    EXPECT_EQ(w.a->optionMode, 3);  // the defaults are read without resetting the node
    // The wander stays within 0.31 of the slider range: 5 ± 3.1 on a range of 10, and 0 ± 0.62 on
    // a range of 2.
    EXPECT_NEAR(w.a->params[0], 5, 10 * 0.31);
    EXPECT_NEAR(w.a->params[2], 0, 2 * 0.31);
    EXPECT_EQ(data.offset, 0.5 + 2 * 7.0);  // two nodes with parameters
}

TEST(RandomMotion, CounterComponentAndBareNodesDoNotAdvanceTheOffset) {
    // The same second node gets the same values whether a counter or a bare
    // node comes before it or not.
    auto second_values = [](bool withCounter) {
        AnimWorld w;
        if (withCounter) {
            w.bare->type = kF11;
            // The node gets three parameters below, so it is passed over for its type and id and
            // not for lack of parameters.
            w.bare->id = 28;
            make_test_node(w.bare, w.get(), w.get(), 1, 1, 0);
        }
        RandomMotionData data{3.0, 0, w.get()};
        arb_TraverseAll(w.get(), tp_timerandomParamlist, &data);
        return std::vector<double>{w.b->params[0], w.b->params[1], w.b->params[2], data.offset};
    };
    EXPECT_EQ(second_values(true), second_values(false));

    AnimWorld w;
    w.bare->paramCount = 0;
    w.bare->params[0] = 1;
    RandomMotionData data{3.0, 0, w.get()};
    arb_TraverseAll(w.get(), tp_timerandomParamlist, &data);
    EXPECT_EQ(w.bare->params[0], 1);
}

TEST(RandomMotion, DampedMovesATenthOfTheWay) {
    AnimWorld free, damped;
    for (AnimWorld* w : {&free, &damped}) {
        // Both worlds start from offset 1.0 and so head for the same values; the damping flag is
        // the one difference.
        RandomMotionData data{1.0, static_cast<int16_t>(w == &damped), w->get()};
        arb_TraverseAll(w->get(), tp_timerandomParamlist, &data);
    }
    // a starts at 2 (slider 0.2).
    EXPECT_NEAR(damped.a->params[0], 2 + 0.1 * (free.a->params[0] - 2), 1e-12);
}
