// Makes the data files the program ships that are pictures or binary
// records: the default palette library "Palettes", the default picture
// "DefaultPicture.png", the first picture sheet "rlist000.png" with the
// check-box and radio icons and the OK and Cancel icons of dialog frames,
// the splash picture "rim1056.png", the pictures of the picture slider
// (rim753 to rim759), the colour pop-up's palettes (rim1100 to rim1109) and
// the tree view's structure icons "structlist.png" and the sound open
// dialog's play button (rim12300, rim12301).
// The interface pictures are written again at twice the size, with "@2x"
// before the ending, for screens of scale 2.
// Given a second folder, it also writes the pictures of the ui-demo's
// controls window there. Run once after changing them:
//     build/tools/korvane_make_resources resources tools/demo
#include <cairo.h>

#include <algorithm>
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

// Writes the surface as a PNG file and releases it.
bool save_png(cairo_surface_t* s, const std::string& path) {
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

// A surface of w × h units at `scale` pixels per unit and a context on it
// drawing in units, and the ending of its file name ("@2x" at scale 2).
cairo_t* scaled_canvas(cairo_format_t format, int w, int h, int scale, cairo_surface_t** surface) {
    *surface = cairo_image_surface_create(format, w * scale, h * scale);
    cairo_t* cr = cairo_create(*surface);
    cairo_scale(cr, scale, scale);
    return cr;
}
std::string scale_suffix(int scale) { return scale == 1 ? "" : "@" + std::to_string(scale) + "x"; }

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
    return save_png(s, folder + "/DefaultPicture.png");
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

// The small marks drawn 16 × 16 at a cell's top-left corner: a check box
// empty (icon 0) and set (icon 1), a radio button off (2) and on (3).
void draw_small_marks(cairo_t* cr) {
    for (int k = 0; k < 4; ++k) {
        cairo_save(cr);
        cairo_translate(cr, k * 32, 0);
        cairo_set_line_width(cr, 1);
        if (k < 2) {
            cairo_rectangle(cr, 1.5, 1.5, 13, 13);
            cairo_set_source_rgb(cr, 0.97, 0.97, 0.97);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0.25, 0.25, 0.3);
            cairo_stroke(cr);
            if (k == 1) {
                cairo_set_line_width(cr, 2.5);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_set_source_rgb(cr, 0.15, 0.45, 0.8);
                cairo_move_to(cr, 4, 8);
                cairo_line_to(cr, 7, 11.5);
                cairo_line_to(cr, 12, 4.5);
                cairo_stroke(cr);
            }
        } else {
            cairo_arc(cr, 8, 8, 6.5, 0, 2 * M_PI);
            cairo_set_source_rgb(cr, 0.97, 0.97, 0.97);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0.25, 0.25, 0.3);
            cairo_stroke(cr);
            if (k == 3) {
                cairo_arc(cr, 8, 8, 3.5, 0, 2 * M_PI);
                cairo_set_source_rgb(cr, 0.15, 0.45, 0.8);
                cairo_fill(cr);
            }
        }
        cairo_restore(cr);
    }
}

// The first picture sheet: the small marks (icons 0 to 3), OK up and
// pressed (icons 4, 5), Cancel up and pressed (6, 7); the other cells are
// empty.
bool write_first_sheet(const std::string& folder, int scale) {
    cairo_surface_t* s = nullptr;
    cairo_t* cr = scaled_canvas(CAIRO_FORMAT_ARGB32, 256, 256, scale, &s);
    draw_small_marks(cr);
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
    return save_png(s, folder + "/rlist000" + scale_suffix(scale) + ".png");
}

// The splash picture: the program's name over a sweep of its own colours.
bool write_splash_picture(const std::string& folder, int scale) {
    constexpr int kWidth = 460, kHeight = 250;
    cairo_surface_t* s = nullptr;
    cairo_t* cr = scaled_canvas(CAIRO_FORMAT_RGB24, kWidth, kHeight, scale, &s);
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
    return save_png(s, folder + "/rim1056" + scale_suffix(scale) + ".png");
}

// The scale the interface pictures are being written at: 1, then 2 for
// screens of scale 2 ("@2x" files, twice the pixels of the same picture).
int gScale = 1;

// Writes "rim" + number, w × h units, drawn by `paint` in its own coordinates.
template <class Paint>
bool write_rim(const std::string& folder, int number, int w, int h, Paint paint) {
    cairo_surface_t* s = nullptr;
    cairo_t* cr = scaled_canvas(CAIRO_FORMAT_ARGB32, w, h, gScale, &s);
    paint(cr, w, h);
    cairo_destroy(cr);
    return save_png(s, folder + "/rim" + std::to_string(number) + scale_suffix(gScale) + ".png");
}

void rounded(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// An arrow button of the picture slider, 22 × 16, pointing left or right.
auto arrow_button(bool left, bool pressed) {
    return [left, pressed](cairo_t* cr, int w, int h) {
        rounded(cr, 0.5, 0.5, w - 1, h - 1, 4);
        const double f = pressed ? 0.55 : 0.85;
        cairo_set_source_rgb(cr, 0.55 * f, 0.62 * f, 0.72 * f);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        const double mid = h / 2.0, cx = w / 2.0;
        cairo_move_to(cr, left ? cx - 4 : cx + 4, mid);
        cairo_line_to(cr, left ? cx + 3 : cx - 3, mid - 5);
        cairo_line_to(cr, left ? cx + 3 : cx - 3, mid + 5);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    };
}

// The rail of the picture slider: a groove, filled before the knob.
auto rail_piece(bool filled) {
    return [filled](cairo_t* cr, int w, int h) {
        cairo_rectangle(cr, 0, h / 2.0 - 3, w, 6);
        if (filled) cairo_set_source_rgb(cr, 0.20, 0.50, 0.85);
        else cairo_set_source_rgb(cr, 0.30, 0.30, 0.33);
        cairo_fill(cr);
    };
}

// The picture slider: rim753/754 arrows, 755/756 the rail before and after
// the knob, 757 the knob, 758/759 the arrows pressed.
bool write_slider_pictures(const std::string& folder) {
    auto knob = [](cairo_t* cr, int w, int h) {
        rounded(cr, 0.5, 0.5, w - 1, h - 1, 2);
        cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.25);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
    return write_rim(folder, 753, 22, 16, arrow_button(true, false)) &&
           write_rim(folder, 754, 22, 16, arrow_button(false, false)) &&
           write_rim(folder, 755, 8, 16, rail_piece(true)) && write_rim(folder, 756, 8, 16, rail_piece(false)) &&
           write_rim(folder, 757, 6, 16, knob) && write_rim(folder, 758, 22, 16, arrow_button(true, true)) &&
           write_rim(folder, 759, 22, 16, arrow_button(false, true));
}

// The sound open dialog's play button, 32 × 32: rim12300 a play triangle,
// rim12301 while the sound plays, lit, with the square a click stops it by.
bool write_play_pictures(const std::string& folder) {
    auto button = [](bool playing) {
        return [playing](cairo_t* cr, int w, int h) {
            rounded(cr, 0.5, 0.5, w - 1, h - 1, 6);
            if (playing) cairo_set_source_rgb(cr, 0.15, 0.55, 0.35);
            else cairo_set_source_rgb(cr, 0.47, 0.53, 0.61);
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            if (playing) {
                cairo_rectangle(cr, w / 2.0 - 6, h / 2.0 - 6, 12, 12);
            } else {
                cairo_move_to(cr, w / 2.0 - 5, h / 2.0 - 8);
                cairo_line_to(cr, w / 2.0 + 8, h / 2.0);
                cairo_line_to(cr, w / 2.0 - 5, h / 2.0 + 8);
                cairo_close_path(cr);
            }
            cairo_fill(cr);
        };
    };
    return write_rim(folder, 12300, 32, 32, button(false)) && write_rim(folder, 12301, 32, 32, button(true));
}

// A flat tile w × h in the colour with a number of dots, for the demo's
// check boxes and radio cells.
auto tile(double red, double green, double blue, int dots) {
    return [=](cairo_t* cr, int w, int h) {
        rounded(cr, 0.5, 0.5, w - 1, h - 1, 3);
        cairo_set_source_rgb(cr, red, green, blue);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        for (int k = 0; k < dots; ++k) {
            cairo_arc(cr, (k + 1) * w / double(dots + 1), h / 2.0, std::min(w, h) / 8.0, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    };
}

// The demo's pictures: rim760–762 a three-state check box, rim763 the
// picture of a set check box, rim764–767 the selector by value, rim768–771
// the picture cells of a radio grid, rim772 an image of three choices and
// rim773 the ring drawn over the chosen one.
bool write_demo_pictures(const std::string& folder) {
    bool ok = true;
    for (int k = 0; k < 3; ++k) ok = ok && write_rim(folder, 760 + k, 24, 24, tile(0.3 + 0.3 * k, 0.35, 0.6 - 0.2 * k, k));
    ok = ok && write_rim(folder, 763, 24, 24, tile(0.2, 0.65, 0.3, 1));
    for (int k = 0; k < 4; ++k) {
        ok = ok && write_rim(folder, 764 + k, 140, 20, [k](cairo_t* cr, int w, int h) {
            for (int i = 0; i < 4; ++i) {
                rounded(cr, i * w / 4.0 + 1.5, 1.5, w / 4.0 - 3, h - 3, 3);
                if (i == k) cairo_set_source_rgb(cr, 0.15, 0.45, 0.8);
                else cairo_set_source_rgb(cr, 0.75, 0.77, 0.8);
                cairo_fill(cr);
            }
        });
    }
    for (int k = 0; k < 4; ++k) ok = ok && write_rim(folder, 768 + k, 24, 24, tile(0.8, 0.3 + 0.15 * k, 0.2, k + 1));
    ok = ok && write_rim(folder, 772, 140, 30, [](cairo_t* cr, int w, int h) {
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, (i + 0.5) * w / 3.0, h / 2.0, 9, 0, 2 * M_PI);
            cairo_set_source_rgb(cr, 0.3 + 0.25 * i, 0.5, 0.8 - 0.25 * i);
            cairo_fill(cr);
        }
    });
    ok = ok && write_rim(folder, 773, 46, 28, [](cairo_t* cr, int w, int h) {
        cairo_set_line_width(cr, 3);
        cairo_arc(cr, w / 2.0, h / 2.0, 12, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1, 0.85, 0.1);
        cairo_stroke(cr);
    });
    return ok;
}

}  // namespace

// The palette pictures of the colour pop-up, rim1100 + colour scheme
// (schemes 0 to 9): hues across, light to dark down, with a grey column at
// the right; each scheme a little less saturated. Colours are read from the
// screen, so any picture serves; these give a wide choice.
bool write_colour_palettes(const std::string& folder) {
    bool ok = true;
    for (int scheme = 0; scheme < 10 && ok; ++scheme) {
        const double saturation = 1.0 - 0.08 * scheme;
        ok = write_rim(folder, 1100 + scheme, 176, 96, [saturation](cairo_t* cr, int w, int h) {
            const int hues = w - 16;
            for (int x = 0; x < w; ++x) {
                for (int y = 0; y < h; ++y) {
                    const double light = 1.0 - double(y) / (h - 1);
                    double r = light, g = light, b = light;
                    if (x < hues) {
                        const double hue = 6.0 * x / hues;
                        const double c = saturation * (1.0 - std::fabs(2.0 * light - 1.0));
                        const double m = light - c / 2;
                        const double k = c * (1.0 - std::fabs(std::fmod(hue, 2.0) - 1.0));
                        const int sextant = int(hue) % 6;
                        const double rgb[6][3] = {{c, k, 0}, {k, c, 0}, {0, c, k}, {0, k, c}, {k, 0, c}, {c, 0, k}};
                        r = rgb[sextant][0] + m, g = rgb[sextant][1] + m, b = rgb[sextant][2] + m;
                    }
                    cairo_set_source_rgb(cr, r, g, b);
                    cairo_rectangle(cr, x, y, 1, 1);
                    cairo_fill(cr);
                }
            }
        });
    }
    return ok;
}

// The tree view's structure icons: one 44 × 44 icon per family shape on a
// 48-pixel grid, column inputs − 1 and row outputs − 1 (4 × 5 cells; the
// three cells no family has stay empty). Each is a node's 30-pixel box with
// its inlets along the top and outlets along the bottom, at the offsets the
// view draws its links to, from the centre line x = 15.
bool write_struct_icons(const std::string& folder, int scale) {
    static const int kOffsets[5][5] = {{0}, {-7, 7}, {-9, 0, 9}, {-10, -3, 3, 10}, {-12, -5, 0, 6, 13}};
    // (inputs, outputs) of the seventeen families.
    static const int kShapes[17][2] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5},
                                       {3, 1}, {3, 2}, {3, 3}, {3, 4}, {4, 1}, {4, 2}, {4, 3}, {4, 4}};
    constexpr int kGrid = 48;
    cairo_surface_t* s = nullptr;
    cairo_t* cr = scaled_canvas(CAIRO_FORMAT_ARGB32, 4 * kGrid, 5 * kGrid, scale, &s);
    for (const auto& shape : kShapes) {
        const int inputs = shape[0], outputs = shape[1];
        cairo_save(cr);
        cairo_translate(cr, kGrid * (inputs - 1), kGrid * (outputs - 1));
        rounded(cr, 1.5, 3.5, 27, 25, 5);
        cairo_pattern_t* body = cairo_pattern_create_linear(0, 3, 0, 29);
        cairo_pattern_add_color_stop_rgb(body, 0.0, 0.78, 0.80, 0.84);
        cairo_pattern_add_color_stop_rgb(body, 1.0, 0.42, 0.45, 0.52);
        cairo_set_source(cr, body);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(body);
        cairo_set_source_rgb(cr, 0.15, 0.16, 0.20);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        auto port = [&](double x, double y) {
            cairo_arc(cr, x, y, 2.2, 0, 2 * M_PI);
            cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0.15, 0.16, 0.20);
            cairo_stroke(cr);
        };
        for (int k = 0; k < inputs; ++k) port(15.5 + kOffsets[inputs - 1][k], 2.5);
        for (int k = 0; k < outputs; ++k) port(15.5 + kOffsets[outputs - 1][k], 29.5);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    return save_png(s, folder + "/structlist" + scale_suffix(scale) + ".png");
}

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: korvane_make_resources RESOURCES_FOLDER [DEMO_FOLDER]\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = write_palettes(folder) && write_default_picture(folder);
    // The interface pictures at scale 1 and, for screens of scale 2, at 2.
    for (gScale = 1; ok && gScale <= 2; ++gScale)
        ok = write_first_sheet(folder, gScale) && write_splash_picture(folder, gScale) &&
             write_slider_pictures(folder) && write_colour_palettes(folder) && write_struct_icons(folder, gScale) &&
             write_play_pictures(folder);
    gScale = 1;
    if (!ok) {
        std::fprintf(stderr, "korvane_make_resources: could not write into %s\n", folder.c_str());
        return 1;
    }
    if (argc == 3 && !write_demo_pictures(argv[2])) {
        std::fprintf(stderr, "korvane_make_resources: could not write into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
