// Safe numeric conversions for values that come from parameters, files or
// coordinates. Converting an out-of-range double to an integer is undefined
// in C++ (and traps under the sanitizers), and x86 traps on integer division
// by zero where the original machine did not: every such conversion and
// every divisor that a parameter can reach goes through these helpers.
#pragma once

#include <cstdint>
#include <limits>

// Truncates toward zero and saturates to the int32 range; NaN gives 0.
inline int32_t sat_trunc_i32(double v) {
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    if (!(v == v)) return 0;  // NaN
    return static_cast<int32_t>(v);
}

// Saturating truncation to the int16 range; NaN gives 0.
inline int16_t sat_trunc_i16(double v) {
    if (v >= 32767.0) return 32767;
    if (v <= -32768.0) return -32768;
    if (!(v == v)) return 0;
    return static_cast<int16_t>(v);
}

// Integer division and remainder that answer 0 for a zero divisor and do
// not overflow for INT32_MIN / -1.
inline int32_t guarded_div(int32_t a, int32_t b) {
    if (b == 0) return 0;
    if (b == -1) return a == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -a;
    return a / b;
}
inline int32_t guarded_mod(int32_t a, int32_t b) {
    if (b == 0 || b == -1) return 0;
    return a % b;
}

// A parameter that a formula divides by, where no guard of its own covers
// it: its magnitude is kept at 1e−5 or more with its sign (0, −0 and NaN
// give +1e−5). The parameter itself stays as the user set it.
inline double floored_divisor(double d) {
    if (d >= 1e-5 || d <= -1e-5) return d;
    return d < 0.0 ? -1e-5 : 1e-5;
}
