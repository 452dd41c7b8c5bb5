// The fBm of fractal3D_procptr over eight samples for a basis fixed at
// compile time, and the 2D drivers in the same way. The octave count,
// frequencies, amplitudes and fades do not depend on the point, so the eight samples share one octave loop and each
// octave is one block call of the basis. Bit-identical to eight calls of
// fractal3D_procptr with the basis's scalar procedure.
#pragma once

#include <cmath>

#include "noise/block_lattice.h"
#include "noise/octave_drivers.h"

// The octave loop of the fBm forms: octave(shift, f, v) fills v with the
// basis at the eight points moved by shift and scaled by f; pair(shift, f,
// shift2, f2, v, v2) does the same for two octaves at once. The octave
// settings do not depend on the points, so whether the next octave runs is
// known before this one is evaluated; two octaves that both run go to pair
// together, and the sums are still taken one octave after the other.
template <typename Octave, typename Pair>
[[gnu::always_inline]] inline void fbm_block(fractalsinfos* fi, double f, double limit, double amp, double shift,
                                             double gain, double* out, Octave octave, Pair pair) {
    const double lacunarity = fi->lacunarity, divisor = fi->bandlimit, shiftmul = fi->shiftmul;
    const int octaves = fi->octave_count();
    alignas(64) double sum[kBlockSamples] = {};
    alignas(64) double v[kBlockSamples], v2[kBlockSamples];
    auto next = [&](double& sh, double& fr, double& a) {
        if (shiftmul != 0.0) sh = shiftmul * sh + kHalfPi;
        fr = fr * lacunarity;
        a = a * gain;
    };
    // Adds one octave's values; true when it was the last (the faded one).
    auto add = [&](const double* w, double fr, double a) {
        if (fr > limit) {
            const double fade = octave_fade(fr, limit, divisor);
            for (int s = 0; s < kBlockSamples; ++s) sum[s] = sum[s] + w[s] * a * fade;
            return true;
        }
        for (int s = 0; s < kBlockSamples; ++s) sum[s] = sum[s] + a * w[s];
        return false;
    };
    if (!(f > limit * lacunarity) && octaves >= 1) {
        for (int k = 0;;) {
            if (std::fabs(amp) < kAmpThreshold) break;
            if (!(f > limit) && k + 1 < octaves) {
                double shift2 = shift, f2 = f, amp2 = amp;
                next(shift2, f2, amp2);
                if (!(std::fabs(amp2) < kAmpThreshold)) {
                    pair(shift, f, shift2, f2, v, v2);
                    add(v, f, amp);
                    if (add(v2, f2, amp2)) break;
                    if ((k += 2) >= octaves) break;
                    shift = shift2, f = f2, amp = amp2;
                    next(shift, f, amp);
                    continue;
                }
            }
            octave(shift, f, v);
            if (add(v, f, amp)) break;
            if (++k >= octaves) break;
            next(shift, f, amp);
        }
    }
    for (int s = 0; s < kBlockSamples; ++s) out[s] = sum[s];
}

// The same for a basis without a two-octave form: the pair is two octaves.
template <typename Octave>
[[gnu::always_inline]] inline void fbm_block(fractalsinfos* fi, double f, double limit, double amp, double shift,
                                             double gain, double* out, Octave octave) {
    auto pair = [&](double sh, double fr, double sh2, double fr2, double* v, double* v2)
                    __attribute__((always_inline)) {
                        octave(sh, fr, v);
                        octave(sh2, fr2, v2);
                    };
    fbm_block(fi, f, limit, amp, shift, gain, out, octave, pair);
}

template <typename Basis>
[[gnu::always_inline]] inline void fractal3D_block(fractalsinfos* fi, const double* x, const double* y, const double* z,
                                                   double f, double limit, double amp, double shift, double gain,
                                                   double* out) {
    // Forced inline like the rest: the gathers inside may join the body only in the wide paths.
    auto octave = [&](double sh, double fr, double* v) __attribute__((always_inline)) {
        alignas(64) double px[kBlockSamples], py[kBlockSamples], pz[kBlockSamples];
        for (int s = 0; s < kBlockSamples; ++s) {
            px[s] = (x[s] + sh) * fr;
            py[s] = y[s] * fr;
            pz[s] = z[s] * fr;
        }
        Basis::eval(fi->tables, px, py, pz, v);
    };
    // Two octaves as sixteen points.
    auto pair = [&](double sh, double fr, double sh2, double fr2, double* v, double* v2)
                    __attribute__((always_inline)) {
                        constexpr int n = 2 * kBlockSamples;
                        alignas(64) double px[n], py[n], pz[n], w[n];
                        for (int s = 0; s < kBlockSamples; ++s) {
                            px[s] = (x[s] + sh) * fr;
                            py[s] = y[s] * fr;
                            pz[s] = z[s] * fr;
                            px[kBlockSamples + s] = (x[s] + sh2) * fr2;
                            py[kBlockSamples + s] = y[s] * fr2;
                            pz[kBlockSamples + s] = z[s] * fr2;
                        }
                        Basis::template eval<n>(fi->tables, px, py, pz, w);
                        for (int s = 0; s < kBlockSamples; ++s) {
                            v[s] = w[s];
                            v2[s] = w[kBlockSamples + s];
                        }
                    };
    fbm_block(fi, f, limit, amp, shift, gain, out, octave, pair);
}

// The fBm of fractal2D_procptr over eight samples, in the same way.
template <typename Basis>
[[gnu::always_inline]] inline void fractal2D_block(fractalsinfos* fi, const double* x, const double* y, double f,
                                                   double limit, double amp, double shift, double gain, double* out) {
    auto octave = [&](double sh, double fr, double* v) __attribute__((always_inline)) {
        alignas(64) double px[kBlockSamples], py[kBlockSamples];
        for (int s = 0; s < kBlockSamples; ++s) {
            px[s] = (x[s] + sh) * fr;
            py[s] = y[s] * fr;
        }
        Basis::eval(fi->tables, px, py, v);
    };
    // Two octaves as sixteen points.
    auto pair = [&](double sh, double fr, double sh2, double fr2, double* v, double* v2)
                    __attribute__((always_inline)) {
                        constexpr int n = 2 * kBlockSamples;
                        alignas(64) double px[n], py[n], w[n];
                        for (int s = 0; s < kBlockSamples; ++s) {
                            px[s] = (x[s] + sh) * fr;
                            py[s] = y[s] * fr;
                            px[kBlockSamples + s] = (x[s] + sh2) * fr2;
                            py[kBlockSamples + s] = y[s] * fr2;
                        }
                        Basis::template eval<n>(fi->tables, px, py, w);
                        for (int s = 0; s < kBlockSamples; ++s) {
                            v[s] = w[s];
                            v2[s] = w[kBlockSamples + s];
                        }
                    };
    fbm_block(fi, f, limit, amp, shift, gain, out, octave, pair);
}

// The multifractal of Multifractal2D_procptr over eight samples: each
// octave's value is mixed with its weight, the next weight is the value / 256.
template <typename Basis>
[[gnu::always_inline]] inline void multifractal2D_block(fractalsinfos* fi, const double* x, const double* y, double f,
                                                        double limit, double amp, double gain, double mix,
                                                        double* out) {
    const int octaves = fi->octave_count();
    alignas(64) double sum[kBlockSamples] = {};
    alignas(64) double w[kBlockSamples], px[kBlockSamples], py[kBlockSamples], v[kBlockSamples];
    for (double& ws : w) ws = 1.0;
    if (!(f > limit * kLacunarity2) && octaves >= 1 && !(amp < kAmpThreshold)) {
        for (int k = 0;;) {
            for (int s = 0; s < kBlockSamples; ++s) {
                px[s] = x[s] * f;
                py[s] = y[s] * f;
            }
            Basis::eval(fi->tables, px, py, v);
            for (int s = 0; s < kBlockSamples; ++s) v[s] = v[s] + (w[s] * v[s] - v[s]) * mix;
            if (f > limit) {
                const double fa = octave_fade(f, limit, kBandlimit2) * amp;
                for (int s = 0; s < kBlockSamples; ++s) sum[s] = sum[s] + fa * v[s];
                break;
            }
            ++k;
            for (int s = 0; s < kBlockSamples; ++s) sum[s] = sum[s] + amp * v[s];
            if (k >= octaves) break;
            amp = amp * gain;
            if (amp < kAmpThreshold) break;
            f = f * kLacunarity2;
            for (int s = 0; s < kBlockSamples; ++s) w[s] = v[s] * 0.00390625;
        }
    }
    for (int s = 0; s < kBlockSamples; ++s) out[s] = sum[s];
}

// The unbalanced multifractal of Multifractal2D_unbal_procptr over eight
// samples whose amplitude, gain and mix differ: a sample whose amplitude
// falls below the threshold keeps its sum while the others go on.
template <typename Basis>
[[gnu::always_inline]] inline void multifractal2D_unbal_block(fractalsinfos* fi, const double* x, const double* y,
                                                              double shift, double f, double limit, const double* amp0,
                                                              double wscale, const double* gain, const double* mix,
                                                              double* out) {
    const int octaves = fi->octave_count();
    const double shiftmul = fi->shiftmul;
    alignas(64) double sum[kBlockSamples] = {};
    alignas(64) double w[kBlockSamples], amp[kBlockSamples], px[kBlockSamples], py[kBlockSamples], v[kBlockSamples];
    bool live[kBlockSamples];
    bool any = false;
    for (int s = 0; s < kBlockSamples; ++s) {
        w[s] = 1.0;
        amp[s] = amp0[s];
        live[s] = !(amp[s] < kAmpThreshold);
        any |= live[s];
    }
    if (!(f > limit * kLacunarity2) && octaves >= 1) {
        for (int k = 0; any;) {
            for (int s = 0; s < kBlockSamples; ++s) {
                px[s] = (x[s] - shift) * f;
                py[s] = y[s] * f;
            }
            Basis::eval(fi->tables, px, py, v);
            for (int s = 0; s < kBlockSamples; ++s) v[s] = v[s] + (w[s] * v[s] - v[s]) * mix[s];
            if (f > limit) {
                const double fade = octave_fade(f, limit, kBandlimit2);
                for (int s = 0; s < kBlockSamples; ++s) sum[s] = live[s] ? sum[s] + fade * amp[s] * v[s] : sum[s];
                break;
            }
            ++k;
            for (int s = 0; s < kBlockSamples; ++s) sum[s] = live[s] ? sum[s] + amp[s] * v[s] : sum[s];
            if (k >= octaves) break;
            any = false;
            for (int s = 0; s < kBlockSamples; ++s) {
                amp[s] = amp[s] * gain[s];
                live[s] = live[s] && !(amp[s] < kAmpThreshold);
                any |= live[s];
            }
            shift = shiftmul * shift + kHalfPi;
            f = f * kLacunarity2;
            for (int s = 0; s < kBlockSamples; ++s) w[s] = v[s] * wscale;
        }
    }
    for (int s = 0; s < kBlockSamples; ++s) out[s] = sum[s];
}

// The eight-sample forms of the 2D drivers for the bases that have one
// (frandom2D, ftrirandom2D, fPerlinNoise2D, fRidgedPerlinNoise2D,
// fSRidgednoise), on the
// widest instruction set this machine offers; null for any other basis, whose
// caller then takes the scalar driver. Every instruction set gives the bits
// of the scalar driver.
using Fractal2DBlockProc = void (*)(fractalsinfos* fi, const double* x, const double* y, double f, double limit,
                                    double amp, double shift, double gain, double* out);
using Multifractal2DBlockProc = void (*)(fractalsinfos* fi, const double* x, const double* y, double f, double limit,
                                         double amp, double gain, double mix, double* out);
using Multifractal2DUnbalBlockProc = void (*)(fractalsinfos* fi, const double* x, const double* y, double shift,
                                              double f, double limit, const double* amp, double wscale,
                                              const double* gain, const double* mix, double* out);
// The basis alone: eight calls of it.
using Noise2DBlockProc = void (*)(const KVtables* t, const double* x, const double* y, double* out);
Fractal2DBlockProc fractal2D_block_for(NoiseProc2D basis);
Multifractal2DBlockProc multifractal2D_block_for(NoiseProc2D basis);
Multifractal2DUnbalBlockProc multifractal2D_unbal_block_for(NoiseProc2D basis);
Noise2DBlockProc noise2D_block_for(NoiseProc2D basis);
// The same on one instruction set on purpose (a set this machine lacks falls back to the baseline).
Fractal2DBlockProc fractal2D_block_for_isa(BlockIsa isa, NoiseProc2D basis);
Multifractal2DBlockProc multifractal2D_block_for_isa(BlockIsa isa, NoiseProc2D basis);
Multifractal2DUnbalBlockProc multifractal2D_unbal_block_for_isa(BlockIsa isa, NoiseProc2D basis);
Noise2DBlockProc noise2D_block_for_isa(BlockIsa isa, NoiseProc2D basis);

// fractal2D_procptr at eight points (x[k], y[k]): one call of the basis's
// eight-sample form where it has one, eight calls of the driver otherwise.
void fractal2D_eight(fractalsinfos* fi, NoiseProc2D basis, const double* x, const double* y, double f, double limit,
                     double amp, double shift, double gain, double* out);

// fractal3D_block with fPerlinNoise3D, on the widest instruction set this
// machine offers (chosen once at run time; every choice gives the same bits).
void fractal3D_block_perlin(fractalsinfos* fi, const double* x, const double* y, const double* z, double f,
                            double limit, double amp, double shift, double gain, double* out);

// Whether this machine runs the given block instruction set; the _isa form
// runs one set on purpose (tests and benchmarks compare them; a set this
// machine lacks falls back to the baseline).
bool block_isa_available(BlockIsa isa);
void fractal3D_block_perlin_isa(BlockIsa isa, fractalsinfos* fi, const double* x, const double* y, const double* z,
                                double f, double limit, double amp, double shift, double gain, double* out);
