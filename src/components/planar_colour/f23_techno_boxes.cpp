// " Techno boxes": a machine-like pattern of boxes, bars, notches and frames
// on a skewed lattice at two scales. Each scale blends the 0/1 masks of a
// 3 × 3 neighbourhood of lattice points smoothly; the fine scale's cover
// goes to red, the coarse scale's boxes to blue, a ridge measure of both to
// green. Nothing is prepared: the pattern depends on the parameters and the
// permutation table only. A sample in the same cells as the sample before
// it in the block reuses that sample's masks.
#include <cmath>

#include "components/planar/planar_block.h"
#include "components/planar_colour/f23_components.h"
#include "noise/lattice.h"
#include "noise/techno_box_masks.h"
#include "noise/value_noise.h"
#include "platform/numeric.h"

namespace {

// A skew or cell size from its parameter: half of it, or 1/32 at or below
// 1/16 (zero, negative and NaN included), so the divisions stay defined.
inline double half_or_floor(double p) { return p > 0.0625 ? p * 0.5 : 0.03125; }

// The cell of u and the fraction within it, kept in 0..1 where the cell
// saturates.
struct TechnoCell {
    int32_t i;
    double f;
};
inline TechnoCell techno_cell(double u) {
    const int32_t i = lattice_floor(u);
    double f = u - double(i);
    if (!(f >= 0.0)) f = 0.0;
    if (f > 1.0) f = 1.0;
    return {i, f};
}

// The columns X_k = trunc(s·(2i + k)) and rows Y_l = trunc((1 − s)·(2j − l))
// of the 3 × 3 neighbourhood of cell (i, j), in double, then saturated.
struct Neighbourhood {
    int32_t X[3], Y[3];
};
inline Neighbourhood neighbourhood(int32_t i, int32_t j, double s) {
    Neighbourhood n;
    for (int k = 0; k < 3; ++k) {
        n.X[k] = sat_trunc_i32(s * (2.0 * double(i) + k));
        n.Y[k] = sat_trunc_i32((1.0 - s) * (2.0 * double(j) - k));
    }
    return n;
}

// The nine masks of one cell, row by row (Y0, Y1, Y2), X0 to X2 within a
// row, kept while the samples of a block stay in that cell.
struct CellMasks {
    int32_t i = 0, j = 0;
    bool held = false;
    short m[9];

    template <typename Mask>
    void fetch(int32_t ci, int32_t cj, double s, Mask mask) {
        if (held && ci == i && cj == j) return;
        i = ci, j = cj, held = true;
        const Neighbourhood n = neighbourhood(ci, cj, s);
        for (int l = 0; l < 3; ++l)
            for (int k = 0; k < 3; ++k) m[3 * l + k] = short(mask(n.X[k], n.Y[l]));
    }
    double blend(TechnoCell cx, TechnoCell cy) const {
        return fPerlinLerp(cx.f, cy.f, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
    }
};

inline double tent(double n) { return 1.0 - 2.0 * std::fabs(n - 0.5); }
inline double ramp(double n) {
    const double r = (n - 0.375) * 8.0;
    return r < 0.0 ? 0.0 : r > 1.0 ? 1.0 : r;
}

}  // namespace

// y is a lattice coordinate too: an empty y empties the sample like x.
void f23_techno(gfunc* node, short lane) {
    const double amplitude = node->params[0];
    const double s = half_or_floor(node->params[1]), c = half_or_floor(node->params[2]);
    const KVtables* t = &planar_world(node)->tables;
    CellMasks fine, coarse;
    planar_loop_n<3>(node, lane, PlanarTest::kBoth, [&](double x, double y, double* o) {
        const double u = x / c, v = y / c;
        const TechnoCell fi = techno_cell(u), fj = techno_cell(v);
        fine.fetch(fi.i, fj.i, s, [t](int32_t X, int32_t Y) { return Techpattern_Cover(t, X, Y); });
        const double n1 = fine.blend(fi, fj);
        const TechnoCell ci = techno_cell(u * 0.5 + 4.0 * c), cj = techno_cell(v * 0.5 + 4.0 * c);
        coarse.fetch(ci.i, cj.i, s, [t](int32_t X, int32_t Y) { return Techpattern_Box(t, X, Y, 1); });
        const double n2 = coarse.blend(ci, cj);
        const double t1 = tent(n1), t2 = tent(n2), r2 = ramp(n2);
        o[0] = ramp(n1) * amplitude;
        o[1] = 8.0 * std::fmax(t2 * t2, (1.0 - r2) * t1 * t1);
        o[2] = r2 * amplitude;
        // An amplitude that is no finite number gives no value.
        if (!std::isfinite(o[0]) || !std::isfinite(o[2])) o[0] = o[1] = o[2] = gINFINITY;
    });
}
