// Typed characters of number fields, through the container's typing buffer.
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/number_text.h"
#include "ui/toolkit/field_editing.h"
#include "ui/toolkit/item_container.h"

namespace {


// Byte 0 of the buffer is its length, so it must follow typingLength after each change, before the
// number is parsed.
void sync_length(uiset* set) { set->typingBuffer[0] = static_cast<unsigned char>(set->typingLength); }

// Appends the character; at the limit it takes the last place instead.
// With the caret moved back (Home) it goes in at the caret, while there is room.
void append_or_replace_last(uiset* set, char c) {
    if (set->typingTail > 0) {
        insert_typed(set, kTypedNumberMax, static_cast<unsigned char>(c));
        return;
    }
    if (set->typingLength < kTypedNumberMax) ++set->typingLength;
    // Characters start at index 1, so typingLength is also the index of the last one.
    set->typingBuffer[set->typingLength] = static_cast<unsigned char>(c);
    sync_length(set);
}

void start_negative(uiset* set) {
    // A minus enters the text only as its first character.
    if (set->typingLength != 0) return;
    set->typingLength = 1;
    set->typingBuffer[1] = '-';
    sync_length(set);
}

// Callers compute in 64 bits and clamp here: negating -2147483648 gives 2147483647 instead of
// overflowing.
int32_t saturate(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Applies one key to the value and leaves in keyResult what happened: 0 nothing, 1 typed or
// converted, 2 doubled or halved.
double char2double(uiset* set, char key, double value) {
    int result = 0;
    if (key == '-') {
        start_negative(set);
        value = -value;
        result = 1;
    } else if (key == '*') {
        // A value that would overflow stays as it was.
        if (std::isfinite(value * 2.0)) value *= 2.0, result = 2;
    } else if (key == '/') {
        value /= 2.0;
        result = 2;
    } else if (is_digit(key) || key == '.' || key == ',') {
        // A comma is stored as a point, so either serves as the decimal sign.
        append_or_replace_last(set, key == ',' ? '.' : key);
        value = StrToEx(set->typingBuffer);
        result = 1;
    } else if (key == 'd') {
        if (set->typingLength > 0) {
            // Takes the typed number as degrees and gives radians: 180 becomes about 3.14159. The
            // buffer is then emptied, so the next digit starts a new number.
            value = StrToEx(set->typingBuffer) * std::numbers::pi / 180.0;
            set->emptyTypingBuffer();
            result = 1;
        }
    } else if (key == 'i') {
        // The reciprocal, 4 to 0.25; zero, or a value so small that the result overflows, stays as
        // it was with keyResult 0.
        if (value != 0.0 && std::isfinite(1.0 / value)) value = 1.0 / value, result = 1;
    }
    set->keyResult = static_cast<int16_t>(result);
    return value;
}

int32_t char2int32(uiset* set, char key, int32_t value) {
    int result = 0;
    if (key == '-') {
        start_negative(set);
        value = saturate(-int64_t(value));
        result = 1;
    } else if (key == '*') {
        value = saturate(int64_t(value) * 2);
        result = 2;
    } else if (key == '/') {
        // Integer halving drops the fraction towards zero, so -7 becomes -3.
        value /= 2;
        result = 2;
    } else if (is_digit(key)) {
        if (set->typingLength < kTypedNumberMax) {
            append_or_replace_last(set, key);
            value = StringToNum(set->typingBuffer);
        } else {
            // A digit typed into a full buffer clears it and gives 0, where char2double replaces
            // the last character; that digit itself is not kept.
            set->emptyTypingBuffer();
            value = 0;
        }
        result = 1;
    }
    set->keyResult = static_cast<int16_t>(result);
    return value;
}
