#include "components/spatial_colour/f34_random_verticals.h"

#include "engine/handler_messages.h"

void f34_RndVLines_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerFromRow(kRandomVerticalsRow, node, message, a, b, c);
}

void f34_RndVLines_hook(gfunc*, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    // Message 8 fills the colour cycle from the Color Cycle parameter. The
    // colour-table service that spreads its hues does not exist yet: until it
    // does, the cycle is left as it is.
}
