// Makes the data files the program ships that are pictures or binary
// records: the default palette library "Palettes" and the default picture
// "DefaultPicture.png". Run once after changing them:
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvane_make_resources RESOURCES_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (!write_palettes(folder) || !write_default_picture(folder)) {
        std::fprintf(stderr, "korvane_make_resources: could not write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
