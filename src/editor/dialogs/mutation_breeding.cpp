/*
 * Fills a grid with mutated versions of the world's tree and lets one be taken over.
 * breed_generation saves the current tree, mutates, shows and records it cell by cell, then puts
 * the saved tree back; pick_mutant later restores a recorded cell, relying on the filled flags set
 * while breeding. Hit test and cell rectangles share one geometry, in which cell 0 is the square
 * centred on the grid's origin.
 */
#include "editor/dialogs/mutation_breeding.h"

#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/editing/mutation.h"

namespace {

int count_node(smalltree*, gfunc*, void* data) {
    ++*static_cast<int*>(data);
    return 0;
}

}  // namespace

int mutant_hit(int h, int v, int x0, int y0) {
    if (h >= x0 - kCurrentSquareHalf && h < x0 + kCurrentSquareHalf && v >= y0 - kCurrentSquareHalf &&
        v < y0 + kCurrentSquareHalf)
        return kHitSquare;
    const int dx = h - x0, dy = v - y0;
    // Negative offsets must be rejected before the divisions, which cut toward zero: an offset of
    // -1 would otherwise land in column 0.
    if (dx < 0 || dy < 0) return kHitNothing;
    const int c = dx / kMutantPitch, r = dy / kMutantPitch;
    if (c >= kMutantColumns || r >= kMutantRows) return kHitNothing;
    // The pixel between two cells belongs to neither.
    if (dx % kMutantPitch >= kMutantCellSize || dy % kMutantPitch >= kMutantCellSize) return kHitNothing;
    const int cell = r * kMutantColumns + c;
    return cell == 0 ? kHitSquare : cell;
}

Rect mutant_cell_rect(int cell, int x0, int y0) {
    if (cell <= 0)
        return Rect{int16_t(y0 - kCurrentSquareHalf), int16_t(x0 - kCurrentSquareHalf),
                    int16_t(y0 + kCurrentSquareHalf), int16_t(x0 + kCurrentSquareHalf)};
    const int c = cell % kMutantColumns, r = cell / kMutantColumns;
    const int left = x0 + kMutantPitch * c, top = y0 + kMutantPitch * r;
    return Rect{int16_t(top), int16_t(left), int16_t(top + kMutantCellSize), int16_t(left + kMutantCellSize)};
}

// The first two amounts grow mostly with the row, the third with the column alone. Rate 0.5,
// column 2 and row 3 give 0.5 × 0.4 = 0.2, 0.5 × 0.64 = 0.32 and 0.5 + 0.06 = 0.56.
MutationAmounts mutation_amounts(double rate, int column, int row) {
    return MutationAmounts{rate * (0.1 * row + 0.05 * column), rate * (0.2 * row + 0.02 * column),
                           rate + 0.03 * column};
}

MutationSteps engine_mutation_steps() {
    return MutationSteps{arb_RandomizeFunction, arb_RandomizeParameters, arb_RandomizeColorFunctionAndPalette};
}

int snapshot_entries_needed(sfuncSystem* world) {
    int n = 0;
    arb_TraverseAll(world, count_node, &n);
    return n;
}

BreedResult breed_generation(sfuncSystem* world, MutantGrid* grid, const MutationSettings& settings, bool option,
                             bool mutate, const MutationSteps& steps, CellShown shown, void* data) {
    world->structureChanged = 1;
    bool going = shown(data, 0, world);
    if (!mutate) return BreedResult::kBred;
    // A snapshot that cannot hold every node would restore part of the tree.
    if (snapshot_entries_needed(world) > kUndoEntries) return BreedResult::kTooLarge;
    arb_SavetoUndoCTree(world, &grid->current, 1);
    for (bool& f : grid->filled) f = false;
    for (int r = 0; r < kMutantRows && going; ++r) {
        for (int c = 0; c < kMutantColumns && going; ++c) {
            if (r == 0 && c == 0) continue;
            // Nothing is restored between cells, so each mutation starts from the tree the
            // previous cell left.
            const MutationAmounts a = mutation_amounts(settings.rate, c, r);
            if (settings.components || option) {
                if (steps.components(world, a.components, 0)) world->structureChanged = 1;
            }
            steps.parameters(world, a.parameters, 1);
            world->paramsChanged = 1;
            if (settings.colours) steps.colours(world, 0, a.colours);
            const int cell = r * kMutantColumns + c;
            // A cell is recorded even when shown asks to stop, so the last one displayed can still
            // be picked.
            going = shown(data, cell, world);
            arb_SavetoUndoCTree(world, &grid->records[cell], 1);
            grid->filled[cell] = true;
        }
    }
    // Reached after a stop as well, so the starting tree comes back either way.
    arb_RestorefromUndoCTree(world, &grid->current, 1);
    world->structureChanged = 1;
    world->paramsChanged = 1;
    return going ? BreedResult::kBred : BreedResult::kStopped;
}

bool pick_mutant(sfuncSystem* world, MutantGrid* grid, int cell) {
    // The range is tested before filled is indexed; cell 0 is refused because breeding makes no
    // record for it.
    if (cell < 1 || cell >= kMutantCells || !grid->filled[cell]) return false;
    arb_RestorefromUndoCTree(world, &grid->records[cell], 1);
    world->structureChanged = 1;
    world->paramsChanged = 1;
    return true;
}
