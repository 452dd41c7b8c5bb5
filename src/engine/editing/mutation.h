// Random variation of a tree: parameters moved towards random slider
// positions, components replaced by random ones of the same family where the
// placement rules allow, and a random colour function and palette. Every
// draw comes from the engine's generator in a fixed order, so one seed gives
// one mutation.
#pragma once

#include <cstdint>

#include "engine/core/node.h"

struct smalltree;
struct sfuncSystem;

// Record handed to arb_TP_randomizefunction.
struct MutationRecord {
    double probability;
    int16_t permissive;  // handed to CanHave; 0 from every caller here
    int16_t changed;     // set to 1 when a component was replaced
};

// A uniform value in 0..1 from the engine's generator.
double KV_uniform();

// Moves each free parameter towards a random slider position in 0.1..0.9.
void ParamRandomize(gfunc* node, double amount);

// Visitors: data is a double* amount, or a MutationRecord*.
int arb_TP_randomize(smalltree* tree, gfunc* node, void* amount);
int arb_TP_randomizefunction(smalltree* tree, gfunc* node, void* record);

// Over every node; with descend also over the inner trees of holders whose
// lock mask is 6 or less.
void arb_RandomizeParameters(smalltree* tree, double amount, short descend);
// 1 when at least one component was replaced.
short arb_RandomizeFunction(smalltree* tree, double probability, short descend);

// A whole new random variant of the world's tree, colour function and palette.
void arb_Randomize(sfuncSystem* world, short descend);

// A random colour function (for a scalar master) and a random palette from
// the program's palette library, then a mutation of the palette.
void arb_RandomizeColorFunctionAndPalette(sfuncSystem* world, double pFunction, double pPalette);
