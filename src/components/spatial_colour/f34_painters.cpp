// The f34 cellular colour and stroke painters. Candidate lists are fixed
// local arrays; cell and hash arithmetic wraps in 32 bits.
#include "components/spatial_colour/f34_painters.h"

#include <algorithm>
#include <cmath>

#include "colour/colour_tables.h"
#include "components/spatial/spatial_math.h"
#include "engine/core/handler_messages.h"
#include "noise/cellular3d.h"
#include "noise/lattice.h"
#include "noise/noise_cell.h"
#include "platform/numeric.h"

namespace {

constexpr double kEmpty4[4] = {gINFINITY, gINFINITY, gINFINITY, gINFINITY};
constexpr double kZeros[4] = {0.0, 0.0, 0.0, 0.0};
// Offsets are added to the scaled position before it is split into cells. Their .5 parts shift a
// layer by half a cell, in both axes for the second, in y for the third and in x for the fourth,
// so feature points of one layer fall between those of another.
constexpr LayerOffset kStrokeLayers[4] = {{0.0, 0.0}, {1777.5, 1133.5}, {3333.0, 1133.5}, {1133.5, 3333.0}};
constexpr LayerOffset kNetworkLayers[2] = {{0.0, 0.0}, {1777.5, 1133.5}};

inline const KVtables* tables_of(gfunc* node) { return &component_world(node)->tables; }

inline vec3 lerp3(double w, const vec3& p, const vec3& q) {
    return {p.x + w * (q.x - p.x), p.y + w * (q.y - p.y), p.z + w * (q.z - p.z)};
}

// The falloff 1 − (3 − 2a)·a² below 1, 0 beyond (and for NaN).
inline double falloff(double a) { return a < 1.0 ? 1.0 - (3.0 - 2.0 * a) * a * a : 0.0; }

}  // namespace

// Visits the four corners of the sample's cell in each layer, so it adds at most four candidates
// per layer, 16 for kStrokeLayers. Nothing checks the capacity of out->c, so more layers need a
// larger array.
void gather_strokes(const KVtables* t, double X, double Y, const LayerOffset* offsets, int layers,
                    StrokeCandidates* out) {
    out->count = 0;
    for (int l = 0; l < layers; ++l) {
        const NoiseCell cx = noise_cell(X + offsets[l].x), cy = noise_cell(Y + offsets[l].y);
        // An out-of-range coordinate drops the whole layer before a table index is formed from it.
        if (!lattice_in_range(cx.f) || !lattice_in_range(cy.f)) continue;
        for (int a = 0; a < 2; ++a) {
            const int32_t i = a ? cx.i1 : cx.i;
            // Unsigned sums let negative cells wrap instead of overflowing. The row is added last,
            // so vertical neighbours take consecutive hashes.
            const uint32_t column = lattice_P(t, i) + uint32_t(i >> 9) + uint32_t(cy.i);
            for (int b = 0; b < 2; ++b) {
                const uint32_t c = column + uint32_t(b);
                const dvec3& v = t->rndvec[c & kPermMask];
                const double dx = cx.f - a + 0.25 * v.x, dy = cy.f - b + 0.25 * v.y;
                const double d2 = dx * dx + dy * dy;
                // 0.5625 is 0.75 squared. The painters rely on this cut: 4/3 scales offsets to the
                // unit disk, and 1 − d2·16/9 stays positive here and reaches 0 at the rim, so a
                // dropped point leaves no edge.
                if (d2 < 0.5625) out->c[out->count++] = {dx, dy, d2, c};
            }
        }
    }
}

// " 3D Cellular": the colour of the nearest feature point, darkened towards
// the cell borders into the shading colour; the relief is the gap between
// the nearest and second-nearest squared distances. Cells smaller than
// about three pixels fade into the flat colour C3.
void f34_voron3d(gfunc* node, short lane) {
    if (f34_skip_empty_block(node, lane)) return;
    const CellularWork& w = *work_as<CellularWork>(node);
    const KVtables* t = tables_of(node);
    const double p1 = node->params[0];
    const double limit = component_world(node)->lanes[lane].pixelScale;
    const bool colour = !f34_height_only(node, lane);
    const vec3& flat = w.c[3];
    double fade = 0.0;
    const bool fading = w.f > 0.33 * limit;
    // Runs from 0 at w.f = 0.33·limit to 1 at 0.66·limit. With limit 1 and w.f 0.44 it is
    // 0.11/0.22 = 0.5.
    if (fading) fade = (w.f - 0.33 * limit) / (0.5 * w.f);
    f34_loop(node, lane, kEmpty4, [&](int, double x, double y, double z, double* o) {
        // The flat result is written first because both early returns below leave it as the
        // output. Its height 0.12·w.a equals what the blend of e gives at fade 1, so the relief
        // has no step there.
        o[0] = flat.x;
        o[1] = flat.y;
        o[2] = flat.z;
        o[3] = 0.12 * w.a;
        if (fading && !(fade < 1.0)) return;
        CellCandidates list;
        gather_cellular3d(t, x * w.f, y * w.f, z * w.f, &list);
        if (list.count == 0) return;
        const CellularEdge edge = cellular_edge(list);
        double e = edge.f2 - edge.f1;
        vec3 c = flat;
        if (colour) {
            const double value = edge.nearest < 0 ? 0.0 : t->rndvec[list.c[edge.nearest].n + 1].x;
            // One masked index picks both the colour mix and the jitter vector, so a cell keeps a
            // single colour. A negative value wraps correctly: −0.5 truncates to −388, and adding
            // 773 gives 385.
            const uint32_t u = (uint32_t(sat_trunc_i32(777.0 * value)) + 773u) & kPermMask;
            const double mix = std::min(1.0, u / 5120.0 * p1);
            // Logarithmic ramp from the shading colour at a border (e = 0) to the cell colour at e
            // = 1. It rises fast near the border: e = 0.25 already gives ln 5/ln 17, about 0.57.
            const double light = std::log(16.0 * e + 1.0) * w.invLn17;
            const dvec3& r = t->rndvec[u];
            vec3 base = lerp3(mix, w.c[0], w.c[1]);
            base = {base.x + w.jitter * r.x, base.y + w.jitter * r.y, base.z + w.jitter * r.z};
            c = lerp3(light, w.c[2], base);
            if (fading) c = lerp3(fade, c, flat);
        }
        if (fading) e += fade * (0.12 - e);
        o[0] = c.x;
        o[1] = c.y;
        o[2] = c.z;
        o[3] = w.a * e;
    });
}

void f34_voron3d_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    CellularWork& w = *work_as<CellularWork>(node);
    const double p1 = node->params[0];
    w.a = 2.0 * p1;
    w.jitter = 0.48 * p1;
    w.f = 0.5 * node->params[2];
    w.invLn17 = 1.0 / std::log(17.0);
    vec3 cycle[3];
    GetTripleColorCycle(cycle, node->params[1], 1);
    for (int i = 0; i < 2; ++i) w.c[i] = {cycle[i].x * kF34ByteToColour, cycle[i].y * kF34ByteToColour, cycle[i].z * kF34ByteToColour};
    // The world's second shading colour replaces the cycle's third.
    const normalcolor& shade = component_world(node)->shadingColours[1];
    w.c[2] = {shade.red * kF34ByteToColour, shade.green * kF34ByteToColour, shade.blue * kF34ByteToColour};
    // Must follow the other three colours, which it mixes as 0.375·C0 + 0.125·C1 + 0.5·C2.
    w.c[3] = lerp3(0.5, lerp3(0.25, w.c[0], w.c[1]), w.c[2]);
}

// Weight of one candidate: two parallel bristles at v = ±g, each squared and summed. u runs along
// the stroke and v across it. Expects cs and sn from one angle and a d2 that passed the cut in
// gather_strokes, which keeps u within 0..2 and the division by u + 0.01 finite.
double stroke_weight(const KVtables* t, const StrokeCandidate& k, double cs, double sn) {
    const double r = 4.0 * (1.0 - k.d2 * 16.0 / 9.0);
    // A bristle's half-width is 1/width = (u + 0.01)/7, so it tapers from almost nothing at u = 0
    // to about 0.29 at u = 2.
    const double u = (4.0 / 3.0) * (sn * k.dx - cs * k.dy) + 1.0;
    const double h = u / 2.0, q = h - 0.375, width = 7.0 / (u + 0.01);
    double shape = r;
    // Soft minimum of r and h, blended while they differ by less than 0.375. At q1 = −0.5 both
    // branches give r − 0.375, so the shape has no step.
    if (!(q > r)) {
        const double q1 = (q - r) / 1.5;
        shape = q1 > -0.5 ? r - 1.5 * q1 * q1 : h;
    }
    const dvec3& a = t->angvec[k.c & 255u];
    const double v = (4.0 / 3.0) * (cs * k.dx + sn * k.dy) + a.z;
    const double g = 0.6 * std::fabs(a.y) + 0.1;
    const double s1 = falloff(std::fabs(v - g) * width) * shape, s2 = falloff(std::fabs(v + g) * width) * shape;
    return s1 * s1 + s2 * s2;
}

// " z Strokes": a short double brush stroke on each feature point, its
// direction turning with z/4, its colour from the loop at z/8.
void f34_zstrokes(gfunc* node, short lane) {
    if (f34_skip_empty_block(node, lane)) return;
    const StrokesWork& w = *work_as<StrokesWork>(node);
    const KVtables* t = tables_of(node);
    const double f = node->params[2];
    const bool colour = !f34_height_only(node, lane);
    ShapeColour colourOfZ(node, w.loop, 1.0 / 8.0);
    f34_loop(node, lane, kEmpty4, [&](int, double x, double y, double z, double* o) {
        const double* base = colourOfZ.colour_at(z);
        StrokeCandidates list;
        gather_strokes(t, x * f, y * f, kStrokeLayers, 4, &list);
        const double cs = std::cos(z / 4.0), sn = std::sin(z / 4.0);
        // Starting below zero puts bare ground at −0.125·w.relief, which is −0.5·p1, under the
        // strokes.
        double s = -0.125, acc[3] = {0.0, 0.0, 0.0};
        for (int n = 0; n < list.count; ++n) {
            const StrokeCandidate& k = list.c[n];
            const double m = stroke_weight(t, k, cs, sn);
            if (!(m > 0.0)) continue;
            // Weights add up, so the order of candidates does not matter and overlapping strokes
            // grow brighter and higher.
            s += m;
            if (colour) {
                const dvec3& r3 = t->rndvec[k.c & kPermMask];
                acc[0] += m * (w.jitter * r3.x + base[0]);
                acc[1] += m * (w.jitter * r3.y + base[1]);
                acc[2] += m * (w.jitter * r3.z + base[2]);
            }
        }
        for (int c = 0; c < 3; ++c) o[c] = w.gain * acc[c];
        o[3] = w.relief * s;
    });
}

void f34_zstrokes_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    StrokesWork& w = *work_as<StrokesWork>(node);
    const double p1 = node->params[0];
    // Loop colours and jitter stay in byte units (0..255) while summed; this gain converts them
    // once at the end.
    w.gain = (0.25 * p1 + 0.75) * kF34ByteToColour;
    w.relief = 4.0 * p1;
    w.jitter = 100.0 * p1;
    prepare_colour_loop(&w.loop, node->params[1]);
}

// " z Line network": two slightly tilted families of parallel lines on each
// feature point, half of their slots left empty by the permutation. No
// empty test: an empty or far sample finds no cells and gives zeros.
void f34_linesNetwork(gfunc* node, short lane) {
    const LineNetworkWork& w = *work_as<LineNetworkWork>(node);
    const KVtables* t = tables_of(node);
    const bool colour = !f34_height_only(node, lane);
    ShapeColour colourOfZ(node, w.loop, 0.1);
    f34_loop(node, lane, kZeros, [&](int, double x, double y, double z, double* o) {
        StrokeCandidates list;
        gather_strokes(t, x * w.f, y * w.f, kNetworkLayers, 2, &list);
        const double cs = std::cos(z / 4.0), sn = std::sin(z / 4.0);
        const double* base = colourOfZ.colour_at(z);
        const double toFirst[3] = {w.first.x - base[0], w.first.y - base[1], w.first.z - base[2]};
        double s = 0.0, acc[3] = {0.0, 0.0, 0.0};
        for (int n = 0; n < list.count; ++n) {
            const StrokeCandidate& k = list.c[n];
            const double a = (4.0 / 3.0) * k.dx, b = (4.0 / 3.0) * k.dy;
            const double fall = 1.0 - k.d2 * 16.0 / 9.0;
            // Compared with != because k.c can be near the top of 32 bits: from 0xFFFFFFFF the end
            // wraps to 1, and a < test would run no pass.
            for (uint32_t j = k.c; j != k.c + 2u; ++j) {
                const double q = std::fabs(t->angvec[j & 255u].x);
                // ct and st approximate the cosine and sine of a tilt from −10 to +10 degrees as q
                // goes from 0 to 1, without trigonometric calls: q = 0.5 gives exactly 1 and about
                // 0.
                const double ct = q < 0.5 ? 0.984807753012 + 2.0 * q * 0.015192246988000035
                                          : 1.0 - (2.0 * q - 1.0) * 0.015192246988000035;
                const double st = 0.347296355334 * q - 0.173648177667;
                const double tt = 16.0 * cs * (ct * a - st * b) - 16.0 * sn * (ct * b + st * a);
                const int32_t cell = lattice_floor(tt);
                const uint32_t i = (uint32_t(cell) + 517u) & kPermMask;
                const uint32_t pv = t->perm[i];
                if (pv >= 512u) continue;
                const double wgt = pv / 512.0;
                // The line's centre lies at 0.75 − 0.5·wgt within its slot and its half-width is
                // 0.25, so it never crosses into a neighbouring slot and one lookup is enough.
                // With pv = 256 the centre is 0.5 and the line covers 0.25 to 0.75.
                const double e = 4.0 * std::fabs(tt + 0.5 * wgt - 0.75 - cell);
                if (!(e < 1.0)) continue;
                const double g = 1.0 - (3.0 - 2.0 * e) * e * e;
                if (!(g > 0.0)) continue;
                const double kw = fall * g;
                // Moves towards g by its own opacity instead of adding, so later candidates cover
                // earlier ones and the gathering order shows.
                s += (g - s) * kw;
                if (colour && kw > 0.0) {
                    // i + 1 is not masked again, so the table needs an entry at kPermMask + 1.
                    const dvec3& r = t->rndvec[i + 1];
                    const double rr[3] = {r.x, r.y, r.z};
                    // wgt also picks the hue, from the loop colour at 0 towards the loop's first
                    // colour near 1.
                    for (int c = 0; c < 3; ++c)
                        acc[c] += (g * (80.0 * rr[c] + base[c] + wgt * toFirst[c]) - acc[c]) * kw;
                }
            }
        }
        for (int c = 0; c < 3; ++c) o[c] = w.gain * acc[c];
        o[3] = w.relief * s;
    });
}

void f34_linesNetwork_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    LineNetworkWork& w = *work_as<LineNetworkWork>(node);
    const double p1 = node->params[0];
    w.gain = (0.5 * p1 + 0.5) * kF34ByteToColour;
    w.relief = 4.0 * p1;
    w.f = 0.25 * node->params[2];
    prepare_colour_loop(&w.loop, node->params[1]);
    // Read only after prepare_colour_loop has filled the loop.
    const normalcolor& c = w.loop.colours[0];
    w.first = {double(c.red), double(c.green), double(c.blue)};
}

// " z Paint strokes": a ribbed dab on each feature point, its ribs across
// the direction z/4, painted over the darkened first colour.
void f34_paintstrokes(gfunc* node, short lane) {
    if (f34_skip_empty_block(node, lane)) return;
    const PaintStrokesWork& w = *work_as<PaintStrokesWork>(node);
    const KVtables* t = tables_of(node);
    const double f = node->params[2];
    const bool colour = !f34_height_only(node, lane);
    f34_loop(node, lane, kEmpty4, [&](int, double x, double y, double z, double* o) {
        StrokeCandidates list;
        gather_strokes(t, x * f, y * f, kStrokeLayers, 4, &list);
        const double cs = std::cos(z / 4.0), sn = std::sin(z / 4.0);
        // Colour jitter scales with cos(z/4), so it vanishes where that is 0, as at z = 2π, and
        // changes sign beyond.
        const double jitter = (4.0 / 3.0) * cs * w.jitter;
        double s = -0.125;
        // The ground colour, seen where no dab lands. A height-only pass leaves it untouched, so
        // the colour outputs then hold this ground rather than 0.
        vec3 acc = w.c[0];
        for (int n = 0; n < list.count; ++n) {
            const StrokeCandidate& k = list.c[n];
            const double fall = 1.0 - k.d2 * 16.0 / 9.0;
            const double v = (4.0 / 3.0) * (cs * k.dx + sn * k.dy);
            const dvec3& ang = t->angvec[k.c & 255u];
            // The factor is 4π, two ribs per unit of v, hence four across a dab whose v spans −1
            // to 1.
            const double rib = std::sin(12.566370614359172 * (v + ang.z));
            const double a = fall * fall * (0.18 * ang.x + 0.25 * rib + 0.4);
            if (!(a > 0.0)) continue;
            // The dab's strength is both the target height and the opacity. From −0.125, a = 0.5
            // gives −0.125 + 0.625·0.5 = 0.1875.
            s += (a - s) * a;
            if (!colour) continue;
            // Maps v from −1..1 to 0..1, so the paint shifts from the second colour to the third
            // across the dab.
            const double m = 0.5 * v + 0.5;
            const dvec3& r = t->rndvec[k.c & kPermMask];
            const vec3 paint = lerp3(m, w.c[1], w.c[2]);
            acc.x += 0.8 * a * (jitter * r.x + paint.x - acc.x);
            acc.y += 0.8 * a * (jitter * r.y + paint.y - acc.y);
            acc.z += 0.8 * a * (jitter * r.z + paint.z - acc.z);
        }
        o[0] = w.gain * acc.x;
        o[1] = w.gain * acc.y;
        o[2] = w.gain * acc.z;
        o[3] = w.relief * s;
    });
}

void f34_paintstrokes_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    PaintStrokesWork& w = *work_as<PaintStrokesWork>(node);
    const double p1 = node->params[0];
    w.gain = (0.25 * p1 + 0.75) * kF34ByteToColour;
    w.relief = 4.0 * p1;
    w.jitter = 100.0 * p1;
    uint32_t words[4];
    GetParam1DColorTable(words, node->params[1], 4);
    // Unpacks red, green and blue from bits 16, 8 and 0, still in byte units; w.gain converts them
    // later. The factor 0.5 below darkens only the ground.
    const auto rgb = [&](int i, double k) {
        return vec3{((words[i] >> 16) & 255u) * k, ((words[i] >> 8) & 255u) * k, (words[i] & 255u) * k};
    };
    w.c[0] = rgb(0, 0.5);
    w.c[1] = rgb(1, 1.0);
    w.c[2] = rgb(2, 1.0);
}
