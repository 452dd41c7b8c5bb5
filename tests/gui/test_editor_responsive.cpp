// Korvane on documents whose work multiplies (legal, but minutes to hours
// of rendering): the window renders them while it keeps answering, shows
// how far the render got, Escape stops it, a document handed over replaces
// it and Quit ends the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include <vector>

#include "editor_window_driver.h"
#include "test_paths.h"

namespace {

using namespace editor_gui;

std::string hostile_fixture(const std::string& name) {
    return std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/hostile/" + name;
}

// Rendering: some second shows the program at work. A resting program
// takes a few hundredths of a second in one; a rendering one takes what
// the machine gives it, a fifth of a processor even when a parallel build
// shares two.
bool seen_rendering(GPid pid) {
    return pump_until([&] { return busy_over_a_second(pid) > 0.1; });
}

// The program answered while it rendered: its answer says the render is
// still under way. It answers between blocks (a fraction of a second each,
// several times that on a loaded machine); a program that answered only
// after the render (minutes to hours) would answer with the render done, or
// not within the probe's ceiling, which only guards against that.
bool answered_rendering(const Probe& p) { return p.help.rfind("Rendering the view", 0) == 0; }

struct EditorResponsive : EditorView {
    std::string copy(const std::string& fixture, const std::string& name) const {
        const std::string path = dir.file(name);
        std::filesystem::copy_file(hostile_fixture(fixture), path);
        // The picture input the fixtures name is there: no question about a
        // missing input comes between the test and the render.
        if (!std::filesystem::exists(dir.file("picture.png")))
            std::filesystem::copy_file(std::string(KORVANE_SOURCE_RESOURCES) + "/DefaultPicture.png",
                                       dir.file("picture.png"));
        return path;
    }
};

TEST_F(EditorResponsive, TheViewOfAMultiplyingDocumentRendersWhileTheProgramAnswersAndEscapeStopsIt) {
    open(copy("multiplying-holders.korv", "multiplying.korv"), "multiplying.korv");
    // Past a few seconds the help line tells how far the render got; the
    // program answers meanwhile, at once.
    Probe p;
    ASSERT_TRUE(pump_until([&] {
        p = probe();
        return p.help.rfind("Rendering the view: ", 0) == 0;
    })) << p.help;
    EXPECT_EQ(p.pending, 1);
    EXPECT_NE(p.help.find("Escape stops it"), std::string::npos) << p.help;
    for (int k = 0; k < 3; ++k) {
        p = probe();
        EXPECT_EQ(p.pending, 1);
        EXPECT_TRUE(answered_rendering(p)) << p.help;
    }
    EXPECT_TRUE(seen_rendering(pid));
    // What a second of rendering costs the program here and now: the
    // reference its rest is told against.
    const double rendering = busy_over_a_second(pid);

    // Escape: the render stops (the processors rest), the view stays due.
    ASSERT_TRUE(keys_until_seen(window_of(p), [] { xtest_key(XK_Escape); },
                                [&] { return probe().help.rfind("Rendering", 0) != 0; }));
    const double resting = busy_over_a_second(pid);
    EXPECT_LT(resting, rendering / 4) << "processor seconds over a second, resting against rendering";
    EXPECT_EQ(probe().pending, 1);
}

TEST_F(EditorResponsive, ADocumentHandedOverStopsTheRenderAndQuitEndsTheProgram) {
    open(copy("multiplying-holders.korv", "first.korv"), "first.korv");
    ASSERT_TRUE(pump_until([&] { return probe().help.rfind("Rendering the view: ", 0) == 0; }));
    // A second start hands its document over (as the browser and a
    // double-click do): it replaces the first within moments, though each
    // block of eight pixels of it (its keyframe icons too) takes seconds.
    const GPid second = start_program(KORVANE_EDITOR_BINARY, {copy("multiplying-holders-octaves200.korv", "second.korv")});
    EXPECT_EQ(wait_program_exit(second), 0);
    // Within a few seconds on a busy machine: the blocks of the first
    // document under way (a fraction of a second each) finish first.
    ASSERT_TRUE(pump_until([] { return window_titled("second.korv"); }));
    ASSERT_TRUE(pump_until([&] { return answered_rendering(probe()); }));
    for (int k = 0; k < 3; ++k) {
        const Probe p = probe();
        EXPECT_EQ(p.pending, 1);
        EXPECT_TRUE(answered_rendering(p)) << p.help;
    }
    EXPECT_TRUE(seen_rendering(pid));  // rendering it
    // Quit: the render stops after the blocks under way (seconds of work
    // each at 200 octaves, longer on a loaded machine), answering
    // meanwhile, then the program ends.
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    int status = -1;
    const bool ended = pump_until([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    ASSERT_TRUE(ended);  // else TearDown ends it
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    g_spawn_close_pid(pid);
    pid = 0;
}

// The middle of the selected (green) node in the tree view, in screen
// pixels; false when none shows. The buttons framed in green are above the
// matrix row, the nodes below it.
constexpr int kBelowTheButtons = 80;
bool selected_node(const Box& tree, int* x, int* y) {
    const Picture shot = screenshot(tree);
    const int w = tree.width(), h = tree.height();
    if (shot.size() < size_t(w) * size_t(h) * 3) return false;
    long sx = 0, sy = 0, n = 0;
    for (int j = kBelowTheButtons; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const uint8_t* px = &shot[(size_t(j) * size_t(w) + size_t(i)) * 3];
            if (px[1] > px[0] + 80 && px[1] > px[2] + 80) sx += i, sy += j, ++n;
        }
    if (n < 100) return false;
    *x = tree.left + int(sx / n), *y = tree.top + int(sy / n);
    return true;
}

// Past the render's quiet time, a click, a drag and a key meant for the
// window stop the render and then do what they were for, as if it had not
// been running (the press, its drag and release reach the item under the
// pointer); the view renders again after each.
TEST_F(EditorResponsive, AClickADragAndAKeyDuringTheRenderDoWhatTheyWereFor) {
    open(copy("multiplying-holders.korv", "multiplying.korv"), "multiplying.korv");
    Probe p;
    const auto rendering = [&] {
        return pump_until([&] {
            p = probe();
            return p.help.rfind("Rendering the view: ", 0) == 0;
        });
    };
    ASSERT_TRUE(rendering()) << p.help;

    // A click on the other node of the tree (the holder, one row above the
    // selected one) selects it.
    const int first = p.selected;
    int sx = 0, sy = 0;
    ASSERT_TRUE(selected_node(p.items.at(kTreeView), &sx, &sy));
    ASSERT_TRUE(click_until_seen(window_of(p, Box{sy - 42 - 4, sx - 4, sy - 42 + 5, sx + 5}), [&] {
        p = probe();
        return p.selected != first;
    })) << p.selected;
    EXPECT_GE(p.selected, 0);
    EXPECT_EQ(p.pending, 1);

    // The view renders again; a press on a slider starts its drag (its undo
    // record), the release ends it.
    ASSERT_TRUE(rendering()) << p.help;
    EXPECT_EQ(p.undo, 0);
    const Box slider = p.items.at(kSlider);
    drag(slider.left + slider.width() / 4, slider.midY(), slider.midX(), slider.midY(), 6);
    xtest_button(1, false);
    ASSERT_TRUE(pump_until([&] {
        p = probe();
        return p.undo == 1;
    })) << p.undo;

    // Rendering the changed view, Ctrl+Z undoes the drag.
    ASSERT_TRUE(rendering()) << p.help;
    xtest_chord(XK_Control_L, XK_z);
    ASSERT_TRUE(pump_until([&] {
        p = probe();
        return p.undo == 0;
    })) << p.undo;
    EXPECT_TRUE(rendering()) << p.help;
}

// A slider dragged during a render goes the whole way: pressed on its knob
// and moved 100 pixels in four steps, as a hand moves it, its knob ends
// 100 pixels further once the button is released. Each step asks for a
// preview of the slow document, whose poll takes the next steps and the
// release before the drag looks again: the drag once ended where its
// first look had left it.
TEST_F(EditorResponsive, ASliderDraggedDuringTheRenderFollowsTheWholeDrag) {
    open(copy("multiplying-holders.korv", "slider.korv"), "slider.korv");
    Probe p;
    ASSERT_TRUE(pump_until([&] {
        p = probe();
        return p.help.rfind("Rendering the view: ", 0) == 0;
    })) << p.help;
    const Box slider = p.items.at(kSlider);
    // The knob once the window has drawn it: a busy program paints late.
    int x0 = -1;
    ASSERT_TRUE(pump_until([&] { return (x0 = knob_x(slider)) >= 0; })) << "no knob";
    const int y = slider.midY();
    ASSERT_LT(x0 + 100, slider.right - slider.width() / 10);
    xtest_move(x0, y);
    settle(50);
    xtest_button(1, true);
    for (int k = 1; k <= 4; ++k) {
        xtest_move(x0 + 25 * k, y);
        XFlush(xtest_display());
        g_usleep(300000);
    }
    xtest_button(1, false);
    ASSERT_TRUE(pump_until([&] {
        p = probe();
        return p.undo == 1;
    })) << p.undo;
    // The knob stands where the button was released (the value's steps
    // may round it a pixel or two).
    int x1 = -1;
    EXPECT_TRUE(pump_until([&] {
        x1 = knob_x(slider);
        return std::abs(x1 - (x0 + 100)) <= 3;
    })) << "the knob moved " << x1 - x0 << " pixels of 100";
}

}  // namespace
