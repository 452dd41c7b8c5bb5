// Noise values must be the same bits on every machine and at every thread
// count: documents keep their look only if no optimisation reorders or fuses
// the floating-point work. A build with fast-math semantics fails here.
#pragma once

#if defined(__FAST_MATH__)
#error "Korvane's noise code must not be built with -ffast-math, -Ofast or -funsafe-math-optimizations"
#endif
