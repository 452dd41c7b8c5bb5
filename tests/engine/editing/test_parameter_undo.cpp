/*
 * Saves a live tree into an UndoRecord, alters the tree, restores it and checks both what came
 * back and what was left alone. Saving flattens the nodes and the inner trees of holders into one
 * entry array, and restoring walks the tree again while the record's cursor advances, so entries
 * line up by position rather than by id. The CTree calls also carry the palette and the colour
 * function; the plain Tree calls are used where only nodes matter.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "colour/palette_builtins.h"
#include "engine/shading/colour_functions.h"
#include "engine/lifecycle_fixture.h"
#include "engine/editing/parameter_undo.h"
#include "engine/world_fixture.h"

using namespace lifefix;

namespace {

struct Snapshot {
    int16_t id;
    uint16_t lock;
    // Raw bits instead of doubles, so -0.0 differs from 0.0 and a NaN would equal an identical
    // NaN.
    uint64_t p[3];
};

std::vector<Snapshot> snapshot(smalltree* t) {
    std::vector<Snapshot> out;
    for (int k = 0; k < t->count; ++k) {
        const gfunc& n = t->nodes[k];
        out.push_back({n.id, n.lockMask, {std::bit_cast<uint64_t>(n.params[0]), std::bit_cast<uint64_t>(n.params[1]),
                                          std::bit_cast<uint64_t>(n.params[2])}});
    }
    return out;
}

bool operator==(const Snapshot& a, const Snapshot& b) {
    return a.id == b.id && a.lock == b.lock && a.p[0] == b.p[0] && a.p[1] == b.p[1] && a.p[2] == b.p[2];
}

}  // namespace

TEST(ParameterUndo, SaveThenRestoreGivesBackIdsLocksAndParametersBitForBit) {
    TestWorld w;
    auto inner = std::make_unique<smalltree>();
    bind(inner.get(), kF21, 1, 0)->params[0] = 0.1 + 0.2;
    bind(inner.get(), kF21, 2, 1, &inner->nodes[0])->lockMask = 3;
    // As doubles -0.0 and 0.0 compare equal, so only the bit comparison would notice a lost sign
    // here.
    bind(w.get(), kF21, 4, 0)->params[2] = -0.0;
    gfunc* h = bind(w.get(), kF21, kHolderId, 1, &w->nodes[0]);
    h->innerTree = inner.get();
    bind(w.get(), kF11, 3, 2, h)->params[0] = gINFINITY;
    define_cpalette(&w->tables.palette, 1);
    arb_setColorfunc(w.get(), 5, false);

    auto before = snapshot(w.get());
    auto innerBefore = snapshot(inner.get());
    cpalette palette = w->tables.palette;
    auto r = std::make_unique<UndoRecord>();
    arb_SavetoUndoCTree(w.get(), r.get(), 1);
    // Three outer nodes plus the two nodes of the holder's inner tree.
    EXPECT_EQ(r->count, 5);

    // The changes reach outer nodes, inner nodes, palette and colour function, so a restore that
    // skipped one of these parts would fail below.
    setFunc(&w->nodes[0], kF21, 9, 0);
    w->nodes[0].params[2] = 7;
    w->nodes[2].lockMask = 7;
    inner->nodes[0].params[0] = 5;
    setFunc(&inner->nodes[1], kF21, 7, 0);
    w->tables.palette.colours[3] = {1, 2, 3, 4};
    w->tables.palette.count = 9;
    arb_setColorfunc(w.get(), 9, false);

    arb_RestorefromUndoCTree(w.get(), r.get(), 1);
    EXPECT_EQ(snapshot(w.get()), before);
    EXPECT_EQ(snapshot(inner.get()), innerBefore);
    EXPECT_EQ(std::memcmp(&w->tables.palette, &palette, sizeof palette), 0);
    EXPECT_EQ(w->colorFuncIndex, 5);
}

TEST(ParameterUndo, AtMost256EntriesAndTheGuardBoundsNesting) {
    TestWorld w;
    auto inner = std::make_unique<smalltree>();
    // With 32 inner nodes each holder needs 1 + 32 = 33 entries; 32 holders would need 1056, so
    // the record fills up at 256.
    for (int k = 0; k < 32; ++k) bind(inner.get(), kF21, 1, 0)->params[0] = 1000 + k;
    for (int k = 0; k < 32; ++k) {
        gfunc* h = bind(w.get(), kF21, kHolderId, 0);
        h->innerTree = inner.get();
        h->params[0] = k;
    }
    auto r = std::make_unique<UndoRecord>();
    arb_SavetoUndoTree(w.get(), r.get(), 1);
    EXPECT_EQ(r->count, 256);
    EXPECT_EQ(r->entries[0].params[0], 0);
    EXPECT_EQ(r->entries[1].params[0], 1000);
    EXPECT_EQ(r->entries[33].params[0], 1);
    // Seven complete holders use entries 0 to 230 and entry 231 is the eighth holder, so entry 255
    // is inner node 23, with value 1023.
    EXPECT_EQ(r->entries[255].params[0], 1000 + 255 - 7 * 33 - 1);

    // A holder that holds its own tree: save and restore stop.
    TestWorld s;
    gfunc* h = bind(s.get(), kF21, kHolderId, 0);
    h->innerTree = s.get();
    bind(s.get(), kF21, 1, 0);
    // The record still holds 256 entries from above, so a count of 2 also shows that saving starts
    // afresh.
    arb_SavetoUndoTree(s.get(), r.get(), 1);
    EXPECT_EQ(r->count, 2);
    arb_RestorefromUndoTree(s.get(), r.get(), 1);
    EXPECT_EQ(r->cursor, 2);
}

TEST(ParameterUndo, RebindOnlyForAnotherIdAndOnlyTheLockMasksLowByte) {
    TestWorld w;
    gfunc* same = bind(w.get(), kF25, 8, 0);
    gfunc* other = bind(w.get(), kF21, 1, 0);
    same->lockMask = 0x105;
    auto r = std::make_unique<UndoRecord>();
    arb_SavetoUndoTree(w.get(), r.get(), 0);

    // Marks on the node whose id stays 8; they reveal whether restore bound it again.
    same->optionMode = 3;
    same->outputKind = 2;
    same->auxMemory = std::malloc(8);
    void* memory = same->auxMemory;
    setFunc(other, kF21, 5, 0);
    other->auxMemory = nullptr;
    other->keyParams[4][1] = 0.875;  // kept by the mode-1 rebind
    other->params[0] = 0.5;
    arb_RestorefromUndoTree(w.get(), r.get(), 0);

    EXPECT_EQ(same->optionMode, 3);  // not rebound
    EXPECT_EQ(same->outputKind, 2);
    EXPECT_EQ(same->auxMemory, memory);
    EXPECT_EQ(same->lockMask, 0x05);
    EXPECT_EQ(other->id, 1);
    EXPECT_EQ(other->keyParams[4][1], 0.875);
    EXPECT_EQ(other->params[0], r->entries[1].params[0]);
    std::free(memory);
}

TEST(ParameterUndo, ARecordOnAnotherStructureNeverMakesOrUnmakesAHolder) {
    TestWorld w;
    bind(w.get(), kF21, kHolderId, 0);
    bind(w.get(), kF21, 2, 0);
    auto r = std::make_unique<UndoRecord>();
    arb_SavetoUndoTree(w.get(), r.get(), 0);
    r->count = 400;  // damaged: more than the record holds

    TestWorld other;
    bind(other.get(), kF21, 3, 0)->params[0] = 0.25;
    // Holder and plain node sit in the opposite order to the record, so both positions mismatch
    // and keep their ids and parameters.
    bind(other.get(), kF21, kHolderId, 0)->params[0] = 0.5;
    arb_RestorefromUndoTree(other.get(), r.get(), 0);
    EXPECT_EQ(other->nodes[0].id, 3);
    EXPECT_EQ(other->nodes[0].params[0], 0.25);
    EXPECT_EQ(other->nodes[1].id, kHolderId);
    EXPECT_EQ(other->nodes[1].params[0], 0.5);
    // The cursor passes mismatched entries too, one per node of this tree, and the count of 400
    // does not drive it further.
    EXPECT_EQ(r->cursor, 2);
}
