/*
 * Turns an effect or generator number and a flat array of floats into an image by running one or
 * more filters in a row. filter_image_with and generate_image_with pick the case, translate the
 * floats into named filter inputs and run them through a Chain, which hands each output to the
 * next step and stops at the first failure. The filters come from an EffectSteps object, either by
 * platform name or from a kept slot, so the same recipes work with another supplier. CIFilterImage
 * and CIGenerateImage use the live supplier, and a null image means that nothing could be made.
 */
#include "effects/effect_catalogue.h"

#include <cmath>
#include <utility>

#include "colour/quartz_record.h"
#include "effects/effects_startup.h"
#include "effects/platform_filters.h"
#include "platform/string_list.h"

namespace {

using V = EffectValue;
// Callers compute in double where the scale or the time takes part; the result is rounded to float
// once, here.
V N(double x) { return V::number(float(x)); }
V V2(float a, float b) { return V::vector({a, b}); }
V V3(float a, float b, float c) { return V::vector({a, b, c}); }
V V4(float a, float b, float c, float d) { return V::vector({a, b, c, d}); }
// This carries the same four numbers as V4 but makes a colour value instead of a vector, and the
// two are not interchangeable at the call sites.
V C4(float r, float g, float b, float a) { return V::colour(r, g, b, a); }

struct KV {
    const char* key;
    V value;
};

// A chain in progress: the effect's input, the last output, and whether a
// step has failed (every later step then yields nothing).
struct Chain {
    EffectSteps& s;
    // The input stays untouched through the whole chain, so that C can composite over it after
    // several steps.
    EffectImageRef input;
    // For an effect this starts as the input itself, and for a generator it starts as null.
    EffectImageRef out;
    bool failed = false;

    // A missing step counts as a failure just like a missing output. Once failed is set it is not
    // cleared, so a case can list its steps without testing each one. withInput is false for a
    // generator's first filter, which has no picture to read.
    EffectImageRef run(std::unique_ptr<EffectStep> step, bool withInput, std::initializer_list<KV> kvs) {
        if (failed || !step) {
            failed = true;
            return out = nullptr;
        }
        if (withInput) step->set("inputImage", V::of(out));
        for (const KV& kv : kvs) step->set(kv.key, kv.value);
        out = step->output();
        if (!out) failed = true;
        return out;
    }
    EffectImageRef F(const char* name, std::initializer_list<KV> kvs) {
        // The test comes before the filter is requested, so that no further filter is created
        // after a failure.
        return failed ? nullptr : run(s.platform(name), true, kvs);
    }
    EffectImageRef K(KeptSlot slot, std::initializer_list<KV> kvs) {
        return failed ? nullptr : run(s.kept(slot), true, kvs);
    }
    // Compositing of the last output over the effect's input.
    EffectImageRef C(V transfert, bool premulZero = false) {
        if (failed) return nullptr;
        auto step = s.kept(KeptSlot::Compose);
        if (!step) {
            failed = true;
            return out = nullptr;
        }
        step->set("filteredImage", V::of(out));
        step->set("originalImage", V::of(input));
        step->set("inputTransfert", transfert);
        if (premulZero) step->set("isscrcpremul", N(0));
        out = step->output();
        if (!out) failed = true;
        return out;
    }
};

// A light's direction divided by its single-precision length; a zero or
// non-finite length gives (0, 0, 1).
V light(float x, float y, float z, float w) {
    const float n = std::sqrt(x * x + y * y + z * z);
    if (!(n > 0.0f) || !std::isfinite(n)) return V4(0, 0, 1, w);
    const V v = V4(x / n, y / n, z / n, w);
    if (!std::isfinite(v.v[0]) || !std::isfinite(v.v[1]) || !std::isfinite(v.v[2])) return V4(0, 0, 1, w);
    return v;
}

// P8 + (16/w)·(1 − P8); w not above 0 gives P8 alone.
float zlevel(float z, float w) { return w > 0.0f ? z + (16.0f / w) * (1.0f - z) : z; }

// These are the effects whose cases use x, y, w, h, centre, d or R. An effect that starts to use
// them has to be added here, or it would compute with an all-zero rectangle when the caller gives
// none.
bool reads_rectangle(uint16_t e) {
    switch (e) {
        case 3: case 22: case 23: case 24: case 25: case 26: case 27: case 29: case 30: case 31: case 32: case 33:
        case 34: case 35: case 36: case 37: case 38: case 39: case 40: case 47: case 48: case 49:
            return true;
        default:
            return false;
    }
}

// Three keyers share this chain: an optional blur, the key itself, then a finishing step. The
// parameter layout depends on e. P[10] is part of the luminance range for 44 but the bloom amount
// for 42 and 43, and the first blur sits at P[15] for 44 and at P[13] for the others.
EffectImageRef keyer_chain(Chain& c, uint16_t e, const float* P, double S) {
    const int firstBlur = e == 44 ? 15 : 13;
    if (P[firstBlur] > 0) c.F("CIGaussianBlur", {{"inputRadius", N(10.0f * P[firstBlur])}});
    const V lum = e == 42 ? V3(0, 0, 0) : e == 43 ? V3(P[11], P[12], 0) : V3(P[10], P[11], P[12]);
    const float mode = e == 42 ? 1.5f : e == 43 ? 0.5f : 2.5f;
    c.K(KeptSlot::AlphaKeyer, {{"inputColorA", V3(P[2], P[3], P[4])},
                               {"inputColorB", V3(P[6], P[7], P[8])},
                               {"inputLumRange", lum},
                               {"inputTolerence", N(P[0])},
                               {"inputContrast", N(P[1])},
                               {"inputMode", N(mode)}});
    if (e == 44) {
        // Effect 44 softens the keyed picture and returns it alone, without compositing it over
        // the input.
        if (P[14] > 0) c.F("CIGaussianBlur", {{"inputRadius", N((45 * S + 5) * P[14])}});
    } else if (P[10] > 0) {
        c.F("CIBloom", {{"inputRadius", N((49 * S + 1) * P[10])}, {"inputIntensity", N(1)}});
        // The bloomed key is laid over the original input, not over the version blurred before
        // keying.
        c.C(V4(1, 1, 4, 1));
    }
    return c.failed ? nullptr : c.out;
}

}  // namespace

const char* kept_slot_name(KeptSlot slot) {
    // The order has to follow the KeptSlot values, because the slot is the index. kSlots in
    // kept_of relies on the same order, so a new slot goes to the same place in both tables.
    static const char* const kNames[] = {
        "ZRCI_Composeinstance",     "ZRCI_Gamma3instance",     "ZRCI_Remap3instance",
        "ZRCI_AlphaKeyerinstance",  "ZRCI_Illuminstance",      "ZRCI_IllumBinstance",
        "ZRCI_Turbulencesinstance", "ZRCI_Mirrorsinstance",    "ZRCI_AffineFeedBackinstance",
        "ZRCI_AffineMirFeedBackinstance", "ZRCI_premulinstance", "ZRCI_Noiseinstance",
        "ZRCI_FractNoiseinstance",  "ZRCI_StarNoiseinstance",  "ZRCI_CloudsNoiseinstance",
        "ZRCI_Gradinstance",
    };
    return kNames[size_t(slot)];
}

// The global is read at each call, so a changed scale applies from the next image on.
double EffectSteps::scale() { return gQZ.effectScale; }

// P must be long enough for the effect chosen. Effect 27 reads the furthest, up to P[16], and so
// needs 17 floats. P has to be given even for effects that read nothing from it, such as 41.
EffectImageRef filter_image_with(EffectSteps& steps, uint16_t e, const EffectImageRef& input, const float* P,
                                 const EffectRectF* Rin, double t) {
    // Effects 0 and 12 have no recipe, so they give null and not the unchanged input.
    if (!P || e == 0 || e == 12 || e >= kEffectCount) return nullptr;
    if (e == 9 && !steps.has_kept(KeptSlot::Gamma3)) return nullptr;
    // Effects that do not read the rectangle run with these zeros when none is given.
    EffectRectF R{0, 0, 0, 0};
    if (Rin) {
        R = *Rin;
    } else if (reads_rectangle(e)) {
        // No rectangle: the input's extent stands in when it is finite.
        if (!input || input->extent.wholePlane) return nullptr;
        const EffectRect& x = input->extent.rect;
        R = {float(x.x), float(x.y), float(x.w), float(x.h)};
        // The test is made on the float values, as these are what the recipes below use.
        if (!std::isfinite(R.x) || !std::isfinite(R.y) || !std::isfinite(R.w) || !std::isfinite(R.h)) return nullptr;
    }
    const float x = R.x, y = R.y, w = R.w, h = R.h;
    // The arguments are fractions of the rectangle: in (10, 20, 200, 100), (0.5, 0.5) is the point
    // (110, 70).
    auto centre = [&](float u, float v) { return V2(x + w * u, y + h * v); };
    // The diagonal serves as a size that does not depend on orientation: 300 by 400 and 400 by 300
    // both give 500.
    const float d = std::sqrt(w * w + h * h);
    const double S = steps.scale();
    Chain c{steps, input, input};
    switch (e) {
        // Here and in similar radii one part grows with the scale and one part is fixed. P[0] =
        // 0.2 gives a radius of 10 at scale 1 and 19 at scale 2.
        case 1: c.F("CIGaussianBlur", {{"inputRadius", N((45 * S + 5) * P[0])}}); break;
        case 2: c.F("CIMotionBlur", {{"inputRadius", N((40 * S + 10) * P[0])}, {"inputAngle", N(P[1])}}); break;
        case 3: c.F("CIZoomBlur", {{"inputAmount", N((25 * S + 25) * P[0])}, {"inputCenter", centre(P[1], P[2])}}); break;
        case 4: c.F("CIBloom", {{"inputRadius", N((45 * S + 5) * P[0])}, {"inputIntensity", N(P[1])}}); break;
        case 5: c.F("CIEdges", {{"inputIntensity", N(10 * P[0])}}); break;
        case 6: c.F("CISharpenLuminance", {{"inputSharpness", N(2 * P[0])}}); break;
        case 7: c.F("CIBoxBlur", {{"inputRadius", N(50 * S * P[0])}}); break;
        // The exponent reaches the gamma filter as its power.
        case 8: c.F("CIGammaAdjust", {{"inputPower", N(P[0] + 1)}}); break;
        case 9: {
            // The range 0 to 1 becomes a gamma from 1/32 to 32 in even ratios, with 0.5 giving the
            // neutral gamma 1.
            auto g = [](float p) { return float(std::pow(32.0, 2.0 * double(p) - 1.0)); };
            c.K(KeptSlot::Gamma3, {{"inputGamma", V3(g(P[1]), g(P[2]), g(P[3]))}, {"inputIntensity", N(P[0])}});
            break;
        }
        case 10:
            // This is effect 11 with the first colour fixed to black, opaque colours and mode 0.
            // In both, the intensity is doubled, so P[0] = 0.5 gives 1, and the offset changes
            // sign.
            c.K(KeptSlot::Remap3, {{"inputColorA", C4(0, 0, 0, 1)},
                                   {"inputColorB", C4(P[6], P[7], P[8], 1)},
                                   {"inputColorC", C4(P[10], P[11], P[12], 1)},
                                   {"inputIntensity", N(2 * P[0])},
                                   {"inputOffset", N(-P[14])},
                                   {"inputMode", N(0)}});
            break;
        case 11:
            c.K(KeptSlot::Remap3, {{"inputColorA", C4(P[2], P[3], P[4], P[5])},
                                   {"inputColorB", C4(P[6], P[7], P[8], P[9])},
                                   {"inputColorC", C4(P[10], P[11], P[12], P[13])},
                                   {"inputIntensity", N(2 * P[0])},
                                   {"inputOffset", N(-P[14])},
                                   {"inputMode", N(P[1])}});
            // The bloom is applied to the remapped colours and is skipped when P[15] is 0 or less.
            if (P[15] > 0) c.F("CIBloom", {{"inputRadius", N((49 * S + 1) * P[15])}, {"inputIntensity", N(1)}});
            break;
        case 13:
            // Subtracting 1 makes 1 the neutral brightness, as it already is for saturation and
            // contrast. With P = {1, 1, 1, 0} the colours pass through unchanged.
            c.F("CIColorControls",
                {{"inputSaturation", N(P[0])}, {"inputBrightness", N(P[1] - 1)}, {"inputContrast", N(P[2])}});
            c.F("CIHueAdjust", {{"inputAngle", N(P[3])}});
            break;
        case 14: c.F("CIExposureAdjust", {{"inputEV", N(P[0])}}); break;
        case 15: c.F("CIHueAdjust", {{"inputAngle", N(P[0])}}); break;
        case 16: {
            // The same row is used for red, green and blue, so each becomes P[0] · (r + g + b) and
            // the result is grey; P[0] = 1/3 gives the plain average. Alpha is kept.
            const V v = V4(P[0], P[0], P[0], 0);
            c.F("CIColorMatrix",
                {{"inputRVector", v}, {"inputGVector", v}, {"inputBVector", v}, {"inputAVector", V4(0, 0, 0, 1)}});
            break;
        }
        case 17:
            // The picture is mixed with a flat colour: each channel becomes c · (1 - P[3]) + P[3]
            // · colour. With P[3] = 0.25, a red of 0.8 and P[0] = 0.4 give 0.6 + 0.1 = 0.7.
            c.F("CIColorMatrix", {{"inputRVector", V4(1 - P[3], 0, 0, 0)},
                                  {"inputGVector", V4(0, 1 - P[3], 0, 0)},
                                  {"inputBVector", V4(0, 0, 1 - P[3], 0)},
                                  {"inputAVector", V4(0, 0, 0, 1)},
                                  {"inputBiasVector", V4(P[3] * P[0], P[3] * P[1], P[3] * P[2], 0)}});
            break;
        case 18: {
            // Red, green and blue all take the alpha value, and the bias sets the new alpha to 1.
            // The outcome is an opaque mask, white where the input was opaque and black where it
            // was clear.
            const V v = V4(0, 0, 0, 1);
            c.F("CIColorMatrix", {{"inputRVector", v},
                                  {"inputGVector", v},
                                  {"inputBVector", v},
                                  {"inputAVector", V4(0, 0, 0, 0)},
                                  {"inputBiasVector", V4(0, 0, 0, 1)}});
            break;
        }
        case 19:
            // Alpha becomes a weighted sum of red, green and blue with the colour kept, and this
            // is then composited over the input.
            c.F("CIColorMatrix", {{"inputRVector", V4(1, 0, 0, 0)},
                                  {"inputGVector", V4(0, 1, 0, 0)},
                                  {"inputBVector", V4(0, 0, 1, 0)},
                                  {"inputAVector", V4(P[0], P[1], P[2], 0)},
                                  {"inputBiasVector", V4(0, 0, 0, 0)}});
            c.C(V4(1, 3, 1, 1));
            break;
        case 20:
            // The keyer is used here with a single colour; the second colour, the luminance range
            // and the tolerance are all zero. The blur after it is optional.
            c.K(KeptSlot::AlphaKeyer, {{"inputColorA", V3(P[0], P[1], P[2])},
                                       {"inputColorB", V3(0, 0, 0)},
                                       {"inputLumRange", V3(0, 0, 0)},
                                       {"inputTolerence", N(0)},
                                       {"inputContrast", N(1)},
                                       {"inputMode", N(-0.5)}});
            if (P[3] > 0) c.F("CIGaussianBlur", {{"inputRadius", N((45 * S + 5) * P[3])}});
            break;
        // Adding 1 keeps the radius at 1 or more for any P[0] from 0 up; 0.5 gives 46.
        case 21: c.F("CICrystallize", {{"inputRadius", N(90 * P[0] + 1)}}); break;
        // The radius is a fraction of the rectangle's height, so the relief keeps its proportions
        // when the picture is resized: 0.1 of a height of 200 is 20.
        case 22: c.F("CIHeightFieldFromMask", {{"inputRadius", N(P[0] * h)}}); break;
        case 23:
            // The pattern is anchored at the middle of the rectangle, so it moves with the
            // rectangle. The same holds for the circular screen below.
            c.F("CILineScreen", {{"inputWidth", N(50 * P[0])},
                                 {"inputSharpness", N(P[1])},
                                 {"inputAngle", N(P[2])},
                                 {"inputCenter", centre(0.5f, 0.5f)}});
            break;
        case 24:
            c.F("CICircularScreen",
                {{"inputWidth", N(50 * P[0])}, {"inputSharpness", N(P[1])}, {"inputCenter", centre(0.5f, 0.5f)}});
            break;
        case 25:
            // The shading picture is read from the global gEnvMaps at the time of the call, and
            // the scale follows the rectangle's width.
            c.F("CIShadedMaterial", {{"inputShadingImage", V::of(gEnvMaps[0])}, {"inputScale", N(P[0] * w)}});
            break;
        case 26:
            // P holds the light in 0 to 3, its colour in 4 to 7 and the level in 8. The direction
            // is normalised first, so its length does not affect the brightness.
            c.K(KeptSlot::Illum, {{"inputLight", light(P[0], P[1], P[2], P[3])},
                                  {"inputColor", V4(P[4], P[5], P[6], P[7])},
                                  {"inputZlevel", N(zlevel(P[8], w))}});
            break;
        case 27:
            // The two lights lie one after the other, eight floats each, which moves the level to
            // P[16].
            c.K(KeptSlot::IllumB, {{"inputLightA", light(P[0], P[1], P[2], P[3])},
                                   {"inputColorA", V4(P[4], P[5], P[6], P[7])},
                                   {"inputLightB", light(P[8], P[9], P[10], P[11])},
                                   {"inputColorB", V4(P[12], P[13], P[14], P[15])},
                                   {"inputZlevel", N(zlevel(P[16], w))}});
            break;
        case 28:
        case 46:
            // Effects 28 and 46 share a filter and differ in the sign of the mode and in the time
            // offset of 0.1. With P[6] = 0 the time input no longer depends on t, so the pattern
            // stands still.
            c.K(KeptSlot::Turbulences, {{"inputCSize", N(S * P[0])},
                                        {"inputGamma", V3(P[1], P[2], P[3])},
                                        {"inputBias", N(P[4])},
                                        {"inputDisplaceAmt", N(S * P[5])},
                                        {"inputTime", N(e == 28 ? 0.005 * t * P[6] + 0.1 : 0.005 * t * P[6])},
                                        {"inputMode", N(e == 28 ? -0.5 : 1.5)}});
            break;
        case 29:
            c.F("CICircularWrap",
                {{"inputRadius", N(300 * P[0])}, {"inputAngle", N(P[1])}, {"inputCenter", centre(P[2], P[3])}});
            break;
        case 30:
            // The radius is relative to the diagonal, so P[0] = 0.5 reaches from the centre to the
            // corners when the twirl is centred.
            c.F("CITwirlDistortion",
                {{"inputCenter", centre(P[2], P[3])}, {"inputRadius", N(d * P[0])}, {"inputAngle", N(P[1])}});
            break;
        case 31: c.F("CIHoleDistortion", {{"inputRadius", N(256 * S * P[0])}, {"inputCenter", centre(P[2], P[3])}}); break;
        case 32:
            if (P[2] != 0 && P[3] != 0)
                c.F("CIAffineTransform", {{"inputTransform", V::transform(1, 0, 0, 1, P[2] * w, P[3] * h)}});
            c.F("CIKaleidoscope",
                {{"inputCount", N(P[0])}, {"inputAngle", N(P[1])}, {"inputCenter", centre(0.5f, 0.5f)}});
            break;
        case 33: {
            const float cx = x + w * 0.5f, cy = y + h * 0.5f;
            // The crop keeps a window of P[0] times the rectangle's size, which becomes the tile.
            // P[4] and P[5] shift it in units of the window: 0 centres it, and P[4] = 0.5 puts its
            // right edge on the centre line.
            c.F("CICrop", {{"inputRectangle",
                            V4(cx - w * P[0] * (P[4] + 0.5f), cy - h * P[0] * (P[5] + 0.5f), w * P[0], h * P[0])}});
            // Shear, then scale, then rotate, each made before the last
            // (NSAffineTransform's order: a later call acts first).
            const double cs = std::cos(double(P[2])), sn = std::sin(double(P[2])), k = P[1], sh = P[3];
            // A point is rotated first, then scaled by k, then sheared along y. Without rotation
            // the matrix is {k, k · sh, 0, k}, so k = 2 and sh = 0.5 take (1, 0) to (2, 1).
            c.F("CIAffineTile", {{"inputTransform", V::transform(float(k * cs), float(k * (cs * sh + sn)), float(-k * sn),
                                                                 float(k * (cs - sn * sh)), 0, 0)}});
            break;
        }
        case 34:
            // The tile width is P[0] times half the shorter side, so a 400 by 200 rectangle with
            // P[0] = 0.5 gives 50 in either orientation.
            c.F("CIParallelogramTile", {{"inputWidth", N(w >= h ? 0.5f * h * P[0] : 0.5f * w * P[0])},
                                        {"inputCenter", centre(P[2], P[3])},
                                        {"inputAngle", N(P[1])},
                                        {"inputAcuteAngle", N(P[4])}});
            break;
        case 35:
        case 47:
            c.F(e == 35 ? "CITriangleTile" : "CISixfoldReflectedTile",
                {{"inputWidth", N(d * P[0])}, {"inputAngle", N(P[1])}, {"inputCenter", centre(P[2], P[3])}});
            break;
        case 36:
            // The angle is passed as its cosine and sine, here and in the two feedback filters
            // below.
            c.K(KeptSlot::Mirrors, {{"inputAngleCS", N(std::cos(P[0]))},
                                    {"inputAngleSN", N(std::sin(P[0]))},
                                    {"inputOffset", N(P[1])},
                                    {"inputBox", V4(x, y, w, h)}});
            break;
        case 37:
        case 38:
            // Effects 37 and 38 differ only in the sign of inputMode, and the same is true of 39
            // and 40.
            c.K(KeptSlot::AffineFeedBack, {{"inputColor", V4(P[5], P[6], P[7], P[8])},
                                           {"inputAngleCS", N(std::cos(P[0]))},
                                           {"inputAngleSN", N(std::sin(P[0]))},
                                           {"inputScale", N(P[1])},
                                           {"inputCenter", centre(P[2], P[3])},
                                           {"BlendMode", N(P[4])},
                                           {"inputMode", N(e == 37 ? 0.5 : -0.5)}});
            break;
        case 39:
        case 40:
            // The colour starts at P[7] here and not at P[5], because the offset takes P[4] and
            // P[5] and pushes the blend mode to P[6]. The offset is given in fractions of the
            // rectangle.
            c.K(KeptSlot::AffineMirFeedBack, {{"inputColor", V4(P[7], P[8], P[9], P[10])},
                                              {"inputAngleCS", N(std::cos(P[0]))},
                                              {"inputAngleSN", N(std::sin(P[0]))},
                                              {"inputScale", N(P[1])},
                                              {"inputCenter", centre(P[2], P[3])},
                                              {"inputOffset", V2(w * P[4], h * P[5])},
                                              {"BlendMode", N(P[6])},
                                              {"inputMode", N(e == 39 ? 0.5 : -0.5)}});
            break;
        case 41: c.K(KeptSlot::Premul, {{"inputMode", N(0)}}); break;
        case 42:
        case 43:
        case 44: return keyer_chain(c, e, P, S);
        case 45:
            c.F("CIMedianFilter", {});
            // The median filter runs in any case, and the disc blur is added only for a positive
            // P[0].
            if (P[0] > 0) c.F("CIDiscBlur", {{"inputRadius", N(25 * S * P[0])}});
            break;
        case 48: {
            // P goes on to generator 10 unchanged, so it has that generator's layout. The gradient
            // covers R and is composited atop the input, which keeps the input's alpha: the
            // gradient shows only where the input has something.
            const EffectImageRef g = generate_image_with(steps, 10, P, R, M_PI);
            auto step = steps.platform("CISourceAtopCompositing");
            if (!step) return nullptr;
            step->set("inputImage", V::of(g));
            step->set("inputBackgroundImage", V::of(input));
            return step->output();
        }
        case 49: {
            // Unlike effect 18, this also keeps alpha as alpha, so the mask stays transparent
            // outside the shape. The height field is then built from it with the same radius rule
            // as in effect 22.
            const V v = V4(0, 0, 0, 1);
            c.F("CIColorMatrix", {{"inputRVector", v}, {"inputGVector", v}, {"inputBVector", v}, {"inputAVector", v}});
            c.F("CIHeightFieldFromMask", {{"inputRadius", N(P[0] * h)}});
            break;
        }
        case 50:
            // Without a radius there is nothing to blur or composite, so the caller gets its own
            // image back.
            if (P[0] == 0) return input;
            c.F("CIGaussianBlur", {{"inputRadius", N(P[0] > 0 ? P[0] : -P[0])}});
            // The sign of P[0] chooses between two ways of compositing, while the radius uses its
            // absolute value. The negative way also passes P[1] with its sign turned.
            c.C(P[0] > 0 ? V4(1, 5, 1, P[1]) : V4(1, 3, 1, -P[1]), true);
            break;
        case 51:
            c.F("CIGaussianBlur", {{"inputRadius", N((45 * S + 5) * P[0])}});
            // The colour rows are zero, so the bias alone sets a flat colour. Alpha is doubled to
            // strengthen the blurred edge, for example from 0.25 to 0.5.
            c.F("CIColorMatrix", {{"inputRVector", V4(0, 0, 0, 0)},
                                  {"inputGVector", V4(0, 0, 0, 0)},
                                  {"inputBVector", V4(0, 0, 0, 0)},
                                  {"inputAVector", V4(0, 0, 0, 2)},
                                  {"inputBiasVector", V4(P[2], P[3], P[4], 0)}});
            break;
        case 52:
            // The colours are kept and alpha becomes P[0] · alpha + P[1]: with 0.5 and 0.1, an
            // alpha of 0.8 gives 0.5.
            c.F("CIColorMatrix", {{"inputRVector", V4(1, 0, 0, 0)},
                                  {"inputGVector", V4(0, 1, 0, 0)},
                                  {"inputBVector", V4(0, 0, 1, 0)},
                                  {"inputAVector", V4(0, 0, 0, P[0])},
                                  {"inputBiasVector", V4(0, 0, 0, P[1])}});
            break;
        default: return nullptr;
    }
    // A chain that failed part of the way gives null, so a half-finished picture does not reach
    // the caller.
    return c.failed ? nullptr : c.out;
}

// P is read as far as the generator needs it, at most to P[15], by generators 10, 11, 18 and 19.
// The numbers 13 to 17 and those from 20 up have no recipe and give null.
EffectImageRef generate_image_with(EffectSteps& steps, uint16_t g, const float* P, EffectRectF r, double t) {
    if (!P || (g >= 13 && g <= 17) || g >= 20) return nullptr;
    const bool grad = g == 10 || g == 11 || g == 18 || g == 19;
    if (grad && !steps.has_kept(KeptSlot::Grad)) return nullptr;
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    const double S = steps.scale();
    const float pi = float(M_PI);
    Chain c{steps, nullptr, nullptr};
    // own and plat start the chain without an input picture. A later c.F then receives the
    // generated picture as its input in the usual way.
    auto own = [&](KeptSlot slot, std::initializer_list<KV> kvs) { return c.run(steps.kept(slot), false, kvs); };
    auto plat = [&](const char* name, std::initializer_list<KV> kvs) { return c.run(steps.platform(name), false, kvs); };
    // Platform patterns and gradients extend without limit, so they are cropped to r at the end.
    // The noise generators, 4 to 8, clear this flag and are returned with the extent their filter
    // gives them.
    bool cut = true;
    switch (g) {
        case 0: plat("CIConstantColorGenerator", {{"inputColor", C4(P[0], P[1], P[2], P[3])}}); break;
        case 1:
            // The two colours are opaque greys given by one number each; generator 2 is the same
            // pattern with full colours.
            plat("CICheckerboardGenerator", {{"inputColor0", C4(P[1], P[1], P[1], 1)},
                                             {"inputColor1", C4(P[2], P[2], P[2], 1)},
                                             {"inputWidth", N(128 * P[0])}});
            break;
        case 2:
        case 3:
            plat(g == 2 ? "CICheckerboardGenerator" : "CIStripesGenerator",
                 {{"inputColor0", C4(P[1], P[2], P[3], P[4])},
                  {"inputColor1", C4(P[5], P[6], P[7], P[8])},
                  {"inputWidth", N(128 * P[0])}});
            break;
        case 4:
            cut = false;
            // The time starts at π and moves by 0.001 · t · P[6], so P[6] = 0 gives the same noise
            // for any t. The bias is centred on 0.5, so P[4] = 0 means no shift.
            own(KeptSlot::Noise, {{"inputIntensity", N(P[0])},
                                  {"inputGamma", V3(P[1], P[2], P[3])},
                                  {"inputBias", N(P[4] + 0.5f)},
                                  {"inputColorBalance", N(P[5])},
                                  {"inputTime", N(0.001 * t * P[6] + M_PI)},
                                  {"inputAlpha", N(P[7])}});
            // This is the same radius rule as in effect 2, so a blur can be requested here without
            // a second pass: P[8] = 0.15 at scale 1 gives 7.5.
            if (P[8] > 0)
                c.F("CIMotionBlur", {{"inputRadius", N((40 * S + 10) * P[8])}, {"inputAngle", N(P[9])}});
            break;
        case 5:
        case 6:
            cut = false;
            // Generators 5 and 6 use one filter with a switch between two noises. Number 6 runs
            // five times as fast and has no time offset, and number 5 is smoothed afterwards by a
            // fixed radius that ignores the scale.
            own(KeptSlot::FractNoise, {{"inputIntensity", N(P[0])},
                                       {"inputGamma", V3(P[1], P[2], P[3])},
                                       {"inputBias", N(P[4] + 0.5f)},
                                       {"inputColorBalance", N(P[5])},
                                       {"noiseSwitch", N(g == 5 ? -0.5 : 0.5)},
                                       {"inputTime", N(g == 5 ? 0.001 * t * P[6] + 91 : 0.005 * t * P[6])}});
            if (g == 5) c.F("CIGaussianBlur", {{"inputRadius", N(16)}});
            break;
        case 7:
        case 8:
            cut = false;
            own(g == 7 ? KeptSlot::StarNoise : KeptSlot::CloudsNoise, {{"inputCSize", N(S * P[0])},
                                                                       {"inputGamma", V3(P[1], P[2], P[3])},
                                                                       {"inputBias", N(P[4])},
                                                                       {"inputColorBalance", N(P[5])},
                                                                       {"inputCenter", V2(P[6] * w, P[7] * h)},
                                                                       {"inputTime", N(0.0005 * t * P[8])}});
            break;
        case 9:
            // Both points have y = 0, so the colour changes only along x, from the first colour at
            // the left edge to the second at the right edge. The height of r matters only for the
            // crop.
            plat("CILinearGradient", {{"inputPoint0", V2(x, 0)},
                                      {"inputPoint1", V2(x + w, 0)},
                                      {"inputColor0", C4(P[0], P[1], P[2], P[3])},
                                      {"inputColor1", C4(P[4], P[5], P[6], P[7])}});
            break;
        case 10:
        case 11:
        case 18:
        case 19: {
            const float mode = g == 10 ? 1.0f : g == 11 ? -1.0f : g == 18 ? 3.0f : 2.0f;
            // P1 = 0 would divide by nothing: the third coordinate is then 0.5.
            const float z = g == 10 ? P[14] + 0.5f : P[1] != 0 ? 0.5f - P[0] / P[1] : 0.5f;
            // Generator 10 uses P[0] as an angle and takes its distance from the full width. The
            // other three pass angle 0, use half the width, and put P[0] into the third centre
            // coordinate: P[0] = 0.2 and P[1] = 0.8 give 0.5 - 0.25 = 0.25.
            own(KeptSlot::Grad, {{"inputMode", N(mode)},
                                 {"inputAngle", N(g == 10 ? P[0] + 2 * pi : 0.0f)},
                                 {"inputDistance", N(g == 10 ? w * P[1] : 0.5f * w * P[1])},
                                 {"inputColorA", C4(P[2], P[3], P[4], P[5])},
                                 {"inputColorB", C4(P[6], P[7], P[8], P[9])},
                                 {"inputColorC", C4(P[10], P[11], P[12], P[13])},
                                 {"inputCenter", V3(x + w / 2, y + h / 2, z)},
                                 {"inputRandomize", N(P[15])}});
            break;
        }
        case 12:
            // The outer radius is half the shorter side, so the gradient ends at the nearest
            // edges: 300 by 200 gives 100. The corners beyond it are filled with the second
            // colour.
            plat("CIRadialGradient", {{"inputCenter", V2(x + w / 2, y + h / 2)},
                                      {"inputColor0", C4(P[0], P[1], P[2], P[3])},
                                      {"inputColor1", C4(P[4], P[5], P[6], P[7])},
                                      {"inputRadius0", N(2)},
                                      {"inputRadius1", N(w / 2 < h / 2 ? w / 2 : h / 2)}});
            break;
        default: return nullptr;
    }
    if (c.failed || !c.out) return nullptr;
    if (!cut) return c.out;
    auto crop = steps.platform("CICrop");
    if (!crop) return nullptr;
    // The crop is made outside the chain, so its own output decides the result and may be null as
    // well.
    crop->set("inputImage", V::of(c.out));
    crop->set("inputRectangle", V4(x, y, w, h));
    return crop->output();
}

namespace {

class LivePlatformStep : public EffectStep {
public:
    explicit LivePlatformStep(std::shared_ptr<PlatformFilter> f) : f_(std::move(f)) {}
    void set(const char* key, const EffectValue& v) override { f_->set(key, v); }
    EffectImageRef output() override { return f_->outputImage(); }

private:
    // The step shares ownership, so the filter lives at least as long as the step.
    std::shared_ptr<PlatformFilter> f_;
};

class LiveKeptStep : public EffectStep {
public:
    explicit LiveKeptStep(EffectFilter* f) : f_(f) {}
    void set(const char* key, const EffectValue& v) override { f_->set(key, v); }
    EffectImageRef output() override { return f_->outputImage(); }

private:
    // This pointer is borrowed: the filter belongs to its kept slot and outlives the step, which
    // is made anew for each use.
    EffectFilter* f_;
};

KeptFilter* kept_of(KeptSlot slot) {
    static KeptFilter* const kSlots[] = {
        &ZRCI_Composeinstance,     &ZRCI_Gamma3instance,      &ZRCI_Remap3instance,         &ZRCI_AlphaKeyerinstance,
        &ZRCI_Illuminstance,       &ZRCI_IllumBinstance,      &ZRCI_Turbulencesinstance,    &ZRCI_Mirrorsinstance,
        &ZRCI_AffineFeedBackinstance, &ZRCI_AffineMirFeedBackinstance, &ZRCI_premulinstance, &ZRCI_Noiseinstance,
        &ZRCI_FractNoiseinstance,  &ZRCI_StarNoiseinstance,   &ZRCI_CloudsNoiseinstance,    &ZRCI_Gradinstance,
    };
    return kSlots[size_t(slot)];
}

class LiveSteps : public EffectSteps {
public:
    std::unique_ptr<EffectStep> platform(const char* name) override {
        auto f = platform_filter_named(name);
        if (!f) return nullptr;
        // The recipes set only some of a filter's inputs, for instance the radius but not the
        // centre of CICrystallize. The defaults supply the rest, so they must be set before the
        // recipe's own values.
        f->setDefaults();
        return std::make_unique<LivePlatformStep>(std::move(f));
    }
    std::unique_ptr<EffectStep> kept(KeptSlot slot) override {
        EffectFilter* f = kept_of(slot)->get();
        // An empty slot gives a null step, which Chain treats as a failure.
        return f ? std::make_unique<LiveKeptStep>(f) : nullptr;
    }
    bool has_kept(KeptSlot slot) override { return kept_of(slot)->get() != nullptr; }
};

}  // namespace

EffectSteps& live_effect_steps() {
    // The supplier is built on first use and shared by all callers from then on. It has no data of
    // its own; the filters are held elsewhere.
    static LiveSteps steps;
    return steps;
}

EffectImageRef CIFilterImage(uint16_t effect, const EffectImageRef& input, const float* P, const EffectRectF* R,
                             double t) {
    return filter_image_with(live_effect_steps(), effect, input, P, R, t);
}

EffectImageRef CIGenerateImage(uint16_t generator, const float* P, EffectRectF r, double t) {
    return generate_image_with(live_effect_steps(), generator, P, r, t);
}

unsigned char* CIFilter_GetFilterEffectName(uint16_t list, int16_t index, unsigned char text[256]) {
    // Lists 178 to 182 leave the text as it was. The cast makes smaller numbers wrap to large
    // ones, so 177 becomes 65535 and is not caught by the test.
    if (!text || uint16_t(list - 178) <= 4) return text;
    if (index < 0) {
        // The text is a Pascal string with its length in the first byte, so a 0 there makes it
        // empty.
        text[0] = 0;
        return text;
    }
    // String lists count from 1, and the names start at the second entry: index 0 reads string 2.
    GetIndString(text, short(list), short(index + 2));
    return text;
}
