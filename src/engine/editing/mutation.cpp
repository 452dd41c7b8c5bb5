/*
 * Varies a tree at random: one walk hands nodes to a visitor that either replaces components or
 * moves sliders, and a separate step changes the colour function and palette. arb_Randomize runs
 * components, then parameters, then colours, so the parameter pass acts on the components just
 * chosen. Adding, dropping or reordering a draw changes what a given seed yields.
 */
#include "engine/editing/mutation.h"

#include <algorithm>
#include <initializer_list>

#include "engine/shading/colour_functions.h"
#include "engine/core/component_kinds.h"
#include "engine/core/component_memory.h"
#include "engine/core/family_shape.h"
#include "engine/core/handler_messages.h"
#include "engine/editing/placement_rules.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "platform/c_random.h"
#include "platform/numeric.h"

namespace {

inline constexpr double kRareAcceptance = 0.75;
inline constexpr double kMutationParamShare = 0.25;
inline constexpr int kColourFunctionChoices = 13;
inline constexpr double kClearShadeChance = 0.33;
inline constexpr int kPaletteRedraws = 42;
inline constexpr int16_t kLockedComponent = 6;  // a signed mask above this locks the component

// Mask 6 locks parameters 2 and 3 and leaves the component free; 7 locks all three parameters and
// the component too. A mask with bit 15 set turns negative in the cast and does not lock the
// component.
bool component_locked(const gfunc* node) { return static_cast<int16_t>(node->lockMask) > kLockedComponent; }

// Loopers whose parameter 1 sets up their loop.
bool loop_parameter_kept(const gfunc* node) { return component_has(node, kFactMutationKeepsP1); }

bool later_parameters_kept(const gfunc* node) { return component_has(node, kFactMutationKeepsP23); }

// Moves s the fraction amount of the way to a target between 0.1 and 0.9. With s at 0.5, amount
// 0.25 and a draw of 1.0, the target is 0.9 and s becomes 0.6.
void move_slider(double& s, double amount) { s = s + amount * (0.8 * KV_uniform() + 0.1 - s); }

short draw_candidate(short type) {
    // The lower bound of 1 keeps the modulo below from dividing by zero. With n at 70, a draw of
    // 0.5 gives 3000 % 70 = 60.
    const int n = std::max<int>(getTypedFuncEntries(type), 1);
    return static_cast<short>(sat_trunc_i32(KV_uniform() * 6000.0) % n);
}

// Visits every node of tree; after a holder (with an unlocked component at
// the top level) its inner tree is visited the same way. A tree already on
// the path, or nested more than kMaxHolderDepth deep, counts as empty.
void descend(smalltree* tree, TreeVisitor visit, void* data, bool descendInner, const smalltree** path, int depth) {
    path[depth] = tree;
    const int n = std::clamp<int>(tree->count, 0, kMaxNodes);
    for (int i = 0; i < n; ++i) {
        gfunc* node = &tree->nodes[i];
        visit(tree, node, data);
        // Read after the visit, so the walk follows the node as the visitor left it.
        smalltree* inner = node->innerTree;
        if (!descendInner || node->id != kHolderId || !inner || inner->count < 1) continue;
        if (depth == 0 && component_locked(node)) continue;
        // The depth test also keeps the next write inside the path array. Only trees now being
        // walked are looked for, so an inner tree shared by two separate holders is visited twice.
        if (depth + 1 >= kMaxHolderDepth || std::find(path, path + depth + 1, inner) != path + depth + 1) continue;
        descend(inner, visit, data, true, path, depth + 1);
    }
}

void traverse_for_mutation(smalltree* tree, TreeVisitor visit, void* data, short descendInner) {
    const smalltree* path[kMaxHolderDepth];
    descend(tree, visit, data, descendInner != 0, path, 0);
}

// The output row: the run of nodes at the end of the array on the last node's level.
int output_row_start(const smalltree* tree) {
    const int n = std::clamp<int>(tree->count, 0, kMaxNodes);
    if (n == 0) return 0;
    // Levels 0, 1, 2, 2 give index 2.
    int first = n - 1;
    while (first > 0 && tree->nodes[first - 1].level == tree->nodes[n - 1].level) --first;
    return first;
}

// Draws a library slot inside the library.
int draw_slot(uint32_t highest) {
    // With highest at 10 the value runs from 1 to 10, and 10 itself needs a draw of 1.0. Slot 0
    // comes up only when highest is 0.
    const int s = sat_trunc_i32((static_cast<double>(highest) - 1.0) * KV_uniform() + 1.0);
    return std::clamp(s, 0, kLibraryPalettes - 1);
}

void pick_palette(sfuncSystem* world, const cpalettelib* lib) {
    const int16_t oldIndex = world->paletteIndex;
    int s = draw_slot(lib->highestSlot);
    world->paletteIndex = static_cast<int16_t>(s);
    // Each empty slot costs another draw, so the library's contents affect how far the generator
    // advances.
    for (int tries = 0; lib->palettes[s].count <= 0 && tries < kPaletteRedraws; ++tries) {
        s = draw_slot(lib->highestSlot);
        world->paletteIndex = static_cast<int16_t>(s);
    }
    // A library with no palette within reach leaves the current one.
    if (lib->palettes[s].count <= 0) {
        world->paletteIndex = oldIndex;
        return;
    }
    world->tables.palette = lib->palettes[s];
    // Caps the world's copy; the library entry keeps its own count.
    world->tables.palette.count = std::min(world->tables.palette.count, kPaletteMaxUsed);
}

}  // namespace

double KV_uniform() { return KV_random() / 2147483647.0; }

void ParamRandomize(gfunc* node, double amount) {
    if (node->paramCount == 0) return;
    // A slider that the handler does not write stays at the middle position.
    double s[kParams] = {0.5, 0.5, 0.5};
    SendHandlerMessage(node, kMsgReadSliders, &s[0], &s[1], &s[2]);
    // Kept and locked parameters use no draw, so changing a lock also changes the random values
    // that later nodes receive.
    if (!loop_parameter_kept(node) && !(node->lockMask & 1)) move_slider(s[0], amount);
    if (!later_parameters_kept(node)) {
        if (node->paramCount > 1 && !(node->lockMask & 2)) move_slider(s[1], amount);
        if (node->paramCount > 2 && !(node->lockMask & 4)) move_slider(s[2], amount);
    }
    SendHandlerMessage(node, kMsgSetFromSliders, &s[0], &s[1], &s[2]);
}

int arb_TP_randomize(smalltree*, gfunc* node, void* amount) {
    ParamRandomize(node, *static_cast<double*>(amount));
    return 0;
}

int arb_TP_randomizefunction(smalltree* tree, gfunc* node, void* data) {
    auto* m = static_cast<MutationRecord*>(data);
    if (component_locked(node) || is_loop_starter(node) || node->id == kHolderId || m->probability <= 0.0) return 0;
    // A probability of 0 has already returned without a draw, while 1.0 passes this test for any
    // value but still uses one.
    if (KV_uniform() > m->probability) return 0;
    const short type = node->type;
    short candidate = draw_candidate(type);
    if (CanHave(tree, node, type, candidate, m->permissive, false)) {
        // The trial binding runs on a copy that owns nothing, so nothing of
        // the node is freed or shared.
        gfunc trial = *node;
        trial.auxMemory = nullptr;
        trial.innerTree = nullptr;
        setFunc(&trial, type, candidate, 1);
        // A rare component is kept only when the draw exceeds 0.75, roughly one time in four;
        // other components use no draw here.
        if (trial.rareMutation && !(KV_uniform() > kRareAcceptance)) return 0;
    } else {
        // A candidate refused by CanHave gets one replacement; a second refusal leaves the node as
        // it is.
        candidate = draw_candidate(type);
        if (!CanHave(tree, node, type, candidate, m->permissive, false)) return 0;
    }
    if (candidate == node->id) return 0;
    // Must run while the node is still bound to the old component, whose state is being released.
    release_component_state(node);
    setFunc(node, type, candidate, 0);
    // Scales with the probability: at 0.8 the free sliders move 0.2 of the way to their targets.
    ParamRandomize(node, m->probability * kMutationParamShare);
    m->changed = 1;
    return 0;
}

void arb_RandomizeParameters(smalltree* tree, double amount, short descendInner) {
    traverse_for_mutation(tree, arb_TP_randomize, &amount, descendInner);
    // The flag goes to the program's world even when tree is a compiled tree.
    if (gKorvaneWorld) gKorvaneWorld->paramsChanged = 1;
}

// Sets no change flag on a world; the result tells the caller whether the structure changed.
short arb_RandomizeFunction(smalltree* tree, double probability, short descendInner) {
    MutationRecord m{probability, 0, 0};
    traverse_for_mutation(tree, arb_TP_randomizefunction, &m, descendInner);
    return m.changed ? 1 : 0;
}

void arb_Randomize(sfuncSystem* world, short descendInner) {
    // With probability 1.0 each eligible node tries for a new component, but keeps its own if both
    // candidates are refused or the same one is drawn.
    MutationRecord m{1.0, 0, 0};
    traverse_for_mutation(world, arb_TP_randomizefunction, &m, descendInner);
    double amount = 0.333;
    traverse_for_mutation(world, arb_TP_randomize, &amount, descendInner);
    world->structureChanged = 1;
    world->paramsChanged = 1;
    arb_RandomizeColorFunctionAndPalette(world, 0.75, 0.3);
}

void arb_RandomizeColorFunctionAndPalette(sfuncSystem* world, double pFunction, double pPalette) {
    world->masterIndex = static_cast<int16_t>(output_row_start(world));
    // A first output node that gives colour itself takes function 12, and the palette steps are
    // skipped.
    if (world->count > 0 && node_gives_colour(&world->nodes[world->masterIndex])) {
        arb_setColorfunc(world, 12, false);
        return;
    }
    if (pFunction > 0.0 && KV_uniform() <= pFunction) {
        const short index = static_cast<short>(sat_trunc_i32(KV_uniform() * 6000.0) % kColourFunctionChoices);
        const bool clear = KV_uniform() <= kClearShadeChance;
        arb_setColorfunc(world, index, clear);
    }
    // The palette is replaced with the mean of both probabilities: 0.75 and 0.3 give 0.525. The
    // mutation below runs whether or not it was replaced.
    const double q = (pFunction + pPalette) / 2.0;
    const cpalettelib* lib = gKorvaneWorld ? gKorvaneWorld->paletteLib : nullptr;
    if (q > 0.0 && lib && KV_uniform() <= q) pick_palette(world, lib);
    clut_mutate(&world->tables.palette, pPalette);
}
