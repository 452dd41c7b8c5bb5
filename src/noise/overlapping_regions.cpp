#include "noise/overlapping_regions.h"

#include <cmath>

#include "noise/jittered_cells.h"

namespace {

// One layer's cell and fractions.
struct Layer {
    double px, py;
    int32_t i, j;
    double fx, fy;
};

inline Layer layer_at(double px, double py) {
    const int32_t i = jitter_cell(px), j = jitter_cell(py);
    return {px, py, i, j, px - double(i), py - double(j)};
}

// The next layer, shifted by (sx, sy), its cell stepped from the previous
// fraction instead of a new floor: i + (nx + 1) when fx > tx, else i + nx.
inline Layer shifted_layer(const Layer& l, double sx, double sy, int32_t nx, double tx, int32_t ny, double ty) {
    Layer n;
    n.px = l.px + sx;
    n.py = l.py + sy;
    n.i = jitter_neighbour(l.i, l.fx > tx ? nx + 1 : nx);
    n.j = jitter_neighbour(l.j, l.fy > ty ? ny + 1 : ny);
    n.fx = n.px - double(n.i);
    n.fy = n.py - double(n.j);
    return n;
}

// The jittered layer step: the cell's square region of half-size
// s = 1 − k·|r.z|, its centre moved by −(1 − s)·(r.x, r.y). size_slot, when
// given, receives s before the call.
inline void jitter_region(fractalsinfos* fi, const Layer& l, double k, double param, RegionProc proc, vec3* colours,
                          vec4* out, double* size_slot) {
    const KVtables* t = fi->tables;
    const uint32_t h = jitter_perm(t, jitter_hash(t, l.i, l.j));
    const dvec3& r = jitter_rndvec(t, h);
    const double s = 1.0 - k * std::fabs(r.z);
    const double u = (2.0 * l.fx - 1.0) + (1.0 - s) * r.x;
    const double v = (2.0 * l.fy - 1.0) + (1.0 - s) * r.y;
    // Outside the region (or no region at all when s ≤ 0; NaN never hits).
    if (!(std::fabs(u) < s && std::fabs(v) < s)) return;
    if (size_slot) *size_slot = s;
    proc(fi, u / s, v / s, param, int32_t(h), colours, out);
}

// A lattice layer of fregionOverlap: one call, the cell's hash taken once
// (layers A, C) or twice (B, D).
inline void cell_region(fractalsinfos* fi, const Layer& l, bool twice, double param, RegionProc proc,
                        vec3* colours, vec4* out) {
    const KVtables* t = fi->tables;
    uint32_t h = jitter_perm(t, jitter_hash(t, l.i, l.j));
    if (twice) h = perm_of_perm(t, h);
    proc(fi, 2.0 * l.fx - 1.0, 2.0 * l.fy - 1.0, param, int32_t(h), colours, out);
}

// Four jittered layers shifted by (333.25, 777.5) each; returns the last.
inline Layer four_layers(fractalsinfos* fi, double x, double y, double k, double param, RegionProc proc,
                         vec3* colours, vec4* out) {
    Layer l = layer_at(x, y);
    jitter_region(fi, l, k, param, proc, colours, out, nullptr);
    for (int n = 1; n < 4; ++n) {
        l = shifted_layer(l, 333.25, 777.5, 333, 0.75, 777, 0.5);
        jitter_region(fi, l, k, param, proc, colours, out, nullptr);
    }
    return l;
}

}  // namespace

void fregionOverlap(fractalsinfos* fi, double x, double y, double param, RegionProc proc, vec3* colours, vec4* out,
                    int16_t mode) {
    const Layer a = layer_at(x, y);
    cell_region(fi, a, false, param, proc, colours, out);
    cell_region(fi, shifted_layer(a, 333.5, 333.5, 333, 0.5, 333, 0.5), true, param, proc, colours, out);
    if (mode == 2 || mode == 4) return;
    const Layer c = layer_at(x + 333.5 + 771.871, y + 333.5 + 333.491);
    cell_region(fi, c, false, param, proc, colours, out);
    cell_region(fi, shifted_layer(c, 333.5, 333.5, 333, 0.5, 333, 0.5), true, param, proc, colours, out);
}

void fregionJitterOverlap1(fractalsinfos* fi, double x, double y, double param, RegionProc proc, vec3* colours,
                           vec4* out) {
    jitter_region(fi, layer_at(x, y), 0.5, param, proc, colours, out, colours ? &region_size_slot(colours) : nullptr);
}

void fregionJitterOverlap4(fractalsinfos* fi, double x, double y, double param, RegionProc proc, vec3* colours,
                           vec4* out) {
    const double k = colours ? region_factor_slot(colours) : 0.5;
    four_layers(fi, x, y, k, param, proc, colours, out);
}

void fregionJitterOverlap8(fractalsinfos* fi, double x, double y, double param, RegionProc proc, vec3* colours,
                           vec4* out) {
    const Layer l3 = four_layers(fi, x, y, 0.5, param, proc, colours, out);
    Layer l = layer_at(l3.px + 404.375, l3.py + 800.75);
    jitter_region(fi, l, 0.5, param, proc, colours, out, nullptr);
    for (int n = 5; n < 8; ++n) {
        l = shifted_layer(l, 373.25, 577.5, 373, 0.75, 577, 0.5);
        jitter_region(fi, l, 0.5, param, proc, colours, out, nullptr);
    }
}
