#include "components/one_input/f1n_shared_handlers.h"

#include "engine/core/registry.h"

namespace {

// Until the components' own code exists each answers from its node's row.
void answer_from_bound_row(gfunc* node, short message, double* a, double* b, double* c) {
    if (const ComponentRow* row = bound_row(node)) AnswerFromRow(*row, node, message, a, b, c);
}

}  // namespace

void f1n_randomcolor_handler(gfunc* node, short message, double* a, double* b, double* c) {
    answer_from_bound_row(node, message, a, b, c);
}
void f1n_shadecolor_handler(gfunc* node, short message, double* a, double* b, double* c) {
    answer_from_bound_row(node, message, a, b, c);
}
void f1n_huecolor_handler(gfunc* node, short message, double* a, double* b, double* c) {
    answer_from_bound_row(node, message, a, b, c);
}
void f1n_gammacolor_handler(gfunc* node, short message, double* a, double* b, double* c) {
    answer_from_bound_row(node, message, a, b, c);
}
void f1n_KVgrad_handler(gfunc* node, short message, double* a, double* b, double* c) {
    answer_from_bound_row(node, message, a, b, c);
}
void f1n_indexgrad_handler(gfunc* node, short message, double* a, double* b, double* c) {
    answer_from_bound_row(node, message, a, b, c);
}
