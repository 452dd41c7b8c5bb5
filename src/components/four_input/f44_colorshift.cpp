#include "components/four_input/f44_colorshift.h"

#include "engine/core/registry.h"

// Until the component's own code exists it answers from its node's row.
void f44_colorshift_handler(gfunc* node, short message, double* a, double* b, double* c) {
    if (const ComponentRow* row = bound_row(node)) AnswerFromRow(*row, node, message, a, b, c);
}
