// The few doubles most one-input components prepare on message 8 (K, K2 ...)
// and read during evaluation, kept at the start of the node's work area.
#pragma once

#include "engine/core/node.h"

struct WorkValues {
    double k[4];
};

inline WorkValues& work_values(gfunc* node) { return *work_as<WorkValues>(node); }
