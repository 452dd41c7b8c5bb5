// korvane-layout: exit codes, and the demo layout drawn through the item
// container, checked at points of its frames' geometry.
#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/temp_folder.h"
#include "program_run_guard.h"
#include "test_paths.h"

namespace {

// Runs under the guard's time limit, so a hang fails the test instead of blocking it. The
// arguments are split by the shell, so paths must hold no spaces; -1 stands for a run that did not
// exit normally.
int run_tool(const std::string& args) {
    const int status = std::system((guarded_run() + std::string(KORVANE_LAYOUT_BINARY) + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Climbs from tests/fixtures two folders up to the checkout, then down into tools/demo.
const std::string kDemoSource = std::string(KORVANE_TEST_FIXTURES) + "/../../tools/demo/demo.layout.txt";

}  // namespace

TEST(LayoutTool, ExitCodes) {
    TempFolder folder;
    // 100 bytes is less than the 140 that the size check below counts before its first 120-byte
    // record.
    folder.write("short.layout", std::vector<uint8_t>(100, 0));
    folder.write("bad.txt", {'i', 't', 'e', 'm', '\n'});
    struct Row {
        std::string args;
        int code;
    };
    // The order matters: the make row writes demo.layout, which the last two rows read. Code 2
    // answers a command line that is incomplete or unknown, 1 a well-formed one whose file is
    // missing or unusable.
    const Row rows[] = {
        {"", 2},
        {"draw " + folder.file("x.layout"), 2},
        {"paint a -o b", 2},
        {"source", 2},
        {"draw " + folder.file("missing.layout") + " -o " + folder.file("m.png"), 1},
        {"draw " + folder.file("short.layout") + " -o " + folder.file("s.png"), 1},
        {"source " + folder.file("short.layout"), 1},
        {"make " + folder.file("bad.txt") + " -o " + folder.file("bad.layout"), 1},
        {"make " + kDemoSource + " -o " + folder.file("demo.layout"), 0},
        {"source " + folder.file("demo.layout"), 0},
        {"draw " + folder.file("demo.layout") + " -o " + folder.file("demo.png"), 0},
    };
    for (const Row& row : rows) EXPECT_EQ(run_tool(row.args), row.code) << row.args;
    // The draw that failed on short.layout must not leave a picture behind.
    EXPECT_FALSE(std::filesystem::exists(folder.file("s.png")));
    // 140 + 36 × 120 = 4460 bytes.
    EXPECT_EQ(folder.read("demo.layout").size(), 140u + 36u * 120u);
}

TEST(LayoutTool, DemoPixelsFollowTheFrames) {
    TempFolder folder;
    ASSERT_EQ(run_tool("make " + kDemoSource + " -o " + folder.file("demo.layout")), 0);
    ASSERT_EQ(run_tool("draw " + folder.file("demo.layout") + " -o " + folder.file("demo.png")), 0);
    cairo_surface_t* png = cairo_image_surface_create_from_png(folder.file("demo.png").c_str());
    // On failure cairo returns a surface in an error state, not null, so the status has to be
    // checked before its size or pixels are used.
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 1020);
    EXPECT_EQ(cairo_image_surface_get_height(png), 300);
    // The stride counts bytes, so the row is found on the byte pointer before the cast to 32-bit
    // pixels. With 1020 pixels of 4 bytes a row takes 4080, and point (5, 5) lies at byte 5 × 4080
    // + 5 × 4 = 20420.
    auto at = [&](int x, int y) {
        const uint8_t* d = cairo_image_surface_get_data(png);
        return reinterpret_cast<const uint32_t*>(d + y * cairo_image_surface_get_stride(png))[x];
    };
    struct Row {
        const char* what;
        int x, y;
        uint32_t colour;
    };
    // Neighbouring points pin an edge to the exact pixel: x 144 is outline and 145 inside for
    // frame 10, x 267 is outline and 268 background for frame 1.
    const Row rows[] = {
        {"background (colour 0)", 5, 5, 0xFFC8C8C8u},
        {"frame 7 filled with face (colour 2)", 200, 140, 0xFFB4B4B4u},
        {"frame 5: its corner pixel stays background", 278, 66, 0xFFC8C8C8u},
        {"frame 5: an unbound scroller's rail, filled to its knob at the end (colour 2)", 340, 88, 0xFF141414u},
        {"frame 10: the outline in edge (colour 3)", 144, 200, 0xFF5A5A5Au},
        {"frame 10: the inside in face", 145, 200, 0xFFB4B4B4u},
        {"frame 1: the outline in face (scheme 1)", 144, 30, 0xFF82B482u},
        {"frame 1: the last column of the outline", 267, 30, 0xFF82B482u},
        {"frame 1: just outside", 268, 30, 0xFFC8C8C8u},
        {"frame 9: the top row in colour 1", 60, 178, 0xFF963CBEu},
        {"box variant 3: colour 1", 835, 144, 0xFF3CA03Cu},
        {"box variant 6: colour 1 at the centre", 595, 200, 0xFFFADC28u},
        {"box variant 6: colour 2 in the corner", 542, 180, 0xFF1E3CA0u},
    };
    for (const Row& row : rows) EXPECT_EQ(at(row.x, row.y), row.colour) << row.what;
    cairo_surface_destroy(png);
}
