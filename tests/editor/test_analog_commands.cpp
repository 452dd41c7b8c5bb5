/*
 * Runs the editor's mouse and key loops for view, animation length and palette without a window. A
 * ScriptInput supplies the button, mouse point, held keys and option key step by step, and a step
 * with the button up ends a drag. The loops change the world in place and report through a
 * RecordingOutput, whose previews, beeps and help text the tests read beside the world itself. The
 * global gUndofilled tells which undo record a command left. View stepping, wheel movement and
 * bounded dragging are also tested as plain calculations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "analog_script.h"
#include "colour/palette_builtins.h"
#include "colour/palette_operations.h"
#include "editor/analog_commands.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "engine/world_fixture.h"

namespace {

void square_view(sfuncSystem* w, double x0, double x1) {
    w->viewX0 = x0, w->viewX1 = x1, w->viewY0 = x0, w->viewY1 = x1;
}

}  // namespace

TEST(AnalogCommands, PanMovesByTheMouseOverFiveHundredTwelvePixelsOfView) {
    TestWorld w;
    square_view(w.get(), -2, 2);  // W = H = 4
    gUndofilled = 0;
    // Points are written v first, then h. The third step repeats the second's position, and the
    // single preview expected below shows that a mouse at rest causes no redraw.
    ScriptInput in({{true, {100, 100}}, {true, {110, 164}}, {true, {110, 164}}, {false, {110, 164}}});
    RecordingOutput out;
    EXPECT_TRUE(analog_pan(w.get(), in, out, Point{100, 100}));
    EXPECT_EQ(gUndofilled, 4);
    EXPECT_DOUBLE_EQ(w->viewX0, -2 - 64.0 * 4 / 512);  // dragged right: the picture follows the mouse
    EXPECT_DOUBLE_EQ(w->viewX1 - w->viewX0, 4);
    // Dragging down by 10 adds 10 × 4 / 512 = 0.078125 to y0, the opposite sign to x, because v
    // grows down the screen.
    EXPECT_DOUBLE_EQ(w->viewY0, -2 + 10.0 * 4 / 512);
    EXPECT_EQ(out.previews, 1);
}

TEST(AnalogCommands, AClickWithoutMovingChangesNothing) {
    TestWorld w;
    square_view(w.get(), -2, 2);
    ScriptInput in({{true, {100, 100}}, {false, {100, 100}}});
    RecordingOutput out;
    EXPECT_FALSE(analog_pan(w.get(), in, out, Point{100, 100}));
    EXPECT_EQ(w->viewX0, -2);
    EXPECT_EQ(out.previews, 0);
}

TEST(AnalogCommands, DragZoomScalesAboutTheCentre) {
    TestWorld w;
    w->viewX0 = 0, w->viewX1 = 4, w->viewY0 = 10, w->viewY1 = 12;
    ScriptInput in({{true, {0, 150}}, {false, {0, 150}}});
    RecordingOutput out;
    EXPECT_TRUE(analog_zoom_drag(w.get(), in, out, Point{0, 100}));
    // The mouse ends 50 to the right, and 0.01 for each gives f of about 0.607. The half width of
    // 2 shrinks to 1.213, so x0 becomes about 0.787.
    const double f = std::exp(-0.5);
    EXPECT_DOUBLE_EQ(w->viewX0, 2 - 2 * f);
    EXPECT_DOUBLE_EQ(w->viewX1, 2 + 2 * f);
    EXPECT_DOUBLE_EQ(w->viewY0, 11 - f);
}

TEST(AnalogCommands, ContinuousZoomStepsWhileTheArrowIsHeld) {
    struct Row {
        bool zoomIn, option;
        short arrow;
        double factor;
    };
    const Row rows[] = {{true, false, kKeyUpArrow, 0.964}, {true, true, kKeyUpArrow, 0.99},
                        {false, false, kKeyDownArrow, 1 / 0.964}};
    for (const Row& r : rows) {
        TestWorld w;
        square_view(w.get(), -1, 1);
        // The first step happens anyway; then two more while the arrow is
        // held, and the loop ends when it is released.
        ScriptInput in({{false, {}, {r.arrow}, r.option}, {false, {}, {r.arrow}, r.option}, {false, {}, {}, r.option},
                        {false, {}}});
        RecordingOutput out;
        EXPECT_TRUE(analog_zoom_continuous(w.get(), in, out, r.zoomIn));
        // Three steps multiply up, 0.964 cubed being about 0.896; each one rounds, hence the
        // tolerance.
        EXPECT_NEAR(w->viewX1, std::pow(r.factor, 3), 1e-12);
        EXPECT_EQ(out.previews, 3);
    }
}

TEST(AnalogCommands, AStepThatWouldBreakTheViewIsSkippedWithOneBeep) {
    TestWorld w;
    // Zooming out of a view whose width nearly overflows.
    square_view(w.get(), -8.8e307, 8.8e307);
    ScriptInput in({{false, {}, {kKeyDownArrow}}, {false, {}, {kKeyDownArrow}}, {false, {}}});
    RecordingOutput out;
    EXPECT_FALSE(analog_zoom_continuous(w.get(), in, out, false));
    EXPECT_EQ(out.beeps, 1);
    EXPECT_EQ(w->viewX1, 8.8e307);

    // Panning off the end of the doubles, then back.
    square_view(w.get(), 0, 1.7e308);
    // Going 600 left would add 600 / 512 × 1.7e308, about 1.99e308, and overflow; 700 does too.
    // The pan is measured from where the drag began, so at −10 it recovers as if the skipped steps
    // had not happened.
    ScriptInput pan({{true, {0, 0}}, {true, {0, -600}}, {true, {0, -700}}, {true, {0, -10}}, {false, {0, -10}}});
    RecordingOutput panOut;
    EXPECT_TRUE(analog_pan(w.get(), pan, panOut, Point{0, 0}));
    EXPECT_EQ(panOut.beeps, 1);
    EXPECT_EQ(panOut.previews, 1);
    EXPECT_DOUBLE_EQ(w->viewX0, 10 / 512.0 * 1.7e308);

    // 5e-324 is the smallest positive double, so zooming in leaves no width at all.
    const ViewBounds empty = zoom_step_view({0, 5e-324, 0, 5e-324}, true, false);
    EXPECT_FALSE(view_usable(empty));
    EXPECT_FALSE(view_usable({0, std::numeric_limits<double>::infinity(), 0, 1}));
    EXPECT_FALSE(view_usable({-1.7e308, 1.7e308, 0, 1}));  // its width overflows
}

TEST(AnalogCommands, WheelMovesTheViewByAHundredTwentyEighthPerNotch) {
    const ViewBounds v{0, 128, 0, 64};
    // Two notches of 128 / 128 add 2 to x; vertically 2 × 64 / 128 = 1 is subtracted instead.
    const ViewBounds h = wheel_view(v, true, 2);
    EXPECT_EQ(h.x0, 2 * 128.0 / 128);
    EXPECT_EQ(h.x1, 130);
    const ViewBounds up = wheel_view(v, false, 2);
    EXPECT_EQ(up.y0, -1);
    EXPECT_EQ(up.y1, 63);
}

TEST(AnalogCommands, DraggedValuesReanchorAtTheirBounds) {
    // Value 200 is anchored at x 50, with bounds 0 and 400. The rows share this object, so their
    // order matters: x −200 would give −50, is held at 0 and becomes the new anchor, so −190
    // answers 10 at once instead of first making up the overshoot.
    DragValue d{200, 50, 0, 400};
    struct Row {
        int x, want, clamped;
    };
    const Row rows[] = {{60, 210, 0}, {-200, 0, -1}, {-190, 10, 0}, {500, 400, 1}, {490, 390, 0}};
    for (const Row& r : rows) {
        int side = 9;
        EXPECT_EQ(d.at(r.x, &side), r.want) << r.x;
        EXPECT_EQ(side, r.clamped) << r.x;
    }
}

TEST(AnalogCommands, AnimationLengthNeverFallsBelowOneSecond) {
    TestWorld w;
    w->anim.frameRate = 25;
    w->anim.frameCount = 250;
    // 600 to the left at half a second each would take 300 s off a 10 s animation; one second, 25
    // frames, remains.
    ScriptInput in({{true, {0, 100}}, {true, {0, -500}}, {false, {0, -500}}});
    RecordingOutput out;
    EXPECT_TRUE(analog_length(w.get(), in, out, Point{0, 100}));
    EXPECT_EQ(w->anim.frameCount, 25);
    EXPECT_EQ(out.help.rfind("Duration ", 0), 0u) << out.help;
    EXPECT_EQ(out.previews, 0);

    w->anim.frameCount = 250;
    ScriptInput right({{true, {0, 110}}, {false, {0, 110}}});
    EXPECT_TRUE(analog_length(w.get(), right, out, Point{0, 100}));
    EXPECT_EQ(w->anim.frameCount, 250 + 125);  // 10 px = 5 s

    w->anim.frameRate = 0;
    ScriptInput none({{true, {0, 0}}, {false, {0, 0}}});
    EXPECT_FALSE(analog_length(w.get(), none, out, Point{0, 100}));
    EXPECT_EQ(w->anim.frameCount, 375);
}

TEST(AnalogCommands, PaletteDragsTransformTheKeptPaletteNotTheLastStep) {
    // The hue flag and the option key together choose the operation. Hue and saturation take the
    // distance from the start, 120 − 100 = 20; contrast and smoothing take 128 plus it, so 90
    // gives 118 and 130 gives 158.
    struct Row {
        bool hue, option;
        short op;
        int endX, amount;
    };
    // Back at the start the palette is given back exactly.
    const Row rows[] = {{true, false, kPaletteHue, 100, 0},
                        {false, true, kPaletteSmooth, 100, 0},
                        {true, true, kPaletteSaturation, 120, 20},
                        {false, false, kPaletteContrast, 90, 118},
                        {false, true, kPaletteSmooth, 130, 158}};
    for (const Row& r : rows) {
        TestWorld w;
        define_cpalette(&w->tables.palette, 3);
        const cpalette before = w->tables.palette;
        cpalette want = before;
        // One transform of the original must match although the drag passed 140 and 160 on its
        // way, so steps may not build on each other. The release at 100 does not count as a
        // position.
        if (r.endX != 100) transform_cpalette(&before, &want, r.op, r.amount);
        ScriptInput in({{true, {0, 140}, {}, r.option}, {true, {0, 160}, {}, r.option},
                        {true, {0, int16_t(r.endX)}, {}, r.option}, {false, {0, 100}}});
        RecordingOutput out;
        EXPECT_TRUE(analog_palette(w.get(), in, out, Point{0, 100}, r.hue));
        EXPECT_EQ(gUndofilled, 5);
        EXPECT_EQ(std::memcmp(&w->tables.palette, &want, sizeof want), 0) << r.op;
    }
}

TEST(AnalogCommands, StopKeys) {
    struct Row {
        std::set<short> keys;
        bool down, want;
    };
    // Period stops a loop only together with Command, while a pressed mouse button needs no key.
    const Row rows[] = {{{kKeyEscape}, false, true}, {{kKeyCommand, kKeyPeriod}, false, true}, {{kKeyPeriod}, false, false},
                        {{kKeySpace}, false, true},  {{}, true, true},                       {{}, false, false}};
    for (const Row& r : rows) {
        ScriptInput in({{r.down, {}, r.keys}, {r.down, {}, r.keys}});
        Point p;
        in.button(&p);  // the step the keys belong to
        ScriptInput again({{r.down, {}, r.keys}});
        EXPECT_EQ(stop_key(again), r.want);
    }
}
