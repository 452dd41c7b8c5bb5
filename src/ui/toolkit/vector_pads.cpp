/*
 * Holds the arithmetic of the vector pads, free of any drawing: where bars, disk and sphere lie,
 * and which value a pointer position stands for. A bar drag calls a step function once per pointer
 * position; it sets the element under the pointer, fills the ones jumped over since the last call,
 * and returns the span to redraw. The caller keeps the previous index between calls and starts it
 * below zero. Pointer positions outside the area are held at the nearest end.
 */
#include "ui/toolkit/vector_pads.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Rect fields are 16 bits; a result past their range is held at the limit instead of wrapping to
// the other side.
int16_t clamp16(int x) { return int16_t(std::clamp(x, -32768, 32767)); }
}  // namespace

// Variants 4 to 6 give up a strip at the bottom for a number line. With an inner bottom of 100 the
// line covers 86 to 100 and the area ends at 83: 16 pixels given up and one more for the border.
// For other variants numberLine is not written.
Rect multivector_area(Rect inner, short variant, Rect* numberLine) {
    Rect area = inner;
    if (variant >= 4 && variant <= 6) {
        if (numberLine) *numberLine = {clamp16(inner.bottom - 14), inner.left, inner.bottom, inner.right};
        area.bottom = clamp16(inner.bottom - 16);
    }
    return {clamp16(area.top + 1), clamp16(area.left + 1), clamp16(area.bottom - 1), clamp16(area.right - 1)};
}

Point multivector_centre(Rect area) {
    return {int16_t((area.top + area.bottom) / 2), int16_t((area.left + area.right) / 2)};
}

bool multivector_area_usable(Rect area) { return area.right > area.left && area.bottom > area.top; }

int intbar_index(Rect area, int n, int x) {
    const int w = area.right - area.left;
    if (w <= 0 || n < 1) return 0;
    // In an area 100 wide with 4 elements, 30 pixels from the left gives 120 / 100, so element 1.
    // The clamp keeps a drag beyond either side on the end element, and the 64-bit product cannot
    // overflow.
    return std::clamp(int((int64_t(x) - area.left) * n / w), 0, n - 1);
}

int intbar_value(Rect area, int maximum, int y) {
    const int h = area.bottom - area.top;
    if (h <= 0 || maximum < 1) return 0;
    // Measured upwards from the bottom: 10 pixels above it, in an area 50 high with a maximum of
    // 100, gives 20.
    return int(std::clamp<int64_t>((int64_t(area.bottom) - y) * maximum / h, 0, maximum));
}

bool intbar_click_inside(Rect area, Point p) {
    // The right and bottom edges are outside, so areas that touch do not both claim a click.
    return p.h >= area.left && p.h < area.right && p.v >= area.top && p.v < area.bottom;
}

namespace {

// Fills the elements between the two indexes on the straight line between
// their values, and answers the span to redraw.
template <typename Value, typename Mix>
BarSpan fill_gap(Value* values, int i, int previous, Mix mix) {
    // The element at i must already hold its new value. On the first step, or when the pointer is
    // still on the same element, there is nothing between to fill.
    if (previous < 0 || previous == i) return {i, i};
    const int low = std::min(i, previous), high = std::max(i, previous);
    // Both ends are read before the loop starts writing. With 10 at index 2 and 40 at index 5,
    // elements 3 and 4 become 20 and 30, while the ends keep their values whichever way the drag
    // went.
    const Value vLow = values[low], vHigh = values[high];
    for (int e = low; e < high; ++e) values[e] = mix(vLow, vHigh, e - low, high - low);
    return {low, high};
}

}  // namespace

BarSpan intbars_step(int16_t* values, int n, int maximum, Rect area, Point p, int* previous, int* index,
                     bool* changed) {
    // On this return previous, index and changed are left as they were, so the caller must have
    // set them.
    if (maximum < 1 || n < 1 || !multivector_area_usable(area)) return {};
    const int i = intbar_index(area, n, p.h);
    const int value = intbar_value(area, maximum, p.v);
    *index = i;
    *changed = values[i] != value;
    // The maximum is an int and may exceed what an element can hold. The changed flag was set
    // before this store and speaks only of the element under the pointer, not of those filled in
    // below.
    values[i] = int16_t(std::min(value, 32767));
    const BarSpan span = fill_gap(values, i, *previous, [](int16_t lo, int16_t hi, int j, int d) {
        return int16_t(lo + int64_t(hi - lo) * j / d);
    });
    *previous = i;
    return span;
}

int realbar_index(Rect area, int n, int x) { return intbar_index(area, n, x); }

BarSpan realbars_step(double* values, int n, Rect area, Point p, int* previous, int* index) {
    if (n < 1 || !multivector_area_usable(area)) return {};
    const int i = realbar_index(area, n, p.h);
    // The position is taken in 1024 steps, so the result is a multiple of 1/1024 from 0 to 1, both
    // included.
    values[i] = intbar_value(area, 1024, p.v) / 1024.0;
    *index = i;
    const BarSpan span =
        fill_gap(values, i, *previous, [](double lo, double hi, int j, int d) { return lo + (hi - lo) * j / d; });
    *previous = i;
    return span;
}

BarShape bar_shape(Rect area, int value, int i, int n) {
    const int w = area.right - area.left, h = area.bottom - area.top;
    BarShape s{};
    if (n < 1) return s;
    // Full height is reached at 1023. A value of 1024 would rise just above the area, which the
    // max with area.top below prevents.
    const double t = value / 1023.0;
    const int x = area.left + int(int64_t(i) * w / n);
    s.x = x;
    // Reaches to one pixel before the next element: with w 100, n 4 and i 1 the bar starts at 25,
    // the next at 50, and the width is 24. Crowded bars still get one pixel.
    s.width = std::max(1.0, double(int64_t(i + 1) * w / n + area.left - x - 1));
    s.bottom = area.bottom - 0.5;
    s.top = std::max(s.bottom - t * h, double(area.top));
    return s;
}

int bar_guide_divisions(int scheme) { return scheme <= 2 ? 0 : scheme <= 6 ? 4 : 8; }

void RGBArrayColorProc(Edoc*, float* rgba, short index, double*) {
    // The second modulo brings negative indexes into 0 to 2, so -1 counts as 2 and gives blue.
    const int k = ((index % 3) + 3) % 3;
    rgba[0] = k == 0 ? 1.0f : 0.0f;
    rgba[1] = k == 1 ? 1.0f : 0.0f;
    rgba[2] = k == 2 ? 1.0f : 0.0f;
    rgba[3] = 1.0f;
}

// Spreads bytes over the bar range: 255 becomes 1020. colour_bar_bytes divides by 4 again, so an
// unchanged colour comes back exactly.
void colour_bar_values(normalcolor c, int16_t out[3]) {
    out[0] = int16_t(c.red * 4);
    out[1] = int16_t(c.green * 4);
    out[2] = int16_t(c.blue * 4);
}

void colour_bar_bytes(const int16_t in[3], normalcolor* c) {
    // A bar at its top, 1024, would give 256, so the result is held at 255.
    auto byte = [](int16_t v) { return uint8_t(std::clamp(v / 4, 0, 255)); };
    c->red = byte(in[0]);
    c->green = byte(in[1]);
    c->blue = byte(in[2]);
}

bool disk_vector(Rect area, Point p, double maximum, float vector[2]) {
    const int w = area.right - area.left;
    if (w <= 0) return false;
    const Point c = multivector_centre(area);
    const double k = 1.0 / (w * 0.5);
    const double fx = (p.h - c.h) * k, fy = (c.v - p.v) * k;
    const double d = std::sqrt(fx * fx + fy * fy);
    // At the exact centre the division by d below would be 0 by 0.
    if (d == 0) {
        vector[0] = vector[1] = 0;
        return true;
    }
    // Past the rim the direction is kept and the length held at maximum. With w 100 and maximum 2,
    // a pointer 100 pixels to the right has fx and d of 2 and m of 1, which gives 2.
    const double m = std::min(d, 1.0);
    vector[0] = float(fx * m * maximum / d);
    vector[1] = float(fy * m * maximum / d);
    return true;
}

void disk_arm_end(Point centre, double scale, const float vector[2], double* x, double* y) {
    // Infinite values count as 0 too. The factor 0.85 in the lines below keeps the end of a full
    // arm inside the rim.
    auto drawn = [](float v) { return std::isfinite(v) ? double(v) : 0.0; };  // NaN drawn as 0
    *x = centre.h + 0.85 * scale * drawn(vector[0]);
    *y = centre.v - 0.85 * scale * drawn(vector[1]);
}

void uDXDY2Vector(double dx, double dy, float* vector, double r, bool option) {
    if (!(r > 0)) return;
    // With no offset the vector points straight along z.
    double next[3] = {0, 0, 1};
    if (dx != 0 || dy != 0) {
        const double d = std::sqrt(dx * dx + dy * dy);
        const double divisor = d <= 0.1 ? 0.1 : d;
        // The offset becomes a tilt: 0 at the centre, 90 degrees at r and held there beyond it. An
        // offset of r/2 along x gives 45 degrees and about 0.707, 0, 0.707.
        const double a = std::min(d, r) / r * (std::numbers::pi / 2);
        next[0] = std::sin(a) * dx / divisor;
        next[1] = std::sin(a) * -dy / divisor;
        next[2] = std::cos(a);
    }
    for (int k = 0; k < 3; ++k) {
        const double old = std::isfinite(vector[k]) ? vector[k] : 0.0;
        // With option the vector moves only a fifth of the way to the new one per call, for fine
        // control; the blend is not brought back to unit length.
        vector[k] = float(option ? old + (next[k] - old) * 0.2 : next[k]);
    }
}

LitSpherePart lit_sphere_part(Point click, Point centre, double r) {
    const double dx = click.h - centre.h, dy = click.v - centre.v;
    // The sphere is tested first, and the quadrants count only outside it. A click exactly level
    // with the centre counts as left or as below, and the lower left has no part.
    if (std::sqrt(dx * dx + dy * dy) < r) return LitSpherePart::Sphere;
    const bool right = click.h > centre.h, above = click.v < centre.v;
    if (right) return above ? LitSpherePart::Colour : LitSpherePart::Brillance;
    return above ? LitSpherePart::Specular : LitSpherePart::None;
}

double brillance_drag(double start, int clickV, int pointerV) {
    // 32 pixels upwards add 10, since v grows downwards. A NaN start counts as 1, the lowest
    // brillance.
    const double b = (std::isnan(start) ? 1.0 : start) + (clickV - pointerV) * 0.3125;
    return std::clamp(b, 1.0, 40.0);
}

double specular_drag(double start, int clickV, int pointerV) {
    // 128 pixels cover the whole range: from 0.25, a rise of 64 gives 0.75.
    const double s = (std::isnan(start) ? 0.0 : start) + (clickV - pointerV) / 128.0;
    return std::clamp(s, 0.0, 1.0);
}
