/*
 * Checks which components may be placed on a node and how the tree is adapted when a node's type
 * or id changes. Table-driven cases build a small tree with bind(), make one call and compare the
 * result; scenario blocks then look at the links and selectors around the changed node. The
 * functions work on the live tree in place, so each case starts from a new TestWorld. Two side
 * effects are covered as well: component memory that must be released, and change flags kept on
 * the main tree.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/lifecycle_fixture.h"
#include "engine/editing/placement_rules.h"
#include "engine/world_fixture.h"

using namespace lifefix;

TEST(PlacementRules, CanHaveAppliesTheFiveRulesInOrder) {
    struct Case {
        const char* what;
        int16_t type, id;
        bool loops;
        // The son matters only to the pack rows, where the decision depends on what consumes the
        // node's output.
        int16_t sonType, sonId;  // 0: no son
        short permissive;
        bool expected;
    };
    // Rows come in near pairs that differ in one condition. For f43 id 8, loops off refuses even
    // with permissive 1, and loops on still needs permissive 1. The pack with no son is refused
    // although permissive is 1, so that flag does not override the son rule.
    const Case cases[] = {
        {"holder", kF21, kHolderId, true, 0, 0, 1, false},
        {"looper f11 28", kF11, 28, true, 0, 0, 1, false},
        {"looper f43 27", kF43, 27, true, 0, 0, 1, false},
        {"memory without loops", kF43, 8, false, 0, 0, 1, false},
        {"memory with loops, permissive 0", kF43, 8, true, 0, 0, 0, false},
        {"memory with loops, permissive", kF43, 8, true, 0, 0, 1, true},
        {"pack before a packed add", kF31, 27, false, kF23, 16, 0, true},
        {"pack before an unpacker", kF31, 27, false, kF14, 0, 0, true},
        {"pack before a plain add", kF31, 27, false, kF21, 1, 0, false},
        {"pack with no son", kF31, 27, false, 0, 0, 1, false},
        {"packed-input component", kF24, 44, false, 0, 0, 0, false},
        {"packed-input component, permissive", kF24, 44, false, 0, 0, 1, true},
        {"unpacker", kF13, 0, false, 0, 0, 0, false},
        {"field component", kF33, 25, false, 0, 0, 0, false},
        {"plain component", kF21, 5, false, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        TestWorld w;
        // The node under test starts as a plain f31 on level 0; CanHave is asked about the
        // candidate type and id, not about this binding.
        gfunc* n = bind(w.get(), kF31, 1, 0);
        if (c.sonType) bind(w.get(), c.sonType, c.sonId, 1, n);
        w->hasLoops = c.loops;
        EXPECT_EQ(CanHave(w.get(), n, c.type, c.id, c.permissive, false), c.expected) << c.what;
    }
}

TEST(PlacementRules, ChangeTileTypeChoosesTheComponent) {
    struct Case {
        const char* what;
        // The given id is a request: where a rule picks the component, expectedId differs from it,
        // as in the first row, where 3 is asked for and 0 results.
        int16_t fromType, fromId, toType, givenId, expectedId;
        bool packedInput;
    };
    const Case cases[] = {
        {"pack to f41", kF31, 27, kF41, 3, 0, false},
        {"other to f41", kF31, 2, kF41, 3, 1, false},
        {"f41 pack to f31", kF41, 0, kF31, 3, 27, false},
        {"f41 mix to f31", kF41, 1, kF31, 3, 3, false},
        {"packed input to f23", kF21, 1, kF23, 2, 6, true},
        {"plain to f23", kF21, 1, kF23, 2, 2, false},
        {"packed input to f33", kF31, 1, kF33, 2, 9, true},
        {"to f13", kF21, 1, kF13, 2, 5, false},
        {"to f14", kF21, 1, kF14, 2, 5, false},
        {"to f25", kF21, 1, kF25, 2, 8, false},
        {"to f22", kF21, 1, kF22, 2, 2, false},
    };
    for (const Case& c : cases) {
        TestWorld w;
        gfunc* f = bind(w.get(), kF21, 0, 0);
        gfunc* n = bind(w.get(), c.fromType, c.fromId, 1, f);
        // Index 1 is the second input. Marking it packed turns the requested id 2 into 6 for f23,
        // while the unmarked row keeps 2.
        if (c.packedInput) n->inputModes[1] = kInputPacked3;
        arb_ChangeTileType(w.get(), n, c.toType, c.givenId);
        EXPECT_EQ(n->type, c.toType) << c.what;
        EXPECT_EQ(n->id, c.expectedId) << c.what;
        // Some bindings may leave a block here, and freeing null does nothing, so this line suits
        // each row.
        std::free(n->auxMemory);
    }
}

TEST(PlacementRules, ChangeTileTypeAdaptsLinksAndSelectors) {
    {   // A one-input node under an f13 becomes three-input: input 3 takes output 3.
        TestWorld w;
        gfunc* f = bind(w.get(), kF13, 1, 0);
        gfunc* n = bind(w.get(), kF11, 3, 1, f);
        // The node already reads output 2 of its father, so the added third input gets the next
        // one, 3, and the second input stays empty.
        n->selectors[0] = 2;
        EXPECT_EQ(arb_ChangeTileType(w.get(), n, kF31, 1), 1);  // binding result: outputs unchanged
        EXPECT_EQ(n->fathers[2], f);
        EXPECT_EQ(n->selectors[2], 3);
        EXPECT_EQ(n->fathers[1], nullptr);
        EXPECT_EQ(n->selectors[1], 0);
    }
    {   // Inputs 2 and 3 already connected are left alone.
        TestWorld w;
        gfunc* f = bind(w.get(), kF13, 1, 0);
        gfunc* g = bind(w.get(), kF21, 1, 0);
        // Both extra inputs are occupied by g, with a selector of 1 that the f13 rule for input 3
        // would have changed to 3.
        gfunc* n = bind(w.get(), kF31, 1, 1, f, g, g);
        n->selectors[2] = 1;
        arb_ChangeTileType(w.get(), n, kF33, 2);
        EXPECT_EQ(n->fathers[2], g);
        EXPECT_EQ(n->selectors[2], 1);
    }
    {   // Four outputs to one: every son selector pointing at the node falls to 1, in every son.
        TestWorld w;
        gfunc* f = bind(w.get(), kF21, 0, 0);
        gfunc* n = bind(w.get(), kF24, 2, 1, f);
        // Eight sons with three links each give 24 selectors to lower; the expected return of 8
        // matches the number of sons, not of selectors.
        for (int k = 0; k < 8; ++k) {
            gfunc* son = bind(w.get(), kF31, 1, 2, n, n, n);
            son->selectors[0] = 2;
            son->selectors[1] = 3;
            son->selectors[2] = 4;
        }
        EXPECT_EQ(arb_ChangeTileType(w.get(), n, kF21, 1), 8);
        // Node 0 is f and node 1 is n, so the sons occupy indices 2 to 9.
        for (int k = 2; k < 10; ++k)
            for (int i = 0; i < 3; ++i) EXPECT_EQ(w->nodes[k].selectors[i], 1) << k;
    }
    {   // One output to three: the first son, a three-input node on the node, takes output 3 on input 3.
        TestWorld w;
        gfunc* f = bind(w.get(), kF21, 0, 0);
        gfunc* n = bind(w.get(), kF21, 1, 1, f);
        // Only the first input is connected, which leaves input 3 free to receive the new output.
        gfunc* son = bind(w.get(), kF31, 1, 2, n);
        EXPECT_EQ(arb_ChangeTileType(w.get(), n, kF23, 2), 1);
        EXPECT_EQ(son->fathers[2], n);
        EXPECT_EQ(son->selectors[2], 3);
    }
    {   // Fewer inputs: a father's selector above its output count is lowered.
        TestWorld w;
        gfunc* f = bind(w.get(), kF21, 0, 0);
        gfunc* n = bind(w.get(), kF31, 1, 1, f, f, f);
        // f is an f21 with a single output, so selector 3 is out of range and must come down to 1.
        n->selectors[0] = 3;
        arb_ChangeTileType(w.get(), n, kF21, 1);
        EXPECT_EQ(n->selectors[0], 1);
        EXPECT_EQ(n->fathers[2], nullptr);  // f21 has no third input
    }
}

// The holder must offer as many inputs as its inner tree reads and as many outputs as the inner
// output node has: two inputs with an f22 at the end give an f22 holder.
TEST(PlacementRules, FixHolderTypeFollowsTheInnerTree) {
    struct Case {
        int16_t holderType, innerOutputType, inputs;
        short expected;
        int16_t expectedType;
        uint8_t optionKind;
    };
    const Case cases[] = {
        {kF21, kF21, 2, 0, kF21, 0},  // fits already
        {kF11, kF21, 2, 1, kF21, 6},  // the f11 holder's option count stays until callers rebind
        {kF21, kF22, 2, 1, kF22, 6},
        {kF21, kF11, 1, 1, kF11, 6},
    };
    for (const Case& c : cases) {
        auto inner = std::make_unique<smalltree>();
        gfunc* a = bind(inner.get(), c.inputs == 2 ? kF21 : kF11, 1, 0);
        // Selector 14 is set in each row and 15 only in the two-input rows, so these outside
        // references go along with the inputs column.
        a->selectors[0] = 14;
        if (c.inputs == 2) a->selectors[1] = 15;
        bind(inner.get(), c.innerOutputType, 1, 1, a);
        // The holder stands alone, outside a tree, because the call needs only the node and the
        // inner tree.
        gfunc holder{};
        setFunc(&holder, c.holderType, kHolderId, 0);
        EXPECT_EQ(arb_FixCTholdertype(inner.get(), &holder), c.expected) << c.holderType << " " << c.innerOutputType;
        EXPECT_EQ(holder.type, c.expectedType);
        EXPECT_EQ(holder.optionKind, c.optionKind);
        EXPECT_EQ(holder.id, kHolderId);
    }
    // Without an inner tree there is nothing to follow: the result is 0 and the type stays as it
    // was.
    gfunc holder{};
    setFunc(&holder, kF11, kHolderId, 0);
    EXPECT_EQ(arb_FixCTholdertype(nullptr, &holder), 0);
    EXPECT_EQ(holder.type, kF11);
}

TEST(PlacementRules, ChangeFuncIdFreesBindsAndTidies) {
    TestWorld w;
    gfunc* a = bind(w.get(), kF25, 8, 0);
    // The node owns this block, so changing its component has to free it before the pointer is
    // cleared, or the block would leak.
    a->auxMemory = std::malloc(40);
    a->uid = 9;
    arb_ChangeFuncID(w.get(), a, kF21, 4, 0);  // ASan: the f25 block is freed
    EXPECT_EQ(a->auxMemory, nullptr);
    EXPECT_EQ(a->type, kF21);
    EXPECT_EQ(a->id, 4);
    EXPECT_EQ(a->uid, 0);  // the main tree was tidied
    EXPECT_EQ(w->structureChanged, 1);

    auto inner = std::make_unique<smalltree>();
    gfunc* b = bind(inner.get(), kF21, 1, 0);
    b->uid = 9;
    // Cleared so that the next check sees only the second call. That call gets the inner tree, yet
    // the flag it raises is on the main tree.
    w->structureChanged = 0;
    arb_ChangeFuncID(inner.get(), b, kF21, 2, 0);
    EXPECT_EQ(b->id, 2);
    EXPECT_EQ(b->uid, 9);  // a compiled tree is only flagged
    EXPECT_EQ(w->structureChanged, 1);
}
