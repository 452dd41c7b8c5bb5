/*
 * Checks what is derived from the shape of a compiled tree: its file type and family, its input
 * and output counts, and the nodes that feed depth and shade. The trees are made by build, which
 * gives a node its index as uid, so the kept ids in the tests can be read as indexes. The last
 * test covers the picture and movie inputs, where the kind tag decides what is released.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include "engine/core/tree_traversal.h"
#include <string>

#include "engine/world_fixture.h"
#include "engine/core/compiled_tree_shape.h"
#include "engine/core/pm_input_services.h"
#include "colour/pixel_buffer.h"

namespace {

// The default selectors 6 and 7 stand for X and Y, so a case names selectors just where it departs
// from them.
struct N { int16_t type; uint8_t level; int16_t s0 = 6, s1 = 7; };

// Sets type, level, uid and the first two selectors; other fields keep what they had. The count
// goes up last, so that it serves as index and uid of the node being filled.
void build(smalltree* t, const std::vector<N>& nodes) {
    t->count = 0;
    for (const N& n : nodes) {
        gfunc& g = t->nodes[t->count];
        g.type = n.type;
        g.level = n.level;
        g.uid = t->count;
        g.selectors[0] = n.s0;
        g.selectors[1] = n.s1;
        ++t->count;
    }
}

}  // namespace

TEST(CompiledTreeShape, FileTypesAndFamilies) {
    struct Case { short in, out; const char* type; short family; };
    // The whole table: outputs 1..4, then any other count (0 and 5 here).
    const Case cases[] = {
        {1, 1, "st11", 1},  {1, 2, "st12", 16}, {1, 3, "st13", 17}, {1, 4, "st14", 18}, {1, 5, "st14", 18},
        {2, 1, "st21", 2},  {2, 2, "st22", 3},  {2, 3, "st23", 7},  {2, 4, "st24", 10}, {2, 5, "st25", 13},
        {3, 1, "st31", 4},  {3, 2, "st32", 5},  {3, 3, "st33", 8},  {3, 4, "st34", 11}, {3, 0, "st34", 11},
        {4, 1, "st41", 15}, {4, 2, "st42", 6},  {4, 3, "st43", 9},  {4, 4, "st44", 12}, {4, 9, "st44", 12},
        {2, 7, "st25", 13}, {1, 0, "st14", 18},
    };
    for (const Case& c : cases) {
        // The cast gives fourcc an array of five characters, so a tag in the table must be four
        // letters plus the terminator.
        const OSType type = fourcc(*reinterpret_cast<const char(*)[5]>(c.type));
        short family = 0;
        EXPECT_EQ(getTreeFTYPE(c.in, c.out, &family, nullptr), type) << c.type;
        EXPECT_EQ(family, c.family);
        EXPECT_EQ(getTreeTileType(type), c.family) << c.type;
    }
    // The −3 is a marker: with an input count outside 1 to 4 the result is 0 and the family is not
    // written.
    short family = -3;
    EXPECT_EQ(getTreeFTYPE(0, 2, &family, nullptr), 0u);
    EXPECT_EQ(getTreeFTYPE(5, 2, &family, nullptr), 0u);
    EXPECT_EQ(family, -3);
    EXPECT_EQ(getTreeTileType(fourcc("zrKv")), 1);

    // A length-prefixed name: byte 0 holds 4 and becomes 4 + 5 = 9 once the suffix is added. The
    // suffix starts with cp, while the file type starts with st.
    unsigned char name[256] = {4, 'T', 'r', 'e', 'e'};
    getTreeFTYPE(2, 3, nullptr, name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Tree.cp23");
    getTreeFTYPE(2, 3, nullptr, name);  // already ends so: unchanged
    EXPECT_EQ(name[0], 9);
}

TEST(CompiledTreeShape, InputAndOutputCounts) {
    struct Case { std::vector<N> nodes; short mainTree; short inputs; short outputs; };
    // Outputs do not simply add up in a two-input tree: 3 + 3 gives 3 and 2 + 4 gives 5, while
    // with three inputs 2 + 4 gives 6. An empty tree still reports one input.
    const Case cases[] = {
        {{{kF21, 0}, {kF11, 1}}, 1, 2, 1},                                      // one two-input node on X, Y
        {{{kF11, 0, 6}, {kF11, 0, 7}, {kF11, 0, 9}, {kF21, 1}}, 1, 4, 1},     // X, Y, W: m = 9
        {{{kF11, 0, 6}, {kF11, 0, 6}, {kF21, 1}}, 1, 2, 1},                   // two on X: total 2
        {{{kF21, 0}, {kF23, 1}, {kF23, 1}}, 0, 2, 3},                         // 3 + 3 outputs
        {{{kF21, 0}, {kF22, 1}, {kF24, 1}}, 0, 2, 5},                         // 2 + 4 in a two-input tree
        {{{kF31, 0}, {kF22, 1}, {kF24, 1}}, 0, 3, 6},                         // otherwise the sum
        {{{kF11, 0}, {kF21, 1, 17, 1}}, 0, 4, 1},                             // selector 17 anywhere
        {{{kF11, 0, 14, 17}}, 0, 1, 1},                                       // not on an input the node has
        {{}, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // A new tree for each case, because build would leave other fields from the case before.
        auto t = std::make_unique<smalltree>();
        build(t.get(), c.nodes);
        short in = 0, out = 0;
        smalltree_GetInOuts(t.get(), &in, &out, c.mainTree);
        EXPECT_EQ(in, c.inputs);
        EXPECT_EQ(out, c.outputs);
    }
}

TEST(CompiledTreeShape, RenderingInputs) {
    TestWorld w;
    build(w.get(), {{kF22, 0}, {kF12, 0}, {kF11, 1}, {kF21, 2}});
    w->outputLevel = 2;
    gfunc* master = &w->nodes[3];

    // −1 means no kept id, which leaves the choice to the search.
    w->keptIdA = -1;
    w->keptIdB = -1;
    search_RenderingInputs(w.get(), master);
    EXPECT_EQ(w->depthNode, &w->nodes[1]);  // last two-output node below the output level
    EXPECT_EQ(w->shadeNode, master);

    w->keptIdA = 9;  // names no node: reset, automatic choice
    w->keptIdB = 2;
    search_RenderingInputs(w.get(), master);
    EXPECT_EQ(w->keptIdA, -1);
    EXPECT_EQ(w->depthNode, &w->nodes[1]);
    EXPECT_EQ(w->shadeNode, &w->nodes[2]);

    // The holder has a plain pointer to this tree, which must outlive the searches below.
    auto inner = std::make_unique<smalltree>();
    build(inner.get(), {{kF11, 0}, {kF21, 1}});
    inner->keptIdA = 1;
    w->nodes[2].id = kHolderId;
    w->nodes[2].innerTree = inner.get();
    // Id 2 is now the holder, so the search goes on inside with the inner tree's own kept id 1. Id
    // 20 names no node and falls back to the master.
    w->keptIdA = 2;
    w->keptIdB = 20;
    search_RenderingInputs(w.get(), master);
    EXPECT_EQ(w->depthNode, &inner->nodes[1]);
    EXPECT_EQ(w->keptIdB, -1);
    EXPECT_EQ(w->shadeNode, master);
    inner->keptIdA = 5;  // the inner tree names nothing: the holder itself
    search_RenderingInputs(w.get(), master);
    EXPECT_EQ(w->depthNode, &w->nodes[2]);

    w->outputLevel = 0;  // nothing below the output level and no kept id: the given node
    w->keptIdA = -1;
    search_RenderingInputs(w.get(), master);
    EXPECT_EQ(w->depthNode, master);
}

namespace {
// The release hook is a plain function pointer, so the count lives outside the test and is zeroed
// for each case.
int gReleased = 0;
void count_release(PMinput*) { ++gReleased; }
}  // namespace

TEST(PMInputServices, ClearByKindTag) {
    gReleaseMovieHook = count_release;
    uint32_t borrowed[4] = {};
    struct Case { OSType kind; int32_t frames; bool owned; int released; };
    const Case cases[] = {
        {kKindOwnedPicture, 0, true, 0},
        {kKindBorrowedPicture, 0, false, 0},
        {fourcc("MooV"), 10, false, 1},
        {fourcc("MooV"), 0, false, 0},
    };
    for (const Case& c : cases) {
        gReleased = 0;
        PMinput in{};
        in.kind = c.kind;
        in.frameCount = c.frames;
        // The borrowed pixels are a local array: freeing them would be an error, so clearing may
        // do no more than drop the pointer.
        if (c.owned) ASSERT_TRUE(QZ_AllocateRenderBuffer(&in.pix, 4, 4, 32));
        else in.pix.base = borrowed;
        clear_PMinput(&in);
        EXPECT_EQ(in.kind, 0u);
        // The hook runs for a movie with frames (10) but not for one with 0 frames, nor for
        // pictures.
        EXPECT_EQ(gReleased, c.released);
        if (c.kind == kKindOwnedPicture || c.kind == kKindBorrowedPicture) {
            EXPECT_EQ(in.pix.base, nullptr);
        }
    }
    // The hook is global and would otherwise still count in later tests.
    gReleaseMovieHook = nullptr;

    TestWorld w;
    w->inputs[3].kind = kKindBorrowedPicture;
    w->inputs[7].used = 1;
    init_PMinput(w.get());
    EXPECT_EQ(w->inputs[3].kind, 0u);
    EXPECT_EQ(w->inputs[7].used, 0);
}
