// Decorative boxes: a frame and, by display variant, a colour fill, a
// gradient, a texture or a picture.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "colour/colour_gradient.h"
#include "colour/drawing.h"
#include "effects/decoration.h"
#include "effects/effect_drawing.h"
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

float channel(uint8_t c) { return float(c) / 255.0f; }

// The effects' picture of a box over r: a radial gradient (variant 6) from
// colour 1 at the centre to colour 2 outside, or a texture (variant 8) whose
// preset and amount come from the resource number, tinted by colour 1.
void draw_effect_content(cairo_t* ctx, const uitem_Box::EffectKey& k, Rect r) {
    const EffectRectF area{float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top)};
    const normalcolor c1 = k.colour1, c2 = k.colour2;
    if (k.variant == 6) {
        const float colours[8] = {channel(c1.red), channel(c1.green), channel(c1.blue), channel(c1.alpha),
                                  channel(c2.red), channel(c2.green), channel(c2.blue), channel(c2.alpha)};
        CIEffect_Generate(ctx, 12, colours, area, area, 0);
        return;
    }
    // A negative resource number is no texture choice at all.
    const int preset = k.resource >= 0 ? k.resource / 32 : 0;
    const float amount = k.resource >= 0 ? float(k.resource % 32) / 31.0f : 0.0f;
    const float tint[4] = {channel(c1.red), channel(c1.green), channel(c1.blue), channel(c1.alpha)};
    CIEffect_DrawtexturesPresets(ctx, preset, 0, tint, 0, area, area, amount);
}

bool same_key(const uitem_Box::EffectKey& a, const uitem_Box::EffectKey& b) {
    auto same = [](normalcolor x, normalcolor y) {
        return x.alpha == y.alpha && x.red == y.red && x.green == y.green && x.blue == y.blue;
    };
    return a.variant == b.variant && a.width == b.width && a.height == b.height && a.resource == b.resource &&
           same(a.colour1, b.colour1) && same(a.colour2, b.colour2);
}

}  // namespace

uitem_Box::~uitem_Box() = default;

void uitem_Box::Killuitem() {
    // From variant 10 on the field is not the box's own picture.
    if (info.displayVariant < 10 && info.cachedPicture) cairo_surface_destroy(info.cachedPicture);
    info.cachedPicture = nullptr;
    imageReference = nullptr;
    effect.drop();
}

// The effects render a box's picture once; later draws (a hover's redraw
// among them) paint the kept picture until the size, the resource number or
// a colour changes.
void uitem_Box::drawEffect(cairo_t* ctx, Rect inner) {
    const EffectKey key{info.displayVariant, inner.right - inner.left, inner.bottom - inner.top, info.resourceNumber,
                        info.colour1, info.colour2};
    if (!same_key(key, effectKey)) effect.drop();
    effectKey = key;
    effect.draw(ctx, inner, [&](cairo_t* c) { draw_effect_content(c, key, inner); });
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
        case 6:
        case 8: drawEffect(ctx, inner); return;
        default:
            if (info.displayVariant >= 10 && imageReference && *imageReference)
                QZdrawfit_image(ctx, inner, *imageReference, nullptr);
            return;
    }
}
