// The f34 lattice lights, tiles, mazes, stars and dots. Cell and hash
// arithmetic wraps in 32 bits, so far samples stay defined.
#include "components/spatial_colour/f34_lights.h"

#include <algorithm>
#include <cmath>

#include "colour/colour_gradient.h"
#include "colour/colour_tables.h"
#include "components/shared/empty_sample.h"
#include "components/shared/frequency_option.h"
#include "components/spatial/spatial_math.h"
#include "engine/core/handler_messages.h"
#include "noise/cell_colour_cycles.h"
#include "noise/lattice.h"
#include "noise/maze_lattices.h"
#include "noise/noise_cell.h"
#include "noise/overlapping_regions.h"
#include "noise/bubbles_spots_patterns.h"
#include "noise/value_noise.h"
#include "platform/numeric.h"
#include "platform/math_constants.h"

namespace {

constexpr double kEmpty4[4] = {gINFINITY, gINFINITY, gINFINITY, gINFINITY};
constexpr double kHashStep = 0.5030679615757713;

// The tables come from the node's own world, so a node must belong to a world before the functions
// below run on it.
inline const KVtables* tables_of(gfunc* node) { return &component_world(node)->tables; }

// The accumulator's colour × q and coverage × e into the outputs.
inline void write_accumulated(const vec4& acc, double q, double e, double* o) {
    o[0] = acc.x * q;
    o[1] = acc.y * q;
    o[2] = acc.z * q;
    o[3] = acc.w * e;
}

// A LED's colour from the list at frandom1D_linear(s/4 + 133.5)/512 + 0.66,
// times the level, with the hot core k² added; coverage gains the level.
inline void add_led(const KVtables* t, const LedColours& list, double s, double level, double k, vec4* acc) {
    // Callers read the brightness noise at s, and this reads it at s/4 + 133.5, so a lamp's hue
    // drifts four times slower than it flickers. The clamp keeps the gradient position within 0..1
    // whatever the noise returns.
    const double c = std::clamp(frandom1D_linear(t, s / 4.0 + 133.5) / 512.0 + 0.66, 0.0, 1.0);
    double rgb[3];
    fcolorvectorgradient(&list.c[0][0], 5, c, &rgb[0], &rgb[1], &rgb[2]);
    // A negative k would also square to a positive core and whiten dim lamps, hence the test. Both
    // callers derive k from the level: a square LED at level 1 has k = 9.6 and adds 92.16 to each
    // channel, a round one has k = 4.5 and adds 20.25.
    const double hot = k > 0.0 ? k * k : 0.0;
    acc->x += rgb[0] * level + hot;
    acc->y += rgb[1] * level + hot;
    acc->z += rgb[2] * level + hot;
    acc->w += level;
}

// The pattern bit of a 2 × 2 block of lattices by px, py (0 or 1).
double pattern_a(uint32_t h, int px, int py) {
    // One block in eight is dark, three light the diagonal px == py and four light the other
    // diagonal, so a block that is not dark has two lit cells.
    const uint32_t g = h % 8u;
    if (g == 0) return 0.0;
    return g <= 3 ? (px == py ? 1.0 : 0.0) : (px != py ? 1.0 : 0.0);
}
// Of the nine cases one is dark, one fully lit, three leave out only the cell (0, 0), two light
// the column px = 1 and two the row py = 1.
double pattern_b(uint32_t h, int px, int py) {
    switch (h % 9u) {
        case 0: return 0.0;
        case 1: return 1.0;
        case 2: case 3: case 4: return px == 0 && py == 0 ? 0.0 : 1.0;
        case 5: case 6: return px;
        default: return py;
    }
}

}  // namespace

// Adds one square LED to acc and returns 1, or returns 0 and leaves acc alone if the LED is dark.
// u and v are offsets from the lamp's centre and are expected within ±1, because the falloff rises
// again beyond that.
int f2dregionSQled(const KVtables* t, double u, double v, double w, int32_t i, int32_t j, const LedColours& colours,
                   vec4* acc) {
    const double d = std::max(std::fabs(u), std::fabs(v));
    // The mask and the shift agree for negative cells: i = −1 is place 1 of block −1, next to i =
    // −2 at place 0. The four cells of a block share h2 and so the same pattern.
    const int px = i & 1, py = j & 1;
    const uint32_t h1 = lattice_H2(t, i, j), h2 = lattice_H2(t, i >> 1, j >> 1);
    // The cell hash gives each lamp its own place in the noise, and w moves the lamps along it
    // together.
    const double s = h1 * kHashStep + w;
    const double q = std::clamp(frandom1D_linear(t, s) / 256.0, 0.0, 1.0);
    const double a = pattern_a(h2, px, py), b = pattern_b(h2, px, py), m = colours.mix;
    // The mix runs from pattern a at m = 0 through pure noise q at 0.5 to pattern b at 1. At m =
    // 0.25 the level is halfway between a and q, at 0.75 halfway between q and b, and both legs
    // give q at 0.5.
    double level = m < 0.5 ? a + 2.0 * m * (q - a) : q + (2.0 * m - 1.0) * (b - q);
    if (!(level > 0.0)) return 0;
    const double e = 1.0 - d, e2 = e * e, e3 = e2 * e;
    // The falloff e⁵ − e³ + e² is 1 at the centre and 0 at the edge d = 1; halfway out, at e =
    // 0.5, it is 0.15625. As d is the larger of |u| and |v|, the contours are squares.
    level *= e3 * e2 - e3 + e2;
    add_led(t, colours, s, level, 16.0 * (level - 0.4), acc);
    return 1;
}

// Adds one round light of radius 1 to acc and returns 1, or returns 0 if the point is outside it
// or the light is dark. Noise sets the level first, then a pattern shared by a 4 × 4 block may
// override it.
int f2dregionLights(const KVtables* t, double u, double v, double w, int32_t i, int32_t j, const LedColours& colours,
                    vec4* acc) {
    const double r2 = u * u + v * v;
    if (!(r2 < 1.0)) return 0;
    const double s = lattice_H2(t, i, j) * kHashStep + w;
    // Full brightness is reached at a noise value of 128, where a square LED needs 256; negative
    // noise is dark.
    double level = std::clamp(frandom1D_linear(t, s) / 128.0, 0.0, 1.0);
    const int a = i & 3, b = j & 3;
    const bool aMid = a == 1 || a == 2, bMid = b == 1 || b == 2, aOdd = a & 1, bOdd = b & 1;
    // Cases 0 and 4 force some lights on and leave the rest to the noise, case 2 forces the
    // even-even cells off, and cases 1, 3 and 5 replace the noise with a fixed on/off pattern.
    // Cases 6 and 7 keep the noise as it is.
    switch (lattice_H2(t, i >> 2, j >> 2) & 7u) {
        case 0: if (aMid && bMid) level = 1.0; break;
        case 1: level = a == 1 && bMid ? 1.0 : 0.0; break;
        case 2: if (!aOdd && !bOdd) level = 0.0; break;
        case 3: level = aOdd && bOdd ? 1.0 : 0.0; break;
        case 4: if (a == 1 && bOdd) level = 1.0; break;
        case 5: level = b == 1 && aOdd ? 1.0 : 0.0; break;
        default: break;
    }
    if (!(level > 0.0)) return 0;
    const double fall = 1.0 - std::sqrt(r2);
    // Halfway out the light keeps a quarter of its level. The hot core is taken from the level
    // after this falloff, so it appears only where the level is above 0.1.
    level *= fall * fall;
    add_led(t, colours, s, level, 5.0 * level - 0.5, acc);
    return 1;
}

// Blends one window into acc, with the coverage in acc->w and colours already multiplied by the
// level. Each path returns 0, so the result is found in acc alone. With colour false only the
// coverage is updated.
int citywindows(const KVtables* t, bool colour, double u, double v, double w, int32_t i, int32_t j,
                const WindowColours& colours, vec4* acc) {
    const double size = w > 1.0 ? 1.0 : std::max(w, 0.0);
    // The window grows with w. At w = 0, k is 8: the window ends at 0.25 from the centre and is
    // flat up to 0.125. From w = 1 on, k is 2 and it ends exactly at the cell edge, flat up to
    // 0.5.
    const double k = w > 1.0 ? 2.0 : 8.0 - 6.0 * size;
    const double e = 2.0 - k * std::max(std::fabs(u), std::fabs(v));
    if (!(e > 0.0)) return 0;
    const uint32_t h = lattice_H2(t, i, j);
    // The size also decides how many windows are lit: the bias runs from −1.5 to 1.5. At size 0
    // the noise must exceed 192 to light a window, at size 1 anything above −192 does.
    const double tt = frandom1D_linear(t, h * kHashStep + w) / 128.0 + 3.0 * (size - 0.5);
    if (!(tt >= 0.0)) return 0;
    // A smoothstep, so windows fade in and out as w moves the noise rather than switching.
    const double g = tt > 1.0 ? 1.0 : (3.0 - 2.0 * tt) * tt * tt;
    if (!(g > 0.0)) return 0;
    double level = g * std::min(e, 1.0);
    // A soft maximum with the coverage so far.
    const double delta = level + 0.025 - acc->w;
    if (!(delta > 0.0)) return 0;
    // Within 0.025 of the coverage so far, the two are eased together. With acc->w and level both
    // 0.5, delta is 0.025, kk is 0.25, blend is 0.5 and the new level is 0.50625. At kk = 0.5 the
    // eased level is acc->w + 0.025, which is the plain level, so there is no step.
    const double kk = 10.0 * delta;
    double blend = 1.0;
    if (kk < 0.5) {
        blend = 2.0 * kk;
        level = acc->w + 0.1 * kk * kk;
    }
    acc->w = level;
    if (!colour) return 0;
    // The base colour travels from c2 at m = 0 through c0 at 0.5 to c1 at 1, and holds the end
    // colours outside that range.
    const double m = colours.halfA * w;
    const vec3 &c0 = colours.c[0], &c1 = colours.c[1], &c2 = colours.c[2];
    vec3 base;
    if (m < 0.0) base = c2;
    else if (m < 0.5) base = {c2.x + 2 * m * (c0.x - c2.x), c2.y + 2 * m * (c0.y - c2.y), c2.z + 2 * m * (c0.z - c2.z)};
    else if (m <= 1.0)
        base = {c0.x + (2 * m - 1) * (c1.x - c0.x), c0.y + (2 * m - 1) * (c1.y - c0.y), c0.z + (2 * m - 1) * (c1.z - c0.z)};
    else base = c1;
    // The hash does not depend on w, so a window keeps its tint while its light changes.
    const dvec3& r = t->rndvec[h & kPermMask];
    const double tint = 80.0 * colours.a;
    acc->x += blend * (level * (base.x + tint * r.x) - acc->x);
    acc->y += blend * (level * (base.y + tint * r.y) - acc->y);
    acc->z += blend * (level * (base.z + tint * r.z) - acc->z);
    return 0;
}

// Blends one shaded disk of radius 1 into acc. Returns 1 where the lit disk covers the point, even
// if a higher disk hides it, and 0 elsewhere. The signature is the callback form that
// fregionOverlap takes.
int32_t f2dregionCTiles(fractalsinfos* fi, double u, double v, double w, int32_t h, vec3* colours, vec4* acc) {
    const double s = 1.0 - (u * u + v * v);
    if (!(s > 0.0)) return 0;
    const double d = 8.0 * s * s;
    // Rounds the dome off to a flat top: d up to 0.75 is kept, d = 1 gives 0.9375, and at 1.25 the
    // curve reaches 1 with zero slope, so neither joint shows.
    double bump = d < 0.75 ? d : d < 1.25 ? d - (0.75 - d) * (0.75 - d) : 1.0;
    const KVtables* t = fi->tables;
    // w turns the direction of the light, with a small offset for each disk from its hash. Inside
    // the disk the sum of the products lies within ±1, so g runs from 0 on the far side to 1 on
    // the lit side.
    const double a = w + 0.1 * t->angvec[uint32_t(h) & 255u].x;
    const double g = (u * std::sin(a) + v * std::cos(a) + 1.0) / 2.0;
    if (!(g > 0.0)) return 0;
    bump *= g;
    const double delta = bump + 0.1 - acc->w;
    if (!(delta > 0.0)) return 1;
    // The same soft maximum as in citywindows but four times wider: it eases while the bump is
    // less than 0.1 above the coverage. At k = 0.5 the eased value is acc->w + 0.1, equal to the
    // plain bump.
    const double k = 2.5 * delta;
    double blend = 1.0;
    if (k < 0.5) {
        blend = 2.0 * k;
        bump = acc->w + 0.4 * k * k;
    }
    acc->w = bump;
    // Any other flag value leaves the colours of acc alone and only raises the coverage.
    // colours[1] is not a colour here: its x holds the strength of the random tint.
    if (fi->flag == 0) {
        const dvec3& r = t->rndvec[uint32_t(h) & kPermMask];
        const double spread = colours[1].x;
        acc->x += blend * (bump * (colours[0].x + spread * r.x) - acc->x);
        acc->y += blend * (bump * (colours[0].y + spread * r.y) - acc->y);
        acc->z += blend * (bump * (colours[0].z + spread * r.z) - acc->z);
    }
    return 1;
}

// Colours one maze tile, with u and v within ±1 across the cell. The low bit of h picks the pair
// of lines u − v = ±1 or u + v = ±1. Both pairs meet the cell edges at their midpoints, so the
// lines of neighbouring tiles join whichever way each one turns. It always sets out and returns 1.
int f2dregionMaze(double u, double v, double w, int32_t h, const vec3 colours[3], vec4* out) {
    constexpr double r = 0.7071067811865475;
    const double d = (h & 1) == 0 ? std::min(std::fabs(r * (v - u) + r), std::fabs(r * (u - v) + r))
                                  : std::min(std::fabs(r * (u + v) - r), std::fabs(-r * (u + v) - r));
    // d is the distance to the nearer line, and s is negative where d < 0.5 − w. At w = 0 the band
    // reaches 0.5 to each side of a line; at w = 0.5 it is gone.
    const double s = d + w - 0.5;
    if (s < 0.0) {
        *out = {colours[2].x, colours[2].y, colours[2].z, s};
    } else {
        // Outside the band the whole maze shifts from the first colour to the second as w goes
        // from 0 to 1; the band keeps the third colour.
        const double k = std::clamp(w, 0.0, 1.0);
        const vec3 &a = colours[0], &b = colours[1];
        *out = {a.x + k * (b.x - a.x), a.y + k * (b.y - a.y), a.z + k * (b.z - a.z), s};
    }
    return 1;
}

// Each 2 × 2 block takes one direction: bit 0 alternates +1 and −1 by row j, bit 1 by column i,
// and code reports which. For bit 0 the cell (5, 3) has odd j and gives −1. The unnamed argument
// is there to fit CellProc.
double LABTXT_ZMazeA(const KVtables* t, int32_t i, int32_t j, double, int16_t* code) {
    const int b = int(lattice_H2(t, i >> 1, j >> 1) & 1u);
    *code = int16_t(b);
    return ((b == 0 ? j : i) & 1) == 0 ? 1.0 : -1.0;
}

// Each 3 × 3 block holds a raised row, a raised column or a raised centre cell (1), with the other
// cells at −1; code is 0, 1 or 2 in that order.
double LABTXT_ZmazeB(const KVtables* t, int32_t i, int32_t j, double, int16_t* code) {
    // Blocks of 3 × 3 by floor division: i = −1 lies in block −1 at 2.
    const auto block = [](int32_t n) { return int32_t(n >= 0 ? n / 3 : -((-int64_t(n) + 2) / 3)); };
    const int32_t I = block(i), J = block(j);
    // The product needs 64 bits: i = −2147483648 lies in block −715827883, and three times that is
    // −2147483649, just below the 32-bit range. The difference is then 1, and a and c stay within
    // 0..2.
    const int64_t a = int64_t(i) - 3 * int64_t(I), c = int64_t(j) - 3 * int64_t(J);
    // Of sixteen values, one gives the lone centre, seven the row and eight the column.
    const uint32_t g = lattice_H2(t, I, J) & 15u;
    if (g == 0) {
        *code = 2;
        return a == 1 && c == 1 ? 1.0 : -1.0;
    }
    if (g <= 7) {
        *code = 0;
        return c == 1 ? 1.0 : -1.0;
    }
    *code = 1;
    return a == 1 ? 1.0 : -1.0;
}

// " z Square LEDs": the four-lattice overlap of square LEDs at (x, y)·F,
// their light steered by z. No clamp.
void f34_litLedsquare(gfunc* node, short lane) {
    if (f34_skip_empty_block(node, lane)) return;
    const SquareLedWork& w = *work_as<SquareLedWork>(node);
    const KVtables* t = tables_of(node);
    f34_loop(node, lane, kEmpty4, [&](int, double x, double y, double z, double* o) {
        vec4 acc{0.0, 0.0, 0.0, 0.0};
        // The callback adds each lattice's LED into the same acc. acc starts at zero for each
        // sample, so nothing carries over from the one before.
        four_lattice_overlap(x * w.f, y * w.f, [&](double u, double v, int32_t i, int32_t j) {
            f2dregionSQled(t, u, v, z, i, j, w.list, &acc);
        });
        write_accumulated(acc, w.q, w.e, o);
    });
}

// The list: c0, pale yellow, c1, white, c2 from the cycle at a third of the
// distance of p2 from the middle; the mix control p2 after it.
void f34_litLedsquare_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    SquareLedWork& w = *work_as<SquareLedWork>(node);
    const double p1 = node->params[0], p2 = node->params[1];
    // The brightness runs from half at p1 = 0 to full at p1 = 1, while the coverage gain below
    // starts from 0.
    w.q = (p1 / 2.0 + 0.5) * kF34ByteToColour;
    w.e = 4.0 * p1;
    w.f = node->params[2] / 2.0;
    vec3 c[3];
    GetTripleColorCycle(c, (p2 - 0.5) * 0.33333 + 0.5, 1);
    const double list[5][3] = {{c[0].x, c[0].y, c[0].z}, {255, 255, 128}, {c[1].x, c[1].y, c[1].z},
                               {255, 255, 255}, {c[2].x, c[2].y, c[2].z}};
    // Copies five rows of three as 15 numbers in a run, so c must stay a contiguous 5 × 3 array;
    // add_led passes the same row count of 5 to the gradient.
    std::copy(&list[0][0], &list[0][0] + 15, &w.list.c[0][0]);
    w.list.mix = p2;
}

// " z LED Array": round lights on the four lattices at (x, y)·p3. No clamp.
void f34_litLedround(gfunc* node, short lane) {
    if (f34_skip_empty_block(node, lane)) return;
    const RoundLedWork& w = *work_as<RoundLedWork>(node);
    const KVtables* t = tables_of(node);
    const double f = node->params[2];
    f34_loop(node, lane, kEmpty4, [&](int, double x, double y, double z, double* o) {
        vec4 acc{0.0, 0.0, 0.0, 0.0};
        four_lattice_overlap(x * f, y * f, [&](double u, double v, int32_t i, int32_t j) {
            f2dregionLights(t, u, v, z, i, j, w.list, &acc);
        });
        write_accumulated(acc, w.q, w.e, o);
    });
}

// Prepares the colour list of the round lights. Its second entry goes from white at p2 = 0 to
// yellow at 1, and its fourth from blue through magenta at 0.5 to white at 1.
void f34_litLedround_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    RoundLedWork& w = *work_as<RoundLedWork>(node);
    const double p1 = node->params[0], p2 = node->params[1];
    w.q = (p1 / 2.0 + 0.5) * kF34ByteToColour;
    w.e = 4.0 * p1;
    vec3 c[3];
    GetTripleColorCycle(c, p2, 1);
    const double list[5][3] = {{c[0].x, c[0].y, c[0].z},
                               {255, 255, 255 * (1 - p2)},
                               {c[1].x, c[1].y, c[1].z},
                               {255 * std::min(2 * p2, 1.0), 255 * std::max(2 * p2 - 1, 0.0), 255},
                               {c[2].x, c[2].y, c[2].z}};
    std::copy(&list[0][0], &list[0][0] + 15, &w.list.c[0][0]);
    w.list.mix = p2;
}

// " z matrix lights ": one lit window per cell of (x, y)·p3, sized and
// coloured by z/4.
void f34_citylights(gfunc* node, short lane) {
    if (f34_skip_empty_block(node, lane)) return;
    const CityLightsWork& w = *work_as<CityLightsWork>(node);
    const KVtables* t = tables_of(node);
    const double f = node->params[2];
    const bool colour = !f34_height_only(node, lane);
    f34_loop(node, lane, kEmpty4, [&](int, double x, double y, double z, double* o) {
        const double X = x * f, Y = y * f;
        const int32_t i = lattice_floor(X), j = lattice_floor(Y);
        vec4 acc{0.0, 0.0, 0.0, 0.0};
        // The cell is mapped to −1..1: X = 2.75 gives i = 2 and u = 0.5. A window reaches no
        // further than its cell edge, so looking at this one cell is enough.
        citywindows(t, colour, 2.0 * (X - i) - 1.0, 2.0 * (Y - j) - 1.0, z / 4.0, i, j, w.colours, &acc);
        write_accumulated(acc, kF34ByteToColour, w.e, o);
    });
}

// p1 sets the coverage gain, the tint strength and the travel along the three colours. At p1 = 1,
// z = 0, 4 and 8 give m = 0, 0.5 and 1, the stops c2, c0 and c1.
void f34_citylights_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    CityLightsWork& w = *work_as<CityLightsWork>(node);
    const double p1 = node->params[0];
    w.e = 4.0 * p1;
    GetTripleColorCycle(w.colours.c, node->params[1], 1);
    w.colours.a = p1;
    w.colours.halfA = p1 / 2.0;
}

// " z R-patchwork": layered stripes coloured from the document's palette.
// No empty test: 1e250 goes into the formula; a NaN or an infinity is empty.
void f34_Technoid(gfunc* node, short lane) {
    const TechnoidWork& w = *work_as<TechnoidWork>(node);
    const KVtables* t = tables_of(node);
    const cpalette& palette = t->palette;
    const int count = palette_count(palette.count);
    spatial_each_sample<4>(node, lane, [&](int, double x, double y, double z, double* o) {
        if (is_non_finite_sample(x) || is_non_finite_sample(y) || is_non_finite_sample(z)) {
            o[0] = o[1] = o[2] = o[3] = gINFINITY;
            return;
        }
        vec3 d;
        R_patchwork(t, x * w.f, y * w.f, w.gain, w.threshold, w.smoothing, z / 4.0, 5, &d);
        double rgb[3];
        // d.z is the position in the palette; comparing it with itself catches a NaN, which then
        // reads position 0.
        fcolorgradient(palette.colours, count, d.z == d.z ? d.z : 0.0, &rgb[0], &rgb[1], &rgb[2]);
        // The colour fades in with d.y and is full from 0.125 on; d.x goes to the fourth output
        // instead.
        const double fade = 8.0 * d.y < 1.0 ? 8.0 * d.y : 1.0;
        for (int c = 0; c < 3; ++c) o[c] = finite_or_empty(rgb[c] * fade * kF34ByteToColour);
        o[3] = finite_or_empty(4.0 * d.x);
    });
}

// Frequency p3/8, or 1/(50·p3) in the wavelength mode; never below 1e−7.
void f34_Technoid_hook(gfunc* node, short message, double*, double*, double*) {
    TechnoidWork& w = *work_as<TechnoidWork>(node);
    // This runs for each message, before the test for prepare, because the frequency option
    // handles messages of its own. The lower limit below then applies to the frequency it has set.
    frequency_option_messages(node, message, 0.125, &w.f);
    if (message != kMsgPrepare) return;
    // Written as a negated test so that a NaN is replaced as well.
    if (!(w.f >= 1e-7)) w.f = 1e-7;
    const double p1 = node->params[0];
    // From p1 = 0 to 1 the gain goes from 2 to 66 and the threshold from 0.0625 to 2; the
    // smoothing falls from 1.5 to 0 as p2 rises.
    w.gain = 64.0 * p1 + 2.0;
    w.threshold = 1.9375 * p1 + 0.0625;
    w.smoothing = 1.5 - 1.5 * node->params[1];
}

// " z Disk Tiles": shaded disks on the base lattice and the one shifted by
// 333.5 cells, over a dark blue background of coverage −0.25.
void f34_zdisktiles(gfunc* node, short lane) {
    if (f34_skip_empty_block(node, lane)) return;
    const DiskTilesWork& w = *work_as<DiskTilesWork>(node);
    // The lane's settings (its height-only flag) over the node's own world's
    // tables, which a lane record not prepared for a render lacks.
    sfuncSystem* world = component_world(node);
    // A copy, so that replacing the tables pointer does not touch the lane's own record.
    fractalsinfos fi = world->lanes[lane].fractal;
    fi.tables = &world->tables;
    const double f = node->params[2];
    ShapeColour disk(node, w.loop, 1.0 / 8.0);
    f34_loop(node, lane, kEmpty4, [&](int, double x, double y, double z, double* o) {
        const double* rgb = disk.colour_at(z);
        // The second entry only carries the tint strength in x, which is where f2dregionCTiles
        // reads it.
        vec3 colours[2] = {{rgb[0], rgb[1], rgb[2]}, {w.tint, 0.0, 0.0}};
        // From a coverage of −0.25 the first disk has a delta of at least 0.35, so k is at least
        // 0.875 and the disk replaces the background outright instead of mixing with it.
        vec4 acc{20.0, 60.0, 100.0, -0.25};
        fregionOverlap(&fi, x * f, y * f, z, f2dregionCTiles, colours, &acc, 4);
        write_accumulated(acc, kF34ByteToColour, w.e, o);
    });
}

void f34_zdisktiles_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    DiskTilesWork& w = *work_as<DiskTilesWork>(node);
    w.e = 4.0 * node->params[0];
    w.tint = 100.0 * node->params[0];
    prepare_colour_loop(&w.loop, node->params[1]);
}

// " Mondrian ": the rectangles of two layouts, at z/4 and z/4 + 1, blended
// by the fraction of z/4, so they morph along z. Clamped below only.
void f34_mondrian(gfunc* node, short lane) {
    if (f34_skip_empty_block(node, lane)) return;
    const MondrianWork& w = *work_as<MondrianWork>(node);
    const KVtables* t = tables_of(node);
    const double f = node->params[2];
    const auto* colours = f34_height_only(node, lane) ? nullptr : w.colours;
    f34_loop(node, lane, kEmpty4, [&](int, double x, double y, double z, double* o) {
        const double X = x * f, Y = y * f, Z = z / 4.0;
        // A z too far out for the cell arithmetic stays on one layout.
        const double k = std::clamp(Z - lattice_floor(Z), 0.0, 1.0);
        vec4 a{0.0, 0.0, 0.0, 0.0}, b{0.0, 0.0, 0.0, 0.0};
        // Both layouts are taken at the same X and Y. At z = 9, Z is 2.25 and k is 0.25, so the
        // result is three quarters of the layout at Z and one quarter of the one at Z + 1.
        fmazeColorCubic(t, X, Y, Z, LABTXT_mondrianRects, colours, &a, 7.0);
        fmazeColorCubic(t, X, Y, Z + 1.0, LABTXT_mondrianRects, colours, &b, 7.0);
        o[0] = (a.x + k * (b.x - a.x)) * w.q;
        o[1] = (a.y + k * (b.y - a.y)) * w.q;
        o[2] = (a.z + k * (b.z - a.z)) * w.q;
        o[3] = std::max(w.e * (a.w + k * (b.w - a.w)), -2.0);
    });
}

void f34_mondrian_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    MondrianWork& w = *work_as<MondrianWork>(node);
    const double p1 = node->params[0];
    w.q = (p1 / 2.0 + 0.5) * kF34ByteToColour;
    w.e = 4.0 * p1;
    // Clears sixteen rows of three first; done later, it would wipe the cycle colours and the
    // fixed rows set below.
    std::fill(&w.colours[0][0], &w.colours[0][0] + 48, 0.0f);
    GetTripleFColorCycle(w.colours, node->params[1], 1);
    const float fixed[3] = {128.0f, 255.0f, 0.0f};
    // Rows 3, 4 and 5 become mid grey, white and black, whatever p2 is.
    for (int i = 0; i < 3; ++i) std::fill(w.colours[3 + i], w.colours[3 + i] + 3, fixed[i]);
}

namespace {

// The O and L mazes: the orthogonal colourer over the cell procedure at
// (x, y)·F with the offset z/4 − 1; the fourth output clamped to −2..4.
void ortho_maze(gfunc* node, short lane, CellProc proc) {
    if (f34_skip_empty_block(node, lane)) return;
    const MazeWork& w = *work_as<MazeWork>(node);
    const KVtables* t = tables_of(node);
    f34_loop(node, lane, kEmpty4, [&](int, double x, double y, double z, double* o) {
        vec4 out{0.0, 0.0, 0.0, 0.0};
        fmazeColorOrtho(t, x * w.f, y * w.f, z / 4.0 - 1.0, proc, w.colours, &out);
        o[0] = out.x * w.q;
        o[1] = out.y * w.q;
        o[2] = out.z * w.q;
        o[3] = std::clamp(w.e * out.w, -2.0, 4.0);
    });
}

}  // namespace

// Both mazes share the drawing and differ only in the cell rule: alternating stripes in 2 × 2
// blocks here, single lines through 3 × 3 blocks in the next one.
void f34_OMaze(gfunc* node, short lane) { ortho_maze(node, lane, LABTXT_ZMazeA); }
void f34_OLinesMaze(gfunc* node, short lane) { ortho_maze(node, lane, LABTXT_ZmazeB); }

void f34_OMaze_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    MazeWork& w = *work_as<MazeWork>(node);
    const double p1 = node->params[0];
    w.q = (p1 / 2.0 + 0.5) * kF34ByteToColour;
    w.e = 4.0 * p1;
    w.f = 4.0 * node->params[2];
    GetQuadrupleColorCycle(w.colours, node->params[1]);
}

// " R Maze": a diagonal maze tile per cell of (x, y)·p3.
void f34_Cmaze(gfunc* node, short lane) {
    if (f34_skip_empty_block(node, lane)) return;
    const RMazeWork& w = *work_as<RMazeWork>(node);
    const KVtables* t = tables_of(node);
    const double f = node->params[2];
    f34_loop(node, lane, kEmpty4, [&](int, double x, double y, double z, double* o) {
        const double X = x * f, Y = y * f;
        const int32_t i = lattice_floor(X), j = lattice_floor(Y);
        // Can be left unset, as f2dregionMaze assigns it in both of its branches.
        vec4 out;
        // The offset puts the plain band width, w = 0, at z = 2; at z = 4 the bands have closed.
        // Only the lowest bit of the hash matters, so its conversion to a signed number is
        // harmless.
        f2dregionMaze(2.0 * (X - i) - 1.0, 2.0 * (Y - j) - 1.0, z / 4.0 - 0.5, int32_t(lattice_H2(t, i, j)), w.colours,
                      &out);
        o[0] = out.x * w.q;
        o[1] = out.y * w.q;
        o[2] = out.z * w.q;
        o[3] = std::clamp(w.e * out.w, -2.0, 4.0);
    });
}

// Below the middle of the cycle the second colour pales to white at 0,
// above it the third darkens to black at 1.
void f34_Cmaze_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    RMazeWork& w = *work_as<RMazeWork>(node);
    const double p1 = node->params[0], p2 = node->params[1];
    w.q = (p1 / 2.0 + 0.5) * kF34ByteToColour;
    w.e = 4.0 * p1;
    GetTripleColorCycle(w.colours, p2, 1);
    // At p2 = 0.25 the second colour is halfway to white, at 0.75 the third is at half strength.
    // At 0.5 both formulas leave the colour as it is, so the branches meet without a jump.
    if (p2 < 0.5) {
        vec3& c = w.colours[1];
        c = {255 + 2 * p2 * (c.x - 255), 255 + 2 * p2 * (c.y - 255), 255 + 2 * p2 * (c.z - 255)};
    } else {
        vec3& c = w.colours[2];
        c = {c.x * (2 - 2 * p2), c.y * (2 - 2 * p2), c.z * (2 - 2 * p2)};
    }
}

namespace {

// The eight corners of the 3D lattice cell of (X, Y, Z) in the order
// (0,0,0), (0,1,0), (1,0,0), (1,1,0), (0,0,1) … (offsets a, b, c along
// x, y, z): visit(dx, dy, dz, k) with the point's offset from the corner
// and the corner's random-vector index k = ((iy + H(ix + a, iz + c)) & 1023) + b,
// whose next entry exists (1,026 entries). False, visiting nothing, where
// a fraction leaves [0, 1] (far coordinates, NaN).
template <typename Visit>
inline bool for_each_star_corner(const KVtables* t, double X, double Y, double Z, Visit&& visit) {
    const NoiseCell cx = noise_cell(X), cy = noise_cell(Y), cz = noise_cell(Z);
    if (!lattice_in_range(cx.f) || !lattice_in_range(cy.f) || !lattice_in_range(cz.f)) return false;
    for (int c = 0; c < 2; ++c)
        for (int a = 0; a < 2; ++a) {
            // The row is added outside the hash, so four hashes serve eight corners. The mask
            // comes before b is added: h = 1023 yields k = 1024 for the upper corner, and a
            // visitor reading k + 1 reaches the last entry, 1025.
            const uint32_t h = (uint32_t(cy.i) + lattice_H2(t, a ? cx.i1 : cx.i, c ? cz.i1 : cz.i)) & kPermMask;
            for (int b = 0; b < 2; ++b) visit(cx.f - a, cy.f - b, cz.f - c, h + uint32_t(b));
        }
    return true;
}

}  // namespace

// " 3D Color Star Field": a star near some corners of the 3D lattice, the
// phase moving the field along x and z.
void f34_starfield(gfunc* node, short lane) {
    if (f34_skip_empty_block(node, lane)) return;
    const StarFieldWork& w = *work_as<StarFieldWork>(node);
    const KVtables* t = tables_of(node);
    const double p2 = node->params[1], f = node->params[2];
    const bool colour = !f34_height_only(node, lane);
    f34_loop(node, lane, kEmpty4, [&](int, double x, double y, double z, double* o) {
        double rgb[3] = {0.0, 0.0, 0.0}, sum = 0.0;
        // The result is ignored on purpose: where no corner is visited, the sums stay 0 and the
        // sample is black with no coverage.
        for_each_star_corner(t, x * f - p2, y * f, z * f - p2, [&](double dx, double dy, double dz, uint32_t k) {
            const dvec3& key = t->rndvec[k + 1];
            // Only corners whose key has a positive x hold a star; key.y then sets both its size
            // and its colour.
            if (!(key.x > 0.0)) return;
            const dvec3& r = t->rndvec[k];
            const double ex = dx + 0.5 * r.x, ey = dy + 0.5 * r.y, ez = dz + 0.5 * r.z;
            const double r2 = ex * ex + ey * ey + ez * ez;
            // No star has a radius above 0.5, so this drops far points before the square root is
            // needed.
            if (!(r2 < 0.25)) return;
            const double radius = 0.5 - 0.3 * std::fabs(key.y);
            const double s = (radius - std::sqrt(r2)) / radius;
            if (!(s > 0.0)) return;
            const double s2 = s * s, s4 = s2 * s2;
            // A wide faint halo plus a narrow core: 1.2 at the centre, but only about 0.103 at s =
            // 0.5, where the eighth power has almost vanished.
            const double beta = 0.4 * s2 + 0.8 * s4 * s4;
            if (colour) {
                // For key.y within ±1 the index runs from 2 to 1552, and the mask folds it into
                // the table.
                const dvec3& rho = t->rndvec[uint32_t(sat_trunc_i32(key.y * 775.0 + 777.0)) & kPermMask];
                rgb[0] += (150.0 + 40.0 * rho.x) * beta;
                rgb[1] += (180.0 + 35.0 * rho.y) * beta;
                rgb[2] += (210.0 + 30.0 * rho.z) * beta;
            }
            // Overlapping stars simply add, unlike the dots below. The sum is kept even when no
            // colour is wanted, as it is the coverage.
            sum += beta;
        });
        for (int c = 0; c < 3; ++c) o[c] = rgb[c] * w.q;
        o[3] = 4.0 * sum;
    });
}

// Only the colour gain needs preparing, and the coverage does not depend on it; f34_starfield
// reads p2 and p3 from the node itself.
void f34_starfield_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_as<StarFieldWork>(node)->q = node->params[0] * kF34ByteToColour;
}

// " 3D Color Dots ": a dot on every corner of the 3D lattice over a grey
// background, dots blended by a soft maximum of their heights.
void f34_colordots(gfunc* node, short lane) {
    if (f34_skip_empty_block(node, lane)) return;
    const ColourDotsWork& w = *work_as<ColourDotsWork>(node);
    const KVtables* t = tables_of(node);
    const double f = node->params[2];
    const bool colour = !f34_height_only(node, lane);
    f34_loop(node, lane, kEmpty4, [&](int, double x, double y, double z, double* o) {
        const double Z = z * f;
        double rgb[3] = {w.level, w.level, w.level}, cover = 0.0;
        for_each_star_corner(t, x * f, y * f, Z, [&](double dx, double dy, double dz, uint32_t k) {
            const dvec3& r = t->rndvec[k];
            const double ex = dx + 0.5 * r.x, ey = dy + 0.5 * r.y, ez = dz + 0.5 * r.z;
            const double r2 = ex * ex + ey * ey + ez * ez;
            // A coarse cut only: the dot's height 4·(0.25 − r2) is already 0 at a distance of 0.5,
            // and the delta test below rejects whatever cannot touch the coverage.
            if (!(r2 < 0.5)) return;
            double e = 4.0 * (0.25 - r2);
            const double delta = e + 0.0625 - cover;
            if (!(delta > 0.0)) return;
            // The dots ease together when a height is less than 0.0625 above the coverage. For
            // equal heights delta is 0.0625, g is 0.25, blend is 0.5 and the coverage rises by
            // 0.015625.
            const double g = 4.0 * delta;
            double blend = 1.0;
            if (g < 0.5) {
                blend = 2.0 * g;
                e = cover + g * g / 4.0;
            }
            cover = e;
            if (!colour) return;
            const double kappa = t->rndvec[k + 1].x;
            // The truncated part gives each dot a whole-numbered start in the table, and Z/2 moves
            // its tint on smoothly with depth.
            const double tt = Z / 2.0 + sat_trunc_i32(kappa * 777.0 + 1777.0);
            const int32_t n = lattice_floor(tt);
            const double frac = tt - n;
            const dvec3& t0 = t->rndvec[uint32_t(n) & kPermMask];
            // Both indexes are masked, so entry 1023 blends into entry 0, and the unsigned
            // addition stays defined when n is −1.
            const dvec3& t1 = t->rndvec[(uint32_t(n) + 1u) & kPermMask];
            const double tint[3] = {t0.x + frac * (t1.x - t0.x), t0.y + frac * (t1.y - t0.y),
                                    t0.z + frac * (t1.z - t0.z)};
            const double base[3] = {w.base.x, w.base.y, w.base.z};
            // The colour is multiplied by the height e, so a dot darkens towards its rim; the
            // background grey shows where no dot reaches.
            for (int c = 0; c < 3; ++c) rgb[c] += blend * ((base[c] + w.tint * tint[c]) * e - rgb[c]);
        });
        // Written without the byte factor the other filters use, so w.level, w.base and w.tint
        // must already be in output units.
        for (int c = 0; c < 3; ++c) o[c] = rgb[c];
        o[3] = w.e * cover;
    });
}

void f34_colordots_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    ColourDotsWork& w = *work_as<ColourDotsWork>(node);
    const double p1 = node->params[0], p2 = node->params[1];
    w.e = p1;
    w.tint = kPi * p1;
    // The background grey falls from 8 at p2 = 0 to 0 at p2 = 1.
    w.level = 8.0 - 8.0 * p2;
    uint32_t scratch[8];
    GetParam1DColor(scratch, p2, &w.base);
}
