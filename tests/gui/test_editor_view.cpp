// Korvane's document window in a real window on a virtual display: slider
// drags preview and then render in full, panning, Undo, the picture on the
// clipboard, playing in the window, the full-screen render and animation,
// and the mode pop-up. An animated document's own tree, exported and
// imported through the menus, shows what it showed. The probe itself leaves
// the world as the user has it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/analog_commands.h"
#include "editor_window_driver.h"
#include "engine/core/component_row.h"
#include "engine/core/program_startup.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/shading/colour_functions.h"
#include "platform/four_char_code.h"
#include "test_paths.h"
#include "treefiles/document_file.h"
#include "ui/toolkit/app_menus.h"
#include "window_manager.h"

namespace {

using namespace editor_gui;

TEST_F(EditorView, ASliderDragPreviewsThenRendersInFullAndUndoGivesTheFirstViewBack) {
    open(document("story.korv"), "story.korv");
    const Probe first = rendered();
    const Picture before = view(first);
    ASSERT_EQ(before, headless(first));

    // Dragging slider 24: the help line names the parameter and its value,
    // and the view shows a preview of a quarter of its size.
    const Box slider = first.items.at(kSlider);
    drag(slider.left + slider.width() / 4, slider.midY(), slider.midX(), slider.midY(), 6);
    // The program follows the pointer in its own time.
    Probe dragging;
    pump_until([&] {
        dragging = probe();
        return dragging.pending == 1 && dragging.previewWidth > 0 && !dragging.help.empty();
    });
    EXPECT_EQ(dragging.pending, 1);
    EXPECT_EQ(dragging.previewWidth, first.items.at(kRenderView).width() / 4);
    EXPECT_EQ(dragging.previewHeight, first.items.at(kRenderView).height() / 4);
    EXPECT_FALSE(dragging.help.empty());
    EXPECT_NE(dragging.help.find('.'), std::string::npos) << dragging.help;  // the value, with its decimals
    xtest_button(1, false);

    // Released: the full render, as the renderer makes it; Ctrl+Z gives
    // the first view back.
    changed_then_undone(before, 1);

    // Ctrl+C: another client reads the last full render as a PNG.
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    const GdkAtom pngType = gdk_atom_intern("image/png", FALSE);
    EXPECT_TRUE(keys_until_seen(window_of(first), [] { xtest_chord(XK_Control_L, XK_c); },
                                [&] { return gtk_clipboard_wait_is_target_available(clipboard, pngType); }));
    GtkSelectionData* png = gtk_clipboard_wait_for_contents(clipboard, pngType);
    ASSERT_NE(png, nullptr);
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_mime_type("image/png", nullptr);
    gint length = 0;
    const guchar* bytes = gtk_selection_data_get_data_with_length(png, &length);
    ASSERT_TRUE(gdk_pixbuf_loader_write(loader, bytes, gsize(length), nullptr));
    gdk_pixbuf_loader_close(loader, nullptr);
    EXPECT_EQ(rgb_of(gdk_pixbuf_loader_get_pixbuf(loader)), before);
    g_object_unref(loader);
    gtk_selection_data_free(png);
}

TEST_F(EditorView, ADragPansTheViewSpacePlaysUntilEscapeAndTheNextClickIsAnswered) {
    open(document("pan.korv"), "pan.korv");
    const Probe first = rendered();
    const Picture before = view(first);
    const Box v = first.items.at(kRenderView);
    drag(v.midX(), v.midY(), v.midX() + 64, v.midY() + 16, 4);
    xtest_button(1, false);
    changed_then_undone(before, 4);

    // Space plays (the animation lasts seconds): the view waits for its
    // render until Escape stops the play.
    xtest_move(v.midX(), v.midY());
    EXPECT_TRUE(keys_counted(titled_target("*pan.korv"), [] { xtest_key(XK_space); }, [&] {
        const Probe p = probe();
        return p.undo == 2 && p.pending == 1;
    }, keys_taken()));
    settle(300);  // a look after: the play goes on by itself
    EXPECT_EQ(probe().pending, 1);  // still playing
    EXPECT_TRUE(keys_to("*pan.korv", [] { xtest_key(XK_Escape); }, [&] { return probe().pending == 0; }));
    EXPECT_EQ(rendered().pending, 0);
    // The next click in the view pans again.
    drag(v.midX(), v.midY(), v.midX() - 32, v.midY(), 2);
    xtest_button(1, false);
    EXPECT_EQ(rendered([](const Probe& p, const Picture&) { return p.undo == 4; }).undo, 4);
}

namespace {

// The full-screen window, which covers the work area, as the target of a
// click or a key.
Target full_screen_target(GdkRectangle area) {
    return x_window_target(
        [area] {
            Window shown = 0;
            any_toplevel([&](Window w, const XWindowAttributes& a) {
                if (a.x == area.x && a.y == area.y && a.width == area.width && a.height == area.height) shown = w;
                return shown != 0;
            });
            return shown;
        },
        "the full-screen window");
}

}  // namespace

TEST_F(EditorView, FullScreenRendersOverTheWorkAreaUntilAClickAndEscapeStopsIt) {
    open(document("full.korv"), "full.korv");
    const Probe first = rendered();
    const Box v = first.items.at(kRenderView);
    GdkRectangle area;
    gdk_monitor_get_workarea(gdk_display_get_primary_monitor(gdk_display_get_default()), &area);
    auto full = [&] { return window_covering(area.x, area.y, area.width, area.height); };
    // The full-screen window as the target of a click or a key.
    const Target fullWindow = full_screen_target(area);
    const Target window = window_of(first);

    // 'v': a black window over the work area with the render, until a click.
    xtest_move(v.midX(), v.midY());
    ASSERT_TRUE(keys_to("full.korv", [] { xtest_key(XK_v); }, full));
    ASSERT_TRUE(pump_until([&] { return probe().fullScreen == 2; }));  // rendered, waiting
    settle(300);  // a look after: nothing closes it by itself
    EXPECT_TRUE(full());
    EXPECT_TRUE(click_until_seen(fullWindow, [&] { return !full(); }));

    // Escape leaves the finished render as a click does.
    ASSERT_TRUE(keys_until_seen(window, [] { xtest_key(XK_v); }, [&] { return full() && probe().fullScreen == 2; }));
    EXPECT_TRUE(keys_until_seen(fullWindow, [] { xtest_key(XK_Escape); }, [&] { return !full(); }));
    EXPECT_EQ(probe().fullScreen, 0);

    // Escape during the render: the window goes at once, without a click.
    const int shown = probe().fullScreens;
    Display* d = xtest_display();
    const KeyCode escape = XKeysymToKeycode(d, XK_Escape);
    Stand stands;
    ASSERT_TRUE(wait_until_stands(Target{window.look, true, {}}, &stands));
    XTestFakeKeyEvent(d, escape, True, 0);
    XFlush(d);
    settle(100);
    EXPECT_TRUE(keys_until_seen(window, [] { xtest_key(XK_v); }, [&] {
        const Probe p = probe();
        return p.fullScreens > shown && p.fullScreen == 0;
    }));
    EXPECT_TRUE(pump_until([&] { return !full(); }));
    XTestFakeKeyEvent(d, escape, False, 0);
    XFlush(d);
    settle(300);  // the held key let go before the next keys

    // Alt+v, and Animation ▸ Play Full Screen (Ctrl+P) for the Alt-click on
    // the full-screen button: the animation plays there until Escape.
    for (const KeySym modifier : {XK_Alt_L, XK_Control_L}) {
        ASSERT_TRUE(keys_until_seen(window, [&] { xtest_chord(modifier, modifier == XK_Alt_L ? XK_v : XK_p); }, full));
        settle(500);  // a look after: it plays on until Escape
        EXPECT_TRUE(full());
        EXPECT_TRUE(keys_until_seen(fullWindow, [] { xtest_key(XK_Escape); }, [&] { return !full(); }));
    }
    EXPECT_EQ(probe().undo, 2);
}

// The program's count of the presses an act gave (its keys or its
// buttons), and its count of previews begun when the program first showed
// that it had taken the act: a play stopped by the act begins no frame
// after that (the probe's witness, whatever the machine's speed).
struct TakenThen {
    long before = -1;
    long previews = -1;  // -1 until a probe shows the press taken
    void look(const Probe& p, long presses) {
        if (previews < 0 && presses > before) previews = p.previewsBegun;
    }
};

// A play in the window of a slow document renders its frame on, showing its
// progress, rather than beginning it again each half second with nothing
// shown; Escape or a click given once ends the play within the frame that
// was rendering: the frame's render takes the events while it runs (the tap
// or the click is over when the play looks between frames), and the play
// counts the presses the windows took. Before, the Escape was lost to the
// frame's look at the keys and the play went on, frame after frame.
TEST_F(EditorView, EscapeOrAClickEndsAPlayOfASlowDocumentInItsWindow) {
    std::filesystem::copy_file(std::string(KORVANE_TEST_FIXTURES) + "/hostile/multiplying-holders.korv",
                               dir.path() / "slow.korv");
    std::filesystem::copy_file(std::string(KORVANE_SOURCE_RESOURCES) + "/DefaultPicture.png",
                               dir.path() / "picture.png");
    open((dir.path() / "slow.korv").string(), "slow.korv");
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click ? "a click" : "Escape");
        const Probe first = probe_until([](const Probe& p) { return p.playing == 0; });
        const Box v = first.items.at(kRenderView);
        ASSERT_TRUE(keys_counted(window_of(first), [] { xtest_key(XK_space); }, [&] { return probe().playing == 1; },
                                 keys_taken()));
        // The frame renders on, its progress on the help line, until a
        // press comes; it is not begun again meanwhile.
        const Probe playing = probe_until([&](const Probe& p) {
            return p.previewsBegun > first.previewsBegun && p.help.find("Rendering the view") == 0;
        });
        EXPECT_EQ(playing.previewsBegun, first.previewsBegun + 1) << playing.help;
        TakenThen taken{click ? playing.buttonPresses : playing.keyPresses};
        const auto ended = [&] {
            const Probe p = probe();
            taken.look(p, click ? p.buttonPresses : p.keyPresses);
            return p.playing == 0;
        };
        if (click)
            EXPECT_TRUE(act_counted(window_of(first, first.items.at(kTreeView)),
                                    [&](const Box&) { xtest_click(v.midX(), v.midY()); }, ended,
                                    Counted{[&] { return probe().buttonPresses; }}));
        else
            EXPECT_TRUE(keys_counted(window_of(first), [] { xtest_key(XK_Escape); }, ended, keys_taken()));
        ASSERT_GE(taken.previews, 0) << "no probe showed the press taken";
        EXPECT_EQ(probe().previewsBegun, taken.previews) << "a frame began after the press was taken";
    }
}

// Escape given once to a full-screen play of a slow document: the frame's
// render stops as the Full render's does, the window goes and the play
// ends with no frame rendered to its end after the program took the key.
// Before, the play rendered its frame to the end (4.5 to 11 s under load)
// before it looked at the keys.
TEST_F(EditorView, EscapeEndsAFullScreenPlayOfASlowDocumentAsTheFullRenderStops) {
    std::filesystem::copy_file(std::string(KORVANE_TEST_FIXTURES) + "/hostile/multiplying-holders.korv",
                               dir.path() / "slow.korv");
    std::filesystem::copy_file(std::string(KORVANE_SOURCE_RESOURCES) + "/DefaultPicture.png",
                               dir.path() / "picture.png");
    open((dir.path() / "slow.korv").string(), "slow.korv");
    GdkRectangle area;
    gdk_monitor_get_workarea(gdk_display_get_primary_monitor(gdk_display_get_default()), &area);
    const auto full = [&] { return window_covering(area.x, area.y, area.width, area.height); };
    const Target fullWindow = full_screen_target(area);
    const Probe first = probe_until([](const Probe& p) { return p.fullScreens >= 0; });
    start_action(kId, command_action_name(int32_t(fourcc("flpl"))).c_str());
    ASSERT_TRUE(pump_until([&] {
        const Probe p = probe();
        return full() && p.fullScreen == 3 && p.fullScreens == first.fullScreens + 1;
    })) << "the full-screen play shows nothing";
    TakenThen taken{probe().keyPresses};
    EXPECT_TRUE(keys_counted(fullWindow, [] { xtest_key(XK_Escape); },
                             [&] {
                                 const Probe p = probe();
                                 taken.look(p, p.keyPresses);
                                 return !full() && p.fullScreen == 0;
                             },
                             keys_taken()))
        << "the full-screen play went on";
    ASSERT_GE(taken.previews, 0) << "no probe showed the key taken";
    EXPECT_EQ(probe().previewsBegun, taken.previews) << "a frame began after the key was taken";
}

TEST_F(EditorView, TheModePopUpChosenByClickWritesTheNodeAndRenders) {
    // Its one node has a mode pop-up.
    open(document("mode.korv", [](sfuncSystem* w) { setFunc(&w->nodes[w->masterIndex], kF21, 61, 0); }),
         "mode.korv");
    const Probe first = rendered();
    const Picture before = view(first);
    const Box mode = first.items.at(kModePopUp);
    // The menu: a window of its own above the others.
    const auto menu = [] {
        Window shown = 0;
        any_toplevel([&](Window w, const XWindowAttributes& a) {
            if (a.override_redirect && a.height > 100) shown = w;
            return shown != 0;
        });
        return shown;
    };
    const Target button = x_window_target([] { return client_titled("mode.korv"); }, "mode.korv", [mode](const Box&) {
        return mode;
    });
    ASSERT_TRUE(click_until_seen(button, [&] { return menu() != 0; }));
    // The menu opens at the pointer (it holds the keyboard): the third mode.
    ASSERT_TRUE(act_until(
        x_window_target(menu, "the menu"),
        [](const Box&) {
            for (KeySym key : {XK_Down, XK_Down, XK_Down, XK_Return}) xtest_key(key);
        },
        [&] { return menu() == 0; }));
    ASSERT_TRUE(pump_until([&] { return view(first) != before; }));
    const Probe chosen = rendered();
    const Picture after = view(chosen);
    EXPECT_EQ(after, headless(chosen));
    sfuncSystem* world = Korvane_StartUp(ProgramKind::kBrowser, 1, nullptr);
    const FSRef saved{log + ".korv"};
    ASSERT_EQ(arb_READ(world, &saved, 1, 1, nullptr), 1);
    // The mode is node byte 8 for mode byte 2, else parameter 1.
    const gfunc& node = world->nodes[world->masterIndex];
    EXPECT_EQ(node.modeListKind == 2 ? double(node.componentFlag) : node.params[0], 2.0);
}

}  // namespace

// A quick click in the view (pressed and released at once) stops the play
// as Escape does.
TEST_F(EditorView, AQuickClickInTheViewStopsPlaying) {
    // Ten minutes of animation: a play that stops within the wait stopped
    // for the click, however slowly a loaded machine plays it.
    open(document("click.korv",
                  [](sfuncSystem* w) {
                      w->anim.frameRate = 25;
                      w->anim.frameCount = 25 * 600;
                  }),
         "click.korv");
    const Probe first = rendered();
    const Box v = first.items.at(kRenderView);
    ASSERT_TRUE(keys_counted(window_of(first), [] { xtest_key(XK_space); }, [&] {
        const Probe p = probe();
        return p.undo == 2 && p.pending == 1;
    }, keys_taken()));
    settle(300);  // a look after: the play goes on by itself
    ASSERT_EQ(probe().pending, 1);  // still playing
    // The click lands in the view, which plays: the window stands where its
    // tree view stands still.
    // Once: a click after the play has ended would start a drag.
    EXPECT_TRUE(act_counted(window_of(first, first.items.at(kTreeView)),
                            [&](const Box&) { xtest_click(v.midX(), v.midY()); }, [&] { return probe().pending == 0; },
                            Counted{[&] { return probe().buttonPresses; }}));
}

namespace {

// The libraries mapped into the program's memory whose names hold `part`.
std::string mapped(GPid pid, const char* part) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::string line, found;
    while (std::getline(in, line))
        if (line.find(part) != std::string::npos) found += line.substr(line.find_last_of(' ') + 1) + " ";
    return found;
}

}  // namespace

// On a machine without a sound device the sound libraries' probing prints
// nothing, and the window's help line says once that sound is off. A play
// without sound loads no sound library in the program: what can play is
// found in a child process at start.
TEST_F(EditorView, WithoutASoundDeviceTheStartIsQuietAndTheHelpLineSaysSoundIsOff) {
    const std::string path = document("quiet.korv", [](sfuncSystem* w) {
        w->anim.frameRate = 25;
        w->anim.frameCount = 25 * 600;
    });
    const std::string errors = dir.file("stderr.txt");
    pid = start_program("/bin/sh", {"-c", std::string("exec '") + KORVANE_EDITOR_BINARY + "' '" + path + "' 2>'" +
                                              errors + "'"});
    ASSERT_TRUE(pump_until([] { return window_titled("quiet.korv"); }));
    const Probe p = rendered();
    std::ifstream in(errors);
    const std::string printed((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("server"), std::string::npos) << printed;  // JACK's "Cannot connect to server socket"
    // Found at start in a child process: said once it has answered.
    const char* home = std::getenv("HOME");
    if (!std::filesystem::exists("/dev/snd") && !(home && std::filesystem::exists(std::string(home) + "/.asoundrc"))) {
        const Probe said = probe_until([](const Probe& q) { return q.help.find("Sound is off") != std::string::npos; });
        EXPECT_NE(said.help.find("Sound is off"), std::string::npos) << said.help << "; sound " << said.sound;
    }
    ASSERT_TRUE(
        keys_counted(window_of(p), [] { xtest_key(XK_space); }, [&] { return probe().pending == 1; }, keys_taken()));
    EXPECT_EQ(mapped(pid, "libportaudio"), "");
    EXPECT_EQ(mapped(pid, "libjack"), "");
    EXPECT_TRUE(keys_until_seen(window_of(p), [] { xtest_key(XK_Escape); }, [&] { return probe().pending == 0; }));
}

namespace {

// The view the document saved by the probe holds.
ViewBounds saved_view(const std::string& path) {
    sfuncSystem* world = gKorvaneWorld;
    const FSRef file{path};
    if (!world || arb_READ(world, &file, 0, 0, nullptr) != 1) return {};
    return world_view(world);
}

}  // namespace

// Command-click in the view zooms in, Command-Option-click out (in fine
// steps: Option is held); Animation ▸ Zoom In and Zoom Out (Ctrl+= and
// Ctrl+-) take one step of the same loop about the same centre, with the
// same undo record. After the click too, Ctrl+Z undoes it (the menus follow
// a click as they follow a command).
TEST_F(EditorView, ZoomKeysStepTheViewAsTheCommandClickDoes) {
    open(document("zoom.korv"), "zoom.korv");
    const Probe first = rendered();
    const Picture before = view(first);
    const ViewBounds start = saved_view(log + ".korv");
    ASSERT_LT(start.x0, start.x1);
    const auto width = [](const ViewBounds& b) { return b.x1 - b.x0; };
    const auto centre = [](const ViewBounds& b) { return (b.x0 + b.x1) / 2; };
    const Box v = first.items.at(kRenderView);
    struct Row {
        const char* what;
        bool zoomIn;
        bool click;
        KeySym key;
    } rows[] = {
        {"Ctrl+=", true, false, XK_equal},
        {"Ctrl+-", false, false, XK_minus},
        {"Command-click", true, true, 0},
        {"Command-Option-click", false, true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.click) {
            // Held until the zoom shows, then let go: button, then modifiers.
            // Pressed once, on the window standing: a second press would
            // zoom again.
            Stand stands;
            ASSERT_TRUE(wait_until_stands(window_of(first, v), &stands));
            xtest_move(v.midX(), v.midY());
            xtest_hold_key(XK_Control_L, true);
            if (!r.zoomIn) xtest_hold_key(XK_Alt_L, true);
            xtest_button(1, true);
            EXPECT_TRUE(pump_until([&] { return probe().undo == 4; }));
            xtest_button(1, false);
            settle(100);
            if (!r.zoomIn) xtest_hold_key(XK_Alt_L, false);
            xtest_hold_key(XK_Control_L, false);
        } else {
            ASSERT_TRUE(keys_until_seen(window_of(first), [&] { xtest_chord(XK_Control_L, r.key); },
                                        [&] { return probe().undo == 4; }));
        }
        const Probe after = rendered([&](const Probe&, const Picture& shown) { return shown != before; });
        EXPECT_EQ(after.undo, 4);
        const ViewBounds zoomed = saved_view(log + ".korv");
        EXPECT_NEAR(centre(zoomed), centre(start), 1e-9 * width(start));
        // Option held (the Command-Option-click) takes the fine steps.
        const bool fine = r.click && !r.zoomIn;
        const double ratio = width(zoom_step_view(start, r.zoomIn, fine)) / width(start);
        // One step each: a key, and a click held still.
        const double n = std::log(width(zoomed) / width(start)) / std::log(ratio);
        EXPECT_NEAR(n, 1.0, 1e-6);
        ASSERT_TRUE(keys_until_seen(window_of(first), [] { xtest_chord(XK_Control_L, XK_z); },
                                    [&] { return probe().undo == 0; }));
        const Probe undone = rendered([&](const Probe&, const Picture& shown) { return shown == before; });
        EXPECT_EQ(view(undone), before);
    }
}

namespace {

using namespace editor_gui;

// Enlarged and shrunk back, the window shows what it showed before: every
// item in its place and the tree view drawn the same, links included (they
// once came only with a resize's full redraw; the items once drifted).
TEST_F(EditorView, EnlargedAndShrunkBackTheWindowIsAsItWas) {
    open(document("sizes.korv"), "sizes.korv");
    Window w = 0;
    ASSERT_TRUE(find_window_titled("sizes.korv", &w));
    // The tree view as it stays once the first render is over.
    Probe first;
    Picture tree;
    int same = 0;
    ASSERT_TRUE(pump_until([&] {
        first = rendered();
        const Picture now = first.items.count(47) ? screenshot(first.items.at(47)) : Picture();
        same = !now.empty() && now == tree ? same + 1 : 0;
        tree = now;
        return same >= 4;
    }));
    XWindowAttributes size{};
    ASSERT_TRUE(find_window_titled("sizes.korv", nullptr, &size));
    const int width = size.width, height = size.height;
    for (const auto& [sw, sh] : {std::pair{width + 500, height + 300}, std::pair{width, height}}) {
        XResizeWindow(xtest_display(), w, unsigned(sw), unsigned(sh));
        XSync(xtest_display(), False);
        ASSERT_TRUE(pump_until([&] {
            XWindowAttributes now{};
            return find_window_titled("sizes.korv", nullptr, &now) && now.width == sw && now.height == sh;
        })) << sw << "x" << sh;
    }
    const auto same_places = [&](const Probe& p) {
        if (p.items.size() != first.items.size()) return false;
        for (const auto& [n, b] : first.items) {
            const auto it = p.items.find(n);
            if (it == p.items.end() || it->second.top != b.top || it->second.left != b.left ||
                it->second.bottom != b.bottom || it->second.right != b.right)
                return false;
        }
        return true;
    };
    const Probe back = rendered([&](const Probe& p, const Picture&) {
        return same_places(p) && screenshot(p.items.at(47)) == tree;
    });
    EXPECT_TRUE(same_places(back));
    ASSERT_TRUE(back.items.count(47));
    EXPECT_TRUE(screenshot(back.items.at(47)) == tree) << "the tree view is drawn otherwise";
}

std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// A four-output colour master at colour function 12, the start of its range.
void colour_master(sfuncSystem* w) {
    const FamilyTable* family = family_table(kF24);
    int16_t id = 0;
    for (int i = 0; family && i < family->rowCount; ++i)
        if (family->rows[i].name && std::string(family->rows[i].name) == " City Blocks ") id = family->rows[i].id;
    arb_presetinit(w, kF24, id);
    arb_setColorfunc(w, 12, true);
}

// The colour function stepped below the master's range ('[') is the user's
// until a save raises it again: two probes in a row report it so, with the
// same flags and ids, and the next save writes what the probe wrote.
TEST_F(EditorView, TwoProbesInARowLeaveTheWorldAsTheUserLeftIt) {
    const std::string path = document("colours.korv", colour_master);
    open(path, "colours.korv");
    const Probe opened = rendered();
    ASSERT_EQ(opened.flags.substr(0, 3), "12 ");
    const std::vector<uint8_t> original = file_bytes(path);
    ASSERT_TRUE(keys_until_seen(window_of(opened), [] { xtest_key(XK_bracketleft); },
                                [&] { return probe().flags.substr(0, 3) == "11 "; }));
    // Once the view has rendered the step: preparing a render sets the
    // alpha flag anew, as it does for the user.
    const Probe first = probe_until([](const Probe& p) { return p.flags.substr(0, 3) == "11 " && p.pending == 0; });
    ASSERT_EQ(first.flags.substr(0, 3), "11 ") << first.flags;
    ASSERT_EQ(first.pending, 0);
    const Probe second = probe();
    EXPECT_EQ(second.flags, first.flags);
    const std::vector<uint8_t> probed = file_bytes(log + ".korv");
    ASSERT_TRUE(keys_until_seen(window_of(opened), [] { xtest_chord(XK_Control_L, XK_s); },
                                [&] { return window_titled("colours.korv") && file_bytes(path) != original; }));
    EXPECT_TRUE(file_bytes(path) == probed) << "Save wrote another document than the probe";
}

// The sample as a user gets it: its tree out through Export Compiled and
// back through Import Compiled, each in its chooser. The view is as it was,
// and Undo is offered.
TEST_F(EditorView, AnAnimatedDocumentsOwnTreeExportedAndImportedShowsWhatItShowed) {
    const std::string samples = dir.file("samples");
    ASSERT_EQ(wait_program_exit(start_program(KORVANE_SAMPLES_BINARY, {samples})), 0);
    open(samples + "/Tour/Animated twirl.korv", "Animated twirl.korv");
    const Picture before = view(rendered());

    const std::string tree = dir.file("twirl.cp21");
    start_action(kId, command_action_name(int32_t(fourcc("svCT"))).c_str());
    const char* saving = "Save compiled tree as ...";
    ASSERT_TRUE(name_in_chooser(saving, tree));
    ASSERT_TRUE(click_until_gone(saving, [](Probe q) { return q.dialogButtons["Save"]; }));
    ASSERT_TRUE(pump_until([&] { return std::filesystem::exists(tree); }));

    start_action(kId, command_action_name(int32_t(fourcc("opCT"))).c_str());
    const char* opening = "Open compiled tree...";
    ASSERT_TRUE(path_in_chooser(opening, tree));
    ASSERT_TRUE(click_until_gone(opening, [](Probe q) { return q.dialogButtons["Open"]; }));
    const Probe imported = rendered([](const Probe& p, const Picture&) { return p.undo == 7; });
    EXPECT_EQ(imported.undo, 7);
    EXPECT_NE(imported.help.find("Imported \"twirl.cp21\""), std::string::npos) << imported.help;
    EXPECT_TRUE(view(imported) == before) << "the imported tree shows another picture";
}

}  // namespace
