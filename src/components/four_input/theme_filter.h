// " SV Themes Filters #" (f44 id 17): paints one landscape theme (rocks,
// rock densities, erosion, beaches, grass, forest) over a terrain colour
// (inputs 1..3) and altitude w (input 4), driven by the lane's master X and
// Y. Message 8 chooses the theme's evaluation function and puts it in both
// the evaluation slot and the procedure slot; the registered function only
// dispatches through the procedure slot.
#pragma once

#include "components/four_input/four_input_block.h"
#include "components/shared/lane_settings_guard.h"
#include "engine/core/node.h"
#include "engine/core/world.h"

inline constexpr int kThemeModes = 10;
inline constexpr short kThemeNames = 4402;

// What message 8 prepares: strength A, level B, base frequency C, and the
// parameters as the themes read them.
struct ThemeWork {
    double A, B, C;
    double p2, p3;
};

void f44_ThemeFilter(gfunc* node, short lane);
void f44_ThemeFilter_hook(gfunc* node, short message, double* a, double* b, double* c);

// The ten themes, in mode order.
void ThemeFilterRocks(gfunc* node, short lane);
void ThemeFilterWhiteRocksBeach(gfunc* node, short lane);
void ThemeFilterRedBeachRocks(gfunc* node, short lane);
void ThemeFilterDensityA(gfunc* node, short lane);
void ThemeFilterDensityB(gfunc* node, short lane);
void ThemeFilterDensityC(gfunc* node, short lane);
void ThemeFilterVeggy(gfunc* node, short lane);
void ThemeFilterPineForest(gfunc* node, short lane);
void ThemeFilterWideBeach(gfunc* node, short lane);
void ThemeFilterErosion(gfunc* node, short lane);

// The altitude of density C, compressed above 32 and again above 64.
inline double theme_compressed_altitude(double e) { return e < 32.0 ? e : e < 64.0 ? e / 2.0 + 16.0 : e / 4.0 + 32.0; }

// Moves the colour o[0..2] towards (tr, tg, tb) by a.
inline void theme_colour_towards(double* o, double tr, double tg, double tb, double a) {
    o[0] = o[0] + a * (tr - o[0]);
    o[1] = o[1] + a * (tg - o[1]);
    o[2] = o[2] + a * (tb - o[2]);
}

// What every theme reads of its lane: the master position, the frequency
// limit R, the octave settings (whose rotation the guard puts back when the
// block ends) and whether colours are wanted.
struct ThemeLane {
    fractalsinfos& fi;
    const KVtables* t;
    const double* X;
    const double* Y;
    double R;
    bool colour;
    double rotsin, rotcos;  // the lane's rotation on entry
    LaneSettingsGuard guard;

    ThemeLane(gfunc* node, short lane)
        : fi(component_world(node)->lanes[lane].fractal),
          t(&component_world(node)->tables),
          X(component_world(node)->lanes[lane].masterInputs[0]),
          Y(component_world(node)->lanes[lane].masterInputs[1]),
          R(component_world(node)->lanes[lane].pixelScale),
          colour(fi.flag == 0),
          rotsin(fi.rotsin),
          rotcos(fi.rotcos),
          guard(fi) {}

    // Turns the octaves by (sine, cosine) until restore().
    void turn(double s, double c) {
        fi.rotsin = s;
        fi.rotcos = c;
    }
    void restore() {
        fi.rotsin = rotsin;
        fi.rotcos = rotcos;
    }
};

// The themes' block loop: f(k, X, Y, colour[3], w, o) fills the four
// outputs of sample k; o starts as a copy of the inputs, so a sample the
// theme leaves alone is simply returned. NaN and ±∞ inputs, and a formula
// that overflows, give `gINFINITY` on every output.
template <typename F>
inline void theme_loop(gfunc* node, short lane, const ThemeLane& L, F&& f) {
    four_input_loop<4, kNoTest>(node, lane, [&](int k, double r, double g, double b, double w, double* o) {
        o[0] = r;
        o[1] = g;
        o[2] = b;
        o[3] = w;
        f(k, L.X[k], L.Y[k], w, o);
    });
}
