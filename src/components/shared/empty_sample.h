// The empty sample as components see it. `gINFINITY` (1e250) marks a sample
// that has no value; a NaN or an infinity coming down a link is treated the
// same way, so it never spreads into pixels. Shared by every family.
#pragma once

#include <cfloat>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/node.h"

// True for a sample the empty test skips: 1e250 or more, −∞, or NaN.
// Finite values below 1e250, however large or negative, are ordinary.
inline bool is_empty_sample(double x) { return !(x < gINFINITY && x >= -DBL_MAX); }

// The empty test over one block: copies the eight samples of `in` into
// given with every empty sample given as 0, and returns the empty samples
// as bits (bit k for sample k). Vector compares where the machine has them:
// the compiler keeps the plain loop's compares one at a time, and its
// single stores would then hold up the vector loads of the formula's loop.
inline unsigned given_block(const double* in, double* given) {
#if defined(__SSE2__)
    static_assert(kBlock % 2 == 0);
    const __m128d top = _mm_set1_pd(gINFINITY), bottom = _mm_set1_pd(-DBL_MAX);
    __m128d all = _mm_castsi128_pd(_mm_set1_epi32(-1));
#pragma GCC unroll 4
    for (int h = 0; h < kBlock / 2; ++h) {
        const __m128d v = _mm_loadu_pd(in + 2 * h);
        const __m128d keep = _mm_and_pd(_mm_cmplt_pd(v, top), _mm_cmpge_pd(v, bottom));
        _mm_storeu_pd(given + 2 * h, _mm_and_pd(v, keep));
        all = _mm_and_pd(all, keep);
    }
    // The bits of the samples only for the rare block that has an empty one,
    // tested again there: kept from the loop, the masks would go to memory
    // in every block.
    if (_mm_movemask_pd(all) == 3) return 0;
    unsigned empty = 0;
    for (int k = 0; k < kBlock; ++k) empty |= unsigned(is_empty_sample(in[k])) << k;
    return empty;
#else
    unsigned empty = 0;
    for (int k = 0; k < kBlock; ++k) {
        const bool e = is_empty_sample(in[k]);
        empty |= unsigned(e) << k;
        given[k] = e ? 0.0 : in[k];
    }
    return empty;
#endif
}

// True for NaN and ±∞ only: the test of the paths that otherwise compute
// whatever they are given (uniform paths "without empty test", unpackers),
// where 1e250 itself follows the formula.
inline bool is_non_finite_sample(double x) { return !(x <= DBL_MAX && x >= -DBL_MAX); }
