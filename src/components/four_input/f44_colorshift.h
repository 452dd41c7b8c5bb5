// The colour shift's handler, which answers for f44 id 10 and f33 id 54.
#pragma once

#include "engine/core/node.h"

void f44_colorshift_handler(gfunc* node, short message, double* a, double* b, double* c);
