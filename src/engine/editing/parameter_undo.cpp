/*
 * Saves and restores node parameters by walking the tree the same way in both directions: one
 * visitor appends entries and the other consumes them through the cursor. Nothing but visit order
 * ties an entry to its node, so both walks need the same descend value and an unchanged node
 * order. The world variants add the palette and colour function to the same record.
 */
#include "engine/editing/parameter_undo.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/shading/colour_functions.h"
#include "engine/core/component_memory.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"

namespace {

void visit(smalltree* tree, TreeVisitor visitor, UndoRecord* r, short descend) {
    if (descend)
        arb_TraverseAll(tree, visitor, r);
    else
        arb_TraverseST(tree, visitor, r);
}

}  // namespace

int arb_TP_setundo(smalltree*, gfunc* node, void* data) {
    auto* r = static_cast<UndoRecord*>(data);
    // Nodes visited after the 256th get no entry, and a restore leaves them as they are.
    if (r->count < 0 || r->count >= kUndoEntries) return 0;
    UndoEntry& e = r->entries[r->count++];
    e.id = node->id;
    e.lockMask = static_cast<uint8_t>(node->lockMask & 0xFF);
    e.paramCount = node->paramCount;
    std::copy(std::begin(node->params), std::end(node->params), e.params);
    return 0;
}

int arb_TP_getundo(smalltree*, gfunc* node, void* data) {
    auto* r = static_cast<UndoRecord*>(data);
    const int16_t cursor = r->cursor;
    if (cursor < 0 || cursor >= std::min<int>(r->count, kUndoEntries)) return 0;
    // Advances before the id checks, so a skipped entry does not shift the ones after it.
    ++r->cursor;
    const UndoEntry& e = r->entries[cursor];
    if (e.id != node->id) {
        // A record restored onto another structure must not make a holder of
        // a node, or a plain node of a holder: the inner tree would be lost
        // or invented. Such an entry is skipped.
        if (e.id == kHolderId || node->id == kHolderId) return 0;
        release_component_state(node);
        // The parameters are copied after this binding, so the stored values replace the defaults
        // it sets.
        setFunc(node, node->type, e.id, 1);
    }
    std::copy(std::begin(e.params), std::end(e.params), node->params);
    // Only the low byte was saved, so higher mask bits come back as zero.
    node->lockMask = e.lockMask;
    return 0;
}

void arb_SavetoUndoTree(smalltree* tree, UndoRecord* r, short descend) {
    r->count = 0;
    visit(tree, arb_TP_setundo, r, descend);
}

void arb_RestorefromUndoTree(smalltree* tree, UndoRecord* r, short descend) {
    r->cursor = 0;
    visit(tree, arb_TP_getundo, r, descend);
}

void arb_SavetoUndoCTree(sfuncSystem* world, UndoRecord* r, short descend) {
    arb_SavetoUndoTree(world, r, descend);
    r->palette = world->tables.palette;
    r->colorFuncIndex = world->colorFuncIndex;
}

void arb_RestorefromUndoCTree(sfuncSystem* world, UndoRecord* r, short descend) {
    arb_RestorefromUndoTree(world, r, descend);
    world->tables.palette = r->palette;
    arb_setColorfunc(world, r->colorFuncIndex, false);
}
