/*
 * Converts live trees to the fixed-size file form and back, and checks the bytes, the rebuilt
 * links and the handling of damaged forms. arb_2_farb fills a form from a tree,
 * filesmalltree_encode turns it into bytes, filesmalltree_decode reverses that, and arb_rebuild
 * writes a form into a live tree. Expected bytes are composed by hand in Bytes, so an error shared
 * by encoder and decoder cannot hide. Links are pointers in the live tree and ids in the form,
 * which is why numbering and node order matter throughout.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/editing/form_check.h"
#include "engine/lifecycle_fixture.h"
#include "engine/editing/tree_file_bridge.h"
#include "engine/world_fixture.h"
#include "platform/error_report.h"

using namespace lifefix;

namespace {

// Hand-built expected bytes, written without the block codec.
struct Bytes {
    // Starts zeroed, so the tests write only the bytes that differ from zero and unexpected output
    // in a gap is still caught.
    std::vector<uint8_t> b = std::vector<uint8_t>(kFileSmallTreeBytes, 0);
    // Big-endian, high byte first. Going through uint16_t gives negative values their two's
    // complement bytes, so -1 becomes FF FF.
    void i16(size_t at, int v) {
        b[at] = uint8_t(uint16_t(v) >> 8);
        b[at + 1] = uint8_t(v);
    }
    void u8(size_t at, int v) { b[at] = uint8_t(v); }
    void f64(size_t at, double v) {
        const uint64_t u = std::bit_cast<uint64_t>(v);
        // The shift runs from 56 down to 0, putting the sign and exponent byte first whatever the
        // byte order of the host.
        for (int i = 0; i < 8; ++i) b[at + i] = uint8_t(u >> (56 - 8 * i));
    }
    // Writes no terminator; the zeroed buffer supplies whatever follows the text.
    void text(size_t at, const char* s) {
        for (size_t i = 0; s[i]; ++i) b[at + i] = uint8_t(s[i]);
    }
    // Every record: type 0 and father ids −1; then the trailer's constant part.
    void empty_records() {
        // Unused records need this too: a father id of 0 would name a real node, so an absent link
        // is written as -1.
        for (int k = 0; k < kMaxNodes; ++k)
            for (int i = 0; i < 4; ++i) i16(rec(k) + 12 + 2 * i, -1);
        text(14220, "zrKv");
        u8(14228, 4);
        text(14229, "Main");
        i16(0, 23);
    }
    // Four header bytes, then 444 per record: record 3 starts at 4 + 3 * 444 = 1336, and 32
    // records end at 14212, where the trailer begins.
    static size_t rec(int k) { return 4 + 444 * size_t(k); }
};

// Takes a non-const tree because the conversion also writes to it: ids are renumbered and
// layoutChanged is cleared.
std::vector<uint8_t> form_bytes(smalltree* t, short keys) {
    auto form = std::make_unique<filesmalltree>();
    arb_2_farb(t, form.get(), keys);
    return filesmalltree_encode(*form);
}

}  // namespace

TEST(TreeFileBridge, OneNodeTreeMatchesItsHandBuiltForm) {
    TestWorld w;
    gfunc* n = bind(w.get(), kF21, 0, 0);
    n->uid = 76;  // renumbered by the conversion
    n->params[0] = 0.25;
    w->keptIdA = -1;
    w->keptIdB = -1;
    w->layoutChanged = 1;

    Bytes e;
    e.empty_records();
    e.i16(2, 1);
    const size_t r = Bytes::rec(0);
    e.i16(r + 0, kF21);
    e.i16(r + 2, 0);
    e.i16(r + 4, 0);
    e.u8(r + 10, n->paramCount);
    // These two selector defaults are written as literals, whereas the parameters below are read
    // from the node, so for those only the position and encoding are checked.
    e.i16(r + 20, 6);
    e.i16(r + 22, 7);
    for (int p = 0; p < 3; ++p) e.f64(r + 28 + 8 * p, n->params[p]);
    e.u8(r + 54, n->optionMode);
    e.u8(r + 55, n->componentFlag);
    for (int k = 0; k < 16; ++k)
        for (int p = 0; p < 3; ++p) e.f64(r + 60 + 24 * k + 8 * p, n->keyParams[k][p]);
    e.i16(14212, 0);
    e.i16(14214, -1);
    e.i16(14216, -1);

    EXPECT_EQ(form_bytes(w.get(), 0), e.b);
    // Side effects on the live tree: the node gets its index as id, and the layout flag is reset.
    EXPECT_EQ(n->uid, 0);
    EXPECT_EQ(w->layoutChanged, 0);
}

TEST(TreeFileBridge, SeveralLevelsWithLinksKeyframesInfinityAndANegativeColumn) {
    TestWorld w;
    gfunc* a = bind(w.get(), kF21, 1, 0);
    gfunc* b = bind(w.get(), kF11, 3, 0);
    gfunc* c = bind(w.get(), kF22, 3, 1, a, b);
    gfunc* d = bind(w.get(), kF21, 2, 2, c, a);
    c->selectors[1] = 2;
    d->selectors[0] = 2;
    a->params[0] = gINFINITY;
    a->column = -3;
    c->keyParams[5][2] = 0.625;
    c->lockMask = 0x105;  // only the low byte is stored
    c->evalFlag = 2;
    // The pointer is set in the live node but d's expected record keeps the -1 from
    // empty_records(), so the form follows the component's inputs and not the raw pointers.
    d->fathers[2] = a;    // a link f21 has no input for is written −1
    w->keptIdA = 2;
    w->keptIdB = -1;

    Bytes e;
    e.empty_records();
    e.i16(2, 4);
    // f0 and f1 are the fathers' ids after renumbering, which equal their indices. The third and
    // fourth links are left at -1 because no node here has them.
    auto node = [&](int k, gfunc* g, int f0, int f1) {
        const size_t r = Bytes::rec(k);
        e.i16(r, g->type);
        e.i16(r + 2, g->id);
        e.i16(r + 4, k);
        e.i16(r + 6, g->slot);
        e.u8(r + 8, g->level);
        e.u8(r + 9, uint8_t(g->column));
        e.u8(r + 10, g->paramCount);
        // For c the mask 0x105 is reduced to 0x05.
        e.u8(r + 11, g->lockMask & 0xFF);
        e.i16(r + 12, f0);
        e.i16(r + 14, f1);
        for (int i = 0; i < 4; ++i) e.i16(r + 20 + 2 * i, g->selectors[i]);
        for (int p = 0; p < 3; ++p) e.f64(r + 28 + 8 * p, g->params[p]);
        e.u8(r + 54, g->optionMode);
        e.u8(r + 55, g->componentFlag);
        e.i16(r + 58, g->evalFlag);  // big-endian u32 at +56: the value in byte +59
        for (int kk = 0; kk < 16; ++kk)
            for (int p = 0; p < 3; ++p) e.f64(r + 60 + 24 * kk + 8 * p, g->keyParams[kk][p]);
    };
    node(0, a, -1, -1);
    node(1, b, -1, -1);
    node(2, c, 0, 1);
    node(3, d, 2, 0);
    e.i16(14212, 3);
    e.i16(14214, 2);
    e.i16(14216, -1);
    e.u8(14225, 3);
    const std::vector<uint8_t> got = form_bytes(w.get(), 3);
    EXPECT_EQ(got, e.b);
    // p1 of gINFINITY at its unaligned offset, and the column's byte.
    EXPECT_EQ(got[Bytes::rec(0) + 28], 0x73);
    // Column -3 stored in one byte is 256 - 3 = 253, or 0xFD.
    EXPECT_EQ(got[Bytes::rec(0) + 9], 0xFD);
}

TEST(TreeFileBridge, OutputRowIndexIsTheSmallestIndexAboveZeroOnTheOutputLevel) {
    TestWorld w;
    // Nodes 0 and 2 are on level 1. Index 0 is passed over even though its level matches, so the
    // answer is 2.
    bind(w.get(), kF21, 0, 1);
    bind(w.get(), kF21, 0, 0);
    bind(w.get(), kF21, 0, 1);
    w->outputLevel = 1;
    EXPECT_EQ(form_output_row_index(w.get()), 2);
    auto form = std::make_unique<filesmalltree>();
    arb_2_farb(w.get(), form.get(), 0);
    EXPECT_EQ(form->outputRowIndex, 2);
}

TEST(TreeFileBridge, RebuildLinksDefaultsTrailerAndSelection) {
    TestWorld w;
    gfunc* a = bind(w.get(), kF21, 1, 0);
    gfunc* b = bind(w.get(), kF11, 3, 1, a);
    bind(w.get(), kF21, 2, 2, b, a);
    auto form = std::make_unique<filesmalltree>();
    arb_2_farb(w.get(), form.get(), 2);
    // A level 0 node has no fathers, so this id must be ignored; following it would also point at
    // a later node.
    form->nodes[0].fathers[0] = 1;  // level 0: never followed
    // Ids 75 and 77 lie on either side of the boundary between records whose stored values are
    // used and records that start from the binding's defaults.
    form->nodes[1].uid = 75;        // takes the record's values
    form->nodes[1].params[0] = 9.5;
    form->nodes[1].keyParams[3][0] = 4.5;
    form->nodes[1].optionMode = 3;
    form->nodes[2].uid = 77;        // new: the binding's defaults
    form->nodes[2].params[0] = 9.5;
    form->nodes[2].keyParams[3][0] = 4.5;
    form->nodes[2].optionMode = 3;
    // Node 1 now carries id 75, so this link resolves only when fathers are looked up by id
    // instead of by index.
    form->nodes[2].fathers[0] = 75;
    form->nodes[2].optionByte = 1;
    form->keptIdA = 1;
    form->keptIdB = -2;

    TestWorld r;
    // Matches the level of the last node in the form, so the first rebuild finds no change of
    // layout.
    r->outputLevel = 2;
    ASSERT_EQ(arb_rebuild(form.get(), r.get(), 23), 0);
    EXPECT_EQ(r->count, 3);
    EXPECT_EQ(r->nodes[0].fathers[0], nullptr);
    EXPECT_EQ(r->nodes[1].fathers[0], &r->nodes[0]);
    EXPECT_EQ(r->nodes[2].fathers[0], &r->nodes[1]);
    EXPECT_EQ(r->nodes[2].fathers[1], &r->nodes[0]);
    EXPECT_EQ(r->nodes[1].params[0], 9.5);
    EXPECT_EQ(r->nodes[1].keyParams[3][0], 4.5);
    EXPECT_EQ(r->nodes[1].optionMode, 3);
    // A separately bound node supplies the defaults, so the test does not depend on their actual
    // values.
    gfunc fresh{};
    setFunc(&fresh, kF21, 2, 0);
    EXPECT_EQ(r->nodes[2].params[0], fresh.params[0]);
    EXPECT_EQ(r->nodes[2].keyParams[3][0], fresh.keyParams[3][0]);
    EXPECT_EQ(r->nodes[2].optionMode, fresh.optionMode);
    EXPECT_EQ(r->nodes[2].componentFlag, 1);  // the component flag is always taken
    EXPECT_EQ(r->nodes[2].uid, 77);
    EXPECT_EQ(r->keptIdA, 1);
    EXPECT_EQ(r->keptIdB, -2);
    EXPECT_EQ(r->keyCount, 2);
    EXPECT_EQ(r->layoutChanged, 0);
    EXPECT_EQ(r->selected, 2);

    // The form's output level is still 2, and differing from 5 is what raises layoutChanged in the
    // second rebuild.
    r->outputLevel = 5;
    arb_rebuild(form.get(), r.get(), 23);
    EXPECT_EQ(r->layoutChanged, 1);
}

// Covers the whole path from tree to bytes, form, tree and bytes again, so a field lost in any one
// step shows up as a difference.
TEST(TreeFileBridge, LiveFormLiveFormIsByteIdenticalAlsoForStubComponents) {
    TestWorld w;
    gfunc* a = bind(w.get(), kF31, 5, 0);     // stubs
    gfunc* b = bind(w.get(), kF11, 4, 0);
    // Four links to two fathers fill all the father fields, including repeated ids.
    gfunc* c = bind(w.get(), kF43, 30, 1, a, b, a, b);
    bind(w.get(), kF24, 20, 2, c, b);
    w->nodes[0].params[1] = 0.123456789;
    w->nodes[2].keyParams[15][2] = -7.0;
    w->nodes[3].lockMask = 5;
    w->nodes[3].column = -1;
    const std::vector<uint8_t> first = form_bytes(w.get(), 4);
    auto form = std::make_unique<filesmalltree>();
    ASSERT_TRUE(filesmalltree_decode(first, form.get()));
    TestWorld r;
    ASSERT_EQ(arb_rebuild(form.get(), r.get(), 23), 0);
    const std::vector<uint8_t> again = form_bytes(r.get(), 4);
    // Compared byte by byte, so a failure names the first offset that differs, which can be mapped
    // to a field through the record layout.
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(again[i], first[i]) << "byte " << i;
}

TEST(TreeFileBridge, RebuildReleasesEveryOldSlotsComponentState) {
    TestWorld w;
    bind(w.get(), kF21, 0, 0);
    auto form = std::make_unique<filesmalltree>();
    arb_2_farb(w.get(), form.get(), 0);

    TestWorld r;
    for (int k : {0, 20}) {  // a slot that will be rebuilt and one beyond the new count
        setFunc(&r->nodes[k], kF25, 8, 0);
        // The tree takes over this block; the test keeps no pointer to it and relies on the
        // rebuild to free it.
        r->nodes[k].auxMemory = std::malloc(64);
        std::memset(r->nodes[k].work, 0xAB, sizeof r->nodes[k].work);
    }
    // The count must take in slot 20, while the form holds one node, so cleanup has to go by the
    // old count or the whole array and not by the new count.
    r->count = 21;
    ASSERT_EQ(arb_rebuild(form.get(), r.get(), 23), 0);  // ASan: nothing leaks
    for (int k : {0, 20}) {
        EXPECT_EQ(r->nodes[k].auxMemory, nullptr);
        EXPECT_EQ(r->nodes[k].work[7], 0);
    }
}

// Malformed forms: repaired within the limits, or refused with the live tree unchanged.
TEST(TreeFileBridge, MalformedFormsAreRepairedOrRefused) {
    struct Case {
        const char* what;
        // The lambdas capture nothing and so convert to this plain function pointer.
        void (*damage)(filesmalltree*);
        int repairs;  // kFormRefused: refused
    };
    const Case cases[] = {
        {"father id naming no record", [](filesmalltree* f) { f->nodes[2].fathers[0] = 40; }, 1},
        {"father that is a later record", [](filesmalltree* f) { f->nodes[1].fathers[0] = 2; }, 1},
        {"family 14", [](filesmalltree* f) { f->nodes[1].type = 14; }, kFormRefused},
        {"family 0 inside the count", [](filesmalltree* f) { f->nodes[1].type = 0; }, kFormRefused},
        {"picture slot beyond 7", [](filesmalltree* f) { f->nodes[0].slot = 9; }, 1},
        {"selector beyond 17", [](filesmalltree* f) { f->nodes[2].selectors[1] = 40; }, 1},
        {"count beyond 32, keys beyond 16",
         [](filesmalltree* f) {
             f->count = 40;
             f->keyCount = 99;
             // Once the count is cut to 32, records 3 to 31 are part of the tree. Left at family 0
             // they would cause a refusal instead of the two repairs for count and key count.
             for (int k = 3; k < kMaxNodes; ++k) f->nodes[k].type = kF21;
         },
         2},
        {"non-finite parameter", [](filesmalltree* f) { f->nodes[0].params[1] = std::nan(""); }, 1},
        {"all at once",
         [](filesmalltree* f) {
             f->nodes[2].fathers[0] = 40;
             f->nodes[0].slot = -3;
             f->nodes[2].selectors[1] = -1;
             f->count = 33;
             // The total of 4 is one repair each for father, slot, selector and count; the
             // filled-in families add none.
             for (int k = 3; k < kMaxNodes; ++k) f->nodes[k].type = kF11;
         },
         4},
        {"all at once with family 14",
         [](filesmalltree* f) {
             f->nodes[2].fathers[0] = 40;
             f->nodes[0].slot = 12;
             f->count = 33;
             // An unusable family outweighs the repairable damage around it: the whole form is
             // refused.
             f->nodes[1].type = 14;
         },
         kFormRefused},
    };
    for (const Case& c : cases) {
        TestWorld w;
        gfunc* a = bind(w.get(), kF21, 1, 0);
        gfunc* b = bind(w.get(), kF11, 3, 1, a);
        bind(w.get(), kF21, 2, 2, b, a);
        auto form = std::make_unique<filesmalltree>();
        arb_2_farb(w.get(), form.get(), 0);
        c.damage(form.get());
        // Taken before the rebuild, which writes into the same tree the form came from, so a
        // refusal that had already changed something would be noticed.
        const std::vector<uint8_t> before = form_bytes(w.get(), 0);
        // Drops any earlier message so the text checked below comes from this rebuild.
        KV_clear_error();
        const int result = arb_rebuild(form.get(), w.get(), 23);
        EXPECT_EQ(result, c.repairs) << c.what;
        if (result == kFormRefused) {
            EXPECT_NE(KV_last_error().find("node 1"), std::string::npos) << c.what;
            EXPECT_EQ(form_bytes(w.get(), 0), before) << c.what;
            // A refused form leaves the old tree, so the limits below apply only to repaired ones.
            continue;
        }
        EXPECT_LE(w->count, kMaxNodes);
        EXPECT_LE(w->keyCount, kMaxKeys);
        for (int k = 0; k < w->count; ++k) {
            const gfunc& n = w->nodes[k];
            // Holders are exempt from the picture slot range.
            if (n.id != kHolderId) {
                EXPECT_TRUE(n.slot >= 0 && n.slot <= 7) << c.what;
            }
            for (int i = 0; i < 4; ++i) {
                EXPECT_TRUE(n.selectors[i] >= 0 && n.selectors[i] <= 17) << c.what;
                if (!n.fathers[i]) continue;
                // A father must lie earlier in the same node array, which rules out cycles and
                // lets nodes be processed in index order.
                EXPECT_LT(n.fathers[i], &n) << c.what;  // an earlier node
                EXPECT_GE(n.fathers[i], &w->nodes[0]) << c.what;
            }
            // Only NaN is rejected here.
            for (double p : n.params) EXPECT_FALSE(std::isnan(p)) << c.what;
        }
    }
}
