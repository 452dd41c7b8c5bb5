// The arithmetic of number items and scrollers: value ↔ position by value
// type and map, integer limits, rail geometry and drags, field-drag steps,
// typed limits and the field's text.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "ui/toolkit/number_values.h"

namespace {

// A variable of each type, with guard bytes on both sides.
struct Variable {
    // The variable starts at offset 8, so a double fills bytes 8 to 15 and keeps eight guard bytes
    // on each side, while a 16-bit integer has fourteen behind it.
    unsigned char bytes[24];
    explicit Variable(int16_t type, double v) : type(type) {
        std::memset(bytes, 0xAB, sizeof bytes);
        ref().set(v);
        // The tests below expect set() not to store a NaN, so one is planted by copying its bytes;
        // without this the NaN row would read the 0xAB filler instead.
        if (std::isnan(v)) {
            const double nan = std::numeric_limits<double>::quiet_NaN();
            const float fnan = float(nan);
            if (type == kValueDouble) std::memcpy(bytes + 8, &nan, 8);
            if (type == kValueFloat) std::memcpy(bytes + 8, &fnan, 4);
        }
    }
    // The reference points into this object, so it is good only while the Variable lives.
    NumberRef ref() { return {reinterpret_cast<char*>(bytes + 8), type}; }
    size_t size() const { return type == kValueI16 ? 2 : type == kValueDouble ? 8 : 4; }
    // The bytes around the variable are as they were.
    bool guardsIntact() const {
        // For a 16-bit variable bytes 10 to 23 must still hold 0xAB, so a store of four bytes
        // where two belong shows up here.
        for (size_t k = 0; k < sizeof bytes; ++k)
            if ((k < 8 || k >= 8 + size()) && bytes[k] != 0xAB) return false;
        return true;
    }
    int16_t type;
};

// The first byte is the length and the characters follow it without a closing zero being needed,
// so an empty text is a single 0.
std::string text_of(const unsigned char* t) { return std::string(reinterpret_cast<const char*>(t + 1), t[0]); }

}  // namespace

TEST(NumberValues, SliderPositionByTypeAndMap) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* what;
        int16_t type;
        uint8_t format;
        float min, max;
        double value;
        // Positions run from 0 to 4096, so 1 in 0..4 lies at 1024. The logarithmic rows span
        // 1/max..max: for 100 that is 0.01..100, four decades with 1 after two of them, hence
        // 2048. In the 0..0.05 row 0.025 × 40960 gives 1024, although the value is half of the
        // range.
        int32_t position;
    } rows[] = {
        {"double 0..1 middle", kValueDouble, 0, 0, 1, 0.5, 2048},
        {"i16 0..10 at 5", kValueI16, 0, 0, 10, 5, 2048},
        {"i32 -10..10 at 0", kValueI32, 0, -10, 10, 0, 2048},
        {"float 0..4 at 1", kValueFloat, 0, 0, 4, 1, 1024},
        {"a range below 0.1: 40960 a unit", kValueDouble, 0, 0, 0.05f, 0.025, 1024},
        {"above the maximum: the end", kValueDouble, 0, 0, 1, 7, 4096},
        {"below the minimum: the start", kValueI16, 0, 0, 10, -3, 0},
        {"not a number: 0", kValueDouble, 0, 0, 1, nan, 0},
        {"log at max 100: 1 in the middle", kValueDouble, 6, 0, 100, 1, 2048},
        {"log at max 100: 0.01 at the start", kValueDouble, 6, 0, 100, 0.01, 0},
        {"log at max 100: 100 at the end", kValueDouble, 6, 0, 100, 100, 4096},
        {"log: a value of 0 or less at 0", kValueDouble, 6, 0, 100, -5, 0},
        {"log: a maximum of 1 leaves the knob at 0", kValueDouble, 6, 0, 1, 1, 0},
        {"log: an infinite maximum leaves the knob at 0", kValueDouble, 6, 0, INFINITY, 5, 0},
        {"float of format 6 maps linearly", kValueFloat, 6, 0, 100, 50, 2048},
    };
    for (const Row& row : rows) {
        Variable v(row.type, row.value);
        EXPECT_EQ(slider_position(v.ref(), {row.min, row.max, row.format}), row.position) << row.what;
    }
}

// An integer range of 0..1 is divided by 2, so the value 1 lands at 4096 / 2 = 2048. A double
// range is divided as it stands: 0.25 of 0.5 is half and gives 2048 too, where a range truncated
// to 0 could give nothing useful.
TEST(NumberValues, ScrollerPositionDividesByTheRealRange) {
    struct Row {
        const char* what;
        int16_t type;
        float min, max;
        double value;
        int32_t position;
    } rows[] = {
        {"i16 0..1: the span is at least 2", kValueI16, 0, 1, 1, 2048},
        {"i32 0..100 at 25", kValueI32, 0, 100, 25, 1024},
        {"double 0..0.5: the real range, not its truncation", kValueDouble, 0, 0.5f, 0.25, 2048},
        {"double with an empty range: position 0", kValueDouble, 3, 3, 3, 0},
        {"float 0..2 read as a float", kValueFloat, 0, 2, 1.5, 3072},
    };
    for (const Row& row : rows) {
        Variable v(row.type, row.value);
        EXPECT_EQ(scroller_position(v.ref(), {row.min, row.max, 0}), row.position) << row.what;
    }
    // A default reference is bound to no variable. It yields a marker of its own, so that it can
    // be told from a real position 0; knob_x accepts that marker.
    EXPECT_EQ(scroller_position(NumberRef{}, {0, 1, 0}), kPositionUnbound);
}

TEST(NumberValues, PositionToValueLimitsAndSaturates) {
    struct Row {
        const char* what;
        int16_t type;
        uint8_t format;
        float min, max;
        int32_t position;
        // The logarithmic rows fit max^(2 × position / 4096 − 1): for a maximum of 100, position 0
        // gives 100^−1 = 0.01, 2048 gives 100^0 = 1 and 4096 gives 100.
        double value;
    } rows[] = {
        {"a 0..1 integer slider at the end stores 1, never 2", kValueI16, 0, 0, 1, 4096, 1},
        {"i32 0..10 in the middle", kValueI32, 0, 0, 10, 2048, 5},
        {"i16 with min = max at the top: saturated, never wrapped", kValueI16, 0, 32767, 32767, 4096, 32767},
        {"i16 -32768..32767 at the end: saturated", kValueI16, 0, -32768, 32767, 4096, 32767},
        {"double 0..1 at a quarter", kValueDouble, 0, 0, 1, 1024, 0.25},
        {"float -1..1 at the end", kValueFloat, 0, -1, 1, 4096, 1},
        {"a position past the end is the end", kValueDouble, 0, 0, 1, 9000, 1},
        {"log at max 100: the middle is 1", kValueDouble, 6, 0, 100, 2048, 1},
        {"log at max 100: the start is 1/100", kValueDouble, 6, 0, 100, 0, 0.01},
        {"log at max 100: the end is 100", kValueDouble, 6, 0, 100, 4096, 100},
    };
    for (const Row& row : rows) {
        // The variable starts at 0 and no row expects 0, so a row passes only if something was
        // really written.
        Variable v(row.type, 0);
        // The range is a local copy passed by pointer, because the logarithmic map may change its
        // minimum; the table row stays as it was.
        NumberRange range{row.min, row.max, row.format};
        EXPECT_TRUE(write_position(v.ref(), &range, row.position)) << row.what;
        EXPECT_NEAR(v.ref().get(), row.value, 1e-12) << row.what;
        EXPECT_TRUE(v.guardsIntact()) << row.what;
    }
    // The logarithmic map puts 1/max into the minimum on an edit.
    Variable v(kValueDouble, 5);
    NumberRange range{0, 100, 6};
    write_position(v.ref(), &range, 100);
    EXPECT_FLOAT_EQ(range.min, 0.01f);
    // Without a usable maximum nothing is written.
    v.ref().set(5);
    // With a maximum of 1 the range 1/max..max has no width, and with 0.5 it would run backwards
    // from 2 to 0.5. The 5 stored beforehand must survive each refusal.
    for (float max : {1.0f, 0.5f, INFINITY, NAN}) {
        NumberRange bad{0, max, 6};
        EXPECT_FALSE(write_position(v.ref(), &bad, 3000)) << max;
        EXPECT_EQ(v.ref().get(), 5.0) << max;
    }
}

TEST(NumberValues, IntegerLimitsClampThenSaturate) {
    struct Row {
        double v;
        float min, max;
        int16_t type;
        // The limits apply first and the width of the type second. 70000 with equal limits passes
        // the first step untouched and stops at 32767 in the second; a plain 16-bit wrap would
        // give 70000 − 65536 = 4464.
        int32_t stored;
    } rows[] = {
        {2, 0, 1, kValueI16, 1},
        {-4, 0, 10, kValueI32, 0},
        {11, 0, 10.9f, kValueI32, 10},   // limits truncated
        {70000, 0, 0, kValueI16, 32767}, // min = max: not limited, only saturated
        {-1e12, 5, 5, kValueI32, std::numeric_limits<int32_t>::min()},
        {40000, 10, 0, kValueI16, 32767}, // max below min: not limited
        {NAN, 0, 10, kValueI16, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(limit_integer(row.v, row.min, row.max, row.type), row.stored) << row.v << " in " << row.min << ".." << row.max;
}

TEST(NumberValues, FloatVariablesStayFloatsWithinRange) {
    Variable f(kValueFloat, 0);
    // 1e300 does not fit a float, and converting it unchecked could not give a usable number; the
    // store stops at the largest float.
    f.ref().set(1e300);
    EXPECT_EQ(float(f.ref().get()), FLT_MAX);
    f.ref().set(NAN);
    EXPECT_EQ(float(f.ref().get()), FLT_MAX);  // a NaN is never stored
    EXPECT_TRUE(f.guardsIntact());
    Variable d(kValueDouble, 3);
    // Infinity is handled differently in a double than a large number in a float: the old 3 stays
    // instead of being replaced by a limit.
    d.ref().set(INFINITY);
    EXPECT_EQ(d.ref().get(), 3.0);
    // The pointer is not null, so it is the type number 4 that leaves the reference unbound. The
    // outer parentheses keep the macro from splitting its argument at the comma inside the braces.
    EXPECT_FALSE((NumberRef{reinterpret_cast<char*>(d.bytes), 4}).bound());
}

TEST(NumberValues, RailGeometryAndDrags) {
    // Rect lists top, left, bottom, right. The track lies 2 inside the item at each end, 102..306,
    // and the knob's centre keeps 2 more from each end of it, which leaves 304 − 104 = 200 of
    // travel. Position 2048 is then 104 + 2048 × 200 / 4096 = 204.
    const RailGeometry rail = rail_geometry(Rect{10, 100, 26, 308});
    EXPECT_EQ(rail.track.left, 102);
    EXPECT_EQ(rail.track.right, 306);
    EXPECT_EQ(rail.length, 200);
    EXPECT_EQ(knob_x(rail, 0), 104);
    EXPECT_EQ(knob_x(rail, 2048), 204);
    EXPECT_EQ(knob_x(rail, 4096), 304);
    EXPECT_EQ(knob_x(rail, kPositionUnbound), 304);  // an unbound scroller's knob at the end
    struct Row {
        int32_t p0, h, k0, length;
        // The rows fit p0 + (h − k0) × 2^shift / length, limited to 0..4096. A move of 50 on a
        // rail of 200 gives 50 × 4096 / 200 = 1024 with shift 12 and 50 × 512 / 200 = 128 with
        // shift 9. In the last row 4096 / 200 = 20.48 becomes 20.
        int shift;
        int32_t p;
    } rows[] = {
        {0, 154, 104, 200, 12, 1024},   // the click jumps the knob under the mouse
        {0, 154, 104, 200, 9, 128},     // Option: an eighth of the way
        {0, 154, 104, 200, 10, 256},    // Option on the plain rail and pictures: a quarter
        {2048, 0, 204, 200, 12, 0},     // limited at 0
        {2048, 999, 204, 200, 12, 4096},
        {1000, 150, 104, 0, 12, 1000},  // a rail without length moves nothing
        {0, 105, 104, 200, 12, 20},     // truncating division
    };
    for (const Row& row : rows)
        EXPECT_EQ(drag_position(row.p0, row.h, row.k0, row.length, row.shift), row.p)
            << row.p0 << " " << row.h << " shift " << row.shift;
    Rect field, slider;
    // The item is 200 wide. The field on the left takes 60 of it, and the slider starts after a
    // gap of 2.
    split_number_item(Rect{0, 10, 20, 210}, 0, &field, &slider);
    EXPECT_EQ(field.right, 70);
    EXPECT_EQ(slider.left, 72);
    EXPECT_EQ(slider.right, 210);
    // With the order swapped the gap comes out of the field: the slider takes 140, so the field is
    // 58 wide here and not 60.
    split_number_item(Rect{0, 10, 20, 210}, 1, &field, &slider);
    EXPECT_EQ(slider.right, 150);
    EXPECT_EQ(field.left, 152);
    EXPECT_EQ(field.right, 210);
}

TEST(NumberValues, FieldDragStepsByFormat) {
    struct Row {
        const char* what;
        int16_t type;
        uint8_t format;
        float min, max;
        bool option;
        // The fine step fits a hundredth of the range, at most 0.1: 0..1 gives 0.01, while −5..500
        // would give 5.05 and is cut to 0.1. Option divides both steps by ten.
        double lo, hi, coarse, fine;
    } rows[] = {
        {"0..1", kValueDouble, 0, 0, 1, false, 0, 1, 1.0, 0.01},
        {"0..1 with Option", kValueDouble, 0, 0, 1, true, 0, 1, 0.1, 0.001},
        {"0..0: unit range, fine coarse", kValueDouble, 0, 0, 0, false, 0, 1, 0.1, 0.01},
        {"0..65535 has no upper limit", kValueDouble, 1, 0, 65535, false, 0, 1e250, 1.0, 0.1},
        {"float 0..65535 goes up to FLT_MAX", kValueFloat, 0, 0, 65535, false, 0, FLT_MAX, 1.0, 0.1},
        {"-5..500: fine at most 0.1", kValueDouble, 0, -5, 500, false, -5, 500, 1.0, 0.1},
        {"format 2: ±min", kValueDouble, 2, 5, 0, false, -5, 5, 1.0, 0.1},
        {"format 4: no limit", kValueDouble, 4, 0, 1, false, -1e250, 1e250, 1.0, 0.1},
        {"float format 5 within ±FLT_MAX", kValueFloat, 5, 0, 1, false, -FLT_MAX, FLT_MAX, 1.0, 0.1},
        {"log: 1/max..max", kValueDouble, 6, 0, 100, false, 0.01, 100, 1.0, 0.1},
    };
    for (const Row& row : rows) {
        NumberRange range{row.min, row.max, row.format};
        const FieldDrag d = field_drag(row.type, &range, row.option);
        // The tolerance is relative, since limits reach 1e250; for an expected 0 it is 0, so that
        // limit must match exactly.
        EXPECT_NEAR(d.lo, row.lo, std::fabs(row.lo) * 1e-6) << row.what;
        EXPECT_NEAR(d.hi, row.hi, std::fabs(row.hi) * 1e-6) << row.what;
        EXPECT_DOUBLE_EQ(d.coarse, row.coarse) << row.what;
        EXPECT_NEAR(d.fine, row.fine, 1e-12) << row.what;
        EXPECT_TRUE(d.writes) << row.what;
    }
    NumberRange range{0, 1, 0};
    const FieldDrag d = field_drag(kValueDouble, &range, false);
    EXPECT_NEAR(field_drag_value(d, 0, 20, true), 0.2, 1e-12);   // up 20 px right of the middle
    EXPECT_EQ(field_drag_value(d, 0, 20, false), 1.0);            // left of it: 20 × 1.0, stopped at 1
    // The last argument picks the step, and false means the coarse one: 0.5 − 3 × 1.0 = −2.5,
    // stopped at the lower limit 0.
    EXPECT_EQ(field_drag_value(d, 0.5, -3, false), 0.0);
    NumberRange badLog{0, 1, 6};
    EXPECT_FALSE(field_drag(kValueDouble, &badLog, false).writes);
}

TEST(NumberValues, TypedValuesAreLimitedOrRefused) {
    struct Row {
        const char* what;
        int16_t type;
        uint8_t format;
        float min, max;
        double typed;
        // When this is false the stored column is only a filler and is not compared. The typed
        // 0.001 shows the effect of the type: a double of format 6 raises it to 0.01, a float of
        // the same format keeps it.
        bool taken;
        double stored;
    } rows[] = {
        {"double format 0 clamps when max > min", kValueDouble, 0, 0, 1, 5, true, 1},
        {"double format 1 with min = max: no limit", kValueDouble, 1, 2, 2, 5, true, 5},
        {"double format 2: ±min", kValueDouble, 2, 3, 0, -7, true, -3},
        {"double format 4: none", kValueDouble, 4, 0, 1, 1e200, true, 1e200},
        {"log at max 100: at most 100", kValueDouble, 6, 0, 100, 1000, true, 100},
        {"log at max 100: at least 0.01", kValueDouble, 6, 0, 100, 0.001, true, 0.01},
        {"log without a usable maximum: stored as typed", kValueDouble, 6, 0, 0.5, 7, true, 7},
        {"float format 6 is linear: min..max", kValueFloat, 6, 0, 100, 0.001, true, 0.001},
        {"float format 0", kValueFloat, 0, 0, 10, 12, true, 10},
        {"float beyond FLT_MAX is refused", kValueFloat, 4, 0, 0, 1e39, false, 0},
        {"integer 0..10", kValueI16, 0, 0, 10, 12.0, true, 10},
        {"integer with min = max: not limited", kValueI32, 0, 4, 4, 99, true, 99},
        {"infinity is refused", kValueDouble, 4, 0, 0, INFINITY, false, 0},
        {"not a number is refused", kValueDouble, 0, 0, 1, NAN, false, 0},
    };
    for (const Row& row : rows) {
        NumberRange range{row.min, row.max, row.format};
        // limit_typed changes the value in place, so it gets a copy and the row keeps what was
        // typed.
        double v = row.typed;
        EXPECT_EQ(limit_typed(row.type, &range, &v), row.taken) << row.what;
        if (row.taken) {
            EXPECT_NEAR(v, row.stored, std::fabs(row.stored) * 1e-7) << row.what;
        }
    }
    NumberRange log{0, 100, 6};
    double v = 3;
    // The 3 lies within 0.01..100 and needs no limiting, yet the range's minimum is still replaced
    // by 1/max.
    limit_typed(kValueDouble, &log, &v);
    EXPECT_FLOAT_EQ(log.min, 0.01f);
}

TEST(NumberValues, FieldTextByStateAndFormat) {
    struct Row {
        double value;
        bool integer;
        uint8_t format;
        // Only state 1 shows the value; −1 gives a dash, and 0 and 2 an empty text. Typing appends
        // two dots.
        int8_t state;
        bool typing;
        const char* text;
    } rows[] = {
        {0.5, false, 1, 1, false, "0.5000"},
        {0.5, false, 0, 1, false, "0.5"},
        {2.0, false, 0, 1, false, "2"},
        {12.0, true, 0, 1, false, "12"},
        {-7.0, true, 0, 1, true, "-7.."},
        {0.5, false, 0, -1, false, "-"},
        {0.5, false, 0, 2, false, ""},
        {0.5, false, 0, 0, false, ""},
        {1e300, false, 0, 1, false, "2147483647"},  // huge values through the saturating text
        {NAN, false, 1, 1, false, "0.0000"},
    };
    for (const Row& row : rows) {
        // One length byte and up to 255 characters fit here. The buffer is not cleared, so the
        // empty rows also check that a length of 0 is written.
        unsigned char text[256];
        number_field_text(row.value, row.integer, row.format, row.state, row.typing, text);
        EXPECT_EQ(text_of(text), row.text) << row.value << " state " << int(row.state);
    }
    EXPECT_EQ(arrow_zone(16), 12);
    EXPECT_EQ(arrow_zone(8), 10);
}
