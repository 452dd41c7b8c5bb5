#include "components/spatial_colour/f34_random_verticals.h"

#include "components/family_tables.h"
#include "colour/colour_tables.h"
#include "engine/core/handler_messages.h"

// Nodes of either family answer from the f34 row.
void f34_RndVLines_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerFromRow(family_row(kF34Family, 4), node, message, a, b, c);
}

// Message 8: fifteen hues from the Color Cycle parameter, closed into a cycle.
void f34_RndVLines_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    RandomVerticalsWork* work = work_as<RandomVerticalsWork>(node);
    GetParam1DColorTable(work->colours, node->params[1], 15);
    work->colours[15] = work->colours[0];
}
