// The circle-inversion machinery of " Disk Fractal Lab" and " Appolonian
// Tile": the record kept in the node's work area, the transform table kept
// in its aux memory, the two engines that move a point through the table,
// and the configuration routines that lay tables out.
#pragma once

#include <cstdint>

#include "colour/palette.h"
#include "engine/core/node.h"
#include "platform/vec.h"

inline constexpr int kDiskLabEntries = 20;      // transform entries in the aux memory
inline constexpr int kDiskLabLimitCircles = 9;  // eight ring images and the outer circle
inline constexpr int kDiskLabMinTiles = 3;
inline constexpr int kDiskLabMaxTiles = 8;
inline constexpr int kDiskLabAlgorithms = 26;   // algorithm numbers 0..25
inline constexpr int kDiskLabMaxIterations = 200;

// Fold types of a transform entry.
enum DiskFold : int32_t {
    kFoldX = 2,       // mirror X back into −v..v
    kFoldY = 5,       // mirror Y back into −v..v
    kFoldCorner = 7,  // inversion in the unit circle at the corner of the point's quadrant
    kFoldTurn = 10,   // inversion in the circle of squared radius v, turned by a degrees
};

// One transform: a circle (centre x, y and signed squared radius q: q > 0
// acts inside, q < 0 outside) or, where q is 0, a fold of the given type.
// Kept as one tagged record in memory; no file holds the table.
struct DiskTransform {
    double x, y, q;  // circle
    int32_t a;       // fold: angle in whole degrees
    int32_t type;    // fold: DiskFold
    double v;        // fold: its value
};

// The record in the node's work area.
struct CILabData {
    int16_t tileCount;        // T, 3..8
    int16_t transformCount;   // entries of the table in use (read at most kDiskLabEntries)
    int16_t iterationCount;   // N: the engines' passes
    int16_t limitCount;       // limit circles in use (read at most kDiskLabLimitCircles)
    uint8_t colourMode;       // 0, 1: inversion engine; 2, 3: limit engine
    uint8_t algorithm;        // 0..25; 255 for any number outside 0..255 or NaN
    int16_t xOnly;            // the wrap acts on X alone
    int16_t wrapPeriod;       // 0 or 8
    int16_t continueFlag;     // 0 in every configuration
    double parameter;         // P = min(p3, 1)
    uint32_t startColour;     // ARGB
    vec3 limits[kDiskLabLimitCircles];  // (centre x, centre y, signed squared radius)
    const cpalette* palette;
};
static_assert(sizeof(CILabData) <= kWorkAreaBytes, "the record must fit the node's work area");

// The limit engine: up to N passes of wrap, limit test and transforms (the
// first that applies ends the pass). Writes the final point and a colour
// 0..255. transforms is the table the record's counts index.
void GenericDiskLimit(const CILabData* data, const DiskTransform* transforms, double x, double y, vec3* colour,
                      double* outX, double* outY);

// The inversion engine: N + 1 passes through every circle of the table,
// colouring by the circles that acted.
void GenericDiskInvert(const CILabData* data, const DiskTransform* transforms, double x, double y, vec3* colour,
                       double* outX, double* outY);

// n circles (centre, signed radius) tangent to a chain: the images of the
// unit circles at (2k, 0), k = 0..n − 3, and of the lines y = −1 and y = 1
// under inversion in the unit circle at (a, b). n is at least 3.
void BuildNtgtCircles(vec3* circles, double a, double b, short n);

// Message 8's configuration for the record's algorithm number, tile count,
// parameter and colour mode: the table (zero-filled, kDiskLabEntries long),
// the transform count, the limit circles and their count, squared at the end.
// An algorithm number above 25 writes nothing. With squared false the
// circles keep their radii (the last step left out), for tests.
void disk_lab_configure(CILabData* data, DiskTransform* transforms, bool squared = true);

// Message 8 of " Appolonian Tile" after its table is allocated: the three
// folds, wrap 8 and the five unit limit disks.
void disk_lab_apollonian(CILabData* data, DiskTransform* transforms);

// " Disk Fractal Lab" (f25 id 1) and " Appolonian Tile" (f25 id 7).
void f25_inversionLab(gfunc* node, short lane);
void f25_inversionLab_hook(gfunc* node, short message, double* a, double* b, double* c);
void f25_Appolonian(gfunc* node, short lane);
void f25_Appolonian_hook(gfunc* node, short message, double* a, double* b, double* c);
