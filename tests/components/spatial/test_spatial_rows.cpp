// The f31 components built so far as their descriptions list them: names
// (blanks kept), labels, slider maps, defaults, whole-number parameters and
// what message 6 sets. Typed from the descriptions, never from the code's
// table, and checked through the handler messages.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>

#include "components/family_tables.h"
#include "spatial_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;

// One parameter slot as a row promises it. The slider map and the default are separate facts: the
// default is compared with the value in a fresh node and never sent through the map, so it may lie
// outside lo to hi.
struct ExpectedParam {
    // The text is compared byte for byte, with its leading and trailing blanks. A slot left out of
    // a row's braces is zero-initialised, so its label is null; that is how a row with one
    // parameter, or with {}, says that the rest are missing.
    const char* label;  // null: the component lacks it
    // These are the ends reached by sliders 0 and 1, not limits the tests enforce on the
    // parameter. For −8 to 8, slider 0.53 gives −8 + 0.53·16 = 0.48.
    double lo, hi, def;  // message 4: p = lo + a·(hi − lo)
    // Truncation comes after the offset is added, so a lower end of 0.25 matters: on the map 0.25
    // to 31.25, slider 0 gives 0, slider 0.53 gives trunc(16.68) = 16 and slider 1 gives 31.
    bool integer;        // then truncated
};

// One component's promised row, filled by position. A field added or moved here shifts the values
// in all four tables, and since most of the trailing fields are small integers the compiler may
// accept a shifted row without a word.
struct ExpectedRow {
    // The id is looked up within a family, so the same number stands for different components in
    // different tables: 0 is " Ax+By+Cz" in one and " 3D Scale" in another.
    short id;
    const char* name;
    ExpectedParam p[3];
    // Both kinds are compared with the node as built by the fixture, before any slider message is
    // sent.
    int inputKind, outputKind;
    // Mind the names: this rangeClass is checked against the node's optionKind. The node has a
    // rangeClass array of its own, and that one is checked through kind1 below.
    int rangeClass, optionMode;  // range class: the option kind (2: frequency or wavelength)
    // Compared as a yes or no: any non-zero rareMutation in the node counts as true.
    bool rare;
    // popupKind is matched exactly against modeListKind. kind1 is matched only as to whether it is
    // 4, the value the selector rows carry, so any other number here means no more than "not a
    // selector".
    int popupKind, kind1;
};

// These macros expand to a braced ExpectedParam with the integer flag off. A whole-number
// parameter therefore has to be written out in full in its row, as "Iterations " and "Recursion "
// are.
#define AMP(lo, hi, d) {"Amplitude ", lo, hi, d, false}
#define PHASE(lo, hi, d) {"Phase ", lo, hi, d, false}
#define FREQ(lo, hi, d) {"Frequency ", lo, hi, d, false}
#define P(label, lo, hi, d) {label, lo, hi, d, false}
// The map is fixed at 0 to 1 and the default alone varies, from 0 to 0.5 in these tables.
#define ROUGH(d) {"Roughness ", 0, 1, d, false}
// Adjacent string literals are joined by the compiler, so the axis must be a literal:
// PHASE_AXIS("x") yields "Phase x ". Range and default are the same for the axes.
#define PHASE_AXIS(axis) {"Phase " axis " ", -16, 16, 0, false}

// Rows are grouped by subject and their order carries no meaning, because each is checked on a
// node of its own. An upper end written as a sum keeps the map's width visible: 0.0625 +
// 6.220685307179586 is 2π, so the slider covers 6.2206… starting from 0.0625.
const ExpectedRow kRows[] = {
    // Arithmetic, blends, waves, the packer and the holder
    {0, " Ax+By+Cz", {P("Scale X ", -8, 8, 1), P("Scale Y ", -8, 8, 1), P("Scale Z ", -8, 8, 1)}, 14, 1, 0, 0, false, 0, 0},
    {1, " Facet pers", {FREQ(0, 2, 1), P("Z scale ", -0.5, 0.5, 0), P("Contrast ", 0, 1, 0)}, 10, 1, 0, 0, false, 0, 0},
    {2, " x * y * z", {P("Scale ", 0, 2, 1)}, 14, 1, 0, 0, false, 0, 0},
    {3, " Distance(x,y,z) ", {}, 14, 1, 0, 0, false, 0, 0},
    {4, " 3D Sin x*Sin y*Sin z", {AMP(0, 8, 4), PHASE(-32, 32, 0), FREQ(0, 8, 2)}, 14, 1, 0, 0, false, 0, 0},
    {5, " 3D Sin x+Sin y+Sin z", {AMP(0, 8, 4), PHASE(-32, 32, 0), FREQ(0, 8, 2)}, 14, 1, 0, 0, false, 0, 0},
    {6, " z Sin shader", {AMP(0.5, 3, 0.5), P("Z scale ", -2, 2, 0.75), P("Contrast ", -2, 2, 1)}, 10, 1, 0, 0, false, 0, 0},
    {7, " z Circles", {FREQ(0.0625, 0.0625 + 6.220685307179586, 0.5), P("Contrast ", 0.5, 2, 0.75), P("Altitude ", -2, 2, 1.5)}, 10, 1, 0, 0, false, 0, 0},
    {8, " z Blend", {AMP(0, 1, 0.5)}, 10, 1, 0, 0, false, 0, 0},
    {11, " z Bubbles ", {P("Scale ", -2, 2, 1), P("Contrast ", -2, 2, 1), PHASE(-2, 2, 0)}, 10, 1, 0, 0, false, 0, 0},
    {12, " Min <-> Max", {AMP(0.5, 1.5, 1), P("Min to Max ", 0, 1, 1), P("Smoothing ", 0, 4, 0.5)}, 14, 1, 0, 0, false, 0, 0},
    {13, " Max(x,y,z)", {AMP(0.5, 1.5, 1)}, 14, 1, 0, 0, false, 0, 0},
    {20, " (Ax+By+Cz)/Norm", {P("Scale X ", -2, 2, 0.4), P("Scale Y ", -2, 2, 0.3), P("Scale Z ", -2, 2, -0.3)}, 14, 1, 0, 0, false, 0, 0},
    {21, " (x:y) * z", {P("Balance x y ", 0, 1, 1), P("Amplitude z ", 0, 1, 1)}, 10, 1, 0, 0, false, 0, 0},
    {27, " Pack(x,y,z)", {}, 14, 2, 0, 0, false, 0, 0},
    {32, " x*y + z", {P("Amplitude x*y ", 0, 2, 1), P("Amplitude z ", -2, 2, 1)}, 10, 1, 0, 0, false, 0, 0},
    {40, " Displace by alt (z) ", {P("Altitude fx ", -16, 16, 0), P("Altitude fy ", -4, 32, 4), P("Range ", 0.1, 8, 2)}, 10, 1, 0, 0, false, 0, 0},
    {41, " Blend by alt (z) ", {P("Altitude fx ", -16, 16, 0), P("Altitude fy ", -8, 32, 4), P("Range ", 0.1, 8, 2)}, 10, 1, 0, 0, false, 0, 0},
    {42, " Random Mix", {P("Amount ", 0, 2, 1), PHASE(-32, 32, 0), FREQ(0, 16, 2)}, 1, 1, 0, 0, false, 0, 0},
    {127, "", {P("Scale ", 0, 1, 1), {"Iterations ", 0, 32, 0, true}}, 10, 1, 0, 0, false, 0, 0},
    // Fractal sets and 3D lines
    {9, " Fractal Map", {P("Real ", -2, 2, 1), P("Imaginary ", -2, 2, 1), P("Z displace ", -2, 2, 0)}, 10, 1, 0, 0, false, 0, 0},
    {10, " Julia sets", {P("Real ", -2, 2, -1.25), P("Imaginary ", -2, 2, 0), P("Z displace ", -2, 2, 0)}, 10, 1, 0, 0, false, 0, 0},
    {14, " Ferro magnet model", {P("Real seed ", -2, 2, 1), P("Imaginary seed ", -2, 2, 1), P("Z displace ", -2, 2, 0)}, 10, 1, 0, 0, false, 0, 0},
    {15, " Mandelbrot set", {P("Scale ", -2, 2, 1), P("Z distortion ", -2, 2, 0), P("Contrast ", 0.125, 16, 2)}, 10, 1, 0, 0, false, 0, 0},
    {24, " 3D Grid", {AMP(0, 8, 4), PHASE(-16, 16, 0), FREQ(0, 16, 2)}, 14, 1, 0, 0, false, 0, 0},
    {31, " 3D Fractal lines", {AMP(0, 8, 1), PHASE(-16, 16, 0), FREQ(0, 32, 2)}, 14, 1, 2, 0, true, 0, 0},
    // Density shapes and noises: p1 = trunc(31a + 0.25), trunc(10a + 0.25); its label is the mode's name
    {55, " 3D Density Shapes # ", {{"Sphere ", 0.25, 31.25, 0, true}, P("Radius ", 0, 32, kPi / 2), AMP(-2, 2, 1)}, 14, 1, 0, 0, false, 1, 4},
    {57, " 3D Density noises # ", {{"Rods ", 0.25, 10.25, 0, true}, P("Scale ", 0.125, 64, kPi / 2), AMP(-4, 4, 1)}, 14, 1, 0, 0, false, 1, 4},
    {33, " 3D Random lines", {AMP(0, 8, 4), PHASE(-16, 16, 0), FREQ(0, 32, 2)}, 14, 1, 0, 0, false, 0, 0},
    // Noises and fractal sums; option members start in mode 0 with range class 2
    {39, " 3D Perlin Noise", {AMP(0, 2, 1), PHASE(-32, 32, 0), FREQ(0, 16, 2)}, 14, 1, 2, 0, false, 0, 0},
    {22, " 3D Random", {AMP(0, 2, 1), PHASE(-32, 32, 0), FREQ(0, 16, 2)}, 14, 1, 2, 0, false, 0, 0},
    {23, " 3D Fractal noise", {AMP(0, 2, 1), PHASE(-32, 32, 0), FREQ(0, 16, 2)}, 14, 1, 2, 0, true, 0, 0},
    {34, " 3D Fractal Stucco", {AMP(0, 2, 1), PHASE(-32, 32, 0), FREQ(0, 16, 2)}, 14, 1, 2, 0, true, 0, 0},
    {38, " 3D Cubic MultiFractal", {AMP(0, 2, 1), PHASE(-32, 32, 0), FREQ(0, 32, 2)}, 14, 1, 2, 0, true, 0, 0},
    {35, " 3D MultiFractal noise", {AMP(0, 2, 1), PHASE(-32, 32, 0), FREQ(0, 32, 2)}, 14, 1, 2, 0, true, 0, 0},
    {46, " 3D Fractal Strings", {AMP(0, 2, 1), PHASE(-32, 32, 0), FREQ(0, 32, 2)}, 14, 1, 2, 0, true, 0, 0},
    {44, " 3D Ridged Fractal", {AMP(0, 8, 1), PHASE(-32, 32, 0), FREQ(0, 32, 1)}, 14, 1, 2, 0, true, 0, 0},
    {43, " 3D Multi Perlin noise", {AMP(-8, 8, 4), P("Octaves ", 1, 64, 4), FREQ(0, 32, 2)}, 14, 1, 2, 0, false, 0, 0},
    {29, " 3D Stratified noise", {AMP(0, 4, 2), P("Distortion ", -8, 8, 1), FREQ(0, 8, 1.5)}, 14, 1, 2, 0, true, 0, 0},
    {28, " 3D Crystal noise", {AMP(0, 8, 2), PHASE(-16, 16, 0), FREQ(0, 32, 2)}, 14, 1, 2, 0, true, 0, 0},
    {37, " z ridged Fractal noise", {AMP(0, 4, 1), PHASE(-32, 32, 0), FREQ(0, 8, 2)}, 10, 1, 0, 0, true, 0, 0},
    {36, " z Basalt rocks", {AMP(0, 8, 1), PHASE(-32, 32, 0), FREQ(0, 32, 2)}, 10, 1, 0, 0, true, 0, 0},
    {30, " 3D Techno noise", {AMP(0, 8, 2), PHASE(-16, 16, 0), FREQ(0, 32, 1)}, 10, 1, 0, 0, false, 0, 0},
    {25, " 3D Spots", {AMP(0, 8, 4), PHASE(-16, 16, 0), FREQ(0, 32, 2)}, 14, 1, 0, 0, false, 0, 0},
    {19, " z Fractal lines", {AMP(0.25, 2, 1), PHASE(-32, 32, 0), FREQ(0, 4, 1)}, 10, 1, 0, 0, true, 0, 0},
    {18, " Techno pers", {P("Perspective ", -1, 1, 0.5), AMP(-2, 4, 1), PHASE(-32, 32, 1)}, 10, 1, 0, 0, false, 0, 0},
    {17, " Turbulence pers", {P("Perspective ", -1.5, 1.5, 0.5), P("Level ", -2, 4, 0.5), PHASE(-32, 32, 1)}, 10, 1, 0, 0, false, 0, 0},
    {16, " Random pers", {P("Perspective ", -1, 1, 0.5), P("Level ", 0, 2, 0.5), PHASE(-32, 32, 1)}, 10, 1, 0, 0, false, 0, 0},
    // Clouds, rocks and the ocean
    {45, " 3D Lunar rocks", {AMP(0, 2, 1), PHASE(-32, 32, 0), FREQ(0, 32, 2)}, 14, 1, 2, 0, true, 0, 0},
    {47, " 3D Bubble rocks", {AMP(0, 2, 1), PHASE(-32, 32, 0), FREQ(0, 32, 2)}, 14, 1, 2, 0, true, 0, 0},
    {51, " 3D Fractal Silex noise", {AMP(0, 8, 4), ROUGH(0.5), FREQ(0, 16, 1)}, 14, 1, 0, 0, true, 0, 0},
    {52, " 3D fractal Bubbles", {AMP(-4, 4, 1), ROUGH(0.25), FREQ(0, 32, 2)}, 14, 1, 2, 0, true, 0, 0},
    {48, " z Stone Clusters ", {AMP(0, 16, 1), PHASE(-32, 32, 0), FREQ(0, 32, 4)}, 10, 1, 0, 0, true, 0, 0},
    {54, " 3D Altocumulus Clouds", {AMP(0, 4, 2), P("Banding % ", 0, 1, 0.5), FREQ(0, 8, 4)}, 14, 1, 0, 0, true, 0, 0},
    {49, " 3D Fractal Puffy Clouds", {AMP(0, 8, 1), PHASE(-32, 32, 0), FREQ(0, 8, 1)}, 14, 1, 0, 0, true, 0, 0},
    {50, " 3D Ocean", {P(" Wave amp ", 0, 8, 2), P(" Wavelet amp ", 0, 2, 0.5), FREQ(0, 8, 1)}, 14, 1, 0, 0, false, 0, 0},
    // Cells, bubbles and radial displaces: p1 = trunc(15a), its label the mode's name
    {53, " 3D Cellular", {AMP(0, 8, 2), PHASE(-32, 32, 0), FREQ(0, 16, 2)}, 14, 1, 0, 0, false, 0, 0},
    {26, " 3D Bubbles", {AMP(-4, 4, 2), PHASE(-32, 32, 0), FREQ(0, 16, 2)}, 14, 1, 0, 0, false, 0, 0},
    {56, " Radial Displaces # ", {{"Layered rings ", 0, 15, 0, true}, PHASE(-32, 32, 0), FREQ(0, 32, 1)}, 14, 1, 0, 0, false, 1, 4},
};

// A half turn to either side, in radians. The default is left to the row because it differs: " z
// Rotate" starts at a quarter turn, " z Rotate & Scale" at 0.
#define ROT(d) {"Rotation ", -kPi, kPi, d, false}
// The default is fixed at 0 here, while the range is the row's. OFS3 further down is the variant
// with a default of its own, needed by " RGB Gaussian", whose offsets start at 1.
#define OFS(axis, lo, hi) {"Offset " axis " ", lo, hi, 0, false}

// Family f32: inputs x, y, z (kind 10), outputs x', y' (kind 8).
const ExpectedRow kF32Rows[] = {
    // The default map and the arithmetic components
    {0, " z Scale & Offset", {P("Displace x ", -32, 32, 0), P("Displace y ", -32, 32, 0), P("z Scale ", 0.0625, 4, 1)}, 10, 8, 0, 0, false, 0, 0},
    {1, " z Weighted Multiply", {P("z Scale x ", -4, 4, 0), P("z Scale y ", -4, 4, 0), AMP(-2, 2, 0.25)}, 10, 8, 0, 0, false, 0, 0},
    {22, " z Multiply x*z, y*z", {}, 10, 8, 0, 0, false, 0, 0},
    {35, " z Divide x/z, y/z", {}, 10, 8, 0, 0, false, 0, 0},
    {2, " Max(x y z), Min(x y z)", {}, 14, 8, 0, 0, false, 0, 0},
    {24, " Min(x z), Min(y z)", {}, 14, 8, 0, 0, false, 0, 0},
    {21, " Max(x z), Max(y z)", {PHASE_AXIS("x"), PHASE_AXIS("y"), PHASE_AXIS("z")}, 14, 8, 0, 0, false, 0, 0},
    {7, " Complex inversion", {P("Scale ", -2, 2, 1), AMP(-2, 2, 1)}, 10, 8, 0, 0, false, 0, 0},
    {11, " z Displace", {P("Displace x ", -4, 4, 1), P("Displace y ", -4, 4, 1), AMP(-2, 2, 1)}, 10, 8, 0, 0, false, 0, 0},
    {43, " Revolution Space xz ", {P("Radius ", 0, 64, 4)}, 14, 8, 0, 0, false, 0, 0},
    {25, " Gated Distance", {P("Threshold ", -2, 32, 8), P("Amplitude x ", 0.25, 4, 1), P("Amplitude y ", 0.25, 4, 1)}, 10, 8, 0, 0, false, 0, 0},
    // Rotations and waves
    {4, " z Rotate", {ROT(kPi / 2), OFS("x", -8, 8), OFS("y", -8, 8)}, 10, 8, 0, 0, false, 0, 0},
    {26, " z Rotate & Scale", {ROT(0), P("Scale amount ", -1, 1, 0), PHASE(-32, 32, 0)}, 10, 8, 0, 0, false, 0, 0},
    {37, " z Twirl", {P("Amount ", 0, 1, 0.5), OFS("x", -16, 16), OFS("y", -16, 16)}, 10, 8, 0, 0, false, 0, 0},
    {5, " z Waves", {AMP(-2, 2, 0.5), PHASE(-8, 8, 0.75)}, 10, 8, 0, 0, false, 0, 0},
    {3, " z Sin distort", {FREQ(-1, 1, 1), PHASE(-1, 1, 1), AMP(0, 0.5, 0.125)}, 10, 8, 0, 0, false, 0, 0},
    {36, " z Sin warp (amp) ", {P("Amplitude x warp ", -6, 6, 0), P("Amplitude y warp ", -6, 6, 1), FREQ(-4 * kPi, 4 * kPi, 1)}, 10, 8, 0, 0, false, 0, 0},
    {18, " z Ripples", {FREQ(0, 4, 1), AMP(0, 1, 0.25), PHASE(-16, 16, 0)}, 10, 8, 0, 0, false, 0, 0},
    {17, " z Random waves", {FREQ(-2, 2, 1), AMP(0, 1, 0.25), PHASE(-16, 16, 0)}, 10, 8, 0, 0, false, 0, 0},
    // Cell and bubble maps, the web and the wipe
    {19, " z Facet space", {AMP(0.125, 2, 1), P("Delta size ", 0, 6, 3), FREQ(0, 8, 0.5)}, 10, 8, 0, 0, false, 0, 0},
    {6, " Multi bubbles", {AMP(-2, 2, 1), PHASE(-8, 8, 1), P("Z Scale ", -2, 2, 1)}, 10, 8, 0, 0, false, 0, 0},
    {9, " Multi inverse", {AMP(0, 1, 1), FREQ(0.0625, 1, 1), PHASE(-8, 8, 1)}, 10, 8, 0, 0, false, 0, 0},
    {10, " Strange web", {P("Real ", -2, 2, 1), P("Imaginary ", -2, 2, 1), P("z Distort", -2, 2, 1)}, 10, 8, 0, 0, false, 0, 0},
    {20, " z wipe", {P(" Threshold ", -6, 6, 1), P(" Distortion ", -1, 1, 0.5), FREQ(0.0625, 4, 1)}, 10, 8, 0, 0, false, 0, 0},
    // Projections
    {8, " Perspective Sym", {AMP(-2, 2, 1)}, 10, 8, 0, 0, false, 0, 0},
    {12, " Perspective Clipped", {AMP(-2, 2, -0.25)}, 10, 8, 0, 0, false, 0, 0},
    {13, " Parallel projection", {P("Angle xy ", -kPi, kPi, 0), P("Angle uz ", -kPi, kPi, 0)}, 14, 8, 0, 0, false, 0, 0},
    {14, " Spherical projection", {P("Scale ", 0, 8, 1), P("Scale Y ", 0.25, 1, 0.5)}, 14, 8, 0, 0, false, 2, 0},
    {38, " Spherical disk Tile", {AMP(0, 4, 1), P("Angle xz ", -2 * kPi, 2 * kPi, 0), P("Angle yz ", -2 * kPi, 2 * kPi, 0)}, 14, 8, 0, 0, false, 0, 0},
    // Displacement fractals: option members start in mode 0 with range class 2
    {33, " Ocean & Foam", {P(" Wave amp ", 0, 8, 2), P(" Wavelet amp ", 0, 2, 0.5), FREQ(0, 8, 1)}, 14, 1, 0, 0, false, 0, 0},
    {32, " 3D fractal Bubbles", {AMP(0, 2, 1), ROUGH(0), FREQ(0, 16, 2)}, 14, 8, 2, 0, true, 0, 0},
    {30, " Cliff Chaos displace", {AMP(0, 2, 1), ROUGH(0.5), FREQ(0, 16, 1)}, 14, 8, 2, 0, true, 0, 0},
    {39, " z MultiFractal displace", {AMP(0, 2, 1), ROUGH(0.5), FREQ(0, 16, 1)}, 14, 8, 0, 0, true, 0, 0},
    {40, " Rocky Fractal displace", {AMP(0, 2, 1), ROUGH(0.5), FREQ(0, 16, 1)}, 14, 8, 0, 0, true, 0, 0},
    {34, " Balanced Ridged displace", {AMP(0, 2, 1), ROUGH(0.5), FREQ(0, 16, 1)}, 14, 8, 0, 0, true, 0, 0},
    {29, " Silex Fractal displace", {AMP(0, 2, 1), ROUGH(0.5), FREQ(0, 16, 2)}, 14, 8, 0, 0, true, 0, 0},
    {41, " z Multi Perlin random", {AMP(0, 2, 2), P("Octaves ", 1, 128, 1), FREQ(0, 16, 1)}, 14, 8, 0, 0, true, 0, 0},
    {31, " Ridged Fractal displace", {AMP(0, 2, 1), ROUGH(0.25), FREQ(0, 16, 2)}, 14, 8, 2, 0, true, 0, 0},
    {28, " MultiFractal displace", {AMP(0, 2, 1), ROUGH(0.5), FREQ(0, 16, 2)}, 14, 8, 2, 0, true, 0, 0},
    {27, " Multi Perlin random", {AMP(0, 4, 1), P("Octaves ", 1, 128, 4), FREQ(0, 16, 2)}, 14, 8, 0, 0, true, 0, 0},
    {23, " Random Fractal Space", {AMP(0, 4, 1), PHASE(-32, 32, 0), FREQ(0, 4, 0.5)}, 14, 8, 0, 0, true, 0, 0},
    {16, " Turbulence 3D ", {AMP(0, 4, 1), PHASE(-32, 32, 0), FREQ(0.001, 16, 1)}, 14, 8, 0, 0, true, 0, 0},
    {15, " Random 3D noise", {AMP(-2, 2, 1), FREQ(-2, 4, 1), PHASE(-32, 32, 0)}, 10, 8, 0, 0, false, 0, 0},
    // The holder: Recursion = trunc(32b)
    {127, "", {P("Blend ", 0, 1, 1), {"Recursion ", 0, 32, 0, true}}, 10, 8, 0, 0, false, 0, 0},
};

// Same label as OFS, with the default passed in, so that an offset starting away from zero can be
// stated without spelling out the whole slot.
#define OFS3(axis, lo, hi, d) {"Offset " axis " ", lo, hi, d, false}
// The argument has to be a string literal, since it is pasted between two others: LEVEL("2") gives
// "Level in2 ".
#define LEVEL(n) {"Level in" n " ", 0, 2, 1, false}

// Family f33: inputs and outputs x, y, z or R, G, B (kind 14); the packed
// operators read kind 1.
const ExpectedRow kF33Rows[] = {
    // Space transforms: " 3D Scale" and " 3D Tile" range class 1, " 3D Rotate" 4
    {0, " 3D Scale", {P("Scale x ", -8, 8, 1), P("Scale y ", -8, 8, 1), P("Scale z ", -8, 8, 1)}, 14, 14, 1, 0, false, 0, 0},
    {1, " 3D Offset", {OFS3("x", -64, 64, 0), OFS3("y", -64, 64, 0), OFS3("z", -64, 64, 0)}, 14, 14, 0, 0, false, 0, 0},
    {2, " 3D Rotate", {P("Angle xy ", -2 * kPi, 2 * kPi, 0), P("Angle xz ", -2 * kPi, 2 * kPi, 0), P("Angle yz ", -2 * kPi, 2 * kPi, 0)}, 14, 14, 4, 0, false, 0, 0},
    {24, " Normalise", {P("Magnitude ", 0.5, 8, 1)}, 14, 14, 0, 0, false, 0, 0},
    {8, " 3D sphere A", {P(" Angle xz ", -4 * kPi, 4 * kPi, 0), P(" Amplitude y ", 0, 2, 1), P(" Displace z ", 0, 1, 0)}, 14, 14, 0, 0, false, 0, 0},
    {55, " 3D Tile", {P("Tile X period ", 0, 128, 4), P("Tile Y period ", 0, 128, 0), P("Tile Z period ", 0, 128, 0)}, 14, 14, 1, 1, false, 2, 0},
    // Rays
    {13, " 3D plane ", {P("Banking X ", -kPi / 2, kPi / 2, 0), P("Plane Offset ", -16, 16, -2), P("Z slope ", -kPi, kPi, 0)}, 14, 14, 0, 0, false, 0, 0},
    {14, " 3D sphere B", {OFS3("x", -16, 16, 0), OFS3("y", -16, 16, 0), OFS3("z", -16, 16, 0)}, 14, 14, 0, 0, false, 0, 0},
    {12, " 3D tube", {OFS3("x", -16, 16, 0), OFS3("y", -16, 16, 0), P("Radius ", 1, 1 + 11.566370614359172, 2 * kPi)}, 14, 14, 0, 0, false, 0, 0},
    {41, " 3D parametric plane", {P("Angle xy ", -2 * kPi, 2 * kPi, 0), P("Angle zx ", -2 * kPi, 2 * kPi, 0), P("Offset z ", -32, 32, 0)}, 14, 14, 0, 0, false, 0, 0},
    {40, " 3D parametric face", {P("Angle xy ", -2 * kPi, 2 * kPi, 0), P("Angle zx ", -2 * kPi, 2 * kPi, 0), P("Offset z ", -32, 32, 0)}, 1, 14, 0, 0, false, 0, 0},
    // Fields and the holder: Recursion = trunc(128b)
    {11, " Packed Depth sort", {P(" z offset ", -16, 16, 0)}, 14, 14, 0, 0, false, 0, 0},
    {32, " Conditional z set", {P(" Threshold ", 0, 32, 1), P(" Minimum ", 0, 1, 0)}, 14, 14, 0, 0, false, 0, 0},
    {26, " 3D density slices", {P("Scale ", 0.25, 4, 1), P("Surface level ", 0.125, 4, 1), P("Offset z ", -16, 16, 0)}, 14, 14, 0, 0, false, 0, 0},
    {25, " 3D elevation slices", {P(" Scale ", 0.25, 8, 1), P(" Slope ", 0, 4, 0.5), P("Offset z ", -32, 32, 0)}, 14, 14, 0, 0, false, 0, 0},
    {23, " 3D Normal", {P("Magnitude ", 0, 4, 1), P("Distribution ", 0, 2, 0.25)}, 14, 14, 0, 0, false, 0, 0},
    {127, " Compiled tree", {P("Blend ", 0, 1, 1), {"Recursion ", 0, 128, 0, true}}, 14, 14, 6, 0, false, 0, 0},
    // Packed compositing
    {9, " Packed RGB Crossfade", {P("Interpolate AB ", 0, 1, 0.5), P("Interpolate C ", 0, 1, 0.5)}, 1, 14, 0, 0, false, 0, 0},
    {10, " Packed RGB Alpha ", {P("A Threshold ", -1, 1, 0), P("B Feather ", 0, 1, 0.5)}, 1, 14, 0, 0, false, 0, 0},
    {53, " Memory Packed Alpha", {P("A Threshold ", -1, 1, 0), P("B Feather ", 0, 1, 0.5)}, 1, 14, 0, 0, false, 0, 0},
    {15, " Packed RGB Add", {LEVEL("1"), LEVEL("2"), LEVEL("3")}, 1, 14, 0, 0, false, 0, 0},
    {16, " Packed RGB Max", {LEVEL("1"), LEVEL("2"), LEVEL("3")}, 1, 14, 0, 0, false, 0, 0},
    {33, " Packed Add & Mul", {P("Level A ", 0, 1, 0.5), P("Level B ", 0, 1, 0.5), P("Multiply C ", 0, 1, 0.5)}, 1, 14, 0, 0, false, 0, 0},
    {36, " Packed Mul & Add", {P("Level A ", 0, 1, 0.5), P("Multiply B ", 0, 1, 0.5), P("Level C ", 0, 1, 0.5)}, 1, 14, 0, 0, false, 0, 0},
    {47, " Packed random Mix", {P("Amount ", 0, 2, 1), PHASE(-32, 32, 0), FREQ(0, 16, 2)}, 14, 14, 0, 0, false, 0, 0},
    // Memories; " Memory Add" answers as the one-input one
    {28, " Memory Max", {}, 14, 14, 0, 0, false, 0, 0},
    {35, " Memory Min", {}, 14, 14, 0, 0, false, 0, 0},
    {29, " Memory Depth sort", {}, 14, 14, 0, 0, false, 0, 0},
    {51, " Memory Diff", {}, 14, 14, 0, 0, false, 0, 0},
    {30, " Memory Add", {P("Start Value ", -4, 2, 0), P("Sum Gain ", 0, 2, 1)}, 14, 14, 0, 0, false, 0, 0},
    // Mode selectors (" 3D Distorts & Bend #" has its own test: its p3 map follows the mode)
    {56, " 3D Mirrors & Rotates #", {{"Kaleidoscope xy ", 0, 15, 0, true}, {" N rotate ", 2, 32, 3, true}, P(" Offset ", 0, 90, 0)}, 14, 14, 0, 0, false, 1, 4},
    // Vector noises (range class 2: frequency or wavelength) and the cosine waves
    {3, " 3D Random vector", {AMP(-4, 4, 1), PHASE(-32, 32, 0), FREQ(0, 32, 2)}, 14, 14, 2, 0, false, 0, 0},
    {4, " 3D Fractal displace", {AMP(0, 8, 1), PHASE(-32, 32, 0), FREQ(0, 16, 2)}, 14, 14, 2, 0, true, 0, 0},
    {42, " 3D turbulence", {AMP(0, 8, 1), P("feedback ", -12, 12, 2), FREQ(0, 16, 2)}, 14, 14, 2, 0, true, 0, 0},
    {43, " 3D Perlin Vector Noise", {AMP(0, 8, 2), PHASE(-32, 32, 0), FREQ(0, 16, 2)}, 14, 14, 2, 0, false, 0, 0},
    {45, " 3D Color MultiFractal", {AMP(0, 2, 1), PHASE(-32, 32, 0), FREQ(0, 16, 2)}, 14, 14, 2, 0, true, 0, 0},
    {46, " 3D Caustics", {AMP(0, 2, 1), PHASE(-32, 32, 0), FREQ(0, 16, 2)}, 14, 14, 2, 0, true, 0, 0},
    {48, " 3D Multi Perlin displace", {AMP(-8, 8, 2), P("Octaves ", 1, 128, 2), FREQ(0, 16, 1)}, 14, 14, 2, 0, false, 0, 0},
    {17, " 3D Sines", {AMP(0, 8, 4), PHASE(-32, 32, 0), FREQ(0.0625, 16, 2)}, 14, 14, 0, 0, false, 0, 0},
    // Solid colour textures (Color spots' Chroma 4 lies above its plain slider)
    {18, " 3D Color Fractal noise", {AMP(0, 8, 4), PHASE(-32, 32, 0), FREQ(0, 8, 2)}, 14, 14, 0, 0, false, 0, 0},
    {19, " 3D Color techno noise", {AMP(0, 8, 4), PHASE(-32, 32, 0), FREQ(0, 8, 1)}, 14, 14, 0, 0, false, 0, 0},
    {20, " 3D Color spots", {P("Chroma ", 0, 1, 4), PHASE(-32, 32, 0), FREQ(0, 8, 2)}, 14, 14, 0, 0, false, 0, 0},
    {21, " 3D Color strata stone", {P("Chroma ", 0, 1, 0.5), P("Distortion ", -2, 2, 0.25), FREQ(0, 8, 2)}, 14, 14, 0, 0, true, 0, 0},
    {22, " 3D Color Bubbles", {AMP(0, 1, 0.5), PHASE(-32, 32, 0), FREQ(0, 8, 2)}, 14, 14, 0, 0, false, 0, 0},
    {27, " 3D Color Marble", {P("Hue Rotation ", 0, 1, 0.5), P("Saturation ", 0, 1, 0.5), FREQ(0.0625, 8, 2)}, 14, 14, 0, 0, false, 0, 0},
    {31, " 3D Color Perlin noise", {P("Hue Rotation ", -1, 1, 0), P("Saturation ", 0, 1, 1), FREQ(0, 8, 2)}, 14, 14, 0, 0, false, 0, 0},
    {52, " 3D Color Mondrian ", {P(" Line Width ", 0, 1, 0.25), PHASE(-32, 32, 0), FREQ(0, 8, 1)}, 14, 14, 0, 0, false, 0, 0},
    // Colour operations
    {5, " RGB gamma", {P("Gamma red/x ", 0.125, 8, 1), P("Gamma green/y ", 0.125, 8, 1), P("Gamma blue/z ", 0.125, 8, 1)}, 14, 14, 0, 0, false, 0, 0},
    {6, " RGB to HLS", {AMP(0.5, 2, 1)}, 14, 14, 0, 0, false, 0, 0},
    {7, " HLS to RGB", {P("Contrast Hue ", 0, 2, 1), P("Contrast Luminance ", 0, 2, 1), P("Contrast Saturation ", 0, 2, 1)}, 14, 14, 0, 0, false, 0, 0},
    {34, " Colorize", {P("Amount ", 0, 1, 0.5), P("Red balance ", -1, 1, 0), P("Blue balance ", -1, 1, 0)}, 14, 14, 0, 0, false, 0, 0},
    {37, " RGB Gaussian", {OFS3("x", -16, 16, 1), OFS3("y", -16, 16, 1), OFS3("z", -16, 16, 1)}, 14, 14, 0, 0, false, 0, 0},
    {38, " RGB Contrast", {P("Contrast amount ", -1, 1, 0.5), P("Offset ", -4, 4, 0)}, 14, 14, 0, 0, false, 0, 0},
    {39, " RGB Quantize", {FREQ(0.125, 4, 1), PHASE(-4, 4, 0), AMP(0, 1, 1)}, 14, 14, 0, 0, false, 0, 0},
    {44, " RGB dither", {AMP(0, 4, 1)}, 14, 14, 0, 0, false, 0, 0},
    {49, " Max to gradient", {P("Amplitude X ", 0, 2, 0), P("Amplitude Y ", 0, 2, 0.5), P("Amplitude Z ", 0, 2, 1)}, 14, 14, 0, 0, false, 0, 0},
    {50, " Saturation & Lum", {P("Saturation ", 0, 1, 1), P("Brightness ", 0, 2, 1)}, 14, 14, 0, 0, false, 0, 0},
    {54, " Color Shift", {P("Hue shift ", -6, 6, 0), P("Lightness % ", -2, 2, 1), P("Saturation % ", 0, 2, 1)}, 14, 14, 0, 0, false, 0, 0},
};

// The f34 rows built so far: input kind 10 and output kind 16, save the
// packed operators (kind 1; " Packed random Mix" and " Packed Alpha Min"
// answer through their delegates and keep 10) and the looper (14).
#define CYCLE {"Color Cycle ", 0, 1, 0.5, false}
// Besides the row check this table drives the slider round trip, which divides by hi − lo for
// whole-number parameters; such a slot needs two different ends. " z Disk Tiles" spells its colour
// cycle out because its default is 0.444, while CYCLE fixes 0.5.
const ExpectedRow kF34Rows[] = {
    {0, " Color Polygon N ", {{" Sides ", 2, 22, 5, true}, P("Radius ", 0, 16, 2), CYCLE}, 10, 16, 0, 0, false, 0, 0},
    {1, " Color Circle ", {AMP(-8, 8, 4), P("Radius ", 0, 24, 2), CYCLE}, 10, 16, 0, 0, false, 0, 0},
    {2, " Color Line ", {P("Rotation ", -kPi, kPi, kPi / 2), P("Size ", 0, 32, 1), CYCLE}, 10, 16, 0, 0, false, 0, 0},
    {3, " Color Neon Line ", {P("Rotation ", -kPi, kPi, 0), P("Size ", 0, 32, 1), CYCLE}, 10, 16, 0, 0, false, 0, 0},
    {4, " Random Verticals", {P("Amount ", 0, 1, 0.5), CYCLE, FREQ(0, 8, 1)}, 10, 16, 0, 0, false, 0, 0},
    {38, " z Random Polygons", {AMP(0, 2, 1), CYCLE, FREQ(0, 16, 2)}, 10, 16, 0, 0, false, 0, 0},
    {39, " Gaussian Dot ", {AMP(0, 8, 2), P("Radius ", 0, 24, 4), CYCLE}, 10, 16, 0, 0, false, 0, 0},
    {16, " Packed Max", {P("Level in1:in2 balance ", -1, 1, 0), P("Level in3 ", -2, 2, 0), P("Feather % ", 0, 1, 0.5)}, 1, 16, 0, 0, false, 0, 0},
    {14, " Packed z Max", {P("z level ", -2, 2, 0), P("Feather % ", 0, 1, 0)}, 1, 16, 0, 0, false, 0, 0},
    {17, " Packed Alpha Compose", {P("Feather A & B ", 0, 2, 1), P("Feather C  ", 0, 2, 1), P("Background Color ", 0, 1, 0.28)}, 1, 16, 0, 0, false, 0, 0},
    {29, " Packed mul & add", {P("A * B level ", 0, 1, 1), P("Add C level ", 0, 1, 1)}, 1, 16, 0, 0, false, 0, 0},
    {42, " Packed add & mul", {P("Add B level ", 0, 1, 1), P("Mul C level ", 0, 1, 1)}, 1, 16, 0, 0, false, 0, 0},
    {13, " Packed z Blend ", {P("Feather ", 0, 4, 0.1), P("Offset ", -2, 2, 0)}, 1, 16, 0, 0, false, 0, 0},
    {46, " Memory Packed z Blend ", {P("Feather ", 0, 4, 0.1), P("Offset ", -2, 2, 0)}, 1, 16, 0, 0, false, 0, 0},
    {15, " Packed Crossfade", {P("Interpolate AB ", 0, 1, 0.5), P("Interpolate C ", 0, 1, 0.5)}, 1, 16, 0, 0, false, 0, 0},
    {47, " Packed random Mix", {P("Amount ", 0, 2, 1), PHASE(-32, 32, 0), FREQ(0, 16, 2)}, 10, 16, 0, 0, false, 0, 0},
    {48, " Packed Alpha Min", {}, 10, 16, 0, 0, false, 0, 0},
    {52, " 3D Looper", {{"Iterations ", 0, 128, 0, true}, P("Count Multiplier ", 0, 4, 1)}, 14, 16, 0, 0, false, 0, 0},
    {127, " Compiled tree", {P("Blend ", 0, 1, 1), {"Recursion ", 0, 32, 0, true}}, 10, 16, 0, 0, false, 0, 0},
    // LEDs, lights, mazes and the star field; " Mondrian " is the family default
    {21, " z Square LEDs", {AMP(0, 2, 1), CYCLE, FREQ(0, 16, 2)}, 10, 16, 0, 0, false, 0, 0},
    {6, " z LED Array", {AMP(0, 2, 1), P("Style ", 0, 1, 0.5), FREQ(0, 16, 4)}, 10, 16, 0, 0, false, 0, 0},
    {22, " z matrix lights ", {AMP(0, 2, 1), CYCLE, FREQ(0, 16, 4)}, 10, 16, 0, 0, false, 0, 0},
    {44, " z R-patchwork", {AMP(0, 1, 0.25), P("Sharpness % ", 0, 1, 0.25), FREQ(0, 8, 1)}, 10, 16, 2, 0, false, 0, 0},
    {24, " z Disk Tiles", {AMP(0, 2, 1), P("Color Cycle ", 0, 1, 0.444), FREQ(0, 16, 2)}, 10, 16, 0, 0, false, 0, 0},
    {7, " Mondrian ", {AMP(0, 2, 1), CYCLE, FREQ(0, 16, 4)}, 10, 16, 0, 0, false, 0, 0},
    {18, " O Maze", {AMP(0, 2, 1), CYCLE, FREQ(0, 16, 2)}, 10, 16, 0, 0, false, 0, 0},
    {5, " L Maze", {AMP(0, 2, 1), CYCLE, FREQ(0, 16, 2)}, 10, 16, 0, 0, false, 0, 0},
    {26, " R Maze", {AMP(0, 2, 1), CYCLE, FREQ(0, 16, 2)}, 10, 16, 0, 0, false, 0, 0},
    {32, " 3D Color Star Field", {AMP(0, 4, 2), PHASE(-32, 32, 0), FREQ(0, 32, 2)}, 14, 16, 0, 0, false, 0, 0},
    {27, " 3D Color Dots ", {AMP(0, 8, 2), CYCLE, FREQ(0, 16, 2)}, 14, 16, 0, 0, false, 0, 0},
    // Cellular colour and stroke painters
    {34, " 3D Cellular", {AMP(0, 8, 2), CYCLE, FREQ(0, 16, 2)}, 14, 16, 0, 0, false, 0, 0},
    {25, " z Strokes", {AMP(0, 2, 1), CYCLE, FREQ(0, 16, 2)}, 10, 16, 0, 0, false, 0, 0},
    {23, " z Line network", {AMP(0, 2, 1), CYCLE, FREQ(0, 8, 1)}, 10, 16, 0, 0, false, 0, 0},
    {20, " z Paint strokes", {AMP(0, 2, 1), CYCLE, FREQ(0, 16, 2)}, 10, 16, 0, 0, false, 0, 0},
};
#undef CYCLE

}  // namespace

namespace {

// Checks a table in two stages per row: first the state of a freshly built node, then the answers
// to the label and slider messages. The order matters, as the slider message overwrites the
// parameters whose defaults are being checked, and so they are saved and restored around it.
void check_rows(short type, const ExpectedRow* rows, size_t count) {
    for (const ExpectedRow& e : std::span(rows, count)) {
        // The trace names the row in each failure message. A type other than the first three is
        // printed as f34, so a further family needs its own branch here.
        SCOPED_TRACE(testing::Message() << "f" << (type == kF31 ? 31 : type == kF32 ? 32 : type == kF33 ? 33 : 34) << "/" << e.id << " \"" << e.name << "\"");
        // A new node and world for each row, so nothing a previous row wrote to parameters, modes
        // or the label buffer can reach this one.
        SpatialNode n(type, e.id);
        gfunc* node = n.node.get();
        // The comparison includes the blanks around the name. The f31 and f32 holders, id 127, are
        // expected to answer with an empty string.
        EXPECT_EQ(n.label(kMsgName), e.name);
        EXPECT_EQ(node->inputKind, e.inputKind);
        EXPECT_EQ(node->outputKind, e.outputKind);
        // The row's range class lives in the node's optionKind; 2 marks the components whose third
        // parameter can be a frequency or a wavelength.
        EXPECT_EQ(node->optionKind, e.rangeClass);
        EXPECT_EQ(node->optionMode, e.optionMode);
        EXPECT_EQ(node->rareMutation != 0, e.rare);
        EXPECT_EQ(node->modeListKind, e.popupKind);
        // Binding classifies the other ranges; only the selector kind is the row's.
        EXPECT_EQ(node->rangeClass[0] == 4, e.kind1 == 4);
        // The count is the position of the last labelled slot plus one and not the number of
        // labels, so an unlabelled slot before a labelled one would be counted too. A row with {}
        // gives 0, and one with two labels gives 2.
        int count = 0;
        for (int k = 0; k < kParams; ++k)
            if (e.p[k].label) count = k + 1;
        EXPECT_EQ(node->paramCount, count);
        for (short k = 0; k < kParams; ++k) {
            SCOPED_TRACE(k + 1);
            const ExpectedParam& p = e.p[k];
            if (!p.label) {
                // A parameter the component lacks must hold exactly −1. The loop moves on here
                // because there is no label, default or map to compare.
                EXPECT_EQ(node->params[k], -1.0);
                continue;
            }
            // Exact comparison is right: the default is stored and read back without passing
            // through the slider formula.
            EXPECT_EQ(node->params[k], p.def);
            // Messages 0 to 2 are numbered like the parameters, so k serves as the message itself.
            // The handler returns the current value through a and leaves the label in the world's
            // buffer as a length byte followed by the text.
            double a = 0;
            SendHandlerMessage(node, k, &a);
            EXPECT_EQ(a, p.def);
            // Read the label before sending anything else: the world has this one buffer, and
            // another message may write to it.
            const uint8_t* b = n.world->labelBuffer;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 1), b[0]), p.label);
            // The two ends fix lo and hi, and the inner point shows that the map is linear. 0.53
            // also tells truncation from rounding: on 0 to 32 it gives 16.96, which must become 16
            // and not 17.
            for (double s : {0.0, 0.53, 1.0}) {
                // All three sliders get the same value although one parameter is looked at per
                // pass. The array is refilled each time, so a handler that writes through its
                // pointers cannot disturb the next pass.
                double sl[kParams] = {s, s, s};
                // The slider message sets the node's parameters together. Without this copy, the
                // defaults of the later slots, and the −1 of missing ones, would be gone by the
                // time the outer loop reaches them.
                double kept[kParams];
                std::copy(node->params, node->params + kParams, kept);
                SendHandlerMessage(node, kMsgSetFromSliders, &sl[0], &sl[1], &sl[2]);
                // Written as offset plus width, the form the table's comment gives. For "Sides ",
                // 2 to 22, slider 0.53 makes 2 + 10.6 = 12.6, truncated to 12 in the comparison
                // below.
                const double v = p.lo + s * (p.hi - p.lo);
                // The small tolerance allows the handler to order its arithmetic differently. It
                // does not soften the whole-number check, where a wrong result is off by at least
                // 1.
                EXPECT_NEAR(node->params[k], p.integer ? std::trunc(v) : v, 1e-12) << "slider " << s;
                std::copy(kept, kept + kParams, node->params);
            }
        }
    }
}

}  // namespace

TEST(SpatialRows, NamesLabelsSliderMapsDefaultsAndMessageSixAreTheLibrarys) {
    check_rows(kF31, kRows, std::size(kRows));
}

TEST(SpatialRows, TwoOutputRowsAreTheLibrarys) {
    // The output kind is stated row by row and not assumed for the family: " Ocean & Foam" expects
    // 1 where the other rows expect 8.
    check_rows(kF32, kF32Rows, std::size(kF32Rows));
    // The spherical projection's variant starts at 0.
    SpatialNode n(kF32, 14);
    // A new node might hold 0 already, so the flag is set to something else first; otherwise the
    // check would pass even if message 6 never touched it.
    n.node->componentFlag = 3;
    SendHandlerMessage(n.node.get(), kMsgDefaults);
    EXPECT_EQ(n.node->componentFlag, 0);
}

TEST(SpatialRows, ThreeOutputRowsAreTheLibrarys) {
    // The table describes the state after construction, so its slider maps belong to the starting
    // mode: " 3D Tile" starts in mode 1 with periods from 0 to 128, and " 3D Rotate" in mode 0
    // with angles in radians. The maps of their other modes are checked in a separate test below.
    check_rows(kF33, kF33Rows, std::size(kF33Rows));
}

TEST(SpatialRows, SpatialColourRowsAreTheLibrarys) {
    check_rows(kF34, kF34Rows, std::size(kF34Rows));
    // Message 5 is the exact inverse of message 4 (the polygon's a = (p1 − 2)/20).
    for (const ExpectedRow& e : kF34Rows) {
        // Every row gets a fresh node, and its mode stays as built, so writing and reading the
        // sliders go through the same map.
        SpatialNode n(kF34, e.id);
        // Three different positions, so that two parameters swapped in either direction of the
        // trip would show up as a mismatch.
        double a = 0.35, b = 0.6, c = 0.85;
        SendHandlerMessage(n.node.get(), kMsgSetFromSliders, &a, &b, &c);
        // −1 lies outside the slider range, so a labelled slot the handler fails to answer keeps
        // it and misses the expected value.
        double ra = -1, rb = -1, rc = -1;
        SendHandlerMessage(n.node.get(), kMsgReadSliders, &ra, &rb, &rc);
        const double expect[3] = {a, b, c};
        const double got[3] = {ra, rb, rc};
        for (int k = 0; k < kParams; ++k) {
            // Missing parameters are passed over: nothing is claimed about what the read message
            // leaves for them.
            if (!e.p[k].label) continue;
            // Truncation loses the fraction, so the slider comes back at the position of the whole
            // number and not where it was set. For the looper's "Iterations ", 0 to 128, slider
            // 0.35 gives 44.8, kept as 44, and reads back as 44/128 = 0.34375. Other parameters
            // return the position that was sent.
            const double want = e.p[k].integer ? (std::trunc(e.p[k].lo + expect[k] * (e.p[k].hi - e.p[k].lo)) - e.p[k].lo) /
                                                     (e.p[k].hi - e.p[k].lo)
                                               : expect[k];
            EXPECT_NEAR(got[k], want, 1e-12) << e.name << " parameter " << k + 1;
        }
    }
}

// The same component maps its sliders differently by option mode, and the tile changes its labels
// too. Each case goes from slider to parameter and back, so both messages have to look at the
// mode; a reader stuck on one map would fail in the other mode.
TEST(SpatialRows, ThreeOutputSliderMapsFollowTheOptionMode) {
    constexpr double pi = 3.141592653589793;
    struct Case {
        short id;
        uint8_t mode;
        // One slider position for all three parameters, which is possible because the three share
        // a map. In degrees 0.75 gives 360·0.75 − 180 = 90; in radians it gives 3π − 2π = π.
        double s, p;             // slider → parameter (all three)
        // An empty list leaves three null pointers, and the label check then skips the case. The
        // tile names its labels in both modes, since periods turn into percentages when the mode
        // is 0.
        const char* labels[3];  // null: the mode's labels are the row's
    } cases[] = {
        {2, 1, 0.75, 90, {}},                      // degrees: 360s − 180
        {2, 0, 0.75, 4 * pi * 0.75 - 2 * pi, {}},  // radians
        {55, 1, 0.5, 64, {"Tile X period ", "Tile Y period ", "Tile Z period "}},
        {55, 0, 0.5, 0.5, {"Tile X % ", "Tile Y % ", "Tile Z % "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "f33/" << c.id << " mode " << int(c.mode));
        SpatialNode n(kF33, c.id);
        // The mode is written straight into the node after construction. Sending message 6
        // afterwards would spoil the tile's mode 0 case, because that message sets the tile to
        // mode 1 whatever it held.
        n.node->optionMode = c.mode;
        double a = c.s, b = c.s, d = c.s;
        SendHandlerMessage(n.node.get(), kMsgSetFromSliders, &a, &b, &d);
        // For the tile, slider 0.5 means 64 in mode 1, where the range is 0 to 128, but stays 0.5
        // in mode 0, where slider and parameter coincide.
        for (int k = 0; k < kParams; ++k) EXPECT_NEAR(n.node->params[k], c.p, 1e-12) << k;
        double r[3] = {-1, -1, -1};
        SendHandlerMessage(n.node.get(), kMsgReadSliders, &r[0], &r[1], &r[2]);
        // Reading must undo the same mode's map: 90 degrees gives (90 + 180)/360 = 0.75. As
        // before, the −1 start exposes a slot that was not answered.
        for (double v : r) EXPECT_NEAR(v, c.s, 1e-12);
        for (short k = 0; k < kParams; ++k) {
            // Labels are requested after the mode was changed, so they have to be chosen when the
            // message arrives and not fixed at construction.
            if (c.labels[k]) {
                EXPECT_EQ(n.label(k), c.labels[k]);
            }
        }
    }
}

// What message 6 does to the mode byte depends on the component. Scale, rotate and the holder keep
// zero and turn any other value into 1, as 7, 3 and 9 show; the tile ends at 1 from either side,
// even from 0.
TEST(SpatialRows, ThreeOutputMessageSixSetsOptionBytes) {
    struct Case {
        short id;
        // The byte before the message and the one expected after it. The zero cases matter as much
        // as the others: they show that the mode is normalised for the first three components, not
        // simply switched on.
        uint8_t before, mode;
    } cases[] = {{0, 7, 1}, {0, 0, 0}, {2, 3, 1}, {2, 0, 0}, {kHolderId, 9, 1}, {kHolderId, 0, 0}, {55, 0, 1}, {55, 4, 1}};
    for (const Case& c : cases) {
        SpatialNode n(kF33, c.id);
        n.node->optionMode = c.before;
        // Set to a value other than 0, so that the tile's reset below is a real change and not the
        // state the node began with.
        n.node->componentFlag = 5;
        SendHandlerMessage(n.node.get(), kMsgDefaults);
        EXPECT_EQ(n.node->optionMode, c.mode) << c.id << " from " << int(c.before);
        // The flag is examined for the tile alone; for the other ids the test leaves open whether
        // message 6 touches it.
        if (c.id == 55) {
            EXPECT_EQ(n.node->componentFlag, 0);
            // The popup kind has to survive the message that resets the flag and the mode: it is
            // the same 2 that the tile's row promises for a new node.
            EXPECT_EQ(n.node->modeListKind, 2);
        }
    }
}
