/*
 * Checks that parameters copied from a world into a clipboard come back on a paste. The shared
 * helper builds a small tree with known values; two tests copy it, overwrite the world and paste,
 * so a value that matches again must have come from the clipboard. An empty clipboard, and one
 * with fewer triples than the tree has nodes, show where a paste stops.
 */
#include <gtest/gtest.h>

#include <memory>

#include "editor/parameter_clipboard.h"
#include "engine/core/world.h"
#include "engine/lifecycle_fixture.h"
#include "engine/world_fixture.h"

using namespace lifefix;

namespace {

// The holder, node 1 of the world, gets a plain pointer to the inner tree. The caller still owns
// that tree, so it has to stay alive while the holder is in use.
void fill(sfuncSystem* w, smalltree* inner) {
    bind(w, kF21, 1, 0)->params[0] = 0.125;
    gfunc* h = bind(w, kF21, kHolderId, 1, &w->nodes[0]);
    bind(w, kF11, 3, 2, h)->params[1] = 0.75;
    bind(inner, kF21, 2, 0)->params[0] = 0.5;
    h->innerTree = inner;
    w->viewX0 = -2, w->viewX1 = 2, w->viewY0 = 0, w->viewY1 = 1;
    w->tables.palette.count = 5;
    w->tables.palette.colours[4].blue = 77;
}

}  // namespace

TEST(ParameterClipboard, CopyThenPasteGivesBackEveryTripleTheViewSquareAndThePalette) {
    struct Row {
        const char* what;
        bool keepView;
        double y0, y1;
    };
    // The stored view is 4 wide and 1 high, and pasting makes it square about its middle: 0.5
    // minus and plus 2 gives y from -1.5 to 2.5. With the view kept, y stays at the 7 to 8 set
    // just before the paste.
    const Row rows[] = {{"square view", false, -1.5, 2.5}, {"Option keeps the view", true, 7, 8}};
    for (const Row& r : rows) {
        TestWorld w;
        auto inner = std::make_unique<smalltree>();
        fill(w.get(), inner.get());
        auto c = std::make_unique<ParameterClipboard>();
        KVarb_CopyParameters(w.get(), *c);
        EXPECT_EQ(c->filled, 1);
        w->nodes[0].params[0] = 0.9;
        w->nodes[2].params[1] = 0.1;
        inner->nodes[0].params[0] = 0.2;
        w->tables.palette = {};
        w->viewX0 = 10, w->viewX1 = 12, w->viewY0 = 7, w->viewY1 = 8;
        EXPECT_EQ(KVarb_PasteParameters(w.get(), *c, r.keepView), 1) << r.what;
        EXPECT_EQ(w->nodes[0].params[0], 0.125) << r.what;
        EXPECT_EQ(w->nodes[2].params[1], 0.75) << r.what;
        EXPECT_EQ(inner->nodes[0].params[0], 0.5) << r.what;
        EXPECT_EQ(w->tables.palette.colours[4].blue, 77) << r.what;
        EXPECT_EQ(w->viewY0, r.y0) << r.what;
        EXPECT_EQ(w->viewY1, r.y1) << r.what;
        EXPECT_EQ(w->structureChanged, 1) << r.what;
        // Pasting does not empty the clipboard.
        EXPECT_EQ(KVarb_PasteParameters(w.get(), *c, r.keepView), 1) << r.what;
    }
}

TEST(ParameterClipboard, AnEmptyClipboardPastesNothing) {
    TestWorld w;
    auto inner = std::make_unique<smalltree>();
    fill(w.get(), inner.get());
    auto c = std::make_unique<ParameterClipboard>();
    EXPECT_EQ(KVarb_PasteParameters(w.get(), *c, false), 0);
    EXPECT_EQ(w->nodes[0].params[0], 0.125);
    EXPECT_EQ(w->viewX0, -2);
}

TEST(ParameterClipboard, MoreNodesThanStoredLeaveTheRestUnchanged) {
    TestWorld w;
    auto inner = std::make_unique<smalltree>();
    fill(w.get(), inner.get());
    auto c = std::make_unique<ParameterClipboard>();
    KVarb_CopyParameters(w.get(), *c);
    // One triple is left, and it goes to the world's node 0. The inner tree's node comes later in
    // the copying order, so it keeps its 0.2.
    c->count = 1;
    w->nodes[0].params[0] = 0.9;
    inner->nodes[0].params[0] = 0.2;
    KVarb_PasteParameters(w.get(), *c, true);
    EXPECT_EQ(w->nodes[0].params[0], 0.125);
    EXPECT_EQ(inner->nodes[0].params[0], 0.2);
}
