// Message 9 of the wave components: since tree version 16 (or 17) their
// frequency is expressed in multiples of π. A node of an older tree gets p1
// and the p1 of each of the 16 keyframe triples multiplied by the factor.
#pragma once

#include <cstdint>

#include "engine/core/node.h"

inline constexpr int16_t kLastVersionBeforePiFrequencies = 15;

// Scales p1 and the keyframe p1s by factor when the node's owning tree is of
// version lastOldVersion or lower; later versions, and a node without a
// tree, are left alone.
void convert_old_frequency(gfunc* node, int16_t lastOldVersion, double factor);

// True when the node's owning tree is of version lastOldVersion or lower.
bool tree_version_at_most(const gfunc* node, int16_t lastOldVersion);
