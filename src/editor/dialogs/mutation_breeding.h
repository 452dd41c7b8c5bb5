// The mutations dialog apart from its window: the grid of 7 × 5 cells with
// the current tree's square over the first, breeding a generation of 34
// mutants from the world's tree, each a little further than the one before,
// and picking one of them back into the world.
#pragma once

#include <cstdint>

#include "engine/editing/parameter_undo.h"
#include "platform/geometry.h"

struct sfuncSystem;
struct smalltree;

inline constexpr int kMutantColumns = 7;
inline constexpr int kMutantRows = 5;
inline constexpr int kMutantCells = kMutantColumns * kMutantRows;  // cell 0 is the current tree's square
inline constexpr int kMutantCellSize = 64;
inline constexpr int kMutantPitch = 65;
inline constexpr int kCurrentSquareHalf = 64;
inline constexpr int16_t kMutantGridOrigin = 70;

// What the hit test finds under a point (h, v) of the dialog.
inline constexpr int kHitNothing = -1;
inline constexpr int kHitSquare = 0;  // 1..34: that mutant cell
int mutant_hit(int h, int v, int x0, int y0);
// Where cell 1..34 is drawn, and the current tree's square (cell 0).
Rect mutant_cell_rect(int cell, int x0, int y0);

// The three amounts of the changes that lead to the cell in column c, row r.
struct MutationAmounts {
    double components;  // probability of a component change
    double parameters;
    double colours;     // the palette's mutation
};
MutationAmounts mutation_amounts(double rate, int column, int row);

struct MutationSettings {
    int16_t components = 0;  // item 2
    int16_t colours = 0;     // item 3
    int16_t automatic = 1;   // item 10
    double rate = 0.5;       // item 1
};

// The engine's mutations, replaceable so that tests can see what is asked.
struct MutationSteps {
    short (*components)(smalltree* tree, double probability, short descend);
    void (*parameters)(smalltree* tree, double amount, short descend);
    void (*colours)(sfuncSystem* world, double pFunction, double pPalette);
};
MutationSteps engine_mutation_steps();

// Shown as each cell is bred: the cell's number (0 the current tree's
// square) with the world holding its tree. Answers false to stop the
// generation after this cell.
using CellShown = bool (*)(void* data, int cell, sfuncSystem* world);

// The generation's records: the tree it was bred from (the dialog's own,
// never the world's file buffer) and one per cell; a cell not filled by the
// latest generation takes no pick.
struct MutantGrid {
    UndoRecord current;
    UndoRecord records[kMutantCells];
    bool filled[kMutantCells];
};

// How many snapshot entries the world's tree needs (inner trees each time
// they are held); a tree needing more than a snapshot holds cannot be bred.
int snapshot_entries_needed(sfuncSystem* world);

enum class BreedResult { kBred, kStopped, kTooLarge };

// A generation: shows the current tree; when mutate is set, breeds cells
// 1..34 (accumulating changes, each shown and recorded), then puts the world
// back to the tree it was bred from, also when stopped. option: the Option
// key at the start (components change even when the setting is off).
BreedResult breed_generation(sfuncSystem* world, MutantGrid* grid, const MutationSettings& settings, bool option,
                             bool mutate, const MutationSteps& steps, CellShown shown, void* data);

// Restores cell's record into the world; false (nothing changed) for a
// cell not filled by the latest generation or outside 1..34.
bool pick_mutant(sfuncSystem* world, MutantGrid* grid, int cell);
