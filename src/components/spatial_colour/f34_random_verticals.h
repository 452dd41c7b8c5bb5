// " Random Verticals" of f34: its handler, which the f14 component of the
// same name also answers through. Its row is in the family table.
#pragma once

#include <cstdint>

#include "components/spatial_colour/spatial_colour_block.h"
#include "engine/core/node.h"

// The colour cycle prepared on message 8 in the work area: 16 colours
// 0xAARRGGBB, entry 15 repeating entry 0 so that the cycle wraps; the same
// loop as colours for lookups, and the line thresholds A and T = A + 64.
struct RandomVerticalsWork {
    uint32_t colours[16];
    ColourLoop loop;
    int64_t a, t;
};

void f34_RndVLines_handler(gfunc* node, short message, double* a, double* b, double* c);
// What the row cannot say: the colour cycle of message 8.
void f34_RndVLines_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_RndVLines(gfunc* node, short lane);
