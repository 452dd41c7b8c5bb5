#include "ui/toolkit/shared_item_drawing.h"

#include "colour/colour_gradient.h"
#include "ui/toolkit/item_frames.h"

namespace {

bool gRecording = false;

void record(const char* helper, Rect r, double alpha, normalcolor a, normalcolor b, int v0 = 0, int v1 = 0, int v2 = 0,
            int v3 = 0) {
    if (gRecording) drawing_helper_calls().push_back({helper, r, alpha, {a, b}, {v0, v1, v2, v3}});
}

}  // namespace

std::vector<DrawingHelperCall>& drawing_helper_calls() {
    static std::vector<DrawingHelperCall> calls;
    return calls;
}

void record_drawing_helpers(bool on) {
    gRecording = on;
    drawing_helper_calls().clear();
}

namespace {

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

}  // namespace

void cEmbossRect(double alpha, cairo_t* ctx, Rect r, normalcolor bottomRight, normalcolor topLeft) {
    record("cEmbossRect", r, alpha, bottomRight, topLeft);
    if (ctx) edges(ctx, r, topLeft, alpha, bottomRight, alpha);
}

void cHollowEmbossRect(cairo_t* ctx, short left, short top, short right, short bottom, normalcolor topLeft,
                       normalcolor bottomRight) {
    const Rect r = {top, left, bottom, right};
    record("cHollowEmbossRect", r, 1.0, topLeft, bottomRight);
    if (ctx) edges(ctx, r, topLeft, topLeft.alpha / 255.0, bottomRight, bottomRight.alpha / 255.0);
}

void EPaintEmbossRect(cairo_t* ctx, Rect r, normalcolor fill, char sunken) {
    record("EPaintEmbossRect", r, 1.0, fill, fill, sunken);
    if (ctx) fill_rect(ctx, r, fill);
}

void cShadowRect(Rect* out, cairo_t* ctx, Rect r, normalcolor colour) {
    record("cShadowRect", r, 1.0, colour, colour);
    if (ctx) fill_rect(ctx, r, {255, colour.red, colour.green, colour.blue});
    if (out) *out = r;
}

void EDrawText(cairo_t* ctx, const unsigned char* text, Rect* r, e_uitextinfos* style, normalcolor* background,
               normalcolor colour) {
    record("EDrawText", r ? *r : Rect{}, 1.0, background ? *background : normalcolor{}, colour,
           text ? text[0] : 0);
    if (!ctx || !r) return;
    if (background) fill_rect(ctx, *r, *background);
    if (text && text[0] && style) {
        const float c[4] = {colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, colour.alpha / 255.0f};
        QZ_drawString(ctx, style, text, *r, c);
    }
}

void PAINTGRADLINE(cairo_t* ctx, short x0, short x1, short y, short height, short count, const normalcolor* colours) {
    record("PAINTGRADLINE", Rect{y, x0, short(y + height), x1}, 1.0, count > 0 ? colours[0] : normalcolor{},
           count > 0 ? colours[count - 1] : normalcolor{}, count);
    if (!ctx || x0 >= x1 || count < 1) return;
    for (int x = x0; x < x1; ++x) {
        const normalcolor c = colorgradient(colours, count, double(x - x0) / double(x1 - x0));
        fill_rect(ctx, Rect{y, short(x), short(y + height), short(x + 1)}, {255, c.red, c.green, c.blue});
    }
}

void DrawTinyThumb(cairo_t* ctx, short x, short y, short variant) {
    record("DrawTinyThumb", Rect{y, x, y, x}, 1.0, {}, {}, x, y, variant);
    if (!ctx) return;
    const int top = variant > 1 ? y : y - 1, bottom = variant > 1 ? y + 4 : y + 2;
    cairo_save(ctx);
    cairo_set_source_rgba(ctx, 0.1333, 0.1333, 0.1333, 1.0);
    cairo_rectangle(ctx, x - 2, top, 5, bottom - top);
    cairo_fill(ctx);
    cairo_set_source_rgba(ctx, 1.0, 0.0, 0.0, 1.0);
    cairo_set_line_width(ctx, 1.0);
    cairo_move_to(ctx, x + 0.5, top);
    cairo_line_to(ctx, x + 0.5, bottom - 1);
    cairo_move_to(ctx, x - 1, top + 1.5);
    cairo_line_to(ctx, x + 1, top + 1.5);
    cairo_stroke(ctx);
    cairo_restore(ctx);
}

void EDraw_PictItem(ItemOwner*, Rect r, short picture, uiPictStyle* style, short placement) {
    record("EDraw_PictItem", r, 1.0, {}, {}, picture, placement, style ? style->state : 0);
}

void ui_draw_texture_preset(cairo_t* ctx, short preset, ItemOwner*, const float*, Rect rect, float amount,
                            normalcolor fallback) {
    record("texture preset", rect, amount, fallback, fallback, preset);
    cairo_save(ctx);
    cairo_set_source_rgba(ctx, fallback.red / 255.0, fallback.green / 255.0, fallback.blue / 255.0,
                          fallback.alpha / 255.0);
    cairo_paint(ctx);  // the caller's clip bounds it
    cairo_restore(ctx);
}
