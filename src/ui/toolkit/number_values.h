// The arithmetic of number items, scrollers and sliders, without drawing:
// the one accessor of a bound variable by value type, the ranges of value
// formats, value ↔ slider position (0..4096, linear or logarithmic), rail
// geometry and drags, the steps of field drags and the limits of typed
// values, and the text a field shows.
#pragma once

#include <cstdint>

#include "ui/toolkit/item_records.h"

enum NumberValueType : int16_t { kValueI16 = 0, kValueI32 = 1, kValueDouble = 2, kValueFloat = 3 };

inline constexpr int32_t kPositionEnd = 4096;  // the knob at the right end
// Position of a scroller without a variable: past the end, drawn at it.
inline constexpr int32_t kPositionUnbound = 8192;

// The variable an item edits. Reads and writes go through memcpy: the
// owner's variable may sit anywhere in its record.
struct NumberRef {
    char* data = nullptr;
    int16_t type = kValueI16;

    // A variable of one of the four types is there.
    bool bound() const { return data && type >= kValueI16 && type <= kValueFloat; }
    bool integer() const { return type == kValueI16 || type == kValueI32; }
    // The value as a double (integers exactly); 0 when not bound.
    double get() const;
    // Integers truncate and saturate to their type; floats stay within
    // ±FLT_MAX; a NaN is never stored. Nothing when not bound.
    void set(double v) const;
};

// What the layout gives a number item: its limits and value format.
struct NumberRange {
    float min = 0;
    float max = 0;
    uint8_t format = 0;
};

// Doubles of value format 6 and above map logarithmically, 1/max..max.
bool log_format(int16_t type, uint8_t format);
// The logarithmic map needs a finite maximum above 1; without one the knob
// rests at 0 and drags write nothing.
bool log_max_usable(float max);

// Clamps to min..max (truncated to integers) when max > min, then
// saturates to the integer type.
int32_t limit_integer(double v, float min, float max, int16_t type);
// Stores an integer value that way; answers the value stored.
int32_t store_integer(const NumberRef& ref, double v, float min, float max);

// A position limited to 0..4096; NaN gives 0.
int32_t clamp_position(double p);

// Value → position of the slider built into number items.
int32_t slider_position(const NumberRef& ref, const NumberRange& range);
// Value → position of scroller items; 8192 when not bound.
int32_t scroller_position(const NumberRef& ref, const NumberRange& range);
// The integer span of scrollers and of every slider's integer map: max − min
// truncated, at least 2.
int32_t integer_span(const NumberRange& range);
// Position → value, written into the variable (integers limited as above).
// For the logarithmic map the minimum becomes 1/max. False, nothing
// written, for a logarithmic map without a usable maximum or no variable.
bool write_position(const NumberRef& ref, NumberRange* range, int32_t position);

// A rail: where the knob can be, from the track's left end over its length.
struct RailGeometry {
    Rect track;       // the clicks that move the knob
    int32_t length;   // pixels from position 0 to 4096
    int32_t origin;   // knob x at position 0
};
// The rail of the built-in slider and of the plain-rail scroller over r.
RailGeometry rail_geometry(Rect r);
// The knob's x for the position (arithmetic shift, as the rail draws it).
int32_t knob_x(const RailGeometry& rail, int32_t position);
// The position a drag reaches: p0 + ((h − k0)·2^shift)/L, limited to
// 0..4096; p0 itself for a rail without length.
int32_t drag_position(int32_t p0, int32_t h, int32_t k0, int32_t length, int shift);

// The field and the slider of a number item below display variant 4: a
// 60-pixel field left of the slider (placement 0) or right of it.
void split_number_item(Rect r, uint8_t placement, Rect* field, Rect* slider);

// The steps and limits of a vertical drag in a real field.
struct FieldDrag {
    double lo, hi, coarse, fine;
    bool writes;  // false: a logarithmic map without a usable maximum
};
// For doubles of format 6 and above the minimum becomes 1/max (when usable).
FieldDrag field_drag(int16_t type, NumberRange* range, bool option);
// The value after a drag of dv pixels (up is positive) from start.
double field_drag_value(const FieldDrag& drag, double start, int dv, bool fine);

// Limits a typed value by the value format and type; false when the value
// must be refused (not finite, or beyond a float). Doubles of format 6 and
// above set the minimum to 1/max.
bool limit_typed(int16_t type, NumberRange* range, double* v);

// The width of each arrow zone of an integer field of that height.
int arrow_zone(int height);

// The field's text: "-" at state −1, nothing at 0 and 2, the value at 1
// (integers in decimal, reals with 4 decimals for format bit 0, else 2
// without trailing zeros), ".." appended while typing. Length-prefixed.
void number_field_text(double value, bool integer, uint8_t format, int8_t state, bool typing, unsigned char out[256]);
