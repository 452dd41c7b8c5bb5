// The tree view headless: its pixels on an image surface (links, icons,
// matrix, markers, with and without the icon sheet), what lies under a
// point (inlets, outlets, matrix cells) and the matrix's help texts.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "editor/tree_view.h"
#include "engine/evaluation/evaluation_preparation.h"
#include "platform/app_infos.h"
#include "platform/string_list.h"
#include "treefiles/edit_command_fixture.h"

using namespace editcmd;

namespace {

struct Rgb {
    int r, g, b;
};

// A 300 × 200 white surface the view is drawn on.
struct Canvas {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 200);
    cairo_t* ctx = cairo_create(surface);
    Canvas() {
        cairo_set_source_rgb(ctx, 1, 1, 1);
        cairo_paint(ctx);
    }
    ~Canvas() {
        cairo_destroy(ctx);
        cairo_surface_destroy(surface);
    }
    Rgb at(int x, int y) {
        cairo_surface_flush(surface);
        const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        const uint32_t px = reinterpret_cast<const uint32_t*>(row)[x];
        return {int(px >> 16 & 255), int(px >> 8 & 255), int(px & 255)};
    }
};

constexpr Rect kView{0, 0, 200, 300};

// Two nodes: an f21 on X and Y (drawn at (132, 53)) feeding an f11 on the
// output row (at (132, 95)), which is selected.
const std::vector<Row> kTwoNodes = {{kF21, 0, 0, 0, {kX, kY}}, {kF11, 0, 1, 0, {out(0, 1)}}};

struct SheetFolder {
    std::string saved = gAppInfos.resourcesFolder.path;
    explicit SheetFolder(const std::string& folder) {
        gAppInfos.resourcesFolder.path = folder;
        forget_struct_sheet();
    }
    ~SheetFolder() {
        gAppInfos.resourcesFolder.path = saved;
        forget_struct_sheet();
    }
};

}  // namespace

TEST(TreeView, PixelsOnAnImageSurface) {
    const std::string empty = (std::filesystem::temp_directory_path() / "korvane-no-sheet").string();
    std::filesystem::create_directories(empty);
    struct Case {
        const char* what;
        bool sheet;
        int depthCue, globalShading;
        short second;
    };
    const Case cases[] = {
        {"with the sheet", true, 1, 0, -1},
        {"both markers, second selection", true, 1, 1, 0},
        {"no structlist.png", false, 1, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditSession s;
        s.build(kTwoNodes);
        SheetFolder folder(c.sheet ? std::string(resources_folder()) : empty);
        sfuncSystem* w = s.world();
        w->selected = 1;
        w->secondMarked = c.second;
        w->depthCueMode = int16_t(c.depthCue);
        w->globalShading = uint8_t(c.globalShading);
        w->keptIdA = 0;
        w->keptIdB = 0;
        w->shadingColours[1] = normalcolor{0, 10, 200, 30};
        const uint8_t savedUi[4] = {gAppInfos.uiColour[0], gAppInfos.uiColour[1], gAppInfos.uiColour[2], gAppInfos.uiColour[3]};
        gAppInfos.uiColour[0] = 255, gAppInfos.uiColour[1] = 255, gAppInfos.uiColour[2] = 0, gAppInfos.uiColour[3] = 255;
        Canvas canvas;
        KVui_DrawTree(canvas.ctx, w, kView, false, 4);
        std::copy(savedUi, savedUi + 4, gAppInfos.uiColour);
        ASSERT_EQ(w->nodes[0].displayX, 132);
        ASSERT_EQ(w->nodes[0].displayY, 53);
        ASSERT_EQ(w->nodes[1].displayY, 95);
        // The selected node's link in the UI colour, half on each of the two
        // columns of x = 147: from its inlet (147, 95) to the outlet (147, 85).
        const Rgb link = canvas.at(147, 90);
        EXPECT_GT(link.r, 200);
        EXPECT_LT(link.g, 160);
        EXPECT_GT(link.b, 200);
        // The depth-cue marker, 4 × 3 at (x + 25, y + 25), opaque.
        const Rgb marker = canvas.at(158, 79);
        EXPECT_EQ(marker.r, 10);
        EXPECT_EQ(marker.g, 200);
        EXPECT_EQ(marker.b, 30);
        EXPECT_EQ(w->shadingColours[1].alpha, 255);
        // The band of the second shading node moves to x + 20 beside it.
        const Rgb band = canvas.at(152, 79);
        if (c.globalShading) {
            EXPECT_GT(band.r, 150);
            EXPECT_EQ(band.r, band.b);
        }
        // Matrix cell 0 ("X") of the main tree in its grey, left of its label.
        const Rgb cell = canvas.at(108 + 3, 1 + 7);
        EXPECT_EQ(cell.r, 64);
        EXPECT_EQ(cell.b, 64);
        // A link into cell "X" ends at the cell's centre on the row's bottom
        // edge: the segment from inlet (140, 53) to (116, 17) passes (118, 20).
        bool dark = false;
        for (int dx = -1; dx <= 1; ++dx) dark = dark || canvas.at(118 + dx, 20).r < 200;
        EXPECT_TRUE(dark);
        // Icons: the selected node tinted green, the second selection red,
        // the plain node grey-blue; nothing without the sheet.
        const Rgb selected = canvas.at(140, 110), other = canvas.at(140, 68);
        if (!c.sheet) {
            EXPECT_EQ(selected.r + selected.g + selected.b, 3 * 255);
            EXPECT_EQ(other.r + other.g + other.b, 3 * 255);
        } else {
            EXPECT_GT(selected.g, selected.r + 40);
            if (c.second == 0) EXPECT_GT(other.r, other.g + 40);
            else EXPECT_GE(other.b, other.r);
        }
    }
}

// A tree read from a file, or put back by Undo or a dialog's Cancel, keeps
// its master inputs unset until its next evaluation: their links were not
// drawn meanwhile. They are drawn as the evaluation wires them.
TEST(TreeView, UnsetMasterInputsAreDrawnLinkedAsTheyWillBeWired) {
    EditSession s;
    s.build(kTwoNodes);
    sfuncSystem* w = s.world();
    w->nodes[0].selectors[0] = w->nodes[0].selectors[1] = kSelectorUnset;
    Canvas canvas;
    KVui_DrawTree(canvas.ctx, w, kView, false, 4);
    // The segment from inlet (140, 53) into cell "X" at (116, 17) passes (118, 20).
    bool dark = false;
    for (int dx = -1; dx <= 1; ++dx) dark = dark || canvas.at(118 + dx, 20).r < 200;
    EXPECT_TRUE(dark);
    EXPECT_EQ(w->nodes[0].selectors[0], kSelectorUnset);  // drawing changes nothing
    gfunc point{};
    point.inputKind = 12;
    const struct {
        const gfunc* node;
        int16_t expected[kMaxInputs];
    } rows[] = {{&w->nodes[0], {6, 7, 8, 9}}, {&point, {6, 7, 6, 7}}};
    for (const auto& r : rows)
        for (int i = 0; i < kMaxInputs; ++i) EXPECT_EQ(default_master_selector(r.node, i), r.expected[i]) << i;
}

TEST(TreeView, CompiledTreeMatrixGreysTheInputsTheHolderLacks) {
    EditSession s;
    s.build(kTwoNodes);
    Canvas canvas;
    KVui_Draw_inmatrix(canvas.ctx, Point{20, 10}, 5, true, 2);
    struct Case {
        short cell;
        Rgb colour;
    };
    // Cells 0, 1 enabled inputs, 2 and 3 disabled, 4 plain, 5 highlighted.
    const Case cases[] = {{0, {38, 51, 89}}, {1, {38, 51, 89}}, {2, {64, 64, 64}}, {3, {64, 64, 64}},
                          {4, {64, 64, 64}}, {5, {51, 255, 102}}};
    for (const Case& c : cases) {
        const Rgb px = canvas.at(10 + 17 * c.cell + 3, 20 + 7);
        EXPECT_EQ(px.r, c.colour.r) << c.cell;
        EXPECT_EQ(px.g, c.colour.g) << c.cell;
        EXPECT_EQ(px.b, c.colour.b) << c.cell;
    }
    // A disabled cell has no label and no shadow ellipse: its middle bottom stays grey.
    EXPECT_EQ(canvas.at(10 + 17 * 2 + 7, 20 + 13).r, 64);
}

TEST(TreeView, InletAndOutletZones) {
    struct Case {
        int n, d;
        short zone;
    };
    const Case cases[] = {
        {1, -20, 1}, {1, 20, 1},  {2, -1, 1}, {2, 0, 2},   {3, -5, 1},  {3, -4, 2}, {3, 4, 2},  {3, 5, 3},
        {4, -6, 1},  {4, -5, 2},  {4, -1, 2}, {4, 0, 3},   {4, 5, 3},   {4, 6, 4},  {5, -8, 1}, {5, -7, 2},
        {5, -4, 2},  {5, -3, 3},  {5, 3, 3},  {5, 4, 4},   {5, 7, 4},   {5, 8, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(port_zone(c.n, c.d), c.zone) << c.n << " " << c.d;
    // The node's own counts choose the zones: f25 has five outlets, an
    // unknown family two inlets and five outlets.
    gfunc node{};
    node.displayX = 100;
    node.type = kF25;
    EXPECT_EQ(getfatheroutletHit(&node, 115 + 8), 5);
    EXPECT_EQ(getsoninletHit(&node, 115 + 8), 2);
    node.type = 14;
    EXPECT_EQ(getfatheroutletHit(&node, 115 - 8), 1);
    EXPECT_EQ(view_outputs(14), 5);
    EXPECT_EQ(view_inputs(14), 2);
    EXPECT_EQ(port_offset(5, 4), 6);
    EXPECT_EQ(port_offset(2, 3), 0);  // a selector beyond the outputs: the centre line
}

TEST(TreeView, MatrixCellsAndTheirSelectors) {
    struct Value {
        bool compiled;
        short cell, selector;
    };
    const Value values[] = {{false, 0, 6}, {false, 7, 13}, {true, 0, 14}, {true, 3, 17}, {true, 4, 6}, {true, 11, 13}};
    for (const Value& v : values) EXPECT_EQ(getinmatrixvalue(v.compiled, v.cell), v.selector);
    struct Hit {
        Point where;
        bool compiled;
        short inputs, cell;
    };
    const Point o{10, 100};
    const Hit hits[] = {
        {{10, 100}, false, 4, 0},   {{25, 115}, false, 4, 0},  {{26, 100}, false, 4, -1}, {{9, 100}, false, 4, -1},
        {{10, 116}, false, 4, -1},  {{10, 117}, false, 4, 1},  {{10, 219}, false, 4, 7},  {{10, 236}, false, 4, -1},
        {{10, 236}, true, 4, 8},    {{10, 287}, true, 4, 11},  {{10, 134}, true, 2, -1},  {{10, 117}, true, 2, 1},
        {{10, 168}, true, 1, 4},
    };
    for (const Hit& h : hits)
        EXPECT_EQ(KVui_Hit_inmatrix(nullptr, h.where, o, h.compiled, h.inputs), h.cell) << h.where.v << "," << h.where.h;
    // The view's row: (top + 1, centre − 42).
    EXPECT_EQ(tree_matrix_origin(kView).v, 1);
    EXPECT_EQ(tree_matrix_origin(kView).h, 108);
}

TEST(TreeView, HelpTextsOfTheMatrix) {
    const char* table[8][4] = {
        {"X", "X", "X", "X"},
        {"Y", "Y", "Y", "Y"},
        {"Time in %", "Time in %", "Time in sec", "Z or Constant"},
        {"Time in sec", "Time in sec", "Step 32", "Time in sec"},
        {"Constant A", "Audio bass", "Saw +-Pi", "Slope"},
        {"Constant B", "Audio Medium low", "Saw +-Pi", "Elevation"},
        {"Constant C", "Audio Medium high", "Saw +-Pi", "View/Sun x"},
        {"Constant D", "Audio high", "Saw +-Pi", "View/Sun y"},
    };
    const char* prefixes[4] = {"Constant Input Mode : ", "Audio Input Mode : ", "Time Cycles Mode : ",
                               "Sorvel Input Mode : "};
    for (short mode = 0; mode < 4; ++mode)
        for (bool compiled : {false, true}) {
            for (short s = 6; s <= 13; ++s)
                EXPECT_EQ(matrix_comment(compiled, s, mode), std::string(prefixes[mode]) + table[s - 6][mode]);
            for (short s = 14; s <= 17; ++s)
                EXPECT_EQ(matrix_comment(compiled, s, mode),
                          compiled ? std::string(prefixes[mode]) + "CT input " + char('1' + s - 14) : "");
        }
    struct Outside {
        short mode, selector;
        const char* text;
    };
    const Outside outside[] = {{4, 6, "X"}, {-1, 7, "Y"}, {4, 8, ""}, {7, 14, ""}, {0, 5, ""}, {0, 18, ""}};
    for (const Outside& o : outside) EXPECT_EQ(matrix_comment(true, o.selector, o.mode), o.text);
    // The shared buffer takes the world's mode.
    TestWorld w;
    w->masterInputMode = 1;
    getinmatrixcomment(false, 10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(gAppInfos.textBuffer + 1), gAppInfos.textBuffer[0]),
              "Audio Input Mode : Audio bass");
}

TEST(TreeView, IconsAndTheNoMatrixComponents) {
    struct Icon {
        short family, id, icon;
    };
    const Icon icons[] = {{kF11, 3, -67}, {kF21, 0, -128}, {kF44, 5, -805}, {kF25, 127, -127}, {kF22, 200, -127},
                          {14, 2, -66}, {kF14, 1, -865}};
    for (const Icon& i : icons) EXPECT_EQ(getTileIcon(i.family, i.id), i.icon) << i.family << " " << i.id;
    struct Matrix {
        short family, id;
        bool shown;
    };
    const Matrix rows[] = {{kF11, 28, false}, {kF11, 58, false}, {kF12, 0, false}, {kF13, 1, false},
                           {kF11, 0, true},   {kF12, 1, true},   {kF21, 0, true}};
    for (const Matrix& m : rows) {
        gfunc n{};
        n.type = m.family;
        n.id = m.id;
        EXPECT_EQ(node_shows_matrix(&n), m.shown) << m.family << " " << m.id;
    }
    // The sheet's icon of a family sits at column inputs − 1, row outputs − 1.
    SheetFolder folder{std::string(resources_folder())};
    cairo_surface_t* icon = LoadStructImage(kF25);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(icon), 44);
    cairo_surface_destroy(icon);
}

TEST(TreeView, NodeHitsPreferTheLaterNode) {
    EditSession s;
    s.build(kTwoNodes);
    sfuncSystem* w = s.world();
    w->nodes[0].displayX = 10, w->nodes[0].displayY = 10;
    w->nodes[1].displayX = 20, w->nodes[1].displayY = 20;
    struct Case {
        Point p;
        short node;
    };
    const Case cases[] = {{{15, 15}, 0}, {{25, 25}, 1}, {{39, 39}, 1}, {{39, 50}, -1}, {{9, 10}, -1}};
    for (const Case& c : cases) EXPECT_EQ(tree_node_at(w, c.p), c.node) << c.p.v << "," << c.p.h;
}
