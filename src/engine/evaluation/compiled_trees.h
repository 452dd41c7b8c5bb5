// Services for the nodes that evaluate other nodes: compiled-tree holders
// (an inner tree fed by the holder's inputs) and loopers (a loop body run
// several times with redirected inputs), and the dependency lists of
// derivative components.
#pragma once

#include <cstdint>

#include "engine/core/node.h"

struct smalltree;
struct sfuncSystem;

// Prepare an inner tree for a holder with 1..4 inputs. An inner tree
// already being prepared further out, or nested more than eight trees
// deep, is left alone and counts as empty.
void prepareCTin1(sfuncSystem* world, smalltree* inner, gfunc* holder, int feedFromOutputs);
void prepareCTin2(sfuncSystem* world, smalltree* inner, gfunc* holder, int feedFromOutputs);
void prepareCTin3(sfuncSystem* world, smalltree* inner, gfunc* holder, int feedFromOutputs);
void prepareCTin4(sfuncSystem* world, smalltree* inner, gfunc* holder, int feedFromOutputs);

// The nodes a holder or looper runs for one lane, as indices into tree:
// nodes outside loops, then those below a loop. Empty for a tree that is
// being prepared further out (a holder nested in itself) or nested too
// deep: a holder with an empty list has no inner tree to run.
void prepare_evallist(smalltree* tree, sfuncEvalList* list);

// Runs the listed nodes of tree for one lane; nothing once the export's
// render this block belongs to is being stopped (render_block_stopping).
void KV_run_evallist(smalltree* tree, const sfuncEvalList* list, short lane);

// Lists the inner tree's output channels and adapts the holder (may be
// null); a tree refused as above is left as it is.
void prepareCTout(smalltree* inner, gfunc* holder);

// A loop starter's body for message 7: the nodes of its owning tree that
// carry its loop bit, in array order, never itself. A loop number without a
// bit (outside 1..31) gives an empty body.
void build_loop_body(const gfunc* looper, sfuncEvalList* list);

// Makes the inputs that Set2inNewInputsTo redirects read every sample: a
// node's inputs 1 and 2, or a holder's inner inputs on its inputs 1 and 2.
// A looper feeds them whole blocks, never one value per block.
void make_redirected_inputs_varying(gfunc* node);

// Points the lane's inputs 1 and 2 of node (for a holder, the inner inputs
// on its inputs 1 and 2) at a and b; saved (two entries, set to null first)
// receives the pointers replaced.
void Set2inNewInputsTo(short lane, gfunc* node, double* a, double* b, double** saved);
void Restore2inInputs(short lane, gfunc* node, double** saved);
void Set3inNewInputsTo(short lane, gfunc* node, void* laneSlot, double** saved);
void RestoreInputs(smalltree* tree, short lane, gfunc* node, double** saved);

// Appends node and everything upstream of it (each once, fathers first) as
// indices into the node's tree; stops at loop starters.
void AddDependancyList(gfunc* node, int16_t* list, short* count);

// Shifting a shared input array in place and putting it back exactly: the
// saved samples are copied back, since x + h − h is not always x.
void KV_shift_input(double* array, double step, double saved[kBlock]);
void KV_restore_input(double* array, const double saved[kBlock]);
