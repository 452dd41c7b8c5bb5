#include "components/spatial_colour/f34_random_verticals.h"

#include "colour/colour_tables.h"
#include "engine/core/handler_messages.h"

void f34_RndVLines_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerFromRow(kRandomVerticalsRow, node, message, a, b, c);
}

// Message 8: fifteen hues from the Color Cycle parameter, closed into a cycle.
void f34_RndVLines_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    RandomVerticalsWork* work = work_as<RandomVerticalsWork>(node);
    GetParam1DColorTable(work->colours, node->params[1], 15);
    work->colours[15] = work->colours[0];
}
