/*
 * Draws small shared pieces of the interface with cairo: relief edges, shadowed boxes, clipped
 * regions, text, gradient bands and thumbs. Helpers that record do so before they look at the
 * context, so their calls can be checked with a null context and nothing drawn. The recording flag
 * and the call list are shared by the whole program, as is the table of open clips per context.
 * BeginClip and EndClip must be paired on the same context, since each pair holds one saved cairo
 * state.
 */
#include "ui/toolkit/shared_item_drawing.h"

#include <algorithm>
#include <map>

#include "colour/colour_gradient.h"
#include "colour/drawing.h"
#include "colour/palette.h"
#include "effects/decoration.h"
#include "ui/toolkit/item_frames.h"

namespace {

bool gRecording = false;

// The clips begun and not yet ended, per context, so that an EndClip
// without its BeginClip restores nothing. Drawing happens on the interface
// thread only.
std::map<cairo_t*, int>& clip_depths() {
    static std::map<cairo_t*, int> depths;
    return depths;
}

void record(const char* helper, Rect r, double alpha, normalcolor a, normalcolor b, int v0 = 0, int v1 = 0, int v2 = 0,
            int v3 = 0) {
    if (gRecording) drawing_helper_calls().push_back({helper, r, alpha, {a, b}, {v0, v1, v2, v3}});
}

}  // namespace

std::vector<DrawingHelperCall>& drawing_helper_calls() {
    static std::vector<DrawingHelperCall> calls;
    return calls;
}

void record_drawing_helper(const char* helper, Rect r, int v0, int v1, int v2) {
    record(helper, r, 1.0, {}, {}, v0, v1, v2);
}

void record_drawing_helpers(bool on) {
    gRecording = on;
    drawing_helper_calls().clear();
}

namespace {

// The two strips of one colour go into a single fill, so the corner they share is not painted
// twice at partial alpha. The right and bottom strips lie at r.right and r.bottom, just outside
// the half-open rectangle: a box 0 to 10 gets its right edge in column 10. The extra pixel in
// their lengths closes the bottom-right corner.
void edges(cairo_t* ctx, Rect r, normalcolor topLeft, double topLeftAlpha, normalcolor bottomRight,
           double bottomRightAlpha) {
    cairo_save(ctx);
    set_colour(ctx, topLeft, topLeftAlpha);
    cairo_rectangle(ctx, r.left, r.top, 1, r.bottom - r.top);
    cairo_rectangle(ctx, r.left, r.top, r.right - r.left, 1);
    cairo_fill(ctx);
    set_colour(ctx, bottomRight, bottomRightAlpha);
    cairo_rectangle(ctx, r.right, r.top, 1, r.bottom - r.top + 1);
    cairo_rectangle(ctx, r.left, r.bottom, r.right - r.left + 1, 1);
    cairo_fill(ctx);
    cairo_restore(ctx);
}

normalcolor opaque(normalcolor c) { return {255, c.red, c.green, c.blue}; }

}  // namespace

void cEmbossRect(double alpha, cairo_t* ctx, Rect r, normalcolor bottomRight, normalcolor topLeft) {
    // Colours are recorded in argument order, bottom-right first, the reverse of
    // cHollowEmbossRect.
    record("cEmbossRect", r, alpha, bottomRight, topLeft);
    // The given alpha alone: the colours' own alpha is not used.
    if (ctx) edges(ctx, r, opaque(topLeft), alpha, opaque(bottomRight), alpha);
}

void cHollowEmbossRect(cairo_t* ctx, short left, short top, short right, short bottom, normalcolor topLeft,
                       normalcolor bottomRight) {
    const Rect r = {top, left, bottom, right};
    record("cHollowEmbossRect", r, 1.0, topLeft, bottomRight);
    if (ctx) edges(ctx, r, topLeft, 1.0, bottomRight, 1.0);
}

void EPaintEmbossRect(cairo_t* ctx, Rect r, normalcolor fill, char sunken) {
    record("EPaintEmbossRect", r, 1.0, fill, fill, sunken);
    if (!ctx || r.top >= r.bottom || r.left >= r.right) return;
    fill_rect(ctx, r, opaque(fill));
    // Light and dark swap for a sunken box, which turns the same two rings from raised to pressed
    // in.
    const normalcolor light = sunken ? gBlack : gWhite, dark = sunken ? gWhite : gBlack;
    // Because edges draws at right and bottom themselves, one is taken off to stay inside the
    // fill: for a box 0 to 10 the outer ring uses column 9 and the fainter inner ring column 8.
    edges(ctx, Rect{r.top, r.left, short(r.bottom - 1), short(r.right - 1)}, light, 0.5, dark, 0.5);
    edges(ctx, Rect{short(r.top + 1), short(r.left + 1), short(r.bottom - 2), short(r.right - 2)}, light, 0.2, dark, 0.2);
}

void cShadowRect(Rect* out, cairo_t* ctx, Rect r, normalcolor colour) {
    record("cShadowRect", r, 1.0, colour, colour);
    // An empty rectangle gets no shadow, yet out still receives it below, with or without a
    // context.
    if (ctx && r.top < r.bottom && r.left < r.right) {
        const float c[4] = {colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, 1.0f};
        QZ_paintShadowedRect(ctx, FloatRect{float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top)}, c);
    }
    if (out) *out = r;
}

void BeginClip(cairo_t* ctx, Rect* r) {
    if (!ctx) return;
    cairo_save(ctx);
    ++clip_depths()[ctx];
    // A null r still saves the state and counts as a clip, so the caller ends it with EndClip like
    // any other.
    if (r) {
        // cairo_save does not set the current path aside; without a fresh path, leftover pieces
        // would become part of the clip.
        cairo_new_path(ctx);
        // An inverted rectangle becomes one of zero size, which clips away everything rather than
        // a mirrored area.
        cairo_rectangle(ctx, r->left, r->top, std::max(0, r->right - r->left), std::max(0, r->bottom - r->top));
        cairo_clip(ctx);
    }
}

void EndClip(cairo_t* ctx) {
    if (!ctx) return;
    auto& depths = clip_depths();
    const auto found = depths.find(ctx);
    // An unpaired restore would pop the window's own saved state.
    if (found == depths.end()) return;
    // An entry is dropped when its count reaches zero, so the table does not keep contexts whose
    // clips have ended, and a later context at the same address starts with none.
    if (--found->second == 0) depths.erase(found);
    cairo_restore(ctx);
}

void Draw_DownArrow(cairo_t* ctx, Rect r, short, normalcolor colour) {
    if (!ctx) return;
    cairo_save(ctx);
    cairo_new_path(ctx);
    // With top 0, bottom 20 and right 100 the arrow's box starts at x 94, y 8. The last argument
    // turns the arrow by half a circle.
    QZpath_Arrow(ctx, FloatRect{float(r.right - 6), float((r.top + r.bottom) / 2 - 2), 5.0f, 5.0f}, 3.14159265f);
    set_colour(ctx, opaque(colour));
    cairo_fill(ctx);
    cairo_restore(ctx);
}

void EDrawText(cairo_t* ctx, const unsigned char* text, Rect* r, e_uitextinfos* style, normalcolor* background,
               normalcolor colour) {
    record("EDrawText", r ? *r : Rect{}, 1.0, background ? *background : normalcolor{}, colour,
           text ? text[0] : 0);
    if (!ctx || !r) return;
    if (background) fill_rect(ctx, *r, *background);
    // The text is length-prefixed: text[0] is its byte count, and a count of zero leaves just the
    // background.
    if (text && text[0] && style) {
        const float c[4] = {colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, colour.alpha / 255.0f};
        QZ_drawString(ctx, style, text, *r, c);
    }
}

void PAINTGRADLINE(cairo_t* ctx, short x0, short x1, short y, short height, short count, const normalcolor* colours) {
    const int n = colours ? palette_count(count) : 0;  // never past a palette's slots
    // The record keeps the count as the caller gave it, while the end colours come from the
    // limited n, so no slot beyond the palette is read.
    record("PAINTGRADLINE", Rect{y, x0, short(y + height), x1}, 1.0, n > 0 ? colours[0] : normalcolor{},
           n > 0 ? colours[n - 1] : normalcolor{}, count);
    if (!ctx || x0 >= x1 || n < 1) return;
    for (int x = x0; x < x1; ++x) {
        // The position is taken at the column's left side: four columns use 0, 0.25, 0.5 and 0.75,
        // so the last column stops short of position 1.
        const normalcolor c = colorgradient(colours, n, double(x - x0) / double(x1 - x0));
        fill_rect(ctx, Rect{y, short(x), short(y + height), short(x + 1)}, {255, c.red, c.green, c.blue});
    }
}

void DrawTinyThumb(cairo_t* ctx, short x, short y, short variant) {
    record("DrawTinyThumb", Rect{y, x, y, x}, 1.0, {}, {}, x, y, variant);
    if (!ctx) return;
    // Variants above 1 give a box four pixels high starting at y, others one three pixels high
    // starting at y − 1. For y 10 that is rows 10 to 13 or 9 to 11.
    const int top = variant > 1 ? y : y - 1, bottom = variant > 1 ? y + 4 : y + 2;
    cairo_save(ctx);
    cairo_set_source_rgba(ctx, 0.1333, 0.1333, 0.1333, 1.0);
    cairo_rectangle(ctx, x - 2, top, 5, bottom - top);
    cairo_fill(ctx);
    cairo_set_source_rgba(ctx, 1.0, 0.0, 0.0, 1.0);
    cairo_set_line_width(ctx, 1.0);
    // A one-pixel line is centred on its coordinates, so the half pixel makes it fill column x
    // instead of straddling two columns.
    cairo_move_to(ctx, x + 0.5, top);
    cairo_line_to(ctx, x + 0.5, bottom - 1);
    cairo_move_to(ctx, x - 1, top + 1.5);
    cairo_line_to(ctx, x + 1, top + 1.5);
    cairo_stroke(ctx);
    cairo_restore(ctx);
}

void ui_draw_texture_preset(cairo_t* ctx, short preset, const float tint[4], Rect rect, float amount) {
    // The record has no field for the amount, so it goes into the alpha one.
    record("texture preset", rect, amount, normalcolor{}, normalcolor{}, preset);
    const EffectRectF area{float(rect.left), float(rect.top), float(rect.right - rect.left),
                           float(rect.bottom - rect.top)};
    CIEffect_DrawtexturesPresets(ctx, preset, 0, tint, 0, area, area, amount);
}
