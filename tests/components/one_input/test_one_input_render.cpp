// A tree of the one-input components that reach beyond their own block
// (Iterations over memories, a derivative over a fractal noise, compiled-tree
// holders in both modes, a gate) renders the same bytes however the picture
// is split into bands: each band keeps to its own lane.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "components/band_split_render.h"
#include "one_input_tree_fixture.h"

namespace {

using band_split::Picture;
using band_split::render;

struct LoopTree {
    OneInputTree t;
    std::unique_ptr<smalltree> chained = std::make_unique<smalltree>();
    std::unique_ptr<smalltree> restarted = std::make_unique<smalltree>();
    std::unique_ptr<smalltree> colours = std::make_unique<smalltree>();

    gfunc* sum(gfunc* a, gfunc* b, uint8_t level) {
        gfunc* n = t.add(kF21, 0, level, a);
        n->fathers[1] = b;
        n->selectors[1] = 1;
        n->optionMode = 0;
        t.set(n, 0.5, 0.75, 0.125);
        return n;
    }
    LoopTree() {
        // Inner trees: a scaling with a memory (chained passes), a sine
        // (restarted passes), four scalings (colour and alpha).
        gfunc* a = t.add(kF11, 0, 0, nullptr, chained.get());
        a->optionMode = 0;
        t.set(a, 1.25, 0.1, -1);
        t.add(kF11, 1, 0, nullptr, restarted.get());
        for (double s : {0.5, 1.0, 1.5, 2.0}) {
            gfunc* c = t.add(kF11, 0, 0, nullptr, colours.get());
            c->optionMode = 0;
            t.set(c, s, 0, -1);
        }
        gfunc* counter = t.add(kF11, 28, 0);
        t.set(counter, 0.5, 3, -1);
        gfunc* noise = t.add(kF11, 35, 0);
        gfunc* line0 = t.add(kF11, kHolderId, 0);
        line0->innerTree = chained.get();
        t.set(line0, 0.75, 2, -1);
        gfunc* line1 = t.add(kF11, kHolderId, 0);
        line1->innerTree = restarted.get();
        line1->optionMode = 1;
        t.set(line1, 1, 3, -1);
        gfunc* colour = t.add(kF14, kHolderId, 0);
        colour->innerTree = colours.get();
        t.set(colour, 0.5, 2, -1);
        gfunc* gate = t.add(kF11, 27, 0);
        t.set(gate, 1.5, -1.2, 0);
        gfunc* add = t.add(kF11, 30, 1, counter);
        gfunc* max = t.add(kF11, 29, 1, counter);
        gfunc* bump = t.add(kF11, 15, 1, noise);
        gfunc* s1 = sum(add, max, 2);
        gfunc* s2 = sum(bump, line0, 2);
        gfunc* s3 = sum(line1, gate, 2);
        gfunc* s4 = sum(s1, s2, 3);
        gfunc* s5 = sum(s3, colour, 3);
        sum(s4, s5, 4);
    }
};

}  // namespace

TEST(OneInputRender, LoopsHoldersAndDerivativesAreBitIdenticalForEverySplit) {
    const int bands = KV_RenderBands();
    LoopTree tree;
    sfuncSystem* w = tree.t.world.get();
    KV_SetRenderBands(1);
    Picture reference(101, 23);
    ASSERT_EQ(render(w, &reference.p), kRenderFinished);
    struct Split {
        int bands;
        std::vector<uint16_t> ends;
    } splits[] = {{2, {}}, {8, {}}, {0, {33, 67, 101}}, {0, {1, 2, 45, 46, 99, 101}}};
    for (const Split& s : splits) {
        Picture pic(101, 23);
        if (s.bands) KV_SetRenderBands(s.bands);
        EXPECT_EQ(render(w, &pic.p, s.ends), kRenderFinished);
        EXPECT_EQ(pic.bytes(), reference.bytes()) << "bands " << s.bands << " / " << s.ends.size();
    }
    KV_SetRenderBands(bands);
    // Not a flat picture: the tree's components show.
    const std::vector<uint8_t> b = reference.bytes();
    EXPECT_NE(std::count(b.begin(), b.end(), b[1]), std::ptrdiff_t(b.size()));
}
