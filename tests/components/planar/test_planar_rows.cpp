// The f21, f22, f23, f24 and f25 components built so far as their descriptions list them:
// names, labels, slider ranges, defaults, whole-number parameters and what
// message 6 sets. Typed from the descriptions, never from the code's table,
// and checked through the handler messages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "components/expected_params.h"
#include "components/family_tables.h"
#include "planar_fixture.h"

namespace {

// The same double as M_PI, spelled out so the table needs no macro from cmath. The ranges and
// defaults below are multiples or fractions of it, such as kPi / 2 or 2 * kPi, so its last digits
// matter to comparisons that allow little or no rounding.
constexpr double kPi = 3.141592653589793;

// One component as a freshly built node should look. The rows below are filled by position, so the
// order of these members is part of the table: two swapped int members would still compile and
// would shift the meaning of the trailing numbers in the rows.
struct ExpectedRow {
    // The pair is the key, not the id alone: kF21 id 0 is " Ax+By+C" while kF23 id 0 is " RGB
    // Pict/Movie". An id with no component of its own may be listed too, as f24's 100 and 200 are,
    // with the values of the row it falls back to.
    short type, id;
    // Compared as written, including the leading space and the trailing one that some names carry:
    // f21's " Distance" has none at the end, while f21's " Crystal noise " has one. An empty
    // string is a real expectation here, used by the holder rows of f21, f23 and f25.
    const char* name;
    // Slot k describes parameter k + 1, with label, low end, high end, default and whole-number
    // flag in that order. A row may give fewer than three entries. The rest are initialised from
    // an empty list, and expect_params still receives three, so " Min+Max" with {} also checks
    // that its parameters are absent.
    ExpectedParam p[3];
    // The mode a new node starts in, not the one it has after message 6. It is 0 except for a few
    // rows such as f21's 43 and 56, which start at 1. The listed ranges belong to that starting
    // mode, which is why " Mountain Ranges" has a frequency up to 100.
    int optionKind, optionMode;
    // A plain yes or no. The node's own field is reduced with != 0 before the comparison, so a row
    // does not depend on which non-zero value the node stores.
    bool rare;
    // It is 8 for the bulk of the table. The packed operators are where it varies: several have 1,
    // and f23's 35 and 46 have 5. Outside them, f23's 39 has 1 and f24's 53 has 14, so copying a
    // neighbouring row is not enough for those.
    int inputKind;
    // Constant within f21 (1), f22 (8) and f25 (13), but not within the other two: f23 has 14 with
    // 9 for ids 10 and 44, and f24 has 16, 11 or 12. It has to be set row by row there.
    int outputKind;
};

// These shorthands expand to one ExpectedParam initialiser and fix the label with its trailing
// space and the false whole-number flag. They do not fix a slot: the place in the row decides
// which parameter is meant, so AMP is the first parameter of " Perlin noise" but the third of "
// Distance".
#define AMP(lo, hi, d) {"Amplitude ", lo, hi, d, false}
// The range is an argument because it differs between components, from 0..2 in " Hexagonal
// Mirrors" to -32..32 in many noises. Labels such as "Phase X " or "Radial phase " are written out
// in their rows, since the comparison would fail on the shorter text.
#define PHASE(lo, hi, d) {"Phase ", lo, hi, d, false}
// A default may be an expression, as in FREQ(0.125, 8, kPi / 2) for " Facet". The upper end is the
// one for the row's starting option mode; components with a wavelength mode have another upper end
// there.
#define FREQ(lo, hi, d) {"Frequency ", lo, hi, d, false}
// For the label "Scale " alone. A row with "Scale Y " next to it writes that entry in full, as "
// XYza Tiles" does, or uses the two-axis macro below.
#define SCALE(lo, hi, d) {"Scale ", lo, hi, d, false}
// The label is made by joining adjacent string literals, so axis must be a literal and must bring
// its own trailing space: "X " gives "Scale X " and "x " gives "Scale x ". A variable passed here
// would not compile. The case of the letter differs between components and is part of the check.
#define SCALE_XY(axis, lo, hi, d) {"Scale " axis, lo, hi, d, false}
// The default is fixed at 0, so this fits only centred offsets. " Ring Space" starts at 1 and "
// Outer Mirror N" at 2, which is why those two spell the entry out.
#define OFFX(lo, hi) {"Offset x ", lo, hi, 0, false}
// Default fixed at 0 as for x. " Random disk packing " starts at -0.5 and therefore has a full
// entry beside an OFFX.
#define OFFY(lo, hi) {"Offset y ", lo, hi, 0, false}
// The range is fixed at 0..1 and only the default varies: 0.5 in many f24 rows, 0.25 in " Tech
// Noise #" and 0.444 in " Orthogonal Maze".
#define CYCLE(d) {"Color Cycle ", 0, 1, d, false}
// For the picture and movie inputs, which share the upper end 4 and the default 1. Only the low
// end varies: 0 for the unblurred ones, 0.125 for f21's blurred input and 0.0625 for f24's. Other
// "Size " sliders have other ranges and are written out.
#define SIZE(lo) {"Size ", lo, 4, 1, false}
// Low end 0 and default 1; the high end is 4 in the f21 picture rows and 2 in the f23 and f24
// ones. " RGB foliage" has a contrast of 0..4 in f23, written out in its own row.
#define CONTRAST(hi) {"Contrast ", 0, hi, 1, false}
// A slider from 0 to 1 that starts at its top, and not a whole-number parameter although its ends
// are whole: the last member is false, so positions in between are expected to be kept.
#define TILING {"Tiling ", 0, 1, 1, false}
// Takes no argument because the two blurred inputs, f21's 34 and f24's 59, agree on both range and
// default.
#define BLUR {"Blur ", 0, 1, 0.5, false}
// Serves the f24 shapes, where the low end is 0 and the default differs. The radius entries of
// f22, f23 and f25 are written out in their rows, some of them with other labels such as
// "Inversion Radius ".
#define RADIUS(lo, hi, d) {"Radius ", lo, hi, d, false}
// Half a turn either way, in radians. The mirrors and " Orbiters" use the same label with other
// ends (2 * kPi and 2), so this macro must not be used for those even though the text matches.
#define ROTATION(d) {"Rotation ", -kPi, kPi, d, false}

// The rows are independent: the test below builds a new node from each, so their order and
// grouping are free, and a new component is covered once it has a row. To read one, take " Min <->
// Max": amplitude 0.125..2 starting at 1, then "Min to Max " 0..1 starting at 1, then "Smoothing "
// 0..8 starting at 0, option kind 0, mode 0, not rare, input 8, output 1.
const ExpectedRow kRows[] = {
    // f21 arithmetic and the holder
    {kF21, 0, " Ax+By+C", {{"Scale X ", -16, 16, 1, false}, {"Scale Y ", -16, 16, 1, false}, {"Add    ", -8, 8, 0, false}}, 3, 0, false, 8, 1},
    {kF21, 1, " Distance*(x + y)", {{"Offset ", -2, 2, 0, false}, AMP(-2, 2, 0)}, 0, 0, false, 8, 1},
    {kF21, 2, " Multiply (x+A)*(y+B)", {{"Offset x ", -kPi, kPi, 0, false}, {"Offset y ", -kPi, kPi, 0, false}}, 0, 0, false, 8, 1},
    {kF21, 10, " Difference", {AMP(0.5, 2, 1)}, 0, 0, false, 8, 1},
    {kF21, 17, " Min <-> Max", {AMP(0.125, 2, 1), {"Min to Max ", 0, 1, 1, false}, {"Smoothing ", 0, 8, 0, false}}, 0, 0, false, 8, 1},
    {kF21, 22, " Min+Max", {}, 0, 0, false, 8, 1},
    {kF21, 44, " Interpolate", {{"Interpolate ", 0, 1, 0.5, false}}, 0, 0, false, 8, 1},
    {kF21, 45, " Distance squared", {}, 0, 0, false, 8, 1},
    {kF21, 58, " Max(x,x*A+y) ", {{"x weight ", 0, 1, 0.5, false}, {"Offset y ", -kPi, kPi, 0, false}, {"Smoothing ", 0, 8, 0.5, false}}, 0, 0, false, 8, 1},
    {kF21, 127, "", {{"Scale ", 0, 1, 1, false}, {"Iterations ", 0, 32, 0, true}}, 0, 0, false, 8, 1},
    // f21 noises
    {kF21, 11, " Random noise", {AMP(0, 1.5, 1), PHASE(-32, 32, 0), FREQ(0, 32, 2)}, 0, 0, false, 8, 1},
    {kF21, 12, " Fractal noise", {AMP(-2, 4, 1), PHASE(-32, 32, 0), FREQ(0, 32, 0.5)}, 2, 0, true, 8, 1},
    {kF21, 21, " Low Freq noise", {AMP(0, 4, 1), FREQ(-2, 2, 1), PHASE(-32, 32, 0)}, 0, 0, false, 8, 1},
    {kF21, 25, " Perlin noise", {AMP(0, 4, 1), {"Level ", 0, 2, 0.5, false}, FREQ(0, 32, 1)}, 2, 0, false, 8, 1},
    {kF21, 26, " Bump noise", {AMP(0, 8, 2), PHASE(-8, 8, 0.5), FREQ(0, 32, 2)}, 0, 0, false, 8, 1},
    {kF21, 27, " Zebra noise", {AMP(0.25, 2, 1), {"Thickness ", 0, 2, 0.5, false}, FREQ(0.25, 8, 2)}, 0, 0, false, 8, 1},
    {kF21, 28, " Fractal Lines", {AMP(0.25, 2, 1), PHASE(-32, 32, 0), FREQ(0.125, 4, 1)}, 0, 0, true, 8, 1},
    {kF21, 32, " Pyramids", {AMP(0, 4, 1), PHASE(-32, 32, 0), FREQ(0, 4, 1)}, 0, 0, false, 8, 1},
    {kF21, 39, " Crystal noise ", {AMP(0, 8, 1), PHASE(-32, 32, 0), FREQ(0, 8, 1)}, 2, 0, true, 8, 1},
    {kF21, 43, " MultiFractal noise", {AMP(0, 4, 1), PHASE(-32, 32, 0), FREQ(0, 32, 0.5)}, 2, 1, true, 8, 1},
    {kF21, 46, " Cellular", {AMP(0, 8, 4), PHASE(-32, 32, 0), FREQ(0, 32, 0.5)}, 2, 0, false, 8, 1},
    {kF21, 47, " Ridged fractal noise", {AMP(0, 16, 1), {"Smoothing ", 0, 1, 1, false}, FREQ(0, 32, 0.5)}, 2, 0, true, 8, 1},
    {kF21, 48, " Maze ", {AMP(0, 2, 1), {"Style ", 0, 1, 0, false}, FREQ(0, 8, 2)}, 0, 0, false, 8, 1},
    {kF21, 52, " Ridged noise", {AMP(-4, 4, 2), {"Octaves ", 1, 128, 16, false}, FREQ(0, 32, 0.5)}, 2, 0, true, 8, 1},
    {kF21, 53, " Multi Perlin noise", {AMP(-12, 12, 4), {"Octaves ", 1, 64, 4, false}, FREQ(0, 32, 1)}, 2, 0, false, 8, 1},
    // f21 rock, crater and volcano noises (Mountain Ranges starts in the wavelength mode: 0..100)
    {kF21, 20, " Facet", {FREQ(0.125, 8, kPi / 2), AMP(-2, 2, 1), PHASE(-32, 32, 0)}, 0, 0, false, 8, 1},
    {kF21, 24, " Techno", {FREQ(0, 2, 1), PHASE(-32, 32, 1), {"Power ", 1, 10, 4, false}}, 0, 0, false, 8, 1},
    {kF21, 29, " Star Field ", {AMP(-2, 4, 1), PHASE(-32, 32, 0), FREQ(0.0625, 32, 8)}, 0, 0, false, 8, 1},
    {kF21, 42, " Craters", {AMP(0.125, 4, 1), PHASE(-32, 32, 0), FREQ(0.125, 8, 2)}, 0, 0, false, 8, 1},
    {kF21, 49, " Sparse fractal rocks", {AMP(0, 8, 1), {"Sparseness ", 0, 1, 0.75, false}, FREQ(0, 32, 0.5)}, 2, 0, true, 8, 1},
    {kF21, 50, " Eroded Fractal", {AMP(0, 8, 1), {"Erosion level ", 0, 1, 0.5, false}, FREQ(0, 32, 0.5)}, 2, 0, true, 8, 1},
    {kF21, 54, " Lunar rocks", {AMP(0, 4, 1), PHASE(-32, 32, 0), FREQ(0, 32, 2)}, 2, 0, true, 8, 1},
    {kF21, 55, " Bubble rocks", {AMP(0, 4, 1), PHASE(-32, 32, 0), FREQ(0, 32, 2)}, 2, 0, true, 8, 1},
    {kF21, 56, " Mountain Ranges", {AMP(0, 16, 4), {"Roughness ", 0, 1, 0.5, false}, FREQ(0, 100, 1)}, 2, 1, true, 8, 1},
    {kF21, 57, " Stone Clusters ", {AMP(0, 16, 1), PHASE(-32, 32, 0), FREQ(0, 32, 0.5)}, 2, 0, true, 8, 1},
    {kF21, 59, " Stratified rocks", {AMP(0, 4, 1), PHASE(-32, 32, 0), FREQ(0, 32, 2)}, 0, 0, true, 8, 1},
    {kF21, 60, " Volcanoes ", {AMP(-16, 16, 4), {"Displacement ", 0, 1, 0.5, false}, FREQ(0, 16, 0.5)}, 2, 0, true, 8, 1},
    // f21 picture and movie inputs
    {kF21, 30, " Pict/Movie", {SIZE(0), CONTRAST(4), TILING}, 0, 0, false, 8, 1},
    {kF21, 31, " Pict/Movie SymTiled ", {SIZE(0), CONTRAST(4)}, 0, 0, false, 8, 1},
    {kF21, 34, " Blurred Pict/Movie ", {SIZE(0.125), CONTRAST(4), BLUR}, 0, 0, false, 8, 1},
    // f23 and f24 picture and movie inputs
    {kF23, 0, " RGB Pict/Movie", {SIZE(0), CONTRAST(2), TILING}, 0, 0, false, 8, 14},
    {kF23, 1, " RGB Pict/Movie mirror", {SIZE(0), CONTRAST(2)}, 0, 0, false, 8, 14},
    {kF23, 34, " Pict/Movie Overlay ", {SIZE(0), {"Tile X ", 0, 1, 1, false}, {"Tile Y ", 0, 1, 0, false}}, 0, 0, false, 8, 14},
    {kF24, 42, " RGBa Pict/Movie", {SIZE(0), CONTRAST(2), TILING}, 0, 0, false, 8, 16},
    {kF24, 59, " RGBa Blurred Pict/Movie ", {SIZE(0.0625), CONTRAST(2), BLUR}, 0, 0, false, 8, 16},
    // f21 planar patterns (range class 1: list 2121, message 6 leaves the option mode)
    {kF21, 3, " Distance", {OFFX(-4, 4), OFFY(-4, 4), AMP(-16, 16, 1)}, 0, 0, false, 8, 1},
    {kF21, 4, " Grid", {SCALE_XY("X ", 0, 16, 4), SCALE_XY("Y ", 0, 16, 4), AMP(0.5, 16, 4)}, 1, 0, false, 8, 1},
    {kF21, 5, " Sin x * Sin y", {AMP(-4, 16, 0), {"Phase X ", -16, 16, 0, false}, {"Phase Y ", -16, 16, 0, false}}, 0, 0, false, 8, 1},
    {kF21, 6, " x + A Sin y ", {AMP(0, 2, 0.25), FREQ(-4, 4, kPi)}, 0, 0, false, 8, 1},
    {kF21, 7, " Radial", {FREQ(0.5, 12, 1)}, 0, 0, false, 8, 1},
    {kF21, 8, " Hexa sines", {AMP(0.125, 4, 1)}, 0, 0, false, 8, 1},
    {kF21, 9, " Hexa grid", {FREQ(0.01, 3, 1), AMP(0.5, 6, 3), PHASE(-32, 32, 0)}, 0, 0, false, 8, 1},
    {kF21, 13, " Circles", {FREQ(0.0625, 2 * kPi, kPi / 2), {"Size ", 0, 1.5, 1, false}, {"Power ", 0.25, 8, 2, false}}, 0, 0, false, 8, 1},
    {kF21, 14, " Dynamo", {{"Rotation ", -2, 2, 1, false}, {"Phase X ", -2, 2, 0, false}, {"Phase Y ", -2, 2, 0, false}}, 0, 0, false, 8, 1},
    {kF21, 15, " Ripples", {{"Ripples ", 0, 6, 1, false}, PHASE(-32, 32, 1), SCALE(1, 16, kPi)}, 1, 0, false, 8, 1},
    {kF21, 16, " Sin x + Sin y", {FREQ(0, 8, 1), {"Phase X ", -8, 8, 1, false}, {"Phase Y ", -8, 8, 1, false}}, 0, 0, false, 8, 1},
    {kF21, 18, " Random Cones ", {AMP(-4, 4, 2), {"Cone size ", 1, 6, 3, false}, FREQ(0, 6, 1)}, 0, 0, false, 8, 1},
    {kF21, 19, " Bubbles", {AMP(-8, 8, 2), {"Bubble Size ", 0.125, 1, 1, false}, FREQ(0, 8, 2)}, 0, 0, false, 8, 1},
    {kF21, 23, " Random Squares", {SCALE_XY("X ", -8, 8, 1), SCALE_XY("Y ", -8, 8, 1), AMP(0.125, 4, 0.5)}, 0, 0, false, 8, 1},
    {kF21, 33, " Line", {{"Rotation ", -kPi, kPi, 0, false}, AMP(0, 4, 1), {"Width ", 0.1, 8, 2, false}}, 1, 0, false, 8, 1},
    {kF21, 35, " Hexagons", {AMP(0, 8, 2), PHASE(-32, 32, 0), FREQ(0, 8, 2)}, 0, 0, false, 8, 1},
    {kF21, 38, " Lozenge", {AMP(1, 8, 4), {" width ", 0.125, 4, 1, false}, {" height ", 0.125, 4, 1, false}}, 1, 0, false, 8, 1},
    {kF21, 41, " Gaussian Dot", {AMP(0, 16, 4), {"Size ", 0.25, 2 * kPi, kPi, false}}, 0, 0, false, 8, 1},
    // f21 branching and lightning
    {kF21, 36, " Circuitry", {AMP(0, 8, 4), PHASE(-32, 32, 0), SCALE(0, 4, 1)}, 0, 0, false, 8, 1},
    {kF21, 37, " ZigZag", {AMP(0, 8, 4), PHASE(-32, 32, 0), SCALE(0, 4, 1)}, 0, 0, false, 8, 1},
    {kF21, 40, " Smooth Entrelas", {AMP(0, 8, 4), PHASE(-32, 32, 0), SCALE(0, 4, 1)}, 0, 0, false, 8, 1},
    {kF21, 51, " Lightning", {AMP(-2, 2, 0.5), {"Rotation ", -kPi, kPi, -0.5, false}, {"Offset ", -2 * kPi, 2 * kPi, 2, false}}, 0, 0, false, 8, 1},
    // f21 mode components: p1 labelled by the mode's entry of lists 2101 and 2102
    {kF21, 61, " Math tools #", {{"x - y ", 0, 28, 0.5, true}}, 0, 0, false, 8, 1},
    {kF21, 62, " Shapes #", {{"Disk linear ", 0, 30, 1, true}, {"Radius ", 0, 32, kPi, false}, AMP(0, 64, 8)}, 1, 0, false, 8, 1},
    {kF21, 63, " Tech Noise #", {{"City Plan Sharp #", 0, 37, 0, true}, AMP(0, 16, 4), FREQ(0, 32, 2)}, 5, 0, false, 8, 1},
    // f23
    {kF23, 2, " RGB plain color", {{"Red ", 0, 8, 0, false}, {"Green ", 0, 8, 2, false}, {"Blue ", 0, 8, 6, false}}, 0, 0, false, 8, 14},
    {kF23, 31, " Shaded plain color", {{"Red ", 0, 8, 0, false}, {"Green ", 0, 8, 2, false}, {"Blue ", 0, 8, 6, false}}, 0, 0, false, 8, 14},
    {kF23, 4, " RGB color shade", {{"Hue Rotate ", 0, 2 * kPi, kPi, false}, {"Saturation ", 0, 1, 0.5, false}, {"Luminance Pan x<->y ", 0, 1, 0.75, false}}, 0, 0, false, 8, 14},
    {kF23, 3, " RGB color gradient", {{"Angle red ", -kPi, kPi, 0, false}, {"Angle green ", -kPi, kPi, 0, false}, {"Angle blue ", -kPi, kPi, 0, false}}, 0, 0, false, 8, 14},
    {kF23, 5, " RGB main gradient", {{"Scale x ", 0, 2, 1, false}, {"Scale y ", 0, 2, 0, false}}, 0, 0, false, 8, 14},
    {kF23, 26, " Shaded main gradient", {{"Gradient Scale X ", 0, 2, 1, false}, {"Luminance Scale Y ", 0, 1, 0.5, false}, {"Gradient Offset ", -2, 2, 0, false}}, 0, 0, false, 8, 14},
    {kF23, 42, " Indexed gradient", {{"Gradient Scale X ", 0, 2, 1, false}, {"Luminance Scale Y ", 0, 1, 0, false}, {"Gradient Index ", 0, 37, 0, true}}, 0, 0, false, 8, 14},
    {kF23, 45, " Y indexed gradient", {{"Scale ", 0, 2, 1, false}, {"Gradient index mod % ", 0, 1, 0, false}}, 0, 0, false, 8, 14},
    {kF23, 43, " Bezier main gradient", {{"Input range ", 1, 64, 8, false}, {"Offset ", -16, 16, 0, false}, {"Output range ", 1, 64, 8, false}}, 0, 0, false, 8, 14},
    {kF23, 39, " Max to gradient", {{"Amplitude X ", 0, 2, 0, false}, {"Amplitude Y ", 0, 2, 0.5, false}}, 0, 0, false, 1, 14},
    {kF23, 30, " Techno boxes", {AMP(0, 8, 4), {"Skew ", 0, 2, 1, false}, FREQ(0, 4, 2)}, 0, 0, false, 8, 14},
    {kF23, 28, " Color Pyramids", {AMP(0, 8, 4), PHASE(-16, 16, 0), FREQ(0, 8, 1)}, 0, 0, false, 8, 14},
    {kF23, 127, "", {{"Scale ", 0, 1, 1, false}, {"Iterations ", 0, 32, 0, true}}, 0, 0, false, 8, 14},
    // f23 packed operators and the Looper
    {kF23, 6, " Packed RGB Crossfade", {{" Interpolate ", 0, 1, 0.5, false}}, 0, 0, false, 1, 14},
    {kF23, 7, " Packed Depth sort ", {}, 0, 0, false, 8, 14},
    {kF23, 15, " Packed RGB Multiply ", {{"A amount ", 0, 1, 1, false}, {"B offset ", 0, 1, 0, false}}, 0, 0, false, 1, 14},
    {kF23, 16, " Packed RGB Add", {{"Level in1 ", 0, 2, 1, false}, {"Level in2 ", 0, 2, 1, false}}, 0, 0, false, 1, 14},
    {kF23, 35, " Packed RGB Max", {{"Level in1 ", 0, 2, 1, false}, {"Level in2 ", 0, 2, 1, false}, {"Feather % ", 0, 1, 0, false}}, 0, 0, false, 5, 14},
    {kF23, 46, " Packed RGB Min", {{"Level in1 ", 0, 2, 1, false}, {"Level in2 ", 0, 2, 1, false}, {"Feather % ", 0, 1, 0, false}}, 0, 0, false, 5, 14},
    {kF23, 44, " Looper", {{"Iterations ", 0, 128, 0, true}, {"Count Multiplier ", 0, 4, 1, false}}, 0, 0, false, 8, 9},
    // f23 hue fields and colour noises
    {kF23, 8, " RGB Random Fractal", {AMP(0, 2, 1), PHASE(-16, 16, 0), FREQ(0, 2, 0.5)}, 0, 0, false, 8, 14},
    {kF23, 18, " RGB concentric hues ", {{"Hue Rotation ", -1, 1, 0, false}, {"Saturation ", 0, 1, 1, false}, FREQ(0, 2, 1)}, 0, 0, false, 8, 14},
    {kF23, 19, " RGB linear hues", {{"Hue Rotation ", -1, 1, 0, false}, {"Saturation ", 0, 1, 1, false}, FREQ(0, 4, 1)}, 0, 0, false, 8, 14},
    {kF23, 20, " RGB radial hues", {{"Hue Rotation ", -1, 1, 0, false}, {"Saturation ", 0, 1, 1, false}}, 0, 0, false, 8, 14},
    {kF23, 21, " RGB soft random hues", {{"Hue Rotation ", -1, 1, 0, false}, {"Saturation ", 0, 1, 1, false}, FREQ(0, 8, 1)}, 0, 0, false, 8, 14},
    {kF23, 27, " Color Bubbles", {{"Saturation ", 0, 1, 0.5, false}, {"Shade ", 0, 1, 0, false}, FREQ(0, 8, 2)}, 0, 0, false, 8, 14},
    {kF23, 29, " String noise", {{"Thickness ", 0, 2, 1, false}, {"Hues ", 0, 1, 0.5, false}, FREQ(0.0625, 8, 2)}, 0, 0, false, 8, 14},
    {kF23, 36, " RGB Multi Perlin random", {AMP(-8, 8, 4), {"Octaves ", 1, 32, 4, false}, FREQ(0, 16, 2)}, 0, 0, false, 8, 14},
    {kF23, 37, " RGB MultiFractal", {AMP(0, 2, 1), PHASE(-16, 16, 0), FREQ(0, 16, 2)}, 0, 0, false, 8, 14},
    {kF23, 38, " Lunar rocks", {AMP(0, 2, 1), PHASE(-32, 32, 0), FREQ(0, 16, 2)}, 0, 0, false, 8, 14},
    {kF23, 40, " RGB grass", {AMP(0, 1, 1), {"Skew angle ", -kPi, kPi, 0, false}, FREQ(1, 32, 16)}, 0, 0, false, 8, 14},
    {kF23, 41, " RGB foliage", {{"Contrast ", 0, 4, 1, false}, {"Hues Offset ", 0, 1, 0, false}, FREQ(0, 32, 2)}, 0, 0, false, 8, 14},
    // f23 projections
    {kF23, 9, " 3D Axonometric", {{"Scale X ", 0, 2, 1, false}, {"Scale Y ", 0, 2, 1, false}}, 0, 0, false, 8, 14},
    {kF23, 10, " 3D z set", {{"Z value ", -16, 16, 1, false}}, 0, 0, false, 8, 9},
    {kF23, 22, " Spherical", {{"Radius ", 0, 100.53096491487338, kPi, false}, OFFX(-kPi, kPi), OFFY(-kPi, kPi)}, 0, 0, false, 8, 14},
    {kF23, 12, " 3D plane ", {{"Banking X ", -kPi / 2, kPi / 2, 0, false}, {"Plane Offset ", -16, 16, -2, false}, {"Z slope ", -kPi, kPi, 0, false}}, 0, 0, false, 8, 14},
    {kF23, 11, " 3D sphere", {OFFX(-16, 16), OFFY(-16, 16), {"Offset z ", -32, 32, 0, false}}, 0, 0, false, 8, 14},
    {kF23, 32, " 3D ellipsoid", {{"Radius ", 0.125, 24, kPi, false}, {"Vertical skew ", 0, 8, 1, false}, {"Offset z ", -32, 32, 0, false}}, 0, 0, false, 8, 14},
    {kF23, 13, " 3D tube", {OFFX(-16, 16), OFFY(-16, 16), {"Radius ", 0.125, 24, 2 * kPi, false}}, 0, 0, false, 8, 14},
    {kF23, 33, " 3D box", {{"Size y ", 0.25, 4 * kPi, kPi, false}, {"Size zx ", 0.25, 4 * kPi, kPi, false}, {"Offset z ", -32, 32, 0, false}}, 0, 0, false, 8, 14},
    {kF23, 14, " 3D cube", {{"Angle xy ", -2 * kPi, 2 * kPi, 0, false}, {"Angle zx ", -2 * kPi, 2 * kPi, 0, false}, {"Offset z ", -32, 32, 0, false}}, 0, 0, false, 8, 14},
    {kF23, 17, " 3D room", {{"Offset z ", -16, 16, 4, false}, {"Angle zx ", -2 * kPi, 2 * kPi, 0, false}, {"Room size ", 0, 16, 4, false}}, 0, 0, false, 8, 14},
    {kF23, 25, " 3D parametric face", {{"Angle xy ", -2 * kPi, 2 * kPi, 0, false}, {"Angle zx ", -2 * kPi, 2 * kPi, 0, false}, {"Offset z ", -32, 32, 0, false}}, 0, 0, false, 8, 14},
    {kF23, 23, " 3D parametric cube", {{"Angle xy ", -2 * kPi, 2 * kPi, 0, false}, {"Angle zx ", -2 * kPi, 2 * kPi, 0, false}, {"Offset z ", -32, 32, 0, false}}, 0, 0, false, 8, 14},
    {kF23, 24, " 3D parametric room", {{"Angle zy ", -2 * kPi, 2 * kPi, 0, false}, {"Angle zx ", -2 * kPi, 2 * kPi, 0, false}, {"Room size ", 0, 16, 4, false}}, 0, 0, false, 8, 14},
    // f24 XYza space and the holder
    {kF24, 0, " XYza Tiles", {SCALE(0, 4, 1), FREQ(0, 16, 1), {"Scale Y ", 0, 2, 1, false}}, 0, 0, false, 8, 11},
    {kF24, 1, " XYza Facet Space ", {SCALE(0, 8, 2), PHASE(-32, 32, 0), FREQ(0, 16, 1)}, 0, 0, false, 8, 11},
    {kF24, 2, " XYza Sparse Spot ", {SCALE(0, 8, 1), {"Sparseness ", 0, 1, 0.5, false}, FREQ(0, 16, 1)}, 0, 0, false, 8, 11},
    {kF24, 3, " XYza Quantizer Spot ", {{"Z Amp % ", 0, 1, 1, false}, {"Mask shape ", 0, 1, 0.5, false}, FREQ(0, 32, 0.5)}, 0, 0, false, 8, 11},
    {kF24, 9, " XYza Tiled Spot ", {SCALE(0, 8, 1), {"Mask shape ", 0, 2, 0.5, false}, FREQ(0, 16, 1)}, 0, 0, false, 8, 11},
    {kF24, 32, " XYza Polar Tile", {{"Size ", 0, 4, 1, false}, {"Tile # ", 1, 32, 8, true}, PHASE(-32, 32, 4)}, 0, 0, false, 8, 11},
    {kF24, 40, " XYza tiled disks", {AMP(0, 4, 1), FREQ(0, 16, 1)}, 0, 0, false, 8, 11},
    {kF24, 41, " XYza jitter disks", {SCALE(0, 8, 1), {"Jitter Amount ", 0, 1, 0.5, false}, FREQ(0, 16, 1)}, 0, 0, false, 8, 11},
    // f24 mazes, Mondrian, tiles and LED arrays
    {kF24, 4, " Mondrian ", {AMP(0, 2, 1), CYCLE(0.5), FREQ(0, 16, 4)}, 0, 0, false, 8, 16},
    {kF24, 100, " Mondrian ", {AMP(0, 2, 1), CYCLE(0.5), FREQ(0, 16, 4)}, 0, 0, false, 8, 16},  // unknown ids: the default
    {kF24, 200, " Mondrian ", {AMP(0, 2, 1), CYCLE(0.5), FREQ(0, 16, 4)}, 0, 0, false, 8, 16},
    {kF24, 5, " Orthogonal Maze", {AMP(0, 2, 1), CYCLE(0.444), FREQ(0, 16, 2)}, 0, 0, false, 8, 16},
    {kF24, 6, " City Blocks ", {AMP(0, 2, 1), CYCLE(0.5), FREQ(0, 16, 4)}, 0, 0, false, 8, 16},
    {kF24, 7, " Hexagonal Maze", {AMP(0, 2, 1), CYCLE(0.5), FREQ(0, 16, 2)}, 0, 0, false, 8, 16},
    {kF24, 17, " Color Triangle Tiles ", {CYCLE(0.5), PHASE(-1, 1, 0), FREQ(0, 8, 1)}, 0, 0, false, 8, 16},
    {kF24, 29, " Color Tiles ", {CYCLE(0.5), PHASE(-1, 1, 0), FREQ(0, 8, 1)}, 0, 0, false, 8, 16},
    {kF24, 18, " Color Hexagonal Tiles ", {CYCLE(0.5), PHASE(-1, 1, 0), FREQ(0, 4, 1)}, 0, 0, false, 8, 16},
    {kF24, 8, " Light LED Array", {AMP(0, 2, 1), {"Style ", 0, 1, 0, false}, FREQ(0, 16, 2)}, 0, 0, false, 8, 16},
    {kF24, 52, " Time R-patchwork", {AMP(0, 1, 0.25), {"Sharpness % ", 0, 1, 0.25, false}, FREQ(0, 8, 1)}, 0, 0, false, 8, 16},
    // f24 tech noise and city maps: the mode's label from lists 2401 and 2402
    {kF24, 56, " Tech Noise #", {{"Cube Grid Sharp #", 0, 27, 2, true}, CYCLE(0.25), FREQ(0, 64, 4)}, 5, 0, false, 8, 16},
    {kF24, 58, " City Maps # (xziy)", {{"Sparse City Sharp #", 0, 9, 4, true}, AMP(0, 4, 1), FREQ(0, 8, 2)}, 5, 0, false, 8, 12},
    // f24 shapes and lines
    {kF24, 21, " Color Polygon N ", {{"Sides ", 2, 22, 5, false}, RADIUS(0, 16, 2), CYCLE(0.5)}, 0, 0, false, 8, 16},
    {kF24, 22, " Color Circle ", {AMP(-8, 8, 4), RADIUS(0, 24, 2), CYCLE(0.5)}, 0, 0, false, 8, 16},
    {kF24, 23, " Color Line ", {ROTATION(kPi / 2), {"Size ", 0, 32, 1, false}, CYCLE(0.5)}, 0, 0, false, 8, 16},
    {kF24, 24, " Color Neon Line ", {ROTATION(kPi / 2), {"Size ", 0, 32, 1, false}, CYCLE(0.5)}, 0, 0, false, 8, 16},
    {kF24, 28, " Interlaced Grid ", {ROTATION(0), CYCLE(0.5), FREQ(0, 16, 1)}, 0, 0, false, 8, 16},
    {kF24, 43, " RGBa half plane ", {ROTATION(0), {"Offset ", -16, 16, 0, false}, CYCLE(0.5)}, 0, 0, false, 8, 16},
    {kF24, 49, " Random Polygons A", {AMP(0, 2, 1), CYCLE(0.5), FREQ(0, 16, 2)}, 0, 0, false, 8, 16},
    {kF24, 50, " Random Polygons B", {AMP(0, 2, 1), CYCLE(0.5), FREQ(0, 16, 2)}, 0, 0, false, 8, 16},
    {kF24, 51, " Gaussian Dot ", {AMP(0, 8, 2), RADIUS(0, 24, 4), CYCLE(0.5)}, 0, 0, false, 8, 16},
    // f24 random meshes and region noises
    {kF24, 19, " Random Circles", {AMP(0, 4, 1), {"Color variance ", 0, 1, 0.5, false}, FREQ(0, 8, 1)}, 0, 0, false, 8, 16},
    {kF24, 20, " Triangle Random Mesh", {AMP(0, 4, 1), {"Color variance ", 0, 1, 0.5, false}, FREQ(0, 16, 1)}, 0, 0, false, 8, 16},
    {kF24, 36, " Random sticks ", {{"Orientation ", 0, 1, 1, false}, {"Color Style ", 0, 1, 0.5, false}, FREQ(0, 16, 1)}, 0, 0, false, 8, 16},
    {kF24, 37, " Color Stars", {AMP(0, 2, 1), {"Color variation % ", 0, 1, 0.5, false}, FREQ(0, 16, 2)}, 0, 0, false, 8, 16},
    {kF24, 38, " Slanted disk noise ", {AMP(0, 1, 1), {"Disk orientation ", 0, 1, 0.5, false}, FREQ(0, 16, 2)}, 0, 0, false, 8, 16},
    // f24 fractal and rock noises
#define ROUGH(d) {"Roughness ", 0, 1, d, false}
#define AMOUNT(d) {"Amount ", 0, 1, d, false}
    {kF24, 10, " Ridged noise ", {AMP(-16, 16, 1), ROUGH(0.5), FREQ(0, 16, 1)}, 0, 0, true, 8, 16},
    {kF24, 11, " Fractal facets", {AMP(-16, 16, 2), ROUGH(0.25), FREQ(0, 16, 1)}, 0, 0, true, 8, 16},
    {kF24, 25, " Dunes ", {AMP(-16, 16, 2), AMOUNT(0.12), FREQ(0, 16, 2)}, 0, 0, false, 8, 16},
    {kF24, 31, " MultiFractal noise ", {AMP(0, 8, 4), ROUGH(0.5), FREQ(0, 16, 2)}, 2, 0, true, 8, 16},
    {kF24, 39, " Sparse MultiFractal ", {AMP(-16, 16, 4), ROUGH(0.5), FREQ(0, 16, 2)}, 0, 0, true, 8, 16},
    {kF24, 46, " Fractal Curves ", {AMP(-16, 16, 1), AMOUNT(0.5), FREQ(0, 16, 1)}, 0, 0, true, 8, 16},
    {kF24, 53, " Vein network ", {AMP(0, 8, 2), ROUGH(0.5), FREQ(0, 16, 1)}, 0, 0, true, 14, 16},
    {kF24, 54, " Fractal Shaded Clouds ", {AMP(0, 4, 2), {"Shadow offset % ", 0, 1, 0.5, false}, FREQ(0, 16, 2)}, 0, 0, true, 8, 16},
    {kF24, 12, " Lunar Granite noise ", {AMP(0, 8, 4), ROUGH(0.5), FREQ(0, 16, 2)}, 0, 0, true, 8, 16},
    {kF24, 13, " Lichen rocks ", {AMP(-16, 16, 1), AMOUNT(0.5), FREQ(0, 16, 1)}, 0, 0, true, 8, 16},
    {kF24, 26, " Rocks ", {AMP(-16, 16, 1), AMOUNT(0.5), FREQ(0, 16, 1)}, 0, 0, true, 8, 16},
    {kF24, 27, " Pebbles ", {AMP(0, 16, 1), ROUGH(0.5), FREQ(0, 16, 2)}, 0, 0, true, 8, 16},
    {kF24, 30, " Dome Rock ", {AMP(-16, 16, 4), AMOUNT(0), FREQ(0, 16, 2)}, 0, 0, true, 8, 16},
    {kF24, 47, " Random Domes", {AMP(-8, 8, 2), {"Dome Shape ", 0, 1, 0.5, false}, FREQ(0, 16, 2)}, 0, 0, true, 8, 16},
    {kF24, 48, " Earth Cracks ", {AMP(-16, 16, 1), AMOUNT(0.5), FREQ(0, 16, 1)}, 0, 0, true, 8, 16},
    // f24 packed operators: absent parameters are −1
    {kF24, 14, " Packed Crossfade", {{" Interpolate ", 0, 1, 0.5, false}}, 0, 0, false, 1, 16},
    {kF24, 15, " Packed Alpha Max", {{"Level balance ", -1, 1, 0, false}, {"Follow in1 ", 0, 1, 0, false}, {"Feather % ", 0, 1, 0.5, false}}, 0, 0, false, 1, 16},
    {kF24, 16, " Packed Alpha blend ", {{"Feather % ", 0, 1, 0.25, false}, {"Add in1 % ", 0, 1, 0, false}, {"Flatten in2 % ", 0, 1, 1, false}}, 0, 0, false, 1, 16},
    {kF24, 35, " Packed Alpha Compose", {{"Feather A ", 0, 2, 1, false}, {"Feather B  ", 0, 2, 1, false}, {"Background Color ", 0, 1, 0.28, false}}, 0, 0, false, 1, 16},
    {kF24, 44, " Packed Add", {{" Level A ", 0, 2, 1, false}, {" Level B ", -2, 2, 1, false}}, 0, 0, false, 1, 16},
    {kF24, 45, " Packed Alpha Mul", {{" Interpolate Color ", 0, 1, 0.5, false}, {" Alpha A offset ", -2, 4, 0, false}, {" Alpha B offset ", -2, 4, 0, false}}, 0, 0, false, 1, 16},
    {kF24, 55, " Packed Alpha Min", {}, 0, 0, false, 8, 16},
    {kF24, 60, " Packed Morph", {{"Interpolate A->B ", 0, 1, 0.5, false}, {"Color Feather % ", 0, 1, 0.5, false}}, 0, 0, false, 1, 16},
    {kF24, 127, " Compiled tree", {{"Blend ", 0, 1, 1, false}, {"Recursion ", 0, 32, 0, true}}, 0, 0, false, 8, 16},
    // f22 plane transforms and the holder
    {kF22, 0, " Skew", {{"Skew Angle ", -kPi, kPi, 0.7853981633974483, false}, {"Skew Amount ", -2, 2, -1.5, false}, SCALE(-2, 4, 1)}, 0, 0, false, 8, 8},
    {kF22, 1, " Sin x, sin y", {AMP(-8, 8, 4), FREQ(0, 16, 0.5)}, 0, 0, false, 8, 8},
    {kF22, 2, " Scale & Offset ", {SCALE(-16, 16, 1), OFFX(-32, 32), OFFY(-32, 32)}, 3, 0, false, 8, 8},
    {kF22, 3, " Rotate A", {{"Angle ", -2 * kPi, 2 * kPi, 0, false}, {"Center x ", -32, 32, 0, false}, {"Center y ", -32, 32, 0, false}}, 4, 0, false, 8, 8},
    {kF22, 4, " x+Asin y, y+Asin x", {AMP(-4, 4, 0.5), FREQ(-4, 4, kPi)}, 0, 0, false, 8, 8},
    {kF22, 5, " Waves", {FREQ(-2, 2, 1), {"Amplitude x ", -2, 2, 1, false}, {"Amplitude y ", -2, 2, 0, false}}, 0, 0, false, 8, 8},
    {kF22, 6, " Twirl", {SCALE(0, 1, 0.25), {"Angle ", -4, 4, 1.5, false}}, 0, 0, false, 8, 8},
    {kF22, 7, " Sin warp", {AMP(-6, 6, 0.5), FREQ(-2 * kPi, 2 * kPi, 2)}, 0, 0, false, 8, 8},
    {kF22, 11, " Radialstar", {{" Outer phase ", 0, 4 * kPi, 8, false}, {" Narrowness ", 0, 1, 0.05, false}, AMP(0.125, kPi, 1)}, 0, 0, false, 8, 8},
    {kF22, 14, " Orbiters", {{"Rotation ", -2, 2, 0, false}, {"Offset ", -2, 2, -0.5, false}, {"Level ", -2, 2, -0.5, false}}, 0, 0, false, 8, 8},
    {kF22, 16, " Multi twirls", {FREQ(0.0625, 4, 1), PHASE(-4, 4, 0), {"Twirl ", 0, 8, 4, false}}, 0, 0, false, 8, 8},
    {kF22, 20, " Ripples", {FREQ(-2 * kPi, 2 * kPi, 1), AMP(-2, 2, 1), PHASE(-16, 16, 0)}, 0, 0, false, 8, 8},
    {kF22, 23, " Ring Space", {{"Offset x ", -4, 4, 1, false}, OFFY(-4, 4), {"Warp ", 0, 1, 0.5, false}}, 0, 0, false, 8, 8},
    {kF22, 24, " Polar Space", {{"Polar scale ", 0.5, 8, 1, false}, {"Distance scale ", 0.5, 2 * kPi, 1, false}, {"Phase x ", -kPi, kPi, -kPi, false}}, 0, 0, false, 8, 8},
    {kF22, 37, " Scale Ax, By", {SCALE_XY("x ", -8, 8, 1), SCALE_XY("y ", -8, 8, 1)}, 0, 0, false, 8, 8},
    {kF22, 44, " Split & Move", {{"Angle ", -kPi, kPi, 0, false}, OFFX(0, 2 * kPi), OFFY(0, 2 * kPi)}, 0, 0, false, 8, 8},
    {kF22, 57, " infinity disk gate", {{"Limit ", 0.25, 64, 4, false}}, 0, 0, false, 8, 8},
    {kF22, 127, " Compiled tree", {{"Blend ", 0, 1, 1, false}, {"Recursion ", 0, 128, 0, true}}, 6, 0, false, 8, 8},
    // f22 mirrors and tilings
    {kF22, 8, " Hexagonal Mirrors", {SCALE(0, 32, 4), PHASE(0, 2, 1)}, 0, 0, false, 8, 8},
    {kF22, 9, " Hexagonal Sin", {SCALE(0.5, 8, 1)}, 0, 0, false, 8, 8},
    {kF22, 21, " Mirrors 4", {SCALE(-4, 4, 1), OFFX(-8, 8), OFFY(-8, 8)}, 0, 0, false, 8, 8},
    {kF22, 22, " Mirrors 6", {SCALE(-4, 4, 1), OFFX(-8, 8), OFFY(-8, 8)}, 0, 0, false, 8, 8},
    {kF22, 28, " Distance Mirror", {AMP(0, 2, 1), {"Mirror distance ", 0, 24, 1, false}}, 0, 0, false, 8, 8},
    {kF22, 29, " Tile & displace", {{"Displacement ", -2, 2, 0, false}, SCALE(0, 16, 4), FREQ(0, 4, 2)}, 0, 0, false, 8, 8},
    {kF22, 30, " Mirrors 3", {SCALE(-4, 4, 1), OFFX(-8, 8), OFFY(-8, 8)}, 0, 0, false, 8, 8},
    {kF22, 32, " Branch N", {{" Branch number ", 1, 18, 5, true}, OFFX(-8, 8), OFFY(-8, 8)}, 0, 0, false, 8, 8},
    {kF22, 33, " Hexagonal tiles", {AMP(0, 8, 2), {"Offset ", -4, 4, 0, false}, FREQ(0, 8, 2)}, 0, 0, false, 8, 8},
    {kF22, 34, " Disc Tiling", {{" Smooth Edges ", 0, 1, 0.125, false}, OFFX(-4, 4), OFFY(-4, 4)}, 0, 0, false, 8, 8},
    {kF22, 35, " Serpiensky tiles", {AMP(0, 8, 2), {"Offset ", -4, 4, 0, false}, FREQ(0, 8, 2)}, 0, 0, false, 8, 8},
    {kF22, 54, " Mirror", {{"Rotation ", -2 * kPi, 2 * kPi, 0, false}, OFFX(-32, 32), OFFY(-32, 32)}, 4, 0, false, 8, 8},
    {kF22, 55, " Orthogonal Mirror tiles", {SCALE(0, 32, 4), {"Scale Y ", 0, 2, 1, false}}, 0, 0, false, 8, 8},
    // f22 complex maps, inversions and chaos displacements
    {kF22, 10, " Complex Map", {{"Real ", -2, 2, 0.5, false}, {"Imaginary ", -2, 2, 0.75, false}}, 0, 0, false, 8, 8},
    {kF22, 13, " Complex waves", {SCALE(0, 4, 0.5), {"Offset ", -2, 2, 0, false}}, 0, 0, false, 8, 8},
    {kF22, 15, " Complex inverse", {SCALE(0.03125, 2, 1), OFFX(-32, 32), OFFY(-32, 32)}, 0, 0, false, 8, 8},
    {kF22, 19, " Complex Map 2", {{"Real ", -2, 2, 1, false}, {"Imaginary ", -2, 2, 1, false}}, 0, 0, false, 8, 8},
    {kF22, 36, " Disk Mirror", {{" Disk Size ", 0.25, 24, kPi, false}, {" Mirror concavity ", 0, 1, 0, false}, OFFY(-8, 8)}, 0, 0, false, 8, 8},
    {kF22, 52, " Chaos displace A", {AMP(0, 1, 0.25), {"Feedback ", -1, 1, 0, false}, FREQ(0, 4, 0.5)}, 2, 0, true, 8, 8},
    {kF22, 53, " Chaos displace B", {AMP(0, 4, 1), {"Feedback ", -1, 1, 0, false}, FREQ(0, 4, 1)}, 2, 0, true, 8, 8},
    {kF22, 56, " Disk Inverse Ring", {{" Disk number ", 2, 12, 3, true}, SCALE(-8, 8, 1), OFFY(-1, 1)}, 0, 0, false, 8, 8},
    {kF22, 58, " Complex Moebius", {{"Angle ", -2 * kPi, 2 * kPi, -kPi, false}, SCALE(-4, 4, 1.8), {"Imaginary ", -4, 4, 0, false}}, 0, 0, false, 8, 8},
    // f22 displacement noises
    {kF22, 12, " Random noise", {AMP(-2, 2, 0.5), PHASE(-8, 8, 0), FREQ(0.0625, 16, 2)}, 0, 0, false, 8, 8},
    {kF22, 17, " 2D turbulence", {AMP(0, 2, 1), PHASE(-32, 32, 0), FREQ(0.001, 16, 1)}, 2, 0, true, 8, 8},
    {kF22, 18, " Pixel prism", {{"Displacement ", -2, 2, 0, false}, SCALE(-2, 2, 1), FREQ(-2, 2, 1)}, 0, 0, false, 8, 8},
    {kF22, 25, " Low Freq Random ", {AMP(0, 8, 1), FREQ(0, 4, 1), PHASE(-8, 8, 0)}, 2, 0, false, 8, 8},
    {kF22, 26, " Directional Random ", {AMP(0, 2, 1), {"Direction ", -2, 2, 1, false}, PHASE(-16, 16, 1)}, 0, 0, false, 8, 8},
    {kF22, 27, " Bubble Space", {AMP(0.125, 2, 1), {"Bubble size ", 1, 6, 3, false}, FREQ(0.0625, 1, 0.5)}, 0, 0, false, 8, 8},
    {kF22, 31, " Crystal displace ", {AMP(0, 8, 4), PHASE(-16, 16, 0), FREQ(0, 8, 1)}, 0, 0, true, 8, 8},
    {kF22, 38, " Random Fractal Space", {AMP(0, 32, 1), PHASE(-32, 32, 0), FREQ(0, 2, 0.5)}, 2, 0, true, 8, 8},
    {kF22, 39, " Facet space mirrors", {SCALE(0.125, 2, 1), {"Delta size ", 0, 6, 3, false}, FREQ(0, 8, 0.5)}, 0, 0, false, 8, 8},
    {kF22, 40, " Facet space", {SCALE(0.001, 2, 0.5), {"Delta size ", 0, 6, 1, false}, FREQ(0, 8, 2)}, 0, 0, false, 8, 8},
    {kF22, 41, " Crystallize", {AMP(0, 1, 1), FREQ(0, 16, 4), PHASE(-16, 16, 0)}, 0, 0, false, 8, 8},
    {kF22, 42, " Tech displace", {{"Displacement ", 0, 4, 1, false}, PHASE(-16, 16, 0), FREQ(0, 4, 1)}, 0, 0, false, 8, 8},
    {kF22, 43, " Spots displace", {{"Displacement ", 0, 8, 1, false}, PHASE(-16, 16, 0), FREQ(0, 4, 1)}, 0, 0, false, 8, 8},
    {kF22, 45, " Tech quantize", {{"Displacement ", 0, 1, 1, false}, PHASE(-16, 16, 0), FREQ(0, 4, 1)}, 0, 0, false, 8, 8},
    {kF22, 46, " Facet space rotate", {{"Delta angle ", 0, 2 * kPi, kPi, false}, {"Delta size ", 0, 6, 1, false}, FREQ(0, 8, 2)}, 0, 0, false, 8, 8},
    {kF22, 47, " Perlin random", {AMP(0, 4, 1), PHASE(-16, 16, 0), FREQ(0, 8, 1)}, 2, 0, false, 8, 8},
    {kF22, 48, " Multi Perlin random", {AMP(0, 4, 1), {"Octaves ", 1, 128, 2, false}, FREQ(0, 16, 1)}, 2, 0, true, 8, 8},
    {kF22, 49, " Ridged Fractal displace", {AMP(0, 2, 1), PHASE(-32, 32, 4), FREQ(0, 8, 1)}, 2, 0, true, 8, 8},
    {kF22, 50, " Time turbulence", {AMP(0, 8, 1), {"feedback ", -8, 8, 2, false}, FREQ(0, 8, 2)}, 2, 0, true, 8, 8},
    {kF22, 51, " MultiFractal displace", {AMP(0, 2, 0.5), {"Smoothness ", 0, 1, 0.5, false}, FREQ(0, 8, 0.25)}, 2, 0, true, 8, 8},
    // f25 disk inversions, rings and the holder
    {kF25, 0, " Outer Disk Mirror ", {{"Inversion Radius ", 0, 8, 2, false}, OFFX(-8, 8), OFFY(-8, 8)}, 0, 0, false, 8, 13},
    {kF25, 9, " Disk Inversion", {{"Inversion Radius ", 0, 8, 1, false}, OFFX(-8, 8), OFFY(-8, 8)}, 0, 0, false, 8, 13},
    {kF25, 8, " Mirror", {{"Rotation ", -2 * kPi, 2 * kPi, 0, false}, OFFX(-32, 32), OFFY(-32, 32)}, 4, 0, false, 8, 13},
    {kF25, 18, " Mirror", {{"Rotation ", -2 * kPi, 2 * kPi, 0, false}, OFFX(-32, 32), OFFY(-32, 32)}, 4, 0, false, 8, 13},
    {kF25, 15, " Soddy Inversions", {{"Radius ", 0, 8, 1, false}, OFFX(-4, 4), OFFY(-4, 4)}, 0, 0, false, 8, 13},
    {kF25, 16, " O Soddy Inversions", {{"Radius ", 0, 8, 1, false}, OFFX(-4, 4), OFFY(-4, 4)}, 0, 0, false, 8, 13},
    {kF25, 13, " Inversion Ring", {{"Radius ", 0.0625, 12, 2, false}, {"Tile # ", 2, 16, 4, true}, OFFY(-8, 8)}, 0, 0, false, 8, 13},
    {kF25, 14, " Fractal Ring", {{"Radius ", 0.0625, 12, 1, false}, {"Tile # ", 2, 16, 4, true}, {"Recursion ", 0, 64, 8, true}}, 0, 0, false, 8, 13},
    {kF25, 127, "", {{"Scale ", 0, 1, 1, false}, {"Iterations ", 0, 64, 0, true}}, 0, 0, false, 8, 13},
    // f25 Moebius maps
    {kF25, 2, " Moebius Inversions", {{"Real part ", -0.5, 0.5, -0.021, false}, {"Imaginary part ", -0.5, 0.5, -0.0285, false}, {"Recursion ", 0, 128, 32, true}}, 0, 0, false, 8, 13},
    {kF25, 4, " Disk Inversion Spiral", {{"Rotation ", -kPi, kPi, 1.0471, false}, SCALE(0.25, 2, 1.206), {"Recursion ", 1, 256, 16, true}}, 0, 0, false, 8, 13},
    {kF25, 5, " Moebius Disk ", {{"Circle Size % ", 0, 1, 0.98, false}, {"k rotate ", 0, 12, 3.912, false}, {"k tiles # ", 3, 48, 12, false}}, 0, 0, false, 8, 13},
    {kF25, 24, " Moebius Balls ", {{"Ball Size % ", 0, 1, 0.33, false}, {"k rotate ", -kPi, kPi, 0.3490658503988659, false}, {"k scale ", 0.5, 2, 0.954, false}}, 0, 0, false, 8, 13},
    // f25 circle-inversion fractals
    {kF25, 1, " Disk Fractal Lab", {{"Algorithm # ", 0, 25, 0, true}, {"Tile # ", 3, 8, 4, true}, {"Parameter % ", 0, 1, 0, false}}, 0, 0, false, 8, 13},
    {kF25, 7, " Appolonian Tile", {{"Radius ", 0, 4, 1, false}, OFFX(-4, 4), OFFY(-4, 4)}, 0, 0, false, 8, 13},
    {kF25, 23, " Kleinian Group Fractal ", {{"Size ", 0, 1, 1, false}, {"Tile rotation ", -4, 4, 0, false}, {"Recursion ", 0, 64, 2, true}}, 0, 0, false, 8, 13},
    // f24: the Escher disk, the gasket and the pyramid city
    {kF24, 33, " XYza Escher Disk ", {{"Disk number ", 3, 8, 3, true}, {"Curvature % ", 0, 1, 0.532, false}, {"Rotation ", -2 * kPi, 2 * kPi, 0, false}}, 0, 0, false, 8, 16},
    {kF24, 34, " Appolonian Gasket", {{"Size ", 1, 2 * kPi, kPi, false}, OFFX(-16, 16), OFFY(-2, 2)}, 0, 0, false, 8, 16},
    {kF24, 57, " XYza Tek Pyramid ", {SCALE(0, 8, 1), {"Sparseness ", 0, 1, 0.5, false}, FREQ(0, 16, 1)}, 0, 0, false, 8, 11},
    // f25: the symmetry tilings (" Multi Perlin random" as f22 id 48).
    {kF25, 3, " Tiles", {SCALE(0, 16, 1), FREQ(0, 16, 1), {"Scale Y ", 0, 2, 1, false}}, 0, 0, false, 8, 13},
    {kF25, 6, " Mirror Tiles", {SCALE(0, 16, 1), FREQ(0, 16, 1), {"Scale Y ", 0, 2, 1, false}}, 0, 0, false, 8, 13},
    {kF25, 25, " Hexa Mirror Tiles", {SCALE(0, 16, 2), FREQ(0, 16, 1), PHASE(0, 2, 1)}, 0, 0, false, 8, 13},
    {kF25, 11, " Mirror N", {{"Symmetries # ", 2, 36, 8, true}, OFFX(-32, 32), OFFY(-32, 32)}, 0, 0, false, 8, 13},
    {kF25, 17, " Outer Mirror N", {{"Rotation ", -2 * kPi, 2 * kPi, 0, false}, {"Offset x ", 0, 16, 2, false}, {"Mirrors number ", 1, 12, 2, true}}, 4, 0, false, 8, 13},
    {kF25, 20, " Polar Space", {{"Radial steps # ", 2, 32, 4, false}, {"Radial phase ", -8, 8, 1, false}, PHASE(-8, 8, 0)}, 0, 0, false, 8, 13},
    {kF25, 22, " Polar Spiral Band ", {{"Radial steps # ", 2, 32, 4, false}, {"Radial phase ", -8, 8, 1, false}, PHASE(-8, 8, 0)}, 0, 0, false, 8, 13},
    {kF25, 12, " Spiral Polar Tile", {{"Size ", 0, 1, 1, false}, {"Tile # ", 1, 32, 3, true}, PHASE(-32, 32, 0)}, 0, 0, false, 8, 13},
    {kF25, 19, " Fractal Polar Tile", {{"Size ", 0, 1, 1, false}, {"Tile # ", 2, 24, 3, true}, PHASE(-32, 32, 0)}, 0, 0, false, 8, 13},
    {kF25, 26, " Disk Modulo X ", {{"Inversion Radius ", 0, 8, 1, false}, OFFX(-8, 8), OFFY(-8, 8)}, 0, 0, false, 8, 13},
    {kF25, 21, " Random disk packing ", {{"Radius ", 0, 8, 1, false}, OFFX(-4, 4), {"Offset y ", -4, 4, -0.5, false}}, 0, 0, false, 8, 13},
    {kF25, 27, " Escher Disk Tile ", {{"Disk number ", 3, 6, 3, true}, {"Rotation ", -2 * kPi, 2 * kPi, -kPi, false}, {"Rotation ", -2 * kPi, 2 * kPi, 0, false}}, 0, 0, false, 8, 13},
    {kF25, 28, " Rotate N ", {{"Rotation steps # ", 3, 16, 3, true}, PHASE(-16, 16, 0), SCALE(1, 8, 1)}, 0, 0, false, 8, 13},
    {kF25, 29, " Random Twirls", {AMP(0, 4, 2), PHASE(-32, 32, 0), FREQ(0, 8, 1)}, 0, 0, true, 8, 13},
    {kF25, 10, " Multi Perlin random", {AMP(0, 4, 1), {"Octaves ", 1, 128, 2, false}, FREQ(0, 16, 1)}, 2, 0, true, 8, 13},
};

}  // namespace

// Builds a node for each table row, compares its name and stored fields, then leaves the three
// parameters to expect_params. The checks are EXPECT rather than ASSERT, so one wrong row does not
// hide mistakes in the rows after it.
TEST(PlanarRows, NamesLabelsRangesDefaultsAndMessageSixAreTheLibrarys) {
    for (const ExpectedRow& e : kRows) {
        // Adds type, id and name to failures raised in this iteration, including those inside
        // expect_params, which has no other way to tell which row it was called for.
        SCOPED_TRACE(testing::Message() << e.type << "/" << e.id << " \"" << e.name << "\"");
        // A new node for each row, so the expected modes and defaults are those of binding and
        // cannot be left over from the row before.
        PlanarNode n(e.type, e.id);
        // Borrowed from n, which lives to the end of the iteration. It must not be kept beyond
        // that.
        gfunc* node = n.node.get();
        EXPECT_EQ(n.label(kMsgName), e.name);
        // The stored fields are read before expect_params gets the node, so what is compared is
        // the state after construction, whatever the parameter checks do to it.
        EXPECT_EQ(node->optionKind, e.optionKind);
        EXPECT_EQ(node->optionMode, e.optionMode);
        // Compared as a truth value: without the != 0, a stored value other than 0 or 1 would fail
        // against true.
        EXPECT_EQ(node->rareMutation != 0, e.rare);
        EXPECT_EQ(node->inputKind, e.inputKind);
        EXPECT_EQ(node->outputKind, e.outputKind);
        // The whole three-entry array goes in, also for rows that list fewer, so unlisted
        // parameters are part of what is handed over for checking.
        expect_params(node, e.p);
    }
}

// Checks that the range is worked out from the node's current option mode when asked. Both
// components are put into both modes explicitly, so the mode each one starts in has no influence
// on the result.
TEST(PlanarRows, MultiPerlinFrequencySliderReachesOneHundredAsAWavelength) {
    // Multi Perlin noise starts in mode 0, Mountain Ranges in mode 1.
    for (short id : {short(53), short(56)}) {
        // One node serves both modes. This is deliberate in effect: a range fixed once when the
        // node is bound would pass the first half and fail the second.
        PlanarNode n(kF21, id);
        // Filled by arb_findparamrange, one element per parameter. The frequency is the third
        // parameter of both components, hence index 2 below.
        double min[kParams], max[kParams];
        // Needed for id 56, which starts in mode 1 and would otherwise answer 100 at once.
        n.node->optionMode = 0;
        arb_findparamrange(n.node.get(), min, max);
        // Mode 0 gives 32 for both ids, as row 53 lists. Row 56 lists 100 only because its
        // starting mode is 1.
        EXPECT_EQ(max[2], 32.0) << id;
        // Written straight into the node with no message sent, so the next call has only this
        // field to tell it that the range has changed.
        n.node->optionMode = 1;
        arb_findparamrange(n.node.get(), min, max);
        // The low end is checked as well, since a slider position is turned into a value from both
        // ends: with 0..100, the middle of the slider stands for 50.
        EXPECT_EQ(min[2], 0.0) << id;
        EXPECT_EQ(max[2], 100.0) << id;
    }
}

// The rows above use the f23 ids 0 to 46 and 127. The three ids here lie in the gap: 47 just past
// the first block, 90 inside it and 126 just below the holder, so a wrong bound at either edge
// would show.
TEST(PlanarRows, UnknownF23IdsBindThePictureInputAndKeepTheirId) {
    for (short id : {short(47), short(90), short(126)}) {
        // Must bind without failing although no component has this id. f24 treats unknown ids
        // likewise but falls back to " Mondrian ", id 4, not to its row 0.
        PlanarNode n(kF23, id);
        // Only the binding falls back. The id is not rewritten to 0, so the node still tells which
        // component was asked for.
        EXPECT_EQ(n.node->id, id);
        // Row 0 is " RGB Pict/Movie". Comparing the function pointers shows that the node would
        // run that very evaluator, not merely carry its name.
        EXPECT_EQ(n.node->eval, kF23Family.rows[0].eval);
        // The table lookup is checked separately from the node, so the two cannot disagree about
        // the fallback. STREQ compares the text, where EQ on two char pointers would compare
        // addresses.
        EXPECT_STREQ(family_row(kF23Family, id).evalName, "f23_colorpict");
    }
}

// Takes the first parameter's range in each mode, then sends a slider position through that range
// and back. This ties three things together: the reported range, message 4's use of it and message
// 5's inverse must follow the same mode.
TEST(PlanarRows, MirrorParameterOneRangesFollowTheOptionMode) {
    // One full turn in radians, the end of the rotation range in the modes that are not in
    // degrees.
    constexpr double kTau = 2 * 3.141592653589793;
    // One component in one mode, with the ends expected for its first parameter.
    struct Case {
        // A negative id stands for the f25 component with that number: -8 means f25's 8. Id 0
        // could not be marked this way, as it has no negative.
        short id;
        uint8_t mode;
        double lo, hi;
    };
    // The modes do not mean the same in each component: mode 1 is -128..128 for id 2 but -180..180
    // for id 3, and mode 2 is -180..180 for id 2 while id 3 returns to a full turn either way. So
    // the pairs are listed one by one.
    const Case cases[] = {
        {2, 0, -16, 16}, {2, 1, -128, 128}, {2, 2, -180, 180},            // Scale & Offset
        {3, 0, -kTau, kTau}, {3, 1, -180, 180}, {3, 2, -kTau, kTau},  // Rotate A
        {54, 0, -kTau, kTau}, {54, 1, -180, 180},                     // Mirror
        {-8, 0, -kTau, kTau}, {-8, 1, -180, 180},                     // f25's Mirror (family f25)
    };
    for (const Case& c : cases) {
        // Both numbers are needed to find a failing case. The mode is cast because a uint8_t would
        // be printed as a character, here an unprintable one.
        SCOPED_TRACE(testing::Message() << c.id << " mode " << int(c.mode));
        // Undoes the sign marking: -8 becomes kF25 with id 8, and 54 stays kF22 with id 54.
        // Negating a short gives an int, so the result is cast back.
        PlanarNode n(c.id < 0 ? kF25 : kF22, static_cast<short>(c.id < 0 ? -c.id : c.id));
        // Has to come before the range call and the messages, since the range and both slider
        // conversions are expected to depend on it.
        n.node->optionMode = c.mode;
        double min[kParams], max[kParams];
        // The other two elements are filled too but not compared; only the first parameter's range
        // is the subject here.
        arb_findparamrange(n.node.get(), min, max);
        EXPECT_DOUBLE_EQ(min[0], c.lo);
        EXPECT_DOUBLE_EQ(max[0], c.hi);
        // A quarter, not the middle: these ranges are symmetric about 0, so 0.5 would give 0 in
        // any mode and a wrong range would go unseen. The other two sliders are needed only
        // because the message takes three.
        double s = 0.25, s2 = 0.5, s3 = 0.5;
        SendHandlerMessage(n.node.get(), kMsgSetFromSliders, &s, &s2, &s3);
        // For id 2 in mode 1 this is -128 + 0.25 * 256 = -64; in mode 0 it is -16 + 0.25 * 32 =
        // -8. A conversion that kept using the mode 0 range would therefore fail in mode 1.
        EXPECT_DOUBLE_EQ(n.node->params[0], c.lo + 0.25 * (c.hi - c.lo));
        // Overwritten so that the 0.25 checked below can only come from the message. With the old
        // value left in, a message that wrote nothing would pass.
        s = -1;
        SendHandlerMessage(n.node.get(), kMsgReadSliders, &s, &s2, &s3);
        // The inverse of the step above: (-64 + 128) / 256 = 0.25. It holds because this parameter
        // is not rounded to a whole number.
        EXPECT_DOUBLE_EQ(s, 0.25);
    }
}

// Message 6 does not simply reset the mode to 0: zero stays zero and other values become 1. The
// rows are gathered as type and id pairs, and each pair is tried from four starting modes.
TEST(PlanarRows, MessageSixMakesANonZeroOptionModeOne) {
    // f22: the holder, the option lists of 3 and 4, and every frequency-or-wavelength row; f25's Mirror.
    std::vector<std::pair<short, short>> rows = {{kF25, 8}};
    // The ten ids from 17 on are the f22 rows whose option kind is 2 in the table; 2 has kind 3, 3
    // and 54 have kind 4, and the holder has kind 6. The casts give the list one element type,
    // without which the loop would not yield short.
    for (short id : {short(2), short(3), short(54), short(kHolderId), short(17), short(25), short(38), short(47),
                     short(48), short(49), short(50), short(51), short(52), short(53)})
        rows.emplace_back(kF22, id);
    // The pair is copied out into type and id; f25's 8 is the first, the f22 rows follow.
    for (auto [type, id] : rows) {
        // 0 and 1 must come through unchanged, while 2 and 7 must both drop to 1. The 7 lies
        // outside the modes 0 to 2 used in the range test, so the rule is seen to cover odd stored
        // values as well.
        for (uint8_t mode : {uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(7)}) {
            // Built anew for each mode, as the message changes the mode and the other parameters.
            PlanarNode n(type, id);
            // Set before the message, because the outcome is derived from the mode the node has
            // when the message arrives.
            n.node->optionMode = mode;
            SendHandlerMessage(n.node.get(), kMsgDefaults);
            // This has a visible effect on ranges: " Scale & Offset " in mode 2 has -180..180 for
            // its first parameter, and after the message it is in mode 1 with -128..128.
            EXPECT_EQ(n.node->optionMode, mode ? 1 : 0) << id << " mode " << int(mode);
        }
    }
}

// A whole-number parameter is the slider value scaled to the range and cut off, not rounded to the
// nearest. The highest number is therefore reached only with the slider at its very end, which the
// cases just below 1 and at 1 check.
TEST(PlanarRows, F22WholeNumberParametersFromTheSlider) {
    // One slider moved to one position and the number it must give.
    struct Case {
        short id;
        // Index of both the slider that is moved and the parameter that is read: 0 for the branch
        // and disk numbers, 1 for the holder's recursion.
        int k;
        // For example " Disk Inverse Ring" at 0.15 gives 10 * 0.15 + 2 = 3.5, cut to 3, and at
        // 0.999 gives 11.99, cut to 11. Rounding to the nearest would give 4 and 12.
        double s, p;
    };
    // Branch N: trunc(17·s + 1); the holder's Recursion: trunc(128·s); Disk
    // Inverse Ring: trunc(10·s + 2).
    for (Case c : {Case{32, 0, 0.0, 1}, Case{32, 0, 0.99, 17}, Case{32, 0, 1.0, 18}, Case{kHolderId, 1, 0.999, 127},
                   Case{kHolderId, 1, 1.0, 128}, Case{56, 0, 0.0, 2}, Case{56, 0, 0.15, 3}, Case{56, 0, 0.999, 11},
                   Case{56, 0, 1.0, 12}}) {
        // The parameter starts at its default, which differs from the expected number in most of
        // these cases, so a message that did nothing would be noticed.
        PlanarNode n(kF22, c.id);
        // The two sliders not under test sit in the middle of their range, since the message takes
        // three positions whatever is being tested.
        double s[kParams] = {0.5, 0.5, 0.5};
        // Replaces just the one under test, after the neutral values are in place.
        s[c.k] = c.s;
        SendHandlerMessage(n.node.get(), kMsgSetFromSliders, &s[0], &s[1], &s[2]);
        // Plain equality is right for these doubles: a cut-off value is a small whole number,
        // which a double holds exactly.
        EXPECT_EQ(n.node->params[c.k], c.p) << c.id << " at " << c.s;
    }
}

// Two parts: first that the three components are marked as having a mode list and an integer first
// parameter, then that the slider is cut to a whole number on the way in and read back from that
// number.
TEST(PlanarRows, F21ModeComponentsOfferTheirListAndWholeNumbers) {
    for (short id : {short(61), short(62), short(63)}) {
        PlanarNode n(kF21, id);
        EXPECT_EQ(n.node->modeListKind, 1) << id;
        // The same class the f25 algorithm selector has in the last test of this file. It concerns
        // the first parameter only; the amplitude and frequency of ids 62 and 63 are ordinary
        // sliders.
        EXPECT_EQ(n.node->rangeClass[0], 4) << id;
    }
    // Math tools: p1 = trunc(28·s); Shapes: trunc(30·s); Tech Noise:
    // trunc(37·s); message 5 the inverse.
    struct Case {
        short id;
        // s is the position sent and p the number stored. For id 63 at 0.5 that is 37 * 0.5 =
        // 18.5, cut to 18.
        double s, p;
    };
    // Positions of 0.99 catch rounding to the nearest: 28 * 0.99 = 27.72 must give 27, 30 * 0.99 =
    // 29.7 must give 29 and 37 * 0.99 = 36.63 must give 36. Only 1.0 reaches the last mode.
    for (Case c : {Case{61, 0.5, 14}, Case{61, 0.99, 27}, Case{61, 1.0, 28}, Case{62, 0.99, 29}, Case{62, 1.0, 30},
                   Case{63, 0.5, 18}, Case{63, 0.99, 36}, Case{63, 1.0, 37}}) {
        PlanarNode n(kF21, c.id);
        // Copied into a local because the read message below writes its answer through the same
        // pointer; the case itself must keep the position that was sent.
        double s = c.s, s2 = 0.5, s3 = 0.5;
        SendHandlerMessage(n.node.get(), kMsgSetFromSliders, &s, &s2, &s3);
        EXPECT_EQ(n.node->params[0], c.p) << c.id << " at " << c.s;
        // Sent after the set message, so it converts the number that was stored, not the position
        // that was sent.
        SendHandlerMessage(n.node.get(), kMsgReadSliders, &s, &s2, &s3);
        // The position read back is p over the top of the range, so it can differ from the one
        // sent: id 63 at 0.5 stores 18 and reads 18 / 37, about 0.486. p is a double, which keeps
        // this from being an integer division.
        EXPECT_DOUBLE_EQ(s, c.p / (c.id == 61 ? 28 : c.id == 62 ? 30 : 37));
    }
}

// These components share option kind 1 but do not share one rule for message 6, unlike the f22
// rows tested earlier. The mode is set, the message sent, and then both mode and kind are
// compared.
TEST(PlanarRows, F21OptionListComponentsKeepTheirOptionModeOnMessageSix) {
    // Grid, Ripples, Line and Lozenge leave it; Shapes keeps it 0 or 1.
    struct Case {
        short id;
        // The mode before message 6 and the one expected after it. They differ in a single case,
        // id 62 from 5, which must end at 1.
        uint8_t set, kept;
    };
    // Ids 4, 15, 33 and 38 are tried with 1, since a reset to the starting mode 0 would show
    // there. Shapes gets 0, 1 and 5, which covers both values it can keep and one it must bring
    // down.
    for (Case c : {Case{4, 1, 1}, Case{15, 1, 1}, Case{33, 1, 1}, Case{38, 1, 1}, Case{62, 0, 0}, Case{62, 1, 1},
                   Case{62, 5, 1}}) {
        PlanarNode n(kF21, c.id);
        // All of these start in mode 0 according to the table, so without this line a kept mode
        // could not be told from a reset one.
        n.node->optionMode = c.set;
        SendHandlerMessage(n.node.get(), kMsgDefaults);
        EXPECT_EQ(n.node->optionMode, c.kept) << c.id << " from " << int(c.set);
        // The message must leave the kind alone; it is compared after the message for that reason,
        // while the row test compares it on a new node.
        EXPECT_EQ(n.node->optionKind, 1) << c.id;
    }
}

// The label of the first parameter is looked up from the value the parameter has when the label is
// asked for. The cases write that value directly, so it may be fractional, negative, huge or not a
// number, none of which the slider would give.
TEST(PlanarRows, F21ModeLabelsComeFromTheirListsAndMissingOnesAreMode) {
    struct Case {
        short id;
        // Cut toward zero before the lookup: 26.9 picks entry 26 and -0.5 picks entry 0, the same
        // as 0 does. That is also why the 0.5 default of " Math tools #" shows as "x - y ".
        double p1;
        // Compared with its trailing space. "Mode " is the text for a value with no entry in the
        // list.
        const char* label;
    };
    // For id 63, 4 and 5 both give entry 4, and even or odd picks sharp or smooth; 37 gives 18 + 2
    // = 20, and 38 gives 21, which has no entry. -1 halves to 0, so it takes entry 2, and its
    // remainder is -1, hence no suffix. 65540 would look like 4 if cut to 16 bits. Values such as
    // 1e300 do not fit an int, where the conversion is undefined in C++, so the range has to be
    // tested first.
    const Case cases[] = {
        {61, 0.5, "x - y "}, {61, 28, "Signed x power y "}, {61, 26.9, "Smooth Max(x, y) "},
        {61, 29, "Mode "},   {61, -1, "Mode "},             {61, 1e300, "Mode "}, {61, std::nan(""), "x - y "},
        {62, 0, "Disk squared "}, {62, 30, "Building D "},  {62, 31, "Mode "},   {62, -0.5, "Disk squared "},
        {62, -3e9, "Mode "},
        // Tech Noise: entry m/2 + 2 of list 2103 (m/2 toward zero) and the
        // sharp or smooth suffix, none for a negative odd m; "Mode " where
        // the list has no entry, never a read past it.
        {63, 4, "Alien Signs Sharp #"}, {63, 5, "Alien Signs Smooth #"}, {63, 5.9, "Alien Signs Smooth #"},
        {63, 0, "City Plan Sharp #"},   {63, 37, "Ground Marks Smooth #"}, {63, 38, "Mode "},
        {63, -1, "City Plan"},          {63, -2, "Tech Noise Sharp #"},  {63, -3, "Tech Noise"},
        {63, -4, "Mode "},              {63, 65536 + 4, "Mode "},        {63, -1e300, "Mode "},
        {63, std::nan(""), "Mode "},
    };
    for (const Case& c : cases) {
        PlanarNode n(kF21, c.id);
        // Bypasses the slider message on purpose in effect: that message would confine the value
        // to 0 up to the last mode and hide the cases at the edges.
        n.node->params[0] = c.p1;
        // Not a number gives the first entry for id 61 but "Mode " for id 63, so the two lookups
        // cannot be merged without keeping that difference.
        EXPECT_EQ(n.label(kMsgParam1), c.label) << c.id << " at " << c.p1;
    }
}

// The same cut-off rule as in f22, but with low ends of 0, 1, 2 and 3 that are added before
// cutting, and with two parameters included that must stay fractional.
TEST(PlanarRows, F25WholeNumberParametersFromTheSlider) {
    struct Case {
        short id;
        // Several components appear with more than one index, for example 14 with its tile number
        // at 1 and its recursion at 2, so a rule applied to the wrong slot would be caught.
        int k;
        // For example id 4 at 0.999 gives 255 * 0.999 + 1 = 255.745, cut to 255, and id 14's tile
        // number at 0.5 gives 14 * 0.5 + 2 = 9. Id 5's third parameter gives 45 * 0.5 + 3 = 25.5
        // and keeps the half.
        double s, p;
    };
    // Tile #: trunc(14·s + 2); Fractal Ring's Recursion trunc(64·s); Moebius
    // Inversions' trunc(128·s); the Spiral's trunc(255·s + 1); the holder's
    // Iterations trunc(64·s); k tiles # is not rounded.
    const Case cases[] = {
        {13, 1, 0.0, 2},     {13, 1, 0.99, 15},  {13, 1, 1.0, 16},     {14, 1, 0.5, 9},  {14, 2, 0.999, 63},
        {14, 2, 1.0, 64},    {2, 2, 0.999, 127}, {2, 2, 1.0, 128},     {4, 2, 0.0, 1},   {4, 2, 0.999, 255},
        {4, 2, 1.0, 256},    {kHolderId, 1, 0.999, 63}, {kHolderId, 1, 1.0, 64}, {5, 2, 0.5, 25.5},
        // Disk Fractal Lab: trunc(25·s) and trunc(5·s + 3); Kleinian's Recursion trunc(64·s).
        {1, 0, 0.999, 24},   {1, 0, 1.0, 25},    {1, 1, 0.0, 3},       {1, 1, 0.999, 7}, {1, 1, 1.0, 8},
        {1, 2, 0.3, 0.3},    {23, 2, 0.999, 63}, {23, 2, 1.0, 64},
    };
    for (Case c : cases) {
        PlanarNode n(kF25, c.id);
        // The middle for the sliders not under test; the next line replaces the one that is.
        double s[kParams] = {0.5, 0.5, 0.5};
        s[c.k] = c.s;
        // The three positions go in one message, so the neighbours are converted as well, each by
        // its own rule, and must not disturb the one that is read.
        SendHandlerMessage(n.node.get(), kMsgSetFromSliders, &s[0], &s[1], &s[2]);
        // Exact equality also suits the two fractional cases: 25.5 has an exact binary form, and
        // 0.3 over a range of 0..1 is 0 + 0.3 * 1, which is the same double again.
        EXPECT_EQ(n.node->params[c.k], c.p) << c.id << " at " << c.s;
    }
}

// The Disk Fractal Lab's algorithm number is an integer selector: its
// readout shows a whole number.
TEST(PlanarRows, DiskFractalLabAlgorithmIsAWholeNumberSelector) {
    // Id 1 has both kinds of setting side by side: two whole-number parameters, the algorithm and
    // the tile number, and a fractional one.
    PlanarNode n(kF25, 1);
    EXPECT_EQ(n.node->rangeClass[0], 4);
    // Positions outside 0..1, so a slider the message failed to write would not pass as an answer.
    double s[kParams] = {-1, -1, -1};
    // Stored directly, without the slider message, so the value read back depends only on the read
    // conversion: (10 - 0) / 25 = 0.4.
    n.node->params[0] = 10;
    // A fraction in a whole-number parameter, which the slider message would not produce. It shows
    // whether reading cuts the value first.
    n.node->params[1] = 5.5;
    // The third position is written as well but is not compared.
    SendHandlerMessage(n.node.get(), kMsgReadSliders, &s[0], &s[1], &s[2]);
    EXPECT_DOUBLE_EQ(s[0], 0.4);
    // (5.5 - 3) / (8 - 3) = 0.5, so the stored value is used as it is. Cutting it to 5 first would
    // give 0.4, and rounding it up to 6 would give 0.6.
    EXPECT_DOUBLE_EQ(s[1], 0.5);
}
