// The f42 components that do not iterate: complex arithmetic on Z = (x, y)
// and C = (z, w), blends and interpolations of the two points, compares and
// splits that pass one point or the other, a facet mix and a cell
// displacement. Every one applies the family's empty test first.
#include <algorithm>
#include <cmath>

#include "components/four_input/f42_components.h"
#include "components/four_input/four_input_block.h"
#include "components/shared/version_conversion.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "noise/crystal_circle_maps.h"
#include "noise/four_input_bases.h"
#include "platform/math_constants.h"

namespace {


struct Rotation {
    double cos, sin;
};
struct DiskWork {
    double r2;  // the radius squared
};

// The family's loop: two outputs under the f42 test.
template <typename F>
inline void complex_loop(gfunc* node, short lane, F&& f) {
    four_input_loop<2, kTestComplex>(node, lane, static_cast<F&&>(f));
}

// C where pick is true, else Z.
inline void choose(bool pick, double x, double y, double z, double w, double* o) {
    o[0] = pick ? z : x;
    o[1] = pick ? w : y;
}

}  // namespace

// " Complex add Z+C".
void f42_add(gfunc* node, short lane) {
    const double p1 = node->params[0];
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        o[0] = p1 * (x + z);
        o[1] = p1 * (y + w);
    });
}

// " Complex multiply Z*C".
void f42_mul(gfunc* node, short lane) {
    complex_loop(node, lane, [](int, double x, double y, double z, double w, double* o) {
        o[0] = x * z - y * w;
        o[1] = x * w + y * z;
    });
}

// " Complex divide Z/C": dividing by C = (0, 0) gives (0, 0).
void f42_div(gfunc* node, short lane) {
    complex_loop(node, lane, [](int, double x, double y, double z, double w, double* o) {
        const double d = z * z + w * w;
        if (d == 0.0) {
            o[0] = o[1] = 0.0;
            return;
        }
        o[0] = (x * z + y * w) / d;
        o[1] = (y * z - x * w) / d;
    });
}

namespace {
// The smooth maximum of the blended max: a·b against c·(1 − b), blended over ±π.
inline double blended_max(double a, double c, double b) {
    const double A = c * (1.0 - b), d = a * b - A;
    const double u = std::max(d + kPi, 0.0) / kTwoPi;
    const double s = d + kPi > kTwoPi ? 1.0 : u * u * (3.0 - 2.0 * u);
    return A + d * s;
}
}  // namespace

// " Blended Max ".
void f42_maximum(gfunc* node, short lane) {
    const double b = node->params[0];
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        o[0] = blended_max(x, z, b);
        o[1] = blended_max(y, w, b);
    });
}

// " Distance divide": Z / D; a D of 0 makes the sample empty (the frame's
// rule for a non-finite result).
void f42_distdiv(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        const double d = (1.0 - p1) + p1 * (z * z + w * w + p2);
        o[0] = x / d;
        o[1] = y / d;
    });
}

// " Interpolate ": Z + t·(C − Z), t clamped to [0, 1].
void f42_lerp(gfunc* node, short lane) {
    const double p1 = node->params[0];
    const double t = p1 < 0.0 ? 0.0 : (p1 > 1.0 ? 1.0 : p1);
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        o[0] = x + t * (z - x);
        o[1] = y + t * (w - y);
    });
}

// " Exp field ": each point weighted by a Gaussian of its own length.
void f42_expfield(gfunc* node, short lane) {
    const double k = node->params[0] / 2.0, a = node->params[1];
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        const double ez = std::exp(-k * (x * x + y * y)), ec = std::exp(-k * (z * z + w * w));
        o[0] = a * (x * ez + z * ec);
        o[1] = a * (y * ez + w * ec);
    });
}

// " Abs & minimum ": the smaller magnitudes of Z and of C turned by −p2.
void f42_absmin(gfunc* node, short lane) {
    const double p1 = node->params[0];
    const Rotation r = *work_as<Rotation>(node);
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        const double cx = z * r.cos + w * r.sin, cy = w * r.cos - z * r.sin;
        o[0] = p1 * std::min(std::fabs(x), std::fabs(cx));
        o[1] = p1 * std::min(std::fabs(y), std::fabs(cy));
    });
}

void f42_absmin_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    *work_as<Rotation>(node) = {std::cos(node->params[1]), std::sin(node->params[1])};
}

// " Real multiply ".
void f42_rmul(gfunc* node, short lane) {
    const double p1 = node->params[0];
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        o[0] = p1 * x * z;
        o[1] = p1 * y * w;
    });
}

// " Radial Interpolate ": C at the pixel origin, Z from radius 8/p1 out.
void f42_radiallerp(gfunc* node, short lane) {
    const double scale = node->params[0] / 8.0;
    sfuncSystem* world = component_world(node);
    const double* X = world->lanes[lane].masterInputs[0];
    const double* Y = world->lanes[lane].masterInputs[1];
    complex_loop(node, lane, [=](int k, double x, double y, double z, double w, double* o) {
        const double r = std::sqrt(X[k] * X[k] + Y[k] * Y[k]) * scale;
        if (r < 1.0) {
            const double s = (3.0 - 2.0 * r) * r * r;
            o[0] = z + (x - z) * s;
            o[1] = w + (y - w) * s;
        } else {
            o[0] = x;
            o[1] = y;
        }
    });
}

// " Facet Mix ": the facet offset of whichever point lies nearer its crystal.
void f42_facetmix(gfunc* node, short lane) {
    const double a = kTwoPi * node->params[0], phase = node->params[1], f = node->params[2];
    const double phase2 = 0.75 * phase + 97.5;
    const KVtables* t = &component_world(node)->tables;
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        double a1, b1, a2, b2;
        const double d1 = CristalMap(t, x * f, y * f, &a1, &b1, phase);
        const double d2 = CristalMap(t, z * f, w * f, &a2, &b2, phase2);
        const bool first = d1 <= d2;
        o[0] = a * (first ? a1 : a2);
        o[1] = a * (first ? b1 : b2);
    });
}

// " Y compare ".
void f42_ycompare(gfunc* node, short lane) {
    const double p1 = node->params[0];
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        choose(w < y + p1, x, y, z, w, o);
    });
}

// " Distance compare ": ties give Z.
void f42_DistCompare(gfunc* node, short lane) {
    complex_loop(node, lane, [](int, double x, double y, double z, double w, double* o) {
        choose(x * x + y * y > z * z + w * w, x, y, z, w, o);
    });
}

// " Split space ": C on one side of a line through the origin shifted by p1.
void f42_split(gfunc* node, short lane) {
    const double p1 = node->params[0];
    const Rotation r = *work_as<Rotation>(node);
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        choose(p1 > x * r.cos + y * r.sin, x, y, z, w, o);
    });
}

void f42_split_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) {
        *work_as<Rotation>(node) = {std::cos(node->params[1]), std::sin(node->params[1])};
    } else if (message == kMsgConvert && tree_version_at_most(node, 15)) {
        // Trees of version 15 and older kept another angle: reset it, keys too.
        node->params[1] = 0.0;
        for (auto& key : node->keyParams) key[1] = 0.0;
    }
}

// " Min <-> Max": between the smaller and the larger of x and z (y and w).
void f42_MinMax(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        const double lo1 = std::min(x, z), hi1 = std::max(x, z);
        const double lo2 = std::min(y, w), hi2 = std::max(y, w);
        o[0] = p1 * (lo1 + (hi1 - lo1) * p2);
        o[1] = p1 * (lo2 + (hi2 - lo2) * p2);
    });
}

// " Add normalized": Z + k·C, where Normalize moves |k·C| towards p1.
void f42_addNormalised(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    if (!(p2 > 0.0)) {
        complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
            o[0] = x + p1 * z;
            o[1] = y + p1 * w;
        });
        return;
    }
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        const double len = std::max(std::sqrt(z * z + w * w), 1.0 / gINFINITY);
        const double k = p1 / (1.0 + (len - 1.0) * p2);
        o[0] = x + k * z;
        o[1] = y + k * w;
    });
}

void f42_addNormalised_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare && node->params[1] > 1.0) node->params[1] = 1.0;
}

// " x from Z, y from C".
void f42_xfzyfc(gfunc* node, short lane) {
    complex_loop(node, lane, [](int, double x, double, double, double w, double* o) {
        o[0] = x;
        o[1] = w;
    });
}

// " Mondrian displace": Z moved by the box displacement of the C plane.
void f42_rdisplace(gfunc* node, short lane) {
    const double a = node->params[0], phase = node->params[1], f = node->params[2] / 2.0;
    const KVtables* t = &component_world(node)->tables;
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        boxdisplace(t, a, f * z + phase, f * w, x, y, 0, &o[0], &o[1]);
    });
}

// " Split 4": of C and Z shifted to four corners, the one of least norm
// (earlier candidates win ties).
void f42_split_four(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        const double cx[5] = {z, x - p1, x + p1, x - p1, x + p1};
        const double cy[5] = {w, y - p2, y - p2, y + p2, y + p2};
        int best = 0;
        double norm = cx[0] * cx[0] + cy[0] * cy[0];
        for (int i = 1; i < 5; ++i) {
            const double n = cx[i] * cx[i] + cy[i] * cy[i];
            if (n < norm) {
                norm = n;
                best = i;
            }
        }
        o[0] = cx[best];
        o[1] = cy[best];
    });
}

// " Complex add N*Z+C", N = (p1, p2).
void f42_Cadd(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        o[0] = p1 * x - p2 * y + z;
        o[1] = p1 * y + p2 * x + w;
    });
}

// " Alternate Split ": C on odd loop passes, Z on even ones; the pass is the
// larger of the node's own tree's counter and the main tree's for the lane.
void f42_splitAlternate(gfunc* node, short lane) {
    const sfuncSystem* world = component_world(node);
    const int own = node->tree ? node->tree->loopCounters[lane] : 0;
    const int main = world ? world->loopCounters[lane] : 0;
    const bool odd = (std::max(own, main) & 1) != 0;
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        choose(odd, x, y, z, w, o);
    });
}

// " Split Disk ": C outside the disk of radius p1 about (−p2, −p3).
void f42_splitunitdisk(gfunc* node, short lane) {
    const double ox = node->params[1], oy = node->params[2];
    const double r2 = work_as<DiskWork>(node)->r2;
    complex_loop(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        const double u = x + ox, v = y + oy;
        choose(u * u + v * v > r2, x, y, z, w, o);
    });
}

void f42_splitunitdisk_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_as<DiskWork>(node)->r2 = node->params[0] * node->params[0];
}
