// The fBm of fractal3D_procptr over eight samples for a basis fixed at
// compile time. The octave count, frequencies, amplitudes and fades do not
// depend on the point, so the eight samples share one octave loop and each
// octave is one block call of the basis. Bit-identical to eight calls of
// fractal3D_procptr with the basis's scalar procedure.
#pragma once

#include <cmath>

#include "noise/block_lattice.h"
#include "noise/octave_drivers.h"

template <typename Basis>
[[gnu::always_inline]] inline void fractal3D_block(fractalsinfos* fi, const double* x, const double* y, const double* z,
                                                   double f, double limit, double amp, double shift, double gain,
                                                   double* out) {
    const double lacunarity = fi->lacunarity, divisor = fi->bandlimit, shiftmul = fi->shiftmul;
    const int octaves = fi->octave_count();
    alignas(64) double sum[kBlockSamples] = {};
    alignas(64) double px[kBlockSamples], py[kBlockSamples], pz[kBlockSamples], v[kBlockSamples];
    if (!(f > limit * lacunarity) && octaves >= 1) {
        for (int k = 0;;) {
            if (std::fabs(amp) < kAmpThreshold) break;
            for (int s = 0; s < kBlockSamples; ++s) {
                px[s] = (x[s] + shift) * f;
                py[s] = y[s] * f;
                pz[s] = z[s] * f;
            }
            Basis::eval(fi->tables, px, py, pz, v);
            if (f > limit) {
                const double fade = octave_fade(f, limit, divisor);
                for (int s = 0; s < kBlockSamples; ++s) sum[s] = sum[s] + v[s] * amp * fade;
                break;
            }
            for (int s = 0; s < kBlockSamples; ++s) sum[s] = sum[s] + amp * v[s];
            if (++k >= octaves) break;
            if (shiftmul != 0.0) shift = shiftmul * shift + kHalfPi;
            f = f * lacunarity;
            amp = amp * gain;
        }
    }
    for (int s = 0; s < kBlockSamples; ++s) out[s] = sum[s];
}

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
