// The empty sample as components see it. `gINFINITY` (1e250) marks a sample
// that has no value; a NaN or an infinity coming down a link is treated the
// same way, so it never spreads into pixels. Shared by every family.
#pragma once

#include <cfloat>

#include "engine/core/node.h"

// True for a sample the empty test skips: 1e250 or more, −∞, or NaN.
// Finite values below 1e250, however large or negative, are ordinary.
inline bool is_empty_sample(double x) { return !(x < gINFINITY && x >= -DBL_MAX); }

// True for NaN and ±∞ only: the test of the paths that otherwise compute
// whatever they are given (uniform paths "without empty test", unpackers),
// where 1e250 itself follows the formula.
inline bool is_non_finite_sample(double x) { return !(x <= DBL_MAX && x >= -DBL_MAX); }
