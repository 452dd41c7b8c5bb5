// The block loop of family f24 (four outputs: R, G, B and coverage, or x',
// y', z and alpha). Its components turn y into a lattice or cell index as
// well as x, so an empty y empties the sample too; and a result that is not
// a number or infinite (a zero cell size, an angle at the origin) becomes an
// empty sample rather than a NaN travelling down the tree.
#pragma once

#include "components/planar/planar_block.h"
#include "components/shared/empty_sample.h"

// f(x, y, o) fills o[0..3] for every sample whose inputs pass the test;
// an empty sample, or a result that is not a finite number, gives
// stated[0..3], or `gINFINITY` on all four where stated is null.
template <typename F>
inline void rgba_loop_giving(gfunc* node, short lane, PlanarTest test, const double* stated, F&& f) {
    planar_loop_n<4>(node, lane, test, stated, [&](double x, double y, double* o) {
        f(x, y, o);
        if (is_non_finite_sample(o[0]) || is_non_finite_sample(o[1]) || is_non_finite_sample(o[2]) ||
            is_non_finite_sample(o[3])) {
            for (int c = 0; c < 4; ++c) o[c] = stated ? stated[c] : gINFINITY;
        }
    });
}

// The family's loop: the empty sample for an empty sample.
template <typename F>
inline void rgba_loop_tested(gfunc* node, short lane, PlanarTest test, F&& f) {
    rgba_loop_giving(node, lane, test, nullptr, static_cast<F&&>(f));
}

// The same with both inputs tested.
template <typename F>
inline void rgba_loop(gfunc* node, short lane, F&& f) {
    rgba_loop_tested(node, lane, PlanarTest::kBoth, static_cast<F&&>(f));
}

// The loop of the RGBa shapes that state what a sample without a value
// gives (transparent black, or zeros) rather than the empty sample: an empty
// x, a y that is no number or infinite, and a result that is not a finite
// number all give stated[0..3]. A y of 1e250 or more enters the formula.
template <typename F>
inline void rgba_loop_stated(gfunc* node, short lane, const double (&stated)[4], F&& f) {
    rgba_loop_giving(node, lane, PlanarTest::kX, stated, static_cast<F&&>(f));
}
