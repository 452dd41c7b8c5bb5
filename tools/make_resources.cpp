// Makes the data files the program ships that are pictures or binary
// records: the default palette library "Palettes", the default picture
// "DefaultPicture.png", the first picture sheet "rlist000.png" with the
// OK and Cancel icons of dialog frames and the splash picture "rim1056.png". Run once after changing them:
//     build/tools/korvane_make_resources resources
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "colour/palette_builtins.h"
#include "colour/palette_library.h"
#include "platform/atomic_save.h"

namespace {

struct Stop {
    uint8_t red, green, blue;
};

// Our own palettes after the built-ins 0..5 (those without random colours),
// which keep their slots: the default world colours with palette 1.
constexpr int kFirstOwnSlot = 6;
const std::initializer_list<Stop> kOwnPalettes[] = {
    {{0, 0, 0}, {60, 0, 90}, {200, 30, 40}, {255, 140, 0}, {255, 230, 120}},        // sunset
    {{0, 10, 40}, {0, 60, 120}, {0, 150, 190}, {120, 220, 230}, {255, 255, 255}},   // ocean
    {{10, 30, 10}, {30, 90, 20}, {110, 160, 50}, {200, 210, 120}},                  // forest
    {{40, 25, 10}, {120, 80, 40}, {190, 150, 90}, {240, 220, 180}},                 // earth
    {{0, 0, 0}, {120, 0, 0}, {255, 60, 0}, {255, 200, 0}, {255, 255, 255}},         // fire
    {{10, 20, 60}, {80, 140, 200}, {200, 230, 255}, {255, 255, 255}},               // ice
    {{0, 0, 0}, {255, 255, 255}},                                                   // grey ramp
    {{255, 0, 0}, {255, 150, 0}, {255, 255, 0}, {0, 200, 0}, {0, 80, 255}, {140, 0, 200}, {255, 0, 0}},  // rainbow
    {{0, 0, 0}, {110, 50, 20}, {220, 120, 60}, {255, 210, 160}},                    // copper
};

bool write_palettes(const std::string& folder) {
    cpalettelib lib{};
    for (cpalette& p : lib.palettes) p.count = 0;
    for (short n = 0; n < kFirstOwnSlot; ++n) define_cpalette(&lib.palettes[n], n);
    int slot = kFirstOwnSlot;
    for (const auto& stops : kOwnPalettes) {
        cpalette& p = lib.palettes[slot++];
        p.count = int32_t(stops.size());
        int i = 0;
        for (const Stop& s : stops) p.colours[i++] = {255, s.red, s.green, s.blue};
    }
    const std::vector<uint8_t> bytes = cpalettelib_image(lib);
    return atomic_save(folder + "/Palettes", bytes);
}

// A 256 × 256 picture of our own: a hue sweep under soft rings and a fine grid,
// so picture inputs show position, scale and orientation at a glance.
bool write_default_picture(const std::string& folder) {
    constexpr int kSide = 256;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* sweep = cairo_pattern_create_linear(0, 0, kSide, kSide);
    cairo_pattern_add_color_stop_rgb(sweep, 0.0, 0.90, 0.25, 0.20);
    cairo_pattern_add_color_stop_rgb(sweep, 0.35, 0.95, 0.80, 0.25);
    cairo_pattern_add_color_stop_rgb(sweep, 0.65, 0.20, 0.65, 0.45);
    cairo_pattern_add_color_stop_rgb(sweep, 1.0, 0.15, 0.25, 0.70);
    cairo_set_source(cr, sweep);
    cairo_paint(cr);
    cairo_pattern_destroy(sweep);
    cairo_set_line_width(cr, 6);
    for (int k = 1; k <= 5; ++k) {
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12 * k);
        cairo_arc(cr, kSide / 2.0, kSide / 2.0, k * 22.0, 0, 2 * M_PI);
        cairo_stroke(cr);
    }
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    for (int k = 32; k < kSide; k += 32) {
        cairo_move_to(cr, k + 0.5, 0);
        cairo_line_to(cr, k + 0.5, kSide);
        cairo_move_to(cr, 0, k + 0.5);
        cairo_line_to(cr, kSide, k + 0.5);
    }
    cairo_stroke(cr);
    // The top-left corner marked, so a flipped input shows at once.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 8, 8, 24, 24);
    cairo_fill(cr);
    cairo_destroy(cr);
    const std::string path = folder + "/DefaultPicture.png";
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

// Icon k of the first sheet (8 × 8 cells of 32 × 32 pixels): a rounded
// button face, lighter when up, darker when pressed, with a mark drawn by
// `mark` in the cell's coordinates.
template <class Mark>
void draw_icon(cairo_t* cr, int k, double red, double green, double blue, bool pressed, Mark mark) {
    cairo_save(cr);
    cairo_translate(cr, (k % 8) * 32, (k / 8) * 32);
    const double f = pressed ? 0.6 : 1.0;
    cairo_new_sub_path(cr);
    cairo_arc(cr, 8, 8, 6, M_PI, 1.5 * M_PI);
    cairo_arc(cr, 24, 8, 6, 1.5 * M_PI, 2 * M_PI);
    cairo_arc(cr, 24, 24, 6, 0, 0.5 * M_PI);
    cairo_arc(cr, 8, 24, 6, 0.5 * M_PI, M_PI);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, red * f, green * f, blue * f);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    mark(cr);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The first picture sheet: OK up and pressed (icons 4, 5), Cancel up and
// pressed (6, 7); the other cells are empty.
bool write_first_sheet(const std::string& folder) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 256);
    cairo_t* cr = cairo_create(s);
    auto check = [](cairo_t* c) {
        cairo_move_to(c, 10, 16);
        cairo_line_to(c, 14, 21);
        cairo_line_to(c, 22, 11);
    };
    auto cross = [](cairo_t* c) {
        cairo_move_to(c, 11, 11);
        cairo_line_to(c, 21, 21);
        cairo_move_to(c, 21, 11);
        cairo_line_to(c, 11, 21);
    };
    draw_icon(cr, 4, 0.25, 0.60, 0.30, false, check);
    draw_icon(cr, 5, 0.25, 0.60, 0.30, true, check);
    draw_icon(cr, 6, 0.70, 0.25, 0.22, false, cross);
    draw_icon(cr, 7, 0.70, 0.25, 0.22, true, cross);
    cairo_destroy(cr);
    const std::string path = folder + "/rlist000.png";
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

// The splash picture: the program's name over a sweep of its own colours.
bool write_splash_picture(const std::string& folder) {
    constexpr int kWidth = 460, kHeight = 250;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* sweep = cairo_pattern_create_linear(0, 0, kWidth, kHeight);
    cairo_pattern_add_color_stop_rgb(sweep, 0.0, 0.10, 0.05, 0.25);
    cairo_pattern_add_color_stop_rgb(sweep, 0.5, 0.55, 0.10, 0.45);
    cairo_pattern_add_color_stop_rgb(sweep, 1.0, 0.95, 0.55, 0.20);
    cairo_set_source(cr, sweep);
    cairo_paint(cr);
    cairo_pattern_destroy(sweep);
    cairo_set_line_width(cr, 5);
    for (int k = 1; k <= 6; ++k) {
        cairo_set_source_rgba(cr, 1, 1, 1, 0.05 * k);
        cairo_arc(cr, kWidth * 0.78, kHeight * 0.3, k * 24.0, 0, 2 * M_PI);
        cairo_stroke(cr);
    }
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 64);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, 28, kHeight - 40);
    cairo_show_text(cr, "Korvane");
    cairo_destroy(cr);
    const std::string path = folder + "/rim1056.png";
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvane_make_resources RESOURCES_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (!write_palettes(folder) || !write_default_picture(folder) || !write_first_sheet(folder) ||
        !write_splash_picture(folder)) {
        std::fprintf(stderr, "korvane_make_resources: could not write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
