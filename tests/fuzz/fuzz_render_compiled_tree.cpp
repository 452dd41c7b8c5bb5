// Hostile compiled-tree files rendered: a tree the loader accepts becomes the
// inner tree of the main tree's holder, which renders a small picture on two
// bands, finishes within the per-input time limit and frees everything it took.
#include <cstdint>
#include <cstdlib>

#include "engine/core/program_startup.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "render_check.h"
#include "treefiles/compiled_tree_files.h"
#include "treefiles/tree_file_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static sfuncSystem* world = Korvane_StartUp(ProgramKind::kKorvane, 7778, nullptr);
    static auto* block = new filesmalltree{};
    static smalltree* inner = [] {
        gfunc* holder = &world->nodes[0];  // the default world's one node, on X and Y
        setFunc(holder, kF21, kHolderId, 0);
        smalltree* tree = smalltree_Allocate(world, holder);
        if (!tree) std::abort();
        return tree;
    }();
    gKorvaneWorld = world;
    static const unsigned char kName[] = "\x09" "Fuzz.cp21";
    if (!smalltree_load_bytes({data, size}, inner, block, kName)) return 0;
    arb_RecomputeFlags(world, 0);
    render_small_picture(world);
    return 0;
}
