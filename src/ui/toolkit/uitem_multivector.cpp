// Multi-vector items: bars painted with the mouse, curves drawn freehand,
// colour bars, the disk pad, the light-direction sphere and the lit-sphere
// pad, all through Common, which draws or follows the mouse by variant.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "colour/vector_helpers.h"
#include "effects/decoration.h"
#include "platform/app_infos.h"
#include "platform/numeric.h"
#include "ui/toolkit/curve_drawing.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/uitem.h"
#include "ui/toolkit/vector_pad_drawing.h"

namespace {

// The channels are summed as int, so two bytes cannot overflow before the halving: 255 and 128
// give 191. The alpha inputs are ignored and the result is opaque.
normalcolor average_opaque(normalcolor a, normalcolor b) {
    return {255, uint8_t((a.red + b.red) / 2), uint8_t((a.green + b.green) / 2), uint8_t((a.blue + b.blue) / 2)};
}

// A temporary block for the curve variants; empty when memory is short.
std::vector<double> curve_block(int n) {
    std::vector<double> v;
    try {
        v.resize(size_t(n));
    } catch (const std::bad_alloc&) {
        v.clear();
    }
    return v;
}

}  // namespace

// The base sets frame, scheme and text but leaves the limits alone, so they are given here.
void uitem_multivector::SetDefaults() {
    uitem_number::SetDefaults();
    minimum = 0;
    maximum = 128;
    valueFormat = 0;
    extras = 0;
}

// Has to run before Common, which takes the bar colour from workColours. In state 0 the item's
// colour is mixed half and half with the first UI colour to look dimmed.
void uitem_multivector::setFourthColour(uiset* set) {
    set->workColours.bar = info.colour2;
    if (info.state == 0) set->workColours.bar = average_opaque(info.colour2, set->uiColours[0]);
}

void uitem_multivector::Draw(uiset* set) {
    if (spare) return;  // mid-drag: the pad is being drawn by the drag itself
    cairo_t* ctx = set->context();
    if (!ctx || empty_rect(info.rect) || info.state == 2) return;
    const Rect inner = set->drauibounds(&info, info.rect, info.frameStyle);
    setFourthColour(set);
    if (info.frameStyle > 0) fill_rect(ctx, inner, set->workColours.face);
    Common(set, inner, 1, nullptr);
}

void uitem_multivector::Act(uiset* set, Point p) {
    spare = 1;
    const Rect inner = set->drauibounds(&info, info.rect, info.frameStyle);
    setFourthColour(set);
    Common(set, inner, 0, &p);
    // Every path through Common returns here, so the flag is cleared after each drag. Left set, it
    // would make Draw return at once from then on.
    spare = 0;
}

void uitem_multivector::do_intvec(uiset* set, Rect area, BarColourProc proc, Point* click) {
    const int M = sat_trunc_i32(maximum);
    // At least two bars are handled even if entries is smaller, so the bound array must hold two
    // values or more.
    const int n = std::max<int>(entries, 2);
    // A maximum below 1 is refused because draw divides by it.
    if (!data || M < 1 || !multivector_area_usable(area)) return;
    auto* values = reinterpret_cast<int16_t*>(data);
    const uiWorkColor& w = set->workColours;
    const normalcolor colours[4] = {w.face, w.edge, w.relief, w.bar};
    auto draw = [&](int i) {
        // Limits what is drawn, not what is stored. The bar height is passed in 1024ths of the
        // maximum: 64 of 128 becomes 512.
        const int v = std::clamp<int>(values[i], 0, M);
        Draw_VecGge_int(set->owner, colours, area, int(int64_t(v) * 1024 / M), i, n, proc, info.colourScheme);
    };
    if (!click) {
        for (int i = 0; i < n; ++i) draw(i);
        return;
    }
    // A press outside the bars leaves classWord and the changed flag as they were.
    if (!intbar_click_inside(area, *click)) return;
    // These live across the steps of one drag: previous lets a step fill the bars skipped by a
    // fast mouse, and -1 says there is no earlier bar yet.
    int previous = -1, index = 0;
    bool changed = false;
    Point p = *click;
    do {
        // Only the touched bar and the filled gap are drawn again.
        const BarSpan span = intbars_step(values, n, M, area, p, &previous, &index, &changed);
        // Common reads the index back from classWord to know which bar's number to print.
        info.classWord = int16_t(index);
        info.changed = changed ? 1 : 0;
        for (int e = span.first; e <= span.last; ++e) draw(e);
    } while (pad_drag_step(set->owner, &p));
}

void uitem_multivector::Common(uiset* set, Rect inner, short drawFlag, Point* click) {
    Rect line{};
    const Rect area = multivector_area(inner, info.displayVariant, &line);
    const int variant = info.displayVariant;
    if (variant >= 6) entries = 3;
    if (!data) return;
    // From here on a null track means draw and a non-null one means follow the mouse; the helpers
    // are told nothing else.
    Point* track = drawFlag ? nullptr : click;
    const int n = std::max<int>(entries, 2);
    const int w = area.right - area.left;
    const Point centre = multivector_centre(area);
    int current = 0;
    int16_t bars[3] = {0, 0, 0};
    switch (variant) {
        case 0:
        case 4:
            do_intvec(set, area, info.colourScheme > 4 ? barProc() : nullptr, track);
            current = info.classWord;
            break;
        case 1:
        case 5: {
            const uiWorkColor& c = set->workColours;
            const normalcolor colours[4] = {c.face, c.edge, c.relief, c.bar};
            current = Do_realvec(n, set->owner, colours, area, reinterpret_cast<double*>(data), track);
            break;
        }
        case 2:
        case 3: {
            // Written as a negation so that NaN limits are refused as well as equal or reversed
            // ones. The scaling below divides by their difference.
            if (!(minimum < maximum)) return;
            std::vector<double> v = curve_block(n);
            if (v.empty()) return;
            const bool floats = variant == 3 && valueType == 3;
            if (variant == 2) sVector_2_dvector(reinterpret_cast<short*>(data), v.data(), n, minimum, maximum);
            else if (floats) fVector_2_dvector(reinterpret_cast<float*>(data), v.data(), n, minimum, maximum);
            else {
                std::memcpy(v.data(), data, sizeof(double) * size_t(n));
                // Maps minimum..maximum to 0..1 in one multiply and add. With limits -1 and 3, a
                // value of 1 becomes 0.25 + 0.25 = 0.5; the reverse step after an edit gives 0.5 *
                // 4 - 1 = 1.
                dvector_MulAdd(v.data(), n, 1.0 / (double(maximum) - minimum), -double(minimum) / (double(maximum) - minimum));
            }
            dvector_normdrawEdit(set->owner, v.data(), short(n), area, set->workColours.bar, set->workColours.face, track);
            // Written back only after an edit: a redraw never moves the values.
            if (!track) return;
            if (variant == 2) dvector_2_sVector(v.data(), reinterpret_cast<short*>(data), n, minimum, maximum);
            else if (floats) dvector_2_fVector(v.data(), reinterpret_cast<float*>(data), n, minimum, maximum);
            else {
                dvector_MulAdd(v.data(), n, double(maximum) - minimum, minimum);
                std::memcpy(data, v.data(), sizeof(double) * size_t(n));
            }
            return;
        }
        case 6: {
            auto* colour = reinterpret_cast<normalcolor*>(data);
            colour_bar_values(*colour, bars);
            char* bound = data;
            // do_intvec works on whatever data points to, so the three channel bars are put in its
            // place for the call. The pointer must be restored before leaving, as bars is local.
            data = reinterpret_cast<char*>(bars);
            do_intvec(set, area, RGBArrayColorProc, track);
            data = bound;
            // The colour is converted back only after a press, so a plain redraw leaves the bound
            // bytes untouched.
            if (track) colour_bar_bytes(bars, colour);
            current = info.classWord;
            break;
        }
        case 7: {
            if (w <= 0) return;
            // The inverse of the pad's radius: a width of 100 gives 0.02. Drawing needs pixels per
            // unit instead, so with a maximum of 2 it passes 1 / (0.02 * 2) = 25, or 0 if the
            // maximum is not positive.
            const double k = 1.0 / (w * 0.5);
            auto* vector = reinterpret_cast<float*>(data);
            if (track) uActDiskVec(set, area, vector, k, maximum, *track);
            else uDrawDiskVec(set, area, vector, maximum > 0 ? 1.0 / (k * maximum) : 0.0);
            return;
        }
        case 8: {
            if (w <= 0) return;
            const double R = w * 0.5;
            auto* light = reinterpret_cast<float*>(data);
            auto draw = [&] {
                cairo_t* ctx = set->context();
                if (!ctx) return;
                fill_rect(ctx, area, set->uiColours[0]);
                // NaN components are drawn as 0, while the bound vector keeps them.
                const float shown[3] = {std::isnan(light[0]) ? 0 : light[0], std::isnan(light[1]) ? 0 : light[1],
                                        std::isnan(light[2]) ? 0 : light[2]};
                CIEffect_DrawLightSphere(ctx, EffectRectF{float(area.left), float(area.top), float(2 * R), float(2 * R)},
                                         shown, nullptr, 6);
            };
            if (!track) {
                draw();
                return;
            }
            // The impossible last point makes the first pass handle the press itself.
            Point p = *track, last{-32768, -32768};
            do {
                // In a do-while loop, continue jumps to the condition, so the mouse is still
                // polled when it has not moved.
                if (p.v == last.v && p.h == last.h) continue;
                last = p;
                // Offsets are taken from the centre towards the upper left and halved: a point 20
                // pixels left of the centre passes 10.
                uDXDY2Vector((centre.h - p.h) * 0.5, (centre.v - p.v) * 0.5, light, R, gAppInfos.optionKey != 0);
                draw();
            } while (pad_drag_step(set->owner, &p));
            return;
        }
        case 9: {
            if (w <= 0) return;
            auto* light = reinterpret_cast<float*>(data);
            // The second block starts at the fifth float, so the bound array has to reach beyond
            // four floats.
            if (track) uActLitSphereColor(set, area, light, light + 4, w * 0.5, *track);
            else uDrawLitSphereColor(set, area, light, light + 4, w * 0.5);
            return;
        }
        default: return;
    }
    // Only variants 4 to 6 print a number. The index may come from an earlier click through
    // classWord, so it is checked against the count before it is used on the array.
    if (variant < 4 || variant > 6 || current < 0 || current >= n) return;
    Rect number = line;
    if (variant == 4) {
        Draw_intItem(set, this, &number, reinterpret_cast<int16_t*>(data)[current]);
    } else if (variant == 5) {
        const double v = reinterpret_cast<double*>(data)[current];
        Draw_FloatItem(set, this, &number, std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0));
    } else {
        // The item's own text gives way to a one-letter label for this call, length byte first:
        // bar 1 gives "g". The whole field is saved and put back.
        unsigned char saved[sizeof info.text];
        std::memcpy(saved, info.text, sizeof saved);
        info.text[0] = 1;
        info.text[1] = "rgb"[current];
        // Bars run at four times the byte scale, so 512 prints as 128.
        Draw_intItem(set, this, &number, std::clamp(bars[current] / 4, 0, 255));
        std::memcpy(info.text, saved, sizeof saved);
    }
    if (set->owner) set->owner->flush();
}
