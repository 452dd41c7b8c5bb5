// Korvane under a window manager (openbox), driven with the mouse through
// its menus and choosers as a new user drives it: each row does what a user
// does and reads what the window shows after (the chooser's file types and
// files, the help line, where the tree panel's buttons stand). Without a
// window manager the tests are skipped (the other GUI tests cover the bare
// display).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "managed_editor_view.h"
#include "test_paths.h"

namespace {

using namespace editor_gui;

// Items of the document window: the tree panel's frame and its buttons.
constexpr int kTreeFrame = 0, kMutate = 10, kReplace = 44, kInsert = 45, kEditTree = 46;

bool contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

bool inside(const Box& b, const Box& frame) {
    return b.left >= frame.left && b.right <= frame.right && b.top >= frame.top && b.bottom <= frame.bottom;
}

struct EditorWindowSays : ManagedEditorView {
    // Opens the menu with a click on its title and clicks the item whose
    // label begins so, each once the probe finds it standing. Each click is
    // given once: a second click on the title would close the menu the
    // first opened late, and the item's effect is the caller's to wait for.
    void choose_menu(const std::string& menu, const std::string& item) const {
        Probe p = probe_until([&](const Probe& q) { return q.menus.count(menu) && q.menus.at(menu).width() > 0; });
        ASSERT_TRUE(p.menus.count(menu)) << menu;
        const auto click = [](const Box& b) { xtest_click(b.midX(), b.midY()); };
        ASSERT_TRUE(act_once(probe_target(
                                 log, [menu](const Probe& q) { return q.menus.count(menu) ? q.menus.at(menu) : Box{}; },
                                 "the menu \"" + menu + '"'),
                             click));
        const auto item_box = [menu, item](const Probe& q) {
            Box box;
            for (const Probe::MenuItem& i : q.itemsOf(menu))
                if (i.label.rfind(item, 0) == 0 && i.box.height() > 0) box = i.box;
            return box;
        };
        p = probe_until([&](const Probe& q) { return item_box(q).height() > 0; });
        ASSERT_GT(item_box(p).height(), 0) << menu << " > " << item << " did not show";
        ASSERT_TRUE(act_once(probe_target(log, item_box, "the item \"" + item + '"'), click));
    }
    // The chooser's labelled button, clicked until the chooser goes.
    void click_chooser_button(const std::string& chooser, const std::string& button) const {
        ASSERT_TRUE(click_until_gone(chooser, button_labelled(button))) << chooser << ": " << button;
    }
    // The path typed into the chooser's name field (Save) or its location
    // field (Open) until the field holds it, then its button.
    void choose_path(const std::string& chooser, const std::string& path, const std::string& button) const {
        ASSERT_TRUE(button == "Save" ? name_in_chooser(chooser, path) : path_in_chooser(chooser, path)) << chooser;
        click_chooser_button(chooser, button);
    }
};

}  // namespace

TEST_F(EditorWindowSays, EachStepShowsWhatItDid) {
    const std::string a = document("a.korv");
    std::ofstream(dir.file("notes.txt")) << "not a document";
    pid = start_program(KORVANE_EDITOR_BINARY, {a});
    ASSERT_TRUE(pump_until([] { return client_titled("a.korv") != 0; }));
    rendered();
    std::string compiled;  // the compiled tree exported by a row, imported by the next

    struct Row {
        const char* what;
        std::function<void()> steps;
        std::function<void(const Probe&)> shows;
    };
    const Row rows[] = {
        {"File > Open lists the documents, with every file beside",
         [&] { choose_menu("File", "Open"); },
         [&](const Probe&) {
             const Probe q = probe_until([](const Probe& p) { return dialog_open(p, "Open ...") && !p.dialogShows.empty(); });
             EXPECT_EQ(q.dialogFilters, (std::vector<std::string>{"Korvane documents", "All files"}));
             EXPECT_TRUE(contains(q.dialogShows, "a.korv"));
             EXPECT_FALSE(contains(q.dialogShows, "notes.txt"));
             click_chooser_button("Open ...", "Cancel");
         }},
        {"File > Export Compiled writes the tree",
         [&] {
             choose_menu("File", "Export Compiled");
             choose_path("Save compiled tree as ...", dir.file("t"), "Save");
         },
         [&](const Probe&) {
             ASSERT_TRUE(pump_until([&] {
                 for (const auto& e : std::filesystem::directory_iterator(dir.path()))
                     if (e.path().filename().string().rfind("t.cp", 0) == 0) compiled = e.path().string();
                 return !compiled.empty();
             }));
         }},
        {"File > Import Compiled offers compiled trees by that name and says what it imported",
         [&] {
             choose_menu("File", "Import Compiled");
             const Probe q = probe_until([](const Probe& p) { return dialog_open(p, "Open compiled tree..."); });
             EXPECT_EQ(q.dialogFilters, (std::vector<std::string>{"Compiled trees", "All files"}));
             choose_path("Open compiled tree...", compiled, "Open");
         },
         [&](const Probe&) {
             const std::string name = std::filesystem::path(compiled).filename().string();
             const Probe q = probe_until([](const Probe& p) { return p.help.rfind("Imported", 0) == 0; });
             EXPECT_EQ(q.help, "Imported \"" + name + "\": it is the document's tree now");
         }},
        {"an enlarged window keeps the tree panel's buttons inside its frame",
         [&] {
             // The import changed the document: its title has the mark of it.
             Window w = 0;
             ASSERT_TRUE(pump_until([&] { return (w = client_titled("*a.korv")) != 0 || (w = client_titled("a.korv")) != 0; }));
             Display* d = xtest_display();
             XMoveResizeWindow(d, w, 20, 20, 1880, 1000);
             XSync(d, False);
         },
         [&](const Probe& before) {
             const Probe q = probe_until([&](const Probe& p) {
                 return p.items.count(kTreeFrame) && p.items.at(kTreeFrame).left != before.items.at(kTreeFrame).left;
             });
             for (int n : {kMutate, kInsert, kEditTree, kReplace})
                 EXPECT_TRUE(inside(q.items.at(n), q.items.at(kTreeFrame))) << "item " << n;
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const Probe before = probe();
        r.steps();
        r.shows(before);
        if (HasFatalFailure()) return;
    }
}
