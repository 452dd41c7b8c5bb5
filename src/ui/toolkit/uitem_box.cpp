// Decorative boxes: a frame and, by display variant, a colour fill, a
// gradient, a texture or a picture.
#include <algorithm>
#include <cstring>
#include <vector>

#include "colour/colour_gradient.h"
#include "colour/drawing.h"
#include "ui/toolkit/interface_pictures.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/shared_item_drawing.h"
#include "ui/toolkit/uitem.h"

namespace {

// The widest strip the gradient painter takes at once (an image surface's
// side); wider boxes are painted strip by strip from the one map.
constexpr int kGradientStrip = 8192;

// A gradient from colour 2 to colour 1 across the box (down it when
// vertical), one map entry per pixel. The map is the call's own: a wide box
// outgrows any shared scratch.
void draw_gradient_box(cairo_t* ctx, Rect r, normalcolor from, normalcolor to, bool vertical) {
    const int steps = vertical ? r.bottom - r.top : r.right - r.left;
    std::vector<normalcolor> map(size_t(steps) + 1);
    const normalcolor ends[2] = {from, to};
    Buildgradation_CMAP(map.data(), ends, 2, steps, false);
    for (int start = 0; start < steps; start += kGradientStrip) {
        const int end = std::min(steps, start + kGradientStrip);
        Rect strip = r;
        if (vertical) {
            strip.top = int16_t(r.top + start);
            strip.bottom = int16_t(r.top + end);
            QZ_fillboxGradientV(ctx, strip, map.data() + start);
        } else {
            strip.left = int16_t(r.left + start);
            strip.right = int16_t(r.left + end);
            QZ_fillboxGradientH(ctx, strip, map.data() + start);
        }
    }
}

// Colour 1 at the centre fading to colour 2 from radius 2 to the nearer
// half side, colour 2 beyond.
void draw_radial_box(cairo_t* ctx, Rect r, normalcolor centre, normalcolor outside) {
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    const double radius = std::max(2.0, std::min(r.right - r.left, r.bottom - r.top) / 2.0);
    cairo_pattern_t* pattern = cairo_pattern_create_radial(cx, cy, 2.0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(pattern, 0, centre.red / 255.0, centre.green / 255.0, centre.blue / 255.0,
                                      centre.alpha / 255.0);
    cairo_pattern_add_color_stop_rgba(pattern, 1, outside.red / 255.0, outside.green / 255.0, outside.blue / 255.0,
                                      outside.alpha / 255.0);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_save(ctx);
    cairo_new_path(ctx);
    cairo_rectangle(ctx, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_set_source(ctx, pattern);
    cairo_fill(ctx);
    cairo_restore(ctx);
    cairo_pattern_destroy(pattern);
}

}  // namespace

void uitem_Box::Killuitem() {
    // From variant 10 on the field is not the box's own picture.
    if (info.displayVariant < 10 && info.cachedPicture) cairo_surface_destroy(info.cachedPicture);
    info.cachedPicture = nullptr;
    imageReference = nullptr;
}

void uitem_Box::SetResID(short resource) {
    Killuitem();
    info.resourceNumber = resource;
}

void uitem_Box::SetDefaults() {
    static const unsigned char text[] = "\003Box";
    std::memcpy(info.text, text, sizeof text - 1);
    Killuitem();
    info.displayVariant = 3;
}

bool uitem_Box::isopaque() {
    if (info.frameStyle == 6) return false;
    if (info.frameStyle > 6 || info.displayVariant == 0) return true;
    return info.transparency == 0;
}

void uitem_Box::Draw(uiset* set) {
    cairo_t* ctx = set->context();
    if (!ctx || empty_rect(info.rect)) return;
    const Rect inner = set->drauibounds(&info, info.rect, info.frameStyle);
    if (empty_rect(inner)) return;
    const short picture = info.resourceNumber;
    switch (info.displayVariant) {
        case 1:
        case 2: {
            const short placement = info.displayVariant == 1 ? 0 : 2;
            if (picture > 0)
                info.cachedPicture = EDraw_MemPictItem(ctx, inner, picture, nullptr, placement, info.cachedPicture);
            else
                EDraw_PictItem(set->owner, inner, picture, nullptr, placement);
            return;
        }
        case 3: fill_rect(ctx, inner, info.colour1); return;
        case 4: draw_gradient_box(ctx, inner, info.colour2, info.colour1, false); return;
        case 5: draw_gradient_box(ctx, inner, info.colour2, info.colour1, true); return;
        case 6: draw_radial_box(ctx, inner, info.colour1, info.colour2); return;
        case 8: {
            // Preset and amount from the resource number; a negative one is
            // no texture choice at all.
            const int preset = picture >= 0 ? picture / 32 : 0;
            const float amount = picture >= 0 ? float(picture % 32) / 31.0f : 0.0f;
            const normalcolor c = info.colour1;
            const float tint[4] = {c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, c.alpha / 255.0f};
            Rect area = inner;
            BeginClip(ctx, &area);
            ui_draw_texture_preset(ctx, short(preset), set->owner, tint, inner, amount, c);
            EndClip(ctx);
            return;
        }
        default:
            if (info.displayVariant >= 10 && imageReference && *imageReference)
                QZdrawfit_image(ctx, inner, *imageReference, nullptr);
            return;
    }
}
