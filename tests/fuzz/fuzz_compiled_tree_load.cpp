// Compiled-tree files through the loader: any bytes are refused with the
// tree untouched or load into a tree that can be prepared for a render
// (messages 7 and 8) and that saves to bytes which load to the same bytes.
// (The preparation gives unused inputs of level-0 nodes master selectors,
// which the next binding clears: the round trip is checked before it.)
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/evaluation/evaluation_preparation.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "treefiles/compiled_tree_files.h"
#include "treefiles/tree_file_form.h"

namespace {

std::vector<uint8_t> bytes_of(smalltree* tree, filesmalltree* block) {
    arb_writeSTFileformat(tree, block, tree->keyCount);
    tree_name_to_form(tree, block);
    return filesmalltree_encode(*block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* world = new sfuncSystem{};
    static auto* block = new filesmalltree{};
    gKorvaneWorld = world;
    const std::vector<uint8_t> before = bytes_of(world, block);
    static const unsigned char kName[] = "\x09" "Fuzz.cp21";
    if (!smalltree_load_bytes({data, size}, world, block, kName)) {
        if (bytes_of(world, block) != before) std::abort();
        return 0;
    }
    const std::vector<uint8_t> saved = bytes_of(world, block);
    if (!smalltree_load_bytes(saved, world, block, kName)) std::abort();
    if (bytes_of(world, block) != saved) std::abort();
    arb_RecomputeFlags(world, 0);
    world->structureChanged = 1;
    KV_prepare_evaluation(world, 0);  // messages 7 and 8
    return 0;
}
