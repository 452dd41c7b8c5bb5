// The planar families name a few node, lane and world fields differently
// from the rest of the program. These accessors map each of those names onto
// the one field that holds it, so no component keeps a second copy.
#pragma once

#include <cstdint>

#include "engine/core/node.h"
#include "engine/core/world.h"

// Range class: which option list the document window offers (the option kind).
inline uint8_t& range_class(gfunc* node) { return node->optionKind; }
// Mode-list flag: the first option popup edits a mode of the component.
inline uint8_t& mode_list_flag(gfunc* node) { return node->modeListKind; }
// Display kinds: how the editor shows and ranges parameters 1..3.
inline uint8_t& display_kind(gfunc* node, int k) { return node->rangeClass[k]; }
// Holder mark: the lock value 2 binding gives every compiled-tree holder.
inline constexpr uint16_t kHolderMark = 2;
inline bool has_holder_mark(const gfunc* node) { return (node->lockMask & kHolderMark) != 0; }
// Packing flag of input i: the input mode the evaluation preparation chose.
inline int16_t& packing_flag(gfunc* node, int i) { return node->inputModes[i]; }
// Block-empty flag of a lane.
inline uint16_t& block_empty_flag(gfunc* node, short lane) { return node->lanes[lane].recursion; }
// Aux memory: a block the component allocates and the tree services free.
inline void*& aux_memory(gfunc* node) { return node->auxMemory; }
// View offset: the x, y, z translation inherited down the tree.
inline double* view_offset(gfunc* node) { return node->offsets; }
// Pixel-size limit: the lane's pixel scale.
inline double& pixel_size_limit(sfuncSystem* world, short lane) { return world->lanes[lane].pixelScale; }
// Relief pass flag: set while a pixel is re-evaluated only for its height.
inline int16_t& relief_pass_flag(sfuncSystem* world, short lane) { return world->lanes[lane].fractal.flag; }

// The spatial families' names of the same fields.
// Evaluation flag: the per-component byte a few components read as a second selector.
inline uint8_t& evaluation_flag(gfunc* node) { return node->componentFlag; }
// Evaluation mark: at 2 the render passes leave the node to the son that uses it.
inline uint8_t& evaluation_mark(gfunc* node) { return node->evalFlag; }
// Popup kind: what the document window's first option popup edits.
inline uint8_t& popup_kind(gfunc* node) { return node->modeListKind; }
// Kind of parameter k (0-based): 4 marks a whole-number selector.
inline uint8_t& parameter_kind(gfunc* node, int k) { return node->rangeClass[k]; }
