/*
 * Sets up, empties, resets and deep-copies a world whose main tree is part of the world object
 * itself. Emptying only drops pointers, so component memory and compiled trees have to be released
 * first, while they can still be reached. The world's table owns the compiled trees; holder nodes
 * refer to them by slot and by a borrowed innerTree pointer. Copying moves raw bytes first and
 * then rebuilds each tree's links through the file form, because copied links would still point at
 * the source's nodes.
 */
#include "engine/editing/tree_lifecycle.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include "colour/palette_builtins.h"
#include "engine/shading/colour_functions.h"
#include "engine/core/component_memory.h"
#include "engine/core/family_shape.h"
#include "engine/core/registry.h"
#include "engine/editing/tree_file_bridge.h"
#include "engine/core/tree_traversal.h"
#include "noise/octave_drivers.h"
#include "platform/c_random.h"
#include "engine/core/pm_input_services.h"

namespace {

inline constexpr double kPi = 3.141592653589793;
inline constexpr int16_t kDefaultTimeCycle = 300;

int64_t wall_clock_seconds() { return static_cast<int64_t>(std::time(nullptr)); }

// Clamps the stored count, so that a loop over the nodes stays inside the array even when the
// count is negative or too large.
inline int node_count(const smalltree* tree) { return std::clamp<int>(tree->count, 0, kMaxNodes); }

void default_lanes(sfuncSystem* world) {
    for (LaneRecord& lane : world->lanes) {
        lane.fractal.octaves = 16;
        // Points into this same world, so a byte copy of a lane record has to be redirected to the
        // new world's tables, as arb_Copy does at its end.
        lane.fractal.tables = &world->tables;
        Korvane_DefaultFractGlobals(&lane.fractal);
    }
}

void default_view(sfuncSystem* world) {
    world->viewX0 = -kPi;
    world->viewX1 = kPi;
    world->viewY0 = -kPi;
    world->viewY1 = kPi;
}

// Steps 2 to 4 of emptying the tree: nothing is freed here.
void empty_tree(sfuncSystem* world) {
    world->layoutChanged = 0;
    world->count = 0;
    world->outputLevel = 0;
    for (gfunc& node : world->nodes) {
        node.type = 0;
        node.lockMask = 0;
        node.innerTree = nullptr;
        node.auxMemory = nullptr;
    }
    default_lanes(world);
}

// Disposes every compiled tree of the table and detaches the holders.
void dispose_compiled_trees(sfuncSystem* world) {
    // Walks the whole table rather than the first compiledCount entries; deleting a null entry
    // does nothing.
    for (smalltree*& tree : world->compiled) {
        delete tree;
        tree = nullptr;
    }
    world->compiledCount = 0;
    for (gfunc& node : world->nodes) {
        if (node.id != kHolderId) continue;
        // Slot 0 is also a valid slot, but with compiledCount at 0 holder_compiled_tree returns
        // null for it.
        node.slot = 0;
        node.innerTree = nullptr;
    }
}

// Points every node of a copied tree at its new owners and forgets what the
// copy must not share: lane tables and picture records are set up again by
// the next preparation, component memory belongs to the source.
void adopt_tree(smalltree* tree, sfuncSystem* world, bool mainTree) {
    for (gfunc& node : tree->nodes) {
        node.world = world;
        node.tree = tree;
        node.mainTree = mainTree ? 1 : 0;
        node.pictInput = nullptr;
        node.innerTree = nullptr;
        for (LaneSlot& lane : node.lanes) std::fill(std::begin(lane.inputs), std::end(lane.inputs), nullptr);
    }
    for (auto& lane : tree->channels) std::fill(std::begin(lane), std::end(lane), nullptr);
}

// The copy's nodes still carry the source's memory pointers: forget them
// (the rebuild would free them otherwise).
void forget_component_memory(smalltree* tree) {
    for (gfunc& node : tree->nodes) {
        node.auxMemory = nullptr;
        if (component_memory(node.type, node.id) == kOwnsBlurBuffer)
            work_as<BlurredPictureWork>(&node)->cachedBlur = -1.0;
    }
}

}  // namespace

SecondsClock gArbInitClock = wall_clock_seconds;

uint32_t arb_InitSeed(int64_t seconds) {
    // For example, 14751 seconds give 1, while 14750 is twice 7375 and leaves 0, so the seed is
    // 14750 itself. The result is therefore 0 only when the low 32 bits of such a reading are 0,
    // as for a clock at 0.
    const int64_t seed = seconds % 7375;
    return seed != 0 ? static_cast<uint32_t>(seed) : static_cast<uint32_t>(seconds);
}

void arb_Init(sfuncSystem* world) {
    KV_srandom(arb_InitSeed(gArbInitClock()));
    default_lanes(world);
    world->keptIdA = -1;
    world->keptIdB = -1;
    world->structureChanged = 1;
    default_view(world);
    world->version = kTreeVersion;
    world->timeCyclePeriod = kDefaultTimeCycle;
    world->pixelAspect = 1.0;
    define_cpalette(&world->tables.palette, 1);
    world->depthCueMode = 0;
    arb_setColorfunc(world, 0, false);
    std::copy(std::begin(kNewWorldShadingColours), std::end(kNewWorldShadingColours), world->shadingColours);
    world->compiledCount = 0;
    world->compiled[0] = nullptr;
    world->holderCount = 0;
    world->selected = 0;
    world->masterInputMode = 0;
    std::fill(std::begin(world->masterSettings), std::end(world->masterSettings), 0.0);
    world->paletteIndex = 0;
    init_PMinput(world);
    // Nulls the nodes' memory pointers without freeing them, so the world must not own component
    // memory when it is initialised.
    empty_tree(world);
}

void arb_Clear(sfuncSystem* world, short freeCompiled, short freeAux) {
    if (freeCompiled) {
        // Has to run before the trees are disposed and before empty_tree, which resets the node
        // types and memory pointers.
        if (freeAux) arb_TraverseAll(world, arb_TP_deletegfuncauxmem, nullptr);
        dispose_compiled_trees(world);
    }
    empty_tree(world);
}

void arb_presetinit(sfuncSystem* world, short type, short id) {
    arb_setColorfunc(world, world->colorFuncIndex, true);
    world->outputLevel = 0;
    world->count = 1;
    world->keptIdA = -1;
    world->keptIdB = -1;
    gfunc* node = &world->nodes[0];
    // Releases what the old binding holds before setFunc gives the node its new one.
    release_component_state(node);
    node->uid = kFirstNewUid;
    node->level = 0;
    node->column = 0;
    node->innerTree = nullptr;
    std::fill(std::begin(node->fathers), std::end(node->fathers), nullptr);
    setFunc(node, type, id, 0);
    default_view(world);
    arb_ServiceChanges(world, 0);
    world->masterIndex = 0;
    world->selected = 0;
}

void arb_ClearAuxMemory(sfuncSystem* world, short freeAux) {
    if (freeAux) arb_TraverseAll(world, arb_TP_deletegfuncauxmem, nullptr);
    dispose_compiled_trees(world);
}

void arb_ServiceChanges(smalltree* tree, short keep) {
    // Valid only for a tree that is the base part of a world; a compiled tree is allocated as a
    // plain smalltree and must not be passed here.
    auto* world = static_cast<sfuncSystem*>(tree);
    // The flags below clamp the index for a colour master; the switch of the
    // colour function itself is decided on the index the edit left.
    const int16_t index = world->colorFuncIndex;
    arb_resetUniqIDs(tree, keep);
    world->structureChanged = 1;
    arb_RecomputeFlags(world, 1);
    // An empty tree has no master to inspect, so its colour function stays as it is.
    if (node_count(tree) == 0) return;
    const gfunc* master = &tree->nodes[world->masterIndex];
    world->masterOutputId = static_cast<uint8_t>(master->uid & 0xFF);
    const bool colour = node_gives_colour(master);
    // Indexes 12 to 14 are kept for both kinds of master. A colour master with index 5 is switched
    // to 12, and so is a non-colour master with index 15.
    if ((colour && index <= 11) || (!colour && index >= 15)) arb_setColorfunc(world, 12, false);
}

smalltree* holder_compiled_tree(const sfuncSystem* world, int16_t slot) {
    const int count = std::clamp<int>(world->compiledCount, 0, kMaxCompiledTrees);
    return (slot >= 0 && slot < count) ? world->compiled[slot] : nullptr;
}

size_t world_tree_extent() {
    // Built once, on the first call, and used only to measure the distance from the world's first
    // byte to the end of its tables. Members laid out after the tables are not covered by the byte
    // copy.
    static const sfuncSystem probe{};
    return static_cast<size_t>(reinterpret_cast<const char*>(&probe.tables + 1) -
                               reinterpret_cast<const char*>(&probe));
}

int arb_Copy(sfuncSystem* src, sfuncSystem* dst) {
    // Without this exit a self-copy would release its own compiled trees and component memory
    // before reading them.
    if (src == dst) return 1;
    // Everything that can fail is allocated before dst changes.
    std::unique_ptr<filesmalltree> form(new (std::nothrow) filesmalltree{});
    if (!form) return 0;
    std::unique_ptr<smalltree> copies[kMaxNodes];
    const int n = node_count(src);
    for (int k = 0; k < n; ++k) {
        const gfunc& node = src->nodes[k];
        // A holder without a compiled tree gets no allocation, and the null entry makes the later
        // loop skip it.
        if (node.id != kHolderId || !holder_compiled_tree(src, node.slot)) continue;
        copies[k].reset(new (std::nothrow) smalltree{});
        if (!copies[k]) return 0;
    }

    // Must come before the byte copy, which overwrites the only pointers to dst's old memory.
    arb_ClearAuxMemory(dst, 1);
    for (PMinput& input : dst->inputs) clear_PMinput(&input);
    // Writes to src: its ids are renumbered before the copy, so both trees start with the same
    // ones.
    arb_resetUniqIDs(src, 0);
    std::memcpy(static_cast<void*>(dst), static_cast<const void*>(src), world_tree_extent());
    forget_component_memory(dst);
    adopt_tree(dst, dst, true);
    // The form stores links as ids, so rebuilding from it turns them into pointers to dst's own
    // nodes.
    arb_2_farb(src, form.get(), src->keyCount);
    arb_rebuild(form.get(), dst, kTreeVersion);

    std::fill(std::begin(dst->compiled), std::end(dst->compiled), nullptr);
    for (int k = 0; k < n; ++k) {
        if (!copies[k]) continue;
        const int16_t slot = dst->nodes[k].slot;
        // From here the inner tree is a raw pointer, which ends up either in dst's table or
        // deleted as a duplicate.
        smalltree* inner = copies[k].release();
        *inner = *holder_compiled_tree(src, slot);
        forget_component_memory(inner);
        adopt_tree(inner, dst, false);
        // The inner tree's own holders get no tree: a compiled tree is one level deep in the table.
        arb_2_farb(holder_compiled_tree(src, slot), form.get(), dst->keyCount);
        arb_rebuild(form.get(), inner, kTreeVersion);
        // If nodes 3 and 7 both name slot 2, node 3's copy enters the table; node 7's is deleted
        // and node 7 points at node 3's.
        if (dst->compiled[slot]) {
            // Two holders naming one slot share one copy, as they share one tree in src.
            delete inner;
            inner = dst->compiled[slot];
        }
        dst->compiled[slot] = inner;
        dst->nodes[k].innerTree = inner;
    }

    for (PMinput& input : dst->inputs) {
        if (input.kind == 0) continue;
        input.kind = kKindBorrowedPicture;
        input.movie = nullptr;  // the movie stays src's: the copy keeps its current frame
        input.frameCount = 0;
    }
    // These pointers could still refer to src's nodes after the byte copy, so they are dropped.
    dst->shadeNode = nullptr;
    dst->depthNode = nullptr;
    dst->firstOffsetNode = nullptr;
    for (LaneRecord& lane : dst->lanes) {
        lane.fractal.tables = &dst->tables;
        lane.fractal.colors = nullptr;
        lane.fractal.extra = nullptr;
    }
    dst->structureChanged = 1;
    dst->paramsChanged = 1;
    return 1;
}
