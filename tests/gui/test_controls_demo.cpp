// The demo's controls window as a user drives it: sliders, integer arrows,
// field drags and typing, a check box, a radio drag, the text field and a
// text button, read back from the "values" lines the demo prints after each
// change and from the screen.
#include <X11/keysym.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "ui_demo_program.h"

namespace {

// The controls window's content stands at (560, 80); the demo window's at (60, 60).
constexpr int kX = 560, kY = 80;

class ControlsDemo : public UiDemoProgram {
protected:
    void SetUp() override {
        startDemo();
        // The demo window's "Controls" button, until the controls answer.
        const auto any = [](const Values&) { return true; };
        ASSERT_TRUE(click_until_seen(window_over(65, 65, "the demo's window", part_around(70, 286, 40, 16)),
                                     [&] { return hasLine("values ", any); }));
        ASSERT_TRUE(waitValues(any));
        ASSERT_TRUE(pump_until([] { return screen_pixel(kX + 5, kY + 100) == 0xD6D6D6u; }));
        Stand seen;
        ASSERT_TRUE(wait_until_stands(window_over(kX + 5, kY + 100, "the controls window"), &seen));
    }

    // Waits for a new values line that satisfies the test; keeps it in last_.
    template <class Test>
    bool waitValues(Test test, std::source_location at = std::source_location::current()) {
        return waitLine("values ", test, at);
    }
    double number(const char* key) { return std::stod(last_[key]); }

    // The controls window, an act landing at its point (x, y) on the part
    // around it.
    static Target window(int x, int y, int width = 24, int height = 24) {
        return window_over(kX + 5, kY + 100, "the controls window", part_around(x, y, width, height));
    }
    // A hash of the controls window's pixels (Rect{80, 560, 390, 1320}).
    static uint64_t drawn() {
        Stand s;
        window_acts_detail::ink_of(Box{kY, kX, kY + 310, kX + 760}, &s);
        return s.ink;
    }
    // The act once the target stands, again while the window drew nothing
    // new after it.
    template <class Act>
    bool until_drawn(const Target& target, Act act, std::source_location at) {
        uint64_t before = 0;
        return act_until(
            target,
            [&](const Box& b) {
                before = drawn();
                act(b);
            },
            [&] { return drawn() != before; }, at);
    }
    // A drag between the window points, pressed once the window stands
    // there, the pointer resting a moment (the user's hold) after the press
    // and the move; given again from its start while the window drew
    // nothing new after it (a press a loaded machine lost): a drag that took
    // is never repeated over its own late effect, unless the window showed
    // nothing for the first try's wait.
    bool drag(int x0, int y0, int x1, int y1, std::source_location at = std::source_location::current()) {
        return until_drawn(
            window(x0, y0),
            [&](const Box& b) {
                xtest_move(b.midX(), b.midY());
                xtest_button(1, true);
                settle(120);
                xtest_move(kX + x1, kY + y1);
                settle(120);
                xtest_button(1, false);
            },
            at);
    }
    // A click at the window point once the window stands there, again until
    // `done` holds (by default: until the window drew something new).
    template <class Done>
    bool click(int x, int y, Done done, int button = 1, std::source_location at = std::source_location::current()) {
        return act_until(
            window(x, y), [button](const Box& b) { xtest_click(b.midX(), b.midY(), button); }, done, at);
    }
    bool click(int x, int y, std::source_location at = std::source_location::current()) {
        return until_drawn(window(x, y), [](const Box& b) { xtest_click(b.midX(), b.midY()); }, at);
    }
    // Typed keys, once: given to the field a click put in editing, which
    // the window holds with the keyboard (typed text given again would be
    // typed twice); a short rest between them, as a user types.
    void keys(std::initializer_list<KeySym> syms) {
        for (KeySym s : syms) {
            xtest_key(s);
            settle(40);
        }
    }
};

}  // namespace

TEST_F(ControlsDemo, SlidersArrowsAndFieldDrags) {
    // "Real 0..1" at 0.25: its rail runs 250 pixels from x = 76, the knob at 138.
    const int knobRow = 47;
    ASSERT_TRUE(drag(138, 40, 238, 40));
    ASSERT_TRUE(waitValues([](const Values& v) { return v.at("real") != "0.25"; }));
    const double moved = number("real") - 0.25;
    EXPECT_EQ(number("real"), 2662 / 4096.0);  // p = 1024 + (100 · 4096) / 250
    // The knob's red mark stands at the final x.
    EXPECT_TRUE(pump_until([&] { return screen_pixel(kX + 238, kY + knobRow) == 0xFF0000u; }));
    EXPECT_NE(screen_pixel(kX + 138, kY + knobRow), 0xFF0000u);
    // The same move with Alt held: an eighth as much.
    const double before = number("real");
    xtest_hold_key(XK_Alt_L, true);
    EXPECT_TRUE(drag(238, 40, 338 - 10, 40));
    xtest_hold_key(XK_Alt_L, false);
    ASSERT_TRUE(waitValues([&](const Values& v) { return std::stod(v.at("real")) != before; }));
    EXPECT_NEAR((number("real") - before) * 250.0 / 90.0, moved / 8.0 * 250.0 / 100.0, 2.0 / 4096);

    // The 0..10 field at 10: its right arrow at the limit turns into a drag.
    ASSERT_TRUE(drag(104, 156, 104, 159));
    ASSERT_TRUE(waitValues([](const Values& v) { return v.at("arrows") != "10"; }));
    EXPECT_EQ(last_["arrows"], "7");
    // The left arrow: one down, drawn pressed while held.
    // A press given once, once the arrow stands: each press steps once.
    Stand seen;
    ASSERT_TRUE(wait_until_stands(window(16, 156), &seen));
    const uint32_t arrow = screen_pixel(kX + 16, kY + 156);
    xtest_move(kX + 16, kY + 156);
    xtest_button(1, true);
    EXPECT_TRUE(pump_until([&] { return screen_pixel(kX + 16, kY + 156) != arrow; }));
    xtest_button(1, false);
    ASSERT_TRUE(waitValues([](const Values& v) { return v.at("arrows") == "6"; }));

    // Up 20 pixels in the right half of the 0..1 field at 0.5: +0.2.
    ASSERT_TRUE(drag(200, 156, 200, 136));
    ASSERT_TRUE(waitValues([](const Values& v) { return v.at("field") != "0.5"; }));
    EXPECT_NEAR(number("field"), 0.7, 1e-12);
}

TEST_F(ControlsDemo, TypingIntoAField) {
    // The field as the window first drew it, not being edited.
    const uint32_t unfocused = screen_pixel(kX + 320, kY + 150);
    const auto editing = [&] { return screen_pixel(kX + 320, kY + 150) != unfocused; };
    ASSERT_TRUE(click(280, 156, editing));
    keys({XK_1, XK_2, XK_period, XK_5, XK_Return});
    ASSERT_TRUE(waitValues([](const Values& v) { return v.at("typed") == "12.5"; })) << text_;
    // Return ends the editing: the field no longer shows the focus colour.
    EXPECT_TRUE(pump_until([&] { return screen_pixel(kX + 320, kY + 150) == unfocused; }));
    ASSERT_TRUE(click(280, 156, editing));
    keys({XK_minus, XK_1, XK_2, XK_period, XK_5});
    ASSERT_TRUE(waitValues([](const Values& v) { return v.at("typed") == "-12.5"; }));
    EXPECT_TRUE(pump_until([&] { return screen_pixel(kX + 320, kY + 150) != unfocused; }));
    keys({XK_Return});
    EXPECT_TRUE(pump_until([&] { return screen_pixel(kX + 320, kY + 150) == unfocused; }));
    // Keypad digits type as digits, whatever Num Lock says.
    ASSERT_TRUE(click(280, 156, editing));
    keys({XK_KP_3, XK_KP_End, XK_Return});
    ASSERT_TRUE(waitValues([](const Values& v) { return v.at("typed") == "31"; }));
}

TEST_F(ControlsDemo, ChoicesTextAndButtons) {
    Stand seen;
    // The check box: toggled, its cross drawn.
    const uint32_t box = screen_pixel(kX + 360, kY + 36);
    EXPECT_TRUE(click(360, 36, [&] { return screen_pixel(kX + 360, kY + 36) != box; }));
    ASSERT_TRUE(waitValues([](const Values& v) { return v.at("check") == "1"; }));
    // The radio list: across cells 0, 2 and 4, released outside every cell.
    // The pointer rests a moment on each (the user's hold); the whole drag
    // again until the choice shows (it ends on the same cell).
    const auto fourth = [](const Values& v) { return v.at("list") == "4"; };
    ASSERT_TRUE(act_until(
        window(400, 190),
        [](const Box& b) {
            xtest_move(b.midX(), b.midY());
            xtest_button(1, true);
            for (const auto& [x, y] : {std::pair{400, 220}, {400, 250}, {700, 290}}) {
                settle(100);
                xtest_move(kX + x, kY + y);
            }
            settle(100);
            xtest_button(1, false);
        },
        [&] { return hasLine("values ", fourth); }));
    ASSERT_TRUE(waitValues(fourth));
    // The text field: typing replaces the text; a first Backspace edits it.
    ASSERT_TRUE(click(280, 261));
    keys({XK_a, XK_b, XK_c, XK_Return});
    ASSERT_TRUE(waitValues([](const Values& v) { return v.at("text") == "abc"; }));
    ASSERT_TRUE(click(280, 261));
    keys({XK_BackSpace});
    ASSERT_TRUE(waitValues([](const Values& v) { return v.at("text") == "ab"; }));
    keys({XK_Return});
    ASSERT_TRUE(click(280, 261));
    keys({XK_x, XK_y});
    ASSERT_TRUE(waitValues([](const Values& v) { return v.at("text") == "xy"; }));
    // The secondary click runs the string dialog on the text.
    EXPECT_TRUE(click(
        280, 261,
        [&] {
            drain();
            return text_.find("string dialog xy\n") != std::string::npos;
        },
        3));
    // "Hello" sends its command once, on the press: a press given once, once
    // the button stands; then a look a while later, still held and once let
    // go, that no second command came.
    ASSERT_TRUE(wait_until_stands(window(60, 261), &seen));
    xtest_move(kX + 60, kY + 261);
    xtest_button(1, true);
    EXPECT_TRUE(pump_until([&] {
        drain();
        return text_.find("command helo\n") != std::string::npos;
    }));
    settle(150);
    xtest_button(1, false);
    settle(200);
    drain();
    EXPECT_EQ(lines("command helo").size(), 1u);
    // "Close" closes its own window from its command: the click ends against
    // a live button, the window goes, the demo runs on.
    EXPECT_TRUE(click(695, 261, [] { return screen_pixel(kX + 5, kY + 100) != 0xD6D6D6u; }));
    settle(200);  // a look a while after: the demo still runs
    int status = 0;
    EXPECT_EQ(waitpid(pid_, &status, WNOHANG), 0);
}

TEST_F(ControlsDemo, PopUpsWindowBindsItsPads) {
    // The demo window's "Pop-ups and colours" button; its window stands at (560, 420).
    const auto any = [](const Values&) { return true; };
    ASSERT_TRUE(click_until_seen(window_over(65, 65, "the demo's window", part_around(222, 286, 40, 16)),
                                 [&] { return hasLine("popups ", any); }));
    ASSERT_TRUE(waitLine("popups ", any));
    ASSERT_TRUE(pump_until([] { return screen_pixel(560 + 5, 420 + 200) == 0xD6D6D6u; }));
    // Bars from x = 352, 186 wide: a click at 60 pixels in edits element 2 (it holds 50).
    const auto barSet = [](const Values& v) {
        return v.count("bars") && v.at("bars").rfind("10,30,", 0) == 0 && v.at("bars").rfind("10,30,50,", 0) != 0;
    };
    ASSERT_TRUE(click_until_seen(window_over(565, 620, "the pop-ups window", part_around(352 + 60, 38, 16, 16)),
                                 [&] { return hasLine("popups ", barSet); }));
    ASSERT_TRUE(waitLine("popups ", barSet));
    // A press at the lit sphere's centre turns the light straight at the viewer.
    const auto litAhead = [](const Values& v) { return v.count("lit") && v.at("lit").rfind("0,0,1,", 0) == 0; };
    ASSERT_TRUE(click_until_seen(window_over(565, 620, "the pop-ups window", part_around(60, 250, 100, 100)),
                                 [&] { return hasLine("popups ", litAhead); }));
    ASSERT_TRUE(waitLine("popups ", litAhead));
}
