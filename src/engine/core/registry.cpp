/*
 * Binds a node to a component: a type code picks a family table, an id picks a row in it, and the
 * row's evaluation and handler procedures are written into the node. setFunc stores the pair and
 * clears old option state, binds, then has the new handler supply the defaults from which
 * keyframes and slider range classes are filled. A type that names no family gets neutral
 * procedures and skips the defaults. Other functions look up component facts or turn father
 * pointers into ids and back.
 */
#include "engine/core/registry.h"

#include <cstring>

#include "components/family_tables.h"
#include "platform/app_infos.h"
#include "engine/core/handler_messages.h"
#include "engine/core/tree_traversal.h"

namespace {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr uint16_t kHolderLockBit = 2;  // locks parameter 2 of a compiled-tree holder

// A node that names no family: evaluates to 0.0 and ignores every message,
// so nothing is ever called through a stale or null pointer.
short bind_neutral(gfunc* node) {
    node->eval = neutral_eval;
    node->handler = ignore_messages;
    return 0;
}

// The binding step: family fields and the component's pair.
short bind_component(gfunc* node, const FamilyTable& family, short id) {
    // Input 1 always exists; inputs beyond the family's count read nothing.
    for (int i = family.shape->inputs > 1 ? family.shape->inputs : 1; i < kMaxInputs; ++i) node->selectors[i] = 0;
    node->inputKind = family.shape->inputKind;
    node->outputKind = family.shape->outputKind;
    const ComponentRow& row = family_row(family, id);
    node->eval = row.eval;
    node->handler = row.handler;
    if (id == kHolderId) node->lockMask |= kHolderLockBit;
    // The row was looked up with the id as given; only families that ask for it also replace an
    // unknown id in the node.
    if (family.unknownIdBecomesDefault && !family_has_id(family, id)) node->id = family.defaultId;
    return 1;
}

short bind_in_group(gfunc* node, short type, short id, int outputs) {
    const FamilyTable* family = family_table(type);
    if (!family || family->shape->outputs != outputs) return bind_neutral(node);
    return bind_component(node, *family, id);
}

// Step 1 of binding: the pair is stored and what the old component set is cleared.
void begin_binding(gfunc* node, short type, short id) {
    node->type = type;
    node->id = id;
    node->optionKind = 0;
    node->modeListKind = 0;
    std::memset(node->rangeClass, 0, sizeof node->rangeClass);
    node->evalFlag = 0;
    // With the control key held, the old parameter count survives this step.
    if (!gAppInfos.controlKey) node->paramCount = 0;
}

// The tests run in order and compare exactly: 0 to 1 gives class 1, a maximum of 20 gives 3, π or
// 2π gives 2, and 0 to 10 keeps the current class. With keepClass4, a current class 4 also
// outlasts the maximum of 20.
uint8_t range_class(uint8_t current, double min, double max, bool keepClass4) {
    if (min == 0.0 && max == 1.0) return 1;
    if (max >= 16.0 && !(keepClass4 && current == 4)) return 3;
    if (max == kTwoPi || max == kPi) return 2;
    return current;
}

// Steps 3 to 6: defaults, keyframe copies, range classes.
void finish_binding(gfunc* node, short mode) {
    // A negative mode only binds: parameters and keyframes stay as they are, and the range classes
    // stay cleared.
    if (mode < 0) return;
    SendHandlerMessage(node, kMsgDefaults);
    // Mode 1 leaves the keyframes alone; other modes from 0 up overwrite all 16 with the defaults.
    if (mode != 1)
        for (auto& key : node->keyParams) std::memcpy(key, node->params, sizeof key);
    // Measured after message 6, which may set a class that range_class keeps when no rule applies.
    double min[kParams], max[kParams];
    arb_findparamrange(node, min, max);
    for (int k = 0; k < kParams; ++k) node->rangeClass[k] = range_class(node->rangeClass[k], min[k], max[k], k == 0);
}

}  // namespace

const FamilyTable* family_table(short type) {
    switch (type) {
        case kF11: return &kF11Family;
        case kF21: return &kF21Family;
        case kF22: return &kF22Family;
        case kF31: return &kF31Family;
        case kF32: return &kF32Family;
        case kF42: return &kF42Family;
        case kF23: return &kF23Family;
        case kF33: return &kF33Family;
        case kF43: return &kF43Family;
        case kF24: return &kF24Family;
        case kF34: return &kF34Family;
        case kF44: return &kF44Family;
        case kF25: return &kF25Family;
        case kF41: return &kF41Family;
        case kF12: return &kF12Family;
        case kF13: return &kF13Family;
        case kF14: return &kF14Family;
        default: return nullptr;
    }
}

// These four only bind: setFunc stores the pair before calling them and sends the defaults
// afterwards.
short setFunc11(gfunc* node, short id) { return bind_component(node, kF11Family, id); }
short setFunc2o(gfunc* node, short type, short id) { return bind_in_group(node, type, id, 2); }
short setFunc3o(gfunc* node, short type, short id) { return bind_in_group(node, type, id, 3); }
short setFunc4o(gfunc* node, short type, short id) { return bind_in_group(node, type, id, 4); }

short setFunc(gfunc* node, short type, short id, short mode) {
    begin_binding(node, type, id);
    const FamilyTable* family = family_table(type);
    if (!family) return bind_neutral(node);
    if (type == kF11)
        setFunc11(node, id);
    else if (family->shape->outputs == 2)
        setFunc2o(node, type, id);
    else if (family->shape->outputs == 3)
        setFunc3o(node, type, id);
    else if (family->shape->outputs == 4)
        setFunc4o(node, type, id);
    else
        bind_component(node, *family, id);  // f21, f31, f41 and f25
    finish_binding(node, mode);
    return 1;
}

short setFunc_table(gfunc* node, const FamilyTable& family, short id, short mode) {
    begin_binding(node, family.shape->type, id);
    bind_component(node, family, id);
    finish_binding(node, mode);
    return 1;
}

short getTypedFuncEntries(short type) {
    const FamilyTable* family = family_table(type);
    return family ? family->idCount : 1;
}

const ComponentRow* registry_row(short type, short id) {
    const FamilyTable* family = family_table(type);
    return family ? &family_row(*family, id) : nullptr;
}

// An unknown id yields 0 here, whereas registry_row returns whatever row family_row picks for it.
uint32_t component_facts(short type, short id) {
    const FamilyTable* family = family_table(type);
    if (!family || !family_has_id(*family, id)) return 0;
    return family_row(*family, id).facts;
}

ComponentMemory component_memory(short type, short id) {
    if (id >= kHolderId) return kNoMemory;
    const ComponentRow* row = registry_row(type, id);
    return row ? row->memory : kNoMemory;
}

// Inputs beyond the family's count are written as −1 even when a father pointer is set there; an
// unknown type gives −1 for all four.
void func_convertfatherRef(gfunc* node, short ids[kMaxInputs]) {
    const FamilyTable* family = family_table(node->type);
    const int inputs = family ? family->shape->inputs : 0;
    for (int i = 0; i < kMaxInputs; ++i)
        ids[i] = (i < inputs && node->fathers[i]) ? node->fathers[i]->uid : short{-1};
}

// Reverses func_convertfatherRef by looking up each id in the given tree, which must therefore
// already hold the fathers under those ids.
void func_getfathers(smalltree* tree, gfunc* node, const short ids[kMaxInputs]) {
    for (int i = 0; i < kMaxInputs; ++i) node->fathers[i] = ids[i] >= 0 ? arb_findID(tree, ids[i], nullptr) : nullptr;
}
