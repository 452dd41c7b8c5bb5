/*
 * Runs a noise procedure octave by octave until the octave count or a frequency limit ends the
 * loop, and fades the octave that crosses the limit so that the result does not jump. One skeleton
 * does the counting, the fading and the storing of the scalar in fi->result; each driver supplies
 * where the octave's point lies, how it moves afterwards and how frequency and amplitude advance.
 * The same out and scalar go to successive octaves, so a procedure can build on what earlier ones
 * left there.
 */
#include "noise/accumulating_drivers.h"

#include "noise/octave_drivers.h"

namespace {

// out + (target − out) × q, component by component.
inline void blend_towards(double* out, const double& target, double q) { *out = *out + (target - *out) * q; }
inline void blend_towards(vec2* out, const vec2& t, double q) {
    blend_towards(&out->x, t.x, q);
    blend_towards(&out->y, t.y, q);
}
inline void blend_towards(vec4* out, const vec4& t, double q) {
    blend_towards(&out->x, t.x, q);
    blend_towards(&out->y, t.y, q);
    blend_towards(&out->z, t.z, q);
    blend_towards(&out->w, t.w, q);
}

// Frequency and amplitude of the octave being run.
struct Octave {
    double f;
    double amp;
};

// The shared skeleton. point() gives the octave's point, after(code) moves
// it after an octave, step(o) advances frequency, amplitude (and shift).
template <typename Out, typename Proc, typename Point, typename After, typename Step>
void accumulate(fractalsinfos* fi, Proc proc, double param, double f, double limit, double divisor, Out* out,
                Point point, After after, Step step) {
    // With no octaves *out keeps the caller's value. It is not cleared for octave 0 either, so the
    // caller decides what the procedure finds there.
    const int n = fi->octave_count();
    if (n < 1) {
        fi->result = 0.0;  // no octave runs: a defined result, not the previous call's
        return;
    }
    Octave o{f, 1.0};
    double scalar = 0.0;  // defined before octave 0 and the base call
    auto call = [&](int k, Out* dst, double* s) {
        const vec3 p = point(o);
        return proc(fi, p.x, p.y, p.z, param, s, o.amp, static_cast<short>(k), dst);
    };
    if (o.f > limit) {
        // Even the first octave is beyond the limit: blend towards the base value.
        const double q = (o.f - limit) / (o.f * divisor);
        Out base{};
        double b = 0.0;
        // The code −1 marks the base call, made at the origin with amplitude 1. It writes to its
        // own record, so *out is still untouched if octave 0 has to run.
        proc(fi, 0.0, 0.0, 0.0, param, &b, 1.0, -1, &base);
        if (q >= 1.0) {
            *out = base;
            scalar = b;
        } else {
            call(0, out, &scalar);
            blend_towards(out, base, q);
            scalar = scalar + (b - scalar) * q;
        }
    } else {
        int k = 0;
        bool done = false;
        while (o.f <= limit) {
            // The point moves before the step, so after() still sees the values of the octave just
            // run, which the shifted drivers rely on.
            after(call(k, out, &scalar));
            // The count also ends the loop when the frequency does not grow. In that case no
            // partial octave follows.
            if (++k >= n) {
                done = true;
                break;
            }
            step(o);
        }
        if (!done) {
            // The octave that crosses the limit counts with weight 1 − q.
            const double q = (o.f - limit) / (o.f * divisor);
            // From q = 1 on the crossing octave would have no weight, so its call is saved. Below
            // that it is run on top of the kept sum and drawn back by q: with q = 0.25, three
            // quarters of its change remain.
            if (!(q >= 1.0)) {
                const Out kept = *out;
                const double c = scalar;
                call(k, out, &scalar);
                blend_towards(out, kept, q);
                scalar = scalar + (c - scalar) * q;
            }
        }
    }
    fi->result = scalar;
}

// The drivers with a shift: P(k) = ((x + shift)·f, y·f, z·f) or, without
// turning, ((x + shift)·f, y·f, (z + shift)·f).
template <typename Out, typename Proc>
void accumulate_shifted(fractalsinfos* fi, Proc proc, double x, double y, double z, double shift, double param,
                        double f, double limit, double gain, Out* out, bool turns) {
    accumulate(
        fi, proc, param, f, limit, fi->bandlimit, out,
        [&](const Octave& o) {
            return turns ? vec3{(x + shift) * o.f, y * o.f, z * o.f}
                         : vec3{(x + shift) * o.f, y * o.f, (z + shift) * o.f};
        },
        [&](int) {
            // x, y and shift are this call's own copies, so moving them does not reach the caller.
            if (!turns || fi->rotsin == 0.0) return;
            // Turn about (shift, 0) with the shift of the octave just run.
            const double dx = x - shift;
            // Worked out before x is overwritten, since both new coordinates need the old x and y.
            const double ny = fi->rotsin * dx + fi->rotcos * y;
            x = fi->rotcos * dx - fi->rotsin * y + shift;
            y = ny;
        },
        [&](Octave& o) {
            o.f = o.f * fi->lacunarity;
            o.amp = o.amp * gain;
            // With shiftmul 2 and a first shift of 0, the following octaves use π/2 and then 3π/2.
            shift = fi->shiftmul * shift + kHalfPi;
        });
}

// Turns (px, py) by the lane's angle (forward) or back, scaled by l.
inline void turn_scaled(const fractalsinfos* fi, bool forward, double l, double* px, double* py) {
    // Back is the inverse turn, not the inverse scaling: with cosine 0.6, sine 0.8 and l = 2, (1,
    // 0) goes to (1.2, 1.6) forward and to (1.2, −1.6) back.
    const double c = fi->rotcos, s = fi->rotsin;
    double nx, ny;
    if (forward) {
        nx = l * (c * *px - s * *py);
        ny = l * (s * *px + c * *py);
    } else {
        nx = l * (c * *px + s * *py);
        ny = l * (c * *py - s * *px);
    }
    *px = nx;
    *py = ny;
}

}  // namespace

void MFPV2d_procptr(fractalsinfos* fi, FPProcV2 proc, double x, double y, double z, double shift, double param,
                    double f, double limit, double gain, vec2* out) {
    accumulate_shifted(fi, proc, x, y, z, shift, param, f, limit, gain, out, true);
}

void MFPV2dnr_procptr(fractalsinfos* fi, FPProcV2 proc, double x, double y, double z, double shift, double param,
                      double f, double limit, double gain, vec2* out) {
    accumulate_shifted(fi, proc, x, y, z, shift, param, f, limit, gain, out, false);
}

void MFPV4d_procptr(fractalsinfos* fi, FPProcV4 proc, double x, double y, double z, double shift, double param,
                    double f, double limit, double gain, vec4* out) {
    accumulate_shifted(fi, proc, x, y, z, shift, param, f, limit, gain, out, true);
}

void MFPsw_procptr(fractalsinfos* fi, FPProcV4 proc, double x, double y, double z, short mode, double param, double f,
                   double limit, double gain, vec4* out) {
    const double l = fi->lacunarity;
    // Only mode 2 scales z along with the point. In modes 0 and 1 it stays as given, and mode 1
    // uses it as an offset.
    if (mode == 2) z = z * f;
    double px = f * x, py = f * y;  // the point is held already scaled
    accumulate(
        fi, proc, param, f, limit, fi->bandlimit, out,
        [&](const Octave&) { return vec3{px, py, z}; },
        [&](int code) {
            // The code returned by the procedure picks one of two moves; zero and negative codes
            // share the second.
            const bool b = code > 0;
            double nx = px, ny = py;
            switch (mode) {
                case 0:
                    // A quarter turn scaled by l, plus an offset. With l = 2 the point (1, 3) goes
                    // to (6, 31) for a positive code and to (−2.5, 2) otherwise.
                    nx = b ? l * py : 3.5 - l * py;
                    ny = b ? 33.0 - l * px : l * px;
                    break;
                case 1:
                    // A quarter turn scaled by l with a fifth of the old point added; z shifts y
                    // for a positive code and x otherwise.
                    nx = b ? 0.2 * px - l * py : l * py + 0.2 * px + z;
                    ny = b ? l * px + 0.2 * py + z : 0.2 * py - l * px;
                    break;
                case 2:
                    turn_scaled(fi, b, l, &nx, &ny);
                    z = b ? -l * z : l * z;
                    break;
                default:
                    break;  // the point stays
            }
            px = nx;
            py = ny;
        },
        [&](Octave& o) {
            // Must grow by the same l as the moves above: the point does not use o.f, which here
            // only decides where the limit cuts in.
            o.f = o.f * l;
            o.amp = o.amp * gain;
        });
}

void MFPswscalarA2_procptr(fractalsinfos* fi, FPProcScalar proc, double x, double y, double z, double param, double f,
                           double limit, double gain, double* out) {
    const double l = fi->lacunarity;
    double px = f * x, py = f * y, pz = f * z;
    accumulate(
        fi, proc, param, f, limit, fi->bandlimit, out,
        [&](const Octave&) { return vec3{px, py, pz}; },
        [&](int code) {
            // Unlike in MFPsw_procptr, a negative code also turns forward. That branch flips the
            // sign of z as well.
            const bool b = code != 0;
            turn_scaled(fi, b, l, &px, &py);
            pz = b ? -l * pz : l * pz;
        },
        [&](Octave& o) {
            o.f = o.f * l;
            o.amp = o.amp * gain;
        });
}

void MFPuscalar_procptr(fractalsinfos* fi, FPProcScalar proc, double x, double y, double z, double param, double f,
                        double limit, double r, double* out) {
    // Frequency grows by 1/r while amplitude shrinks by r, so their product stays the same: r =
    // 0.5 doubles the one and halves the other.
    const double s = 1.0 / r;
    double px = f * x, py = f * y, pz = f * z;
    accumulate(
        fi, proc, param, f, limit, 1.0 - r, out,
        [&](const Octave&) { return vec3{px, py, pz}; },
        [&](int) {
            // Turns back after each octave whatever code the procedure returns.
            turn_scaled(fi, false, s, &px, &py);
            pz = s * pz;
        },
        [&](Octave& o) {
            o.f = o.f * s;
            o.amp = o.amp * r;
        });
}
