/*
 * Answers messages for the colour and gradient components and turns their parameters into ready
 * factors in the node's work values. Each handler first passes the message to the node's bound
 * row, then computes its factors from params as that answer left them. Evaluation code that reads
 * these factors depends on the prepare message having been sent after a parameter change.
 */
#include "components/one_input/f1n_shared_handlers.h"

#include "components/one_input/f1n_colour_ramps.h"
#include "components/shared/work_values.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"

// Each handler answers the common messages from the row of the node it is
// sent to (an f13 or an f14 row), then prepares the work values.

namespace {

// A node without a bound row gets no common answer, but the calling handler still goes on to its
// own work values.
void answer_from_bound_row(gfunc* node, short message, double* a, double* b, double* c) {
    if (const ComponentRow* row = bound_row(node)) AnswerFromRow(*row, node, message, a, b, c);
}

}  // namespace

void f1n_randomcolor_handler(gfunc* node, short message, double* a, double* b, double* c) {
    answer_from_bound_row(node, message, a, b, c);
    if (message != kMsgPrepare) return;
    const double variance = node->params[0];
    const double f = 4.0 * variance;
    // The sum is five times the variance: 0.5 gives f = 2 and k[0] = 2.5.
    work_values(node).k[0] = variance + f;
    work_values(node).k[1] = node->params[2] / 128.0;
}

void f1n_shadecolor_handler(gfunc* node, short message, double* a, double* b, double* c) {
    answer_from_bound_row(node, message, a, b, c);
}

void f1n_huecolor_handler(gfunc* node, short message, double* a, double* b, double* c) {
    answer_from_bound_row(node, message, a, b, c);
    if (message != kMsgPrepare) return;
    work_values(node).k[0] = 60.0 * node->params[0];
    work_values(node).k[1] = 255.0 * node->params[1];
    work_values(node).k[2] = 255.0 * node->params[2];
}

void f1n_gammacolor_handler(gfunc* node, short message, double* a, double* b, double* c) {
    answer_from_bound_row(node, message, a, b, c);
}

void f1n_KVgrad_handler(gfunc* node, short message, double* a, double* b, double* c) {
    answer_from_bound_row(node, message, a, b, c);
    // Computed on both messages, so k[0] is already valid after a compile that no prepare has
    // followed yet.
    if (message == kMsgCompile || message == kMsgPrepare) work_values(node).k[0] = node->params[0] / 8.0;
}

void f1n_indexgrad_handler(gfunc* node, short message, double* a, double* b, double* c) {
    answer_from_bound_row(node, message, a, b, c);
    if (message != kMsgCompile && message != kMsgPrepare) return;
    work_values(node).k[0] = node->params[0] / 8.0;
    work_values(node).k[1] = gradient_index(node->params[2]);
}
