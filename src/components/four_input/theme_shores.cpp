// The shore and plant themes of the theme filter: red rocks on a beach,
// white rocks on a beach, a wide beach with dunes and stones, grass with
// foliage and a pine forest. Each stage may raise the running altitude S
// (starting at w) by a soft rise and move the colour by its coverage.
#include <algorithm>
#include <cmath>

#include "components/four_input/theme_filter.h"
#include "noise/gradient_noise.h"
#include "noise/theme_rock_bases.h"
#include "noise/theme_shapes.h"
#include "noise/value_noise.h"
#include "noise/vegetation_bases.h"

namespace {

// Sine and cosine of the 7-degree turn of the grass and bush octaves; red
// beach rocks turn by the complementary 83 degrees.
constexpr double kSlightSin = 0.121869343405148;
// The squares of this pair add up to 1, so turning with them rotates without scaling; change both
// together.
constexpr double kSlightCos = 0.992546151641322;

// The smooth minimum of two dune noises, the second moved by (dx, dy) and
// drawn with its own sharpness.
inline double dune_pair(const KVtables* t, double u, double v, double k1, double dx, double dy, double k2) {
    // The offsets are added to coordinates that are already scaled, so the second noise stays
    // displaced by the same amount in noise space whatever the frequency.
    return theme_smooth_min(fPerlinDunes(t, u, v, k1), fPerlinDunes(t, u + dx, v + dy, k2));
}

}  // namespace

// The sand stage settles S and the rock threshold t first, because the rock rise is measured from
// S and its height is h + t. Both p2 and the altitude bands act only through t.
void ThemeFilterRedBeachRocks(gfunc* node, short lane) {
    // Message 8 must have filled the work values before a block is evaluated.
    const ThemeWork& W = *work_as<ThemeWork>(node);
    ThemeLane L(node, lane);
    theme_loop(node, lane, L, [&](int, double X, double Y, double w, double* o) {
        const double e = w - W.B;
        // The argument passes 0 near e = −30 and 1 near e = −3, so s grows across that band.
        const double s = theme_smooth(0.037 * (e - 24.0) + 2.0);
        const double K = 1.0 + 0.6 * s;
        const double r = frandom1D_balanced(L.t, 0.1 * e) / 512.0;
        L.fi.scratch[1] = r;
        const double rho = std::fabs(r);
        // With p2 = 1 and rho = 0, t is −1.25, so h has to pass 1.25 before rock stands above S
        // for a positive A. A larger p2 lowers that bar.
        double t = rho - (2.0 - 0.75 * W.p2);
        // Between 10 and 32 nothing is added. Outside, the bonus reaches its cap of 1 at e = 0
        // below and near e = 48.7 above.
        if (e > 32.0)
            t = t + std::min(0.06 * (e - 32.0), 1.0);
        else if (e < 10.0)
            t = t + std::min(-0.1 * (e - 10.0), 1.0);
        double S = w;
        // The shoreline is tested on w and not on e, so the level B moves the rocks but leaves the
        // wet sand in place.
        if (w < 1.0) {
            // Wet sand, lowered further below −3.
            const double b = theme_smooth(0.5 * (1.0 - w));
            t = t - b;
            double f = 0.2 * w;
            // The quadratic starts at 0 at w = −3, so the sand has no step there. At w = −5, u is
            // 2 and f is −1 − 2 = −3; t loses the same 2, which holds the rocks back.
            if (w < -3.0) {
                const double u = 0.5 * (w + 3.0) * (w + 3.0);
                f = f - u;
                t = t - u;
            }
            if (b > 0.0) {
                S = w + b * (f - w);
                if (L.colour) theme_colour_towards(o, 8.0, 7.3, 6.0, b);
            }
        }
        L.fi.scratch[0] = 2.0 * s;
        // The sine comes first in turn(), so this order of the pair gives the 83-degree turn.
        L.turn(kSlightCos, kSlightSin);
        double h = 0.0;
        MFPswscalarA2_procptr(&L.fi, fp1fracturedRedRock, X, Y, e, K, W.C, 0.333 * L.R, 0.5, &h);
        L.restore();
        const SoftRise rise = theme_soft_rise(S + (h + t) * W.A, S, 2.0);
        S = rise.altitude;
        const double a = rise.coverage;
        if (a > 0.0 && L.colour) {
            const double g = std::min({h, L.fi.result, 1.0});
            const double j = w <= 35.0 ? 0.0 : std::min(0.006 * (w - 35.0), 0.5);
            const double J = j * (1.0 + rho);
            const double V = (g * (4.0 - s) + 3.0) * (1.0 - 0.8 * J);
            const double p = 0.58 - 0.18 * rho;
            // phi fades the red out: at 0 all three channels equal V, a grey, while phi = 1 with
            // rho = 0 gives V, 0.58 V and 0.19 V.
            const double phi = std::max(0.0, 1.0 - 0.7 * (s + J));
            theme_colour_towards(o, V, V * (1.0 + phi * (p - 1.0)), V * (1.0 - 0.81 * phi), a);
        }
        // Written outside the coverage test, so a sample with sand but no rock still gets its new
        // altitude.
        o[3] = S;
    });
}

// Lays sand on low ground, then lets rock rise from the result. The rock noise takes the altitude
// as its main second coordinate and Y as its third, so the pattern varies with height as well as
// position.
void ThemeFilterWhiteRocksBeach(gfunc* node, short lane) {
    const ThemeWork& W = *work_as<ThemeWork>(node);
    ThemeLane L(node, lane);
    const double limit = 0.5 * L.R;
    theme_loop(node, lane, L, [&](int, double X, double Y, double w, double* o) {
        const double e = w - W.B;
        double S = w;
        if (w <= 0.5) {
            const double F = 8.0 * W.C, u = F * X, v = F * Y;
            const double D = dune_pair(L.t, u, v, 0.25, 333.15, 123.85, 0.25);
            // The broad dunes D bend the coordinates of the fine ones, so the small ripples follow
            // the large shapes.
            const double u2 = 27.0 * (u + 0.2 * D), v2 = 27.0 * 0.7 * v;
            const double E = dune_pair(L.t, u2, v2, 0.5, 333.15, 0.0, 0.25);
            // The sand base is a quarter of w: at w = −4 it lies at −1, three above the terrain,
            // while at w = 0.5 it lies below it and only tall dunes show.
            const SoftRise sand = theme_soft_rise(0.055 * W.A * (D + 0.015 * E) + 0.25 * w, w, 10.0);
            S = sand.altitude;
            if (L.colour) theme_colour_towards(o, 8.0, 7.2, 6.3, sand.coverage);
        }
        // Stored before the early return below, which would otherwise lose the sand's altitude.
        o[3] = S;
        const double t = 0.1 * e;
        const double rho = std::fabs(frandom1D_balanced(L.t, t + 0.95)) / 512.0;
        const double T = 0.02 * e + 0.55 * rho - 0.8;
        // With rho = 0 this skips the octave sum for e below −60, where T is −1.2 − 0.8 = −2.
        if (T < -2.0) return;
        L.turn(0.707, 0.707);
        L.fi.scratch[0] = 0.88;
        L.fi.scratch[1] = frandom1D(L.t, 0.06 * e + 33.713) / 1024.0;
        double h = 0.0;
        MFPswscalarA2_procptr(&L.fi, fp1fracturedWrock, X, 0.7 * (0.2 * X + e), Y + t, rho + 0.85, W.C, limit, 0.49,
                              &h);
        L.restore();
        double k = 1.5;
        if (e > 10.0) k = k + 0.01 * (e - 10.0);
        const SoftRise rock = theme_soft_rise(S + k * h + T, S, 5.0);
        o[3] = rock.altitude;
        if (rock.coverage > 0.0 && L.colour) {
            const double g = (h + L.fi.result) * 0.5;
            // Both branches meet at g = 1, where 3 + 3.5 is 6.5.
            double v = g > 1.0 ? 6.5 : 3.0 + 3.5 * g;
            if (e > 15.0) v = v - std::min(0.01 * (e - 15.0), 3.0);
            theme_colour_towards(o, v, v, v, rock.coverage);
        }
    });
}

// Works in e, the altitude above level B, and adds B back at the end. n1 places the stones and n2
// the dunes; the order is wet sand, dunes, stones, each rising from the altitude the last one
// left.
void ThemeFilterWideBeach(gfunc* node, short lane) {
    const ThemeWork& W = *work_as<ThemeWork>(node);
    ThemeLane L(node, lane);
    // Ripples fade in between 0.25 and 1 pixel per unit.
    const double Q = (1.0 - L.R) / 0.75;
    theme_loop(node, lane, L, [&](int, double X, double Y, double w, double* o) {
        double n1, n2;
        fPerlinNoise2D_DBL(L.t, 0.0032 * X, 0.0032 * Y, &n1, &n2, 0.00390625);
        double e = w - W.B;
        // Above the level the dunes thin out twice as fast as the stones: at e = 10, n2 has lost 1
        // and n1 only 0.5.
        if (e > 0.0) {
            n1 = n1 - 0.05 * e;
            n2 = n2 - 0.1 * e;
        }
        n1 = std::min(n1, 0.7);
        n2 = n2 + 0.25;
        if (e < 1.0) {
            const double b = theme_smooth(0.5 * (1.0 - e));
            double f = 0.2 * e;
            if (e < -4.0) f = f - 0.5 * (e + 4.0) * (e + 4.0);
            if (b > 0.0) {
                e = e + b * (f - e);
                if (L.colour) theme_colour_towards(o, 7.9, 7.6, 6.8, b);
            }
        }
        // Stays 0 where there are no dunes, because the stone stage subtracts it in either case.
        double Hd = 0.0;
        if (n2 > 0.0) {
            const double sigma = theme_smooth(n2);
            const double F = 16.0 * W.C;
            const double D = dune_pair(L.t, F * X, F * Y, 0.25, 333.15, 123.85, 0.25);
            double ripple = 0.0;
            if (Q < 1.0) {
                const double P = D + X;
                const double N = frandom1DUnit(L.t, P / 2.0);
                double rho = std::fabs(fUnitPerlinSaw2D(L.t, 0.5 * N + P, Y - D));
                // Rounds the crease at 0 into a trough of 0.25. At 0.5 the value (0.25 + 0.25) and
                // the slope (1) both match the untouched part, so no edge shows.
                if (rho < 0.5) rho = rho * rho + 0.25;
                if (Q > 0.0) rho = rho * (1.0 - Q);
                ripple = 0.05 * rho;
            }
            Hd = sigma * W.A * (D + ripple);
            e = e + Hd;
            if (sigma > 0.0 && L.colour) theme_colour_towards(o, 8.0, 7.0, 4.5, sigma);
        }
        if (n1 > 0.0) {
            vec4 c{0.0, 0.0, 0.0, 0.0};
            // The stones read the original height w − B, so sand and dunes do not shift their
            // pattern. Their height comes back in c.w and their colour in x, y, z, unlike the
            // foliage and forest bases, which put height in x.
            MFPV4d_procptr(&L.fi, fp4fractStonesNoise, X, Y, w - W.B, 0.0, 1.0, 6.0 * W.p3, L.R, 0.5, &c);
            // Subtracting Hd lets high dunes bury the stones. With n1 at its cap of 0.7, c.w must
            // exceed 0.5 + Hd to rise above e.
            const SoftRise stones = theme_soft_rise(e + 0.3 * W.A * (c.w + n1 - 1.2 - Hd), e, 20.0);
            e = stones.altitude;
            if (L.colour) theme_colour_towards(o, c.x, c.y, c.z, stones.coverage);
        }
        o[3] = e + W.B;
    });
}

// b masks the grass and m the foliage. Grass raises S first, so leaves show only where they top
// it.
void ThemeFilterVeggy(gfunc* node, short lane) {
    const ThemeWork& W = *work_as<ThemeWork>(node);
    ThemeLane L(node, lane);
    const double A = W.A;
    // Grass blades show from 9.6 pixels per unit, fully from 64.
    const double Q = (64.0 - L.R) / 54.4;
    theme_loop(node, lane, L, [&](int, double X, double Y, double w, double* o) {
        double n1, n2;
        fPerlinNoise2D_DBL(L.t, 0.015625 * X, 0.016666666666666666 * Y, &n1, &n2, 0.001953125);
        const double e = w - W.B;
        double m = n1 + 0.333;
        if (e < 6.0 * A) m = m + 0.2 * (e - 6.0 * A);
        if (e > 40.0 * A) m = m - 0.02 * (e - 40.0 * A);
        const double rho = std::fabs(frandom1D_balanced(L.t, 0.1 * e)) * 0.00146484375;
        // Grass fades to nothing 3.33 below 6A, and above the upper limit once e + n2 is 50 past
        // it.
        double b = e < 6.0 * A ? 1.0 + 0.3 * (e - 6.0 * A) : 1.0;
        if (e + n2 > 40.0 * A + 2.0) b = b - 0.02 * (e + n2 - 40.0 * A - 2.0);
        double h = 0.0, s = 0.0;
        if (b > 0.0) {
            L.turn(kSlightSin, kSlightCos);
            MFPuscalar_procptr(&L.fi, fp1fractgrass, X, Y, e, 1.25, 0.03125, std::min(L.R, 0.25), 0.5, &h);
            // Put back here so that the foliage octaves further down run with the lane's own
            // rotation.
            L.restore();
            s = theme_smooth(1.5 * b);
        }
        double G = 0.0;
        if (Q < 1.0) {
            const double g1 = std::fabs(frandom2DUnit(L.t, 32.0 * (X + Y), 96.0 * Y));
            const double g2 = std::fabs(frandom2DUnit(L.t, 144.0 * (X + Y), 240.0 * Y));
            G = 1.25 * g1 * g2 - 0.35;
            if (Q > 0.0) G = G * (1.0 - Q);
        }
        double S = w + s * ((0.03 * G + h) * A + 1.0);
        if (s > 0.0 && L.colour) {
            // L.fi.result belongs to the grass octaves, so it is read before the foliage call uses
            // fi.
            double V = G + (0.5 * h + 0.4 * L.fi.result) * (1.0 + G);
            double v;
            if (V >= 1.0) {
                V = 1.0;
                v = 7.0;
            } else {
                v = 4.0 * V + 3.0;
            }
            const double kappa = 0.5 + 0.7 * std::fabs(n2);
            double grass[3] = {kappa * v + 2.0 * rho, v, v * (0.5 * rho + 0.2)};
            // The grass tint starts to change before foliage appears: the blend is 0.2 at m = 0
            // and full at m = 0.4.
            if (m > -0.1) {
                const double z = std::min(2.0 * (m + 0.1), 1.0), u = 1.0 + 2.5 * V;
                theme_colour_towards(grass, (0.4 + std::fabs(n2)) * u, u, 0.2 * u, z);
            }
            theme_colour_towards(o, grass[0], grass[1], grass[2], s);
        }
        if (m > 0.0) {
            L.fi.scratch[0] = n2;
            vec4 c{0.0, 0.0, 0.0, 0.0};
            MFPV4d_procptr(&L.fi, fp4fractfoliage, X, Y, e, 0.0, 1.25, 8.0 * W.C, L.R, 0.45, &c);
            // Leaf height grows from 0 at the edge of a patch and stops growing with m at 0.3125.
            const double K = std::min(8.0 * m, 2.5);
            const SoftRise leaves = theme_soft_rise((w + m) + A * (c.x * K - 0.4), S, 5.0);
            S = leaves.altitude;
            if (L.colour) theme_colour_towards(o, c.y, c.z, c.w, leaves.coverage);
        }
        o[3] = S;
    });
}

// Bushes form the undergrowth and raise S; crowns then rise from it where m is positive. The bush
// colour must be finished before the forest call, since it reads L.fi.result.
void ThemeFilterPineForest(gfunc* node, short lane) {
    const ThemeWork& W = *work_as<ThemeWork>(node);
    ThemeLane L(node, lane);
    const double A = W.A;
    const double F = 8.0 * W.C;
    const double forestLimit = std::min(L.R, 40.0 * F);
    theme_loop(node, lane, L, [&](int, double X, double Y, double w, double* o) {
        double n1, n2;
        fPerlinNoise2D_DBL(L.t, 0.01 * X, 0.01 * Y, &n1, &n2, 0.001953125);
        const double e = w - W.B;
        double m = 0.6 * n1 + 0.5;
        if (e < 10.0) m = m + 0.15 * (e - 10.0);
        if (e > 20.0) m = m - 0.008 * (e - 20.0);
        const double rho = std::fabs(frandom1D_balanced(L.t, 0.1 * e)) * 0.001953125;
        // The bush mask reaches 0 near e = −3.67 below and at e = 124 above.
        double b = e < 3.0 ? 1.0 + 0.15 * (e - 3.0) : 1.0;
        if (e > 24.0) b = b - 0.01 * (e - 24.0);
        double h = 0.0, s = 0.0;
        if (b > 0.0) {
            L.turn(kSlightSin, kSlightCos);
            MFPuscalar_procptr(&L.fi, fp1fractBushes, X, Y, e, 1.4, 0.08333333333333333, L.R, 0.6, &h);
            L.restore();
            s = theme_smooth(2.0 * b);
        }
        if (s > 0.0 && L.colour) {
            const double g = std::min((L.fi.result + h) * 0.5, 1.0);
            const double c1 = 3.5 * g + 2.5;
            const double q = rho + std::fabs(n2);
            double bush[3] = {q + 0.4 * c1, c1, q + 0.1 * c1};
            // Near the waterline bushes give way to a sand colour, fully from e = 0.5 downwards.
            if (e < 1.0) theme_colour_towards(bush, 7.8, 7.0, 4.7, std::min(2.0 * (1.0 - e), 1.0));
            if (m > -0.1) {
                const double u = 2.5 * g;
                theme_colour_towards(bush, u, u, 0.0, std::min(2.0 * (m + 0.1), 1.0));
            }
            // The target is itself a blend: g = 0 keeps the bush colour and g = 1 gives the pale
            // highlight (3 − q, 2.8 − q, 2.7 − q).
            theme_colour_towards(o, bush[0] + g * (3.0 - q - bush[0]), bush[1] + g * (2.8 - q - bush[1]),
                           bush[2] + g * (2.7 - q - bush[2]), s);
        }
        double S = w + s * (0.5 + 0.5 * h * A);
        if (m > 0.0) {
            L.fi.scratch[1] = n2;
            vec4 c{0.0, 0.0, 0.0, 0.0};
            MFPV4d_procptr(&L.fi, fp4fractCforest, X, Y, e, 0.0, 1.25, F, forestLimit, 0.45, &c);
            const double K = std::min(8.0 * m, 3.0);
            // At a forest edge m and K are near 0, so the crowns start about 0.6 below w and
            // emerge gradually instead of forming a wall.
            const SoftRise crowns = theme_soft_rise((w + m - 0.6) + K * A * c.x, S, 2.5);
            S = crowns.altitude;
            if (L.colour) theme_colour_towards(o, c.y, c.z, c.w, crowns.coverage);
        }
        o[3] = S;
    });
}
