/*
 * Sends messages to a node's handler and builds the parameter services on them: setting, resetting
 * and measuring a node's three values, and copying them between nodes and a list. The two list
 * visitors count nodes in the same way, so a list filled by one can be replayed by the other over
 * a tree visited in the same order.
 */
#include "engine/core/handler_messages.h"

#include <cstring>

#include "engine/core/tree.h"
#include "engine/core/world.h"

void SendHandlerMessage(gfunc* node, short message, double* a, double* b, double* c) {
    if (node->handler) node->handler(node, message, a, b, c);
}

// The last value that is not −1.0 sets the count: 5, −1, 2 gives 3, while 5, −1, −1 gives 1.
gfunc* Paraminit(gfunc* node, double p1, double p2, double p3) {
    node->params[0] = p1;
    node->params[1] = p2;
    node->params[2] = p3;
    if (p3 != -1.0)
        node->paramCount = 3;
    else if (p2 != -1.0)
        node->paramCount = 2;
    else if (p1 != -1.0)
        node->paramCount = 1;
    else
        node->paramCount = 0;
    node->rareMutation = 0;
    return node;
}

// Message 6 may rewrite all three values, so the others are put back from the copy before message
// 8 computes work values from the final set.
void ParamReset(gfunc* node, short k) {
    double kept[kParams];
    std::memcpy(kept, node->params, sizeof kept);
    SendHandlerMessage(node, kMsgDefaults);
    if (k >= 0) {
        for (int i = 0; i < kParams; ++i)
            if (i != k) node->params[i] = kept[i];
    }
    SendHandlerMessage(node, kMsgPrepare);
}

void arb_findparamrange(gfunc* node, double min[kParams], double max[kParams]) {
    double kept[kParams];
    std::memcpy(kept, node->params, sizeof kept);
    double zero = 0.0, one = 1.0;
    double z1 = zero, z2 = zero, z3 = zero;
    SendHandlerMessage(node, kMsgSetFromSliders, &z1, &z2, &z3);
    // min and max are pointers here, so the size must come from the local array.
    std::memcpy(min, node->params, sizeof kept);
    double o1 = one, o2 = one, o3 = one;
    SendHandlerMessage(node, kMsgSetFromSliders, &o1, &o2, &o3);
    std::memcpy(max, node->params, sizeof kept);
    std::memcpy(node->params, kept, sizeof kept);
}

int arb_TP_setcurparams(smalltree*, gfunc* node, void* data) {
    auto* list = static_cast<ParamList*>(data);
    if (node->paramCount == 0) return 0;
    if (list->triples && list->index >= 0 && list->index < list->available && list->index < kParamListMax)
        std::memcpy(node->params, list->triples[list->index], sizeof node->params);
    // Advances even when nothing was copied, so the index still counts the nodes that have
    // parameters; it stops at 32767 rather than overflow.
    if (list->index < INT16_MAX) ++list->index;
    return 1;
}

int arb_TP_getcurparams(smalltree*, gfunc* node, void* data) {
    auto* list = static_cast<ParamList*>(data);
    if (node->paramCount == 0) return 0;
    if (list->triples && list->index >= 0 && list->index < kParamListMax)
        std::memcpy(list->triples[list->index], node->params, sizeof node->params);
    if (list->index < INT16_MAX) ++list->index;
    return 1;
}

int arb_TP_compatibilityproc(smalltree* tree, gfunc* node, void* data) {
    // The owning world must be a world: nodes of compiled trees are visited
    // with their inner tree, which is not one, so the world comes as data.
    if (data) node->world = static_cast<sfuncSystem*>(data);
    node->tree = tree;
    SendHandlerMessage(node, kMsgConvert);
    return 1;
}
