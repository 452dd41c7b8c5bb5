// The frame of the theme filter (preparation, dispatch, pass-through) and
// its rock themes: Rocks, the three rock densities and Erosion.
#include "components/four_input/theme_filter.h"

#include <algorithm>
#include <cmath>

#include "components/shared/mode_selector.h"
#include "engine/core/handler_messages.h"
#include "noise/fp_bases.h"
#include "noise/theme_rock_bases.h"
#include "noise/theme_shapes.h"
#include "noise/value_noise.h"
#include "platform/numeric.h"

namespace {

constexpr double kDefaultLevel = 0.5;
constexpr double kDefaultFrequency = 1.0;
constexpr double kLowestFrequency = 0.0625;

// One theme: its evaluation function and how A, B and C follow p2 and p3.
struct ThemeMode {
    EvalProc eval;
    double aOverP3;    // A = aOverP3 / p3 (Erosion: A = 0.75·p2 + 0.25)
    double bScale;     // B = bOffset + bScale·p2
    double bOffset;
    double cScale;     // C = cScale·p3
};
constexpr ThemeMode kModes[kThemeModes] = {
    {ThemeFilterRocks, 4.0, 1.0, -1.5, 0.02},
    {ThemeFilterWhiteRocksBeach, 4.0, -65.0, 64.0, 0.02},
    {ThemeFilterRedBeachRocks, 1.8, -65.0, 64.0, 0.02},
    {ThemeFilterDensityA, 1.0, -65.0, 64.0, 0.03},
    {ThemeFilterDensityB, 1.0, -65.0, 64.0, 0.01},
    {ThemeFilterDensityC, 2.0, 64.0, -32.0, 0.01},
    {ThemeFilterVeggy, 1.0, 64.0, -32.0, 0.06},
    {ThemeFilterPineForest, 1.3, 64.0, -32.0, 0.08},
    {ThemeFilterWideBeach, 0.5, 64.0, -32.0, 0.004},
    {ThemeFilterErosion, 0.0, 128.0, 0.0, 0.005},
};
constexpr int kErosion = 9;

// Inputs to outputs: a node whose theme was never prepared.
void theme_pass_through(gfunc* node, short lane) {
    four_input_loop<4, kNoTest>(node, lane, [](int, double r, double g, double b, double w, double* o) {
        o[0] = r;
        o[1] = g;
        o[2] = b;
        o[3] = w;
    });
}

// Step 5 of the densities A and B: a rock colour by the coverage c and the
// grain g (limited to 1): reddish below 0, light above.
inline void density_colour(double* o, double c, double g) {
    g = std::min(g, 1.0);
    if (c < 0.0) {
        const double v = 1.0 + 6.0 * g;
        theme_colour_towards(o, v, 0.6 * v, 0.4 * v, -c);
    } else if (c > 0.0) {
        const double v = 2.0 + 5.0 * g;
        theme_colour_towards(o, v, 0.9 * v, 0.7 * v, c);
    }
}

}  // namespace

// Message 8. Frequency is raised to 1/16 (and stored) before anything
// divides by it; a non-finite one becomes 1 first. Modes 0..9 choose a
// theme and its A, B, C; any other mode draws Rocks with only C changed.
void f44_ThemeFilter_hook(gfunc* node, short message, double*, double*, double*) {
    switch (message) {
        case kMsgParam1: {
            const double p1 = node->params[0];
            const int32_t m = std::isnan(p1) ? -1 : sat_trunc_i32(p1);
            if (m >= 0 && m < kThemeModes)
                selector_label(node, kThemeNames, static_cast<uint16_t>(m), kThemeModes);
            else
                SetLabel(node, "Mode ");
            break;
        }
        case kMsgPrepare: {
            ThemeWork& w = *work_as<ThemeWork>(node);
            if (!std::isfinite(node->params[2])) node->params[2] = kDefaultFrequency;
            if (node->params[2] < kLowestFrequency) node->params[2] = kLowestFrequency;
            const double p3 = node->params[2];
            const double p2 = std::isfinite(node->params[1]) ? node->params[1] : kDefaultLevel;
            w.p2 = p2;
            w.p3 = p3;
            w.C = p3 * 0.0375;
            const double p1 = node->params[0];
            const int32_t m = std::isnan(p1) ? -1 : sat_trunc_i32(p1);
            EvalProc eval = ThemeFilterRocks;
            if (m >= 0 && m < kThemeModes) {
                const ThemeMode& mode = kModes[m];
                eval = mode.eval;
                w.A = m == kErosion ? 0.75 * p2 + 0.25 : mode.aOverP3 / p3;
                w.B = mode.bOffset + mode.bScale * p2;
                w.C = mode.cScale * p3;
            }
            node->procSlot = reinterpret_cast<AnyProc>(eval);
            node->eval = eval;
            break;
        }
        default: break;
    }
}

// Bound by the registry; message 8 puts the theme in the evaluation slot
// itself, so this runs only until then.
void f44_ThemeFilter(gfunc* node, short lane) {
    const auto theme = reinterpret_cast<EvalProc>(node->procSlot);
    if (theme)
        theme(node, lane);
    else
        theme_pass_through(node, lane);
}

// Grey outcrops raising the terrain; they grey the colour in every pass.
void ThemeFilterRocks(gfunc* node, short lane) {
    const ThemeWork& W = *work_as<ThemeWork>(node);
    ThemeLane L(node, lane);
    L.fi.scratch[0] = 0.9;
    theme_loop(node, lane, L, [&](int, double X, double Y, double w, double* o) {
        const double n = frandom1D_balanced(L.t, 0.13 * w);
        double t = std::fabs(n) * 0.001171875 + 0.01 * w + W.B;
        if (t >= 0.125) t = 0.125;
        if (t < -1.0) return;
        double h = w;
        MFPswscalarA2_procptr(&L.fi, fp1fracturedrocks, X, Y, w, 0.9, W.C, 0.333 * L.R, 0.45, &h);
        const double f = t + theme_ease(h);
        if (!(f > 0.0)) return;
        const double g = 4.0 * f > 1.0 ? 4.5 : 2.0 + 10.0 * f;
        o[0] = o[1] = o[2] = g;
        o[3] = w + W.A * f;
    });
}

// Eroded bands between altitude 0 and L = B + 100, deepest in the middle
// half; an L of 0 or less leaves every sample alone.
void ThemeFilterErosion(gfunc* node, short lane) {
    const ThemeWork& W = *work_as<ThemeWork>(node);
    ThemeLane L(node, lane);
    const double span = W.B + 100.0;
    if (!(span > 0.0)) {
        theme_pass_through(node, lane);
        return;
    }
    theme_loop(node, lane, L, [&](int, double X, double Y, double w, double* o) {
        const double u = w / span;
        if (!(u > 0.0 && u < 1.0)) return;
        const double s = theme_smooth(u <= 0.5 ? 4.0 * u : 4.0 * (1.0 - u));
        double h = 0.0;
        MFPswscalarA2_procptr(&L.fi, fp1Erosion, Y, X - 0.3 * w, w, 2.6, W.C, 0.333 * L.R, 0.47, &h);
        const double e = h >= 1.0 ? 1.0 : theme_ease(h);
        const double d = h >= 1.0 ? 0.0 : 0.09 * (e - 1.0);
        o[3] = (u + s * d) * span;
        if (!L.colour) return;
        const double m = 1.0 + s * ((L.fi.result - e) * 0.3 + e + 0.33 - 1.0);
        o[0] = o[0] * m;
        o[1] = o[1] * m;
        o[2] = o[2] * m;
    });
}

// Rock bands along a slanted density: light above 0, reddish below.
void ThemeFilterDensityA(gfunc* node, short lane) {
    const ThemeWork& W = *work_as<ThemeWork>(node);
    ThemeLane L(node, lane);
    L.fi.scratch[0] = 0.9;
    theme_loop(node, lane, L, [&](int, double X, double Y, double w, double* o) {
        const double d = ((0.09 * X + (w - W.B)) * 0.25 + 0.02 * Y) * W.p3 * 0.5;
        const double D = theme_density(L.t, d);
        double h = d, c, g, E;
        L.turn(1.0, 0.0);
        if (D >= 0.0) {
            MFPswscalarA2_procptr(&L.fi, fp1fracturedrocksC, Y, X, d, 1.3, W.C, 0.333 * L.R, 0.5, &h);
            L.restore();
            E = D * (1.0 + h * W.A);
            c = std::min(E, 1.0);
            g = 0.5 * h;
        } else {
            c = D;
            MFPswscalarA2_procptr(&L.fi, fp1fracturedrocksB, X, Y, d, 1.8, W.C, 0.333 * L.R, 0.5, &h);
            L.restore();
            g = 0.5 * h;
            const double k = g >= 1.0 ? 0.0 : (theme_ease(g) - 1.0) * W.A;
            E = D * (1.0 - k);
            g = 0.25 * h;
        }
        if (L.colour) density_colour(o, c, g);
        o[3] = w + 2.0 * E;
    });
}

// As density A, the rock field bending the bands.
void ThemeFilterDensityB(gfunc* node, short lane) {
    const ThemeWork& W = *work_as<ThemeWork>(node);
    ThemeLane L(node, lane);
    theme_loop(node, lane, L, [&](int, double X, double Y, double w, double* o) {
        double h = 0.0;
        MFPswscalarA2_procptr(&L.fi, fp1fracturedrocksD, X, Y, w, 1.6, W.C, 0.333 * L.R, 0.5, &h);
        const double r = L.fi.result;
        const double d = (((0.05 * X + (w - W.B)) * 0.25 + 0.66 * h) + 0.01 * Y) * W.p3 * 0.5;
        const double D = theme_density(L.t, d);
        double c, E, g;
        if (D >= 0.0) {
            c = std::min(D, 1.0);
            E = D * (1.0 + h * W.A);
            g = (h + r) * 0.6;
        } else {
            c = std::max(D, -1.0);
            const double j = 0.5 * h;
            const double k = j >= 1.0 ? 0.0 : (theme_ease(j) - 1.0) * W.A;
            E = D * (1.0 - k);
            g = (r + 0.5 * h) * 0.75;
        }
        if (L.colour) density_colour(o, c, g);
        o[3] = w + E;
    });
}

// Rock bands compressed with altitude, coloured in a low and a high band.
void ThemeFilterDensityC(gfunc* node, short lane) {
    const ThemeWork& W = *work_as<ThemeWork>(node);
    ThemeLane L(node, lane);
    theme_loop(node, lane, L, [&](int, double X, double Y, double w, double* o) {
        double h = 0.0;
        L.turn(0.0, 1.0);
        MFPswscalarA2_procptr(&L.fi, fp1fractrocks, X, Y, w, 1.4, W.C, 0.5 * L.R, 0.5, &h);
        L.restore();
        const double e = w - W.B;
        const bool high = e >= 32.0;
        const double d = ((0.05 * X + theme_compressed_altitude(e)) * 0.25 + 0.4 * h + 0.01 * Y) * W.p3 * 0.5;
        const double D = 2.0 * theme_density(L.t, d);
        double c, E;
        if (D >= 0.0) {
            E = h * W.A * D;
            c = std::min(2.0 * E, 1.0);
        } else {
            c = std::max(D, -1.0);
            E = D * (1.0 - (h - 1.0) * W.A);
        }
        if (L.colour) {
            const double g = std::min(L.fi.scratch[6], 1.0);
            if (c < 0.0) {
                const double eps = -c, v = 5.0 - 3.0 * g;
                o[0] = theme_towards(o[0], v, eps);
                o[1] = theme_towards(o[1], (high ? 0.95 : 0.85) * v, eps);
                o[2] = theme_towards(o[2], (high ? 0.95 : 0.62) * v, eps);
                if (L.fi.result > 0.5) o[0] = o[0] + eps;
            } else if (c > 0.0) {
                if (high) {
                    const double v = 1.0 + 4.0 * g;
                    theme_colour_towards(o, v, 0.9 * v, 0.85 * v, c);
                } else {
                    const double v = 2.0 + 5.0 * g;
                    theme_colour_towards(o, v, v, v, c);
                }
            }
        }
        o[3] = w + E;
    });
}
