/*
 * Draws decoration on a cairo context in two ways. A textured background starts as a preset
 * number, which texture_preset_plan turns into parameters for a generator and up to two effects;
 * composite_themes_with runs them in order and the picture is painted into the rectangle. A lit
 * sphere starts as a circle, which is filled white in an offscreen layer at its device size,
 * shaded there, and then mapped back by the inverse of the mapping that filled it. Both ways draw
 * nothing when the context is not usable.
 */
#include "effects/decoration.h"

#include <algorithm>
#include <cmath>

#include "colour/quartz_record.h"
#include "effects/effect_drawing.h"
#include "effects/layer_compositing.h"
#include "platform/math_constants.h"

namespace {


cairo_matrix_t to_cairo(const EffectMapping& m) {
    cairo_matrix_t c;
    cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return c;
}

EffectMapping of_cairo(const cairo_matrix_t& c) {
    return {float(c.xx), float(c.yx), float(c.xy), float(c.yy), float(c.x0), float(c.y0)};
}

}  // namespace

LayerSize ObjectBoundsToLayerSize(EffectRectF bounds, const EffectMapping& m, EffectMapping* toLayer, const float* clamp) {
    const float x = bounds.x, y = bounds.y, w = bounds.w, h = bounds.h;
    if (toLayer) *toLayer = {1, 0, 0, 1, 0, 0};
    // A side not above 0 would divide by nothing: no layer.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h) || !std::isfinite(x) || !std::isfinite(y))
        return {0, 0};
    // The longer side is measured as a mapped vector, so a rotation in m leaves L unchanged. With
    // m scaling by 2, bounds (10, 20, 200, 100) give L = 400, s = 2, toLayer {2, 0, 0, 2, -20,
    // -40} and a size of 400 by 200.
    float L = w >= h ? float(std::sqrt(std::pow(double(m.a) * w, 2) + std::pow(double(m.b) * w, 2)))
                     : float(std::sqrt(std::pow(double(m.c) * h, 2) + std::pow(double(m.d) * h, 2)));
    if (clamp) {
        L *= clamp[2];
        // The maximum is applied last, so it wins if the two limits cross.
        if (L < clamp[0]) L = clamp[0];
        if (L > clamp[1]) L = clamp[1];
    }
    if (!std::isfinite(L)) return {0, 0};
    const float s = w >= h ? L / w : L / h;
    if (toLayer) *toLayer = {s, 0, 0, s, -x * s, -y * s};
    return w >= h ? LayerSize{L, s * h} : LayerSize{s * w, L};
}

cairo_surface_t* DrawPathToLayer(cairo_t* context, const cairo_path_t* path, const EffectMapping& m,
                                 EffectMapping* inverse) {
    if (!effect_context_usable(context) || !path) return nullptr;
    // The path's bounding box, in its own coordinates.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    // A fresh context has the identity transform, so the extents come out in the path's own units.
    // An empty path has zero extents and ends in a null layer below.
    cairo_t* probe = cairo_create(scratch);
    cairo_append_path(probe, path);
    double x0, y0, x1, y1;
    cairo_path_extents(probe, &x0, &y0, &x1, &y1);
    cairo_destroy(probe);
    cairo_surface_destroy(scratch);
    EffectMapping toLayer;
    const LayerSize size =
        ObjectBoundsToLayerSize({float(x0), float(y0), float(x1 - x0), float(y1 - y0)}, m, &toLayer, nullptr);
    cairo_matrix_t inv = to_cairo(toLayer);
    if (cairo_matrix_invert(&inv) != CAIRO_STATUS_SUCCESS) return nullptr;
    // This is written before the size test, so inverse can have changed even when the result is
    // null.
    if (inverse) *inverse = of_cairo(inv);
    const double lw = std::ceil(double(size.width)), lh = std::ceil(double(size.height));
    if (!(lw >= 1 && lh >= 1 && lw <= 65535 && lh <= 65535)) return nullptr;
    cairo_surface_t* layer =
        cairo_surface_create_similar_image(cairo_get_target(context), CAIRO_FORMAT_ARGB32, int(lw), int(lh));
    if (cairo_surface_status(layer) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(layer);
        return nullptr;
    }
    cairo_t* cr = cairo_create(layer);
    const cairo_matrix_t t = to_cairo(toLayer);
    // The transform has to be set before the path is appended, because cairo maps points as they
    // are added.
    cairo_transform(cr, &t);
    cairo_append_path(cr, path);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    return layer;
}

void CIEffect_DrawLightSphere(cairo_t* context, EffectRectF rect, const float light[3], const float* colour,
                              float intensity) {
    if (!effect_context_usable(context) || !light) return;
    static constexpr float kDefaultColour[4] = {0.5f, 0.6f, 1.0f, 0.0f};
    const float* c = colour ? colour : kDefaultColour;
    CIEffectLayer l{};
    l.code = 15;
    l.transfer = 0;
    l.blend = 3;
    l.relief = 1;
    l.kind = 1;
    l.fit = 1;
    l.params[0] = light[0];
    // The y component changes sign on the way: a light of (0, 1, 1) is passed on as (0, -1, 1).
    l.params[1] = -light[1];
    l.params[2] = light[2];
    l.params[3] = intensity;
    for (int i = 0; i < 4; ++i) l.params[4 + i] = c[i];
    l.params[8] = 0.01f;
    l.opacity = 0;
    l.depth = 0.5f;
    cairo_save(context);
    // The path is cleared on both sides of the copy, so the caller's path does not get into the
    // circle and the circle does not stay behind. The circle is centred on (0, 0), and M moves it
    // into place later.
    cairo_new_path(context);
    cairo_arc(context, 0, 0, double(rect.w) / 2, 0, 2 * kPi);
    cairo_path_t* path = cairo_copy_path(context);
    cairo_new_path(context);
    cairo_restore(context);
    cairo_matrix_t M;
    cairo_matrix_init_translate(&M, double(rect.x) + double(rect.w) / 2, double(rect.y) + double(rect.h) / 2);
    cairo_matrix_t ctm, D;
    cairo_get_matrix(context, &ctm);
    cairo_matrix_multiply(&D, &M, &ctm);  // M first, then the current transform
    EffectMapping inverse{1, 0, 0, 1, 0, 0};
    // D carries the context's scale, so the layer gets device resolution. A rect 100 wide under a
    // scale of 2 gives a layer of about 200 by 200, and inverse then scales by 0.5 and shifts by
    // -50.
    cairo_surface_t* layer = DrawPathToLayer(context, path, of_cairo(D), &inverse);
    // Without a layer the shading is skipped, but the outline is still drawn.
    if (layer) {
        const int lw = cairo_image_surface_get_width(layer), lh = cairo_image_surface_get_height(layer);
        cairo_t* lc = cairo_create(layer);
        CIEffectTarget target{};
        target.width = float(lw);
        target.height = float(lh);
        target.context = lc;
        target.layer = layer;
        // SOURCE makes what is painted through lc replace the layer's pixels, alpha included,
        // instead of blending with the white disc.
        cairo_set_operator(lc, CAIRO_OPERATOR_SOURCE);
        CIEffect_LayerIGenerate(target, l, {0, 0, float(lw), float(lh)}, 0);
        cairo_destroy(lc);
        cairo_save(context);
        cairo_transform(context, &M);
        const cairo_matrix_t inv = to_cairo(inverse);
        // The transform added last acts first: a layer pixel goes through inverse to the circle's
        // units, then through M, then through the caller's transform.
        cairo_transform(context, &inv);
        cairo_set_source_surface(context, layer, 0, 0);
        cairo_rectangle(context, 0, 0, lw, lh);
        cairo_fill(context);
        cairo_restore(context);
        cairo_surface_destroy(layer);
    }
    cairo_save(context);
    cairo_transform(context, &M);
    cairo_new_path(context);
    cairo_append_path(context, path);
    // Restoring drops M but keeps the path, because cairo does not save the path with its state.
    // The circle therefore stays in place for the stroke.
    cairo_restore(context);
    cairo_set_line_width(context, 1.1);
    cairo_set_source_rgba(context, 0.1, 0.1, 0.1, 1.0);
    cairo_stroke(context);
    cairo_path_destroy(path);
}

// The second effect is nested in the first, so E2 is ignored when E1 is null. Both effects get the
// same R and the same time as the generator.
EffectImageRef composite_themes_with(EffectSteps& steps, uint16_t generator, uint16_t effect1, uint16_t effect2,
                                     const float* Pg, const float* E1, const float* E2, EffectRectF rect,
                                     const EffectRectF* R) {
    EffectImageRef pic = generate_image_with(steps, generator, Pg, rect, kPi);
    if (E1) {
        pic = filter_image_with(steps, effect1, pic, E1, R, kPi);
        if (E2) pic = filter_image_with(steps, effect2, pic, E2, R, kPi);
    }
    return pic;
}

void CIEffect_CompositeThemes(cairo_t* context, uint16_t generator, uint16_t effect1, uint16_t effect2, const float* Pg,
                              const float* E1, const float* E2, EffectRectF rect, const EffectRectF* R) {
    if (!effect_context_usable(context)) return;
    draw_effect_image(context,
                      composite_themes_with(live_effect_steps(), generator, effect1, effect2, Pg, E1, E2, rect, R), rect);
}

TexturePlan texture_preset_plan(int32_t preset, const float* tint, EffectRectF reference, float amount) {
    TexturePlan p{};
    // A time factor of 0 makes the noise independent of the time passed to the generator.
    p.Pg[6] = 0;
    p.Pg[7] = 1;
    const float t1 = tint ? tint[0] : 0.5f, t2 = tint ? tint[1] : 0.5f, t3 = tint ? tint[2] : 0.5f;
    const float a = amount;
    const float pi = float(kPi);
    // Each row: P0 and P4 as k·a + c, the gammas as g − m·tint, and P5.
    auto noise = [&](float k0, float c0, float g, float m, float k4, float c4, float p5) {
        // A higher tint component lowers its gamma, and a component of 1 gives gamma 1 in each
        // preset. Grey 0.5 gives 2 for g = 3, m = 2, and 3 for g = 5, m = 4.
        p.Pg[0] = k0 * a + c0;
        p.Pg[1] = g - m * t1;
        p.Pg[2] = g - m * t2;
        p.Pg[3] = g - m * t3;
        p.Pg[4] = k4 * a + c4;
        p.Pg[5] = p5;
    };
    // The motion blur's amount and angle, after the noise or inside it.
    const float blur = -0.13f * a + 0.33f, angle = 2 * pi * a - pi;
    // As amount goes from 0 to 1, blur falls from 0.33 to 0.2 and the angle turns from -π to π.
    // Presets that leave Pg[8] at 0 get no blur inside the generator.
    if (preset == 2) {
        noise(0.3f, 0.2f, 3, 2, 0.25f, 0, 0.08f);
        p.Pg[8] = 0.15f;
        p.Pg[9] = 0;
    } else if (preset == 3) {
        noise(0.1f, 0.3f, 2, 1, 0.15f, 0, 0.01f);
        p.effect1 = 2;
        p.E1[0] = blur;
        p.E1[1] = angle;
        p.effect2 = 48;
        // The reference is needed because effect 48 multiplies its distance by the rectangle's
        // width: w · (h / w) gives exactly the reference height.
        p.hasE1 = p.hasE2 = p.useReference = true;
        // The gradient atop the noise, over the reference rectangle.
        const float list[16] = {1.5707f, reference.h / reference.w, 1, 1, 1, 0.75f, 0.45f, 0.45f, 0.45f, 0,
                                0.02f,   0.01f,                     0.16f, 0.5f, 0, 0};
        // Effect 48 reads this list as angle, distance, three colours of four numbers each, then
        // the centre offset and the randomness, both 0.
        std::copy(list, list + 16, p.E2);
    } else if (preset == 1) {
        noise(0.1875f, 0.0625f, 5, 4, 0.0625f, 0.0625f, 0.18f * a + 0.15f);
        p.effect1 = 1;
        p.E1[0] = 0.1f;
        p.hasE1 = true;
    } else {
        noise(0.1f, 0.3f, 2, 1, 0.15f, 0, 0.01f);
        p.Pg[8] = blur;
        p.Pg[9] = angle;
    }
    return p;
}

void CIEffect_DrawtexturesPresets(cairo_t* context, int32_t preset, int32_t, const float* tint, int32_t,
                                  EffectRectF rect, EffectRectF reference, float amount) {
    // The scale must be set before the picture is built, since the blur radii depend on it; it
    // stays at 1.0 afterwards.
    gQZ.effectScale = 1.0;
    const TexturePlan p = texture_preset_plan(preset, tint, reference, amount);
    // A null parameter array is what switches an effect off, so the arrays are passed only when
    // the plan filled them.
    CIEffect_CompositeThemes(context, 4, p.effect1, p.effect2, p.Pg, p.hasE1 ? p.E1 : nullptr,
                             p.hasE2 ? p.E2 : nullptr, rect, p.useReference ? &reference : nullptr);
}
