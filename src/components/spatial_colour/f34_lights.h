// The f34 lattice lights and tiles: square and round LED matrices, lit city
// windows, a stripe patchwork, shaded disk tiles, the Mondrian rectangles
// (the family's default), three mazes, and 3D lattices of stars and
// coloured dots. Their region and cell procedures are here too, callable on
// their own.
#pragma once

#include <cstdint>

#include "components/spatial_colour/spatial_colour_block.h"
#include "engine/core/node.h"
#include "noise/fractals_info.h"
#include "noise/kv_tables.h"
#include "platform/vec.h"

// The LEDs' colour list: five colours (0..255) looked up along a line, and
// the square LEDs' mix control after them.
struct LedColours {
    double c[5][3];
    double mix;
};
// The city windows' three colours and their two settings A and A/2.
struct WindowColours {
    vec3 c[3];
    double a, halfA;
};

struct SquareLedWork {
    LedColours list;
    double q, e, f;
};
struct RoundLedWork {
    LedColours list;
    double q, e;
};
struct CityLightsWork {
    WindowColours colours;
    double e;
};
struct TechnoidWork {
    double gain, threshold, smoothing, f;
};
struct DiskTilesWork {
    ColourLoop loop;
    double e, tint;
};
struct MondrianWork {
    float colours[16][3];  // six colours, the rest black: the colourer reads sixteen
    double q, e;
};
struct MazeWork {
    vec3 colours[4];  // black and three colours; the orthogonal colourer reads the first three
    double q, e, f;
};
struct RMazeWork {
    vec3 colours[3];
    double q, e;
};
struct StarFieldWork {
    double q;
};
struct ColourDotsWork {
    vec3 base;  // colour unit
    double e, tint, level;
};

// Square LEDs that flicker and blink in patterns (u, v local, w = z, i and j
// lattice indices); adds into acc (R, G, B, coverage). Returns 0 where dark.
int f2dregionSQled(const KVtables* t, double u, double v, double w, int32_t i, int32_t j, const LedColours& colours,
                   vec4* acc);
// Round lights switched in groups of four by four lattice indices.
int f2dregionLights(const KVtables* t, double u, double v, double w, int32_t i, int32_t j, const LedColours& colours,
                    vec4* acc);
// A lit window in cell (i, j), blended into acc by a soft maximum of the
// coverage; colour false (the height-only pass) leaves the colour alone.
int citywindows(const KVtables* t, bool colour, double u, double v, double w, int32_t i, int32_t j,
                const WindowColours& colours, vec4* acc);
// One shaded disk per cell (a region procedure): colours[0] the disk
// colour, colours[1].x the tint spread. Returns 1 where the disk shows.
int32_t f2dregionCTiles(fractalsinfos* fi, double u, double v, double w, int32_t h, vec3* colours, vec4* acc);
// A diagonal maze tile: out = a colour and the wall value.
int f2dregionMaze(double u, double v, double w, int32_t h, const vec3 colours[3], vec4* out);
// The O and L mazes' cell procedures: +1 on a wall side, −1 off it; codes 0..2.
double LABTXT_ZMazeA(const KVtables* t, int32_t i, int32_t j, double param, int16_t* code);
double LABTXT_ZmazeB(const KVtables* t, int32_t i, int32_t j, double param, int16_t* code);

void f34_litLedsquare(gfunc* node, short lane);
void f34_litLedsquare_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_litLedround(gfunc* node, short lane);
void f34_litLedround_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_citylights(gfunc* node, short lane);
void f34_citylights_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_Technoid(gfunc* node, short lane);
void f34_Technoid_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_zdisktiles(gfunc* node, short lane);
void f34_zdisktiles_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_mondrian(gfunc* node, short lane);
void f34_mondrian_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_OMaze(gfunc* node, short lane);
void f34_OLinesMaze(gfunc* node, short lane);
void f34_OMaze_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_Cmaze(gfunc* node, short lane);
void f34_Cmaze_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_starfield(gfunc* node, short lane);
void f34_starfield_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_colordots(gfunc* node, short lane);
void f34_colordots_hook(gfunc* node, short message, double* a, double* b, double* c);
