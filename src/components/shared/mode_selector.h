// The mode selector of the components whose name ends in " #": parameter 1
// truncated and taken as an unsigned 16-bit mode, once per block; its label
// is the mode's name, entry mode + 2 of the component's string list.
#pragma once

#include <cstdint>

#include "engine/core/component_row.h"
#include "engine/core/node.h"

// Message 6's writes of every selector component: the first option popup
// edits parameter 1, which is a whole-number selector.
inline constexpr DefaultsSpec kModeSelectorDefaults{.inputKind = 14, .modeListKind = 1, .rangeClass = {4, 0, 0}};

// The mode of p1: trunc(p1), saturated, as an unsigned 16-bit number.
uint16_t selector_mode(double p1);

// Writes the name of `mode` (entry mode + 2 of string list `listId`) into
// the node's label buffer; "Mode " when the mode is not below `modeCount`
// or the list has no such entry.
void selector_label(gfunc* node, short listId, uint16_t mode, int modeCount);
