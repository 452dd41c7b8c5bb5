// Makes the component icons of the picture sheets "rlist064" .. "rlist960",
// the shading icons of the first sheet "rlist000" and the highlight picture
// "rimhilit.tif". Each component's icon is its one-node preset rendered at
// the size the tree view and the component pop-ups show (23 × 19 pixels)
// through the component's own row, in a world started with a fixed seed, so
// the sheets can be made again byte for byte and change when a component's
// picture changes. An icon sits in the cell the tree view's icon number
// names (sheet number / 64, cell number mod 64). A shading icon is the
// start-up world's tree (or, for the main-out functions, a colour-giving
// component) rendered through that colour function; the two sound options
// are drawn. The rest of "rlist000" (the dialogs' icons) is made by
// korvane_make_resources, which runs first. The sheets are made again at
// twice the size ("rlist064@2x" ..), the icons rendered at twice the size,
// for screens of scale 2. Run after changing a component:
//     build/tools/korvane_make_resources resources
//     build/tools/korvane_make_icons resources
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "colour/access_pix.h"
#include "colour/pixel_buffer.h"
#include "colour/picture_encoding.h"
#include "editor/tree_view.h"
#include "engine/core/component_row.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/shading/colour_functions.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_job.h"
#include "platform/atomic_save.h"
#include "tool_documents.h"
#include "ui/toolkit/interface_pictures.h"

namespace {

constexpr int kSeed = 1991;
// What the tree view and the pop-ups show of a cell: x + 3 .. x + 26, y + 6 .. y + 25.
constexpr int kIconWidth = 23;
constexpr int kIconHeight = 19;
constexpr int kHolderIcon = 127;
constexpr int kHighlightSide = 64;
// Shading icons of the first sheet: the sound options, the colour functions
// and the main-out functions (colour function 12 onward on a colour-giving
// tree), as the shading pop-up numbers them.
constexpr int kSoundIcons = 30;
constexpr int kColourFunctionIcons = 32, kColourFunctions = 15;
constexpr int kMainOutIcons = 48, kFirstMainOut = 12, kMainOuts = 5;

// The sheets at `scale` pixels per unit (a device scale, so that what is
// drawn on them is drawn in units).
struct Sheets {
    cairo_surface_t* sheet[kPictureSheets] = {};
    explicit Sheets(int scale) {
        for (cairo_surface_t*& s : sheet) {
            s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSheetSide * scale, kSheetSide * scale);
            cairo_surface_set_device_scale(s, scale, scale);
        }
    }
    ~Sheets() {
        for (cairo_surface_t* s : sheet) cairo_surface_destroy(s);
    }
};

// Renders the world's tree at icon size with antialias into the cell,
// opaque; false when the render did not finish.
bool render_icon(sfuncSystem* world, cairo_surface_t* sheet, int x, int y) {
    // A sheet of scale 2 takes the picture rendered at twice the size.
    double scaleX = 1, scaleY = 1;
    cairo_surface_get_device_scale(sheet, &scaleX, &scaleY);
    const int s = int(scaleX), w = kIconWidth * s, h = kIconHeight * s;
    renderjob jobs[kRenderJobs] = {};
    AccessPix picture{};
    if (!Korvane_SetUpQuartzRender(nullptr, jobs, world, Rect{0, 0, int16_t(h), int16_t(w)}, w, h, &picture))
        return false;
    const bool finished = KV_MultiProcRender(jobs, 1) == kRenderFinished;
    if (finished) {
        cairo_surface_flush(sheet);
        uint8_t* data = cairo_image_surface_get_data(sheet);
        const int stride = cairo_image_surface_get_stride(sheet);
        for (int r = 0; r < h; ++r) {
            const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture.base) +
                                                                 size_t(r) * size_t(picture.rowBytes));
            auto* to = reinterpret_cast<uint32_t*>(data + size_t(y * s + r) * size_t(stride)) + x * s;
            for (int c = 0; c < w; ++c) to[c] = from[c] | 0xFF000000u;
        }
        cairo_surface_mark_dirty(sheet);
    }
    QZ_DisposeAccessPix(&picture);
    return finished;
}

// A drawing context on one icon cell of a sheet, cleared to black, ready to
// draw in the green the interface uses for its own marks.
cairo_t* begin_green_icon(cairo_surface_t* sheet, int x, int y) {
    cairo_t* cr = cairo_create(sheet);
    cairo_translate(cr, x, y);
    cairo_rectangle(cr, 0, 0, kIconWidth, kIconHeight);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.0, 250 / 255.0, 153 / 255.0);
    cairo_set_line_width(cr, 1.5);
    return cr;
}

// The compiled-tree holder's icon: a small tree of three nodes in the
// colour the pop-ups give compiled trees, on black.
void draw_holder_icon(cairo_surface_t* sheet, int x, int y) {
    cairo_t* cr = begin_green_icon(sheet, x, y);
    cairo_move_to(cr, 6, 5);
    cairo_line_to(cr, 11.5, 14);
    cairo_line_to(cr, 17, 5);
    cairo_stroke(cr);
    for (const auto& [cx, cy] : {std::pair{6.0, 5.0}, {17.0, 5.0}, {11.5, 14.0}}) {
        cairo_arc(cr, cx, cy, 3, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
}

// The sound options' icons: a circle (the drone's circular path) and a
// line (the direct path), in the interface's green on black.
void draw_sound_icon(cairo_surface_t* sheet, int x, int y, bool circular) {
    cairo_t* cr = begin_green_icon(sheet, x, y);
    if (circular) {
        cairo_arc(cr, kIconWidth / 2.0, kIconHeight / 2.0, 6.5, 0, 2 * M_PI);
    } else {
        cairo_move_to(cr, 4, kIconHeight - 5);
        cairo_line_to(cr, kIconWidth - 4, 5);
    }
    cairo_stroke(cr);
    cairo_arc(cr, circular ? kIconWidth / 2.0 + 6.5 : kIconWidth - 4, circular ? kIconHeight / 2.0 : 5, 2.2, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_destroy(cr);
}

// The shading icons into the first sheet, read from the folder.
bool write_shading_icons(sfuncSystem* world, const std::string& folder, int scale, short startTreeType,
                         short startTreeId) {
    const std::string path = folder + (scale == 1 ? "/rlist000.png" : "/rlist000@2x.png");
    cairo_surface_t* sheet = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(sheet) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_width(sheet) != kSheetSide * scale ||
        cairo_image_surface_get_height(sheet) != kSheetSide * scale) {
        std::fprintf(stderr, "korvane_make_icons: %s is missing (korvane_make_resources writes it)\n", path.c_str());
        cairo_surface_destroy(sheet);
        return false;
    }
    cairo_surface_set_device_scale(sheet, scale, scale);
    bool ok = true;
    for (int k = 0; k < 2; ++k) {
        const SheetCell at = sheet_cell(kSoundIcons + k);
        draw_sound_icon(sheet, at.x, at.y, k == 0);
    }
    for (int k = 0; k < kColourFunctions + kMainOuts; ++k) {
        const bool mainOut = k >= kColourFunctions;
        const short index = short(mainOut ? kFirstMainOut + k - kColourFunctions : k);
        world->colorFuncIndex = index;
        if (mainOut) arb_presetinit(world, kF24, family_table(kF24)->defaultId);
        else arb_presetinit(world, startTreeType, startTreeId);
        arb_setColorfunc(world, index, true);
        const SheetCell at = sheet_cell(mainOut ? kMainOutIcons + k - kColourFunctions : kColourFunctionIcons + k);
        ok &= render_icon(world, sheet, at.x, at.y);
    }
    ok &= cairo_surface_write_to_png(sheet, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    return ok;
}

// The highlight picture pressed buttons and selected nodes are lit with: a
// glossy light band over a soft glow, opaque.
bool write_highlight(const std::string& folder) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kHighlightSide, kHighlightSide);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 0, 0, kHighlightSide);
    cairo_pattern_add_color_stop_rgb(body, 0.0, 0.55, 0.60, 0.68);
    cairo_pattern_add_color_stop_rgb(body, 0.45, 0.30, 0.34, 0.42);
    cairo_pattern_add_color_stop_rgb(body, 1.0, 0.12, 0.14, 0.20);
    cairo_set_source(cr, body);
    cairo_paint(cr);
    cairo_pattern_destroy(body);
    cairo_pattern_t* glow = cairo_pattern_create_radial(kHighlightSide / 2.0, kHighlightSide * 0.75, 0,
                                                        kHighlightSide / 2.0, kHighlightSide * 0.75, kHighlightSide * 0.6);
    cairo_pattern_add_color_stop_rgba(glow, 0.0, 0.85, 0.90, 1.0, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1.0, 0.85, 0.90, 1.0, 0.0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 0, 0, kHighlightSide * 0.5);
    cairo_pattern_add_color_stop_rgba(gloss, 0.0, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(gloss, 1.0, 1, 1, 1, 0.05);
    cairo_rectangle(cr, 0, 0, kHighlightSide, kHighlightSide * 0.5);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    cairo_destroy(cr);
    std::vector<uint8_t> bytes;
    const bool encoded = encode_tiff(s, 0, &bytes);
    cairo_surface_destroy(s);
    return encoded && atomic_save(folder + "/rimhilit.tif", bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvane_make_icons RESOURCES_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    sfuncSystem* world = start_tool_world(kSeed);
    if (!world) {
        std::fprintf(stderr, "korvane_make_icons: the program did not start\n");
        return 1;
    }
    // One band: the same pixels whatever the machine.
    KV_SetRenderBands(1);
    const short startTreeType = world->nodes[0].type, startTreeId = world->nodes[0].id;
    const short startColourFunction = world->colorFuncIndex;
    bool ok = true;
    // The sheets at scale 1 and, for screens of scale 2, at twice the size ("@2x").
    for (int scale = 1; scale <= 2; ++scale) {
        world->colorFuncIndex = startColourFunction;
        Sheets sheets(scale);
        std::map<int, std::string> placed;
        for (short type = 1; type <= 18; ++type) {
            const FamilyTable* family = family_table(type);
            if (!family) continue;
            for (int i = 0; i < family->rowCount; ++i) {
                const short id = family->rows[i].id;
                const int number = -getTileIcon(type, id);
                const std::string who = std::string(family->shape->name) + " id " + std::to_string(id);
                if (number == kHolderIcon || !placed.emplace(number, who).second) {
                    std::fprintf(stderr, "korvane_make_icons: %s falls on icon %d, already taken\n", who.c_str(), number);
                    ok = false;
                    continue;
                }
                const SheetCell at = sheet_cell(number);
                // Each preset starts from the start-up colour function, so one
                // icon never depends on the one made before it.
                world->colorFuncIndex = startColourFunction;
                arb_presetinit(world, type, id);
                if (!render_icon(world, sheets.sheet[at.sheet], at.x, at.y)) {
                    std::fprintf(stderr, "korvane_make_icons: %s did not render\n", who.c_str());
                    ok = false;
                }
            }
        }
        arb_setColorfunc(world, startColourFunction, true);
        if (!write_shading_icons(world, folder, scale, startTreeType, startTreeId)) {
            std::fprintf(stderr, "korvane_make_icons: the shading icons were not written\n");
            ok = false;
        }
        arb_setColorfunc(world, startColourFunction, true);
        const SheetCell holder = sheet_cell(kHolderIcon);
        draw_holder_icon(sheets.sheet[holder.sheet], holder.x, holder.y);
        char name[32];
        // Sheet 0 is the dialogs' sheet, made with the other interface pictures.
        for (int k = 1; k < kPictureSheets; ++k) {
            std::snprintf(name, sizeof name, "/rlist%03d%s.png", k * kSheetIcons, scale == 1 ? "" : "@2x");
            if (cairo_surface_write_to_png(sheets.sheet[k], (folder + name).c_str()) != CAIRO_STATUS_SUCCESS) {
                std::fprintf(stderr, "korvane_make_icons: could not write %s%s\n", folder.c_str(), name);
                ok = false;
            }
        }
    }
    if (!write_highlight(folder)) {
        std::fprintf(stderr, "korvane_make_icons: could not write %s/rimhilit.tif\n", folder.c_str());
        ok = false;
    }
    return ok ? 0 : 1;
}
