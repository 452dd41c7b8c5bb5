/*
 * Works out how many inputs and outputs a node tree has, maps that pair to a file type and holder
 * family, and picks the two nodes a render reads for depth and shade. Counts come from the nodes
 * at level 0 and from the last run of nodes sharing a level. smalltree_GetInOuts also stores that
 * run's start and its first node's output count in the tree, even when the caller wants no output
 * count. The type table serves both directions, from counts to type and from type to family.
 */
#include "engine/core/compiled_tree_shape.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/family_shape.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "platform/derived_names.h"
#include "platform/file_names.h"
#include "platform/mac_roman.h"

namespace {

struct TreeType {
    char code[5];
    short family;
};

// Rows: inputs 1..4; columns: outputs 1..4, then any other count.
constexpr TreeType kTypes[4][5] = {
    {{"st11", 1}, {"st12", 16}, {"st13", 17}, {"st14", 18}, {"st14", 18}},
    {{"st21", 2}, {"st22", 3}, {"st23", 7}, {"st24", 10}, {"st25", 13}},
    {{"st31", 4}, {"st32", 5}, {"st33", 8}, {"st34", 11}, {"st34", 11}},
    {{"st41", 15}, {"st42", 6}, {"st43", 9}, {"st44", 12}, {"st44", 12}},
};

// Clamps the stored count so that loops over the nodes stay within 0..kMaxNodes.
int count_of(const smalltree* tree) { return std::clamp<int>(tree->count, 0, kMaxNodes); }

// First index of the output row: the run at the end sharing the last node's level.
int output_row_start(const smalltree* tree) {
    const int n = count_of(tree);
    if (n == 0) return 0;
    int first = n - 1;
    while (first > 0 && tree->nodes[first - 1].level == tree->nodes[n - 1].level) --first;
    return first;
}

// Selectors 6..9 stand for master inputs 1..4, so highest starts at 6 to give at least one. With
// several counted nodes and three or more inputs in total, nodes may share an input, so the
// highest selector decides: three one-input nodes reading 6, 7 and 7 give 7 - 5 = 2, not 3.
// Otherwise the plain total is used.
short main_tree_inputs(const smalltree* tree) {
    int total = 0, counted = 0, highest = 6;
    const int n = count_of(tree);
    for (int i = 0; i < n; ++i) {
        const gfunc& node = tree->nodes[i];
        if (node.level != 0) continue;
        const int k = family_input_count(node.type);
        if (k == 1) {
            // A one-input node reading selector 10 or above is left out of both counts.
            if (node.selectors[0] >= 10) continue;
            total += 1;
            highest = std::max<int>(highest, node.selectors[0]);
        } else {
            total += k;
            for (int j = 0; j < k; ++j)
                if (node.selectors[j] < 10) highest = std::max<int>(highest, node.selectors[j]);
        }
        ++counted;
    }
    const int inputs = (counted > 1 && total >= 3) ? highest - 5 : total;
    return static_cast<short>(std::clamp(inputs, 1, 4));
}

short compiled_tree_inputs(const smalltree* tree) {
    int inputs = 1;
    const int n = count_of(tree);
    for (int i = 0; i < n; ++i) {
        const gfunc& node = tree->nodes[i];
        if (node.level == 0) inputs = std::max(inputs, family_input_count(node.type));
        // Only the node's own inputs: the others hold nothing that is read.
        const int own = family_input_count(node.type);
        for (int j = 0; j < own; ++j) {
            const int16_t s = node.selectors[j];
            // Selectors 15..17 read inputs 2..4, at any level of the tree: 16 raises the count to
            // 3.
            if (s >= 15 && s <= 17) inputs = std::max(inputs, s - 13);
        }
    }
    return static_cast<short>(std::min(inputs, 4));
}

}  // namespace

OSType getTreeFTYPE(short inputs, short outputs, short* family, unsigned char* fileName) {
    if (inputs < 1 || inputs > 4) return 0;
    // Any other output count uses the last column. Only the two-input row has a type of its own
    // there (st25); the other rows repeat their four-output type.
    const int column = (outputs >= 1 && outputs <= 4) ? outputs - 1 : 4;
    const TreeType& t = kTypes[inputs - 1][column];
    if (family) *family = t.family;
    if (fileName) {
        // The type's ending, "cpNM", after a dot unless the name has it; a
        // name it does not fit stays as it is.
        std::string name;
        PSTRING_2_HFS(fileName, &name);
        const MadeName made = make_name(name, NameParts{.ending = ending_of_type(fourcc(t.code))});
        if (made.made()) HFS_2_PSTRING(made.name, fileName);
    }
    return fourcc(t.code);
}

// A type listed twice in a row has the same family both times, so the first match is enough.
short getTreeTileType(OSType fileType) {
    for (const auto& row : kTypes)
        for (const TreeType& t : row)
            if (fourcc(t.code) == fileType) return t.family;
    return 1;
}

void smalltree_GetInOuts(smalltree* tree, short* inputs, short* outputs, short mainTree) {
    const short in = mainTree ? main_tree_inputs(tree) : compiled_tree_inputs(tree);
    if (inputs) *inputs = in;
    const int n = count_of(tree);
    const int first = output_row_start(tree);
    int sum = 0;
    for (int i = first; i < n; ++i) sum += family_output_count(tree->nodes[i].type);
    tree->masterIndex = static_cast<int16_t>(first);
    tree->masterOutputCount = n ? static_cast<int16_t>(family_output_count(tree->nodes[first].type)) : 0;
    if (!outputs) return;
    // A single node or a sum up to 4 is taken as it is. Beyond that the first two nodes decide: 3
    // and 3 outputs give 3 rather than 6, and 2 and 4 give 5 when the tree has two inputs.
    const int rowLength = n - first;
    if (rowLength <= 1 || sum <= 4) {
        *outputs = static_cast<short>(sum);
        return;
    }
    const int f1 = family_output_count(tree->nodes[first].type);
    const int f2 = family_output_count(tree->nodes[first + 1].type);
    if (f1 == 3 && f2 >= 3) *outputs = 3;
    else if (f1 == 4 && f2 >= 3) *outputs = 4;
    else if (in == 2 && f1 == 2 && f2 == 4) *outputs = 5;
    else *outputs = static_cast<short>(sum);
}

void search_RenderingInputs(sfuncSystem* world, gfunc* defaultNode) {
    smalltree* tree = world;
    const int n = count_of(tree);
    gfunc* depth = defaultNode;
    // Scans backwards, so the last two-output node below the output level becomes the depth node
    // unless a kept id names another.
    for (int i = n - 1; i >= 0; --i) {
        gfunc& node = tree->nodes[i];
        if (node.level < tree->outputLevel && family_output_count(node.type) == 2) {
            depth = &node;
            break;
        }
    }
    if (tree->keptIdA >= 0) {
        gfunc* named = arb_findID(tree, tree->keptIdA, nullptr);
        if (!named) {
            tree->keptIdA = -1;
        } else if (named->id == kHolderId && named->innerTree && named->innerTree != tree) {
            // A kept id naming a holder is followed one tree down. If the inner tree names no node
            // the holder itself is used, and a stale inner id is left unchanged.
            smalltree* inner = named->innerTree;
            gfunc* innerNamed = inner->keptIdA >= 0 ? arb_findID(inner, inner->keptIdA, nullptr) : nullptr;
            depth = innerNamed ? innerNamed : named;
        } else {
            depth = named;
        }
    }
    gfunc* shade = defaultNode;
    if (tree->keptIdB >= 0) {
        gfunc* named = arb_findID(tree, tree->keptIdB, nullptr);
        if (named) shade = named;
        else tree->keptIdB = -1;
    }
    world->depthNode = depth;
    world->shadeNode = shade;
}
