/*
 * Walks, searches and renumbers the node array of a tree, and derives the main tree's flags and
 * the view positions from it. Every loop takes its bound from the clamped node count. The
 * output-row scan relies on the nodes being ordered by level, and the layout runs in two steps:
 * columns are centred first, then turned into coordinates.
 */
#include "engine/core/tree_traversal.h"

#include <algorithm>
#include <iterator>

#include "engine/core/family_groups.h"
#include "engine/core/registry.h"
#include "engine/core/tree.h"
#include "engine/core/world.h"

namespace {

// Node count clamped to the array, so a damaged header cannot walk past it.
inline int node_count(const smalltree* tree) { return std::clamp<int>(tree->count, 0, kMaxNodes); }

// path[0..depth] holds the trees now being walked, from the outermost to this one. It is a path
// and not a visited list, so two sibling holders that share an inner tree both have it walked.
int traverse_all(smalltree* tree, TreeVisitor visit, void* data, const smalltree** path, int depth) {
    int result = 0;
    path[depth] = tree;
    const int n = node_count(tree);
    for (int i = 0; i < n; ++i) {
        gfunc* node = &tree->nodes[i];
        result = visit(tree, node, data);
        // Read after the visit, so an inner tree that the visitor attaches or removes is taken
        // into account.
        smalltree* inner = node->innerTree;
        if (node->id != kHolderId || !inner || inner->count < 1) continue;
        // path has 8 entries, so depth 7 is the last that may be entered; a holder found there is
        // visited but not opened.
        if (depth + 1 >= kMaxHolderDepth) continue;
        if (std::find(path, path + depth + 1, inner) != path + depth + 1) continue;
        // The inner walk's last result replaces the holder's own. Empty inner trees were skipped
        // above, so they cannot reset it to 0.
        result = traverse_all(inner, visit, data, path, depth + 1);
    }
    return result;
}

}  // namespace

int arb_TraverseST(smalltree* tree, TreeVisitor visit, void* data) {
    int result = 0;
    const int n = node_count(tree);
    for (int i = 0; i < n; ++i) result = visit(tree, &tree->nodes[i], data);
    return result;
}

int arb_TraverseAll(smalltree* tree, TreeVisitor visit, void* data) {
    const smalltree* path[kMaxHolderDepth];
    return traverse_all(tree, visit, data, path, 0);
}

gfunc* arb_findID(smalltree* tree, short id, short* index) {
    for (int i = node_count(tree) - 1; i >= 0; --i) {
        if (tree->nodes[i].uid == id) {
            if (index) *index = static_cast<short>(i);
            return &tree->nodes[i];
        }
    }
    return nullptr;
}

void arb_selectbyID(smalltree* tree, short id) {
    if (id < 0) {
        tree->selected = static_cast<int16_t>(node_count(tree) - 1);
        return;
    }
    short index;
    if (arb_findID(tree, id, &index)) tree->selected = index;
}

void arb_resetUniqIDs(smalltree* tree, short keep) {
    bool movedA = false, movedB = false;
    const int n = node_count(tree);
    for (int i = 0; i < n; ++i) {
        gfunc* node = &tree->nodes[i];
        const int16_t old = node->uid;
        node->uid = static_cast<int16_t>(i);
        if (!keep) continue;
        // The moved flag stops a second match against the new value: if the kept id 5 becomes 2 at
        // index 2, a later node whose old id was 2 must not take it over.
        if (!movedA && tree->keptIdA == old) {
            tree->keptIdA = static_cast<int16_t>(i);
            movedA = true;
        }
        if (!movedB && tree->keptIdB == old) {
            tree->keptIdB = static_cast<int8_t>(i);
            movedB = true;
        }
    }
}

bool is_picture_component(int16_t type, int16_t id) { return component_has(type, id, kFactPictureInput); }

namespace {

void count_picture_node(sfuncSystem* world, const gfunc* node) {
    // Counted before the slot test, so a node with slot −1 still raises the count but marks no
    // input.
    ++world->pictureNodeCount;
    // The slot comes from a document: only a valid one marks a record.
    if (node->slot >= 0 && node->slot < kPMInputs) world->inputs[node->slot].used = 1;
}

}  // namespace

void arb_RecomputeFlags(sfuncSystem* world, short descend) {
    // The marks and counters are only set or raised below, so they must be cleared first or stale
    // ones would survive.
    for (PMinput& input : world->inputs) input.used = 0;
    world->pictureNodeCount = 0;
    world->holderCount = 0;

    const int n = node_count(world);
    for (int i = 0; i < n; ++i) {
        const gfunc* node = &world->nodes[i];
        if (is_picture_component(node->type, node->id)) {
            count_picture_node(world, node);
        } else if (node->id == kHolderId) {
            const smalltree* inner = node->innerTree;
            if (descend && inner && inner->count > 0) {
                const int m = node_count(inner);
                for (int j = 0; j < m; ++j)
                    if (is_picture_component(inner->nodes[j].type, inner->nodes[j].id))
                        count_picture_node(world, &inner->nodes[j]);
            }
            ++world->holderCount;
        }
    }

    std::fill(std::begin(world->outputRowKinds), std::end(world->outputRowKinds), uint8_t(0));
    if (n == 0) {
        // An empty tree has no output row; nothing below may read node 0.
        world->masterIndex = 0;
        world->outputRowCount = 0;
        world->alphaOutput = 0;
        return;
    }

    const uint8_t lastLevel = world->nodes[n - 1].level;
    // Scans back from the last node while the level stays the same: levels 0, 1, 2, 2 give first =
    // 2 and an output row of two nodes.
    int first = n - 1;
    while (first > 0 && world->nodes[first - 1].level == lastLevel) --first;
    world->masterIndex = static_cast<int16_t>(first);
    world->outputRowCount = static_cast<int16_t>(n - first);

    const gfunc* master = &world->nodes[first];
    world->alphaOutput = 0;
    if (uses_direct_rgb(master)) {
        // The clamp comes before the alpha test, so an index of 3 becomes 12 and a four-output
        // master then turns alphaOutput on.
        world->colorFuncIndex = std::clamp<int16_t>(world->colorFuncIndex, 12, 16);
        if (in_group(kFourOutputGroup, master->type) && (world->colorFuncIndex == 12 || world->colorFuncIndex == 13))
            world->alphaOutput = 1;
    }

    // Keeps at most the first 8 kinds of the row; unused entries stay 0 from the fill above.
    for (int k = 0; k < kMaxOutputRow && first + k < n; ++k)
        world->outputRowKinds[k] = static_cast<uint8_t>(world->nodes[first + k].outputKind & 0xFF);
}

// Expects columns numbered 0, 1, 2 and so on within a level: three nodes become −2, 0, 2 and two
// become −1, 1. The result is not a valid input for a second call, which would shift the columns
// again.
void arb_BalancedisplayIndex(smalltree* tree) {
    int perLevel[256] = {};
    const int n = node_count(tree);
    for (int i = 0; i < n; ++i) ++perLevel[tree->nodes[i].level];
    for (int i = 0; i < n; ++i) {
        gfunc* node = &tree->nodes[i];
        node->column = static_cast<int8_t>(2 * node->column + 1 - perLevel[node->level]);
    }
}

void arb_computelocations(smalltree* tree, Rect r) {
    const int L = tree->outputLevel;
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    const int step = L <= 4 ? 42 : (L == 5 ? 38 : 35);
    // For a view from 0 to 400 with output level 3, this is max(200 − 63 − 42, 8) + 16 = 111, so
    // the levels sit at 111, 153, 195 and 237. In a low view, level 0 stays 24 below the top edge.
    const int top = std::max(cy - 21 * L - 42, r.top + 8) + 16;
    const int n = node_count(tree);
    for (int i = 0; i < n; ++i) {
        gfunc* node = &tree->nodes[i];
        // Balanced neighbours differ by 2 columns, so they are drawn 42 apart.
        node->displayX = static_cast<int16_t>(cx + 21 * node->column - 18);
        node->displayY = static_cast<int16_t>(top + step * node->level);
    }
}
