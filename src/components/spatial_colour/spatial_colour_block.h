// What the f34 evaluation functions share: four outputs (R, G, B in the
// colour unit 0..8 and a fourth channel), the block-empty test on the first
// father's lane flag, the height-only pass, and the colour loop that many
// handlers build on message 8.
#pragma once

#include <cmath>
#include <cstdint>

#include "colour/colour_gradient.h"
#include "components/planar/planar_names.h"
#include "components/shared/block_length.h"
#include "components/shared/empty_sample.h"
#include "components/spatial/spatial_block.h"
#include "engine/core/node.h"
#include "engine/core/world.h"
#include "noise/lattice.h"

// Byte scale 0..255 to the colour unit 0..8.
inline constexpr double kF34ByteToColour = 0.03137254901960784;

// Sixteen colours whose hues go once round the colour circle from a start
// set by a colour-cycle parameter; entry 15 repeats entry 0, so the loop
// closes on itself.
struct ColourLoop {
    normalcolor colours[16];
};

// Builds the loop of colour-cycle value c (message 8).
void prepare_colour_loop(ColourLoop* loop, double c);

// The loop's colour at t on the byte scale: t − floor t interpolated over
// the sixteen colours, so a change of 1 in t goes once round.
inline void colour_loop_at(const ColourLoop& loop, double t, double rgb[3]) {
    fcolorgradient(loop.colours, 16, t - std::floor(t), &rgb[0], &rgb[1], &rgb[2]);
}

// True when the node's first father has raised its block-empty flag for the lane.
inline bool f34_block_empty(gfunc* node, short lane) {
    gfunc* father = node->fathers[0];
    return father && block_empty_flag(father, lane) != 0;
}

// True while the lane evaluates the tree only for the fourth output.
inline bool f34_height_only(gfunc* node, short lane) {
    const sfuncSystem* world = component_world(node);
    return world && world->lanes[lane].fractal.flag != 0;
}

// `gINFINITY` on all four outputs of every sample of the block.
inline void f34_write_empty(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < n; ++k) slot.outputs[c][k] = gINFINITY;
}

// The block-empty test of the components that make it: true (the outputs
// written empty, nothing computed) when the first father's block is empty.
inline bool f34_skip_empty_block(gfunc* node, short lane) {
    if (!f34_block_empty(node, lane)) return false;
    f34_write_empty(node, lane);
    return true;
}

// Four outputs sample by sample. An empty sample (x at or above `gINFINITY`,
// or a NaN or an infinity on any input) gives `empty`, the component's
// empty result; otherwise f(k, x, y, z, o) fills o[0..3]. A result holding a
// NaN or an infinity is written as `gINFINITY` on all four outputs.
template <typename F>
inline void f34_loop(gfunc* node, short lane, const double (&empty)[4], F&& f) {
    spatial_each_sample<4>(node, lane, [&](int k, double x, double y, double z, double* o) {
        if (spatial_sample_empty(x, y, z)) {
            for (int c = 0; c < 4; ++c) o[c] = empty[c];
        } else {
            f(k, x, y, z, o);
            const double d = (o[0] - o[0]) + (o[1] - o[1]) + (o[2] - o[2]) + (o[3] - o[3]);
            if (!(d == 0.0)) o[0] = o[1] = o[2] = o[3] = gINFINITY;
        }
    });
}

// The colour of input 3 for a shape: once per block from the first sample
// when input 3 is computed once for the block (packing flag 0), else per
// sample. Looks the loop up at z·scale (z/16 unless told) and, for a
// shape, scales it by f.
struct ShapeColour {
    const ColourLoop& loop;
    bool once;
    double scale;
    bool have = false;
    double rgb[3] = {0.0, 0.0, 0.0};

    ShapeColour(gfunc* node, const ColourLoop& l, double zScale = 1.0 / 16.0)
        : loop(l), once(packing_flag(node, 2) == kInputUniform), scale(zScale) {}

    // The loop's colour for z, on the byte scale.
    const double* colour_at(double z) {
        if (!once || !have) {
            colour_loop_at(loop, z * scale, rgb);
            have = true;
        }
        return rgb;
    }

    void at(double z, double f, double* o) {
        colour_at(z);
        for (int c = 0; c < 3; ++c) o[c] = f * rgb[c];
    }
};

// The four-lattice overlap of the random polygons and the LEDs: squares on
// the cells of (X, Y), on the nearer vertical cell edge, the nearer corner
// and the nearer horizontal edge. region(u, v, i, j) is called once per
// lattice in that order with the local point (−1..1) and the lattice
// indices: twice the cell index, plus 1 on the shifted lattices. Cell
// arithmetic wraps in 32 bits.
template <typename Region>
inline void four_lattice_overlap(double X, double Y, Region&& region) {
    const int32_t ix = lattice_floor(X), iy = lattice_floor(Y);
    const double fx = X - ix, fy = Y - iy;
    // The nearer of the cell's two edges in one axis: its doubled index
    // (odd) and the local coordinate about it.
    const auto edge = [](int32_t cell, double f, int32_t* doubled, double* local) {
        const bool low = f <= 0.5;
        *doubled = int32_t(2u * (uint32_t(cell) + (low ? 0u : 1u)) + 1u);
        *local = low ? 2.0 * f : 2.0 * f - 2.0;
    };
    const int32_t ex = int32_t(2u * uint32_t(ix)), ey = int32_t(2u * uint32_t(iy));
    int32_t cx, cy;
    double ux, uy;
    edge(ix, fx, &cx, &ux);
    edge(iy, fy, &cy, &uy);
    region(2.0 * fx - 1.0, 2.0 * fy - 1.0, ex, ey);
    region(ux, 2.0 * fy - 1.0, cx, ey);
    region(ux, uy, cx, cy);
    region(2.0 * fx - 1.0, uy, ex, cy);
}
