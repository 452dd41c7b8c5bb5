/*
 * Checks the conversion between a live tree and its stored block, in both directions and down to
 * single bytes. A tree is bound in a TestWorld, written to a block and encoded, then decoded and
 * read into another world; writing that one again must give the same bytes. Other tests alter a
 * block between writing and reading, to see which fields the version decides, which values are
 * repaired and which blocks are refused.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/editing/form_check.h"
#include "engine/lifecycle_fixture.h"
#include "engine/editing/tree_file_bridge.h"
#include "engine/world_fixture.h"
#include "platform/error_report.h"
#include "platform/temp_folder.h"
#include "treefiles/tree_file_form.h"

using namespace lifefix;

namespace {

// Three linked nodes with odd parameters: the empty sample and −0.0.
void build_fixture(smalltree* t) {
    // The bound nodes stand on levels 0, 1 and 2, with c reading both b and a. The values are ones
    // a loose conversion would lose: -1e-300, for example, would underflow to zero in single
    // precision.
    gfunc* a = bind(t, kF21, 1, 0);
    gfunc* b = bind(t, kF11, 3, 1, a);
    gfunc* c = bind(t, kF21, 2, 2, b, a);
    a->params[0] = gINFINITY;
    a->params[1] = -0.0;
    b->keyParams[15][2] = -1e-300;
    b->componentFlag = 2;
    b->optionMode = 1;
    c->evalFlag = 2;
    c->lockMask = 5;
    t->keptIdA = 1;
    t->keptIdB = -3;
}

// make_unique value-initialises the block, so two results can be compared byte for byte.
std::vector<uint8_t> written(smalltree* t, short keys) {
    auto form = std::make_unique<filesmalltree>();
    arb_writeSTFileformat(t, form.get(), keys);
    return filesmalltree_encode(*form);
}

std::unique_ptr<filesmalltree> form_of(smalltree* t, short keys) {
    auto form = std::make_unique<filesmalltree>();
    arb_writeSTFileformat(t, form.get(), keys);
    return form;
}

// Needed because -0.0 == 0.0 holds and a NaN is unequal even to itself, so == cannot show that a
// value came back unchanged.
uint64_t bits(double d) { return std::bit_cast<uint64_t>(d); }

}  // namespace

// Both writers are held to the same bytes, and both readers are checked by writing their tree
// again. A result of 0 says the block was taken without repairs.
TEST(TreeFileForm, LiveBlockLiveBlockIsByteIdenticalAndBothPairsAgree) {
    TestWorld w;
    build_fixture(w.get());
    const std::vector<uint8_t> first = written(w.get(), 4);
    auto viaEdits = std::make_unique<filesmalltree>();
    arb_2_farb(w.get(), viaEdits.get(), 4);
    EXPECT_EQ(filesmalltree_encode(*viaEdits), first);

    filesmalltree block{};
    ASSERT_TRUE(filesmalltree_decode(first, &block));
    TestWorld r;
    ASSERT_EQ(arb_readSTFileformat(&block, r.get(), 23), 0);
    EXPECT_EQ(written(r.get(), 4), first);
    TestWorld e;
    ASSERT_EQ(arb_rebuild(&block, e.get(), 23), 0);
    EXPECT_EQ(written(e.get(), 4), first);

    // The empty sample and −0.0 come back bit for bit.
    EXPECT_EQ(bits(r->nodes[0].params[0]), bits(gINFINITY));
    EXPECT_EQ(bits(r->nodes[0].params[1]), bits(-0.0));
    EXPECT_EQ(bits(r->nodes[1].keyParams[15][2]), bits(-1e-300));
}

TEST(TreeFileForm, EmptyTreeAndTrailer) {
    TestWorld w;
    w->keptIdA = -1;
    w->keptIdB = -3;
    const std::vector<uint8_t> bytes = written(w.get(), 0);
    // Stored numbers are big-endian. The cast through 16 bits makes the bytes FF FF read as -1
    // instead of 65535.
    auto be16 = [&](size_t at) { return int16_t(uint16_t(bytes[at] << 8 | bytes[at + 1])); };
    EXPECT_EQ(be16(0), 23);
    EXPECT_EQ(be16(2), 0);
    for (int k = 0; k < kMaxNodes; ++k) {
        // Records are 444 bytes long and start after the 4-byte header, so record 1 begins at 448
        // and its four father slots at 460. Unused slots must hold -1, since 0 could be taken for
        // a real id.
        EXPECT_EQ(be16(4 + 444 * size_t(k)), 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(be16(4 + 444 * size_t(k) + 12 + 2 * size_t(i)), -1);
    }
    EXPECT_EQ(be16(14216), -3);  // sign-extended
    EXPECT_EQ(std::string(bytes.begin() + 14220, bytes.begin() + 14224), "zrKv");
    // The name is a length byte followed by its characters, five bytes in all.
    EXPECT_EQ(std::string(bytes.begin() + 14228, bytes.begin() + 14233), "\x04Main");

    TestWorld r;
    // The target starts with three nodes, so a count of 0 shows that reading replaces the old
    // tree.
    build_fixture(r.get());
    filesmalltree block{};
    ASSERT_TRUE(filesmalltree_decode(bytes, &block));
    ASSERT_EQ(arb_readSTFileformat(&block, r.get(), 23), 0);
    EXPECT_EQ(r->count, 0);
    EXPECT_EQ(r->selected, -1);
    EXPECT_EQ(r->secondMarked, -1);
}

TEST(TreeFileForm, ReaderFollowsTheVersionRules) {
    gfunc fresh{};
    // The expected byte is taken from what setFunc leaves here, so the version 22 case follows the
    // binding code and needs no fixed number.
    fresh.componentFlag = 0x5A;  // what binding leaves of a byte the file does not store
    setFunc(&fresh, kF21, 1, 0);

    struct Case {
        const char* what;
        short version;
        int16_t id, uid;
        int16_t wantId;
        uint8_t wantMode, wantByte;
        bool recordValues;
    };
    // Each case changes the version, the id or the unique id of one record. recordValues tells
    // whether the parameters must come from the record (0.125 and 0.625) or from the defaults that
    // binding sets, as with unique id 77.
    const Case cases[] = {
        {"holder id of version 18", 18, 63, 0, kHolderId, 0, 0x5A, true},
        {"version 19 keeps 63", 19, 63, 0, 63, 0, 0x5A, true},
        {"version 22 stores no option bytes", 22, 1, 0, 1, 0, fresh.componentFlag, true},
        {"version 23 restores both", 23, 1, 0, 1, 1, 9, true},
        {"unique id 75 takes the record", 23, 1, 75, 1, 1, 9, true},
        {"unique id 77 takes the defaults", 23, 1, 77, 1, 1, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        bind(w.get(), kF21, 1, 0);
        auto form = form_of(w.get(), 2);
        filegfunc& rec = form->nodes[0];
        rec.id = c.id;
        rec.uid = c.uid;
        rec.fathers[0] = 0;  // level 0: never followed
        rec.optionMode = 1;
        rec.optionByte = 9;
        rec.params[0] = 0.125;
        rec.keyParams[7][1] = 0.625;

        TestWorld r;
        // The target is dirtied before reading, so bytes that the reader leaves alone or fails to
        // clear show up in the checks below.
        r->nodes[0].componentFlag = 0x5A;
        std::memset(r->nodes[0].work, 0xAB, sizeof r->nodes[0].work);
        ASSERT_EQ(arb_readSTFileformat(form.get(), r.get(), c.version), 0);
        const gfunc& n = r->nodes[0];
        EXPECT_EQ(n.id, c.wantId);
        EXPECT_EQ(n.optionMode, c.wantMode);
        EXPECT_EQ(n.componentFlag, c.wantByte);
        EXPECT_EQ(n.fathers[0], nullptr);
        EXPECT_EQ(n.params[0] == 0.125, c.recordValues);
        EXPECT_EQ(n.keyParams[7][1] == 0.625, c.recordValues);
        if (!c.recordValues) {
            EXPECT_EQ(n.params[0], fresh.params[0]);
            EXPECT_EQ(n.keyParams[7][1], fresh.keyParams[7][1]);
        }
        if (c.wantId != kHolderId) {  // scratch state from before is gone
            for (int i = 0; i < 24 * 8; ++i) ASSERT_NE(n.work[i], 0xAB) << i;
        }
    }
}

TEST(TreeFileForm, UntrustedBlocksAreRepairedOrRefusedBeforeTheTreeChanges) {
    TestWorld w;
    build_fixture(w.get());
    auto form = form_of(w.get(), 2);

    // Levels above 13 (the editor lays out 14 rows) and a long name are cut.
    auto deep = std::make_unique<filesmalltree>(*form);
    // Each part spoils its own copy of the good form, so the faults do not mix. Level 200 comes
    // down to 13, the output level follows, and the result of at least 1 reports the repair.
    deep->nodes[2].level = 200;
    deep->name[0] = 200;
    TestWorld r;
    EXPECT_GE(arb_readSTFileformat(deep.get(), r.get(), 23), 1);
    EXPECT_EQ(r->nodes[2].level, 13);
    EXPECT_EQ(r->outputLevel, 13);
    // The name is brought over by a call of its own, which cuts the length byte of 200 to
    // kTreeNameMax.
    form_name_to_tree(deep.get(), r.get());
    EXPECT_EQ(r->name[0], kTreeNameMax);

    // A NaN stays bit for bit in the block; the live tree takes the default.
    auto nan = std::make_unique<filesmalltree>(*form);
    // The low bits 0x123 are a payload that arithmetic could drop; finding them after the round
    // trip shows that the bits themselves are copied.
    nan->nodes[1].keyParams[15][2] = std::bit_cast<double>(uint64_t(0x7FF8000000000123));
    filesmalltree again{};
    ASSERT_TRUE(filesmalltree_decode(filesmalltree_encode(*nan), &again));
    EXPECT_EQ(bits(again.nodes[1].keyParams[15][2]), 0x7FF8000000000123u);
    TestWorld n;
    EXPECT_EQ(arb_readSTFileformat(nan.get(), n.get(), 23), 1);
    EXPECT_TRUE(std::isfinite(n->nodes[1].keyParams[15][2]));

    // A family that cannot be bound refuses the block with a clear error.
    auto bad = std::make_unique<filesmalltree>(*form);
    bad->nodes[1].type = 14;
    // The refused block is read into w itself, so its bytes are taken first to prove that the
    // refusal came before any change. Clearing the error ensures that the message found belongs to
    // this call.
    const std::vector<uint8_t> before = written(w.get(), 2);
    KV_clear_error();
    EXPECT_EQ(arb_readSTFileformat(bad.get(), w.get(), 23), kFormRefused);
    EXPECT_NE(KV_last_error().find("node 1"), std::string::npos);
    EXPECT_NE(KV_last_error().find("14"), std::string::npos);
    EXPECT_EQ(written(w.get(), 2), before);
}

TEST(TreeFileForm, VersionOfAFile) {
    TempFolder folder;
    // The version is the first big-endian 16-bit number, here 0 * 256 + 21. A file too short to
    // hold it, or one that does not exist, gives 0.
    folder.write("v21.cp21", {0, 21, 0, 0});
    folder.write("short.cp21", {0});
    auto record = [&](const char* name) {
        frefinfos f{};
        f.parent.path = folder.path().string();
        // The file name is stored with its length in the first byte and no terminator is written.
        f.name[0] = static_cast<unsigned char>(std::strlen(name));
        std::memcpy(f.name + 1, name, f.name[0]);
        return f;
    };
    const frefinfos v21 = record("v21.cp21"), shortFile = record("short.cp21"), missing = record("none.cp21");
    EXPECT_EQ(smalltree_getversion(&v21), 21);
    EXPECT_EQ(smalltree_getversion(&shortFile), 0);
    EXPECT_EQ(smalltree_getversion(&missing), 0);
}
