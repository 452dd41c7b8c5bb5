// Evaluation functions and handler hooks of the f24 components built so far,
// for the family table.
#pragma once

#include "engine/core/node.h"
#include "platform/vec.h"
#include "effects/image_effects.h"

struct KVtables;

// The Escher disk, the Apollonian gasket and the pyramid city
// (f24_xyza_geometry.cpp).
void f24_xyza_Escher(gfunc* node, short lane);
void f24_xyza_Escher_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_xyza_Appolon(gfunc* node, short lane);
void f24_xyza_Appolon_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_xyza_pyranet(gfunc* node, short lane);
void f24_xyza_pyranet_hook(gfunc* node, short message, double* a, double* b, double* c);

inline constexpr int kF24EscherMaxCircles = 8;
struct F24EscherWork {
    double rho2, rhoPi;    // the limit disk: ρ² and ρ/π
    double cosH, sinH;     // the half step
    double centre[kF24EscherMaxCircles][2];
    double r2;             // the circles' squared radius
    double cosP3, sinP3;
    double invRho2;        // 1/ρ², its magnitude floored
    int n;                 // circles, 3..8
};

// One point of " XYza Escher Disk " (L the lane's octave count) and of
// " Appolonian Gasket" (S = 1/p1), into o[0..3].
void f24_escher_point(const F24EscherWork& w, int L, double cosP3, double sinP3, double x, double y, double* o);
void f24_gasket_point(double S, double p2, double p3, int L, double x, double y, double* o);

// Iterated inversion of a point of the band −1..1 in the gasket's four unit
// circles, at most last − first + 1 of them; the result (x, y, z, alpha) in rec.
void Appolinversion(double x, double y, vec4* rec, short first, short last);

// One cell (i, j) of the pyramid city with kinds block kinds: reads rec's x
// and y (the point) and writes all four fields.
void PyraStreetsNetwork(const KVtables* tables, long i, long j, long kinds, vec4* rec);

// XYza space components and the holder (f24_xyza.cpp).
void f24_xyza_Tiles(gfunc* node, short lane);
void f24_xyza_Tiles_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_xyza_Facets(gfunc* node, short lane);
void f24_xyza_Facets_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_xyza_Spots(gfunc* node, short lane);
void f24_xyza_Spots_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_xyza_QuantizeSpots(gfunc* node, short lane);
void f24_xyza_QuantizeSpots_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_xyza_TSpots(gfunc* node, short lane);
void f24_xyza_TSpots_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_xyza_Radial(gfunc* node, short lane);
void f24_xyza_Radial_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_xyza_HexaDTiles(gfunc* node, short lane);
void f24_xyza_HexaDTiles_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_xyza_jitterdisk(gfunc* node, short lane);
void f24_xyza_jitterdisk_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_recurtree(gfunc* node, short lane);
void f24_recurtree_hook(gfunc* node, short message, double* a, double* b, double* c);

// The alpha of a spot of mask shape m at squared distance q from its cell
// centre: 4 at the centre, a disc at m ≤ 0, a cone at 0.5, a sharpened cone at 1.
double f24_spot_mask(double q, double m);

// Mazes and Mondrian patterns (f24_mazes.cpp).
void f24_mondrian(gfunc* node, short lane);
void f24_mondrian_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_OMaze(gfunc* node, short lane);
void f24_OMaze_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_cityblock(gfunc* node, short lane);
void f24_cityblock_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_hexaMaze(gfunc* node, short lane);
void f24_hexaMaze_hook(gfunc* node, short message, double* a, double* b, double* c);

// Work records of the mazes: the colour scale (0..255 to colour units), the
// coverage gain and the colour table. The float table is read by colour
// code, codes 0..15: every entry is kept, those the component does not
// name black.
struct F24MazeFloatWork {
    double colourScale, alphaGain, frequency;
    float colours[16][3];
};
struct F24MazeVecWork {
    double colourScale, alphaGain;
    vec3 colours[4];
};

// Tiles, LED arrays and the patchwork (f24_tiles.cpp).
void f24_TriTile(gfunc* node, short lane);
void f24_XTile(gfunc* node, short lane);
void f24_HexaTile(gfunc* node, short lane);
void f24_tiles_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_litLedround(gfunc* node, short lane);
void f24_litLedround_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_Technoid(gfunc* node, short lane);
void f24_Technoid_hook(gfunc* node, short message, double* a, double* b, double* c);

// Shapes and lines (f24_shapes.cpp).
void f24_PolyN(gfunc* node, short lane);
void f24_PolyN_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_Circle(gfunc* node, short lane);
void f24_Circle_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_Line(gfunc* node, short lane);
void f24_Line_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_NeonLine(gfunc* node, short lane);
void f24_NeonLine_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_gaussian(gfunc* node, short lane);
void f24_gaussian_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_halfplane(gfunc* node, short lane);
void f24_halfplane_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_EGLine(gfunc* node, short lane);
void f24_EGLine_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_PolyA(gfunc* node, short lane);
void f24_PolyA_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_PolyB(gfunc* node, short lane);
void f24_PolyB_hook(gfunc* node, short message, double* a, double* b, double* c);

// The linear maps of " Color Line " for the segment from (x1, y1) to
// (x2, y2): u = A·x + B·y + C is 1 at the first end and −1 at the second,
// v = A·y − B·x + D is 0 on the line through both, and W = 8/|(A, B)|. A
// segment along an axis takes the simpler form of its axis.
struct F24LineMaps {
    double A, B, C, D, W;
};
F24LineMaps f24_line_maps(double x1, double y1, double x2, double y2);

// Random meshes and region noises (f24_meshes_regions.cpp).
void f24_Randomcircles(gfunc* node, short lane);
void f24_Randomcircles_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_Randomtriangles(gfunc* node, short lane);
void f24_Randomtriangles_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_RegionA(gfunc* node, short lane);
void f24_RegionA_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_starfield(gfunc* node, short lane);
void f24_starfield_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_RegionB(gfunc* node, short lane);
void f24_RegionB_hook(gfunc* node, short message, double* a, double* b, double* c);

// Colour picture inputs (colour_pictures.cpp).
void f24_colorpict(gfunc* node, short lane);
void f24_colorpict_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_blurredmovie(gfunc* node, short lane);
void f24_blurredmovie_hook(gfunc* node, short message, double* a, double* b, double* c);
// The filter " RGBa Blurred Pict/Movie " blurs its copy with
// (CIEffect_FilterBuffer unless replaced); returns the previous one.
using PictureBlurFilter = int (*)(void* dst, int32_t dstRowBytes, const void* src, int32_t srcRowBytes, float width,
                                  float height, uint16_t effect, const float* P);
PictureBlurFilter set_picture_blur_filter(PictureBlurFilter filter);

// Fractal noises (f24_fractal_noises.cpp); their work record is F24NoiseWork
// (f24_noise_run.h).
void f24_ridgednoise(gfunc* node, short lane);
void f24_ridgednoise_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_fractalFacets(gfunc* node, short lane);
void f24_fractalFacets_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_dunes(gfunc* node, short lane);
void f24_dunes_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_multifractal(gfunc* node, short lane);
void f24_multifractal_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_sparceMF(gfunc* node, short lane);
void f24_sparceMF_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_fractcurves(gfunc* node, short lane);
void f24_fractcurves_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_rivernetwork(gfunc* node, short lane);
void f24_rivernetwork_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_fractalclouds(gfunc* node, short lane);
void f24_fractalclouds_hook(gfunc* node, short message, double* a, double* b, double* c);

// Rock noises (f24_rock_noises.cpp).
void f24_lunargranit(gfunc* node, short lane);
void f24_lunargranit_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_lichenrocks(gfunc* node, short lane);
void f24_lichenrocks_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_rocks(gfunc* node, short lane);
void f24_rocks_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_beachrocks(gfunc* node, short lane);
void f24_beachrocks_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_domerocknoise(gfunc* node, short lane);
void f24_domerocknoise_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_fractfutur(gfunc* node, short lane);
void f24_fractfutur_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_earthrocks(gfunc* node, short lane);
void f24_earthrocks_hook(gfunc* node, short message, double* a, double* b, double* c);

// Packed operators (f24_packed.cpp).
void f24_packedlerp(gfunc* node, short lane);
void f24_packedadd(gfunc* node, short lane);
void f24_packedmul(gfunc* node, short lane);
void f24_packedmax(gfunc* node, short lane);
void f24_packedmax_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_packedalpha(gfunc* node, short lane);
void f24_packedalpha_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_packedacomp(gfunc* node, short lane);
void f24_packedacomp_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_packedMIN(gfunc* node, short lane);
// The packed minimum's handler, which the spatial colour family's packed
// minimum forwards to: message −1 names it, message 6 gives it no
// parameters; it ignores every other message.
void f24_packedMIN_handler(gfunc* node, short message, double* a, double* b, double* c);
void f24_packedMorph(gfunc* node, short lane);
void f24_packedMorph_hook(gfunc* node, short message, double* a, double* b, double* c);

// " Tech Noise #" and " City Maps # (xziy)" (f24_tech_noises.cpp). Tech
// Noise keeps its texture in the procedure slot; the colour table holds the
// sixteen entries FPROCCOLOR reads, 8..15 black.
inline constexpr int kTechNoise2DModes = 28;
inline constexpr short kTechNoise2DNames = 2401;
inline constexpr int kCityMapsModes = 10;
inline constexpr short kCityMapsNames = 2402;
struct TechNoiseWork {
    double sharpness, frequency, offset;
    float colours[16][3];
};
struct CityMapsWork {
    double amplitude, sharpness, frequency;
};
void f24_procTechNoises(gfunc* node, short lane);
void f24_procTechNoises_hook(gfunc* node, short message, double* a, double* b, double* c);
void f24_CityNoises(gfunc* node, short lane);
void f24_CityNoises_hook(gfunc* node, short message, double* a, double* b, double* c);
