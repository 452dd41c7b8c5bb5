// The gradient editor opened from the editor's panel on a virtual display
// ("Edit Gradation"): a hue dragged 300 pixels left then 10 right and kept
// by Return recolours the document's palette and the panel's gradient.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>

#include "colour/palette_operations.h"
#include "editor/dialogs/gradient_edit_rules.h"
#include "editor_window_driver.h"
#include "engine/core/program_startup.h"
#include "engine/core/world.h"
#include "treefiles/document_file.h"
#include "window_manager.h"

namespace {

using namespace editor_gui;

constexpr int kPanelGradient = 49;

// Every pixel of the picture the same colour (a window not drawn yet).
bool one_colour(const Picture& p) {
    for (size_t k = 3; k + 2 < p.size(); k += 3)
        if (p[k] != p[0] || p[k + 1] != p[1] || p[k + 2] != p[2]) return false;
    return true;
}

// The part of the window titled so that the box on the screen now covers,
// where the window stands at each look.
Target in_window(const char* title, const Box& b) {
    XWindowAttributes a{};
    find_window_titled(title, nullptr, &a);
    return x_window_target([name = std::string(title)] { return client_titled(name.c_str()); }, title,
                           part_around(b.midX() - a.x, b.midY() - a.y, b.width(), b.height()));
}

// The pop-up list shown over the windows (0 while none shows).
Window library_list() {
    Window found = 0;
    any_toplevel([&](Window w, const XWindowAttributes& a) {
        if (!a.override_redirect || a.width < 160 || a.height < 14 * 8) return false;
        found = w;
        return true;
    });
    return found;
}

struct EditorGradient : EditorView {
    // The palette of the document the probe saved.
    cpalette saved_palette(const Probe& p) const {
        sfuncSystem* world = Korvane_StartUp(ProgramKind::kKorvane, p.seed, nullptr);
        const FSRef file{log + ".korv"};
        EXPECT_EQ(arb_READ(world, &file, 1, 1, nullptr), 1);
        return world->tables.palette;
    }
    // Opens the library's list from the palette button below the panel's
    // gradient and clicks its first slot.
    void pick_first_library_palette(const Probe& p, const char* title) const {
        ASSERT_TRUE(click_until_seen(in_window(title, p.items.at(50)), [] { return library_list() != 0; }));
        // A list opened by a click takes presses only after its first 0.3 s
        // (one sooner is clicked again when the list stays); entry 1, the
        // library's first slot, is its second 14-pixel cell.
        settle(400);
        ASSERT_TRUE(click_until_seen(x_window_target(library_list, "the library's list", part_around(30, 14 + 7, 40, 12)),
                                     [] { return library_list() == 0; }));
    }
};

}  // namespace

TEST_F(EditorGradient, ADraggedHueKeptByReturnRecoloursThePalette) {
    open(document("gradient.korv"), "gradient.korv");
    const Probe first = rendered();
    const cpalette before = saved_palette(first);
    const Picture panelBefore = screenshot(first.items.at(kPanelGradient));
    cpalette opened = before;
    opened.count = gradient_count(before.count);
    cpalette expected = opened;
    transform_cpalette(&opened, &expected, kPaletteHue, 10);

    ASSERT_TRUE(click_until_seen(in_window("gradient.korv", first.items.at(kEditGradation)),
                                 [] { return window_titled("Edit Gradation"); }));
    XWindowAttributes a{};
    ASSERT_TRUE(pump_until([&] { return find_window_titled("Edit Gradation", nullptr, &a); }));
    // Each step waits until the dialog's gradient shows it: a busy program
    // merges the motions it has not read yet, and the amount re-anchors only
    // at a motion it reads beyond the end.
    ASSERT_GE(a.x + kHueH - 300, 0) << "the drag needs 300 pixels left of the hue button";
    const Box gradient{a.y + kGradientTop, a.x + kGradientLeft, a.y + kGradientBottom, a.x + kGradientRight};
    // A step's picture is the gradient changed and steady: a drawing caught
    // half way would pass for the step's, and the next motion, sent before
    // the program has read this one, would be merged with it.
    const auto shown_after = [&](const Picture& earlier) {
        Picture now;
        EXPECT_TRUE(pump_until([&] {
            const Picture changed = screenshot(gradient);
            if (changed == earlier) return false;
            settle(150);
            now = screenshot(gradient);
            return now == changed;
        }));
        return now;
    };
    // The dialog's first drawing: its gradient shown and steady (a window
    // on the screen may not have drawn yet, and its drawing would pass for
    // the press's).
    Picture opening;
    ASSERT_TRUE(pump_until([&] {
        const Picture first = screenshot(gradient);
        settle(150);
        opening = screenshot(gradient);
        return first == opening && !one_colour(opening);
    }));
    // Pressed on the hue button once it stands, again (let go first) until
    // the gradient shows the press.
    bool down = false;
    ASSERT_TRUE(act_until(
        x_window_target([] { return client_titled("Edit Gradation"); }, "the hue button",
                        part_around(kHueH, kHueV, 16, 16)),
        [&](const Box& hue) {
            if (down) xtest_button(1, false);
            xtest_move(hue.midX(), hue.midY());
            xtest_button(1, true);
            down = true;
        },
        [&] { return screenshot(gradient) != opening; }));
    const Picture pressed = shown_after(opening);  // amount 128
    xtest_move(a.x + kHueH - 300, a.y + kHueV);
    const Picture atLeftEnd = shown_after(pressed);  // amount 0, anchored here
    xtest_move(a.x + kHueH - 290, a.y + kHueV);
    shown_after(atLeftEnd);  // amount 10
    xtest_button(1, false);
    // Return keeps the dialog's palette: the panel's gradient shows it.
    ASSERT_TRUE(answer("Edit Gradation", XK_Return, [&](Window w) {
        const Probe p = probe();
        return gone(w) && p.items.count(kPanelGradient) && screenshot(p.items.at(kPanelGradient)) != panelBefore;
    }));

    const Probe after = rendered([&](const Probe& p, const Picture&) {
        return screenshot(p.items.at(kPanelGradient)) != panelBefore;
    });
    const cpalette now = saved_palette(after);
    ASSERT_EQ(now.count, expected.count);
    EXPECT_EQ(std::memcmp(now.colours, expected.colours, sizeof(normalcolor) * size_t(expected.count)), 0);
    EXPECT_NE(screenshot(after.items.at(kPanelGradient)), panelBefore);
}

TEST_F(EditorGradient, APaletteChosenFromTheLibraryPopUpBecomesTheDocumentsPalette) {
    open(document("library.korv"), "library.korv");
    const Probe first = rendered();
    sfuncSystem* fresh = Korvane_StartUp(ProgramKind::kKorvane, first.seed, nullptr);
    ASSERT_NE(fresh->paletteLib, nullptr);
    const cpalette wanted = fresh->paletteLib->palettes[0];
    ASSERT_GE(wanted.count, 2);
    const cpalette before = saved_palette(first);
    ASSERT_NE(std::memcmp(before.colours, wanted.colours, sizeof(normalcolor) * size_t(wanted.count)), 0);

    // The palette button below the panel's gradient opens the library's list.
    pick_first_library_palette(first, "library.korv");
    if (HasFatalFailure()) return;
    const Probe after = rendered([&](const Probe& p, const Picture&) {
        const cpalette now = saved_palette(p);
        return now.count == wanted.count &&
               std::memcmp(now.colours, wanted.colours, sizeof(normalcolor) * size_t(wanted.count)) == 0;
    });
    const cpalette now = saved_palette(after);
    ASSERT_EQ(now.count, wanted.count);
    EXPECT_EQ(std::memcmp(now.colours, wanted.colours, sizeof(normalcolor) * size_t(wanted.count)), 0);
}

TEST_F(EditorGradient, APaletteChosenIsAskedAboutBeforeNewAndQuit) {
    open(document("asked.korv"), "asked.korv");
    pick_first_library_palette(rendered(), "asked.korv");
    if (HasFatalFailure()) return;
    // The choice marks the document: its title says so.
    ASSERT_TRUE(pump_until([] { return window_titled("*asked.korv"); }));
    // The list is gone before the windows are counted.
    auto listShown = [] {
        return any_toplevel([](Window, const XWindowAttributes& a) { return a.override_redirect != 0; });
    };
    ASSERT_TRUE(pump_until([&] { return !listShown(); }));
    const int shown = toplevel_count();
    // File ▸ New and Quit each ask first; Escape answers Cancel and keeps it.
    for (KeySym key : {XK_n, XK_q}) {
        SCOPED_TRACE(key == XK_n ? "New" : "Quit");
        const std::vector<Window> before = viewable_windows();
        ASSERT_TRUE(keys_to("*asked.korv", [key] { xtest_chord(XK_Control_L, key); },
                            [&] { return added_window(before) != 0; }));
        ASSERT_TRUE(answer_question(before, [] { xtest_key(XK_Escape); }, gone));
        EXPECT_TRUE(pump_until([&] { return toplevel_count() == shown; }));
        EXPECT_TRUE(window_titled("*asked.korv"));
    }
}
