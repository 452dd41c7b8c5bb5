// Untrusted tree forms through the shared check, the rebuild of a live tree
// and the conversion back: any input is repaired or refused, never linked
// outside the tree, and a rebuilt tree converts to a form that rebuilds to
// the same form again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/editing/form_check.h"
#include "engine/editing/tree_file_bridge.h"
#include "engine/core/world.h"
#include "engine/core/tree_file_record.h"

namespace {

void check_links(const smalltree* tree) {
    if (tree->count < 0 || tree->count > kMaxNodes) std::abort();
    for (int k = 0; k < tree->count; ++k)
        for (const gfunc* f : tree->nodes[k].fathers)
            if (f && (f < &tree->nodes[0] || f >= &tree->nodes[k])) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* world = new sfuncSystem{};
    static auto* form = new filesmalltree{};
    static auto* again = new filesmalltree{};
    gKorvaneWorld = world;
    if (!filesmalltree_decode({data, size}, form)) return 0;
    if (arb_rebuild(form, world, 23) == kFormRefused) return 0;
    check_links(world);
    arb_2_farb(world, form, world->keyCount);
    if (check_filesmalltree(form) != 0) std::abort();  // a converted live tree needs no repair
    if (arb_rebuild(form, world, 23) != 0) std::abort();
    check_links(world);
    arb_2_farb(world, again, world->keyCount);
    if (filesmalltree_encode(*form) != filesmalltree_encode(*again)) std::abort();
    return 0;
}
