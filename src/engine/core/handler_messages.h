// The handler message protocol and the small parameter services built on it.
//
// The engine never touches a component's parameters except through the
// node's three values and its handler: the handler names the component and
// its parameters, supplies defaults, maps parameters to and from the
// editor's sliders (0..1) and prepares work values before evaluation.
#pragma once

#include <cstdint>

#include "engine/core/node.h"

struct smalltree;

enum HandlerMessage : short {
    kMsgName = -1,           // display name into the label buffer
    kMsgParam1 = 0,          // label of parameter 1 (2, 3 for messages 1, 2); shown value in *a
    kMsgParam2 = 1,
    kMsgParam3 = 2,
    kMsgSetFromSliders = 4,  // p1..p3 from slider values *a, *b, *c
    kMsgReadSliders = 5,     // slider values of p1..p3 into *a, *b, *c
    kMsgDefaults = 6,        // default parameters, kinds and option bytes
    kMsgCompile = 7,         // sent once to every node by the evaluation preparation
    kMsgPrepare = 8,         // compute work values from the parameters
    kMsgConvert = 9,         // convert the parameters of an older document
    kMsgOptionChanged = 10,  // the editor changed the option mode
};

// Sends one message to the node's handler; a node without a handler ignores it.
void SendHandlerMessage(gfunc* node, short message, double* a = nullptr, double* b = nullptr,
                        double* c = nullptr);

// Stores p1..p3 as the current parameters; −1.0 marks a parameter the
// component does not have, and only a trailing run of them lowers the count.
// Clears the rare-mutation flag. Returns the node.
gfunc* Paraminit(gfunc* node, double p1, double p2, double p3);

// Returns parameter k (0..2) to its default; k < 0 resets all three, k ≥ 3
// none. Message 6's other effects stay; message 8 is sent last.
void ParamReset(gfunc* node, short k);

// The parameter values at slider positions 0 and 1; the parameters are left
// exactly as they were.
void arb_findparamrange(gfunc* node, double min[kParams], double max[kParams]);

// The parameter list walked by the two list visitors below.
inline constexpr int kParamListMax = 512;
struct ParamList {
    double (*triples)[kParams];  // may be null: the walk then only counts
    int16_t index;               // the next triple
    int16_t available;           // triples available to arb_TP_setcurparams
};

// Tree visitors (see tree_traversal.h); `data` is a ParamList.
int arb_TP_setcurparams(smalltree* tree, gfunc* node, void* data);
int arb_TP_getcurparams(smalltree* tree, gfunc* node, void* data);

// Sets the node's owning tree to the tree passed, its owning world to the
// world given as data, and sends message 9. Run over every node of a
// document after reading it.
int arb_TP_compatibilityproc(smalltree* tree, gfunc* node, void* data);
