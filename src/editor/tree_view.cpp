/*
 * Draws a tree of nodes on a cairo context and tells which node, port or input cell lies under a
 * point. KVui_DrawTree has the tree laid out first; links, icons, markers and node hit tests then
 * work from the displayX and displayY held in the nodes, so hits are right only after a layout.
 * The offsets used to draw ports and the zones used for clicks rest on the same inlet and outlet
 * counts. The icon sheets are shared state, loaded on demand and held until forget_struct_sheet.
 */
#include "editor/tree_view.h"

#include <algorithm>
#include <cstring>

#include "colour/drawing.h"
#include "colour/picture_files.h"
#include "engine/core/family_shape.h"
#include "engine/core/tree.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/evaluation/evaluation_preparation.h"
#include "platform/app_infos.h"
#include "platform/mac_roman.h"
#include "ui/toolkit/interface_pictures.h"
#include "ui/toolkit/shared_item_drawing.h"

namespace {

// Indexed by scale minus one. The array owns the sheets, while LoadStructImage hands out separate
// copies cut from them, so dropping a sheet leaves icons already given out intact.
cairo_surface_t* gstructlist[2] = {};  // the structure icons, and drawn at twice the size

// Offsets of n = 1..5 ports from the centre line.
constexpr int kPortOffsets[5][5] = {
    {0}, {-7, 7}, {-9, 0, 9}, {-10, -3, 3, 10}, {-12, -5, 0, 6, 13},
};

// Component icon numbers start at a base per family (indexed by type code).
constexpr short kIconBase[19] = {64, 64, 128, 256, 192, 384, 320, 448, 512, 576, 640, 704, 800, 928, 64, 768, 896, 832, 864};

// Indexed by label, not by cell: the compiled row passes its cell number straight through, the
// main row adds 4 and so starts at "X".
constexpr const char* kCellLabels[kCompiledMatrixCells] = {"i1", "i2", "i3", "i4", "X", "Y", "Z", "W", "A1", "A2", "A3", "A4"};

struct ModeTexts {
    const char* prefix;
    const char* selectors[8];  // selectors 6..13
};
constexpr ModeTexts kModeTexts[4] = {
    {"Constant Input Mode : ",
     {"X", "Y", "Time in %", "Time in sec", "Constant A", "Constant B", "Constant C", "Constant D"}},
    {"Audio Input Mode : ",
     {"X", "Y", "Time in %", "Time in sec", "Audio bass", "Audio Medium low", "Audio Medium high", "Audio high"}},
    {"Time Cycles Mode : ", {"X", "Y", "Time in sec", "Step 32", "Saw +-Pi", "Saw +-Pi", "Saw +-Pi", "Saw +-Pi"}},
    {"Sorvel Input Mode : ",
     {"X", "Y", "Z or Constant", "Time in sec", "Slope", "Elevation", "View/Sun x", "View/Sun y"}},
};

void set_rgb(cairo_t* ctx, double r, double g, double b) { cairo_set_source_rgba(ctx, r, g, b, 1.0); }

// Scales a unit circle to the rectangle. The path is not part of the state cairo_restore brings
// back, so it survives and is filled under the caller's own transform. An empty or inverted
// rectangle is turned away first, because a scale of zero would put the context into an error
// state that stops later drawing.
void fill_ellipse(cairo_t* ctx, double x0, double y0, double x1, double y1) {
    if (x1 <= x0 || y1 <= y0) return;
    cairo_save(ctx);
    cairo_translate(ctx, (x0 + x1) / 2.0, (y0 + y1) / 2.0);
    cairo_scale(ctx, (x1 - x0) / 2.0, (y1 - y0) / 2.0);
    cairo_new_path(ctx);
    cairo_arc(ctx, 0, 0, 1.0, 0, 6.283185307179586);
    cairo_restore(ctx);
    cairo_fill(ctx);
}

// 15 is half of kNodeBox. getsoninletHit and getfatheroutletHit measure from the same line, so
// they must change together with this.
double centre_line(const gfunc* node) { return node->displayX + 15.0; }

// One segment from each inlet k of the node to the point end(k) gives
// (none where it answers false), stroked once, 1 pixel wide, in the colour.
template <class End>
void stroke_inlet_links(cairo_t* ctx, const gfunc* node, double red, double green, double blue, End end) {
    cairo_save(ctx);
    cairo_new_path(ctx);
    cairo_set_line_width(ctx, 1.0);
    const int n = view_inputs(node->type);
    // The second bound keeps k below kMaxInputs, since the callers index fathers and selectors
    // with it.
    for (int k = 0; k < n && k < kMaxInputs; ++k) {
        double x = 0, y = 0;
        if (!end(k, &x, &y)) continue;
        cairo_move_to(ctx, centre_line(node) + port_offset(n, k + 1), node->displayY);
        cairo_line_to(ctx, x, y);
    }
    cairo_set_source_rgba(ctx, red, green, blue, 1.0);
    cairo_stroke(ctx);
    cairo_restore(ctx);
}

}  // namespace

// The family is checked before its shape is looked up, so an unknown type code never reaches
// family_input_count.
int view_inputs(short type) { return is_known_family(type) ? family_input_count(type) : 2; }
int view_outputs(short type) { return is_known_family(type) ? family_output_count(type) : 5; }

int port_offset(int n, int k) {
    // Keeps the table index valid: port_offset(3, 3) reads row 2, column 2 and gives 9, while
    // port_offset(3, 4) gives 0.
    if (n < 1 || n > 5 || k < 1 || k > n) return 0;
    return kPortOffsets[n - 1][k - 1];
}

// The cuts lie between the offsets of port_offset, so a click exactly on port k of n gives k. With
// four ports, drawn at -10, -3, 3 and 10, d = -5 is zone 2 and d = 0 is zone 3. Distance is not
// limited: a d far to one side counts as the outermost port there. An n outside 2..5 gives 1.
short port_zone(int n, int d) {
    switch (n) {
    case 2: return d < 0 ? 1 : 2;
    case 3: return d < -4 ? 1 : d <= 4 ? 2 : 3;
    case 4: return d < -5 ? 1 : d < 0 ? 2 : d <= 5 ? 3 : 4;
    case 5: return d < -7 ? 1 : d < -3 ? 2 : d <= 3 ? 3 : d <= 7 ? 4 : 5;
    default: return 1;
    }
}

// With three inlets and displayX 100, x = 106 lies 9 left of the centre line and gives inlet 1. A
// null node also answers 1, so the result does not prove that a node was there.
short getsoninletHit(const gfunc* node, short x) {
    return node ? port_zone(view_inputs(node->type), x - (node->displayX + 15)) : 1;
}

short getfatheroutletHit(const gfunc* node, short x) {
    return node ? port_zone(view_outputs(node->type), x - (node->displayX + 15)) : 1;
}

// Both rows give one label the same selector: "X" is cell 0 in the main tree and cell 4 in a
// compiled one, and both become 6. matrix_comment and drawinmatrix_link depend on this mapping.
short getinmatrixvalue(bool isCompiled, short cell) {
    if (!isCompiled) return short(cell + 6);
    return short(cell < 4 ? cell + 14 : cell + 2);
}

// Cells from 4 up stay enabled whatever the input count. With two inputs, cells 2 and 3 of the
// compiled row are off.
bool matrix_cell_enabled(bool isCompiled, short cell, short inputCount) {
    return !(isCompiled && cell < 4 && cell >= inputCount);
}

short KVui_Hit_inmatrix(e_uiteminfos*, Point where, Point origin, bool isCompiled, short inputCount) {
    if (where.v < origin.v || where.v >= origin.v + 16) return -1;
    const short cells = isCompiled ? kCompiledMatrixCells : kMainMatrixCells;
    // Cells are 16 wide on a pitch of 17, which leaves one dead column between neighbours: with
    // origin.h at 100, cell 2 takes 134 to 149 and 150 hits nothing. A disabled cell answers like
    // a miss.
    for (short k = 0; k < cells; ++k) {
        const int left = origin.h + kMatrixPitch * k;
        if (where.h >= left && where.h < left + 16) return matrix_cell_enabled(isCompiled, k, inputCount) ? k : short(-1);
    }
    return -1;
}

// Drawing and hit testing both take the origin from here, which keeps the row clickable where it
// is seen. Point takes the vertical value first.
Point tree_matrix_origin(Rect view) {
    const int cx = (view.left + view.right) / 2;
    return Point{int16_t(view.top + 1), int16_t(cx - 42)};
}

std::string matrix_comment(bool isCompiled, short selector, short mode) {
    // A mode outside 0..3 has no row in kModeTexts, so just the two coordinates keep a name.
    if (mode < 0 || mode > 3) {
        if (selector == 6) return "X";
        if (selector == 7) return "Y";
        return {};
    }
    const ModeTexts& m = kModeTexts[mode];
    // Mode 1 with selector 10 reads entry 4 and gives "Audio Input Mode : Audio bass".
    if (selector >= 6 && selector <= 13) return std::string(m.prefix) + m.selectors[selector - 6];
    if (isCompiled && selector >= 14 && selector <= 17)
        return std::string(m.prefix) + "CT input " + char('1' + selector - 14);
    return {};
}

void getinmatrixcomment(bool isCompiled, short selector) {
    const std::string text = matrix_comment(isCompiled, selector, gKorvaneWorld ? gKorvaneWorld->masterInputMode : 0);
    // The buffer holds a Pascal string: byte 0 is the length, so the text is cut at 255 bytes, and
    // no closing zero is written.
    const size_t n = std::min<size_t>(text.size(), 255);
    gAppInfos.textBuffer[0] = uint8_t(n);
    std::memcpy(gAppInfos.textBuffer + 1, text.data(), n);
}

// KVui_DrawTree and matrix_cell_at both ask this, so a change here moves the drawing of the row
// and its clicks together.
bool node_shows_matrix(const gfunc* node) {
    if (!node) return false;
    return !((node->type == kF11 && (node->id == 28 || node->id == 58)) || (node->type == kF12 && node->id == 0) ||
             (node->type == kF13 && node->id == 1));
}

// Family 3 with id 5 gives -(256 + 5) = -261. A family outside the table falls back to base 64.
short getTileIcon(short family, short id) {
    if (id > 126) return -127;
    const short base = family >= 0 && family < 19 ? kIconBase[family] : short(64);
    return short(-(base + id));
}

cairo_surface_t* LoadStructImage(short family, int scale) {
    // The sheet drawn at twice the size serves screens of scale 2 or more.
    const int s = scale >= 2 ? 2 : 1;
    // A reference into the cache, so what is assigned to it below is kept for the next call.
    cairo_surface_t*& sheet = gstructlist[s - 1];
    if (!sheet) {
        frefinfos f{};
        HFS_2_PSTRING(s == 2 ? "structlist@2x.png" : "structlist.png", f.name);
        sheet = QZ_lookforImageFile(&f, true);
        // The size checks and the cutting below need a valid image surface. Another kind is
        // released and its slot nulled, which leaves the slot open to a new attempt.
        if (sheet && (cairo_surface_status(sheet) != CAIRO_STATUS_SUCCESS ||
                      cairo_surface_get_type(sheet) != CAIRO_SURFACE_TYPE_IMAGE)) {
            cairo_surface_destroy(sheet);
            sheet = nullptr;
        }
        // Only the double size falls back, and it does so to scale 1, so the recursion ends after
        // one step.
        if (!sheet) return s == 2 ? LoadStructImage(family, 1) : nullptr;
    }
    // Columns run by input count and rows by output count, so families of the same shape share an
    // icon. Two inputs and one output at double size start at x = 48 * 1 * 2 = 96 and y = 0.
    const int x = kStructGrid * (view_inputs(family) - 1) * s, y = kStructGrid * (view_outputs(family) - 1) * s;
    if (cairo_image_surface_get_width(sheet) < x + kStructIcon * s ||
        cairo_image_surface_get_height(sheet) < y + kStructIcon * s)
        return nullptr;
    cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kStructIcon * s, kStructIcon * s);
    cairo_t* c = cairo_create(icon);
    cairo_set_source_surface(c, sheet, -x, -y);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_paint(c);
    cairo_destroy(c);
    // Set after the copy, whose offsets are in raw pixels. At s = 2 the image of 88 by 88 pixels
    // then draws as 44 by 44 units.
    cairo_surface_set_device_scale(icon, s, s);
    return icon;
}

void forget_struct_sheet() {
    for (cairo_surface_t*& sheet : gstructlist) {
        if (sheet) cairo_surface_destroy(sheet);
        sheet = nullptr;
    }
}

void drawmatrixitem(cairo_t* ctx, Rect cell, short label, bool highlighted, bool enabled) {
    cairo_save(ctx);
    // Highlighting wins over the enabled state for the colour, but a disabled cell gets neither
    // the dot nor the label.
    if (highlighted) set_rgb(ctx, 0.2, 1.0, 0.4);
    else if (enabled && label >= 0 && label < 4) set_rgb(ctx, 0.15, 0.2, 0.35);
    else set_rgb(ctx, 0.25, 0.25, 0.25);
    fill_ellipse(ctx, cell.left, cell.top, cell.right, cell.bottom);
    if (enabled) {
        set_rgb(ctx, 0.0, 0.0, 0.05);
        // This small dark dot straddles the lower edge of the cell, where the links of
        // drawinmatrix_link end.
        fill_ellipse(ctx, cell.left + 6, cell.top + 14, cell.right - 6, cell.bottom + 2);
        if (label >= 0 && label < kCompiledMatrixCells) {
            // A length byte and at most two characters, so four bytes hold each entry of
            // kCellLabels.
            unsigned char text[4];
            text[0] = uint8_t(std::strlen(kCellLabels[label]));
            std::memcpy(text + 1, kCellLabels[label], text[0]);
            e_uitextinfos style{8, 1, 0, 1};
            Rect r = cell;
            EDrawText(ctx, text, &r, &style, nullptr, normalcolor{255, 136, 136, 136});
        }
    }
    cairo_restore(ctx);
}

void KVui_Draw_inmatrix(cairo_t* ctx, Point origin, short selected, bool isCompiled, short inputCount) {
    const short cells = isCompiled ? kCompiledMatrixCells : kMainMatrixCells;
    for (short k = 0; k < cells; ++k) {
        const Rect r{origin.v, int16_t(origin.h + kMatrixPitch * k), int16_t(origin.v + 15),
                     int16_t(origin.h + kMatrixPitch * k + 15)};
        drawmatrixitem(ctx, r, isCompiled ? k : short(k + 4), k == selected,
                       matrix_cell_enabled(isCompiled, k, inputCount));
    }
}

void KVui_Drawlink(cairo_t* ctx, const gfunc* node, normalcolor colour) {
    if (!node) return;
    stroke_inlet_links(ctx, node, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0,
                       [&](int k, double* x, double* y) {
                           const gfunc* father = node->fathers[k];
                           // With a father set, the selector is the 1-based number of the father's
                           // outlet. For a father at displayX 100 with two outlets, selector 2
                           // ends the line at 100 + 15 + 7 = 122. A selector beyond the outlets
                           // lands on the centre line.
                           if (!father || node->selectors[k] <= 0) return false;
                           *x = centre_line(father) + port_offset(view_outputs(father->type), node->selectors[k]);
                           *y = father->displayY + 32;
                           return true;
                       });
}

void drawinmatrix_link(cairo_t* ctx, const gfunc* node, Point origin, bool isCompiled, bool selected) {
    if (!node) return;
    stroke_inlet_links(ctx, node, selected ? 0.5 : 0.0, 0.0, 0.0, [&](int k, double* x, double* y) {
        // A tree read from a file or put back by Undo leaves its master
        // inputs unset until it is next evaluated: drawn as it will be wired.
        const int s = node->selectors[k] == kSelectorUnset && !node->fathers[k] ? default_master_selector(node, k)
                                                                                : node->selectors[k];
        // Each formula is the cell's left edge plus 8. In the main tree selector 7 is cell 1, so
        // 17 + 8 = 25, the same as -94 + 17 * 7. The compiled row puts 14..17 first and 6..13 four
        // cells further right. Lower selectors draw nothing here; KVui_Drawlink reads them as
        // outlet numbers.
        if (s >= 6 && s <= 13) *x = isCompiled ? origin.h - 26 + 17 * s : origin.h - 94 + 17 * s;
        else if (isCompiled && s >= 14 && s <= 17) *x = origin.h - 230 + 17 * s;
        else return false;
        *y = origin.v + 16;
        return true;
    });
}

void KVui_DrawFuncIcon(cairo_t* ctx, const gfunc* node, short mode) {
    if (!node) return;
    cairo_surface_t* icon = LoadStructImage(node->type, QZ_targetScale(ctx));
    if (!icon) return;
    ItemDisplay display{};
    if (mode == 1 || mode == 2) {
        display.tintRed = mode == 2 ? 255 : 0;
        display.tintGreen = mode == 1 ? 255 : 0;
        display.maskFlag = 1;
        display.hilitMode = 0;
        display.state = 3;
    }
    QZdraw_image(ctx, icon, float(node->displayX), float(node->displayY), &display);
    ContextOwner owner(ctx);
    EDraw_PictItem(&owner,
                   Rect{int16_t(node->displayY + 6), int16_t(node->displayX + 3), int16_t(node->displayY + 25),
                        int16_t(node->displayX + 26)},
                   getTileIcon(node->type, node->id), nullptr, 0);
    // LoadStructImage made this image for the caller, so without the release each drawn node would
    // leak one.
    cairo_surface_destroy(icon);
}

void KVarb_DrawSShaderIcon(cairo_t* ctx, smalltree* tree, const gfunc* node) {
    sfuncSystem* w = gKorvaneWorld;
    // Nodes of a compiled tree leave here, so their uids are not compared with the ids the world
    // keeps.
    if (!w || !node || tree != static_cast<smalltree*>(w)) return;
    const int x = node->displayX, y = node->displayY;
    bool first = false;
    if (w->depthCueMode != 0 && w->keptIdA >= 0 && w->keptIdA == node->uid) {
        // The marker shows the shading colour opaque, and the world keeps it so.
        normalcolor& c = w->shadingColours[1];
        c.alpha = 255;
        cairo_save(ctx);
        cairo_rectangle(ctx, x + 25, y + 25, 4, 3);
        cairo_set_source_rgba(ctx, c.red / 255.0, c.green / 255.0, c.blue / 255.0, 1.0);
        cairo_fill(ctx);
        cairo_restore(ctx);
        first = true;
    }
    if (w->globalShading && w->keptIdB >= 0 && w->keptIdB == node->uid) {
        static const normalcolor kStops[3] = {{255, 204, 204, 204}, {255, 102, 102, 102}, {255, 0, 0, 0}};
        // When both markers fall on one node the gradient moves 5 to the left: at x = 100 it
        // starts at 120, and the colour block keeps its place from 125.
        const short x0 = short(first ? x + 20 : x + 25);
        PAINTGRADLINE(ctx, x0, short(x0 + 4), short(y + 25), 3, 3, kStops);
    }
}

void KVui_DrawTree(cairo_t* ctx, smalltree* tree, Rect view, bool isCompiled, short inputCount) {
    if (!ctx || !tree) return;
    // Must come first, because the drawing below and later clicks through tree_node_at read the
    // positions set here.
    arb_computelocations(tree, view);
    const int count = std::clamp<int>(tree->count, 0, kMaxNodes);
    const normalcolor ui{255, gAppInfos.uiColour[1], gAppInfos.uiColour[2], gAppInfos.uiColour[3]};
    const normalcolor black{255, 0, 0, 0};
    // Links go down before the icons, so the icons lie over them. Nodes of level 0 get no links
    // here.
    for (int k = count - 1; k >= 0; --k)
        if (tree->nodes[k].level != 0) KVui_Drawlink(ctx, &tree->nodes[k], k == tree->selected ? ui : black);
    // Later nodes paint over earlier ones. A node that is both selected and second marked shows as
    // selected.
    for (int k = 0; k < count; ++k) {
        const short mode = k == tree->selected ? 1 : k == tree->secondMarked ? 2 : 0;
        KVui_DrawFuncIcon(ctx, &tree->nodes[k], mode);
        KVarb_DrawSShaderIcon(ctx, tree, &tree->nodes[k]);
    }
    const Point origin = tree_matrix_origin(view);
    for (int k = count - 1; k >= 0; --k) {
        if (!node_shows_matrix(&tree->nodes[k])) continue;
        // The row is repainted for each node that shows it, over the links already drawn, and does
        // not appear if no node does.
        KVui_Draw_inmatrix(ctx, origin, -1, isCompiled, inputCount);
        drawinmatrix_link(ctx, &tree->nodes[k], origin, isCompiled, k == tree->selected);
    }
}

short tree_node_at(const smalltree* tree, Point p) {
    if (!tree) return -1;
    // Searching backwards gives the click to the icon painted last where boxes overlap. The far
    // edges are excluded: a node at displayX 100 takes 100 to 129.
    for (int k = std::clamp<int>(tree->count, 0, kMaxNodes) - 1; k >= 0; --k) {
        const gfunc& n = tree->nodes[k];
        if (n.displayX <= p.h && p.h < n.displayX + kNodeBox && n.displayY <= p.v && p.v < n.displayY + kNodeBox)
            return short(k);
    }
    return -1;
}
