/*
 * Draws shapes, shadows, gradients, text and pictures on cairo contexts in a space with y growing
 * downwards. The painting calls work between a save and a restore, so colours and transforms do
 * not leak to the caller. Shadows are painted into a separate 8-bit mask, blurred and then drawn
 * in the shared shadow colour. Text goes through a Pango layout, and QZ_SetTextDrawStyle leaves
 * its mode and colours on the context for later strings. Highlighted pictures are first built as
 * new images, partly by cairo operators and partly by per-pixel procedures.
 */
#include "colour/drawing.h"

#include <atomic>

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "colour/colour_blend.h"
#include "colour/drawn_texts.h"
#include "colour/font_names.h"
#include "colour/pixel_buffer.h"
#include "colour/quartz_record.h"
#include "platform/app_infos.h"
#include "platform/mac_roman.h"

namespace {

void set_colour(cairo_t* ctx, const float c[4]) { cairo_set_source_rgba(ctx, c[0], c[1], c[2], c[3]); }

void rect_path(cairo_t* ctx, FloatRect r) { cairo_rectangle(ctx, r.x, r.y, r.width, r.height); }

void round_box_path(cairo_t* ctx, FloatRect r, double radius) {
    // A radius above half the shorter side would make the corner arcs overlap; at that limit the
    // short sides become half circles.
    radius = std::clamp(radius, 0.0, std::min(double(r.width), double(r.height)) / 2);
    const double x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    // Without a new sub-path the first arc would be joined by a line to the current point. The
    // straight sides need no calls of their own, as cairo_arc draws a line from the end of the
    // previous arc.
    cairo_new_sub_path(ctx);
    cairo_arc(ctx, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(ctx, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(ctx, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(ctx, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(ctx);
}

void oval_path(cairo_t* ctx, FloatRect r) {
    // An empty rectangle adds no path: scaling by 0 would put the whole context into an error
    // state.
    if (!(r.width > 0) || !(r.height > 0)) return;
    cairo_save(ctx);
    cairo_translate(ctx, r.x + r.width / 2.0, r.y + r.height / 2.0);
    cairo_scale(ctx, r.width / 2.0, r.height / 2.0);
    cairo_new_sub_path(ctx);
    cairo_arc(ctx, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(ctx);
}

std::atomic<uint64_t> gShadowMaskPixels{0};

// A mask side larger than any screen: beyond it nothing is drawn.
constexpr double kLargestMaskSide = 16384;

// One horizontal and one vertical running box sum over an 8-bit mask.
void box_blur_pass(uint8_t* data, int w, int h, int stride, int radius) {
    // A copy of the row or column, since the running sum still needs old values after their pixels
    // are overwritten.
    std::vector<uint8_t> line(size_t(std::max(w, h)));
    const int window = 2 * radius + 1;
    const auto blur_line = [&](uint8_t* first, int n, ptrdiff_t step) {
        for (int i = 0; i < n; ++i) line[size_t(i)] = first[i * step];
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < n) ? line[size_t(i)] : 0;
        for (int i = 0; i < n; ++i) {
            first[i * step] = uint8_t(sum / window);
            const int out = i - radius, in = i + radius + 1;
            if (out >= 0) sum -= line[size_t(out)];
            if (in < n) sum += line[size_t(in)];
        }
    };
    for (int y = 0; y < h; ++y) blur_line(data + ptrdiff_t(y) * stride, w, 1);
    for (int x = 0; x < w; ++x) blur_line(data + x, h, stride);
}

// Draws the shadow of what `shape` paints into the box (x, y, w, h): the
// shape's coverage, blurred (three box passes approximate a Gaussian of
// about blur/2), in the shadow colour, offset by (dx, dy) in this y-down space.
// Only the part of the shadow inside the context's clip is worked out (with
// the blur's reach around it, so that part is exact): an item far larger than
// the window costs what the window shows of it, not what it claims.
template <typename Shape>
void draw_shadow(cairo_t* ctx, double x, double y, double w, double h, double dx, double dy, double blur,
                 Shape shape) {
    // Blur 6 gives radius 3 and pad 10: three passes spread the coverage by 3 pixels each, 9 in
    // all, and one pixel is spare.
    const int radius = std::max(1, int(blur / 2));
    const int pad = 3 * radius + 1;
    if (!(w > 0) || !(h > 0)) return;
    double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
    cairo_clip_extents(ctx, &cx1, &cy1, &cx2, &cy2);
    const ShadowMaskBox box = shadow_mask_box(x, y, w, h, dx, dy, pad, 3 * radius, cx1, cy1, cx2, cy2);
    if (box.width <= 0 || box.height <= 0) return;
    gShadowMaskPixels.fetch_add(uint64_t(box.width) * uint64_t(box.height), std::memory_order_relaxed);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, box.width, box.height);
    cairo_t* m = cairo_create(mask);
    // Lets shape draw in the caller's coordinates, while the mask's first pixel stands for box.x,
    // box.y.
    cairo_translate(m, -box.x, -box.y);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    shape(m);
    cairo_destroy(m);
    // Cairo must finish its own drawing before the bytes are changed directly, and must be told
    // afterwards that they changed.
    cairo_surface_flush(mask);
    for (int i = 0; i < 3; ++i)
        box_blur_pass(cairo_image_surface_get_data(mask), box.width, box.height, cairo_image_surface_get_stride(mask),
                      radius);
    cairo_surface_mark_dirty(mask);
    cairo_save(ctx);
    set_colour(ctx, gQZ.shadowColor);
    cairo_mask_surface(ctx, mask, box.x + dx, box.y + dy);
    cairo_restore(ctx);
    cairo_surface_destroy(mask);
}

// The text drawing mode and colours set by QZ_SetTextDrawStyle, kept with
// the context (cairo has no text mode of its own).
struct TextDrawState {
    int mode = 0;  // 0 fill, 1 outline, 2 fill and outline
    float fill[4] = {0, 0, 0, 1};
    float stroke[4] = {0, 0, 0, 1};
};

const cairo_user_data_key_t kTextStateKey{};

// Finds the text state of a context, creating it with the default colours on first use. Cairo runs
// the deleter when the context is destroyed, so callers must not free it. If it cannot be
// attached, a single shared state is returned instead.
TextDrawState* text_state(cairo_t* ctx) {
    auto* s = static_cast<TextDrawState*>(cairo_get_user_data(ctx, &kTextStateKey));
    if (!s) {
        s = new TextDrawState;
        if (cairo_set_user_data(ctx, &kTextStateKey, s, [](void* p) { delete static_cast<TextDrawState*>(p); }) !=
            CAIRO_STATUS_SUCCESS) {
            delete s;
            static TextDrawState fallback;
            return &fallback;
        }
    }
    return s;
}

// Builds a layout for a length-prefixed Mac Roman string; the caller releases it with
// g_object_unref. The two low bits of faceEffect are bold and italic, and also select the font
// name: family 2 with bold reads entry 2 · 4 + 1 = 9.
PangoLayout* text_layout(cairo_t* ctx, const TextStyle* style, const unsigned char* text) {
    const int face = style->faceEffect & 3;
    PangoFontDescription* desc = pango_font_description_new();
    // The slot's fontconfig family; the face bits choose weight and slant.
    pango_font_description_set_family(desc, gfontfamilies[(style->family % 8) * 4 + face]);
    pango_font_description_set_weight(desc, (face & 1) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, (face & 2) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // An absolute size is in device units, so the font map's resolution does not rescale it; a
    // size below 1 is raised to 1.
    pango_font_description_set_absolute_size(desc, std::max(1, int(style->size)) * double(PANGO_SCALE));
    PangoLayout* layout = pango_cairo_create_layout(ctx);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    std::string utf8;
    mac_roman_to_utf8(text, &utf8);  // the length byte is read unsigned: up to 255 characters
    utf8 = visible_text(utf8);       // a NUL shows escaped rather than reaching the text library
    pango_layout_set_text(layout, utf8.c_str(), int(utf8.size()));
    return layout;
}

// Draws the layout with its baseline starting at (x, y) in the mode.
void show_layout(cairo_t* ctx, PangoLayout* layout, double x, double y, int mode, const float fill[4],
                 const float stroke[4]) {
    // Pango places a layout by its top-left corner, so the baseline distance is taken off y.
    const double baseline = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
    cairo_save(ctx);
    cairo_new_path(ctx);
    cairo_move_to(ctx, x, y - baseline);
    if (mode == 0) {
        set_colour(ctx, fill);
        pango_cairo_show_layout(ctx, layout);
    } else {
        pango_cairo_layout_path(ctx, layout);
        if (mode == 2) {
            set_colour(ctx, fill);
            cairo_fill_preserve(ctx);
        }
        set_colour(ctx, stroke);
        cairo_stroke(ctx);
    }
    cairo_restore(ctx);
}

void paint_image_at(cairo_t* ctx, cairo_surface_t* image, double x, double y, double alpha) {
    cairo_set_source_surface(ctx, image, x, y);
    if (alpha >= 1.0) cairo_paint(ctx);
    else cairo_paint_with_alpha(ctx, alpha);
}

uint32_t ch(uint32_t px, int shift) { return (px >> shift) & 255u; }

}  // namespace

uint64_t shadow_mask_pixels() { return gShadowMaskPixels.load(std::memory_order_relaxed); }

// Finds the part of the shadow mask worth computing, in whole pixels counted from the uncut mask's
// corner. With x = 0, w = 100, pad 10, reach 9, dx = 5.5 and a clip from 0 to 40, left is −10,
// first stays 0 and last falls from 120 to ceil(44.5) + 9 = 54.
ShadowMaskBox shadow_mask_box(double x, double y, double w, double h, double dx, double dy, int pad, int reach,
                              double cx1, double cy1, double cx2, double cy2) {
    ShadowMaskBox box;
    for (double v : {x, y, w, h, dx, dy, cx1, cy1, cx2, cy2})
        if (!std::isfinite(v)) return box;
    if (w <= 0 || h <= 0) return box;
    // The whole mask (its origin where the shape's box less the pad is, as
    // drawn whole), then whole pixels cut off each side that the clip does
    // not show once the mask is moved by the offset, keeping the blur's
    // reach around what shows so those pixels are exact.
    const double left = x - pad, top = y - pad;
    double first = 0, firstRow = 0;
    double last = std::ceil(w) + 2.0 * pad, lastRow = std::ceil(h) + 2.0 * pad;
    first = std::max(first, std::floor(cx1 - dx - left) - reach);
    firstRow = std::max(firstRow, std::floor(cy1 - dy - top) - reach);
    last = std::min(last, std::ceil(cx2 - dx - left) + reach);
    lastRow = std::min(lastRow, std::ceil(cy2 - dy - top) + reach);
    if (last <= first || lastRow <= firstRow || last - first > kLargestMaskSide || lastRow - firstRow > kLargestMaskSide)
        return box;
    // first and firstRow are whole numbers, so a cut mask keeps the same sub-pixel alignment as
    // the uncut one.
    box.x = left + first;
    box.y = top + firstRow;
    box.width = int(last - first);
    box.height = int(lastRow - firstRow);
    return box;
}

cairo_t* QZ_OpenContext(cairo_surface_t* port) {
    if (!port) return nullptr;
    // cairo_create reports failure through the status of the context it returns, and even a failed
    // context has to be destroyed.
    cairo_t* ctx = cairo_create(port);
    if (cairo_status(ctx) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(ctx);
        return nullptr;
    }
    return ctx;  // cairo's origin is already the top-left corner, y down
}

void QZ_CloseContext(cairo_surface_t* port, cairo_t* ctx) {
    if (!ctx) return;
    cairo_surface_flush(port ? port : cairo_get_target(ctx));
    cairo_destroy(ctx);
}

// Builds four L-shaped corner marks as a path that the caller releases with cairo_path_destroy.
// The 1 × 1 surface only provides a context to record the path; nothing is drawn on it.
cairo_path_t* QZMpath_RectCorners(double x0, double y0, double x1, double y1, double length) {
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    const double xs[2] = {x0, x1}, ys[2] = {y0, y1};
    for (int cy = 0; cy < 2; ++cy)
        for (int cx = 0; cx < 2; ++cx) {
            const double x = xs[cx], y = ys[cy];
            // The arms point inward when x0 < x1 and y0 < y1: from corner 0.5, 0.5 with length 4
            // the mark runs 0.5, 4.5 to 0.5, 0.5 to 4.5, 0.5.
            const double ix = cx == 0 ? length : -length, iy = cy == 0 ? length : -length;
            cairo_move_to(cr, x, y + iy);
            cairo_line_to(cr, x, y);
            cairo_line_to(cr, x + ix, y);
        }
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return path;
}

void QZpath_Arrow(cairo_t* ctx, FloatRect r, float angle) {
    cairo_save(ctx);
    cairo_translate(ctx, r.x + r.width / 2.0, r.y + r.height / 2.0);
    cairo_rotate(ctx, angle);
    // Set after the rotation, so the unit triangle is stretched first and then turned: width and
    // height belong to the arrow, not to the page. At angle 0 the tip points up.
    cairo_scale(ctx, r.width, r.height);
    cairo_move_to(ctx, -0.5, 0.5);
    cairo_line_to(ctx, 0.5, 0.5);
    cairo_line_to(ctx, 0, -0.5);
    cairo_close_path(ctx);
    cairo_restore(ctx);  // the path keeps its device coordinates
}

void QZ_paintRoundBox(cairo_t* ctx, FloatRect r, float radius, const float colour[4]) {
    cairo_save(ctx);
    // cairo_save does not cover the path, so one left by the caller is discarded here; otherwise
    // it would be filled as well.
    cairo_new_path(ctx);
    round_box_path(ctx, r, radius);
    set_colour(ctx, colour);
    cairo_fill(ctx);
    cairo_restore(ctx);
}

void QZ_frameRoundBox(cairo_t* ctx, FloatRect r, float radius, int lineWidth, const float colour[4]) {
    cairo_save(ctx);
    cairo_new_path(ctx);
    round_box_path(ctx, r, radius);
    set_colour(ctx, colour);
    cairo_set_line_width(ctx, lineWidth);
    cairo_stroke(ctx);
    cairo_restore(ctx);
}

void QZ_paintOval(cairo_t* ctx, FloatRect r, const float colour[4]) {
    cairo_save(ctx);
    cairo_new_path(ctx);
    oval_path(ctx, r);
    set_colour(ctx, colour);
    cairo_fill(ctx);
    cairo_restore(ctx);
}

void QZ8_paintOval(cairo_t* ctx, FloatRect r, float grey) {
    const float colour[4] = {grey, grey, grey, 1.0f};
    QZ_paintOval(ctx, r, colour);
}

void QZ_paintShadowedRect(cairo_t* ctx, FloatRect r, const float colour[4]) {
    // Drawn first so that the rectangle covers it. The mask is filled opaque, which makes the
    // shadow's strength independent of the alpha in colour.
    draw_shadow(ctx, r.x, r.y, r.width, r.height, 5.5, 5.0, 6.0, [&](cairo_t* m) {
        rect_path(m, r);
        cairo_fill(m);
    });
    cairo_save(ctx);
    cairo_new_path(ctx);
    rect_path(ctx, r);
    set_colour(ctx, colour);
    cairo_fill(ctx);
    cairo_restore(ctx);
}

// Fills the same path three times: lighter one unit up and left, darker one unit down and right,
// then the colour itself on top, leaving thin rims. A channel of 0.5 gives 0.75 for the light and
// 0.125 for the dark pass.
void QZMPath_fillEmboss(cairo_t* ctx, const cairo_path_t* path, const float colour[4]) {
    if (!path) return;
    const float light[4] = {colour[0] + (1 - colour[0]) * 0.5f, colour[1] + (1 - colour[1]) * 0.5f,
                            colour[2] + (1 - colour[2]) * 0.5f, colour[3]};
    const float dark[4] = {colour[0] * 0.25f, colour[1] * 0.25f, colour[2] * 0.25f, colour[3]};
    const struct {
        double offset;
        const float* c;
    } passes[3] = {{-1, light}, {1, dark}, {0, colour}};
    for (const auto& pass : passes) {
        cairo_save(ctx);
        cairo_new_path(ctx);
        cairo_translate(ctx, pass.offset, pass.offset);
        cairo_append_path(ctx, path);
        set_colour(ctx, pass.c);
        cairo_fill(ctx);
        cairo_restore(ctx);
    }
}

// Falls linearly with k toward 0.5 / passes for the widest stroke. With 9 passes k = 1 gives about
// 0.80 and k = 9 about 0.06. passes must not be 0.
float fuzzy_pass_alpha(int k, int passes) {
    const float a0 = std::min(8.0f / float(passes), 1.0f);
    return a0 + (float(k) / float(passes)) * (0.5f / float(passes) - a0);
}

void QZ_drawFuzzyLine(cairo_t* ctx, float x0, float y0, float x1, float y1, int passes, const float colour[4]) {
    cairo_save(ctx);
    cairo_set_line_cap(ctx, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(ctx, CAIRO_LINE_JOIN_ROUND);
    const auto stroke = [&](double width, float alpha) {
        cairo_new_path(ctx);
        cairo_move_to(ctx, x0, y0);
        cairo_line_to(ctx, x1, y1);
        cairo_set_line_width(ctx, width);
        cairo_set_source_rgba(ctx, colour[0], colour[1], colour[2], alpha);
        cairo_stroke(ctx);
    };
    if (passes <= 1) {
        stroke(1.0, colour[3]);
    } else {
        // Widest and faintest first, so the narrow, denser strokes build up over them. The alpha
        // of colour counts only in the single-stroke case.
        for (int k = passes; k >= 1; --k) stroke(k, fuzzy_pass_alpha(k, passes));
    }
    cairo_restore(ctx);
}

namespace {

uint32_t premultiplied(const normalcolor& c) {
    const uint32_t a = c.alpha;
    const auto pm = [a](uint32_t v) { return (v * a + 127u) / 255u; };
    return (a << 24) | (pm(c.red) << 16) | (pm(c.green) << 8) | pm(c.blue);
}

// The strip image of a gradient box (8 × n or n × 8) tiled over the clipped
// rectangle, without antialiasing.
void fill_gradient(cairo_t* ctx, Rect r, const normalcolor* table, bool vertical) {
    // table must hold one colour per pixel along the gradient: h entries when vertical, w
    // otherwise.
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w < 1 || h < 1 || !table) return;
    const int iw = vertical ? 8 : w, ih = vertical ? h : 8;
    cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iw, ih);
    if (cairo_surface_status(strip) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(strip);
        return;
    }
    cairo_surface_flush(strip);
    uint8_t* data = cairo_image_surface_get_data(strip);
    const int stride = cairo_image_surface_get_stride(strip);
    for (int y = 0; y < ih; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
        for (int x = 0; x < iw; ++x) row[x] = premultiplied(table[vertical ? y : x]);
    }
    cairo_surface_mark_dirty(strip);
    cairo_save(ctx);
    cairo_set_antialias(ctx, CAIRO_ANTIALIAS_NONE);
    cairo_new_path(ctx);
    cairo_rectangle(ctx, r.left, r.top, w, h);
    cairo_clip(ctx);
    if (vertical) {
        // Strips are 8 wide, so the last may reach past r; for a width of 20 they start at 0, 8
        // and 16 and the clip cuts the third at 20.
        for (int x = r.left; x < r.right; x += 8) {
            cairo_set_source_surface(ctx, strip, x, r.top);
            cairo_paint(ctx);
        }
    } else {
        for (int y = r.top; y < r.bottom; y += 8) {
            cairo_set_source_surface(ctx, strip, r.left, y);
            cairo_paint(ctx);
        }
    }
    cairo_restore(ctx);
    cairo_surface_destroy(strip);
}

}  // namespace

void QZ_fillboxGradientV(cairo_t* ctx, Rect r, const normalcolor* table) { fill_gradient(ctx, r, table, true); }
void QZ_fillboxGradientH(cairo_t* ctx, Rect r, const normalcolor* table) { fill_gradient(ctx, r, table, false); }

double QZ_stringAdvance(cairo_t* ctx, const TextStyle* style, const unsigned char* text) {
    if (!text) return 0;
    PangoLayout* layout = text_layout(ctx, style, text);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return logical.width / double(PANGO_SCALE);
}

void QZ_stringOrigin(cairo_t* ctx, const TextStyle* style, const unsigned char* text, Rect r, double* x, double* y) {
    // Placements 0 to 2 centre the text vertically with the baseline 0.36 of the size below the
    // middle; the others hang it from the top. Size 10 in a box from 0 to 20 gives 13.6.
    const int size = style->size;
    *y = style->placement < 3 ? size * 0.36 + ((int(r.top) + int(r.bottom)) >> 1) : r.top + size * 1.25;
    *x = r.left + 2;
    const double width = r.right - r.left - 4;
    switch (style->placement % 3) {
        case 0: *x += 2; break;
        // With a box 104 wide and an advance of 40, width is 100 and x ends 32 from the left. Text
        // wider than the box still starts 3 inside the left edge.
        case 1: *x += std::max(1.0, (width - QZ_stringAdvance(ctx, style, text)) / 2); break;
        default: *x += width - QZ_stringAdvance(ctx, style, text); break;
    }
}

void QZ_drawString(cairo_t* ctx, const TextStyle* style, const unsigned char* text, Rect r, const float colour[4]) {
    if (!text || !style) return;
    double x = 0, y = 0;
    QZ_stringOrigin(ctx, style, text, r, &x, &y);
    PangoLayout* layout = text_layout(ctx, style, text);
    if (drawn_texts_recorded() && text[0]) {
        PangoRectangle ink;
        pango_layout_get_extents(layout, &ink, nullptr);
        const double baseline = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
        DrawnText d;
        d.text = pango_layout_get_text(layout);
        d.boxLeft = r.left, d.boxTop = r.top, d.boxRight = r.right, d.boxBottom = r.bottom;
        // Pango's ink box is relative to the layout's corner, which lies at x and y − baseline,
        // and in units of 1 / PANGO_SCALE.
        d.inkLeft = x + ink.x / double(PANGO_SCALE);
        d.inkRight = d.inkLeft + ink.width / double(PANGO_SCALE);
        d.inkTop = y - baseline + ink.y / double(PANGO_SCALE);
        d.inkBottom = d.inkTop + ink.height / double(PANGO_SCALE);
        note_drawn_text(std::move(d));
    }
    TextDrawState* state = text_state(ctx);
    // Bits 2 and 3 select the effect: a faceEffect of 5 is bold with the shadow of case 1.
    switch ((style->faceEffect >> 2) & 3) {
        case 0: show_layout(ctx, layout, x, y, 0, colour, state->stroke); break;
        case 1: {
            // The shadow where the text was asked for; the text 3 left and 2 up.
            const float shadow[4] = {0, 0, 0, 0.5f};
            show_layout(ctx, layout, x, y, 0, shadow, state->stroke);
            show_layout(ctx, layout, x - 3, y - 2, 0, colour, state->stroke);
            break;
        }
        case 2: show_layout(ctx, layout, x, y, 2, colour, state->stroke); break;
        // This case ignores colour: mode and both colours come from the last QZ_SetTextDrawStyle
        // on this context, or from the defaults.
        default: show_layout(ctx, layout, x, y, state->mode, state->fill, state->stroke); break;
    }
    g_object_unref(layout);
}

// Prepares what QZ_drawString uses for effect 3. The mode and colours live in the attached state,
// which cairo_save and cairo_restore do not touch, while line width and dash are set on the
// context itself and do follow them.
void QZ_SetTextDrawStyle(cairo_t* ctx, const TextBoxStyle* style) {
    TextDrawState* state = text_state(ctx);
    const auto copy = [](float* to, const float* from) {
        if (from) std::copy(from, from + 4, to);
    };
    // Plain filling needs no pen, so dash, line width and stroke colour stay as they were.
    if (style->mode == 0) {
        copy(state->fill, style->fillColor);
        state->mode = 0;
        return;
    }
    const double w = style->lineWidth;
    cairo_set_dash(ctx, nullptr, 0, 0);
    double dash[2] = {0, 0};
    switch (style->dashKind) {
        case 2: dash[0] = 8 * w, dash[1] = 8 * w; break;
        case 3: dash[0] = 12 * w, dash[1] = 4 * w; break;
        case 4: dash[0] = 4 * w, dash[1] = 12 * w; break;
        case 5: dash[0] = 2 * w, dash[1] = 2 * w; break;
        default: break;
    }
    // Cairo rejects a dash array of zeros, which a line width of 0 would produce. Width 2 with
    // kind 3 gives 24 on and 8 off.
    if (dash[0] > 0) cairo_set_dash(ctx, dash, 2, 0);
    if (style->mode != 1) copy(state->fill, style->fillColor);
    copy(state->stroke, style->strokeColor);
    cairo_set_line_width(ctx, w);
    state->mode = style->mode == 1 ? 1 : 2;
}

void gw_hilit(int width, int height, void* first, int32_t rowBytes, long value, int depth) {
    const auto* d = reinterpret_cast<const ItemDisplay*>(value);
    if (depth != 32 || !d) return;
    const uint32_t tint[3] = {d->tintRed, d->tintGreen, d->tintBlue};
    for (int y = 0; y < height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(first) + ptrdiff_t(y) * rowBytes);
        for (int x = 0; x < width; ++x) {
            const uint32_t px = row[x];
            const uint32_t a = ch(px, 24), r = ch(px, 16), g = ch(px, 8), b = ch(px, 0);
            const uint32_t spread = std::max(uint32_t(std::abs(int(g) - int(b))), uint32_t(std::abs(int(r) - int(g))));
            if (d->hilitMode == 4) {
                if (spread == 0) continue;  // greys are untouched
                // The weights add up to 24 sixteenths, so white gives 382 rather than 255; hence
                // the limits on the tinted channels.
                const uint32_t l = (8 * r + 9 * g + 7 * b) >> 4;
                const normalcolor from{uint8_t(a), uint8_t(r), uint8_t(g), uint8_t(b)};
                const normalcolor to{uint8_t(a), uint8_t(std::min((l * tint[0]) >> 8, 255u)),
                                     uint8_t(std::min((l * tint[1]) >> 8, 255u)),
                                     uint8_t(std::min((l * tint[2]) >> 8, 255u))};
                normalcolor out;
                // The tint takes hold with growing spread: 32 gives 64 / 256, a quarter of the
                // way, and from 128 on it stays at 255 / 256.
                PColorLERP256(&out, &from, &to, int(std::min(2 * spread, 255u)));
                row[x] = (uint32_t(out.alpha) << 24) | (uint32_t(out.red) << 16) | (uint32_t(out.green) << 8) | out.blue;
            } else if (d->hilitMode == 5) {
                // A spread of 16 already reaches the top of 64, adding a quarter of the tint: a
                // tint byte of 200 adds 50. Greys get e = 0 and stay the same.
                const uint32_t e = std::min(4 * spread, 64u);
                const uint32_t c[3] = {r, g, b};
                uint32_t o[3];
                for (int i = 0; i < 3; ++i) o[i] = std::min(c[i] + ((e * tint[i]) >> 8), 255u);
                row[x] = (a << 24) | (o[0] << 16) | (o[1] << 8) | o[2];
            } else {
                const bool grey = spread == 0;
                if (grey && r < 65) continue;
                const uint32_t m = std::max({r, g, b});
                // The two branches meet at 64; above it brightness counts double, so 255 gives 446
                // and a tint byte of 128 becomes 223.
                const uint32_t s = m < 64 ? m : 2 * m - 64;
                uint32_t o[3];
                for (int i = 0; i < 3; ++i) o[i] = std::min((s * tint[i]) >> 8, 255u);
                row[x] = (a << 24) | (o[0] << 16) | (o[1] << 8) | o[2];
            }
        }
    }
}

void gw_alphapremul(int width, int height, void* first, int32_t rowBytes, long, int depth) {
    if (depth != 32) return;
    for (int y = 0; y < height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(first) + ptrdiff_t(y) * rowBytes);
        for (int x = 0; x < width; ++x) {
            const uint32_t px = row[x], a = ch(px, 24);
            row[x] = (a << 24) | (((ch(px, 16) * a) >> 8) << 16) | (((ch(px, 8) * a) >> 8) << 8) | ((ch(px, 0) * a) >> 8);
        }
    }
}

// Returns a new image that the caller destroys, or null on failure. The work happens in a
// temporary bitmap context, and the result is copied out of it at the end.
cairo_surface_t* QZ_BuildHilitimage(float width, float height, cairo_surface_t* image, const ItemDisplay* display) {
    if (!image || !display || !(width >= 1) || !(height >= 1) || width > kMaxSide || height > kMaxSide) return nullptr;
    const unsigned w = unsigned(width), h = unsigned(height);
    // The context always has alpha: what a mode leaves undrawn stays transparent.
    AccessPix pix{};
    cairo_t* cr = QZ_CreateBitmapContext(w, h, &pix, true);
    if (!cr) {
        QZ_DisposeAccessPix(&pix);
        return nullptr;
    }
    const bool mask = display->maskFlag != 0;
    const float tint[4] = {display->tintRed / 255.0f, display->tintGreen / 255.0f, display->tintBlue / 255.0f, 1.0f};
    // The tint bytes taken unscaled: each component full wherever its byte is not 0.
    const float rawTint[4] = {float(display->tintRed), float(display->tintGreen), float(display->tintBlue), 1.0f};
    const auto draw_image = [&](cairo_operator_t op) {
        cairo_set_operator(cr, op);
        paint_image_at(cr, image, 0, 0, 1.0);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    };
    switch (display->hilitMode) {
        case 0:
            set_colour(cr, tint);
            if (mask) cairo_mask_surface(cr, image, 0, 0);
            else cairo_paint(cr);
            // Keeps the luminosity of the picture but takes hue and saturation from the tint
            // beneath.
            draw_image(CAIRO_OPERATOR_HSL_LUMINOSITY);
            break;
        case 1:
            if (auto* texture = reinterpret_cast<cairo_surface_t*>(gAppInfos.highlightTexture)) {
                cairo_push_group(cr);
                const int tw = cairo_image_surface_get_width(texture), th = cairo_image_surface_get_height(texture);
                if (tw > 0 && th > 0) {
                    cairo_scale(cr, double(w) / tw, double(h) / th);
                    paint_image_at(cr, texture, 0, 0, 1.0);
                }
                cairo_pop_group_to_source(cr);
                cairo_identity_matrix(cr);
                if (mask) cairo_mask_surface(cr, image, 0, 0);
                else cairo_paint(cr);
            }
            draw_image(CAIRO_OPERATOR_SCREEN);
            break;
        case 2: {
            draw_image(CAIRO_OPERATOR_OVER);
            // Inset by half a unit so that the line of width 1 covers whole pixels instead of
            // blurring over two.
            cairo_path_t* corners = QZMpath_RectCorners(0.5, 0.5, w - 0.5, h - 0.5, 4.0);
            cairo_append_path(cr, corners);
            cairo_path_destroy(corners);
            cairo_set_operator(cr, CAIRO_OPERATOR_SCREEN);
            cairo_set_line_width(cr, 1.0);
            set_colour(cr, rawTint);
            cairo_stroke(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            break;
        }
        case 3:
        case 4:
        case 5:
            draw_image(CAIRO_OPERATOR_OVER);
            cairo_surface_flush(cairo_get_target(cr));
            // The address of display goes through the long argument to gw_hilit, which picks the
            // arithmetic by hilitMode; the second pass needs no argument.
            QZ_AccessCommandes(&pix, nullptr, reinterpret_cast<long>(display), gw_hilit);
            QZ_AccessCommandes(&pix, nullptr, 0, gw_alphapremul);
            cairo_surface_mark_dirty(cairo_get_target(cr));
            break;
        case 6:
            draw_image(CAIRO_OPERATOR_OVER);
            // Both ends coincide, so the round caps leave a soft dot 9 wide, centred 9 below the
            // top.
            QZ_drawFuzzyLine(cr, w / 2.0f, 9, w / 2.0f, 9, 9, rawTint);
            break;
        case 7:
            draw_image(CAIRO_OPERATOR_OVER);
            set_colour(cr, tint);
            cairo_rectangle(cr, 0, 4, double(w) - 4, 2);
            cairo_fill(cr);
            break;
        default: break;
    }
    cairo_surface_flush(cairo_get_target(cr));
    // The result owns its pixels: the context's buffer is released here.
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h));
    cairo_t* copy = cairo_create(out);
    cairo_set_source_surface(copy, cairo_get_target(cr), 0, 0);
    cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
    cairo_paint(copy);
    cairo_destroy(copy);
    QZ_DisposeAccessPix(&pix);
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(out);
        return nullptr;
    }
    return out;
}

// A surface of 64 pixels with device scale 2 measures 32 units; a scale below 1 counts as 1.
void QZ_imageUnits(cairo_surface_t* image, int* width, int* height) {
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(image, &sx, &sy);
    *width = int(std::lround(cairo_image_surface_get_width(image) / std::max(sx, 1.0)));
    *height = int(std::lround(cairo_image_surface_get_height(image) / std::max(sy, 1.0)));
}

int QZ_targetScale(cairo_t* ctx) {
    if (!ctx) return 1;
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(cairo_get_target(ctx), &sx, &sy);
    return std::clamp(int(std::lround(sx)), 1, 4);
}

namespace {

// The highlighted image of a picture of more pixels than units, built on its
// pixels so that it keeps them; the modes that draw marks at fixed places
// are built at the picture's size.
cairo_surface_t* build_hilit_at_scale(cairo_surface_t* image, int w, int h, const ItemDisplay* display) {
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(image, &sx, &sy);
    if ((sx == 1 && sy == 1) || display->hilitMode >= 6) return QZ_BuildHilitimage(float(w), float(h), image, display);
    // For the time of the build one unit is one pixel, so QZ_BuildHilitimage works at full
    // resolution. The image is altered meanwhile and must get its scale back before the function
    // returns.
    cairo_surface_set_device_scale(image, 1, 1);
    cairo_surface_t* shown = QZ_BuildHilitimage(float(cairo_image_surface_get_width(image)),
                                                float(cairo_image_surface_get_height(image)), image, display);
    cairo_surface_set_device_scale(image, sx, sy);
    if (shown) cairo_surface_set_device_scale(shown, sx, sy);
    return shown;
}

}  // namespace

void QZdraw_image(cairo_t* ctx, cairo_surface_t* image, float x, float y, const ItemDisplay* display) {
    if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return;
    int w = 0, h = 0;
    QZ_imageUnits(image, &w, &h);
    const int state = display ? display->state : 0;
    cairo_surface_t* shown = image;
    if (state >= 2) {
        shown = build_hilit_at_scale(image, w, h, display);
        if (!shown) return;  // no highlighted image: nothing is drawn
    }
    cairo_save(ctx);
    const double alpha = state == 1 ? 0.333 : 1.0;
    if (display && display->shadowFlag)
        draw_shadow(ctx, x, y, w, h, 4.5, 4.0, 4.0, [&](cairo_t* m) {
            // The same alpha as the picture, so a faded picture casts a faded shadow.
            cairo_set_source_surface(m, shown, x, y);
            cairo_paint_with_alpha(m, alpha);
        });
    paint_image_at(ctx, shown, x, y, alpha);
    // State 2 lays the original at half strength over its highlighted form; higher states show the
    // highlighted form alone.
    if (state == 2) paint_image_at(ctx, image, x, y, 0.5);
    cairo_restore(ctx);
    // shown is either the caller's image or one built here, and only the latter may be released.
    if (shown != image) cairo_surface_destroy(shown);
}

// Stretches the picture to fill r, changing its proportions if need be. Highlight and shadow are
// not applied; of the display settings only state 1 has an effect, as fading.
void QZdrawfit_image(cairo_t* ctx, Rect r, cairo_surface_t* image, const ItemDisplay* display) {
    if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return;
    int w = 0, h = 0;
    QZ_imageUnits(image, &w, &h);
    const int rw = r.right - r.left, rh = r.bottom - r.top;
    // An empty picture would divide by zero, and an empty box would give a scale of 0, an error
    // for cairo.
    if (w < 1 || h < 1 || rw < 1 || rh < 1) return;
    cairo_save(ctx);
    cairo_translate(ctx, r.left, r.top);
    cairo_scale(ctx, double(rw) / w, double(rh) / h);
    paint_image_at(ctx, image, 0, 0, display && display->state == 1 ? 0.333 : 1.0);
    cairo_restore(ctx);
}
