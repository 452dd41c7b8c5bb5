// Every dialog of the editor as drawn on a virtual display, opened as a user
// opens it (its menu command, its button, a click in the input cells): it
// stands wholly on the screen, its texts stay inside their items, and no
// pop-up or combo box shows an empty box. The scale is the screen's: run at
// GDK_SCALE 1 on 1920 × 1080 and at GDK_SCALE 2 on 3840 × 2160 (where the
// window fits at 2), each by its own test entry.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <set>
#include <string>

#include "editor/document_items.h"
#include "editor/tree_view.h"
#include "editor_window_driver.h"
#include "platform/four_char_code.h"
#include "ui/toolkit/app_menus.h"

namespace {

using namespace editor_gui;

enum class Opener { Menu, Item, InputCell, InputCellConnect };

// A click on a dialog's item at that fraction of its width and height.
struct ItemClick {
    short item = -1;
    double across = 0.5, down = 0.5;
};

struct DialogCase {
    const char* name;
    Opener how;
    int32_t command;  // the menu command (Menu)
    short item;       // the document window's item (Item)
    // Clicks that show the dialog's other states, each looked at again.
    ItemClick states[2] = {};
};

const DialogCase kDialogs[] = {
    {"Mutations", Opener::Menu, int32_t(fourcc("evol")), 0},
    {"Animation & Camera setup", Opener::Menu, 1169, 0},
    {"Picture and movie inputs", Opener::Menu, 1176, 0},
    {"Preferences", Opener::Menu, int32_t(fourcc("pref")), 0},
    {"Save Picture", Opener::Menu, int32_t(fourcc("rndr")), 0},
    {"Export Movie", Opener::Menu, int32_t(fourcc("rndM")), 0},
    {"Parameter values", Opener::Item, 0, kItemEditParameter1},
    {"Edit Gradation", Opener::Item, 0, 51},
    // The audio mode (its device and channel pop-ups), the Sorvel mode (the
    // longest texts of the inputs): entries 1 and 3 of the mode's four.
    {"Master inputs", Opener::InputCell, 0, 0, {{4, 0.2, 0.375}, {4, 0.2, 0.875}}},
    {"Connect", Opener::InputCellConnect, 0, 0},
    // With two keys the envelope button opens the keyframe parameters.
    {"Keyframes Parameters", Opener::Item, 0, kItemEnvelopes},
};

struct EditorDialogsLook : EditorView {
    int scale = 1;
    void SetUp() override {
        EditorView::SetUp();
        if (const char* s = g_getenv("GDK_SCALE")) scale = std::max(1, std::atoi(s));
    }

    // A point of the probe's window units, on the X screen.
    void click(const Probe& p, int h, int v, bool connectKeys = false) const {
        Display* d = xtest_display();
        const KeyCode ctrl = XKeysymToKeycode(d, XK_Control_L), alt = XKeysymToKeycode(d, XK_Alt_L);
        if (connectKeys) {
            XTestFakeKeyEvent(d, ctrl, True, 0);
            XTestFakeKeyEvent(d, alt, True, 0);
            XFlush(d);
            settle(50);
        }
        xtest_click(h * p.scale, v * p.scale);
        XSync(d, False);  // the program has the click before the next probe asks
        if (connectKeys) {
            settle(50);
            XTestFakeKeyEvent(d, alt, False, 0);
            XTestFakeKeyEvent(d, ctrl, False, 0);
            XFlush(d);
        }
    }

    // Opens the dialog: its menu command over the bus, or a click in the
    // document window once it stands, again until the dialog shows.
    void open_dialog(const DialogCase& c, const Probe& p) const {
        int h = 0, v = 0;
        switch (c.how) {
            case Opener::Menu: start_action(kId, command_action_name(c.command).c_str()); return;
            case Opener::Item: {
                const Box& b = p.items.at(c.item);
                h = b.midX(), v = b.midY();
                break;
            }
            case Opener::InputCell:
            case Opener::InputCellConnect: {
                // The first input cell of the tree view's row.
                const Box& b = p.items.at(kItemTreeView);
                const Point o = tree_matrix_origin(Rect{int16_t(b.top), int16_t(b.left), int16_t(b.bottom),
                                                        int16_t(b.right)});
                h = o.h + 8, v = o.v + 8;
                break;
            }
        }
        EXPECT_TRUE(act_until(window_over(h * p.scale, v * p.scale, "the document window"),
                              [&](const Box&) { click(p, h, v, c.how == Opener::InputCellConnect); },
                              [&] { return window_titled(c.name); }));
    }

    // The dialog once the probe has seen it drawn and drawing no more, or
    // two probes after that for a dialog that keeps drawing (a click sent
    // before is then long drawn): wholly on the screen, no text out of its
    // item, no empty pop-up, no cut label.
    void look_at(const char* title, int screenWidth, int screenHeight) const {
        bool drawn = false;
        int after = 0;
        std::set<std::string> faults;
        EXPECT_TRUE(pump_until([&] {
            const Probe p = probe();
            for (const std::string& o : p.overflows) faults.insert("box, ink, text: " + o);
            faults.insert(p.faults.begin(), p.faults.end());
            const bool quiet = drawn && (p.texts == 0 || ++after >= 2);
            drawn = drawn || (!p.dialogs.empty() && p.texts > 0);
            return quiet;
        }));
        for (const std::string& f : faults) ADD_FAILURE() << f;
        XWindowAttributes a{};
        ASSERT_TRUE(find_window_titled(title, nullptr, &a));
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + a.width, screenWidth);
        EXPECT_LE(a.y + a.height, screenHeight);
    }

    // A click on its Cancel button (Escape where it has none), once it
    // stands, until the program has no dialog open (its window may linger
    // on the screen a moment after it closed).
    void close_dialog(const char* title, int scale) const {
        const auto cancel = [scale](const Probe& q) {
            const Box& b = q.dialogCancel;
            return q.dialogs.empty() ? Box{} : Box{b.top * scale, b.left * scale, b.bottom * scale, b.right * scale};
        };
        const auto none = [&] { return probe().dialogs.empty(); };
        const bool closed = cancel(probe()).width() > 0
                                ? click_until_seen(probe_target(log, cancel, std::string(title) + "'s Cancel", title), none)
                                : keys_to(title, [] { xtest_key(XK_Escape); }, none);
        if (!closed) {
            const Probe p = probe();
            XWindowAttributes a{};
            find_window_titled(title, nullptr, &a);
            ADD_FAILURE() << title << " stayed open: its Cancel at (" << p.dialogCancel.midX() * scale << ", "
                          << p.dialogCancel.midY() * scale << "), its window " << a.width << " x " << a.height
                          << " at (" << a.x << ", " << a.y << "), " << p.dialogs.size() << " dialogs open";
        }
    }
};

TEST_F(EditorDialogsLook, EveryDialogStandsOnTheScreenWithItsTextsInsideAndNoEmptyPopUp) {
    Display* x = xtest_display();
    const int screenWidth = DisplayWidth(x, DefaultScreen(x)), screenHeight = DisplayHeight(x, DefaultScreen(x));
    set_program_env("GDK_SCALE", std::to_string(scale));
    open(document("dialogs.korv"), "dialogs.korv");
    const Probe first = rendered();
    ASSERT_FALSE(first.items.empty());
    // The screen of each run leaves room for the window at the scale asked.
    EXPECT_EQ(first.scale, scale);
    for (const DialogCase& c : kDialogs) {
        SCOPED_TRACE(c.name);
        if (c.item == kItemEnvelopes) {
            for (int k = 0; k < 2; ++k) start_action(kId, command_action_name(int32_t(fourcc("kf40"))).c_str());
            ASSERT_TRUE(pump_until([&] { return probe().keyCount >= 2; }));
        }
        const Probe before = probe();  // the texts drawn from now on
        open_dialog(c, before);
        ASSERT_TRUE(pump_until([&] { return window_titled(c.name); })) << "did not open";
        look_at(c.name, screenWidth, screenHeight);
        for (const ItemClick& k : c.states) {
            if (k.item < 0) continue;
            SCOPED_TRACE("after a click on item " + std::to_string(k.item));
            const Box b = probe().dialogItems.at(k.item);
            const int h = b.left + int(b.width() * k.across), v = b.top + int(b.height() * k.down);
            // Once, on the dialog standing: what the click shows (a state
            // drawn anew, or nothing new) is for the look that follows to
            // judge, which a second click would change.
            Stand stands;
            ASSERT_TRUE(wait_until_stands(x_window_target([&] { return client_titled(c.name); }, c.name), &stands));
            click(first, h, v);
            look_at(c.name, screenWidth, screenHeight);
        }
        close_dialog(c.name, first.scale);
    }
}

}  // namespace
