// The block loops of the f22 family (two inputs, two outputs: the moved
// point x', y'). Only x is tested for the empty sample unless a loop says
// otherwise; a present x with an empty y puts y into the formula as it is.
// No NaN leaves an f22 component: a sample whose formula gives NaN on either
// output is `gINFINITY` on both.
#pragma once

#include "components/planar/planar_block.h"

// The noise tables of the node's world.
inline const KVtables* planar_tables(gfunc* node) { return &planar_world(node)->tables; }

// A formula's two outputs, with a NaN on either made the empty sample on both.
inline void f22_store(LaneSlot& slot, int k, double x2, double y2) {
    if (x2 != x2 || y2 != y2) x2 = y2 = gINFINITY;
    slot.outputs[0][k] = x2;
    slot.outputs[1][k] = y2;
}

// The samples of the block whose formula gave NaN on either output become
// empty on both; a pass of its own, so the formula's loop stays plain.
inline void f22_empty_nan_samples(LaneSlot& slot, int n) {
    for (int k = 0; k < n; ++k) {
        if (slot.outputs[0][k] != slot.outputs[0][k] || slot.outputs[1][k] != slot.outputs[1][k])
            slot.outputs[0][k] = slot.outputs[1][k] = gINFINITY;
    }
}

// The family rule on the inputs the test selects (x alone for most; both
// where y becomes a lattice index). f(x, y, o) fills o[0] = x', o[1] = y'.
template <typename F>
inline void f22_loop(gfunc* node, short lane, PlanarTest test, F&& f) {
    planar_loop_n<2>(node, lane, test, f);
    f22_empty_nan_samples(node->lanes[lane], planar_block_length(node));
}

// The mirrors that pass an empty x through: x (the empty value) goes to
// output 1 and y unchanged to output 2, a NaN or an infinity as `gINFINITY`.
// A present x with a NaN or infinite y follows the family rule.
template <typename F>
inline void f22_loop_passing_empty(gfunc* node, short lane, F&& f) {
    LaneSlot& slot = node->lanes[lane];
    const double* xs = slot.inputs[0];
    const double* ys = slot.inputs[1];
    const int n = planar_block_length(node);
    for (int k = 0; k < n; ++k) {
        const double x = xs[k], y = ys[k];
        double o[2];
        if (is_empty_sample(x)) {
            o[0] = is_non_finite_sample(x) ? gINFINITY : x;
            o[1] = is_non_finite_sample(y) ? gINFINITY : y;
        } else if (is_non_finite_sample(y)) {
            o[0] = o[1] = gINFINITY;
        } else {
            f(x, y, o);
        }
        f22_store(slot, k, o[0], o[1]);
    }
}
