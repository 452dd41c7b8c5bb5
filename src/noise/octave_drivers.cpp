/*
 * Sums octaves of a caller's basis noise, each sampled at a higher frequency than the one before
 * and scaled by a falling or weighted amplitude. A driver takes its tables and step settings from
 * the lane record, loops over sample, accumulate and step, and adds one last faded octave when the
 * frequency passes the limit. The scalar sums run through two shared loops that get the basis
 * wrapped in a lambda, while the vector and parametrised drivers carry their own loops. The
 * parametrised drivers also write result, and the 2D one weightsum, so one lane must not serve two
 * of those calls at once.
 */
#include "noise/octave_drivers.h"

#include <cmath>

#include "noise/lattice.h"

void Korvane_DefaultFractGlobals(fractalsinfos* f) {
    f->shiftmul = 1.33;
    // Sine and cosine of 30 degrees. The two must stay a matched pair with squares summing to 1,
    // or each turn between octaves would also scale the point.
    f->rotsin = 0.5;
    f->rotcos = 0.8660254;
    for (double& s : f->scratch) s = 0.0;
    f->weightsum = 0.0;
    f->result = 0.0;
    // These two belong together as L and (L − 1)/L. Changing one alone makes the last octave's
    // fade end at a value other than 0; a lacunarity of 2 needs a divisor of 0.5.
    f->lacunarity = kLacunarity1;
    f->bandlimit = kBandlimit1;
}

namespace {

// The fBm loop shared by the three scalar drivers; sample(shift, f) calls the basis.
template <typename Sample>
double fbm(int octaves, double f, double limit, double amp, double shift, double gain, double lacunarity,
           double divisor, double shiftmul, bool always_shift, Sample sample) {
    // Beyond limit × lacunarity the fade would turn negative: with limit 1, lacunarity 2 and
    // divisor 0.5 it is 0 at f = 2 and −0.33 at f = 3. The octave count is checked here because
    // the loop tests it only after a sample.
    if (f > limit * lacunarity || octaves < 1) return 0.0;
    double sum = 0.0;
    for (int k = 0;;) {
        // The magnitude is tested, so a negative gain, which flips the sign of every second
        // octave, does not end the sum early.
        if (std::fabs(amp) < kAmpThreshold) return sum;
        const double v = sample(shift, f);
        // The first octave above the limit is also the last. With limit 100, f 150 and kBandlimit1
        // its fade is 1 − 50 / 78.38, about 0.36.
        if (f > limit) return sum + v * amp * octave_fade(f, limit, divisor);
        sum = sum + amp * v;
        if (++k >= octaves) return sum;
        // From a shift of 0 and a multiplier of 1.33 the shifts run 0, kHalfPi, 2.33 × kHalfPi.
        // With a multiplier of 0, a driver without always_shift keeps the caller's shift for all
        // octaves; with it, later octaves all use kHalfPi.
        if (always_shift || shiftmul != 0.0) shift = shiftmul * shift + kHalfPi;
        f = f * lacunarity;
        amp = amp * gain;
    }
}

}  // namespace

// The lane's lacunarity and bandlimit have no effect here, only its shiftmul. The shift is added
// before the frequency is applied, so it is in units of x and not of lattice cells.
double fractal1D_procptr(fractalsinfos* fi, NoiseProc1D basis, double x, double f, double limit, double amp,
                         double shift, double gain) {
    const KVtables* t = fi->tables;
    return fbm(fi->octave_count(), f, limit, amp, shift, gain, kLacunarity1, kBandlimit1, fi->shiftmul, true,
               [&](double s, double fr) { return basis(t, (x + s) * fr); });
}

// Only x is shifted between octaves; y is just scaled by the frequency.
double fractal2D_procptr(fractalsinfos* fi, NoiseProc2D basis, double x, double y, double f, double limit, double amp,
                         double shift, double gain) {
    const KVtables* t = fi->tables;
    return fbm(fi->octave_count(), f, limit, amp, shift, gain, fi->lacunarity, fi->bandlimit, fi->shiftmul, false,
               [&](double s, double fr) { return basis(t, (x + s) * fr, y * fr); });
}

double fractal3D_procptr(fractalsinfos* fi, NoiseProc3D basis, double x, double y, double z, double f, double limit,
                         double amp, double shift, double gain) {
    const KVtables* t = fi->tables;
    return fbm(fi->octave_count(), f, limit, amp, shift, gain, fi->lacunarity, fi->bandlimit, fi->shiftmul, false,
               [&](double s, double fr) { return basis(t, (x + s) * fr, y * fr, z * fr); });
}

// The basis uses ox and oy as scratch for each octave's vector, so the totals are kept in locals
// and stored at the end. Both pointers must be valid and distinct. When no octave runs, both
// receive 0.
void fractal2DVector_procptr(fractalsinfos* fi, VectorNoiseProc2D basis, double x, double y, double f, double limit,
                             double amp, double shift, double gain, double* ox, double* oy) {
    const KVtables* t = fi->tables;
    const int n = fi->octave_count();
    double sx = 0.0, sy = 0.0;
    if (!(f >= limit * kLacunarity1) && n >= 1) {
        bool done = false;
        // The loop ends in two ways: the octaves run out, or f passes the limit. done tells them
        // apart; without it, a sum that had used up its octaves would get an extra one with a fade
        // of 1 or more.
        for (int k = 0; f <= limit;) {
            basis(t, (x + shift) * f, y * f, ox, oy, amp);
            sx += *ox;
            sy += *oy;
            if (++k >= n) {
                done = true;
                break;
            }
            f = f * kLacunarity1;
            shift = fi->shiftmul * shift + kHalfPi;
            amp = amp * gain;
        }
        if (!done) {
            // The basis multiplies by the amplitude it is given, so the fade goes into that
            // argument and the returned vector is added as it is.
            basis(t, (x + shift) * f, y * f, ox, oy, amp * octave_fade(f, limit, kBandlimit1));
            sx += *ox;
            sy += *oy;
        }
    }
    *ox = sx;
    *oy = sy;
}

void fractal3DVector_procptr(fractalsinfos* fi, VectorNoiseProc3D basis, double x, double y, double z, double f,
                             double limit, double amp, double shift, double gain, double* ox, double* oy, double* oz) {
    const KVtables* t = fi->tables;
    const int n = fi->octave_count();
    double sx = 0.0, sy = 0.0, sz = 0.0;
    // Captures by reference, so each call samples with the current f and shift. The loop must
    // therefore finish stepping them before the next call.
    auto octave = [&](double a) {
        basis(t, (x + shift) * f, y * f, z * f, ox, oy, oz, a);
        sx += *ox;
        sy += *oy;
        // A null oz drops the third component; z still takes part in the sampling.
        if (oz) sz += *oz;
    };
    if (!(f >= limit * kLacunarity1) && n >= 1) {
        bool done = false;
        for (int k = 0; f <= limit;) {
            octave(amp);
            if (++k >= n) {
                done = true;
                break;
            }
            f = f * kLacunarity1;
            shift = fi->shiftmul * shift + kHalfPi;
            amp = amp * gain;
        }
        if (!done) octave(amp * octave_fade(f, limit, kBandlimit1));
    }
    *ox = sx;
    *oy = sy;
    if (oz) *oz = sz;
}

void turbulence2DVector_procptr(fractalsinfos* fi, VectorNoiseProc2D basis, double x, double y, double f, double limit,
                                double amp, double shift, double gain, double warp, vec3* out) {
    const KVtables* t = fi->tables;
    const int n = fi->octave_count();
    double sx = 0.0, sy = 0.0;
    auto octave = [&](double a) {
        // The warp reads the sums of the earlier octaves only, since sx and sy change after the
        // call. It is added after scaling by f, so a given sum moves the sample by the same number
        // of lattice units at any frequency. The first octave is not warped.
        basis(t, f * x + warp * sx, (y - shift) * f + warp * sy, &out->x, &out->y, a);
        sx += out->x;
        sy += out->y;
    };
    if (f < limit * kLacunarity1 && n > 0) {
        bool done = false;
        for (int k = 0; f <= limit;) {
            octave(amp);
            if (++k >= n) {
                done = true;
                break;
            }
            shift = fi->shiftmul * shift + kPi;
            f = f * kLacunarity1;
            amp = amp * gain;
            // Turn about (0, shift) with the new shift.
            const double c = fi->rotcos, s = fi->rotsin, dy = y - shift;
            // x is kept in nx because the next line still needs the old one. The pivot is the
            // shift that the next octave subtracts, so that octave sees exactly the turned offset:
            // x = 1 and dy = 0 at 30 degrees become 0.866 and 0.5.
            const double nx = c * x - s * dy;
            y = s * x + c * dy + shift;
            x = nx;
        }
        if (!done) octave(amp * octave_fade(f, limit, kBandlimit1));
    }
    *out = {sx, sy, 0.0};
}

// Differs from the driver above in that the point is not turned, the shift multiplier is fixed at
// 1.2 instead of read from the lane, and the amplitude changes sign: 1 with gain 0.5 gives 1,
// −0.5, 0.25.
void turbulence2DVectorNr_procptr(fractalsinfos* fi, VectorNoiseProc2D basis, double x, double y, double f,
                                  double limit, double amp, double shift, double gain, double warp, vec3* out) {
    const KVtables* t = fi->tables;
    const int n = fi->octave_count();
    double sx = 0.0, sy = 0.0;
    if (f < limit * kLacunarity1 && n > 0) {
        bool done = false;
        for (int k = 0; f <= limit;) {
            basis(t, f * x + warp * sx, (y - shift) * f + warp * sy, &out->x, &out->y, amp);
            amp = -amp * gain;  // the sign alternates from octave to octave
            sx += out->x;
            sy += out->y;
            // Only an exact 0 ends the sum early, as with a gain of 0. A threshold test like amp <
            // kAmpThreshold would stop at the first negative amplitude.
            if (amp == 0.0 || ++k >= n) {
                done = true;
                break;
            }
            f = f * kLacunarity1;
            shift = 1.2 * shift + kPi;
        }
        // amp was already stepped inside the loop, so the faded octave has its own gain and sign
        // here.
        if (!done) {
            basis(t, f * x + warp * sx, (y - shift) * f + warp * sy, &out->x, &out->y,
                  amp * octave_fade(f, limit, kBandlimit1));
            sx += out->x;
            sy += out->y;
        }
    }
    *out = {sx, sy, 0.0};
}

// Only y is shifted, and the point is not turned between octaves; all three coordinates are warped
// by their own running sum.
void turbulence3DVector_procptr(fractalsinfos* fi, VectorNoiseProc3D basis, double x, double y, double z, double f,
                                double limit, double amp, double shift, double gain, double warp, vec3* out) {
    const KVtables* t = fi->tables;
    const int n = fi->octave_count();
    double sx = 0.0, sy = 0.0, sz = 0.0;
    auto octave = [&](double a) {
        basis(t, f * x + warp * sx, (y - shift) * f + warp * sy, f * z + warp * sz, &out->x, &out->y, &out->z, a);
        sx += out->x;
        sy += out->y;
        sz += out->z;
    };
    if (f < limit * kLacunarity1 && n > 0) {
        bool done = false;
        for (int k = 0; f <= limit;) {
            octave(amp);
            if (++k >= n) {
                done = true;
                break;
            }
            shift = fi->shiftmul * shift + kPi;
            f = f * kLacunarity1;
            amp = amp * gain;
        }
        if (!done) octave(amp * octave_fade(f, limit, kBandlimit1));
    }
    *out = {sx, sy, sz};
}

namespace {

// The multiplicative multifractal loop; sample(shift, f) calls the basis and
// next_weight(v) gives the weight of the next octave.
template <typename Sample, typename Weight>
double multifractal(int octaves, double f, double limit, double amp, double gain, double mix, double shift,
                    double shiftmul, bool moves, Sample sample, Weight next_weight) {
    // Unlike the fBm loop, this compares amp itself, so a negative amplitude gives 0 at once.
    if (f > limit * kLacunarity2 || octaves < 1 || amp < kAmpThreshold) return 0.0;
    double sum = 0.0, w = 1.0;
    for (int k = 0;;) {
        double v = sample(shift, f);
        // Scales v by 1 + (w − 1) × mix: mix 0 leaves plain fBm, mix 1 multiplies by the full
        // weight. With v 100, w 0.25 and mix 0.5 the result is 62.5. The first octave has w = 1
        // and is unchanged.
        v = v + (w * v - v) * mix;
        if (f > limit) return sum + octave_fade(f, limit, kBandlimit2) * amp * v;
        ++k;
        sum = sum + amp * v;
        if (k >= octaves) return sum;
        amp = amp * gain;
        if (amp < kAmpThreshold) return sum;
        if (moves) shift = shiftmul * shift + kHalfPi;
        f = f * kLacunarity2;
        // The weight comes from the already weighted v, so with mix above 0 a small value damps
        // the octaves after it in a chain.
        w = next_weight(v);
    }
}

// Turns (dx, y) about (shift, 0) by the lane's rotation; dx = x − shift.
inline void turn_about_shift(const fractalsinfos* fi, double dx, double shift, double* x, double* y) {
    // Both results need the old y, so the new one waits in ny until x is written. dx is passed in
    // by value, which lets x be overwritten.
    const double ny = fi->rotsin * dx + fi->rotcos * *y;
    *x = fi->rotcos * dx - fi->rotsin * *y + shift;
    *y = ny;
}

}  // namespace

double Multifractal2D_procptr(fractalsinfos* fi, NoiseProc2D basis, double x, double y, double f, double limit,
                              double amp, double gain, double mix) {
    const KVtables* t = fi->tables;
    // The weight is the octave's value divided by 256, without clamping: 128 gives 0.5, and a
    // negative value gives a negative weight. The point is not shifted, so the shift arguments are
    // 0 and unused.
    return multifractal(
        fi->octave_count(), f, limit, amp, gain, mix, 0.0, 0.0, false,
        [&](double, double fr) { return basis(t, x * fr, y * fr); }, [](double v) { return v * 0.00390625; });
}

double Multifractal2D_unbal_procptr(fractalsinfos* fi, NoiseProc2D basis, double x, double y, double shift, double f,
                                    double limit, double amp, double wscale, double gain, double mix) {
    const KVtables* t = fi->tables;
    // Here the shift is subtracted from x, and the caller's wscale takes the place of the fixed
    // 1/256.
    return multifractal(
        fi->octave_count(), f, limit, amp, gain, mix, shift, fi->shiftmul, true,
        [&](double s, double fr) { return basis(t, (x - s) * fr, y * fr); }, [&](double v) { return v * wscale; });
}

// Besides the sum, leaves two values in the lane: result, the last weight, and weightsum, the
// total of the weights from unfaded octaves. Both are 0 when no octave runs.
double Multifractal2Dparam_procptr(fractalsinfos* fi, FpnoiseProc2D basis, double x, double y, double shift,
                                   double param, double f, double limit, double amp, double gain) {
    fi->weightsum = 0.0;
    if (f > limit * kLacunarity2 || fi->octave_count() < 1 || amp < kAmpThreshold) {
        fi->result = 0.0;
        return 0.0;
    }
    const int n = fi->octave_count();
    double sum = 0.0, w = 0.0;
    for (int k = 0;;) {
        const double dx = x - shift;
        // The basis gets a copy, because the faded octave below needs both the old weight and the
        // new one.
        double c = w;
        const double v = basis(fi, dx * f, y * f, param, &c, static_cast<short>(k));
        if (f > limit) {
            const double fade = octave_fade(f, limit, kBandlimit2);
            // Moves the weight only part of the way, so result changes smoothly as an octave fades
            // in: from 0.4 towards 0.8 with a fade of 0.25 it becomes 0.5.
            w = w + (c - w) * fade;
            sum = sum + v * fade * amp;
            break;
        }
        sum = sum + amp * v;
        w = c;
        fi->weightsum = fi->weightsum + c;
        // Turns about the shift this octave was sampled with, so it has to come before the shift
        // is stepped.
        if (fi->rotsin != 0.0) turn_about_shift(fi, dx, shift, &x, &y);
        if (++k >= n) break;
        amp = amp * gain;
        if (amp < kAmpThreshold) break;
        shift = fi->shiftmul * shift + kHalfPi;
        f = f * kLacunarity2;
    }
    fi->result = w;
    return sum;
}

double Multifractal3Dparam_procptr(fractalsinfos* fi, FpnoiseProc3D basis, double x, double y, double z, double shift,
                                   double param, double f, double limit, double amp, double gain) {
    // This exit comes before result is written, so the lane keeps its earlier value; the exit two
    // lines down leaves 1 there.
    if (f > limit * kLacunarity2) return 0.0;
    fi->result = 1.0;  // the carried weight lives in the lane's result slot
    if (fi->octave_count() < 1 || amp < kAmpThreshold) return 0.0;
    const int n = fi->octave_count();
    double sum = 0.0;
    for (int k = 0;;) {
        const double dx = x - shift;
        // The basis updates the lane's slot directly. After the call, result holds what the last
        // octave stored, with no blending by the fade as in the 2D driver.
        const double v = basis(fi, dx * f, y * f, z * f, param, &fi->result, static_cast<short>(k));
        if (f > limit) return sum + v * octave_fade(f, limit, kBandlimit2) * amp;
        sum = sum + amp * v;
        // The turn is in the x–y plane only; z keeps its value and is just scaled by f.
        if (fi->rotsin != 0.0) turn_about_shift(fi, dx, shift, &x, &y);
        if (++k >= n) return sum;
        amp = amp * gain;
        if (amp < kAmpThreshold) return sum;
        shift = fi->shiftmul * shift + kHalfPi;
        f = f * kLacunarity2;
    }
}

double RGBMultifractal2Dparam_procptr(fractalsinfos* fi, RGBNoiseProc basis, double x, double y, double shift,
                                      double param, double f, double limit, double amp, double gain, vec3* colour) {
    if (amp < kAmpThreshold) return 0.0;
    const KVtables* t = fi->tables;
    double w = 1.0;
    // Does not stop at the limit: ever smaller fades (below 0 too) until
    // the amplitude test or the seventh octave ends it.
    for (int k = 0;; ++k) {
        // With f at 1.05 × limit the fade is 0.909, and the next octave, at 2.205 × limit, gets
        // −0.043. That one is still passed to the basis; with a positive gain it then makes amp
        // negative, which ends the loop.
        const double fade = f <= limit ? 1.0 : octave_fade(f, limit, kBandlimit2);
        const double dx = x - shift;
        basis(t, dx * f, y * f, fade, param, &w, static_cast<short>(k), colour);
        if (fi->rotsin != 0.0) turn_about_shift(fi, dx, shift, &x, &y);
        if (k == 6) return 0.0;
        // amp never reaches the basis and serves only as the stop test, so gain affects how many
        // octaves run and not how strongly each one colours. The lane's octave count is not read.
        amp = amp * fade * gain;
        if (amp < kAmpThreshold) return 0.0;
        shift = fi->shiftmul * shift + kHalfPi;
        f = f * kLacunarity2;
    }
}

namespace {

// The amplitude factor of the vector multifractals from this octave's vector length.
inline double vector_gain(double len, double gain, double mix) {
    // From a length of 1 upwards the plain gain applies. Below that, mix sets how far fade_s(len)
    // reduces it: if fade_s gives 0.5, a mix of 0.5 yields 0.75 × gain.
    if (len >= 1.0) return gain;
    return ((fade_s(len) - 1.0) * mix + 1.0) * gain;
}

}  // namespace

void Multifractal2DVector_procptr(fractalsinfos* fi, VectorNoiseProc2D basis, double x, double y, double f,
                                  double limit, double amp, double shift, double gain, double mix, double scale,
                                  double* ox, double* oy) {
    const KVtables* t = fi->tables;
    const int n = fi->octave_count();
    double sx = 0.0, sy = 0.0;
    if (!(f >= limit * kLacunarity1) && n >= 1 && !(amp < kAmpThreshold)) {
        for (int k = 0;;) {
            bool last = false;
            if (f > limit) {
                // The fade is folded into amp before the call, so it scales the vector; the
                // amplitude step further down is then unused, as last ends the loop.
                amp = amp * octave_fade(f, limit, kBandlimit1);
                last = true;
            }
            basis(t, (x + shift) * f, y * f, ox, oy, amp);
            sx += *ox;
            sy += *oy;
            // The basis has already applied amp, so this length shrinks along with the amplitude;
            // scale makes up for it.
            const double len = std::sqrt(*ox * *ox + *oy * *oy) * scale;
            amp = amp * vector_gain(len, gain, mix);
            if (last || ++k >= n || amp < kAmpThreshold) break;
            // Cancels the gain in the next octave's amplitude, so lengths stay comparable between
            // octaves. With finite values, a gain of 0 makes amp 0 and leaves at the test above,
            // before this division.
            scale = scale * (1.0 / gain);
            f = f * kLacunarity1;
            shift = fi->shiftmul * shift + kHalfPi;
        }
    }
    *ox = sx;
    *oy = sy;
}

void Multifractal3DVector_procptr(fractalsinfos* fi, VectorNoiseProc3D basis, double x, double y, double z, double f,
                                  double limit, double amp, double shift, double gain, double mix, double scale,
                                  vec3* out) {
    const KVtables* t = fi->tables;
    const int n = fi->octave_count();
    double sx = 0.0, sy = 0.0, sz = 0.0;
    if (!(f >= limit * kLacunarity1) && n >= 1 && !(amp < kAmpThreshold)) {
        for (int k = 0;;) {
            bool last = false;
            if (f > limit) {
                amp = amp * octave_fade(f, limit, kBandlimit1);
                last = true;
            }
            // out doubles as scratch for the octave's vector; the totals replace it after the
            // loop.
            basis(t, (x + shift) * f, y * f, z * f, &out->x, &out->y, &out->z, amp);
            sx += out->x;
            sy += out->y;
            sz += out->z;
            const double len = std::sqrt(out->x * out->x + out->y * out->y + out->z * out->z) * scale;
            amp = amp * vector_gain(len, gain, mix);
            if (last || ++k >= n || amp < kAmpThreshold) break;
            scale = scale * (1.0 / gain);
            // Turn in the x–y plane about (shift, 0) with the octave's shift, then in y–z.
            const double c = fi->rotcos, s = fi->rotsin, dx = x - shift;
            // tt is y after the first turn, and the second turn needs it for both y and z. With dx
            // = 1, y = z = 0 and 30 degrees, tt is 0.5, and the point becomes (0.866 + shift,
            // 0.433, −0.25).
            const double tt = c * y + s * dx;
            x = c * dx - s * y + shift;
            y = c * tt + s * z;
            z = c * z - s * tt;
            f = f * kLacunarity1;
            shift = fi->shiftmul * shift + kHalfPi;
        }
    }
    *out = {sx, sy, sz};
}
