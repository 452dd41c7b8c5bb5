// Evaluation functions and handler hooks of the f25 components built so far,
// for the family table.
#pragma once

#include "components/planar_colour/f25_disk_lab.h"
#include "components/planar_colour/f25_frame.h"
#include "engine/core/node.h"

// Disk inversions, the mirror, the Soddy figures, the inversion rings and
// the holder (f25_inversions.cpp).
void f25_OdiskInversion(gfunc* node, short lane);
void f25_diskInversion(gfunc* node, short lane);
void f25_disk_hook(gfunc* node, short message, double* a, double* b, double* c);
void f25_mirror(gfunc* node, short lane);
void f25_mirror_hook(gfunc* node, short message, double* a, double* b, double* c);
void f25_soddyInversion(gfunc* node, short lane);
void f25_soddyOrt(gfunc* node, short lane);
void f25_soddy_hook(gfunc* node, short message, double* a, double* b, double* c);
void f25_InversionRing(gfunc* node, short lane);
void f25_InversionRing_hook(gfunc* node, short message, double* a, double* b, double* c);
void f25_InversionRingIO(gfunc* node, short lane);
void f25_InversionRingIO_hook(gfunc* node, short message, double* a, double* b, double* c);
void f25_recurtree(gfunc* node, short lane);
void f25_recurtree_hook(gfunc* node, short message, double* a, double* b, double* c);

// Moebius maps (f25_moebius.cpp).
void f25_DinvMoebius(gfunc* node, short lane);
void f25_DinvMoebius_hook(gfunc* node, short message, double* a, double* b, double* c);
void f25_DinvSpiral(gfunc* node, short lane);
void f25_DinvSpiral_hook(gfunc* node, short message, double* a, double* b, double* c);
void f25_moebiusDisk(gfunc* node, short lane);
void f25_moebiusDisk_hook(gfunc* node, short message, double* a, double* b, double* c);
void f25_moebiusBalls(gfunc* node, short lane);
void f25_moebiusBalls_hook(gfunc* node, short message, double* a, double* b, double* c);

// " Kleinian Group Fractal " (f25_kleinian.cpp); " Disk Fractal Lab" and
// " Appolonian Tile" are declared with their machinery (f25_disk_lab.h).
void f25_Kleinian(gfunc* node, short lane);
void f25_Kleinian_hook(gfunc* node, short message, double* a, double* b, double* c);

// The symmetry tilings (f25_tilings.cpp).
void f25_Tiles(gfunc* node, short lane);
void f25_MirrorTiles(gfunc* node, short lane);
void f25_Tiles_hook(gfunc* node, short message, double* a, double* b, double* c);
void f25_HexaTiles(gfunc* node, short lane);
void f25_HexaTiles_hook(gfunc* node, short message, double* a, double* b, double* c);
void f25_mirrorN(gfunc* node, short lane);
void f25_mirrorN_hook(gfunc* node, short message, double* a, double* b, double* c);
void f25_outermirrorN(gfunc* node, short lane);
void f25_outermirrorN_hook(gfunc* node, short message, double* a, double* b, double* c);
void f25_Polar(gfunc* node, short lane);
void f25_fD(gfunc* node, short lane);
void f25_Polar_hook(gfunc* node, short message, double* a, double* b, double* c);
void f25_SpiralTile(gfunc* node, short lane);
void f25_SpiralTile_hook(gfunc* node, short message, double* a, double* b, double* c);
void f25_PolarFractTile(gfunc* node, short lane);
void f25_PolarFractTile_hook(gfunc* node, short message, double* a, double* b, double* c);
void f25_moduloX(gfunc* node, short lane);
void f25_moduloX_hook(gfunc* node, short message, double* a, double* b, double* c);
void f25_RandomDisk(gfunc* node, short lane);
void f25_RandomDisk_hook(gfunc* node, short message, double* a, double* b, double* c);
void f25_EscherTile(gfunc* node, short lane);
void f25_EscherTile_hook(gfunc* node, short message, double* a, double* b, double* c);
void f25_rotateN(gfunc* node, short lane);
void f25_rotateN_hook(gfunc* node, short message, double* a, double* b, double* c);
void f25_RandomTwirls(gfunc* node, short lane);
void f25_RandomTwirls_hook(gfunc* node, short message, double* a, double* b, double* c);
void f25_disperlin(gfunc* node, short lane);
// Passes every message, with its pointers, to the f22 handler of the same
// component and nothing else: both families answer alike.
void f25_disperlin_handler(gfunc* node, short message, double* a, double* b, double* c);

// Table sizes of the tilings: mirrors of " Outer Mirror N", sectors of
// " Rotate N ", tiles of the two polar tilings, circles of the Escher disk.
inline constexpr int kOuterMirrorMax = 12;
inline constexpr int kRotateMaxSectors = 16;
inline constexpr int kSpiralMaxTiles = 32;
inline constexpr int kPolarFractMaxTiles = 24;
inline constexpr int kEscherMaxCircles = 6;

struct F25HexaWork {
    double f, ox, oy;
};
struct F25PolarFractWork {
    double m, sA, h, sL, lh;  // 2n, angular step, sin(π/(2n)), log-radius step, ln(1 + h)
};
struct F25EscherWork {
    double R2, Rpi;                     // the limit disk: R² and R/π
    double centre[kEscherMaxCircles][2];
    double r2;                          // the circles' squared radius
    double cos2, sin2, cos3, sin3;      // the even and the odd tiles' turns
    int n;                              // circles, 3..6
};

// One point of " Hexa Mirror Tiles" (K document colour 1, 0..255), of
// " Fractal Polar Tile" (N the lane's octave count) and of " Escher Disk
// Tile ", for the benchmarks; the Escher ring for n circles and turns p2, p3.
void f25_hexa_point(const F25HexaWork& w, double p1, const cpalette& pal, const double* K, double x, double y,
                    double* o);
void f25_polar_fract_point(const F25PolarFractWork& w, int N, double p3, const cpalette& pal, double x, double y,
                           double* o);
void f25_escher_point(const F25EscherWork& w, int N, double x, double y, double* o);
void f25_escher_prepare(F25EscherWork* w, int n, double p2, double p3);

// Moves (x, y) through a random Soddy-type packing (table: 32 doubles of
// which the signs are read; n the step limit); count receives the steps
// taken. Returns where the point came to rest: 0 to 3, or −1 at the limit.
// The moved point is written back at every return.
long randomDiskpack(double* x, double* y, const double* table, long n, long* count);

// The largest pass count of the f25 holder, the Recursion tops of " Fractal
// Ring", " Moebius Inversions" and " Disk Inversion Spiral", and the circle
// count of the rings.
inline constexpr int kF25HolderMaxPass = 64;
inline constexpr int kFractalRingMaxRecursion = 64;
inline constexpr int kMoebiusInversionsMaxRecursion = 128;
inline constexpr int kSpiralMaxRecursion = 256;
inline constexpr int kRingMaxCircles = 16;
inline constexpr int kKleinianMaxRecursion = 64;

// The work areas the tests and benchmarks read.
struct F25RingWork {
    double invRadius;      // 1/p1
    double r2;             // squared radius of the ring's circles
    double inner2, outer2; // squared inner and outer edges of the ring
    double colour[3];      // Fractal Ring: document colour 1, 0..255
    int n;                 // circles per ring, 2..16
};
struct F25MoebiusInversionsWork {
    Complex D, A, B, E;  // z -> (D·z + A)/(B·z + E), D·E − A·B = 1
};
struct F25MoebiusDiskWork {
    double rd;       // the disk radius
    double scale;    // 4/|q|
    Complex u;       // (Im q, −Re q)/|q|
    Complex m[4];    // the matrix a, b, c, d
};
struct F25MoebiusBallsWork {
    Complex s;       // the scale: s, 0
    Complex m[4];    // the matrix a, b, c, d
};

struct F25KleinianWork {
    double twelfth, eighth;     // 1/12 and 1/8 of the palette position
    double cosBeta, sinBeta;    // the lattice's turn (kept, not read)
    double colour1[3];          // document colours 1 and 2, 0..255
    double colour2[3];
    double c1, c2;              // log-polar plane to lattice
    double d1, d2;              // lattice to log-polar plane
    double rc0;                 // lattice circle radius over ρ, before its growth
};

// One point of " Kleinian Group Fractal " (n the recursion at use).
void f25_kleinian_point(const F25KleinianWork& w, int n, double p1, double p2, const cpalette& pal, double x,
                        double y, double* o);

// One point of " Fractal Ring" (J the recursion at use) and of " Moebius
// Balls " (n the lane's octave count): outputs x', y', R, G, B into o.
void f25_fractal_ring_point(const F25RingWork& w, const vec3* circles, int J, const cpalette& pal, double p1, double x,
                            double y, double* o);
void f25_moebius_balls_point(const F25MoebiusBallsWork& w, int n, const cpalette& pal, double x, double y, double* o);
