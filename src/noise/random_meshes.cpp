#include "noise/random_meshes.h"

#include <cmath>
#include <cstdint>

#include "noise/jittered_cells.h"
#include "noise/lattice.h"

namespace {

constexpr double kRowHeight = 0.8660254;

// L(P) = a·Px + b·Py + c, positive on the left of the directed edge.
struct EdgeLine {
    double a, b, c;
};

// The triangle of the mesh that holds the sample, its three edge lines and
// the sample P; found is false where the jitter folded the mesh and no
// triangle holds it.
struct MeshTriangle {
    EdgeLine e[3];
    double px, py;
    bool found;
};

// Vertices of the eight triangles, counter-clockwise, in the order they are
// tried; the nine points A..I are numbered 0..8 by their offset (di, dj)
// from the sample's lattice point as 3·(di + 1) + (dj + 1).
constexpr int kTriangles[8][3] = {
    {3, 4, 1}, {4, 7, 5}, {4, 6, 7}, {4, 3, 6}, {4, 2, 1}, {4, 5, 2}, {1, 0, 3}, {5, 7, 8},
};

// The points are placed relative to the sample's lattice point (a, b),
// which keeps them exact far from the origin; lines, distances and areas do
// not depend on the origin.
MeshTriangle mesh_triangle(const KVtables* t, double x, double y, double jitter) {
    const double u = x - 0.5773502717125849 * y, w = 1.1547005434251698 * y;
    const int32_t a = lattice_floor(u), b = lattice_floor(w);
    double X[9], Y[9];
    for (int32_t di = -1; di <= 1; ++di) {
        const int32_t i = jitter_neighbour(a, di);
        for (int32_t dj = -1; dj <= 1; ++dj) {
            const int32_t j = jitter_neighbour(b, dj);
            const dvec3& r = jitter_rndvec(t, uint32_t(i >> 9) + t->perm[i & kPermMask] + uint32_t(j));
            const double p = double(di) + jitter * r.x, q = double(dj) + jitter * r.y;
            const int n = 3 * (di + 1) + (dj + 1);
            X[n] = p + 0.5 * q;
            Y[n] = kRowHeight * q;
        }
    }
    MeshTriangle m;
    const double pu = (u - double(a)) - 0.5, pw = (w - double(b)) - 0.5;
    m.px = pu + 0.5 * pw;
    m.py = kRowHeight * pw;
    for (const auto& tri : kTriangles) {
        bool inside = true;
        for (int k = 0; k < 3 && inside; ++k) {
            const int v1 = tri[k], v2 = tri[(k + 1) % 3];
            EdgeLine& e = m.e[k];
            e.a = Y[v1] - Y[v2];
            e.b = X[v2] - X[v1];
            e.c = X[v1] * Y[v2] - X[v2] * Y[v1];
            inside = e.a * m.px + e.b * m.py + e.c >= 0.0;
        }
        if (inside) {
            m.found = true;
            return m;
        }
    }
    m.found = false;
    return m;
}

// Twice the triangle's area (the sum of the lines' constants) × variance.
inline double colour_position(const MeshTriangle& m, double variance) {
    return (m.e[0].c + m.e[1].c + m.e[2].c) * variance;
}

}  // namespace

double RandomCirclemesh(const KVtables* tables, double x, double y, double variance, double gain,
                        double* colourPos) {
    *colourPos = 0.0;
    const MeshTriangle m = mesh_triangle(tables, x, y, 0.37);
    if (!m.found) return 0.0;
    EdgeLine n[3];
    for (int k = 0; k < 3; ++k) {
        const double len = std::sqrt(m.e[k].a * m.e[k].a + m.e[k].b * m.e[k].b);
        if (!(len > 0.0)) return 0.0;
        n[k] = {m.e[k].a / len, m.e[k].b / len, m.e[k].c / len};
    }
    // The incentre is where the three normalised lines take the same value r.
    const double a11 = n[0].a - n[1].a, a12 = n[0].b - n[1].b, b1 = n[1].c - n[0].c;
    const double a21 = n[0].a - n[2].a, a22 = n[0].b - n[2].b, b2 = n[2].c - n[0].c;
    const double det = a11 * a22 - a12 * a21;
    // A triangle folded flat has no incentre.
    if (det == 0.0 || !std::isfinite(det)) return 0.0;
    const double xc = (b1 * a22 - a12 * b2) / det, yc = (a11 * b2 - b1 * a21) / det;
    const double r = n[0].a * xc + n[0].b * yc + n[0].c;
    if (!(r >= 0.125)) return 0.0;
    const double dx = m.px - xc, dy = m.py - yc;
    const double q = (dx * dx + dy * dy) / (r * r);
    if (!(1.0 - q > 0.0)) return 0.0;
    *colourPos = colour_position(m, variance);
    return gain * (1.0 - q);
}

double RandomTrimesh(const KVtables* tables, double x, double y, double variance, double* colourPos) {
    *colourPos = 0.0;
    const MeshTriangle m = mesh_triangle(tables, x, y, 0.375);
    if (!m.found) return 0.0;
    double nearest = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double len = std::sqrt(m.e[k].a * m.e[k].a + m.e[k].b * m.e[k].b);
        if (!(len > 0.0)) return 0.0;
        const double d = (m.e[k].a * m.px + m.e[k].b * m.py + m.e[k].c) / len;
        if (k == 0 || d < nearest) nearest = d;
    }
    *colourPos = colour_position(m, variance);
    return nearest;
}
