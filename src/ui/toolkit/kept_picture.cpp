#include "ui/toolkit/kept_picture.h"

#include <cstdint>

#include "colour/drawing.h"

namespace {

// The largest picture kept (64 MB as a surface).
constexpr int64_t kMostKeptPixels = int64_t(1) << 24;

// True when the rectangle lies within the context's surface: only then is
// a whole picture of it worth keeping.
bool fits_target(cairo_t* ctx, Rect r) {
    double x0, y0, x1, y1;
    cairo_save(ctx);
    cairo_reset_clip(ctx);
    cairo_clip_extents(ctx, &x0, &y0, &x1, &y1);
    cairo_restore(ctx);
    return r.left >= x0 && r.top >= y0 && r.right <= x1 && r.bottom <= y1;
}

}  // namespace

void KeptPicture::drop() {
    if (surface) cairo_surface_destroy(surface);
    surface = nullptr;
    packed.clear();
}

void KeptPicture::draw(cairo_t* ctx, Rect r, const std::function<void(cairo_t*)>& render) {
    if (!ctx || r.right <= r.left || r.bottom <= r.top) return;
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Kept at the target's scale: on a screen of scale 2 the picture keeps
    // the detail a straight draw would give.
    const int scale = QZ_targetScale(ctx);
    if (empty() && int64_t(w) * h * scale * scale <= kMostKeptPixels && fits_target(ctx, r)) {
        cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * scale, h * scale);
        if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS) {
            cairo_surface_set_device_scale(picture, scale, scale);
            cairo_t* c = cairo_create(picture);
            cairo_translate(c, -r.left, -r.top);  // the same picture a straight draw gives
            render(c);
            cairo_destroy(c);
            // The packed form is a picture of one pixel per unit.
            if (scale == 1 && packed.pack(picture)) cairo_surface_destroy(picture);
            else surface = picture;
        } else {
            cairo_surface_destroy(picture);
        }
    }
    if (!packed.empty() && packed.width() == w && packed.height() == h) {
        packed.paint(ctx, r.left, r.top);
        return;
    }
    cairo_save(ctx);
    cairo_new_path(ctx);
    cairo_rectangle(ctx, r.left, r.top, w, h);
    int units[2] = {0, 0};
    if (surface) QZ_imageUnits(surface, &units[0], &units[1]);
    if (surface && units[0] == w && units[1] == h) {
        cairo_set_source_surface(ctx, surface, r.left, r.top);
        cairo_fill(ctx);
    } else {
        cairo_clip(ctx);
        render(ctx);
    }
    cairo_restore(ctx);
}
