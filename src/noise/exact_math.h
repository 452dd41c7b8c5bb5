// Noise values must be the same bits on every machine and at every thread
// count: documents keep their look only if no optimisation reorders or fuses
// the floating-point work, and the range guard needs NaN to stay NaN. A
// build with fast or unsafe math fails here (-ffast-math and -Ofast define
// __FAST_MATH__; GCC's -funsafe-math-optimizations the other two).
#pragma once

#if defined(__FAST_MATH__) || defined(__ASSOCIATIVE_MATH__) || defined(__RECIPROCAL_MATH__) || \
    (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "Korvane's noise code must not be built with -ffast-math, -Ofast or -funsafe-math-optimizations"
#endif
