/*
 * Picks the nearest of several inputs per sample, comparing whole colours by their third channel
 * when the first two inputs are packed, and plain values otherwise. Either way packed_colour_loop
 * writes the result and turns an empty one into the empty sample.
 */
#include <algorithm>

#include "components/shared/packed_colour.h"

void packed_depth_sort(gfunc* node, short lane, int inputs) { packed_depth_sort(node, lane, inputs, node->params[0]); }

void packed_depth_sort(gfunc* node, short lane, int inputs, double depthOffset) {
    const double p1 = depthOffset;
    const bool packed = packing_flag(node, 0) >= 2 && packing_flag(node, 1) >= 2;
    bool further[kMaxInputs] = {};
    for (int i = 2; i < inputs && i < kMaxInputs; ++i) further[i] = node->fathers[i] != nullptr;
    if (packed) {
        bool nearer[kMaxInputs] = {};
        // A connected input that carries a plain value has no depth channel, so it takes no part
        // in the packed sort.
        for (int i = 2; i < inputs && i < kMaxInputs; ++i) nearer[i] = further[i] && packing_flag(node, i) >= 2;
        packed_colour_loop(node, lane, [&](int k, bool&) {
            vec3 t = present_or_empty_colour(node, lane, 0, k);
            const vec3 b = present_or_empty_colour(node, lane, 1, k);
            // The strict compare keeps the earlier input on a tie, and an empty colour, at depth
            // 1e250, loses to any smaller depth.
            if (b.z < t.z) t = b;
            for (int i = 2; i < kMaxInputs; ++i) {
                if (!nearer[i]) continue;
                const vec3 c = present_or_empty_colour(node, lane, i, k);
                if (c.z < t.z) t = c;
            }
            if (t.z < gINFINITY) t.z += p1;
            return t;
        });
        return;
    }
    // Scalars are greys, so output 1 carries the minimum as well.
    packed_colour_loop(node, lane, [&](int k, bool&) {
        double m = std::min(scalar_or_empty(node, lane, 0, k), scalar_or_empty(node, lane, 1, k));
        for (int i = 2; i < kMaxInputs; ++i)
            if (further[i]) m = std::min(m, scalar_or_empty(node, lane, i, k));
        // With every input empty m is 1e250, which the loop writes as empty whatever p1 adds.
        return vec3{m, m, p1 + m};
    });
}
