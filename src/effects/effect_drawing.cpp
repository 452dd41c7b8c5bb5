#include "effects/effect_drawing.h"

bool effect_context_usable(cairo_t* context) {
    return context && cairo_status(context) == CAIRO_STATUS_SUCCESS;
}

void draw_effect_image(cairo_t* context, const EffectImageRef& img, EffectRectF rect) {
    if (!img || !effect_context_usable(context)) return;
    const EffectRect r{rect.x, rect.y, rect.w, rect.h};
    const PixelRect px = pixels_within(r, kWholePlane);
    if (px.empty() || !render_size_allowed(px)) return;
    EffectPixels out;
    if (!render_effect_image(img, px, &out)) return;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(px.w), int(px.h));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return;
    }
    cairo_surface_flush(s);
    draw_to_argb8(out, cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s), false);
    cairo_surface_mark_dirty(s);
    // Flipped within the rectangle: plane height y lands at context height
    // 2·rect.y + rect.h − y, so the picture's top edge px.y + px.h lands here.
    const double top = 2.0 * double(rect.y) + double(rect.h) - double(px.y + px.h);
    cairo_save(context);
    cairo_rectangle(context, rect.x, rect.y, rect.w, rect.h);
    cairo_clip(context);
    cairo_set_source_surface(context, s, double(px.x), top);
    cairo_paint(context);
    cairo_restore(context);
    cairo_surface_destroy(s);
}

void CIEffect_Generate(cairo_t* context, uint16_t generator, const float* P, EffectRectF r, EffectRectF target,
                       float t) {
    if (!effect_context_usable(context)) return;
    if (generator >= 13 && generator <= 16) {
        cairo_save(context);
        cairo_set_source_rgba(context, 1, 1, 1, 1);
        cairo_rectangle(context, target.x, target.y, target.w, target.h);
        cairo_fill(context);
        cairo_restore(context);
        return;
    }
    draw_effect_image(context, CIGenerateImage(generator, P, r, double(t)), target);
}
