// The f22 mirrors and tilings: each point is folded onto the plane's first
// fold or tile and returned as a coordinate inside it, so the patterns below
// repeat and mirror. Output 1 is x', output 2 is y'.
#include <algorithm>
#include <cmath>

#include "components/planar/f22_block.h"
#include "components/planar/f22_components.h"
#include "components/planar/planar_names.h"
#include "engine/core/handler_messages.h"
#include "noise/kv_tables.h"
#include "noise/lattice.h"
#include "platform/numeric.h"
#include "platform/math_constants.h"

namespace {

// The program's own short constants, used where written.
constexpr double kTan30 = 0.5773502717125849;
constexpr double kCos30 = 0.8660254;
constexpr double kCos30Short = 0.866025;

struct HexMirrorsWork {
    double S, invS, ox, oy;
};
struct DistMirrorWork {
    double D, D2, invD;
};
struct DisplaceTileWork {
    double a, f;
};
struct BranchWork {
    double cosh, sinh, cosphi, sinphi;
};
struct HexTileWork {
    double w0, w1;
};
struct OrthoWork {
    double sx, invSx, sy, invSy;
};

// Triangle fold T(a): period 2, T(0) = 0, T(1) = 1; kept in double.
inline double fold(double a) {
    const double b = std::fabs(a);
    const double m = b - 2.0 * std::trunc(b / 2.0);
    return m <= 1.0 ? m : 2.0 - m;
}

// Smooth absolute value.
inline double smooth_abs(double a) { return std::fabs(a) >= 0.5 ? std::fabs(a) : a * a + 0.25; }

// n modulo 3 for a cell index, the negative side counted down from 2;
// −(n + 1) cannot overflow at the lowest cell.
inline int mod3(int32_t n) { return n >= 0 ? n % 3 : 2 - (-(n + 1)) % 3; }

// Colour of the hexagonal lattice cell (i, j), each modulo 3: (i − j) mod 3.
constexpr int kHexColour[9] = {0, 1, 2, 2, 0, 1, 1, 2, 0};

// The skewed lattice of Hexagonal tiles and Serpiensky tiles: the fractions
// inside the cell and the cell's colour.
struct HexCell {
    double fa, fb;
    int colour;
};
inline HexCell hex_cell(double x, double y, double invF, const HexTileWork& w) {
    const double X = x * invF, Y = y * invF;
    const double b = w.w1 * Y, a = X - w.w0 * b;
    const int32_t ia = lattice_floor(a), ib = lattice_floor(b);
    return {a - ia, b - ib, kHexColour[3 * mod3(ib) + mod3(ia)]};
}

// The branch count of Branch N: p1 within 1..18 (NaN gives 1), at use and
// for the angles alike, so a typed 1e9 never asks for 1e9 turns.
inline double branch_count(const gfunc* node) {
    const double p1 = node->params[0];
    return p1 >= 1.0 ? std::min(p1, 18.0) : 1.0;
}

// The tile size of the hexagonal tilings: p3, at least 1/16.
inline double hex_tile_size(const gfunc* node) { return node->params[2] > 0.0625 ? node->params[2] : 0.0625; }

}  // namespace

const std::array<CircleTileRecord, 8> gCircletilevec = [] {
    std::array<CircleTileRecord, 8> table{};
    for (int k = 0; k < 8; ++k) {
        const double angle = 2.0 * kPi / (3.0 * double(2 << k));
        table[k] = {angle, std::sin(angle), std::cos(angle)};
    }
    return table;
}();

// " Hexagonal Mirrors": three folds 60° apart over a hexagonal lattice of size S.
void f22_hexagonalMirrors(gfunc* node, short lane) {
    const HexMirrorsWork w = *work_as<HexMirrorsWork>(node);
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        const double X = x * w.invS, Y = y * w.invS;
        const double shifted = Y + 2771281.28;
        double b = shifted - 3.4641016 * std::trunc(shifted / 3.4641016);
        double a = fold(X);
        for (int i = 0; i < 3; ++i) {
            const double a2 = fold(0.5 * a + kCos30 * b);
            b = 0.5 * b - kCos30 * a;
            a = a2;
        }
        o[0] = (0.5 * a + kCos30 * b + w.ox) * w.S;
        o[1] = (0.5 * b - kCos30 * a + w.oy) * w.S;
    });
}

void f22_hexagonalMirrors_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    double& phase = node->params[1];
    if (!(phase >= 0.0)) phase = 0.0;
    const double p1 = node->params[0];
    HexMirrorsWork* w = work_as<HexMirrorsWork>(node);
    w->S = p1 >= 0.25 ? p1 : 0.25;
    w->invS = p1 >= 0.25 ? 1.0 / p1 : 4.0;
    w->ox = phase * 0.33333333;
    w->oy = phase * 0.57735026;
}

// " Hexagonal Sin": three table sines 60° apart on each axis.
void f22_hexasin(gfunc* node, short lane) {
    const double scale = node->params[0], inv = 1.0 / floored_divisor(scale);
    const KVtables* t = planar_tables(node);
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        const double X = x * inv, Y = y * inv;
        const double X1 = 0.5 * X + kCos30 * Y, Y1 = 0.5 * Y - kCos30 * X;
        const double X2 = 0.5 * X1 + kCos30 * Y1, Y2 = 0.5 * Y1 - kCos30 * X1;
        const double X3 = 0.5 * X2 + kCos30 * Y2, Y3 = 0.5 * Y2 - kCos30 * X2;
        o[0] = scale * (TableSin(t, X1) + TableSin(t, X2) + TableSin(t, X3));
        o[1] = scale * (TableSin(t, Y1) + TableSin(t, Y2) + TableSin(t, Y3));
    });
}

// " Mirrors 4": across both axes.
void f22_mirrors(gfunc* node, short lane) {
    const double s = node->params[0], ox = node->params[1], oy = node->params[2];
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        o[0] = std::fabs(s * x) + ox;
        o[1] = std::fabs(s * y) + oy;
    });
}

// " Mirrors 6": the smallest distances to three lines 60° apart.
void f22_mirrors6(gfunc* node, short lane) {
    const double s = node->params[0], ox = node->params[1], oy = node->params[2];
    f22_loop_passing_empty(node, lane, [=](double x, double y, double* o) {
        const double X = s * x, Y = s * y;
        o[0] = std::min({std::fabs(X), std::fabs(0.5 * X + kCos30 * Y), std::fabs(-0.5 * X + kCos30Short * Y)}) + ox;
        o[1] = std::min({std::fabs(Y), std::fabs(0.5 * Y - kCos30 * X), std::fabs(-0.5 * Y - kCos30Short * X)}) + oy;
    });
}

// " Mirrors 3": folded across three directions.
void f22_mirrors3(gfunc* node, short lane) {
    const double s = node->params[0], ox = node->params[1], oy = node->params[2];
    f22_loop_passing_empty(node, lane, [=](double x, double y, double* o) {
        double X = s * x, Y = s * y;
        if (!(X * kTan30 > Y && -X * kTan30 > Y)) {
            const double X2 = 0.5 * std::fabs(X) - kCos30 * Y;
            const double Y2 = -kCos30 * std::fabs(X) - 0.5 * Y;
            X = X2;
            Y = Y2;
        }
        o[0] = std::fabs(X) + ox;
        o[1] = std::fabs(Y) + oy;
    });
}

// " Distance Mirror": points beyond radius D are mirrored back inside and
// pulled towards where they were by (d/D)⁴.
void f22_DistMirror(gfunc* node, short lane) {
    const DistMirrorWork w = *work_as<DistMirrorWork>(node);
    const double amp = node->params[0];
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        const double r2 = x * x + y * y;
        if (r2 < w.D2) {
            o[0] = x;
            o[1] = y;
            return;
        }
        const double r = std::sqrt(r2);
        const double d = w.D - amp * (r - w.D);
        if (d <= 0.0) {
            o[0] = o[1] = 0.0;
            return;
        }
        const double q = d / r, e = (d * w.invD) * (d * w.invD);
        o[0] = x * q + (x - x * q) * (e * e);
        o[1] = y * q + (y - y * q) * (e * e);
    });
}

void f22_DistMirror_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    DistMirrorWork* w = work_as<DistMirrorWork>(node);
    w->D = 4.0 * node->params[1];
    w->D2 = w->D * w->D;
    w->invD = 1.0 / w->D;
}

// " Tile & displace": the local coordinate in square tiles of side 1/f,
// shifted by a random vector of the cell.
void f22_DisplaceTile(gfunc* node, short lane) {
    const DisplaceTileWork w = *work_as<DisplaceTileWork>(node);
    const double scale = node->params[1];
    const KVtables* t = planar_tables(node);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        const double X = w.f * x, Y = w.f * y;
        const int32_t ix = lattice_floor(X), iy = lattice_floor(Y);
        o[0] = (X - ix - 0.5) * scale;
        o[1] = (Y - iy - 0.5) * scale;
        if (w.a != 0.0) {
            const fvec2 g = t->grad[lattice_h2(t, ix, iy, 8) & kPermMask];
            o[0] += w.a * g.x;
            o[1] += w.a * g.y;
        }
    });
}

void f22_DisplaceTile_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    DisplaceTileWork* w = work_as<DisplaceTileWork>(node);
    w->a = node->params[0] * 0.015625;
    w->f = node->params[2] / kPi;
}

// " Branch N": the plane turned into a wedge of half-angle π/p1, folded.
// A point no turn brings into the wedge (p1 not whole) is empty.
void f22_NBranch(gfunc* node, short lane) {
    const BranchWork w = *work_as<BranchWork>(node);
    const int n = static_cast<int>(branch_count(node));
    const double ox = node->params[1], oy = node->params[2];
    const double t = w.cosh / w.sinh;
    if (n <= 1) {
        f22_loop_passing_empty(node, lane, [=](double x, double y, double* o) {
            o[0] = ox + smooth_abs(x);
            o[1] = oy + y;
        });
        return;
    }
    f22_loop_passing_empty(node, lane, [=](double x, double y, double* o) {
        double u = w.cosh * x - w.sinh * y, v = w.sinh * x + w.cosh * y;
        for (int i = 0; i <= n; ++i) {
            const double u2 = w.cosphi * u + w.sinphi * v;
            v = w.cosphi * v - w.sinphi * u;
            u = u2;
            if (v <= t * u && v <= -t * u) {
                const double su = smooth_abs(u);
                o[0] = ox + smooth_abs(w.cosh * su + w.sinh * v);
                o[1] = oy + w.cosh * v - w.sinh * su;
                return;
            }
        }
        o[0] = o[1] = gINFINITY;
    });
}

void f22_NBranch_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double phi = 2.0 * kPi / branch_count(node), h = phi / 2.0;
    BranchWork* w = work_as<BranchWork>(node);
    w->cosh = std::cos(h);
    w->sinh = std::sin(h);
    w->cosphi = std::cos(phi);
    w->sinphi = std::sin(phi);
}

// " Hexagonal tiles": the coordinate around the centre of the point's hexagon.
void f22_hexaTile(gfunc* node, short lane) {
    const HexTileWork w = *work_as<HexTileWork>(node);
    const double amp = node->params[0], shift = node->params[1], invF = 1.0 / hex_tile_size(node);
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        HexCell c = hex_cell(x, y, invF, w);
        if (c.colour == 1) {
            if (1.0 - c.fa <= c.fb) {
                c.fa -= 1.0;
                c.fb -= 1.0;
            }
        } else if (c.colour == 2) {
            c.fb -= 1.0;
        } else {
            c.fa -= 1.0;
        }
        o[0] = amp * (w.w0 * c.fb + c.fa) + shift;
        o[1] = amp * c.fb / w.w1;
    });
}

void f22_hexaTile_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    HexTileWork* w = work_as<HexTileWork>(node);
    w->w0 = std::sin(kPi / 6.0);
    w->w1 = 1.0 / std::cos(kPi / 6.0);
}

TrianglePoint triangle2D(double a, double b, short flip, short sign, short maxlevel) {
    if (flip == 1) a = a - b;
    const double a1 = std::fabs(a - b);
    b = a + b;
    a = a1;
    const int deepest = std::clamp<int>(maxlevel, 2, 200) >> 1;
    for (int level = 1;; ++level) {
        // A vertex of the triangle (b = 0) has no direction: it lies at 0.
        if (sign >= 0) return b <= 0.0 ? TrianglePoint{0.0, b} : TrianglePoint{a / b, b};
        if (1.0 - a > b && b >= 0.5) {
            // The middle triangle: its coordinate, at once.
            a = 2.0 * a;
            b = 2.0 * (1.0 - b);
            sign = static_cast<short>(-sign);
        } else if (level > deepest) {
            return {0.0, 0.0};
        } else if (b <= 0.5) {
            a = 2.0 * a;
            b = 2.0 * b;
        } else {
            a = std::fabs(2.0 * a - 1.0);
            b = 2.0 * b - 1.0;
        }
    }
}

// " Serpiensky tiles": Sierpinski triangles in the hexagonal lattice.
void f22_Serpiensky(gfunc* node, short lane) {
    const HexTileWork w = *work_as<HexTileWork>(node);
    const double amp = node->params[0], shift = node->params[1], invF = 1.0 / hex_tile_size(node);
    const short octaves = planar_world(node)->lanes[lane].fractal.octaves;
    f22_loop(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        const HexCell c = hex_cell(x, y, invF, w);
        const bool lower = c.fb < 1.0 - c.fa;
        TrianglePoint r;
        if (c.colour == 1) {
            r = lower ? triangle2D(c.fa, c.fb, 0, 1, octaves) : triangle2D(1.0 - c.fa, 1.0 - c.fb, 0, -1, octaves);
        } else if (c.colour == 2) {
            r = lower ? triangle2D(1.0 - c.fb, c.fa, 1, 1, octaves) : triangle2D(c.fa, 1.0 - c.fb, 1, -1, octaves);
        } else {
            r = lower ? triangle2D(1.0 - c.fa, c.fb, 1, 1, octaves) : triangle2D(c.fb, 1.0 - c.fa, 1, -1, octaves);
        }
        o[0] = amp * r.r0 + shift;
        o[1] = amp * r.r1;
    });
}

void mirrors3(double x, double y, double* ox, double* oy) {
    if (x * kTan30 > y && -x * kTan30 > y) {
        *ox = std::fabs(x);
        *oy = y;
        return;
    }
    *ox = std::fabs(0.5 * std::fabs(x) - kCos30 * y);
    *oy = -kCos30 * std::fabs(x) - 0.5 * y;
}

void circletile(double X, double Y, double* ox, double* oy, double c, double A2, double B2, double H, short level) {
    for (;; ++level) {
        const double r2 = X * X + Y * Y;
        if (level == 1) {
            if (r2 >= 1.0) return;
            const double u = 0.5 * X, v = 0.5 * Y + 0.5 * c;
            if (u * u + v * v < A2) {
                *ox = std::fabs(u);
                *oy = v;
            }
        }
        if (r2 > (c - H) * (c - H) && level >= 0 && level < 8) {
            const CircleTileRecord& rec = gCircletilevec[level];
            double x1 = X, y1 = Y, acc = 0.0;
            for (;;) {
                const double w = y1 + c, d2 = x1 * x1 + w * w;
                if (d2 < A2) {
                    if (d2 > B2) {
                        const double t = (d2 - B2) / (A2 - B2), s = (3.0 - 2.0 * t) * t * t;
                        *ox = std::fabs(x1) + (*ox - std::fabs(x1)) * s;
                        *oy = w + (*oy - w) * s;
                    } else {
                        *ox = std::fabs(x1);
                        *oy = w;
                    }
                }
                acc = acc + rec.angle;
                if (!(acc <= kHalfPi)) break;
                const double x2 = x1 * rec.cosine + y1 * rec.sine;
                y1 = y1 * rec.cosine - x1 * rec.sine;
                x1 = x2;
            }
        }
        if (level > 5) return;
        X = 2.0 * X;
        Y = 2.0 * Y;
        c = 2.0 * c;
    }
}

// " Disc Tiling": the self-similar tiling of disks, folded three ways; a
// point no disk covers gives (p2, p3).
void f22_DiskTile(gfunc* node, short lane) {
    const double e = 0.25 * node->params[0], ox0 = node->params[1], oy0 = node->params[2];
    const double lo = 0.5218592447823577 - e, hi = 0.5218592447823577 + e;
    f22_loop_passing_empty(node, lane, [=](double x, double y, double* o) {
        double X = x * 0.3183098861837907, Y = y * 0.3183098861837907, ox = 0.0, oy = 0.0;
        mirrors3(X, Y, &X, &Y);
        circletile(X, Y, &ox, &oy, 1.0, hi * hi, lo * lo, hi, 1);
        o[0] = ox0 + ox;
        o[1] = oy0 + oy;
    });
}

// " Mirror": the half-plane u < 0 mirrored across the line through the
// origin in the direction (sin θ, cos θ), then moved by (p2, p3).
void f22_Mirror(gfunc* node, short lane) {
    const F22AngleWork w = *work_as<F22AngleWork>(node);
    const double ox = node->params[1], oy = node->params[2];
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        const double u = std::fabs(w.cos * x - w.sin * y), v = w.sin * x + w.cos * y;
        o[0] = w.cos * u + w.sin * v + ox;
        o[1] = w.cos * v - w.sin * u + oy;
    });
}

// " Orthogonal Mirror tiles": folded into rectangles Sx by Sy.
void f22_orthoMirrors(gfunc* node, short lane) {
    const OrthoWork w = *work_as<OrthoWork>(node);
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        o[0] = (fold(x * w.invSx + 0.5) - 0.5) * w.sx;
        o[1] = (fold(y * w.invSy + 0.5) - 0.5) * w.sy;
    });
}

void f22_orthoMirrors_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    OrthoWork* w = work_as<OrthoWork>(node);
    w->sx = 2.0 * node->params[0];
    if (w->sx < 0.25) {
        w->sx = 0.25;
        w->invSx = 4.0;
    } else {
        w->invSx = 1.0 / w->sx;
    }
    // Sy is not limited: below 0.25 the tiles keep the period 1/4 and shrink.
    w->sy = node->params[1] * w->sx;
    w->invSy = w->sy < 0.25 ? 4.0 : 1.0 / w->sy;
}
