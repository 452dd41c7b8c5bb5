// The XYza space components of family f24 and the f24 compiled-tree holder.
// Each component cuts the plane into cells and gives every point its place
// in its cell (x', y'), a value of the cell (z) and a coverage (alpha, full
// at 4), so that a pattern further down can repeat in every cell.
#include <cmath>

#include "components/planar/planar_names.h"
#include "components/planar_colour/f24_components.h"
#include "components/planar_colour/rgba_block.h"
#include "components/shared/compiled_tree_holder.h"
#include "engine/core/component_row.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "noise/facet_spaces.h"
#include "noise/jittered_cells.h"
#include "noise/lattice.h"
#include "platform/numeric.h"
#include "platform/math_constants.h"

namespace {

constexpr double kZ128 = 1.0 / 128.0;

struct XyzaWork {
    double v[7];
};
XyzaWork& xyza_work(gfunc* node) { return *work_as<XyzaWork>(node); }

const KVtables* tables_of(gfunc* node) { return &planar_world(node)->tables; }

// The cell hash H(i, j), 0..1023.
double cell_hash(const KVtables* t, int32_t i, int32_t j) { return double(jitter_perm(t, jitter_hash(t, i, j))); }

// Distance of a cell fraction from the nearer cell edge.
double edge(double f) { return f <= 0.5 ? f : 1.0 - f; }

void empty(double* o) { o[0] = o[1] = o[2] = o[3] = gINFINITY; }

}  // namespace

double f24_spot_mask(double q, double m) {
    const double disc = 4.0 * (0.25 - q);
    if (!(m > 0.0)) return 4.0 * disc;
    const double c = 2.0 * (0.5 - std::sqrt(q));
    if (m < 0.5) return 4.0 * (disc + 2.0 * m * (c - disc));
    const double c2 = c > 0.0 ? c * c : 0.0;
    return 4.0 * (c + (2.0 * m - 1.0) * (c2 - c));
}

// " XYza Tiles": rectangular tiles with a bevelled coverage.
void f24_xyza_Tiles(gfunc* node, short lane) {
    const XyzaWork w = xyza_work(node);
    const KVtables* t = tables_of(node);
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        const double u = w.v[0] * x + 0.5, v = w.v[2] * y + 0.5;
        const int32_t i = lattice_floor(u), j = lattice_floor(v);
        const double fu = u - i, fv = v - j;
        const double a = w.v[5] * edge(fu), b = w.v[4] * edge(fv);
        const double alpha = a < b ? 4.0 * a : 4.0 * b;
        o[0] = (fu - 0.5) * w.v[1];
        o[1] = (fv - 0.5) * w.v[3];
        o[2] = w.v[6] * cell_hash(t, i, j);
        o[3] = alpha < 0.0 ? 0.0 : alpha;
    });
}

void f24_xyza_Tiles_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    // A Scale Y below 0.125 is taken as 0.125: it divides.
    const double s = p3 < 0.125 ? 0.125 : p3;
    xyza_work(node) = {{p2 / 2, kTwoPi * p1, s * p2 / 2, kTwoPi * p1 / s, 2 / s, 2.0, kZ128}};
}

// " XYza Facet Space ": smooth Voronoi facets, the offset from the facet's point.
void f24_xyza_Facets(gfunc* node, short lane) {
    const XyzaWork w = xyza_work(node);
    const double phase = node->params[1];
    const KVtables* t = tables_of(node);
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        vec3 d;
        const double r = Jitter_SmoothVoronXYA(t, w.v[1] * x + phase, w.v[1] * y, &d);
        o[0] = w.v[0] * d.x;
        o[1] = w.v[0] * d.y;
        o[2] = w.v[2] * (d.z + 1.0);
        o[3] = r;
    });
}

void f24_xyza_Facets_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) xyza_work(node) = {{kPi * node->params[0], node->params[2] / 2, 4.0}};
}

// " XYza Sparse Spot ": one jittered spot in the cells whose hash is below the threshold.
void f24_xyza_Spots(gfunc* node, short lane) {
    const XyzaWork w = xyza_work(node);
    const int32_t threshold = sat_trunc_i32(w.v[1]);
    const KVtables* t = tables_of(node);
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        vec3 d;
        const double r = Jitter_SparceSpotXYA(t, w.v[2] * x, w.v[2] * y, threshold, &d);
        o[0] = w.v[0] * d.x;
        o[1] = w.v[0] * d.y;
        o[2] = 8.0 * d.z;
        o[3] = r;
    });
}

void f24_xyza_Spots_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare)
        xyza_work(node) = {{kTwoPi * node->params[0], (1.0 - node->params[1]) * 1024.0, node->params[2] / 2}};
}

// " XYza Quantizer Spot ": the point quantized to its cell's lower corner,
// with a spot mask. A Frequency of 0 gives an infinite cell, whose corner
// is no number: such samples are empty.
void f24_xyza_QuantizeSpots(gfunc* node, short lane) {
    const XyzaWork w = xyza_work(node);
    const double m = node->params[1], p3 = node->params[2];
    const KVtables* t = tables_of(node);
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        const double u = p3 * x, v = p3 * y;
        const int32_t i = lattice_floor(u), j = lattice_floor(v);
        const double dx = u - 0.5 - i, dy = v - 0.5 - j;
        o[0] = w.v[0] * i;
        o[1] = w.v[0] * j;
        o[2] = w.v[1] * cell_hash(t, i, j);
        o[3] = f24_spot_mask(dx * dx + dy * dy, m);
        if (!std::isfinite(w.v[0])) empty(o);
    });
}

void f24_xyza_QuantizeSpots_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double p1 = node->params[0];
    xyza_work(node) = {{1.0 / node->params[2], p1 < 1.0 ? p1 / 128.0 : kZ128}};
}

// " XYza Tiled Spot ": a round spot mask per cell, or a square one above mask shape 1.
void f24_xyza_TSpots(gfunc* node, short lane) {
    const XyzaWork w = xyza_work(node);
    const double m = node->params[1];
    const KVtables* t = tables_of(node);
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        const double u = w.v[1] * x, v = w.v[1] * y;
        const int32_t i = lattice_floor(u), j = lattice_floor(v);
        const double dx = u - i - 0.5, dy = v - j - 0.5;
        if (m > 1.0) {
            const double gx = m * (8.0 * (0.5 - std::fabs(dx)) - 1.0);
            const double gy = m * (8.0 * (0.5 - std::fabs(dy)) - 1.0);
            const double g = gx < gy ? gx : gy;
            o[3] = g < 0.0 ? 0.0 : g < 1.0 ? 4.0 * g : 4.0;
        } else {
            o[3] = f24_spot_mask(dx * dx + dy * dy, m);
        }
        o[0] = w.v[0] * dx;
        o[1] = w.v[0] * dy;
        o[2] = w.v[2] * cell_hash(t, i, j);
    });
}

void f24_xyza_TSpots_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) xyza_work(node) = {{kTwoPi * node->params[0], node->params[2] / 2, kZ128}};
}

// " XYza Polar Tile": tiles of a polar log grid, n sectors round the origin.
// The origin itself has no angle and no ring: it is empty.
void f24_xyza_Radial(gfunc* node, short lane) {
    const XyzaWork w = xyza_work(node);
    const double phase = node->params[2];
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        const double X = w.v[0] * x, Y = w.v[0] * y;
        const double theta = std::atan(Y / X) + (X < 0.0 ? 4.71238898038469 : 1.5707963267948966);
        const double u = w.v[1] * theta, v = w.v[1] * std::log(std::sqrt(X * X + Y * Y)) + phase;
        const int32_t i = lattice_floor(u), j = lattice_floor(v);
        const double fu = u - i, fv = v - j;
        const double e = edge(fu) < edge(fv) ? edge(fu) : edge(fv);
        o[0] = kTwoPi * (fu - 0.5);
        o[1] = kTwoPi * (fv - 0.5);
        o[2] = 2.0 * j + (i & 1);
        o[3] = 8.0 * e;
    });
}

void f24_xyza_Radial_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    // The tile count is a whole number, stored back; a NaN one is the default 8.
    double& p2 = node->params[1];
    p2 = p2 == p2 ? double(sat_trunc_i32(p2)) : 8.0;
    xyza_work(node) = {{node->params[0], p2 / kTwoPi}};
}

// " XYza tiled disks": unit disks in hexagonal packing on two lattices
// shifted by half a cell; the gaps between the disks are empty.
void f24_xyza_HexaDTiles(gfunc* node, short lane) {
    const XyzaWork w = xyza_work(node);
    const KVtables* t = tables_of(node);
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        for (int lattice = 0; lattice < 2; ++lattice) {
            const double shift = lattice ? 0.5 : 0.0;
            const double X = w.v[0] * x + shift, Y = w.v[1] * y + shift;
            const int32_t i = lattice_floor(X), j = lattice_floor(Y);
            const double dx = 2.0 * (X - i) - 1.0, dy = (4.0 * (Y - j) - 2.0) * 0.8660254;
            const double q = dx * dx + dy * dy;
            if (q < 1.0) {
                o[0] = w.v[2] * dx;
                o[1] = w.v[2] * dy;
                o[2] = w.v[3] * cell_hash(t, lattice ? jitter_neighbour(i, 377) : i, j);
                o[3] = 4.0 * (1.0 - q);
                return;
            }
        }
        empty(o);
    });
}

void f24_xyza_HexaDTiles_hook(gfunc* node, short message, double* a, double*, double* c) {
    if (message == kMsgPrepare) {
        const double A = node->params[1] / 2;
        xyza_work(node) = {{A, A / 1.7320508, kPi * node->params[0], kZ128}};
    } else if (message == kMsgParam3) {
        // The third slider keeps its "Scale Y " label and 0..2 range, though
        // the component has no use for it.
        SetLabel(node, "Scale Y ");
        if (a) *a = node->params[2];
    } else if (message == kMsgSetFromSliders && c) {
        node->params[2] = 2.0 * *c;
    } else if (message == kMsgReadSliders && c) {
        *c = node->params[2] / 2.0;
    }
}

// " XYza jitter disks": disks of radius 0.5 round the lattice points, each
// moved by its own random vector; the last of the four nearby disks that
// covers the point wins, and a point no disk covers is empty.
void f24_xyza_jitterdisk(gfunc* node, short lane) {
    const XyzaWork w = xyza_work(node);
    const KVtables* t = tables_of(node);
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        const double X = w.v[2] * x, Y = w.v[2] * y;
        const int32_t i = lattice_floor(X), j = lattice_floor(Y);
        const double fx = X - i, fy = Y - j;
        if (!lattice_in_range(fx) || !lattice_in_range(fy)) return empty(o);
        const int32_t i1 = jitter_neighbour(i, 1), j1 = jitter_neighbour(j, 1);
        const struct { int32_t a, b; double ox, oy; } candidates[4] = {
            {i, j, fx, fy}, {i, j1, fx, fy - 1.0}, {i1, j, fx - 1.0, fy}, {i1, j1, fx - 1.0, fy - 1.0}};
        o[0] = o[1] = o[2] = gINFINITY;
        o[3] = 4.0 * gINFINITY;
        for (const auto& c : candidates) {
            const uint32_t h = jitter_hash(t, c.a, c.b);
            const dvec3& V = t->rndvec[h & kPermMask];
            const double ox = V.x * w.v[1] + c.ox, oy = V.y * w.v[1] + c.oy;
            const double q = ox * ox + oy * oy;
            if (q < 0.25) {
                o[0] = w.v[0] * ox;
                o[1] = w.v[0] * oy;
                o[2] = w.v[3] * jitter_perm(t, h);
                o[3] = 4.0 * (1.0 - 4.0 * q);
            }
        }
    });
}

void f24_xyza_jitterdisk_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare)
        xyza_work(node) = {{kTwoPi * node->params[0], node->params[1] / 2, node->params[2] / 2, kZ128}};
}

// Up to 33 passes, each from the holder's inputs.
constexpr HolderPasses kF24HolderPasses{32, false};

// The holder: p1 × the inner tree's four outputs, the inner tree run once
// per pass (p2 clamped at use into 0..32). A block the node feeding input 1
// emptied whole is passed on empty without running the inner tree.
void f24_recurtree(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const int n = planar_block_length(node);
    gfunc* father = node->fathers[0];
    if (father && block_empty_flag(father, lane) == 1) {
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < n; ++k) slot.outputs[c][k] = gINFINITY;
        block_empty_flag(node, lane) = 1;
        return;
    }
    block_empty_flag(node, lane) = 0;
    if (!holder_run(node, lane, kF24HolderPasses)) {
        for (int k = 0; k < n; ++k) {
            const double x = slot.inputs[0][k], y = slot.inputs[1][k];
            const bool e = is_non_finite_sample(x) || is_non_finite_sample(y);
            slot.outputs[0][k] = slot.outputs[2][k] = e ? gINFINITY : x;
            slot.outputs[1][k] = slot.outputs[3][k] = e ? gINFINITY : y;
        }
        return;
    }
    const double p1 = node->params[0];
    const double* v[4];
    for (int c = 0; c < 4; ++c) {
        v[c] = holder_output(node, lane, c);
        if (!v[c]) v[c] = c ? v[c - 1] : nullptr;
    }
    for (int k = 0; k < n; ++k) {
        const bool e = !v[0] || is_empty_sample(v[0][k]);
        for (int c = 0; c < 4; ++c) slot.outputs[c][k] = e ? gINFINITY : p1 * v[c][k];
    }
}

void f24_recurtree_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgCompile) holder_compile(node, kF24HolderPasses);
}
