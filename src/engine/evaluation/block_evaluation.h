// One block of eight samples through a prepared tree: the node pass, the
// repair of empty output-row samples and the colouring into pixels (with
// the relief variant), or the conversion into 16-bit heights.
#pragma once

#include <cstdint>

#include "engine/core/node.h"

struct smalltree;
struct sfuncSystem;

// The colour shaders the evaluation calls: the real ones unless a test puts
// its own in. A null direct-RGB shader falls back to the world's colour
// function; the others are then skipped.
struct ColourShaders {
    void (*directRGB)(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels);
    void (*geographic)(const double* heights, uint32_t* pixels);
    void (*globalShade)(sfuncSystem* world, short lane, uint32_t* pixels);
    void (*depthCue)(sfuncSystem* world, short lane, uint32_t* pixels, double strength);
};
extern ColourShaders gColourShaders;

// Colour bytes to the colour unit: 0..255 → 0..8.
inline constexpr double kByteToColour = 0.03137254901960784;
// Relief gain: the double just above 70000 (0x40F1170000000001).
inline constexpr uint64_t kReliefGainBits = 0x40F1170000000001ull;

// Puts the coordinates of one block into the lane's X and Y arrays: sample k
// lies at x0 + (first + k) × step, so every sample's coordinate depends on
// its absolute column alone, whatever band renders it.
void KV_set_block_coordinates(sfuncSystem* world, short lane, double x0, double step, int64_t first, double y);

// The node pass, the output-row repair and the colouring, for coordinates
// already in the lane's master arrays.
void KVshader_evaluate(smalltree* tree, short lane, uint32_t* pixels);

// Evaluates a block at x, x + dx, … on row y and writes 8 pixels.
void KVcolor_evaluate(smalltree* tree, short lane, double x, double dx, double y, uint32_t* pixels);
// The same for coordinates already in the lane's master arrays.
void KVcolor_evaluate_filled(smalltree* tree, short lane, uint32_t* pixels);

// KV_set_block_coordinates and then KVcolor_evaluate_filled in one call:
// the render's row loops take a block this way.
void KVcolor_evaluate_at(smalltree* tree, short lane, double x0, double step, int64_t first, double y,
                         uint32_t* pixels);

// KVcolor_evaluate_at for `blocks` blocks side by side from column `first`
// on, into pixels, pixels + 8, …: a run of a row without a check between
// its blocks costs one call.
void KVcolor_evaluate_blocks(smalltree* tree, short lane, double x0, double step, int64_t first, int blocks, double y,
                             uint32_t* pixels);

// Evaluates a block at x, x + dx, … on row y and writes 8 heights.
void KVheightmap_evaluate(smalltree* tree, short lane, double x, double dx, double y, uint16_t* heights);
void KVheightmap_evaluate_filled(smalltree* tree, short lane, uint16_t* heights);
// KV_set_block_coordinates and then KVheightmap_evaluate_filled in one call.
void KVheightmap_evaluate_at(smalltree* tree, short lane, double x0, double step, int64_t first, double y,
                             uint16_t* heights);

// A height-map value as a 16-bit height: value × 4095.875, clamped, NaN 0.
uint16_t height_of_value(double value);

// The node pass alone: every node before the master, by the loop and
// evaluation-flag rules.
void KV_node_pass(smalltree* tree, short lane);

// The node pass, then the output-row nodes, without repairing empty samples
// and without colouring: the values a sound is made from.
void KV_tree_pass(smalltree* tree, short lane);
