// Tree file forms as the file readers take them, with the version rules of
// the block's own version field: a refused block leaves the tree as it was;
// an accepted one can be prepared for a render (messages 7 and 8), and
// written back and read again it writes the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/evaluation/evaluation_preparation.h"
#include "engine/editing/form_check.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "treefiles/tree_file_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* world = new sfuncSystem{};
    static auto* form = new filesmalltree{};
    static auto* again = new filesmalltree{};
    gKorvaneWorld = world;
    if (!filesmalltree_decode({data, size}, form)) return 0;
    arb_writeSTFileformat(world, again, world->keyCount);
    const std::vector<uint8_t> before = filesmalltree_encode(*again);
    if (arb_readSTFileformat(form, world, form->version) == kFormRefused) {
        arb_writeSTFileformat(world, again, world->keyCount);
        if (filesmalltree_encode(*again) != before) std::abort();
        return 0;
    }
    arb_writeSTFileformat(world, form, world->keyCount);
    const std::vector<uint8_t> first = filesmalltree_encode(*form);
    if (arb_readSTFileformat(form, world, kTreeVersion) != 0) std::abort();  // written forms need no repair
    arb_writeSTFileformat(world, again, world->keyCount);
    if (filesmalltree_encode(*again) != first) std::abort();
    arb_RecomputeFlags(world, 0);
    world->structureChanged = 1;
    KV_prepare_evaluation(world, 0);  // messages 7 and 8
    return 0;
}
