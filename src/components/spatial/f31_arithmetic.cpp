// The f31 arithmetic, blend, mixing and packing components, the wave and
// cell patterns, and the f31 compiled-tree holder.
#include <algorithm>
#include <cmath>

#include "components/shared/compiled_tree_holder.h"
#include "components/spatial/f31_components.h"
#include "components/spatial/spatial_block.h"
#include "engine/core/handler_messages.h"
#include "noise/crystal_circle_maps.h"
#include "noise/gradient_noise.h"
#include "noise/jittered_cells.h"
#include "noise/kv_tables.h"
#include "platform/numeric.h"
#include "platform/math_constants.h"

namespace {


const KVtables* tables_of(gfunc* node) { return &component_world(node)->tables; }

// Work values of the components that prepare them on message 8.
struct ZBubblesWork {
    double s, g, f;  // scale S, contrast G, frequency F = 1/S
};
struct ByAltWork {
    double r;  // 1/range
};
struct RndMixWork {
    double c, k, f;  // threshold C, noise gain K, frequency F
};
struct CirclesWork {
    double size;  // the cell size p1, kept away from 0
};

double clamp01(double t) { return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t); }

// The whole part used by " z Circles": trunc(u) for u ≥ 0, trunc(u − 1)
// below, so the fraction is 1 at negative whole numbers.
double circles_fraction(double u) { return u - (u >= 0.0 ? std::trunc(u) : std::trunc(u - 1.0)); }
double triangle(double f) { return f > 0.5 ? 2.0 - 2.0 * f : 2.0 * f; }

// The smooth maximum of " Min <-> Max", symmetric in u and v.
double smooth_max(double u, double v, double k, double q) {
    if (u > v + q) return u;
    if (k > 0.0) {
        const double t = (v + q - u) / k;
        if (t < 0.5) return u + k * t * t;
    }
    return v;
}

}  // namespace

// " Ax+By+Cz".
void f31_affine(gfunc* node, short lane) {
    const double a = node->params[0], b = node->params[1], c = node->params[2];
    spatial_loop(node, lane, [=](double x, double y, double z) { return a * x + b * y + c * z; });
}

// " Facet pers": crystal cells seen in perspective along z.
void f31_mosaic(gfunc* node, short lane) {
    const double p1 = node->params[0];
    const double f = p1 >= 0.001 ? p1 : 0.001;
    const double p2 = node->params[1], p3 = node->params[2];
    const KVtables* t = tables_of(node);
    spatial_loop(node, lane, [=](double x, double y, double z) {
        const double d = p2 * z + f;
        if (d == 0.0) return 0.0;
        const double c = Jitter_Cristal(t, x / d, y / d, 0.001953125, p3);
        return kPi * c * (1.0 - std::exp(-(d * d)));
    });
}

// " x * y * z". A product of finite factors is NaN only when one factor is
// 0 and the others overflow: its value is 0, never NaN.
void f31_mul(gfunc* node, short lane) {
    const double a = node->params[0];
    spatial_loop(node, lane, [=](double x, double y, double z) {
        const double v = a * x * y * z;
        return v == v ? v : 0.0;
    });
}

// " Distance(x,y,z) ".
void f31_distance(gfunc* node, short lane) {
    spatial_loop(node, lane, [](double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); });
}

// " 3D Sin x*Sin y*Sin z".
void f31_sinmul(gfunc* node, short lane) {
    const double a = node->params[0], ph = node->params[1], fr = node->params[2];
    const KVtables* t = tables_of(node);
    spatial_loop(node, lane, [=](double x, double y, double z) {
        return a * TableSin(t, x * fr + ph) * TableSin(t, y * fr) * TableSin(t, z * fr + kPi / 2);
    });
}

// " 3D Sin x+Sin y+Sin z": the phase shifts x only.
void f31_sinadd(gfunc* node, short lane) {
    const double a = node->params[0], ph = node->params[1], fr = node->params[2];
    const KVtables* t = tables_of(node);
    spatial_loop(node, lane, [=](double x, double y, double z) {
        return a * (TableSin(t, x * fr + ph) + TableSin(t, y * fr) + TableSin(t, z * fr));
    });
}

// " z Sin shader".
void f31_sinshader(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    const KVtables* t = tables_of(node);
    spatial_loop(node, lane, [=](double x, double y, double z) {
        const double s = TableSin(t, (x + y + p1 * z) / 4.0);
        const double c = clamp01(std::fabs(z * p2 / 2.0));
        return p3 * s * (0.25 + 1.75 * c);
    });
}

// " z Circles": discs in cells of size p1 whose radius breathes with z.
void f31_circles(gfunc* node, short lane) {
    const double size = work_as<CirclesWork>(node)->size;
    const double p2 = node->params[1], p3 = node->params[2];
    const KVtables* t = tables_of(node);
    spatial_loop(node, lane, [=](double x, double y, double z) {
        const double a = triangle(circles_fraction(x / size)) * size;
        const double b = triangle(circles_fraction(y / size)) * size;
        const double d = std::sqrt(a * a + b * b);
        const double r = 0.5 * size * (TableSin(t, z / 4.0 + p3) + 1.0) + 0.125;
        return r <= d ? 0.0 : p2 * (r - d);
    });
}

void f31_circles_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_as<CirclesWork>(node)->size = floored_divisor(node->params[0]);
}

// " z Blend": p1 = 0.5 blends linearly by z; smaller leans to x, larger to y.
void f31_blend(gfunc* node, short lane) {
    const double p2 = 2.0 * node->params[0];
    spatial_loop(node, lane, [=](double x, double y, double z) {
        const double t = p2 < 1.0 ? clamp01(p2 * z) : clamp01(z + (p2 - 1.0) * (1.0 - z));
        return x + t * (y - x);
    });
}

// " z Bubbles ".
void f31_zbubbles(gfunc* node, short lane) {
    const ZBubblesWork w = *work_as<ZBubblesWork>(node);
    const double phase = node->params[2];
    const KVtables* t = tables_of(node);
    spatial_loop(node, lane, [=](double x, double y, double z) {
        const double a = std::min(Jitter_Circle(t, x * w.f + phase, y * w.f), 0.5);
        const double b = std::min(Jitter_Circle(t, z * w.f, a - phase), 0.5);
        const double m = 2.0 * std::min(a, b);
        return (1.0 - m * m) * w.g;
    });
}

void f31_zbubbles_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    ZBubblesWork* w = work_as<ZBubblesWork>(node);
    w->s = node->params[0] + 2.125;
    w->g = node->params[1] + 2.125;
    w->f = 1.0 / floored_divisor(w->s);
}

// " Min <-> Max": tests all three inputs; a present input survives empty ones.
void f31_minmax(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    const double k = node->params[2] > 0.0 ? node->params[2] : 0.0, q = k / 4.0;
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    for (int i = 0; i < n; ++i) {
        const double x = slot.inputs[0][i], y = slot.inputs[1][i], z = slot.inputs[2][i];
        const bool hx = !is_empty_sample(x), hy = !is_empty_sample(y), hz = !is_empty_sample(z);
        double lo, hi, out;
        if (hx && hy) {
            lo = std::min(x, y);
            hi = smooth_max(x, y, k, q);
            if (hz) {
                lo = std::min(lo, z);
                hi = smooth_max(hi, z, k, q);
            }
            out = p1 * (lo + (hi - lo) * p2);
        } else if (hx) {
            out = p1 * x;
        } else if (hy) {
            if (hz) {
                lo = std::min(y, z);
                hi = smooth_max(z, y, k, q);
                out = p1 * (lo + (hi - lo) * p2);
            } else {
                out = p1 * y;
            }
        } else {
            out = hz ? p1 * z : gINFINITY;
        }
        slot.outputs[0][i] = out;
    }
}

// " Max(x,y,z)".
void f31_max(gfunc* node, short lane) {
    const double a = node->params[0];
    spatial_loop(node, lane, [=](double x, double y, double z) { return a * std::max(std::max(x, y), z); });
}

// " (Ax+By+Cz)/Norm": 128·D near the origin.
void f31_Naffine(gfunc* node, short lane) {
    const double a = node->params[0], b = node->params[1], c = node->params[2];
    spatial_loop(node, lane, [=](double x, double y, double z) {
        const double norm = std::sqrt(x * x + y * y + z * z);
        const double d = a * x + b * y + c * z;
        return norm < 0.0078125 ? 128.0 * d : d / norm;
    });
}

// " (x:y) * z".
void f31_addmul(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    spatial_loop(node, lane,
                 [=](double x, double y, double z) { return ((1.0 - p1) * x + p1 * y) * ((z - 1.0) * p2 + 1.0); });
}

// " Pack(x,y,z)": the three inputs whole into outputs 1 to 3, read by sons
// as one packed link.
void f31_Pack(gfunc* node, short lane) { spatial_copy<3>(node, lane); }

// " x*y + z".
void f31_xmypz(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    spatial_loop(node, lane, [=](double x, double y, double z) { return p1 * x * y + p2 * z; });
}

// " Displace by alt (z) ": x raises z near altitude p1 and never lowers it;
// y is added above altitude p2.
void f31_displace_byalt(gfunc* node, short lane) {
    const double r = work_as<ByAltWork>(node)->r;
    const double p1 = node->params[0], p2 = node->params[1];
    spatial_loop(node, lane, [=](double x, double y, double z) {
        const double b = std::fabs((z - p1) * r) - 1.0;
        const double w = b < 0.0 ? 1.0 : (b < 1.0 ? 1.0 - b * b * (3.0 - 2.0 * b) : 0.0);
        double out = std::max(z, z + x * w);
        const double c = (z - p2) * r;
        if (c > 0.0) out += c < 1.0 ? y * c * c * (3.0 - 2.0 * c) : y;
        return out;
    });
}

// " Blend by alt (z) ": x near altitude p1, z between, y above p2.
void f31_compose_byalt(gfunc* node, short lane) {
    const double r = work_as<ByAltWork>(node)->r;
    const double p1 = node->params[0], p2 = node->params[1];
    spatial_loop(node, lane, [=](double x, double y, double z) {
        const double b = 2.0 * std::fabs((z - p1) * r) - 1.0;
        double out = z;
        if (b < 1.0) {
            const double s = b < 0.0 ? 0.0 : b * b * (3.0 - 2.0 * b);
            out = x + s * (z - x);
        }
        const double c = (z - p2) * r;
        if (c >= 1.0) {
            out = y;
        } else if (c > 0.0) {
            out = out + (y - out) * c * c * (3.0 - 2.0 * c);
        }
        return out;
    });
}

void f31_byalt_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_as<ByAltWork>(node)->r = 1.0 / floored_divisor(node->params[2]);
}

// " Random Mix": a planar noise of the pixel position picks x, y or z.
void f31_RndMix(gfunc* node, short lane) {
    const RndMixWork w = *work_as<RndMixWork>(node);
    const double phase = node->params[1];
    const KVtables* t = tables_of(node);
    const LaneRecord& record = component_world(node)->lanes[lane];
    const double* mx = record.masterInputs[0];
    const double* my = record.masterInputs[1];
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    for (int k = 0; k < n; ++k) {
        const double x = slot.inputs[0][k], y = slot.inputs[1][k], z = slot.inputs[2][k];
        if (spatial_sample_empty(x, y, z)) {
            slot.outputs[0][k] = gINFINITY;
            continue;
        }
        const double noise = fPerlinNoise2D(t, mx[k] * w.f + phase, my[k] * w.f + phase);
        double out = x;
        const double s = noise * w.k - w.c;
        if (s > 0.0) {
            out = s >= 1.0 ? y : x + (y - x) * s * s * (3.0 - 2.0 * s);
        } else {
            const double u = -noise * w.k - w.c;
            if (u > 0.0) out = u >= 1.0 ? z : x + (z - x) * u * u * (3.0 - 2.0 * u);
        }
        slot.outputs[0][k] = out;
    }
}

void f31_RndMix_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    RndMixWork* w = work_as<RndMixWork>(node);
    w->c = 2.0 - node->params[0];
    w->k = (w->c + 3.0) / 400.0;
    w->f = node->params[2] / 128.0;
}

// Up to 33 passes, each from the holder's inputs.
constexpr HolderPasses kF31HolderPasses{32, false};

// The holder: p1 × the inner tree's first output; without an inner tree,
// input 1 passes (a NaN or an infinity becomes the empty sample).
void f31_recurtree(gfunc* node, short lane) {
    if (!holder_run(node, lane, kF31HolderPasses)) {
        spatial_copy<1>(node, lane);
        return;
    }
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    const double p1 = node->params[0];
    const double* v = holder_output(node, lane, 0);
    for (int k = 0; k < n; ++k) slot.outputs[0][k] = is_empty_sample(v[k]) ? gINFINITY : p1 * v[k];
}

void f31_recurtree_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgCompile) holder_compile(node, kF31HolderPasses);
}
