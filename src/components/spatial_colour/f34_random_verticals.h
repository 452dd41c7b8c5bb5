// " Random Verticals" of f34: its handler, which the f14 component of the
// same name also answers through, and its table row.
#pragma once

#include <cstdint>

#include "engine/core/component_row.h"
#include "engine/core/shared_labels.h"

// The colour cycle prepared on message 8 in the work area: 16 colours
// 0xAARRGGBB, entry 15 repeating entry 0 so that the cycle wraps.
struct RandomVerticalsWork {
    uint32_t colours[16];
};

void f34_RndVLines_handler(gfunc* node, short message, double* a, double* b, double* c);
// What the row cannot say: the colour cycle of message 8.
void f34_RndVLines_hook(gfunc* node, short message, double* a, double* b, double* c);

inline constexpr ComponentRow kRandomVerticalsRow = {
    .id = 4,
    .evalName = "f34_RndVLines",
    .eval = neutral_eval,
    .handlerName = "f34_RndVLines_handler",
    .handler = f34_RndVLines_handler,
    .name = " Random Verticals",
    .params = {
        {kAmountString.c_str(), 0.0, 1.0, 0.5},
        {kColorCycle.c_str(), 0.0, 1.0, 0.5},
        {kFreqString.c_str(), 0.0, 8.0, 1.0},
    },
    .hook = f34_RndVLines_hook,
    .flags = kRowStubEval,
};
