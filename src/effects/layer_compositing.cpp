/*
 * Turns one layer into a picture and composites it over the picture below. A call from the target
 * wraps its surface or pixels as the source, builds the layer's picture according to its kind,
 * crops it to the rectangle, composites it and draws the result. The public entry points supply
 * the live effect steps; the variants ending in "with" take the steps as an argument and hold the
 * logic. Compositing goes through a kept step whose settings outlast a call, so the order in which
 * layers are composited can matter.
 */
#include "effects/layer_compositing.h"

#include <algorithm>
#include <cmath>

#include "effects/effect_drawing.h"
#include "effects/effects_startup.h"

namespace {

// A null input, an unavailable filter and a failed output all come back as null, so calls can be
// chained and tested once at the end.
EffectImageRef one_step(EffectSteps& steps, const char* name, const EffectImageRef& in, const char* key,
                        const EffectValue& v) {
    if (!in) return nullptr;
    auto step = steps.platform(name);
    if (!step) return nullptr;
    step->set("inputImage", EffectValue::of(in));
    step->set(key, v);
    return step->output();
}

// Guards the divisions by width and height when fitting: an empty, infinite or NaN extent fails,
// and the picture is then used unscaled.
bool finite_rect(const EffectRect& e) {
    return std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.w) && std::isfinite(e.h) && e.w > 0 && e.h > 0;
}

}  // namespace

EffectImageRef transfert_image_with(EffectSteps& steps, const CIEffectLayer& layer, const EffectImageRef& top,
                                    const EffectImageRef& below, int16_t blend) {
    const float opacity = layer.opacity;
    EffectValue transfert;
    float premul = 1;
    if (layer.transfer > 8) {
        premul = 2;
        switch (layer.transfer) {
            // Modes 9 to 12 store the complement of the opacity in the last component: opacity
            // 0.25 gives 0.75. Modes up to 8 store the opacity itself.
            case 9: transfert = EffectValue::vector({1, 0, 2, 1 - opacity}); break;
            case 10: transfert = EffectValue::vector({1, 5, 3, 1 - opacity}); break;
            case 11: transfert = EffectValue::vector({1, 3, 0, 1 - opacity}); break;
            case 12: transfert = EffectValue::vector({1, 1, 1, 1 - opacity}); break;
            default: break;  // 13 and above: the value stored last stays
        }
    } else {
        // This shortcut returns before the kept step is touched, so its stored values stay as the
        // previous layer left them.
        if (layer.transfer <= 0 && blend <= 1 && opacity <= 0) return top;
        // Mode 3 overrides the blend number: blend 7 at opacity 0.5 gives (0, 3, 3, 0.5).
        const float y = layer.transfer == 3 ? 3.0f : float(blend);
        transfert = EffectValue::vector({0, y, float(layer.transfer), opacity});
    }
    auto step = steps.kept(KeptSlot::Compose);
    if (!step) return nullptr;
    step->set("isscrcpremul", EffectValue::number(premul));
    step->set("filteredImage", EffectValue::of(top));
    step->set("originalImage", EffectValue::of(below));
    // The value is stored before the test for a null top, so even a layer without a picture
    // changes what a later layer of mode 13 or above reuses.
    if (!transfert.is_null()) step->set("inputTransfert", transfert);
    // Compositing nothing over the picture below yields nothing.
    if (!top) return nullptr;
    return step->output();
}

EffectImageRef CIEffect_TransfertImage(const CIEffectLayer& layer, const EffectImageRef& top,
                                       const EffectImageRef& below, EffectRectF, int16_t blend) {
    return transfert_image_with(live_effect_steps(), layer, top, below, blend);
}

// A missing picture or an unknown kind returns the picture below unchanged. A step that fails
// later leaves pic null, which passes through the crop and the compositing and makes the whole
// result null.
EffectImageRef filter_transfert_image_with(EffectSteps& steps, const CIEffectLayer& layer, const EffectImageRef& below,
                                           EffectRectF rect, EffectRectF extent, double t) {
    EffectImageRef pic;
    switch (layer.kind) {
        case 4:
        case 5: {
            if (!layer.picture) return below;
            pic = image_of_cairo_surface(layer.picture);
            if (!pic) return below;
            const EffectRect e = pic->extent.rect;
            if (layer.fit && finite_rect(e)) {
                EffectValue m;
                if (layer.kind == 4) {
                    // The larger ratio fills both sides and the centres are aligned. A 100 × 100
                    // picture at the origin in a 200 × 100 rectangle there gets s = 2, tx = 0, ty
                    // = −50, so it spans y from −50 to 150 and the crop trims the overhang.
                    const double s = std::max(double(rect.w) / e.w, double(rect.h) / e.h);
                    const double tx = (double(rect.x) + double(rect.w) / 2) - s * (e.x + e.w / 2);
                    const double ty = (double(rect.y) + double(rect.h) / 2) - s * (e.y + e.h / 2);
                    m = EffectValue::transform(float(s), 0, 0, float(s), float(tx), float(ty));
                } else {
                    m = EffectValue::transform(float(double(rect.w) / e.w), 0, 0, float(double(rect.h) / e.h), 0, 0);
                }
                pic = one_step(steps, "CIAffineTransform", pic, "inputTransform", m);
            }
            break;
        }
        case 3:
            pic = filter_image_with(steps, layer.code, below, layer.params, &rect, t);
            break;
        case 1:
            // Reliefs take two passes: a height field is made from the picture below, then lit by
            // the effect the table gives, so code 14 runs effect 11. A null height field skips the
            // second pass.
            if (layer.code >= 13 && layer.code <= 16) {
                const float depth[1] = {layer.depth * 0.5f};
                const EffectImageRef height = filter_image_with(steps, layer.relief ? 49 : 22, below, depth, &rect, t);
                static constexpr uint16_t kReliefEffect[4] = {25, 11, 26, 27};
                pic = height ? filter_image_with(steps, kReliefEffect[layer.code - 13], height, layer.params, &rect, t)
                             : nullptr;
            } else {
                pic = generate_image_with(steps, layer.code, layer.params, layer.fit ? rect : extent, t);
            }
            break;
        default:
            return below;
    }
    pic = one_step(steps, "CICrop", pic, "inputRectangle", EffectValue::vector({rect.x, rect.y, rect.w, rect.h}));
    return transfert_image_with(steps, layer, pic, below, int16_t(layer.blend));
}

EffectImageRef CIFilterTransfertImage(const CIEffectLayer& layer, const EffectImageRef& below, EffectRectF rect,
                                      EffectRectF extent, double t) {
    return filter_transfert_image_with(live_effect_steps(), layer, below, rect, extent, t);
}

void CIEffect_LayerIGenerate(const CIEffectTarget& target, const CIEffectLayer& layer, EffectRectF rect, double t) {
    EffectImageRef source;
    if (target.layer) {
        source = image_of_cairo_surface(target.layer);
    } else if (target.pixels.base) {
        // The buffer holds rowBytes × height bytes: the picture never reaches
        // past them, whatever size the target claims.
        const AccessPix& p = target.pixels;
        // Whole pixels per row bound the width: 1030 bytes allow 257. Fractions are dropped on
        // conversion, and a size below 1 or NaN leaves the source null.
        const float w = std::min(target.width, float(p.rowBytes / 4)), h = std::min(target.height, float(p.height));
        if (w >= 1 && h >= 1) source = wrap_argb8(p.base, p.rowBytes, int64_t(w), int64_t(h), false);
    }
    // Stays all zero when there is no source or it covers the whole plane; generators without fit
    // then receive this empty rectangle.
    EffectRectF extent{0, 0, 0, 0};
    if (source && !source->extent.wholePlane) {
        const EffectRect& e = source->extent.rect;
        extent = {float(e.x), float(e.y), float(e.w), float(e.h)};
    }
    const EffectImageRef result = CIFilterTransfertImage(layer, source, rect, extent, t);
    draw_effect_image(target.context, result, rect);
}
