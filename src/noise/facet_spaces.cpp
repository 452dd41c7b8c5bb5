#include "noise/facet_spaces.h"

#include <cmath>

#include "noise/jittered_cells.h"
#include "noise/octave_drivers.h"

namespace {

// The bias per permutation value in the facet measure μ = d² + p·B.
constexpr double kFacetBias = 0.000244140625;  // 1/4096
// The mirrored facets' bias is a single-precision constant (1.4/4096).
constexpr double kMirrorBias = static_cast<double>(0.00034179687f);

// A cell's rotation-vector point and the sample's offset from it.
struct Facet {
    int32_t i, j;
    uint32_t p;  // the cell's permutation value
    double dx, dy, d2;
};

inline Facet facet_of(const KVtables* t, double x, double y, const JitterCell& c) {
    const fvec2& q = jitter_rot(t, c.h);
    const double dx = x - double(c.i) - 0.5 + double(q.x);
    const double dy = y - double(c.j) - 0.5 + double(q.y);
    return {c.i, c.j, jitter_perm(t, c.h), dx, dy, dx * dx + dy * dy};
}

template <typename Visit>
[[gnu::always_inline]] inline void for_each_facet(const KVtables* t, double x, double y, Visit visit) {
    for_each_jitter_cell(t, jitter_cell(x), jitter_cell(y), [&](const JitterCell& c) { visit(facet_of(t, x, y, c)); });
}

// The facet with the smallest measure; the first in order wins a tie. For
// any sample in the 32-bit range this is the facet the bounded searches
// keep (its μ is below 2.0); beyond it, or where no facet is under a
// search's bound, it still gives one cell so every output is written.
template <typename Measure>
inline Facet nearest_facet(const KVtables* t, double x, double y, Measure measure) {
    Facet kept{};
    double best = 0.0;
    bool first = true;
    for_each_facet(t, x, y, [&](const Facet& f) {
        const double m = measure(f);
        if (first || m < best) {
            kept = f;
            best = m;
            first = false;
        }
    });
    return kept;
}

inline double biased(const Facet& f) { return f.d2 + double(f.p) * kFacetBias; }

inline double size_factor(uint32_t p, double deltaSize) { return 1.0 + double(p) * deltaSize / 1024.0; }

// Folds an offset to its absolute value with a rounded crease at 0.
inline double mirrored(double u) {
    const double a = std::fabs(u);
    return a < 0.5 ? u * u + 0.25 : a;
}

}  // namespace

void Jitter_FacetSpace(const KVtables* t, double x, double y, double* outX, double* outY, double deltaSize) {
    const Facet f = nearest_facet(t, x, y, biased);
    const double k = size_factor(f.p, deltaSize);
    *outX = k * f.dx;
    *outY = k * f.dy;
}

void Jitter_FacetSpaceMirror(const KVtables* t, double x, double y, double* outX, double* outY, double deltaSize) {
    double b = 1.0;
    for_each_facet(t, x, y, [&](const Facet& f) {
        const double mu = f.d2 + double(f.p) * kMirrorBias;
        if (!(mu < b)) return;
        const double k = size_factor(f.p, deltaSize);
        const double mx = mirrored(k * f.dx), my = mirrored(k * f.dy);
        // A facet less than 0.5 below the running bound is blended in, so
        // neighbouring facets join without a step.
        const double tt = 2.0 * (b - mu);
        if (tt >= 1.0) {
            *outX = mx;
            *outY = my;
            b = mu;
        } else {
            const double s = fade_s(tt);
            *outX = *outX + (mx - *outX) * s;
            *outY = *outY + (my - *outY) * s;
            b = b + (mu - b) * s;
        }
    });
}

void Jitter_FacetSpaceRotate(const KVtables* t, double x, double y, double* outX, double* outY, double deltaSize,
                             double deltaAngle) {
    // Near a cell corner no facet may be under the bound of 1.0; the
    // smallest measure then still gives a finite offset and its own p.
    const Facet f = nearest_facet(t, x, y, biased);
    const double a = (double(f.p) - 512.0) / 512.0 * deltaAngle;
    const double k = size_factor(perm_of_perm(t, f.p), deltaSize);
    const double sa = k * TableSin(t, a);
    const double ca = k * TableSin(t, a + kHalfPi);
    *outX = ca * f.dx - sa * f.dy;
    *outY = sa * f.dx + ca * f.dy;
}

void Jitter_CTFacetSpace(const KVtables* t, double x, double y, int32_t* outI, int32_t* outJ) {
    const Facet f = nearest_facet(t, x, y, [](const Facet& g) { return g.d2; });
    *outI = f.i;
    *outJ = f.j;
}

double Jitter_SparceSpotXYA(const KVtables* t, double x, double y, int32_t density, vec3* out) {
    const int32_t ix = jitter_cell(x), iy = jitter_cell(y);
    const uint32_t p = jitter_perm(t, jitter_hash(t, ix, iy));
    *out = {-0.5, -0.5, double((p >> 2) & 63) / 64.0};
    if (int64_t(p) >= int64_t(density)) return 0.0;
    // The spot's place is chosen by the permutation value, not the hash.
    const fvec2& q = t->rot[p & 255u];
    out->x = x - double(ix) - 0.5 + double(q.x);
    out->y = y - double(iy) - 0.5 + double(q.y);
    const double d2 = out->x * out->x + out->y * out->y;
    if (d2 >= 0.0625) return 0.0;
    return rounded_abs(64.0 * (0.0625 - d2));
}
