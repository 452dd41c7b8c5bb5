// Drags in Korvane run as a user runs it (no test switch), under a window
// manager: a drag ends where its button was released, whatever the pointer
// does after; Escape ends it where the pointer is, and so does Quit. One
// table over the drags that follow a pressed pointer: the view's slider on
// a document that renders at once and on one whose renders take minutes
// (each step of the drag starts a preview, which the next move or the
// release stops: the knob follows the pointer at once), and the gradient
// editor's hue drag (a Quit then ends its dialog too, as its Cancel would).
// Observed through the screen, the saved document and the exit status.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/wait.h>

#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <source_location>
#include <string>
#include <vector>

#include "colour/palette_operations.h"
#include "editor/dialogs/gradient_edit_rules.h"
#include "editor_window_driver.h"
#include "engine/core/program_startup.h"
#include "engine/core/world.h"
#include "test_paths.h"
#include "treefiles/document_file.h"
#include "window_manager.h"

namespace {

using namespace editor_gui;

enum class Dragged { kViewSlider, kGradientHue };
enum class Ending {
    kReleaseThenAway,  // released at +100, then moved far left with the button up
    kEscape,           // Escape at +50, then on to +100 and released there
    kQuit,             // Quit from outside once +25 shows, then on to +100 and released there
};

// Where each ending leaves the drag, from the press.
int ends_at(Ending e) { return e == Ending::kReleaseThenAway ? 100 : e == Ending::kEscape ? 50 : 25; }

// The knob once it has stood still for a second.
int settled_knob(const Box& slider, std::source_location at = std::source_location::current()) {
    int x = -1;
    pump_until(
        [&] {
            const int first = knob_x(slider);
            settle(1000);
            x = knob_x(slider);
            return x >= 0 && x == first;
        },
        kWaitMs, at);
    return x;
}

// The window's top left on the screen (inside the manager's frame).
bool client_origin(Window w, int* x, int* y) { return window_place(w, nullptr, x, y); }

// The top left of the window titled so, once it has stood still for a
// second: the window manager places a new window when it comes to it, and
// on a loaded machine that may be after the window has drawn.
bool settled_origin(const std::string& title, int* x, int* y,
                    std::source_location at = std::source_location::current()) {
    return pump_until(
        [&] {
            int x0 = 0, y0 = 0;
            if (!client_origin(client_titled(title.c_str()), &x0, &y0)) return false;
            settle(1000);
            return client_origin(client_titled(title.c_str()), x, y) && *x == x0 && *y == y0;
        },
        kWaitMs, at);
}

Box moved_by(const Box& b, int dx, int dy) { return Box{b.top + dy, b.left + dx, b.bottom + dy, b.right + dx}; }

struct EditorDrags : ::testing::Test {
    TempFolder dir;
    GPid wm = 0;
    std::vector<GPid> started;
    // The view's slider, once surveyed: a wait that runs out says where its
    // knob stands.
    Box slider;
    WaitWitness knobSeen{[this] {
        return slider.width() > 0 ? "knob at x " + std::to_string(knob_x(slider)) + " of the slider from " +
                                        std::to_string(slider.left) + " to " + std::to_string(slider.right)
                                  : std::string("no slider surveyed yet");
    }};

    void SetUp() override {
        use_xdg_homes(dir.file("home"));
        wm = start_window_manager();
        ASSERT_TRUE(wm) << "no window manager (openbox) to frame the windows";
        ASSERT_TRUE(pump_until(window_manager_running));
    }
    void TearDown() override {
        end_started_programs(started);
        pump_until([] { return !program_running(kId); });
        unset_program_env("KORVANE_COMMAND_LOG");
        stop_window_manager(wm);
    }
    GPid open(const std::string& path, const std::string& title) {
        const GPid pid = start_program(KORVANE_EDITOR_BINARY, {path});
        started.push_back(pid);
        EXPECT_TRUE(pump_until([&] { return client_titled(title.c_str()) != 0; }));
        return pid;
    }
    // The document that renders at once, and the one whose renders take
    // minutes (its picture input beside it).
    std::string fast(const std::string& name) const { return write_default_document(dir.path().string(), name); }
    std::string slow(const std::string& name) const {
        const std::string path = dir.file(name);
        std::filesystem::copy_file(std::string(KORVANE_TEST_FIXTURES) + "/hostile/multiplying-holders.korv", path);
        if (!std::filesystem::exists(dir.file("picture.png")))
            std::filesystem::copy_file(std::string(KORVANE_SOURCE_RESOURCES) + "/DefaultPicture.png",
                                       dir.file("picture.png"));
        return path;
    }
    // Where the window puts its items: asked once of a program started
    // with the command log, whose probe tells it. The programs the rows
    // drag run without it; under the same window manager and settings
    // their windows stand at the same place.
    // Their boxes are kept from the window's top left, read once the window
    // and the items stand still: a probe taken before the window manager
    // had placed the window put every box off by the move, and the rows then
    // pressed beside the knob and the button.
    std::map<int, Box> survey() {
        const std::string log = dir.file("survey.log");
        set_program_env("KORVANE_COMMAND_LOG", log);
        const GPid pid = open(fast("survey.korv"), "survey.korv");
        unset_program_env("KORVANE_COMMAND_LOG");
        int x = 0, y = 0;
        EXPECT_TRUE(settled_origin("survey.korv", &x, &y));
        Probe p;
        EXPECT_TRUE(pump_until([&] {
            const Probe first = probe_of(log);
            settle(500);
            p = probe_of(log);
            return same_boxes(first.items, p.items) && p.items.count(kSlider) && p.items.count(kEditGradation);
        }));
        kill(pid, SIGKILL);
        wait_program_exit(pid);
        pump_until([] { return !program_running(kId); });
        std::map<int, Box> fromOrigin;
        for (const auto& [item, box] : p.items) fromOrigin[item] = moved_by(box, -x, -y);
        return fromOrigin;
    }
};

// The palette of the document saved at path.
cpalette palette_of(const std::string& path) {
    sfuncSystem* world = Korvane_StartUp(ProgramKind::kKorvane, 1, nullptr);
    const FSRef file{path};
    EXPECT_EQ(arb_READ(world, &file, 1, 1, nullptr), 1);
    return world->tables.palette;
}

// Presses at the point `at` finds in the part of the target it lands on,
// once the target stands, and moves 25 pixels right, and waits until
// `took()` sees the drag's first step. The press is given once: a window
// busy in a block of a slow render takes it seconds later, and a press
// given again would first let go, ending the drag the first one began.
// Then on to 50, 75 and 100 pixels, 0.3 s apart as a hand does, and
// releases; what the ending adds comes between. For Quit, `shown(dx)` waits
// until the drag shows the press (0) and the step at +25, and `quit()`
// asks then: a request from outside comes in no order with the pointer's
// events, and the drag ends where it stood. Escape is given once the drag
// shows +25 and +50, once, to the window holding the keyboard: where the
// drag ends tells whether it took.
template <class At, class Took, class Shown, class Quit>
void drag_with(const Target& pressed, At at, Ending ending, Took took, Shown shown, Quit quit) {
    int x = 0, y = 0;
    EXPECT_TRUE(act_once(pressed, [&](const Box& part) {
        at(part, &x, &y);
        xtest_move(x, y);
        xtest_button(1, true);
        if (ending == Ending::kQuit) shown(0);
        xtest_move(x + 25, y);
    }));
    EXPECT_TRUE(pump_until(took)) << "the drag's first step never showed";
    for (int dx : {25, 50, 75, 100}) {
        xtest_move(x + dx, y);
        // Escape, like Quit, is read in no order with the moves a busy
        // window has still to follow: it is given once the drag shows +50.
        if ((ending == Ending::kQuit && dx == 25) || (ending == Ending::kEscape && dx <= 50)) shown(dx);
        if (ending == Ending::kQuit && dx == 25) quit();
        g_usleep(300000);
        if (ending == Ending::kEscape && dx == 50) {
            Target keys = pressed;
            keys.keys = true;
            EXPECT_TRUE(pump_until([&] { return keys.look().keyboard; })) << "Escape would go to no window";
            xtest_key(XK_Escape);
        }
    }
    xtest_button(1, false);
    if (ending == Ending::kReleaseThenAway)
        for (int dx : {-50, -150}) xtest_move(x + dx, y);
}

}  // namespace

TEST_F(EditorDrags, ADragEndsWhereItsButtonWasReleasedOrWhereEscapeOrQuitEndedIt) {
    const std::map<int, Box> items = survey();
    ASSERT_TRUE(items.count(kSlider) && items.count(kEditGradation));
    struct Row {
        Dragged dragged;
        bool slowDocument;
        Ending ending;
    } rows[] = {
        {Dragged::kViewSlider, false, Ending::kReleaseThenAway},
        {Dragged::kViewSlider, true, Ending::kReleaseThenAway},
        {Dragged::kViewSlider, true, Ending::kEscape},
        {Dragged::kViewSlider, true, Ending::kQuit},
        {Dragged::kGradientHue, false, Ending::kReleaseThenAway},
        {Dragged::kGradientHue, false, Ending::kEscape},
        {Dragged::kGradientHue, false, Ending::kQuit},
        {Dragged::kGradientHue, true, Ending::kReleaseThenAway},
    };
    int n = 0;
    for (const Row& r : rows) {
#ifdef __SANITIZE_ADDRESS__
        // A drag during a render of minutes is answered between the
        // render's blocks: in the sanitizer build's many times slower code a
        // block outlasts any wait, so those rows run in the optimised build
        // only (as the responsiveness tests do).
        if (r.slowDocument) continue;
#endif
        const std::string name = "drag" + std::to_string(n++) + ".korv";
        SCOPED_TRACE(name + (r.dragged == Dragged::kViewSlider ? " view slider" : " gradient hue") +
                     (r.slowDocument ? ", slow document" : ", fast document") + ", ending " +
                     std::to_string(int(r.ending)));
        const std::string path = r.slowDocument ? slow(name) : fast(name);
        const GPid pid = open(path, name);
        // The surveyed boxes on this window, where the manager has put it.
        int wx = 0, wy = 0;
        ASSERT_TRUE(settled_origin(name, &wx, &wy));
        slider = moved_by(items.at(kSlider), wx, wy);
        const int alone = toplevel_count();  // the document window alone
        if (r.dragged == Dragged::kViewSlider) {
            // The knob's start read as its end is: once it stands still.
            const int x0 = settled_knob(slider);
            ASSERT_GE(x0, 0) << "no knob";
            ASSERT_LT(x0 + 100, slider.right - slider.width() / 10)
                << "the knob at " << x0 << " leaves the drag's 100 pixels no room in the slider from " << slider.left
                << " to " << slider.right;
            // The slider of the window, where the window stands at each
            // look; pressed on its knob.
            const Box surveyed = items.at(kSlider);
            const Target onSlider = x_window_target([&] { return document_client(name); }, "the view's slider",
                                                    [surveyed](const Box& place) {
                                                        return moved_by(surveyed, place.left, place.top);
                                                    });
            auto knob_shows = [&](int dx) { return std::abs(knob_x(slider) - (x0 + dx)) <= 3; };
            std::vector<Window> beforeQuestion;
            drag_with(
                onSlider,
                [&](const Box& part, int* x, int* y) { *x = part.left + x0 - slider.left, *y = part.midY(); },
                r.ending, [&] { return knob_shows(25); },
                [&](int dx) { EXPECT_TRUE(pump_until([&] { return knob_shows(dx); })); },
                [&] {
                    beforeQuestion = viewable_windows();
                    start_action(kId, "quit");
                    // Its save question (the drag changed the document)
                    // stands while the button is still down.
                    EXPECT_TRUE(pump_until([&] { return toplevel_count() > alone; }));
                });
            if (r.ending == Ending::kQuit) {
                // Escape answers the save question Cancel: the program runs on.
                EXPECT_TRUE(answer_question(beforeQuestion, [] { xtest_key(XK_Escape); }, gone));
                EXPECT_TRUE(pump_until([&] { return toplevel_count() == alone; }));
            }
            // The drag has ended once the window marks the document changed:
            // a knob still for a second is no end where the program is busy
            // in a block of the slow render with moves still to follow.
            EXPECT_TRUE(pump_until([&] { return client_titled(("*" + name).c_str()) != 0; }))
                << "the document was never marked changed";
            // The value's steps may round the knob a pixel or two.
            const int x1 = settled_knob(slider);
            EXPECT_LE(std::abs(x1 - (x0 + ends_at(r.ending))), 3)
                << "the knob moved " << x1 - x0 << " pixels of " << ends_at(r.ending) << "; the test saw:\n"
                << what_was_seen();
            kill(pid, SIGKILL);
            wait_program_exit(pid);
            pump_until([] { return !program_running(kId); });
            continue;
        }

        // The gradient editor from the panel's button; its hue button
        // dragged. Return keeps the dialog's palette, and Quit's save
        // question answered Return saves the document.
        const cpalette written = palette_of(path);
        cpalette opened = written;
        opened.count = gradient_count(opened.count);
        cpalette expected = opened;
        transform_cpalette(&opened, &expected, kPaletteHue, int16_t(128 + ends_at(r.ending)));
        int dx = 0, dy = 0;
        const Box surveyed = items.at(kEditGradation);
        const Target edit = x_window_target([&] { return document_client(name); }, "Edit Gradation's button",
                                            [surveyed](const Box& place) { return moved_by(surveyed, place.left, place.top); });
        ASSERT_TRUE(click_until_seen(edit, [] { return client_titled("Edit Gradation") != 0; }));
        ASSERT_TRUE(pump_until([&] { return client_origin(client_titled("Edit Gradation"), &dx, &dy); }));
        // The dialog's gradient drawn and steady before the press.
        const Box gradient{dy + kGradientTop, dx + kGradientLeft, dy + kGradientBottom, dx + kGradientRight};
        Picture opening;
        ASSERT_TRUE(pump_until([&] {
            const Picture first = screenshot(gradient);
            settle(150);
            opening = screenshot(gradient);
            return first == opening;
        }));
        Picture before = opening;
        // The hue button, where the dialog stands at each look.
        const Target hue = x_window_target([] { return client_titled("Edit Gradation"); }, "the hue button",
                                           part_around(kHueH, kHueV, 16, 16));
        drag_with(
            hue,
            [](const Box& part, int* x, int* y) { *x = part.midX(), *y = part.midY(); },
            r.ending,
            // The first step drawn: the gradient changed.
            [&] { return screenshot(gradient) != opening; },
            [&](int) {
                // The step drawn, and steady.
                EXPECT_TRUE(pump_until([&] {
                    const Picture changed = screenshot(gradient);
                    if (changed == before) return false;
                    settle(150);
                    return screenshot(gradient) == changed;
                }));
                before = screenshot(gradient);
            },
            // Quit ends the drag first, then the dialog as its Cancel would.
            [] { start_action(kId, "quit"); });
        if (r.ending == Ending::kQuit) {
            // The dialog's palette was not kept: nothing changed, nothing is
            // asked, and the program ends with the document as it was.
            int status = -1;
            EXPECT_TRUE(pump_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }));
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            const cpalette now = palette_of(path);
            ASSERT_EQ(now.count, written.count);
            EXPECT_EQ(std::memcmp(now.colours, written.colours, sizeof(normalcolor) * size_t(written.count)), 0);
            continue;
        }
        // The dialog still stands a moment after the drag (Escape ended
        // the drag, not the dialog).
        settle(300);
        EXPECT_TRUE(client_titled("Edit Gradation"));
        // Return keeps the dialog's palette: the document is marked changed.
        EXPECT_TRUE(answer("Edit Gradation", XK_Return,
                                  [&](Window w) { return gone(w) && client_titled(("*" + name).c_str()) != 0; }));
        const std::vector<Window> beforeQuestion = viewable_windows();
        start_action(kId, "quit");
        EXPECT_TRUE(pump_until([&] { return toplevel_count() > alone; }));  // the save question
        int status = -1;
        EXPECT_TRUE(keys_until_seen(window_since(beforeQuestion), [] { xtest_key(XK_Return); },
                                    [&] { return waitpid(pid, &status, WNOHANG) == pid; }));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        const cpalette now = palette_of(path);
        ASSERT_EQ(now.count, expected.count);
        EXPECT_EQ(std::memcmp(now.colours, expected.colours, sizeof(normalcolor) * size_t(expected.count)), 0)
            << "not the hue of a drag ended at +" << ends_at(r.ending);
    }
}
