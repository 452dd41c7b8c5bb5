// What the editor's window shows of the document it holds, driven by the
// mouse as a user does: a structure preset asks before replacing a changed
// document and Undo gives it back under its name; a view whose render runs
// or was stopped shows nothing of the document before and says it is
// unfinished, nor does the keyframe strip show that document's keys; a
// moved input is asked for in the document's folder, among its pictures
// (never the document selected), told in
// the program's own alert and on the help line of that document alone, and
// while it is asked for the title names the file read; the time field
// counts while the animation plays. Each row starts the program
// afresh and observes the title, the help line, the view's pixels and files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "editor/document_items.h"
#include "editor/document_window.h"
#include "editor/key_strip.h"
#include "editor_window_driver.h"
#include "engine/animation/animation_time.h"
#include "engine/animation/keyframe_store.h"
#include "test_paths.h"
#include "ui/toolkit/cell_grid.h"

namespace {

using namespace editor_gui;

const std::string kHostile = std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/hostile/";

std::vector<uint8_t> bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// True when every pixel of the picture's rows from `from` down is the blank view's.
bool blank_from(const Picture& p, const Box& view, int from) {
    const uint8_t r = uint8_t(kBlankViewPixel >> 16), g = uint8_t(kBlankViewPixel >> 8), b = uint8_t(kBlankViewPixel);
    const size_t w = size_t(view.width());
    if (p.size() != w * size_t(view.height()) * 3) return false;
    for (size_t i = size_t(from) * w * 3; i + 2 < p.size(); i += 3)
        if (p[i] != r || p[i + 1] != g || p[i + 2] != b) return false;
    return true;
}

// Two keyframes of the document as it is, key 0 current.
void two_keys(sfuncSystem* w) {
    Anim_Add_KeyFrame(w);
    Anim_Add_KeyFrame(w);
    Anim_selectKey(w, 0, -1);
    w->anim.currentKey = 0;
}

constexpr uint32_t kNoIcon = 0x555555;

// The middle of the strip's cell c on the screen: a key's icon, or
// kNoIcon's grey in a cell without one.
uint32_t strip_cell_middle(const Probe& p, int c) {
    const Box& s = p.items.at(kItemKeyStrip);
    const BoxArray grid = key_strip_grid(Rect{int16_t(s.top), int16_t(s.left), int16_t(s.bottom), int16_t(s.right)});
    Rect r{};
    Get_matrixBox(&r, &grid, short(c));
    return screen_pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2) & 0xFFFFFFu;
}

struct EditorDocumentShown : EditorView {
    // Ends the program of the row before (a changed document would ask).
    void restart() {
        if (!pid) return;
        kill(pid, SIGKILL);
        wait_program_exit(pid);
        pid = 0;
        pump_until([] { return !program_running(kId); });
    }
    // A change by the mouse: slider 24 dragged, then the title marks it.
    void change_by_slider(const Probe& p, const std::string& title) const {
        const Box slider = p.items.at(kSlider);
        drag(slider.left + slider.width() / 4, slider.midY(), slider.midX(), slider.midY(), 6);
        xtest_button(1, false);
        EXPECT_TRUE(pump_until([&] { return window_titled(("*" + title).c_str()); })) << title;
    }
    // Clicks the box the probe gives, once it stands, until the condition
    // holds (the window manager may still be placing a dialog just shown).
    template <class BoxOf, class Done>
    bool click_until(BoxOf boxOf, Done done, std::source_location at = std::source_location::current()) const {
        return click_until_seen(probe_target(log, boxOf, "the box the probe gives"), [&] { return done(probe()); }, at);
    }
    // The save question, answered "Don't Save" by a click on its button.
    void dont_save(const std::string& name) const {
        const std::string asks = "Save the changes to \u201c" + name + "\u201d";
        ASSERT_TRUE(pump_until([&] { return probe().message.starts_with(asks); })) << "no question about " << name;
        EXPECT_TRUE(click_until([](Probe q) { return q.dialogItems[4]; },
                                [&](const Probe& q) { return !q.message.starts_with(asks); }));
    }
    // A menu's item whose label begins so, chosen by two clicks: on the
    // menu's title until the menu shows the item, then on the item until
    // `done` holds (what it does shows).
    template <class Done>
    void choose(const std::string& menu, const std::string& label, Done done) const {
        const auto item = [menu, label](const Probe& q) {
            Box b;
            for (const Probe::MenuItem& i : q.itemsOf(menu))
                if (i.label.starts_with(label) && i.box.height() > 0) b = i.box;
            return b;
        };
        const auto title = [menu](const Probe& q) { return q.menus.count(menu) ? q.menus.at(menu) : Box{}; };
        ASSERT_TRUE(click_until_seen(probe_target(log, title, "the menu " + menu),
                                     [&] { return item(probe()).height() > 0; }))
            << menu << " > " << label;
        ASSERT_TRUE(click_until_seen(probe_target(log, item, menu + " > " + label), done)) << menu << " > " << label;
    }
};

TEST_F(EditorDocumentShown, WhatTheWindowShowsIsTheDocumentItHolds) {
    struct Row {
        const char* what;
        std::function<void()> steps;
    };
    const Row rows[] = {
        {"a preset asks before replacing a changed document; Undo gives it back under its name",
         [&] {
             const std::string a = document("a.korv");
             const std::vector<uint8_t> saved = bytes(a);
             open(a, "a.korv");
             const Probe first = rendered();
             change_by_slider(first, "a.korv");
             // Pressed and held, "Presets" lists the presets; released on the first.
             const Box presets = first.items.at(kItemPresets);
             const std::vector<Window> before = viewable_windows();
             // Pressed once, on the window standing: the press is held.
             Stand stands;
             ASSERT_TRUE(wait_until_stands(window_of(first, presets), &stands));
             xtest_move(presets.midX(), presets.midY());
             xtest_button(1, true);
             XWindowAttributes list{};
             ASSERT_TRUE(pump_until([&] { return new_window(before, &list); })) << "no list of presets";
             // Released on the first once the list stands drawn.
             ASSERT_TRUE(wait_until_stands(x_window_target([before] { return added_window(before); }, "the presets"),
                                           &stands));
             xtest_move(list.x + list.width / 4, list.y + 9);
             settle(200);
             xtest_button(1, false);
             dont_save("a.korv");
             ASSERT_TRUE(pump_until([] { return window_titled("Untitled"); }));
             EXPECT_EQ(probe().document, "");
             choose("Edit", "Undo", [] { return window_titled("*a.korv"); });
             EXPECT_EQ(probe_until([&](const Probe& q) { return q.document == a; }).document, a);
             EXPECT_EQ(bytes(a), saved);  // Don't Save wrote nothing
         }},
        {"a render running or stopped shows nothing of the document before, and says it is unfinished",
         [&] {
             open(document("a.korv", two_keys), "a.korv");
             const Probe first = rendered();
             const Box v = first.items.at(kRenderView);
             // The strip shows a.korv's two keys.
             uint32_t aKeys[2] = {};
             EXPECT_TRUE(pump_until([&] {
                 for (int k = 0; k < 2; ++k) aKeys[k] = strip_cell_middle(first, k);
                 return aKeys[0] != kNoIcon && aKeys[1] != kNoIcon;
             }));
             // A document whose render takes a minute, handed over.
             const std::string slow = dir.file("slow.korv");
             std::filesystem::copy_file(kHostile + "multiplying-holders.korv", slow);
             EXPECT_EQ(wait_program_exit(start_program(KORVANE_EDITOR_BINARY, {slow})), 0);
             ASSERT_TRUE(pump_until([] { return window_titled("slow.korv"); }));
             const Probe running = probe_until([](const Probe& q) { return q.help.starts_with("Rendering the view"); });
             EXPECT_TRUE(running.help.starts_with("Rendering the view")) << running.help;
             // Not rendered yet is blank: the lower half shows nothing of a.korv.
             EXPECT_TRUE(blank_from(view(running), v, v.height() / 2));
             // Nor does the strip: its cells show slow.korv's two keys (their
             // icons as far as they rendered), no longer a.korv's.
             EXPECT_TRUE(pump_until([&] {
                 return strip_cell_middle(running, 0) != aKeys[0] && strip_cell_middle(running, 1) != aKeys[1];
             })) << "the strip shows a.korv's keys";
             const std::string unfinished = "The view is unfinished: its render was stopped.";
             EXPECT_TRUE(keys_until_seen(window_of(first), [] { xtest_key(XK_Escape); },
                                         [&] { return probe().help.starts_with(unfinished); }));
             const Probe stopped = probe_until([&](const Probe& q) { return q.help.starts_with(unfinished); });
             EXPECT_TRUE(stopped.help.starts_with(unfinished)) << stopped.help;
             EXPECT_EQ(stopped.pending, 1);
             EXPECT_TRUE(blank_from(view(stopped), v, v.height() / 2));
             // It stays said, the pointer moving over the window.
             xtest_move(v.midX(), v.bottom + 30);
             settle(500);  // a look after: nothing takes it back
             EXPECT_TRUE(probe().help.starts_with(unfinished));
             // A click in the window renders again, as it says. The window
             // stands where its tree view does (the view is blank).
             EXPECT_TRUE(act_until(window_of(first, first.items.at(kTreeView)),
                                   [&](const Box&) { xtest_click(v.left + 10, v.bottom + 30); },
                                   [&] { return probe().help.starts_with("Rendering the view"); }));
             const Probe again = probe_until([](const Probe& q) { return q.help.starts_with("Rendering the view"); });
             EXPECT_TRUE(again.help.starts_with("Rendering the view")) << again.help;
         }},
        {"a missing input is asked for in the document's folder, told in the program's alert and on its help line",
         [&] {
             const std::string b = document("b.korv");
             open(b, "b.korv");
             change_by_slider(rendered(), "b.korv");
             const std::filesystem::path docs = dir.path() / "docs";
             std::filesystem::create_directories(docs);
             std::filesystem::copy_file(kHostile + "linked-input/doc.korv", docs / "doc.korv");
             std::filesystem::copy_file(std::string(KORVANE_SOURCE_RESOURCES) + "/DefaultPicture.png", docs / "other.png");
             const GPid second = start_program(KORVANE_EDITOR_BINARY, {(docs / "doc.korv").string()});
             dont_save("b.korv");
             EXPECT_EQ(wait_program_exit(second), 0);
             const std::string asks = "Where is link.png?";
             const Probe chooser = probe_until([&](const Probe& q) {
                 return std::find(q.dialogs.begin(), q.dialogs.end(), asks) != q.dialogs.end() && !q.chooserFolder.empty();
             });
             EXPECT_EQ(chooser.chooserFolder, docs.string());
             // It offers pictures, "All files" beside, and selects the first
             // it lists: never the document.
             const Probe offered = probe_until([&](const Probe& q) { return !q.chooserSelected.empty(); });
             EXPECT_EQ(offered.dialogFilters, (std::vector<std::string>{"Pictures and movies", "All files"}));
             EXPECT_EQ(offered.chooserSelected, std::vector<std::string>{(docs / "other.png").string()});
             // Meanwhile the title names the file read, without b.korv's mark.
             EXPECT_TRUE(window_titled("doc.korv"));
             EXPECT_FALSE(window_titled("*doc.korv"));
             EXPECT_TRUE(click_until([](Probe q) { return q.dialogButtons["Cancel"]; }, [&](const Probe& q) {
                 return std::find(q.dialogs.begin(), q.dialogs.end(), asks) == q.dialogs.end();
             }));
             const std::string missing = "The input \"link.png\" is missing: the default picture is used in its place.";
             // The program's own alert (its OK drawn by the program), then the help line, whole.
             EXPECT_EQ(alert_then_ok(), missing);
             EXPECT_EQ(probe().help, missing);
             EXPECT_TRUE(window_titled("doc.korv"));
             // The next document's help line says nothing of it.
             choose("File", "New", [] { return window_titled("Untitled"); });
             const Probe next = probe_until([](const Probe& q) { return q.help.find("link.png") == std::string::npos; });
             EXPECT_EQ(next.help.find("link.png"), std::string::npos) << next.help;
         }},
        {"a document opened by File > Open: while its moved input is asked for, the title names it, not the "
         "changed document's",
         [&] {
             const std::string c = document("c.korv");
             open(c, "c.korv");
             change_by_slider(rendered(), "c.korv");
             // Beside c.korv, where the chooser opens: its name alone is
             // typed once the chooser shows that folder.
             std::filesystem::copy_file(kHostile + "linked-input/doc.korv", dir.path() / "doc.korv");
             const std::string saveQuestion = "Save the changes to \u201cc.korv\u201d";
             choose("File", "Open", [&] { return probe().message.starts_with(saveQuestion); });
             dont_save("c.korv");
             ASSERT_TRUE(pump_until([&] {
                 const Probe q = probe();
                 return dialog_open(q, "Open ...") && q.chooserFolder == dir.path().string();
             }));
             ASSERT_TRUE(path_in_chooser("Open ...", "doc.korv"));
             ASSERT_TRUE(click_until_gone("Open ...", [](Probe q) { return q.dialogButtons["Open"]; }));
             const std::string asks = "Where is link.png?";
             Probe asking;
             ASSERT_TRUE(pump_until([&] { return dialog_open(asking = probe(), asks); }))
                 << "dialogs " << testing::PrintToString(asking.dialogs) << ", message \"" << asking.message
                 << "\", help \"" << asking.help << "\", document \"" << asking.document << '"';
             EXPECT_TRUE(window_titled("doc.korv"));
             EXPECT_FALSE(window_titled("*c.korv"));
             EXPECT_TRUE(click_until([](Probe q) { return q.dialogButtons["Cancel"]; },
                                     [&](const Probe& q) { return !dialog_open(q, asks); }));
             alert_then_ok();
             EXPECT_TRUE(window_titled("doc.korv"));
         }},
        {"the time field counts while the animation plays, as the help line does",
         [&] {
             open(document("t.korv"), "t.korv");
             const Probe first = rendered();
             EXPECT_EQ(first.timeField, "0:00:00");
             const Box play = first.items.at(57);
             // Clicked, the pointer then off the button (its help line gives
             // way to the play's).
             const auto counts = [](const Probe& q) {
                 return q.help.starts_with("Key Time") && !q.timeField.empty() && q.timeField != "0:00:00";
             };
             EXPECT_TRUE(act_until(
                 window_of(first, play),
                 [&](const Box&) {
                     xtest_click(play.midX(), play.midY());
                     xtest_move(play.midX(), play.bottom + 60);
                 },
                 [&] { return counts(probe()); }));
             const Probe playing = probe_until(counts);
             EXPECT_NE(playing.timeField, "0:00:00");
             EXPECT_EQ(playing.timeField, playing.help.substr(playing.help.rfind(' ') + 1)) << playing.help;
             EXPECT_TRUE(keys_until_seen(window_of(first), [] { xtest_key(XK_Escape); },
                                         [&] { return probe().pending == 0; }));
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.steps();
        restart();
    }
}

}  // namespace
