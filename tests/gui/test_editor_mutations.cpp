// The mutations dialog opened from the editor's window on a virtual
// display (Ctrl+F): a mutant picked and then Escape leave the document
// exactly as it was saved before.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor_window_driver.h"

namespace {

using namespace editor_gui;

// The dialog's background, and the grey of a cell not bred yet.
constexpr uint32_t kBackground = 0x282830, kUnbred = 0x404040;

std::vector<char> bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

struct EditorMutations : EditorView {};

}  // namespace

TEST_F(EditorMutations, APickThenEscapeLeavesTheDocumentAsItWas) {
    open(document("evolve.korv"), "evolve.korv");
    const Probe first = rendered();
    const std::vector<char> before = bytes_of(log + ".korv");
    ASSERT_FALSE(before.empty());
    // Ctrl+F once: given again while a busy program was still opening the
    // dialog, it would open another after this one.
    ASSERT_TRUE(keys_counted(window_of(first), [] { chord(XK_Control_L, XK_f); }, [] { return true; }));
    XWindowAttributes a{};
    ASSERT_TRUE(pump_until([&] { return find_window_titled("Mutations", nullptr, &a); }));
    // Mutant 9 (column 2, row 1) once it is shown.
    const int h = a.x + 232, w = a.y + 167;
    ASSERT_TRUE(pump_until([&] {
        const uint32_t p = screen_pixel(h, w);
        return p != kBackground && p != kUnbred;
    }));
    // The picked mutant is the world's tree while the dialog is open. A
    // click that comes while the rest of the generation is still being
    // bred (a busy machine) is not taken: it is clicked again until one is.
    // The mutants keep rendering: only the dialog's place must stand.
    Target mutant = x_window_target([] { return client_titled("Mutations"); }, "mutant 9 of the Mutations dialog",
                                    part_around(232, 167, 8, 8));
    mutant.live = true;
    mutant.colours = 1;
    EXPECT_TRUE(click_until_seen(mutant, [&] {
        probe();
        return bytes_of(log + ".korv") != before;
    }));
    // Escape during a generation only stops it: it is pressed until the dialog goes.
    ASSERT_TRUE(answer("Mutations", XK_Escape, gone));
    // The window reads the document back from the undo file once the dialog is gone.
    const Probe last = rendered([](const Probe& p, const Picture&) { return p.undo == 0; });
    EXPECT_EQ(last.undo, 0);
    EXPECT_EQ(bytes_of(log + ".korv"), before);
}
