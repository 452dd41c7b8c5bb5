// " 3D Cellular", " 3D Bubbles" and " Radial Displaces # ": jittered cells
// of one or two lattices, and sixteen radial and spherical patterns around
// the y axis chosen by parameter 1.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "components/spatial/f31_components.h"
#include "components/spatial/f31_noise_work.h"
#include "components/shared/mode_selector.h"
#include "components/spatial/spatial_block.h"
#include "components/spatial/spatial_math.h"
#include "engine/core/handler_messages.h"
#include "noise/cellular3d.h"
#include "noise/lattice.h"
#include "noise/octave_drivers.h"
#include "noise/value_noise.h"

namespace {

constexpr short kRadialNames = 3103;
constexpr int kRadialModes = 16;

// The band limit of the cell components, decided once per block: cells
// smaller than about four pixels fade towards 0.5, t ≥ 1 is flat.
double cell_fade(double f, double rho) { return f > rho / 4.0 ? (f - rho / 4.0) / (f / 2.0) : 0.0; }

// G·v, or −G·(1 − v) for a negative G.
double cell_amplitude(double G, double v) { return G >= 0.0 ? G * v : -G * (1.0 - v); }

template <typename Cell>
void cell_loop(gfunc* node, short lane, Cell cell) {
    const NoiseWork3& w = noise_work3(node);
    const double G = w.A, f = w.F, p2 = node->params[1];
    const double t = cell_fade(f, spatial_pixel_scale(node, lane));
    if (t >= 1.0) {
        const double flat = cell_amplitude(G, 0.5);
        return spatial_loop_finite(node, lane, [=](double, double, double) { return flat; });
    }
    spatial_loop_finite(node, lane, [=](double x, double y, double z) {
        double v = cell(x * f - p2, y * f, z * f - p2);
        if (t > 0.0) v = v + (0.5 - v) * t;
        return cell_amplitude(G, v);
    });
}

}  // namespace

// " 3D Cellular": the gap between the nearest and second-nearest points.
void f31_voronoi3d(gfunc* node, short lane) {
    const KVtables* tables = spatial_tables(node);
    cell_loop(node, lane, [=](double X, double Y, double Z) {
        CellCandidates list;
        gather_cellular3d(tables, X, Y, Z, &list);
        if (list.count == 0) return 0.5;
        const CellularEdge e = cellular_edge(list);
        return e.f2 - e.f1;
    });
}

// " 3D Bubbles": the squared distance to the nearest point.
void f31_Bubble3d(gfunc* node, short lane) {
    const KVtables* tables = spatial_tables(node);
    cell_loop(node, lane, [=](double X, double Y, double Z) { return nearest_corner_d2(tables, X, Y, Z, 0.35); });
}

// Shared by both cell components: G = 4·p1, f = p3/2.
void f31_cells_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    noise_work3(node).A = 4.0 * node->params[0];
    noise_work3(node).F = node->params[2] / 2.0;
}

namespace {

// fl(v) = trunc(v), less 1 for v < 0, in doubles (no integer conversion).
double fl(double v) { return std::trunc(v) - (v < 0.0 ? 1.0 : 0.0); }

// sm(u) = u²(3 − 2u) below 1, else 1.
double sm(double u) { return u < 1.0 ? u * u * (3.0 - 2.0 * u) : 1.0; }

double pow8(double v) {
    const double v2 = v * v, v4 = v2 * v2;
    return v4 * v4;
}
double pow4(double v) { return (v * v) * (v * v); }

struct RadialWork {
    double N, F12, F2;
};

// The angles of the spherical modes, 0 at the origin (and wherever the
// point is too far for its radius), so no non-finite value reaches sin.
struct SphereAngles {
    double A, B;
};
SphereAngles sphere_angles(double N, double x, double y, double z) {
    const double R = std::sqrt(x * x + y * y + z * z);
    if (!(R > 0.0) || !std::isfinite(R)) return {0.0, 0.0};
    const double s = std::clamp(y / R, -1.0, 1.0);
    const double a = N * std::asin(s), b = N * std::atan2(z, x);
    return {std::isfinite(a) ? std::sin(a) : 0.0, std::isfinite(b) ? std::sin(b) : 0.0};
}

double petals(const RadialWork& w, double x, double y, double z) {
    const double rho = std::sqrt(x * x + z * z);
    const double u = rho / kPi;
    const double xs = x + 0.00025;
    // z/0 has no angle: the point on the axis is taken at the angle 0.
    const double a = xs != 0.0 ? std::atan(z / xs) : 0.0;
    const double phi = xs >= 0.0 ? a + kPi / 2.0 : a - kPi / 2.0;
    const double wv = w.N * (phi + kPi) / (2.0 * kPi);
    double r = 2.0 * (wv - fl(wv));
    if (r > 1.0) r = 2.0 - r;
    const double T = r < 0.1 ? rounded_abs_w(r, 0.2) : r > 0.9 ? 1.0 - rounded_abs_w(1.0 - r, 0.2) : r;
    const double g = (T - 0.5) * kPi;
    const double q0 = 1.0 - rounded_abs_w(std::sin(y), 1.0 / 3.0);
    const double q = q0 * q0;
    const double e = g + q / 4.0;
    const double h = (2.0 * q * q + 1.0) * g * g;
    double m;
    if (h > e + 1.0 / 28.0) {
        m = h;
    } else {
        const double k = 7.0 * (e + 1.0 / 28.0 - h);
        m = k < 0.5 ? h + k * k / 7.0 : e;
    }
    return sm(u) * m / 2.0 - 0.5;
}

double radial_value(uint16_t mode, const RadialWork& w, const KVtables* t, double p2, double x, double y, double z) {
    const double N = w.N;
    const double theta = std::atan2(z, x + 0.00025);
    const double rho = std::sqrt(x * x + z * z);
    const auto layers = [&]() { return std::pow(rounded_abs_w(std::sin(w.F12 * y - p2), 0.1), 1.0 / 7.0); };
    switch (mode) {
        case 0: return layers() - 0.5;
        case 1: {
            const double xs = x + 0.00025;
            const double rhos = std::sqrt(xs * xs + z * z), ths = std::atan2(z, xs);
            const double s = layers();
            const double c = rounded_abs_w(0.1 * std::cos(10.0 * ths), 1.0 / 32.0);
            const double tt = s - 0.33;
            const double g = tt <= 0.0 ? 0.0 : tt >= 1.0 ? tt : tt * tt * (2.0 - tt);
            return (c * g + 1.0 - s) * sm(rhos / 2.0);
        }
        case 2: return rounded_abs_w(std::cos(N * theta - p2), 1.0 / 32.0) * sm(rho / kPi);
        case 3: return std::cos(N * theta - p2) * sm(rho / kPi);
        case 4: {
            const double c = std::cos(N * theta), s = std::sin(w.F2 * y - p2);
            if (c <= 0.0 || s <= 0.0) return 0.0;
            return sm(rho / kPi) * (c * s) * (c * s);
        }
        case 5: {
            const double c = rounded_abs_w(std::cos(N * std::atan2(z, std::fabs(x) + 0.00025)), 1.0 / 32.0);
            const double s = (std::sin((y - rho) * w.F2 - p2) + 1.0) / 2.0;
            if (s <= 0.0) return 0.0;
            double q = sm(rho / kPi);
            if (y > 8.0) q = q / (y / 8.0);
            return (c * s) * (c * s) * q;
        }
        case 6: return petals(w, x, y, z);
        case 7: return (1.0 - pow4(std::cos(N * theta))) - std::sqrt(rounded_abs_w(std::sin(w.F12 * y - p2), 0.1));
        case 8: return pow8(std::sin(w.F12 * y - p2)) * (1.0 - pow4(std::cos(N * theta)));
        case 9: {
            const double xs = x + 0.00025;
            return frandom2DUnit(t, std::cos(8.0 * std::atan2(z, xs)) - p2, w.F12 * y - p2) *
                   sm(std::sqrt(xs * xs + z * z) / kPi);
        }
        default: break;
    }
    const SphereAngles s = sphere_angles(N, x, y, z);
    switch (mode) {
        case 10: return pow8(s.A * s.B);
        case 11: return pow8((s.A + s.B) / 2.0);
        case 12: return 1.0 - pow4(s.B) - pow8(s.A);
        case 13: return (1.0 - pow4(s.B)) * (pow8(s.A) + 0.33);
        case 14: return (1.33 - pow4(s.A)) * pow8(s.B);
        default: return frandom2DUnit(t, 2.0 * s.B - p2, s.A - p2) * sm(rho / 2.0);
    }
}

}  // namespace

// " Radial Displaces # ": modes above 15 pass input 1.
void f31_ShapeDisplace(gfunc* node, short lane) {
    const uint16_t mode = selector_mode(node->params[0]);
    if (mode >= kRadialModes) return spatial_loop(node, lane, [](double x, double, double) { return x; });
    const RadialWork w = *work_as<RadialWork>(node);
    const double p2 = node->params[1];
    const KVtables* t = spatial_tables(node);
    spatial_loop_finite(node, lane, [=](double x, double y, double z) {
        return radial_value(mode, w, t, p2, x, y, z);
    });
}

void f31_ShapeDisplace_hook(gfunc* node, short message, double*, double*, double*) {
    switch (message) {
        // The label of the mode drawn, also for negative fractions of p1.
        case kMsgParam1: selector_label(node, kRadialNames, selector_mode(node->params[0]), kRadialModes); break;
        case kMsgPrepare: {
            RadialWork* w = work_as<RadialWork>(node);
            const double p3 = node->params[2];
            const int32_t n = lattice_floor(p3);
            w->N = n >= 2 ? double(n) : 2.0;
            w->F12 = p3 / 12.0;
            w->F2 = p3 / 2.0;
            break;
        }
        default: break;
    }
}
