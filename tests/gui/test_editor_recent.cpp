// The editor's Recent menu as the window shows it, chosen with the pointer:
// it follows every open and save at once, shows each name as it is, and
// each item opens the file it names (two files of one name in two folders
// included), which becomes the first; a file gone since is said to be gone
// and nothing else opens. Files handed to the editor,
// at its start or while it runs: each one opens, in order, and the window
// says which could not be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor_window_driver.h"
#include "test_paths.h"
#include "window_manager.h"

namespace {

using editor_gui::EditorView;
using editor_gui::kId;
using editor_gui::Probe;

struct EditorRecent : EditorView {
    // A document of the default world in a folder of the test's own.
    std::string document_in(const std::string& folder, const std::string& name) const {
        std::filesystem::create_directories(dir.file(folder));
        const std::string path = write_default_document(dir.file(folder), name);
        EXPECT_FALSE(path.empty());
        return path;
    }
    // The labels of the window's Recent menu.
    static std::vector<std::string> recent_labels(const Probe& p) {
        std::vector<std::string> labels;
        for (const Probe::MenuItem& i : p.itemsOf("Recent")) labels.push_back(i.label);
        return labels;
    }
    // Opens the Recent menu with a click on its title, again until the menu
    // shows its item k, then clicks that item until `done` holds (what it
    // does shows).
    template <class Done>
    void choose_recent(size_t k, Done done) const {
        const auto title = [](const Probe& q) { return q.menus.count("Recent") ? q.menus.at("Recent") : Box{}; };
        const auto item = [k](const Probe& q) {
            const std::vector<Probe::MenuItem> items = q.itemsOf("Recent");
            return items.size() > k ? items[k].box : Box{};
        };
        ASSERT_TRUE(click_until_seen(editor_gui::probe_target(log, title, "the Recent menu's title"),
                                     [&] { return item(probe()).height() > 0; }))
            << "the Recent menu did not open";
        ASSERT_TRUE(click_until_seen(editor_gui::probe_target(log, item, "the Recent menu's item " + std::to_string(k)),
                                     done));
    }
    // Return in the program's alert until it goes.
    void answer_alert() const {
        EXPECT_TRUE(keys_to("Korvane", [] { xtest_key(XK_Return); }, [&] { return probe().message.empty(); }));
    }
};

std::string name_of(const std::string& path) { return std::filesystem::path(path).filename().string(); }

TEST_F(EditorRecent, TheMenuFollowsEachOpenAndSaveAndEachItemOpensTheFileItNames) {
    // Two documents of one name in two folders, and one of another name.
    const std::string a = document_in("one", "Perlin noise.korv");
    const std::string b = document_in("two", "Animated twirl.korv");
    const std::string c = document_in("three", "Perlin noise.korv");
    open(a, "Perlin noise.korv");
    for (const std::string& next : {b, c}) {
        EXPECT_EQ(wait_program_exit(start_program(KORVANE_EDITOR_BINARY, {next})), 0);
        ASSERT_EQ(probe_until([&](const Probe& p) { return p.document == next; }).document, next);
    }
    // A new document saved under the name the chooser offers.
    ASSERT_TRUE(keys_to("Perlin noise.korv", [] { xtest_chord(XK_Control_L, XK_n); },
                        [] { return window_titled("Untitled"); }));
    ASSERT_TRUE(keys_to("Untitled", [] { xtest_chord(XK_Control_L, XK_s); },
                        [] { return window_titled("Save Korvane system as..."); }));
    ASSERT_TRUE(keys_to("Save Korvane system as...", [] { xtest_key(XK_Return); },
                        [] { return window_titled("Untitled.korv"); }));
    const std::string saved = probe_until([](const Probe& p) { return !p.document.empty(); }).document;
    ASSERT_EQ(name_of(saved), "Untitled.korv");

    // Most recent first, and the window's menu lists them at once.
    const std::vector<std::string> expected{saved, c, b, a};
    const std::vector<std::string> labels{"Untitled.korv", "Perlin noise.korv", "Animated twirl.korv",
                                          "Perlin noise.korv"};
    Probe p = probe_until([&](const Probe& q) { return recent_labels(q) == labels; });
    EXPECT_EQ(p.recent, expected);
    EXPECT_EQ(recent_labels(p), labels);

    // Each item opens its own file, which becomes the most recent: first in
    // the list, the others in their order after it.
    std::vector<std::string> order = expected;
    for (size_t k : {3u, 1u, 2u, 0u, 2u}) {
        const std::string wanted = order[k];
        SCOPED_TRACE(wanted);
        choose_recent(k, [&] { return probe().document == wanted; });
        order.erase(order.begin() + long(k));
        order.insert(order.begin(), wanted);
        p = probe_until([&](const Probe& q) { return q.document == wanted && q.pending == 0 && q.recent == order; });
        EXPECT_EQ(p.document, wanted);
        EXPECT_EQ(p.recent, order);
        std::vector<std::string> shown;
        for (const std::string& path : order) shown.push_back(name_of(path));
        EXPECT_EQ(recent_labels(p), shown);
    }
    ASSERT_EQ(order, (std::vector<std::string>{a, c, saved, b}));

    // A file gone since: said so, and the document shown stays.
    std::filesystem::remove(b);
    choose_recent(3, [&] { return !probe().message.empty(); });
    p = probe_until([](const Probe& q) { return !q.message.empty(); });
    EXPECT_NE(p.message.find("\"" + b + "\" could not be opened"), std::string::npos) << p.message;
    answer_alert();
    p = probe_until([](const Probe& q) { return q.message.empty(); });
    EXPECT_EQ(p.document, a);
}

// The menu shows each file's name as it is: a name beginning with a colon
// or with letters Mac Roman lacks is no other text.
TEST_F(EditorRecent, TheMenuShowsEachNameAsItIs) {
    const std::vector<std::string> names{":a.korv", "\xD0\xB4\xD0\xBE\xD0\xBA.korv", "Caf\xC3\xA9.korv"};
    std::vector<std::string> paths;
    for (const std::string& n : names) paths.push_back(document_in("docs", n));
    open(paths[0], names[0]);
    for (size_t k = 1; k < paths.size(); ++k) {
        EXPECT_EQ(wait_program_exit(start_program(KORVANE_EDITOR_BINARY, {paths[k]})), 0);
        ASSERT_EQ(probe_until([&](const Probe& q) { return q.document == paths[k]; }).document, paths[k]);
    }
    const std::vector<std::string> labels{names[2], names[1], names[0]};
    const Probe p = probe_until([&](const Probe& q) { return recent_labels(q) == labels; });
    EXPECT_EQ(recent_labels(p), labels);
}

TEST_F(EditorRecent, EachFileHandedOverOpensAndTheMissingOnesAreNamed) {
    const std::string first = document_in("docs", "first.korv");
    const std::string x = document_in("docs", "x.korv"), y = document_in("more", "y.korv");
    const std::string missing = dir.file("docs/missing.korv");
    for (bool running : {false, true}) {
        SCOPED_TRACE(running ? "to the running editor" : "at the start");
        std::filesystem::remove(log);
        if (running) {
            open(first, "first.korv");
            EXPECT_EQ(wait_program_exit(start_program(KORVANE_EDITOR_BINARY, {x, missing, y})), 0);
        } else {
            pid = start_program(KORVANE_EDITOR_BINARY, {x, missing, y});
        }
        Probe p = probe_until([](const Probe& q) { return !q.message.empty(); });
        EXPECT_NE(p.message.find("\"" + missing + "\""), std::string::npos) << p.message;
        EXPECT_EQ(p.message.find("x.korv"), std::string::npos) << p.message;
        answer_alert();
        p = probe_until([&](const Probe& q) { return q.message.empty() && q.document == y; });
        EXPECT_EQ(p.document, y);
        ASSERT_GE(p.recent.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(p.recent.begin(), p.recent.begin() + 2), (std::vector<std::string>{y, x}));
        TearDown();
        pid = 0;
    }
}

}  // namespace
