/*
 * Decides which components a node may receive by chance, and rebinds nodes that change component
 * or family. Both rebinding functions release the old state, call setFunc and then put the
 * surroundings in order: arb_ChangeFuncID the tree or its change flag, arb_ChangeTileType the
 * father links and selectors. arb_FixCTholdertype works from the inside out, deriving a holder's
 * type from its inner tree's input and output counts.
 */
#include "engine/editing/placement_rules.h"

#include <algorithm>
#include <iterator>

#include "engine/core/component_ids.h"
#include "engine/core/component_kinds.h"
#include "engine/core/component_memory.h"
#include "engine/core/family_shape.h"
#include "engine/evaluation/node_services.h"
#include "engine/core/registry.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/core/world.h"
#include "engine/core/compiled_tree_shape.h"

namespace {

inline constexpr int16_t kHolderOptionKind = 6;

bool is_unpacker(int16_t type, int16_t id) { return component_has(type, id, kFactUnpacker); }
bool is_packed_input(int16_t type, int16_t id) { return component_has(type, id, kFactPackedInput); }
bool is_field_or_derivative(int16_t type, int16_t id) { return component_has(type, id, kFactFieldOrDerivative); }

bool has_father(const gfunc* son, const gfunc* node) {
    return std::find(std::begin(son->fathers), std::end(son->fathers), node) != std::end(son->fathers);
}

// Links still-unconnected inputs 3 (and 4) to the same outputs of input 1's
// father when the node's and the father's shapes match three to three or
// four to four.
void link_matching_outputs(gfunc* node) {
    gfunc* father = node->fathers[0];
    if (!father) return;
    const int inputs = family_input_count(node->type);
    const int fatherOutputs = family_output_count(father->type);
    if (inputs != fatherOutputs || (inputs != 3 && inputs != 4)) return;
    // Inputs 1 and 2 are left alone. Selectors count outputs from 1, so index 2 stores selector 3
    // and index 3 stores selector 4.
    for (int i = 2; i < inputs; ++i) {
        if (node->selectors[i] != kSelectorUnset) continue;
        node->fathers[i] = father;
        node->selectors[i] = static_cast<int16_t>(i + 1);
    }
}

// Reads the node's current component, input modes and first father, so it must run before the node
// is rebound. The pack component carries over between F31 and F41, and packed inputs choose the
// packed form of F23 or F33. For F41, F13, F14 and F25 the requested id is ignored.
int16_t new_component_id(const gfunc* node, int16_t newType, int16_t id) {
    const bool packed1 = node->inputModes[0] >= kInputPacked3;
    const bool packed2 = node->inputModes[1] >= kInputPacked3;
    const bool packed3 = node->inputModes[2] >= kInputPacked3;
    switch (newType) {
        case kF23: return (node->fathers[0] && (packed1 || packed2)) ? kF23PackedLerpId : id;
        case kF33: return (node->fathers[0] && (packed1 || packed2 || packed3)) ? kF33PackedLerpId : id;
        case kF41: return is_component(node, kF31, kF31PackId) ? kF41PackId : kF41MixId;
        case kF31: return is_component(node, kF41, kF41PackId) ? kF31PackId : id;
        case kF13: case kF14: return kSplitterId;
        case kF25: return kF25MirrorId;
        default: return id;
    }
}

}  // namespace

bool CanHave(smalltree* tree, gfunc* node, short type, short id, short permissive, bool) {
    // Refused even when permissive is set.
    if (id == kHolderId || is_loop_starter(type, id)) return false;
    const bool memory = is_loop_end(type, id);
    if (!tree->hasLoops && memory) return false;
    // The pack component needs a son that can take a packed value, so the first son found must be
    // an unpacker or have a packed input.
    if (type == kF31 && id == kF31PackId) {
        gfunc* sons[6];
        if (arb_findSons(tree, node, 0, sons) == 0) return false;
        if (!is_unpacker(sons[0]->type, sons[0]->id) && !is_packed_input(sons[0]->type, sons[0]->id)) return false;
    }
    if (permissive) return true;
    // Without permissive, loop ends are refused even in a tree that has loops. Mutation passes 0,
    // so it does not bring in any of these four kinds.
    return !(memory || is_unpacker(type, id) || is_packed_input(type, id) || is_field_or_derivative(type, id));
}

void arb_ChangeFuncID(smalltree* tree, gfunc* node, short type, short id, short mode) {
    release_component_state(node);
    setFunc(node, type, id, mode);
    if (!gKorvaneWorld) return;
    // The main tree is the world itself seen as a smalltree, so comparing pointers tells it from a
    // compiled tree.
    if (tree == static_cast<smalltree*>(gKorvaneWorld))
        arb_ServiceChanges(tree, 0);
    else
        gKorvaneWorld->structureChanged = 1;
}

short arb_ChangeTileType(smalltree* tree, gfunc* node, short newType, short id) {
    // Read before the rebinding, because the repairs below depend on which of the two counts
    // changed.
    const int oldInputs = family_input_count(node->type), oldOutputs = family_output_count(node->type);
    const int newInputs = family_input_count(newType), newOutputs = family_output_count(newType);
    id = new_component_id(node, newType, id);
    release_component_state(node);
    const short bound = setFunc(node, newType, id, 0);
    // Links the new family has no input for would be followed by nothing but stale code.
    for (int i = newInputs; i < kMaxInputs; ++i) node->fathers[i] = nullptr;

    if (newInputs != oldInputs) {
        // Runs after the surplus links are cleared and before the selectors are capped, so newly
        // made links pass through the same limit.
        link_matching_outputs(node);
        for (int i = 0; i < kMaxInputs; ++i) {
            if (!node->fathers[i]) continue;
            const int16_t most = static_cast<int16_t>(family_output_count(node->fathers[i]->type));
            // A selector of 4 on a father with three outputs becomes 3.
            node->selectors[i] = std::min(node->selectors[i], most);
        }
    }
    // Sons depend only on this node's outputs, so with the same number of outputs their selectors
    // still fit.
    if (newOutputs == oldOutputs) return bound;

    // Every son, however many there are.
    const int n = std::clamp<int>(tree->count, 0, kMaxNodes);
    gfunc* firstSon = nullptr;
    short sons = 0;
    for (int k = 0; k < n; ++k) {
        gfunc* son = &tree->nodes[k];
        if (!has_father(son, node)) continue;
        if (!firstSon) firstSon = son;
        ++sons;
        // A son may use this node for several inputs, and each such link is capped: going from
        // four outputs to one, selectors 2 to 4 become 1. The son still counts once in the result.
        for (int i = 0; i < kMaxInputs; ++i)
            if (son->fathers[i] == node) son->selectors[i] = std::min<int16_t>(son->selectors[i], newOutputs);
    }
    // Only the first son in node order has its unset inputs 3 and 4 linked.
    if (firstSon) link_matching_outputs(firstSon);
    return sons;
}

short arb_FixCTholdertype(smalltree* inner, gfunc* holder) {
    if (!inner) return 0;
    short inputs = static_cast<short>(family_input_count(holder->type));
    short outputs = 0;
    smalltree_GetInOuts(inner, &inputs, &outputs, 0);
    // Starts as the holder's own type, so if getTreeFTYPE leaves it alone the holder counts as
    // already fitting.
    short type = holder->type;
    getTreeFTYPE(inputs, outputs, &type, nullptr);
    if (type == holder->type) return 0;
    holder->type = type;
    // For other types optionKind keeps the value it had before.
    if (type == kF11 || type == kF22 || type == kF33 || type == kF44) holder->optionKind = kHolderOptionKind;
    return 1;
}
