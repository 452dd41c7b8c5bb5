// Breeding and picking mutants without the dialog's window: what changes in
// the 34 records with and without component changes, the amounts each cell
// is bred with, the world after a generation and after a pick, a stopped
// generation, a tree too large for a snapshot, and the grid's hit test.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "editor/dialogs/mutation_breeding.h"
#include "engine/default_world_fixture.h"
#include "engine/lifecycle_fixture.h"
#include "platform/c_random.h"

namespace {

// State that reaches record_cell through the void pointer. Cells are numbered from 0, so the
// default of −1 never stops a generation.
struct Shown {
    std::vector<int> cells;
    int stopAfter = -1;
};
bool record_cell(void* data, int cell, sfuncSystem*) {
    auto* s = static_cast<Shown*>(data);
    s->cells.push_back(cell);
    // The cell is noted before the answer is given, so after a stop the last entry of cells is the
    // one that stopped it.
    return cell != s->stopAfter;
}

// −1 marks an amount not asked for yet; record_parameters uses it to see whether the last entry is
// still open.
struct Amounts {
    double components = -1, parameters = -1, colours = -1;
};
// Global because the mutation steps have no data pointer. It outlives a test, so a test that reads
// it must clear it first.
std::vector<Amounts> gAsked;
short record_components(smalltree*, double p, short) {
    gAsked.push_back({p, -1, -1});
    return 0;
}
void record_parameters(smalltree*, double a, short) {
    // When the components step was not called for a cell, this one opens the entry: either none
    // exists or the last already has its parameters.
    if (gAsked.empty() || gAsked.back().parameters >= 0) gAsked.push_back({});
    gAsked.back().parameters = a;
}
// Writes into the last entry, so one of the other two steps must have run before; back() on an
// empty list is undefined.
void record_colours(sfuncSystem*, double, double p) { gAsked.back().colours = p; }

struct Breeding : ::testing::Test {
    defworld::DefaultWorld world;
    std::unique_ptr<MutantGrid> grid = std::make_unique<MutantGrid>();
    Shown shown;
    void SetUp() override {
        // Three nodes, so that there is something to change.
        gfunc* a = &world->nodes[0];
        lifefix::bind(world.get(), kF22, 3, 1, a);
        KV_srandom(4321);
    }
    BreedResult breed(MutationSettings s, bool option) {
        return breed_generation(world.get(), grid.get(), s, option, true, engine_mutation_steps(), record_cell, &shown);
    }
    // Compares a record with a fresh snapshot of the world by node count, then by ids in order. A
    // difference in other fields does not count here.
    bool ids_as_now(const UndoRecord& r) {
        UndoRecord now{};
        arb_SavetoUndoCTree(world.get(), &now, 1);
        if (r.count != now.count) return false;
        for (int k = 0; k < r.count; ++k)
            if (r.entries[k].id != now.entries[k].id) return false;
        return true;
    }
};

}  // namespace

TEST_F(Breeding, ComponentsChangeOnlyWithTheSettingOrOption) {
    struct Row {
        bool components, option;
        bool someChange;
    } rows[] = {{false, false, false}, {false, true, true}, {true, false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.components << r.option);
        // Reseeded for each row, so that the rows start from the same random sequence and differ
        // by their flags alone.
        KV_srandom(99);
        MutationSettings s;
        s.rate = 1.0;
        s.components = r.components;
        UndoRecord before{};
        arb_SavetoUndoCTree(world.get(), &before, 1);
        EXPECT_EQ(breed(s, r.option), BreedResult::kBred);
        int changed = 0;
        // Cell 0 is no mutant, so counting starts at 1. The world holds the parent tree again by
        // now, so ids that differ from it mean a changed component.
        for (int cell = 1; cell < kMutantCells; ++cell) changed += ids_as_now(grid->records[cell]) ? 0 : 1;
        EXPECT_EQ(changed > 0, r.someChange);
        // The world holds again the tree the generation was bred from.
        UndoRecord after{};
        arb_SavetoUndoCTree(world.get(), &after, 1);
        // Whole entries are compared up to the used count, which catches leftovers that a
        // comparison of ids would miss.
        EXPECT_EQ(std::memcmp(&before.entries, &after.entries, sizeof before.entries[0] * size_t(before.count)), 0);
        EXPECT_EQ(std::memcmp(&before.palette, &after.palette, sizeof before.palette), 0);
    }
}

TEST_F(Breeding, ColoursOffKeepThePaletteAndColourFunction) {
    for (int colours : {0, 1}) {
        SCOPED_TRACE(colours);
        MutationSettings s;
        s.colours = int16_t(colours);
        const cpalette palette = world->tables.palette;
        const int16_t function = world->colorFuncIndex;
        breed(s, false);
        bool paletteKept = true, functionKept = true;
        for (int cell = 1; cell < kMutantCells; ++cell) {
            paletteKept &= std::memcmp(&grid->records[cell].palette, &palette, sizeof palette) == 0;
            functionKept &= grid->records[cell].colorFuncIndex == function;
        }
        // With colours on, one differing palette among the mutants is enough; the colour function
        // is then left unchecked.
        EXPECT_EQ(paletteKept, colours == 0);
        if (colours == 0) {
            EXPECT_TRUE(functionKept);
        }
    }
}

TEST_F(Breeding, EachCellIsShownInOrderWithItsThreeAmounts) {
    gAsked.clear();
    MutationSettings s;
    s.rate = 0.5;
    s.components = 1;
    s.colours = 1;
    const MutationSteps steps{record_components, record_parameters, record_colours};
    EXPECT_EQ(breed_generation(world.get(), grid.get(), s, false, true, steps, record_cell, &shown), BreedResult::kBred);
    ASSERT_EQ(shown.cells.size(), size_t(kMutantCells));
    for (int k = 0; k < kMutantCells; ++k) EXPECT_EQ(shown.cells[size_t(k)], k);
    // Cell 0 is shown but not bred, hence one entry fewer than there are cells, with cell n at
    // index n − 1.
    ASSERT_EQ(gAsked.size(), size_t(kMutantCells - 1));
    // Cell (c, r) = (2, 1) is the ninth mutant bred.
    const Amounts& a = gAsked[8];
    // Seven cells make a row, so this is cell 1 × 7 + 2 = 9. At rate 0.5 its amounts come to 0.1,
    // 0.12 and 0.56.
    EXPECT_DOUBLE_EQ(a.components, 0.5 * (0.1 + 0.1));
    EXPECT_DOUBLE_EQ(a.parameters, 0.5 * (0.2 + 0.04));
    EXPECT_DOUBLE_EQ(a.colours, 0.5 + 0.06);
    // Column 6 of row 4 is the last cell, 4 × 7 + 6 = 34.
    const MutationAmounts last = mutation_amounts(0.5, 6, 4);
    EXPECT_DOUBLE_EQ(gAsked.back().components, last.components);
    EXPECT_DOUBLE_EQ(gAsked.back().parameters, last.parameters);
    EXPECT_DOUBLE_EQ(gAsked.back().colours, last.colours);
}

TEST_F(Breeding, APickMakesTheMutantCurrentAndUnfilledCellsTakeNone) {
    MutationSettings s;
    s.rate = 1.0;
    s.colours = 1;
    // The callback refuses at cell 9, when that cell's record is already filled. So 9 can still be
    // picked, and 10 is the first that cannot.
    shown.stopAfter = 9;
    EXPECT_EQ(breed(s, true), BreedResult::kStopped);
    EXPECT_EQ(shown.cells.back(), 9);
    // Cell 10 was never filled: no pick, the world as it was.
    UndoRecord before{};
    arb_SavetoUndoCTree(world.get(), &before, 1);
    EXPECT_FALSE(pick_mutant(world.get(), grid.get(), 10));
    EXPECT_FALSE(pick_mutant(world.get(), grid.get(), 0));
    EXPECT_FALSE(pick_mutant(world.get(), grid.get(), kMutantCells));
    EXPECT_TRUE(ids_as_now(before));
    EXPECT_EQ(std::memcmp(&world->tables.palette, &before.palette, sizeof before.palette), 0);
    // Cell 9 was: the world becomes its record.
    ASSERT_TRUE(pick_mutant(world.get(), grid.get(), 9));
    UndoRecord now{};
    arb_SavetoUndoCTree(world.get(), &now, 1);
    const UndoRecord& r = grid->records[9];
    EXPECT_EQ(std::memcmp(now.entries, r.entries, sizeof r.entries[0] * size_t(r.count)), 0);
    EXPECT_EQ(std::memcmp(&now.palette, &r.palette, sizeof r.palette), 0);
    EXPECT_EQ(now.colorFuncIndex, r.colorFuncIndex);
}

TEST_F(Breeding, ATreeLargerThanASnapshotIsNotBred) {
    // One compiled tree of 32 nodes held by nine holders: 9 × 33 + nodes.
    auto inner = std::make_unique<smalltree>();
    for (int k = 0; k < 32; ++k) lifefix::bind(inner.get(), kF21, 0, 0);
    for (int k = 2; k < 11; ++k) {
        gfunc* h = lifefix::bind(world.get(), kF21, 0, 0);
        h->id = kHolderId;
        h->innerTree = inner.get();
    }
    // Guards the test's own premise: if kUndoEntries grew past this tree, the refusal below would
    // no longer be provoked.
    EXPECT_GT(snapshot_entries_needed(world.get()), kUndoEntries);
    UndoRecord before{};
    arb_SavetoUndoCTree(world.get(), &before, 1);
    MutationSettings s;
    EXPECT_EQ(breed(s, false), BreedResult::kTooLarge);
    EXPECT_TRUE(ids_as_now(before));
    // The inner tree is freed when this test's body ends, before the fixture's world, so the
    // holders must let go of it first.
    for (int k = 2; k < 11; ++k) world->nodes[k].innerTree = nullptr;
}

TEST(MutantGrid, HitTest) {
    // Cells are 64 wide and start 65 apart: h 232 is offset 162 = 2 × 65 + 32, column 2, and v 167
    // is offset 97 = 65 + 32, row 1, which makes cell 9. Offset 64 falls in the one-unit gap and
    // hits nothing.
    struct Row {
        int h, v;
        int hit;
    } rows[] = {
        {232, 167, 9},            {70, 70, kHitSquare},     {6, 6, kHitSquare},     {133, 133, kHitSquare},
        {135, 70, 1},             {70 + 64, 140, kHitNothing}, {70 + 65 + 64, 80, kHitNothing},
        {80, 70 + 65 * 2 + 64, kHitNothing}, {70 + 65 * 6 + 63, 70 + 65 * 4 + 63, 34}, {70 + 65 * 7, 80, kHitNothing},
        {80, 70 + 65 * 5, kHitNothing}, {5, 70, kHitNothing}, {500, 2, kHitNothing}, {70, 140, 7},
    };
    for (const Row& r : rows) EXPECT_EQ(mutant_hit(r.h, r.v, 70, 70), r.hit) << r.h << "," << r.v;
    const Rect cell9 = mutant_cell_rect(9, 70, 70);
    EXPECT_EQ(cell9.left, 200);
    EXPECT_EQ(cell9.top, 135);
    EXPECT_EQ(cell9.right, 264);
    // The large square runs from 6 to 134, 128 units, and ends where an ordinary first cell would.
    // The far edges are exclusive, so 133 is the last position that hits it.
    const Rect square = mutant_cell_rect(0, 70, 70);
    EXPECT_EQ(square.left, 6);
    EXPECT_EQ(square.bottom, 134);
}
