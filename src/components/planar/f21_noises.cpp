// The planar noises of family f21: value, gradient and cell noises and their
// fractal sums. Each scales the point, picks the basis and driver settings,
// and limits detail by the lane's pixel scale; the noise itself comes from
// the noise library.
//
// The handler keeps the basis procedure in the node's procedure slot, so
// evaluation calls whatever basis the handler chose. The fractal sums take
// their driver's eight-sample form, chosen once per block, when that basis
// has one, and the scalar driver otherwise.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "components/shared/version_conversion.h"
#include "components/planar/f21_components.h"
#include "components/shared/frequency_option.h"
#include "components/shared/pixel_scale.h"
#include "components/planar/planar_block.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "noise/fbm_block.h"
#include "noise/gradient_noise.h"
#include "noise/jittered_cells.h"
#include "noise/lattice.h"
#include "noise/maze_lattices.h"
#include "noise/octave_drivers.h"
#include "noise/techno_cells.h"
#include "noise/value_noise.h"
#include "platform/math_constants.h"

namespace {


// Work values of the noises: amplitude, frequency and up to three more.
struct NoiseWork {
    double amp;
    double freq;
    double v[3];
};
NoiseWork& noise_work(gfunc* node) { return *work_as<NoiseWork>(node); }

// The basis the handler chose, or the component's own before any preparation.
NoiseProc2D basis_of(const gfunc* node, NoiseProc2D fallback) {
    return node->procSlot ? reinterpret_cast<NoiseProc2D>(node->procSlot) : fallback;
}
void choose_basis(gfunc* node, NoiseProc2D basis) { node->procSlot = reinterpret_cast<AnyProc>(basis); }

const KVtables* tables_of(gfunc* node) { return &planar_world(node)->tables; }
fractalsinfos* lane_fractal(gfunc* node, short lane) { return &planar_world(node)->lanes[lane].fractal; }

// The messages of a frequency-or-wavelength component (range class 2) with
// mode-0 factor c: 6 keeps a non-zero mode as 1, 8 prepares the frequency
// from p3, 10 rewrites p3 so the frequency stays.
void frequency_messages(gfunc* node, short message, double c) {
    frequency_option_messages(node, message, c, &noise_work(node).freq);
}

// A fade towards a constant, decided once per block: t ≥ 1 is fully faded.
struct BlockFade {
    double t;
    bool faded() const { return t >= 1.0; }
    double apply(double value, double target) const { return t > 0.0 ? value + t * (target - value) : value; }
};

// Writes value to every present sample of the block (the empty rule kept)
// without sampling any noise.
void fill_present(gfunc* node, short lane, double value) {
    planar_loop(node, lane, [=](double, double) { return value; });
}

}  // namespace

// " Random noise": two value noises, faded to 769 beyond half the pixel scale.
void f21_random(gfunc* node, short lane) {
    const double a = noise_work(node).amp, f = node->params[2], phase = node->params[1];
    const double half = lane_pixel_scale(node, lane) * 0.5;
    const BlockFade fade{f > half ? (f - half) / (f * 0.5) : 0.0};
    if (fade.faded()) return fill_present(node, lane, a * 769.0);
    const KVtables* t = tables_of(node);
    const NoiseProc2D basis = basis_of(node, frandom2D);
    planar_loop(node, lane, [=](double x, double y) {
        const double u = x * f, v = y * f;
        const double s = basis(t, u, v) +
                         basis(t, 0.95 * u + 0.1 * v - 72.64 + phase, -0.1 * u + 0.95 * v + phase + 0.35) - 255.0;
        return a * fade.apply(s, 769.0);
    });
}

void f21_random_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    noise_work(node).amp = node->params[0] / 128.0;
    choose_basis(node, frandom2D);
}

// " Fractal noise": fBm of value noise.
void f21_fractalnoise(gfunc* node, short lane) {
    const NoiseWork w = noise_work(node);
    const double phase = w.v[0];
    const double limit = corrected_pixel_scale(node, lane);
    fractalsinfos* fi = lane_fractal(node, lane);
    const NoiseProc2D basis = basis_of(node, frandom2D);
    if (const Fractal2DBlockProc block = fractal2D_block_for(basis)) {
        return planar_loop_of8(node, lane, [=](const double* xs, const double* ys, double* v) {
            alignas(64) double py[kBlock];
            for (int k = 0; k < kBlock; ++k) py[k] = ys[k] - phase / 8.0;
            block(fi, xs, py, w.freq, limit, w.amp, -phase, 0.5, v);
            for (int k = 0; k < kBlock; ++k) v[k] = v[k] - 1000.0 * w.amp;
        });
    }
    planar_loop(node, lane, [=](double x, double y) {
        return fractal2D_procptr(fi, basis, x, y - phase / 8.0, w.freq, limit, w.amp, -phase, 0.5) - 1000.0 * w.amp;
    });
}

void f21_fractalnoise_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) {
        if (node->params[2] <= 0.0) node->params[2] = 1.0;
        noise_work(node).amp = node->params[0] / 128.0;
        noise_work(node).v[0] = node->params[1];
        choose_basis(node, frandom2D);
    }
    frequency_messages(node, message, 0.25);
}

// " Low Freq noise": a value noise of its own lattice, slightly displaced.
void f21_LowFreqRandom(gfunc* node, short lane) {
    const NoiseWork w = noise_work(node);
    const double phase = node->params[2];
    const KVtables* t = tables_of(node);
    const uint32_t* perm = t->perm;
    planar_loop(node, lane, [=](double x, double y) {
        double u = x * w.freq + phase, v = y * w.freq;
        double du, dv;
        frandom2DVector2D(t, v / 4.0, u / 4.0, &du, &dv, 0.002);
        u += du;
        v += dv;
        // Cells through the saturating floor, sums in 64 bits: the top cell's
        // neighbour i + 1 does not overflow.
        const int64_t i = lattice_floor(u), j = lattice_floor(v);
        const double a = u - double(i), b = v - double(j);
        if (!lattice_in_range(a) || !lattice_in_range(b)) return 0.0;  // beyond the 32-bit lattice
        const int64_t h0 = (i >> 8) + perm[i & 1023] + j;
        const int64_t h1 = ((i + 1) >> 8) + perm[(i + 1) & 1023] + j;
        const double c00 = perm[h0 & 1023], c01 = perm[(h0 + 1) & 1023];
        const double c10 = perm[h1 & 1023], c11 = perm[(h1 + 1) & 1023];
        const double sa = fade_s(a), sb = fade_s(b);
        const double e0 = c00 + (c10 - c00) * sa, e1 = c01 + (c11 - c01) * sa;
        return w.amp * (e0 + (e1 - e0) * sb);
    });
}

void f21_LowFreqRandom_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) {
        noise_work(node).amp = node->params[0] / 500.0;
        noise_work(node).freq = (node->params[1] + 2.0) / 16.0;
    } else if (message == kMsgConvert && tree_version_at_most(node, 22)) {
        // Trees of version 22 and older had an amplitude 2.125 lower.
        node->params[0] += 2.125;
        for (auto& key : node->keyParams) key[0] += 2.125;
    }
}

// " Perlin noise": two gradient noises, the second turned by −60° and scaled by 0.9.
void f21_PerlinNoise(gfunc* node, short lane) {
    const NoiseWork w = noise_work(node);
    const double level = w.v[0];
    const KVtables* t = tables_of(node);
    const NoiseProc2D basis = basis_of(node, fPerlinNoise2D);
    planar_loop(node, lane, [=](double x, double y) {
        const double u = x * w.freq, v = y * w.freq;
        return w.amp * (basis(t, u, v) + basis(t, 0.45 * u + 0.7794225 * v, 0.45 * v - 0.7794225 * u) + level);
    });
}

void f21_PerlinNoise_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) {
        noise_work(node).amp = node->params[0] / 128.0;
        noise_work(node).v[0] = 256.0 * node->params[1];
        choose_basis(node, fPerlinNoise2D);
    }
    frequency_messages(node, message, 1.0);
}

// " Bump noise": the difference of two mirrored gradient noises, faded to 2.
void f21_DiffNoise(gfunc* node, short lane) {
    const double a = noise_work(node).amp, f = node->params[2], phase = node->params[1];
    const double limit = corrected_pixel_scale(node, lane);
    const BlockFade fade{limit < f ? (f - limit) / (0.75 * f) : 0.0};
    if (fade.faded()) return fill_present(node, lane, a * 2.0);
    const KVtables* t = tables_of(node);
    const NoiseProc2D basis = basis_of(node, fPerlinNoise2D_cubed);
    planar_loop(node, lane, [=](double x, double y) {
        const double u = x * f + phase, v = y * f;
        return a * fade.apply(basis(t, u, v) - basis(t, u + 0.01, v + 0.01), 2.0);
    });
}

void f21_DiffNoise_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    noise_work(node).amp = node->params[0] / 8.0;
    choose_basis(node, fPerlinNoise2D_cubed);
}

// " Zebra noise": a triangle wave of x, bent by a gradient noise, cut into bands.
void f21_LinesNoise(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    const KVtables* t = tables_of(node);
    const NoiseProc2D basis = basis_of(node, fPerlinNoise2D);
    planar_loop(node, lane, [=](double x, double y) {
        const double n = basis(t, x / 8.0, y / 2.0);
        const double u = (x + n * p1 / 64.0) * p3;
        double w;
        if (u > 0.0) {
            w = u - kFourPi * std::trunc(u / kFourPi);
        } else {
            const double m = std::fabs(u);
            w = kFourPi - (m - kFourPi * std::trunc(m / kFourPi));
        }
        if (w > kTwoPi) w = kFourPi - w;
        w -= p2 + 3.141592653589793;
        if (w > 1.0) return kTwoPi;
        return kTwoPi * fade_s(std::max(w, 0.0));
    });
}

// " Fractal Lines": lines where a sum of five value noises crosses 3891.2.
void f21_fractalLines(gfunc* node, short lane) {
    const double p1 = node->params[0], f = 4.0 * node->params[2], phase = 3.0 * node->params[1];
    const KVtables* t = tables_of(node);
    const NoiseProc2D basis = basis_of(node, frandom2D);
    planar_loop(node, lane, [=](double x, double y) {
        const double u = x * f, v = y * f;
        const double s = 0.3 * basis(t, 4 * u, 4 * v) + 0.6 * basis(t, 2 * u, 2 * v) + basis(t, u, v) +
                         2.0 * basis(t, (u - phase) * 0.5 + 0.33, v * 0.501 + 0.73) +
                         4.0 * basis(t, u * 0.252 + 0.15, (v + phase) * 0.247 - 0.25);
        const double e = 3.141592653589793 - std::fabs(s - 3891.2) * p1 / 256.0;
        return e >= 0.0 ? 2.0 * e : 0.0;
    });
}

// " Pyramids": techno cells from level 1.
void f21_pyranoise(gfunc* node, short lane) {
    const double a = 4.0 * node->params[0], phase = node->params[1], f = node->params[2];
    const KVtables* t = tables_of(node);
    planar_loop(node, lane, [=](double x, double y) { return a * TechnoNoise1F(t, x * f + phase, y * f, 1); });
}

// " Crystal noise ": triangle value noise on a sheared plane, so the
// triangles are equilateral. Its own octave settings hold for one block;
// the lane's record is back at its defaults afterwards, whatever it held.
void f21_cristalnoise(gfunc* node, short lane) {
    const NoiseWork w = noise_work(node);
    const double shear = w.v[0], stretch = w.v[1], shift = node->params[1];
    const double limit = lane_pixel_scale(node, lane) * 0.5;
    fractalsinfos* fi = lane_fractal(node, lane);
    fi->shiftmul = 0.0;
    fi->lacunarity = 2.0;
    fi->bandlimit = 0.5;
    const NoiseProc2D basis = basis_of(node, ftrirandom2D);
    if (const Fractal2DBlockProc block = fractal2D_block_for(basis)) {
        planar_loop_of8(node, lane, [=](const double* xs, const double* ys, double* out) {
            alignas(64) double u[kBlock], v[kBlock];
            for (int k = 0; k < kBlock; ++k) {
                v[k] = ys[k] * stretch;
                u[k] = xs[k] + v[k] * shear;
            }
            block(fi, u, v, w.freq, limit, w.amp, shift, 0.35, out);
        });
    } else {
        planar_loop(node, lane, [=](double x, double y) {
            const double v = y * stretch, u = x + v * shear;
            return fractal2D_procptr(fi, basis, u, v, w.freq, limit, w.amp, shift, 0.35);
        });
    }
    fi->shiftmul = 1.33;
    fi->lacunarity = kLacunarity1;
    fi->bandlimit = kBandlimit1;
}

void f21_cristalnoise_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) {
        NoiseWork& w = noise_work(node);
        w.v[0] = std::sin(0.5235987755982988);
        w.v[1] = 1.0 / std::cos(0.5235987755982988);
        w.amp = node->params[0] / 256.0;
        choose_basis(node, ftrirandom2D);
    }
    frequency_messages(node, message, 0.25);
}

// " MultiFractal noise": an unbalanced multifractal whose roughness and
// contrast follow two slow gradient noises.
void f21_multifract(gfunc* node, short lane) {
    const NoiseWork w = noise_work(node);
    const double shift = w.v[0], wscale = w.v[1];
    const double a0 = w.amp / 2.0, g = 0.46 * w.freq;
    const double limit = corrected_pixel_scale(node, lane);
    const KVtables* t = tables_of(node);
    fractalsinfos* fi = lane_fractal(node, lane);
    const NoiseProc2D basis = basis_of(node, frandom2D);
    const Noise2DBlockProc gradient = noise2D_block_for(fPerlinNoise2D);
    const Multifractal2DUnbalBlockProc block = multifractal2D_unbal_block_for(basis);
    if (gradient && block) {
        return planar_loop_of8(node, lane, [=](const double* xs, const double* ys, double* out) {
            alignas(64) double u1[kBlock], v1[kBlock], u2[kBlock], v2[kBlock], n1[kBlock], n2[kBlock];
            for (int k = 0; k < kBlock; ++k) {
                const double u = xs[k] * g, v = ys[k] * g;
                u1[k] = u + 333.0;
                v1[k] = v;
                u2[k] = 1.73205 * u - v;
                v2[k] = 1.73205 * v + u;
            }
            gradient(t, u1, v1, n1);
            gradient(t, u2, v2, n2);
            alignas(64) double a[kBlock], gain[kBlock], mix[kBlock];
            for (int k = 0; k < kBlock; ++k) {
                const double q1 = (n1[k] + 300.0) * wscale, q2 = (n2[k] + 300.0) * wscale;
                const double m = q1 + q2 / 2.0;
                gain[k] = m < 1.0 ? 0.25 + 0.25 * m : 0.5;
                a[k] = m < 1.0 ? (0.2 + 0.8 * m) * a0 : a0;
                mix[k] = 0.9 - 0.4 * q2;
            }
            block(fi, xs, ys, shift, w.freq, limit, a, 1.0 / 512.0, gain, mix, out);
            for (int k = 0; k < kBlock; ++k) out[k] = out[k] - 512.0 * a[k];
        });
    }
    planar_loop(node, lane, [=](double x, double y) {
        const double u = x * g, v = y * g;
        const double n1 = fPerlinNoise2D(t, u + 333.0, v);
        const double n2 = fPerlinNoise2D(t, 1.73205 * u - v, 1.73205 * v + u);
        const double q1 = (n1 + 300.0) * wscale, q2 = (n2 + 300.0) * wscale;
        const double m = q1 + q2 / 2.0;
        double gain = 0.5, a = a0;
        if (m < 1.0) {
            gain = 0.25 + 0.25 * m;
            a = (0.2 + 0.8 * m) * a0;
        }
        const double mix = 0.9 - 0.4 * q2;
        return Multifractal2D_unbal_procptr(fi, basis, x, y, shift, w.freq, limit, a, 1.0 / 512.0, gain, mix) -
               512.0 * a;
    });
}

void f21_multifract_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) {
        NoiseWork& w = noise_work(node);
        w.amp = node->params[0] / 100.0;
        w.v[0] = node->params[1] / 4.0;
        w.v[1] = 1.0 / 900.0;
        choose_basis(node, frandom2D);
    }
    frequency_messages(node, message, 0.25);
}

// " Cellular": F2 − F1 of jittered cells, faded to 0.25 beyond an eighth of the pixel scale.
void f21_voronoi(gfunc* node, short lane) {
    const NoiseWork w = noise_work(node);
    const double phase = node->params[1];
    const double eighth = corrected_pixel_scale(node, lane) / 8.0;
    const BlockFade fade{eighth < w.freq ? (w.freq - eighth) / (0.75 * w.freq) : 0.0};
    if (fade.faded()) return fill_present(node, lane, w.amp * 0.25);
    const KVtables* t = tables_of(node);
    const NoiseProc2D basis = basis_of(node, Jitter_Voron);
    planar_loop(node, lane, [=](double x, double y) {
        return w.amp * fade.apply(basis(t, x * w.freq + phase, y * w.freq), 0.25);
    });
}

void f21_voronoi_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) {
        noise_work(node).amp = 2.0 * node->params[0];
        choose_basis(node, Jitter_Voron);
    }
    frequency_messages(node, message, 1.0);
}

// " Ridged fractal noise": a multifractal of soft ridged noise.
void f21_ridgedfractal(gfunc* node, short lane) {
    const NoiseWork w = noise_work(node);
    const double gain = w.v[0], mix = node->params[1];
    const double limit = corrected_pixel_scale(node, lane);
    fractalsinfos* fi = lane_fractal(node, lane);
    const NoiseProc2D basis = basis_of(node, fSRidgednoise);
    if (const Multifractal2DBlockProc block = multifractal2D_block_for(basis)) {
        return planar_loop_of8(node, lane, [=](const double* xs, const double* ys, double* v) {
            block(fi, xs, ys, w.freq, limit, w.amp, gain, mix, v);
        });
    }
    planar_loop(node, lane, [=](double x, double y) {
        return Multifractal2D_procptr(fi, basis, x, y, w.freq, limit, w.amp, gain, mix);
    });
}

void f21_ridgedfractal_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) {
        noise_work(node).amp = node->params[0] / 128.0;
        noise_work(node).v[0] = 0.53 - 0.1 * (1.0 - node->params[1]);
        choose_basis(node, fSRidgednoise);
    }
    frequency_messages(node, message, 0.25);
}

// " Maze ".
void f21_mazeA(gfunc* node, short lane) {
    const double a = noise_work(node).amp, mix = node->params[1], f = node->params[2];
    const KVtables* t = tables_of(node);
    planar_loop(node, lane, [=](double x, double y) { return a * fmaze(t, x * f, y * f, mix); });
}

void f21_mazeA_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) noise_work(node).amp = node->params[0] / 128.0;
}

// " Ridged noise": fBm of ridged gradient noise from F up to F·p2, drifting
// along x with the animation.
void f21_multiRidged(gfunc* node, short lane) {
    const NoiseWork w = noise_work(node);
    const double top = w.v[0], phase = w.v[1];
    const double limit = std::min(corrected_pixel_scale(node, lane) / 2.0, top);
    fractalsinfos* fi = lane_fractal(node, lane);
    const NoiseProc2D basis = basis_of(node, fRidgedPerlinNoise2D);
    if (const Fractal2DBlockProc block = fractal2D_block_for(basis)) {
        return planar_loop_of8(node, lane, [=](const double* xs, const double* ys, double* v) {
            block(fi, xs, ys, w.freq, limit, w.amp, phase, 0.5, v);
        });
    }
    planar_loop(node, lane, [=](double x, double y) {
        return fractal2D_procptr(fi, basis, x, y, w.freq, limit, w.amp, phase, 0.5);
    });
}

void f21_multiRidged_hook(gfunc* node, short message, double*, double*, double*) {
    frequency_messages(node, message, 0.25);
    if (message != kMsgPrepare) return;
    NoiseWork& w = noise_work(node);
    w.amp = node->params[0] / 80.0;
    w.v[0] = w.freq * node->params[1];
    w.v[1] = kTwoPi * planar_world(node)->anim.time;
    choose_basis(node, fRidgedPerlinNoise2D);
}

// " Multi Perlin noise": fBm of gradient noise from F up to F·p2.
void f21_multiperlin(gfunc* node, short lane) {
    const NoiseWork w = noise_work(node);
    double limit = std::min(corrected_pixel_scale(node, lane), w.v[0]);
    if (limit < w.freq) limit = w.freq;
    fractalsinfos* fi = lane_fractal(node, lane);
    const NoiseProc2D basis = basis_of(node, fPerlinNoise2D);
    if (const Fractal2DBlockProc block = fractal2D_block_for(basis)) {
        return planar_loop_of8(node, lane, [=](const double* xs, const double* ys, double* v) {
            block(fi, xs, ys, w.freq, limit, w.amp, 0.0, 0.5, v);
        });
    }
    planar_loop(node, lane, [=](double x, double y) {
        return fractal2D_procptr(fi, basis, x, y, w.freq, limit, w.amp, 0.0, 0.5);
    });
}

void f21_multiperlin_hook(gfunc* node, short message, double*, double*, double* c) {
    // Frequency's slider reaches 100 in the wavelength mode.
    wavelength_slider(node, message, c, 100.0);
    frequency_messages(node, message, 0.25);
    if (message != kMsgPrepare) return;
    NoiseWork& w = noise_work(node);
    w.amp = node->params[0] / 128.0;
    w.v[0] = w.freq * node->params[1];
    choose_basis(node, fPerlinNoise2D);
}
