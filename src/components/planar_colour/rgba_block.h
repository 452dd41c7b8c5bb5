// The block loop of family f24 (four outputs: R, G, B and coverage, or x',
// y', z and alpha). Its components turn y into a lattice or cell index as
// well as x, so an empty y empties the sample too; and a result that is not
// a number or infinite (a zero cell size, an angle at the origin) becomes an
// empty sample rather than a NaN travelling down the tree.
#pragma once

#include "components/planar/planar_block.h"
#include "components/shared/empty_sample.h"

// f(x, y, o) fills o[0..3] for every sample whose inputs pass the test.
template <typename F>
inline void rgba_loop_tested(gfunc* node, short lane, PlanarTest test, F&& f) {
    planar_loop_n<4>(node, lane, test, [&](double x, double y, double* o) {
        f(x, y, o);
        if (is_non_finite_sample(o[0]) || is_non_finite_sample(o[1]) || is_non_finite_sample(o[2]) ||
            is_non_finite_sample(o[3])) {
            o[0] = o[1] = o[2] = o[3] = gINFINITY;
        }
    });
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
    LaneSlot& slot = node->lanes[lane];
    const double* xs = slot.inputs[0];
    const double* ys = slot.inputs[1];
    const int n = planar_block_length(node);
    for (int k = 0; k < n; ++k) {
        const double x = xs[k], y = ys[k];
        double o[4];
        bool stand = is_empty_sample(x) || is_non_finite_sample(y);
        if (!stand) {
            f(x, y, o);
            stand = is_non_finite_sample(o[0]) || is_non_finite_sample(o[1]) || is_non_finite_sample(o[2]) ||
                    is_non_finite_sample(o[3]);
        }
        for (int c = 0; c < 4; ++c) slot.outputs[c][k] = stand ? stated[c] : o[c];
    }
}
