// Korvane's document window in a real window on a virtual display: slider
// drags preview and then render in full, panning, Undo, the picture on the
// clipboard, playing in the window, the full-screen render and animation,
// and the mode pop-up. Whether a view "matches headless" is checked byte
// for byte against the development renderer's picture of the document as
// the program saved it (the view's size, no antialias, the program's seed).
// The program's probe action tells the items' rectangles on the screen,
// the undo kind, whether the view still waits for its full render, and
// saves the document.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/program_startup.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "platform/mac_roman.h"
#include "platform/temp_folder.h"
#include "running_programs.h"
#include "screen_boxes.h"
#include "treefiles/document_file.h"
#include "xtest_input.h"

namespace {

constexpr const char* kId = "org.korvane.Korvane";
constexpr int kSlider = 24, kRenderView = 70, kModePopUp = 72;

struct Probe {
    int undo = -1, pending = -1, seed = -1, previewWidth = 0, previewHeight = 0;
    int fullScreen = -1, fullScreens = -1;  // the full-screen window's state, and how many were shown
    std::string help;
    std::map<int, Box> items;
};

using Picture = Rgb;

// The viewable top-level window covering exactly that rectangle.
bool window_covering(int x, int y, int w, int h) {
    return any_toplevel([&](Window, const XWindowAttributes& a) {
        return a.x == x && a.y == y && a.width == w && a.height == h;
    });
}

struct EditorView : ::testing::Test {
    TempFolder dir;
    std::string log = dir.file("commands.log");
    GPid pid = 0;

    void SetUp() override {
        use_xdg_homes(dir.path().string());
        g_setenv("KORVANE_COMMAND_LOG", log.c_str(), TRUE);
    }
    // A changed document would ask before quitting: the program is ended.
    void TearDown() override {
        if (!pid) return;
        kill(pid, SIGKILL);
        wait_program_exit(pid);
        pump_until([] { return !program_running(kId); }, 5000);
    }

    // A document of the default world, shaped by `shape` when given.
    std::string document(const std::string& name, void (*shape)(sfuncSystem*) = nullptr) const {
        const std::string path = write_default_document(dir.path().string(), name, shape);
        EXPECT_FALSE(path.empty());
        return path;
    }
    void open(const std::string& path, const std::string& title) {
        pid = start_program(KORVANE_EDITOR_BINARY, {path});
        ASSERT_TRUE(pump_until([&] { return window_titled(title.c_str()); }, 10000));
    }

    Probe probe() const {
        const std::string file = log + ".probe";
        std::filesystem::remove(file);
        Probe p;
        if (!activate_action(kId, "probe", nullptr)) return p;
        if (!pump_until([&] { return std::filesystem::exists(file); }, 5000)) return p;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string key;
            words >> key;
            if (key == "undo") words >> p.undo;
            else if (key == "pending") words >> p.pending;
            else if (key == "seed") words >> p.seed;
            else if (key == "preview") words >> p.previewWidth >> p.previewHeight;
            else if (key == "fullscreen") words >> p.fullScreen >> p.fullScreens;
            else if (key == "help") p.help = line.size() > 5 ? line.substr(5) : std::string();
            else if (key == "item") {
                int n = 0;
                Box b;
                words >> n >> b.top >> b.left >> b.bottom >> b.right;
                p.items[n] = b;
            }
        }
        return p;
    }
    // The view as the program shows it now.
    Picture view(const Probe& p) const { return screenshot(p.items.at(kRenderView)); }
    // Once the view shows its full render and the probe and the view are as
    // asked (the program follows the keys and the mouse in its own time).
    template <class Wanted>
    Probe rendered(Wanted wanted) const {
        Probe p;
        pump_until([&] {
            p = probe();
            return p.pending == 0 && wanted(p, view(p));
        }, 30000);
        return p;
    }
    Probe rendered() const {
        return rendered([](const Probe&, const Picture&) { return true; });
    }
    // The development renderer's picture of the document the probe saved.
    Picture headless(const Probe& p) const {
        const Box& v = p.items.at(kRenderView);
        const std::string out = dir.file("headless.png");
        std::filesystem::remove(out);
        const GPid render = start_program(
            KORVANE_RENDER_BINARY, {log + ".korv", "--size", std::to_string(v.width()) + "x" + std::to_string(v.height()),
                                    "--aa", "0", "--seed", std::to_string(p.seed), "-o", out});
        EXPECT_EQ(wait_program_exit(render), 0);
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(out.c_str(), nullptr);
        Picture picture = rgb_of(pixbuf);
        if (pixbuf) g_object_unref(pixbuf);
        return picture;
    }
    // The view changes from `before` to the renderer's picture with an undo
    // record of that kind; Ctrl+Z then gives `before` back byte for byte.
    void changed_then_undone(const Picture& before, int undoKind) const {
        const Probe after = rendered([&](const Probe&, const Picture& shown) { return shown != before; });
        EXPECT_EQ(after.undo, undoKind);
        const Picture changed = view(after);
        EXPECT_NE(changed, before);
        EXPECT_EQ(changed, headless(after));
        chord(XK_Control_L, XK_z);
        const Probe undone = rendered([&](const Probe&, const Picture& shown) { return shown == before; });
        EXPECT_EQ(undone.undo, 0);
        EXPECT_EQ(view(undone), before);
    }
};

void drag(int x0, int y0, int x1, int y1, int steps) {
    xtest_move(x0, y0);
    settle(50);
    xtest_button(1, true);
    settle(50);
    for (int k = 1; k <= steps; ++k) {
        xtest_move(x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps);
        settle(40);
    }
}

TEST_F(EditorView, ASliderDragPreviewsThenRendersInFullAndUndoGivesTheFirstViewBack) {
    open(document("story.korv"), "story.korv");
    const Probe first = rendered();
    const Picture before = view(first);
    ASSERT_EQ(before, headless(first));

    // Dragging slider 24: the help line names the parameter and its value,
    // and the view shows a preview of a quarter of its size.
    const Box slider = first.items.at(kSlider);
    drag(slider.left + slider.width() / 4, slider.midY(), slider.midX(), slider.midY(), 6);
    const Probe dragging = probe();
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
    chord(XK_Control_L, XK_c);
    settle(300);
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    GtkSelectionData* png = gtk_clipboard_wait_for_contents(clipboard, gdk_atom_intern("image/png", FALSE));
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
    xtest_key(XK_space);
    EXPECT_TRUE(pump_until([&] {
        const Probe p = probe();
        return p.undo == 2 && p.pending == 1;
    }, 10000));
    settle(300);
    EXPECT_EQ(probe().pending, 1);  // still playing
    xtest_key(XK_Escape);
    EXPECT_EQ(rendered().pending, 0);
    // The next click in the view pans again.
    drag(v.midX(), v.midY(), v.midX() - 32, v.midY(), 2);
    xtest_button(1, false);
    EXPECT_EQ(rendered([](const Probe& p, const Picture&) { return p.undo == 4; }).undo, 4);
}

TEST_F(EditorView, FullScreenRendersOverTheWorkAreaUntilAClickAndEscapeStopsIt) {
    open(document("full.korv"), "full.korv");
    const Probe first = rendered();
    const Box v = first.items.at(kRenderView);
    GdkRectangle area;
    gdk_monitor_get_workarea(gdk_display_get_primary_monitor(gdk_display_get_default()), &area);
    auto full = [&] { return window_covering(area.x, area.y, area.width, area.height); };

    // 'v': a black window over the work area with the render, until a click.
    xtest_move(v.midX(), v.midY());
    xtest_key(XK_v);
    ASSERT_TRUE(pump_until(full, 10000));
    ASSERT_TRUE(pump_until([&] { return probe().fullScreen == 2; }, 30000));  // rendered, waiting
    settle(300);
    EXPECT_TRUE(full());
    xtest_click(area.x + area.width / 2, area.y + area.height / 2);
    EXPECT_TRUE(pump_until([&] { return !full(); }, 5000));

    // Escape during the render: the window goes at once, without a click.
    const int shown = probe().fullScreens;
    Display* d = xtest_display();
    const KeyCode escape = XKeysymToKeycode(d, XK_Escape);
    XTestFakeKeyEvent(d, escape, True, 0);
    XFlush(d);
    settle(100);
    xtest_key(XK_v);
    EXPECT_TRUE(pump_until([&] {
        const Probe p = probe();
        return p.fullScreens > shown && p.fullScreen == 0;
    }, 30000));
    EXPECT_TRUE(pump_until([&] { return !full(); }, 5000));
    XTestFakeKeyEvent(d, escape, False, 0);
    XFlush(d);
    settle(300);

    // Alt+v: the animation plays there until Escape.
    chord(XK_Alt_L, XK_v);
    ASSERT_TRUE(pump_until(full, 5000));
    settle(500);
    EXPECT_TRUE(full());
    xtest_key(XK_Escape);
    EXPECT_TRUE(pump_until([&] { return !full(); }, 5000));
    EXPECT_EQ(probe().undo, 2);
}

TEST_F(EditorView, TheModePopUpChosenByClickWritesTheNodeAndRenders) {
    // Its one node has a mode pop-up.
    open(document("mode.korv", [](sfuncSystem* w) { setFunc(&w->nodes[w->masterIndex], kF21, 61, 0); }),
         "mode.korv");
    const Probe first = rendered();
    const Picture before = view(first);
    const Box mode = first.items.at(kModePopUp);
    xtest_click(mode.midX(), mode.midY());
    // The menu: a window of its own above the others.
    ASSERT_TRUE(pump_until([] {
        return any_toplevel([](Window, const XWindowAttributes& a) { return a.override_redirect && a.height > 100; });
    }, 10000));
    settle(300);
    // The menu opens at the pointer: the third mode.
    xtest_key(XK_Down);
    xtest_key(XK_Down);
    xtest_key(XK_Down);
    xtest_key(XK_Return);
    ASSERT_TRUE(pump_until([&] { return view(first) != before; }, 5000));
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
