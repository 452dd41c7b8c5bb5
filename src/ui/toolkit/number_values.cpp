/*
 * Converts a bound number variable into slider and scroller positions and field text, and turns
 * knob moves, field drags and typed values back into numbers. NumberRef reads and writes the
 * variable by its type; the free functions apply the range and its format. A position counts 4096
 * steps across the range, linear except for the slider of a double with format 6 or more, which
 * runs logarithmically from 1/max to max. For such doubles write_position, field_drag and
 * limit_typed store 1/max in range->min, so the caller's range changes too.
 */
#include "ui/toolkit/number_values.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/number_text.h"
#include "platform/numeric.h"

namespace {

// Limits v to lo..hi; a range given upside down limits nothing.
double limit(double v, double lo, double hi) { return hi >= lo ? std::clamp(v, lo, hi) : v; }

// Goes through memcpy because data is a plain char pointer: the bytes need neither alignment nor
// an object of type T at that address.
template <class T>
T load(const char* data) {
    T v;
    std::memcpy(&v, data, sizeof v);
    return v;
}

template <class T>
void save(char* data, T v) {
    std::memcpy(data, &v, sizeof v);
}

// The far limit of fields without limits: what the variable can hold.
double unlimited(int16_t type) { return type == kValueFloat ? double(FLT_MAX) : 1e250; }

// Adds to a Pascal string whose length byte must already be set; what would pass 255 characters is
// cut.
void append(unsigned char out[256], const char* text) {
    const size_t n = std::min<size_t>(std::strlen(text), size_t(255 - out[0]));
    std::memcpy(out + 1 + out[0], text, n);
    out[0] = static_cast<unsigned char>(out[0] + n);
}

}  // namespace

double NumberRef::get() const {
    if (!bound()) return 0.0;
    switch (type) {
        case kValueI16: return load<int16_t>(data);
        case kValueI32: return load<int32_t>(data);
        case kValueDouble: return load<double>(data);
        default: return load<float>(data);
    }
}

// An unbound reference, or a NaN or infinite value, leaves the variable as it was.
void NumberRef::set(double v) const {
    if (!bound() || !std::isfinite(v)) return;
    switch (type) {
        case kValueI16: save<int16_t>(data, sat_trunc_i16(v)); break;
        case kValueI32: save<int32_t>(data, sat_trunc_i32(v)); break;
        case kValueDouble: save<double>(data, v); break;
        // Clamped before the cast, since converting a double beyond float's range is undefined.
        default: save<float>(data, float(std::clamp(v, -double(FLT_MAX), double(FLT_MAX)))); break;
    }
}

bool log_format(int16_t type, uint8_t format) { return type == kValueDouble && format >= 6; }

// A maximum of 1 is refused as well: its logarithm is 0, and slider_position divides by it.
bool log_max_usable(float max) { return std::isfinite(max) && max > 1.0f; }

int32_t limit_integer(double v, float min, float max, int16_t type) {
    // Equal or reversed bounds set no limit, leaving just the range of the type itself.
    if (max > min) v = limit(v, sat_trunc_i32(min), sat_trunc_i32(max));
    return type == kValueI16 ? sat_trunc_i16(v) : sat_trunc_i32(v);
}

int32_t store_integer(const NumberRef& ref, double v, float min, float max) {
    const int32_t stored = limit_integer(v, min, max, ref.type);
    ref.set(stored);
    return stored;
}

int32_t clamp_position(double p) {
    // NaN alone differs from itself; it takes position 0 before any integer conversion.
    if (!(p == p)) return 0;
    return std::clamp(sat_trunc_i32(p), 0, kPositionEnd);
}

// At least 2, so scroller_position has no zero divisor. With 0..1 the value 1 sits at 1 * 4096 / 2
// = 2048, and write_position turns 2048 back into 1.
int32_t integer_span(const NumberRange& range) { return std::max(sat_trunc_i32(range.max - range.min), 2); }

int32_t slider_position(const NumberRef& ref, const NumberRange& range) {
    if (!ref.bound()) return 0;
    const double v = ref.get();
    if (log_format(ref.type, range.format)) {
        if (!log_max_usable(range.max) || !(v > 0.0)) return 0;
        // The value 1 falls in the middle. With max 10, 0.1 gives 0, 1 gives 2048 and 10 gives
        // 4096.
        return clamp_position((std::log(v) / (2.0 * std::log(double(range.max))) + 0.5) * 4096.0);
    }
    const float span = range.max - range.min;
    // Spans under 0.1, zero and negative ones included, use the fixed scale 4096 / 0.1, which
    // avoids dividing by zero.
    const float k = span >= 0.1f ? 4096.0f / span : 40960.0f;
    if (ref.type == kValueDouble) return clamp_position((v - double(range.min)) * double(k));
    // Integers and floats subtract in single precision.
    return clamp_position(double((float(v) - range.min) * k));
}

int32_t scroller_position(const NumberRef& ref, const NumberRange& range) {
    if (!ref.bound()) return kPositionUnbound;
    const double v = ref.get();
    if (ref.integer())
        return clamp_position(double((float(v) - range.min) * 4096.0f / float(integer_span(range))));
    // Doubles and floats over the real range; an empty range has one place.
    const double span = double(range.max) - double(range.min);
    if (span == 0.0) return 0;
    return clamp_position((v - double(range.min)) * 4096.0 / span);
}

bool write_position(const NumberRef& ref, NumberRange* range, int32_t position) {
    if (!ref.bound()) return false;
    const int32_t p = std::clamp(position, 0, kPositionEnd);
    if (log_format(ref.type, range->format)) {
        if (!log_max_usable(range->max)) return false;
        range->min = 1.0f / range->max;
        // Inverse of the logarithmic branch in slider_position: with max 10, position 2048 gives
        // exp(0) = 1.
        ref.set(std::exp(2.0 * (double(p) / 4096.0 - 0.5) * std::log(double(range->max))));
        return true;
    }
    if (ref.integer()) {
        // The product is taken in 64 bits because a wide span would overflow 32. The shift rounds
        // down: 1024 over 0..10 gives 2. store_integer then holds the result to the real maximum,
        // which the least span of 2 can overshoot.
        const int64_t part = (int64_t(p) * integer_span(*range)) >> 12;
        store_integer(ref, double(range->min + float(part)), range->min, range->max);
        return true;
    }
    ref.set(double(p) * (double(range->max) - double(range->min)) / 4096.0 + double(range->min));
    return true;
}

RailGeometry rail_geometry(Rect r) {
    return {Rect{r.top, int16_t(r.left + 2), r.bottom, int16_t(r.right - 2)}, r.right - r.left - 8, r.left + 4};
}

// A rail of length 100 puts position 2048 at origin + 50; an item too narrow for a rail keeps the
// knob at the origin.
int32_t knob_x(const RailGeometry& rail, int32_t position) {
    if (rail.length <= 0) return rail.origin;
    const int64_t p = std::clamp(position, 0, kPositionEnd);
    return rail.origin + int32_t((p * rail.length) >> 12);
}

int32_t drag_position(int32_t p0, int32_t h, int32_t k0, int32_t length, int shift) {
    if (length <= 0) return p0;
    // The shift sets the gearing: over a length of 100, a move of 25 adds 1024 at shift 12 but 64
    // at shift 8. Multiplying keeps leftward, negative moves well defined.
    const int64_t moved = (int64_t(h) - k0) * (int64_t(1) << shift) / length;
    return int32_t(std::clamp<int64_t>(p0 + moved, 0, kPositionEnd));
}

// The two parts stand 2 apart. For an item from 0 to 200, placement 0 gives field 0..60 and slider
// 62..200; other placements give slider 0..140 and field 142..200.
void split_number_item(Rect r, uint8_t placement, Rect* field, Rect* slider) {
    if (placement == 0) {
        *field = {r.top, r.left, r.bottom, int16_t(r.left + 60)};
        *slider = {r.top, int16_t(r.left + 62), r.bottom, r.right};
    } else {
        *slider = {r.top, r.left, r.bottom, int16_t(r.right - 60)};
        *field = {r.top, int16_t(r.right - 58), r.bottom, r.right};
    }
}

FieldDrag field_drag(int16_t type, NumberRange* range, bool option) {
    FieldDrag d{0, 0, 1.0, 0.1, true};
    const double far = unlimited(type);
    switch (range->format) {
        case 2:
        case 3: {
            // The minimum holds the magnitude.
            const double m = std::fabs(double(range->min));
            // A minimum of -50 or 50 gives limits -50..50 and a fine step of 1.
            d.lo = -m, d.hi = m;
            d.fine = (d.hi - d.lo) * 0.01;
            break;
        }
        case 4:
        case 5: d.lo = -far, d.hi = far; break;
        default:
            if (log_format(type, range->format)) {
                // The lower limit must be in place before d.lo is read below. Without a usable
                // maximum, writes is cleared instead.
                if (log_max_usable(range->max)) range->min = 1.0f / range->max;
                else d.writes = false;
            }
            d.lo = range->min, d.hi = range->max;
            // An empty 0..0 range drags over 0..1 in smaller steps, and 0..65535 has no upper
            // limit.
            if (range->min == 0.0f) {
                if (range->max == 0.0f) d.coarse = 0.1, d.hi = 1.0;
                else if (range->max == 65535.0f) d.hi = far;
            }
            // One hundredth of the range, at most 0.1: 0..5 gives 0.05, 0..100 gives 0.1.
            d.fine = std::min((d.hi - d.lo) * 0.01, 0.1);
            break;
    }
    if (option) d.coarse /= 10.0, d.fine /= 10.0;
    return d;
}

double field_drag_value(const FieldDrag& drag, double start, int dv, bool fine) {
    if (!std::isfinite(start)) start = 0.0;
    return limit(start + double(dv) * (fine ? drag.fine : drag.coarse), drag.lo, drag.hi);
}

// On false *v is unchanged; on true it holds the limited value.
bool limit_typed(int16_t type, NumberRange* range, double* v) {
    double x = *v;
    if (!std::isfinite(x)) return false;
    const double lo = range->min, hi = range->max;
    const bool symmetric = range->format == 2 || range->format == 3;
    const bool unlimitedFormat = range->format == 4 || range->format == 5;
    const double m = std::fabs(lo);
    switch (type) {
        case kValueDouble:
            if (symmetric) x = limit(x, -m, m);
            else if (unlimitedFormat) break;
            else if (range->format >= 6) {
                if (log_max_usable(range->max)) {
                    // Set before limiting, so zero or a negative entry becomes 1/max, a value that
                    // has a logarithm.
                    range->min = 1.0f / range->max;
                    x = limit(x, double(range->min), hi);
                }
            } else if (hi > lo) {
                x = limit(x, lo, hi);
            }
            break;
        case kValueFloat:
            if (symmetric) x = limit(x, -m, m);
            else if (!unlimitedFormat) x = limit(x, lo, hi);
            // A value a float cannot hold is refused, not stored as infinity.
            if (std::fabs(x) > double(FLT_MAX)) return false;
            break;
        default:
            // Only the bounds become whole here; a fraction within them stays in *v.
            if (range->max > range->min) x = limit(x, sat_trunc_i32(lo), sat_trunc_i32(hi));
            break;
    }
    *v = x;
    return true;
}

int arrow_zone(int height) { return std::max(height / 2 + 4, 10); }

void number_field_text(double v, bool integer, uint8_t format, int8_t state, bool typing, unsigned char out[256]) {
    out[0] = 0;
    // State -1 shows a dash, 1 the number, and other states an empty text.
    if (state == -1) {
        append(out, "-");
        return;
    }
    if (state != 1) return;
    if (integer) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", int(sat_trunc_i32(v)));
        append(out, digits);
    } else {
        const bool four = (format & 1) != 0;
        CExToStr(&v, four ? 4 : 2, out);
        // Runs before the typing dots are added, so it sees the number alone.
        if (!four) RemoveDecZeros(out);
    }
    if (typing) append(out, "..");
}
