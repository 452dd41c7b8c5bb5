// The f25 components that invert the plane in circles: the inner and outer
// disk inversions, the coloured mirror, the two Soddy figures, the inversion
// ring and the fractal ring, and the f25 compiled-tree holder. Each returns
// the moved point and a colour that tells which side, disk or step it took.
#include <algorithm>
#include <cmath>

#include "components/planar/f22_components.h"
#include "components/planar_colour/f25_components.h"
#include "components/planar_colour/f25_frame.h"
#include "components/shared/compiled_tree_holder.h"
#include "engine/core/handler_messages.h"
#include "platform/math_constants.h"

namespace {


struct DiskWork {
    double invRadius;  // 1/p1
    double colour[3];  // document colour 1 in colour units
};
struct MirrorWork {
    F22AngleWork angle;  // cos a, sin a, a
    double colour[3];    // document colour 1, 0..255
};
struct SoddyWork {
    double invRadius;   // 1/p1
    double colour1[3];  // document colours 1 and 2 in colour units
    double colour2[3];
};

// Disk inversion with the circle of radius p1 around (−p2, −p3): the outer
// disk mirror inverts the outside into the disk (green), the disk inversion
// the inside out (red); both fade to document colour 1 across the circle.
template <bool kOuter>
void disk_inversion(gfunc* node, short lane) {
    const DiskWork w = *work_as<DiskWork>(node);
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    f25_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        double X = x + p2, Y = y + p3;
        const double u = X * w.invRadius, v = Y * w.invRadius;
        const double q = u * u + v * v;
        double b = 0.0;
        // The disk inversion skips the exact centre, which has no image.
        if (kOuter ? q > 1.0 : (q < 1.0 && q > 0.0)) {
            const double f = p1 / q;
            X = u * f;
            Y = v * f;
            b = 8.0;
        }
        const double e = q - 1.0;
        double s = 0.0;
        if (e > -1.0 && e < 1.0) {
            const double t = 1.0 - std::sqrt(std::fabs(e));
            s = (t * t) * (t * t);
        }
        o[0] = X - p2;
        o[1] = Y - p3;
        if (kOuter) {
            o[2] = s * w.colour[0];
            o[3] = b + (w.colour[1] - b) * s;
        } else {
            o[2] = b + (w.colour[0] - b) * s;
            o[3] = s * w.colour[1];
        }
        o[4] = s * w.colour[2];
    });
}

// Inversion in whichever of the two unit circles at (1, 0) and (−1, 0)
// holds (X, Y): 1 for the right one, 2 for the left one, 0 for neither.
int soddy_invert(double* X, double* Y) {
    if (invert_inside(1.0, 0.0, 1.0, X, Y)) return 1;
    if (invert_inside(-1.0, 0.0, 1.0, X, Y)) return 2;
    return 0;
}

void set_colour(double* o, const double* c) {
    o[2] = c[0];
    o[3] = c[1];
    o[4] = c[2];
}

void set_colour(double* o, double r, double g, double b) {
    o[2] = r;
    o[3] = g;
    o[4] = b;
}

// Rings of two circles touch in one point, rings of three in three: the
// circles are turned so the figure stands upright.
double ring_phase(int n) { return n == 2 ? 0.0 : n == 3 ? -0.25 : -0.5; }

// Message 8 of both rings: p2 whole and at most 16, written back; the
// circles per ring at use, 2..16 (a count below the slider's 2 draws the
// ring of 2); 1/p1. Returns n.
int prepare_ring_count(gfunc* node, F25RingWork* w) {
    double& p2 = node->params[1];
    const int k0 = p2 == p2 ? sat_trunc_i32(p2) : 2;
    p2 = k0 < kRingMaxCircles ? k0 : kRingMaxCircles;
    w->invRadius = f25_reciprocal(node->params[0]);
    return std::clamp(k0, 2, kRingMaxCircles);
}

// The ring colours of " Inversion Ring", by circle index modulo the period.
constexpr double kRingColours[5][3] = {{8, 0, 0}, {0, 8, 0}, {0, 0, 8}, {4, 4, 4}, {8, 0, 8}};

int ring_colour_period(int n) {
    if (n == 5 || n == 10) return 5;
    if (n == 3 || n == 6 || n == 9 || n == 12) return 3;
    return 4;
}

// A ring of n circles of radius r at distance D, turned half a step from
// ring 1 (circles n·k .. n·k + n − 1 of the table).
void place_ring(vec3* circles, int n, double phase, double D, double r) {
    for (int i = 0; i < n; ++i) {
        const double t = (i + phase + 0.5) * 6.283185307179586 / n;
        circles[i] = {D * std::cos(t), D * std::sin(t), r};
    }
}

}  // namespace

// " Outer Disk Mirror ".
void f25_OdiskInversion(gfunc* node, short lane) { disk_inversion<true>(node, lane); }

// " Disk Inversion".
void f25_diskInversion(gfunc* node, short lane) { disk_inversion<false>(node, lane); }

void f25_disk_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    DiskWork* w = work_as<DiskWork>(node);
    w->invRadius = f25_reciprocal(node->params[0]);
    f25_document_colour(node, 0, kF25ColourUnit, w->colour);
}

// " Mirror": the plane folded onto one side of a line through the origin,
// coloured from the current palette by the direction from the fold, fading
// to document colour 1 along the fold (which is rounded over 1/32).
void f25_mirror(gfunc* node, short lane) {
    const MirrorWork w = *work_as<MirrorWork>(node);
    const double cs = w.angle.cos, sn = w.angle.sin, ox = node->params[1], oy = node->params[2];
    const cpalette& pal = f25_palette(node);
    f25_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        double u = std::fabs(cs * x - sn * y);
        const double v = cs * y + sn * x;
        if (u < 0.03125) {
            const double t = 16.0 * u;
            u = (t * t + 0.25) * 0.0625;
        }
        double P[3];
        f25_palette_at(pal, (std::atan(v / u) + kPi / 2) * 0.3183098861837907, P);
        const double fade = 1.015625 - u;
        if (fade > 0.0) {
            const double f4 = (fade * fade) * (fade * fade);
            for (int c = 0; c < 3; ++c) P[c] += (w.colour[c] - P[c]) * f4;
        }
        o[0] = cs * u + sn * v + ox;
        o[1] = cs * v - sn * u + oy;
        set_colour(o, P[0] * kF25ColourUnit, P[1] * kF25ColourUnit, P[2] * kF25ColourUnit);
    });
}

void f25_mirror_hook(gfunc* node, short message, double* a, double* b, double* c) {
    // Radians or degrees, as f22's " Mirror": the slider range, message 6's
    // mode and the rotation's cosine and sine.
    f22_angle_option_hook(node, message, a, b, c);
    if (message == kMsgPrepare) f25_document_colour(node, 0, 1.0, work_as<MirrorWork>(node)->colour);
}

// " Soddy Inversions": between the lines Y = ±1, inversion in the two unit
// circles touching at the origin (red right, green left); beyond the lines,
// mirrored back in them (document colour 2 above, colour 1 below).
void f25_soddyInversion(gfunc* node, short lane) {
    const SoddyWork w = *work_as<SoddyWork>(node);
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    f25_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        double X = (x + p2) * w.invRadius, Y = (y + p3) * w.invRadius;
        set_colour(o, 0.0, 0.0, 0.0);
        if (Y > 1.0) {
            Y = 2.0 - Y;
            set_colour(o, w.colour2);
        } else if (Y < -1.0) {
            Y = -2.0 - Y;
            set_colour(o, w.colour1);
        } else {
            const int side = soddy_invert(&X, &Y);
            if (side == 1) o[2] = 8.0;
            if (side == 2) o[3] = 8.0;
        }
        o[0] = X * p1 - p2;
        o[1] = Y * p1 - p3;
    });
}

// " O Soddy Inversions": the Soddy strip turned upright and repeated every 4
// units upwards and downwards; the two disks of the strip are painted (red
// and green) and left as they are, the rest folded and inverted.
void f25_soddyOrt(gfunc* node, short lane) {
    const SoddyWork w = *work_as<SoddyWork>(node);
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    f25_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        double X = (x + p2) * w.invRadius;
        const double V = ((y + p3) * w.invRadius + 2.0) * 0.25;
        double Y = (V - f25_cell_index(V)) * 4.0 - 2.0;
        set_colour(o, 0.0, 0.0, 0.0);
        if (X > 1.0) {
            set_colour(o, w.colour2);
        } else if (X < -1.0) {
            set_colour(o, w.colour1);
        } else if (X * X + (Y - 1.0) * (Y - 1.0) < 1.0) {
            o[2] = 8.0;
        } else if (X * X + (Y + 1.0) * (Y + 1.0) < 1.0) {
            o[3] = 8.0;
        } else if (Y > 1.0) {
            Y = 2.0 - Y;
        } else if (Y < -1.0) {
            Y = -2.0 - Y;
        } else {
            soddy_invert(&X, &Y);
        }
        o[0] = X * p1 - p2;
        o[1] = Y * p1 - p3;
    });
}

void f25_soddy_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    SoddyWork* w = work_as<SoddyWork>(node);
    w->invRadius = f25_reciprocal(node->params[0]);
    f25_document_colour(node, 0, kF25ColourUnit, w->colour1);
    f25_document_colour(node, 1, kF25ColourUnit, w->colour2);
}

// " Inversion Ring": inside the annulus of a ring of touching circles, a
// point in one of the circles is inverted in it and coloured by the circle.
void f25_InversionRing(gfunc* node, short lane) {
    const vec3* circles = static_cast<const vec3*>(node->auxMemory);
    if (!circles) {
        f25_empty_block(node, lane);
        return;
    }
    const F25RingWork w = *work_as<F25RingWork>(node);
    const double p1 = node->params[0], p3 = node->params[2];
    const int n = std::clamp(w.n, 0, kRingMaxCircles), m = ring_colour_period(n);
    f25_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        double X = x * w.invRadius, Y = (y + p3) * w.invRadius;
        const double q = X * X + Y * Y;
        set_colour(o, 0.0, 0.0, 0.0);
        if (q >= w.inner2 && q <= w.outer2) {
            for (int i = 0; i < n; ++i) {
                if (invert_inside(circles[i].x, circles[i].y, w.r2, &X, &Y)) {
                    set_colour(o, kRingColours[i % m]);
                    break;
                }
            }
        }
        o[0] = p1 * X;
        o[1] = p1 * Y - p3;
    });
}

void f25_InversionRing_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    F25RingWork* w = work_as<F25RingWork>(node);
    const int n = prepare_ring_count(node, w);
    w->n = 0;
    vec3* circles = f25_new_circle_table(node, kRingMaxCircles);
    if (!circles) return;
    double inner = 0.0, outer = 0.0;
    CreateCircleRing(static_cast<short>(n), circles, ring_phase(n), 1.0, &inner, nullptr, &outer);
    w->r2 = circles[0].z * circles[0].z;
    w->inner2 = inner * inner;
    w->outer2 = outer * outer;
    w->n = n;
}

// " Fractal Ring": ring 1 of touching circles, ring 2 of circles crossing
// them at right angles inside, ring 3 outside. The point is inverted in the
// ring's inner and outer circles and in the circles of ring 1 until it falls
// into a circle of ring 2 (palette) or ring 3 (document colour 1); a point
// that never does within J + 1 moves is black.
namespace {

// The point's evaluation, inlined into the block loop.
[[gnu::always_inline]] inline void fractal_ring_point(const F25RingWork& w, const vec3* circles, int J,
                                                      const cpalette& pal, double p1, double x, double y, double* o) {
    const int n = w.n;  // 0..16, set with the table
    const vec3* rings23 = circles + n;
    double X = x * w.invRadius, Y = y * w.invRadius;
    double colour[3] = {0.0, 0.0, 0.0};
    for (int j = 0;; ++j) {
        int hit = -1;
        for (int k = 0; k < 2 * n; ++k) {
            const double dx = X - rings23[k].x, dy = Y - rings23[k].y;
            if (rings23[k].z > dx * dx + dy * dy) {
                hit = k;
                break;
            }
        }
        if (hit >= 0) {
            if (hit < n)
                f25_palette_at(pal, double(hit) / n, colour);
            else
                std::copy(w.colour, w.colour + 3, colour);
            break;
        }
        // Into the ring from inside (the centre itself has no image) or
        // from outside, else through the ring-1 circle that holds it.
        const double q = X * X + Y * Y;
        if (!invert_inside(0.0, 0.0, w.inner2, &X, &Y)) {
            if (q > w.outer2) {
                const double f = w.outer2 / q;
                X *= f;
                Y *= f;
            } else {
                for (int i = 0; i < n; ++i)
                    if (invert_inside(circles[i].x, circles[i].y, w.r2, &X, &Y)) break;
            }
        }
        if (j >= J) break;
    }
    o[0] = p1 * X;
    o[1] = p1 * Y;
    set_colour(o, colour[0] * kF25ColourUnit, colour[1] * kF25ColourUnit, colour[2] * kF25ColourUnit);
}

}  // namespace

void f25_fractal_ring_point(const F25RingWork& w, const vec3* circles, int J, const cpalette& pal, double p1, double x,
                            double y, double* o) {
    fractal_ring_point(w, circles, J, pal, p1, x, y, o);
}

void f25_InversionRingIO(gfunc* node, short lane) {
    const vec3* circles = static_cast<const vec3*>(node->auxMemory);
    if (!circles) {
        f25_empty_block(node, lane);
        return;
    }
    const F25RingWork w = *work_as<F25RingWork>(node);
    const double p1 = node->params[0];
    // Recursion is capped at its slider top: a document may hold 32,767
    // passes per sample. Below it a negative value still moves the point once.
    const int J = std::min(sat_trunc_i32(node->params[2]), kFractalRingMaxRecursion);
    const cpalette& pal = f25_palette(node);
    f25_loop(node, lane, PlanarTest::kX,
             [&](double x, double y, double* o) { fractal_ring_point(w, circles, J, pal, p1, x, y, o); });
}

void f25_InversionRingIO_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    F25RingWork* w = work_as<F25RingWork>(node);
    const int n = prepare_ring_count(node, w);
    w->n = 0;
    vec3* circles = f25_new_circle_table(node, 3 * kRingMaxCircles);
    if (!circles) return;
    const double phase = ring_phase(n);
    double inner = 0.0, outer = 0.0;
    CreateCircleRing(static_cast<short>(n), circles, phase, 1.0, &inner, nullptr, &outer);
    // Rings 2 and 3: circles crossing ring 1 at right angles, inside and
    // outside. With two circles in ring 1 the three base points lie on one
    // line and no such circle exists: rings 2 and 3 stay zero-filled, radius
    // 0, and hold no point.
    if (n >= 3) {
        const vec3 inside = {0.0, 0.0, inner}, outside = {0.0, 0.0, outer};
        vec3 o{};
        OrthoCircle(&circles[0], &circles[1], &inside, &o);
        place_ring(circles + n, n, phase, std::sqrt(o.x * o.x + o.y * o.y), o.z);
        OrthoCircle(&circles[0], &circles[1], &outside, &o);
        place_ring(circles + 2 * n, n, phase, std::sqrt(o.x * o.x + o.y * o.y), o.z);
    }
    for (int i = 0; i < 3 * n; ++i) circles[i].z *= std::fabs(circles[i].z);
    w->r2 = circles[0].z;
    w->inner2 = inner * inner;
    w->outer2 = outer * outer;
    f25_document_colour(node, 0, 1.0, w->colour);
    w->n = n;
}

// The holder: each of the p2 + 1 passes moves (x', y') towards the inner
// tree's image of it by p1 (the inner tree reads the moved point through the
// holder's outputs); the colour is the last pass's, scaled by p1. Where the
// inner x is empty, all five outputs are. Without an inner tree: (x, y) and
// black.
void f25_recurtree(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const int n = planar_block_length(node);
    if (!holder_ready(node, lane)) {
        for (int k = 0; k < n; ++k) {
            const double x = slot.inputs[0][k], y = slot.inputs[1][k];
            const bool empty = is_non_finite_sample(x) || is_non_finite_sample(y);
            slot.outputs[0][k] = empty ? gINFINITY : x;
            slot.outputs[1][k] = empty ? gINFINITY : y;
            for (int c = 2; c < 5; ++c) slot.outputs[c][k] = empty ? gINFINITY : 0.0;
        }
        return;
    }
    const double p1 = node->params[0];
    holder_blend_passes(node, lane, kF25HolderMaxPass, p1, 2);
    const double* const* t = node->innerTree->channels[lane];
    for (int k = 0; k < n; ++k) {
        bool empty = is_empty_sample(t[0][k]) || is_empty_sample(slot.outputs[0][k]) ||
                     is_non_finite_sample(slot.outputs[1][k]);
        for (int c = 2; c < 5 && !empty; ++c) {
            const double* tc = t[c] ? t[c] : t[0];
            const double v = p1 * tc[k];
            empty = is_empty_sample(tc[k]) || is_non_finite_sample(v);
            slot.outputs[c][k] = v;
        }
        if (empty)
            for (auto& out : slot.outputs) out[k] = gINFINITY;
    }
}

void f25_recurtree_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgCompile) holder_compile(node, HolderPasses{kF25HolderMaxPass, true});
}
