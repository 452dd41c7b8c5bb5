// The f33 vector noises: a point displaced by a noise vector or an octave
// sum of one, or the vector itself (Perlin vectors, the colour multifractal,
// the caustics), and the plain cosine waves of " 3D Sines". Parameter 3 is
// a frequency or a wavelength by the option mode.
#include <algorithm>
#include <cmath>

#include "components/shared/frequency_option.h"
#include "components/shared/version_conversion.h"
#include "components/spatial/f31_noise_work.h"
#include "components/spatial/f33_block.h"
#include "components/spatial/f33_components.h"
#include "noise/caustics_basis.h"
#include "noise/gradient_noise.h"
#include "noise/value_noise.h"

namespace {

// w2 is the frequency F of the option mode; the others the component's own.
struct VectorWork {
    double w0, w1, w2, w3;
};
VectorWork& vector_work(gfunc* node) { return *work_as<VectorWork>(node); }

// A scale over the frequency: with no frequency the noise is one constant
// vector and the displacement is left out rather than made infinite.
double over_frequency(double a, double f) { return f != 0.0 ? a / f : 0.0; }

// Message 9 of the fractal displace and the turbulence: trees of version 20
// or older gave the amplitude per unit of frequency.
void convert_amplitude_per_frequency(gfunc* node) {
    if (!tree_version_at_most(node, 20)) return;
    node->params[0] *= std::max(node->params[2], 0.001);
    for (auto& key : node->keyParams) key[0] *= std::max(key[2], 0.001);
}

// The three outputs of a vector octave sum added to the point.
template <typename Sum>
void displace(gfunc* node, short lane, Sum sum) {
    f33_loop(node, lane, [&](double x, double y, double z, double* o) {
        double r[3] = {0.0, 0.0, 0.0};
        sum(x, y, z, r);
        o[0] = x + r[0];
        o[1] = y + r[1];
        o[2] = z + r[2];
    });
}

}  // namespace

// " 3D Random vector": three Perlin noises, each lifted by 512.
void f33_random(gfunc* node, short lane) {
    const VectorWork w = vector_work(node);
    const double p2 = node->params[1], F = w.w2;
    const KVtables* t = spatial_tables(node);
    f33_loop(node, lane, [&](double x, double y, double z, double* o) {
        const double a = p2 + x * F, b = y * F, c = z * F;
        o[0] = x + (fPerlinNoise3D(t, a, b, c) + 512.0) * w.w0;
        o[1] = y + (fPerlinNoise3D(t, a + 735.0, c, b) + 512.0) * w.w0;
        o[2] = z + (fPerlinNoise3D(t, p2 + c, x * F, b + 735.0) + 512.0) * w.w0;
    });
}

void f33_random_hook(gfunc* node, short message, double*, double*, double*) {
    VectorWork& w = vector_work(node);
    frequency_option_messages(node, message, 0.25, &w.w2);
    if (message == kMsgPrepare) w.w0 = node->params[0] / 256.0;
}

// " 3D Fractal displace"
void f33_fract(gfunc* node, short lane) {
    const VectorWork w = vector_work(node);
    const double shift = node->params[1], limit = spatial_pixel_scale(node, lane);
    fractalsinfos* fi = spatial_fractal(node, lane);
    displace(node, lane, [&](double x, double y, double z, double* r) {
        fractal3DVector_procptr(fi, frandom3DVector3D, x, y, z, w.w2, limit, w.w0, shift, 0.5, &r[0], &r[1], &r[2]);
    });
}

void f33_fract_hook(gfunc* node, short message, double*, double*, double*) {
    VectorWork& w = vector_work(node);
    frequency_option_messages(node, message, 0.5, &w.w2);
    // The amplitude is per unit of the mode-0 frequency parameter (F/k), so
    // that a switch to wavelengths keeps the picture as well as F.
    if (message == kMsgPrepare) w.w0 = node->params[0] / (1000.0 * std::max(w.w2 / 0.5, 0.001));
    if (message == kMsgConvert) convert_amplitude_per_frequency(node);
}

// " 3D Multi Perlin displace": Octaves caps the highest frequency at F·p2.
void f33_multiperlin(gfunc* node, short lane) {
    const VectorWork w = vector_work(node);
    const double limit = std::min(w.w1, spatial_pixel_scale(node, lane));
    fractalsinfos* fi = spatial_fractal(node, lane);
    displace(node, lane, [&](double x, double y, double z, double* r) {
        fractal3DVector_procptr(fi, fPerlinNoise3DVector3D, x, y, z, w.w2, limit, w.w0, 0.0, 0.5, &r[0], &r[1], &r[2]);
    });
}

void f33_multiperlin_hook(gfunc* node, short message, double*, double*, double*) {
    VectorWork& w = vector_work(node);
    frequency_option_messages(node, message, 0.25, &w.w2);
    if (message != kMsgPrepare) return;
    w.w1 = w.w2 * node->params[1];
    w.w0 = over_frequency(node->params[0] / 2.0, w.w2);
}

// " 3D turbulence": the octaves warp each other and drift with the
// animation time.
void f33_turbulence(gfunc* node, short lane) {
    const VectorWork w = vector_work(node);
    const double limit = spatial_pixel_scale(node, lane) / 2.0;
    const double shift = 2.0 * component_world(node)->anim.time;
    const double gain = 0.35 + 0.15 * w.w3;
    fractalsinfos* fi = spatial_fractal(node, lane);
    displace(node, lane, [&](double x, double y, double z, double* r) {
        vec3 out{0.0, 0.0, 0.0};
        turbulence3DVector_procptr(fi, fPerlinNoise3DVector3D, x, y, z, w.w2, limit, w.w0, shift, gain, w.w1, &out);
        r[0] = out.x;
        r[1] = out.y;
        r[2] = out.z;
    });
}

void f33_turbulence_hook(gfunc* node, short message, double*, double*, double*) {
    VectorWork& w = vector_work(node);
    frequency_option_messages(node, message, 0.5, &w.w2);
    if (message == kMsgConvert) convert_amplitude_per_frequency(node);
    if (message != kMsgPrepare) return;
    const double quarter = node->params[0] / 4.0;
    w.w3 = std::clamp(quarter, 0.0, 1.0);
    w.w1 = node->params[1] / 8.0;
    w.w0 = over_frequency(quarter, w.w2);
}

// " 3D Perlin Vector Noise": the absolute values of one Perlin vector.
void f33_PerlinVecNoise(gfunc* node, short lane) {
    const VectorWork w = vector_work(node);
    const KVtables* t = spatial_tables(node);
    f33_loop(node, lane, [&](double x, double y, double z, double* o) {
        fPerlinNoise3DVector3D(t, x * w.w2 + w.w1, y * w.w2, z * w.w2, &o[0], &o[1], &o[2], w.w0);
        o[0] = std::fabs(o[0]);
        o[1] = std::fabs(o[1]);
        o[2] = std::fabs(o[2]);
    });
}

void f33_PerlinVecNoise_hook(gfunc* node, short message, double*, double*, double*) {
    VectorWork& w = vector_work(node);
    frequency_option_messages(node, message, 0.25, &w.w2);
    if (message != kMsgPrepare) return;
    w.w0 = 4.0 * node->params[0];
    w.w1 = node->params[1] / 8.0;
}

namespace {

// The vector multifractal of a basis, added to `lift` in every channel.
void vector_multifractal(gfunc* node, short lane, VectorNoiseProc3D basis, double mix, double lift) {
    const VectorWork w = vector_work(node);
    const double shift = node->params[1], limit = spatial_pixel_scale(node, lane);
    fractalsinfos* fi = spatial_fractal(node, lane);
    f33_loop(node, lane, [&](double x, double y, double z, double* o) {
        vec3 out{0.0, 0.0, 0.0};
        Multifractal3DVector_procptr(fi, basis, x, y, z, w.w2, limit, w.w0, shift, 0.75, mix, w.w1, &out);
        o[0] = out.x + lift;
        o[1] = out.y + lift;
        o[2] = out.z + lift;
    });
}

}  // namespace

// " 3D Color MultiFractal": a colour about mid-grey.
void f33_multifractal(gfunc* node, short lane) { vector_multifractal(node, lane, frandom3DVector3D, 0.75, 4.0); }

void f33_multifractal_hook(gfunc* node, short message, double*, double*, double*) {
    VectorWork& w = vector_work(node);
    frequency_option_messages(node, message, 0.25, &w.w2);
    if (message != kMsgPrepare) return;
    w.w0 = 0.005 * node->params[0];
    w.w1 = 512.0 * w.w0 < 0.00001 ? 119999.99999999999 : 1.2 / (512.0 * w.w0);
}

// " 3D Caustics"
void f33_caustics(gfunc* node, short lane) { vector_multifractal(node, lane, fcaustics, 1.0, 0.0); }

void f33_caustics_hook(gfunc* node, short message, double*, double*, double*) {
    VectorWork& w = vector_work(node);
    frequency_option_messages(node, message, 0.125, &w.w2);
    if (message != kMsgPrepare) return;
    w.w0 = 3.141592653589793 * node->params[0];
    w.w1 = 1.4 * w.w0 < 0.00001 ? 99999.99999999999 : 1.0 / (1.4 * w.w0);
}

// " 3D Sines": a cosine wave along each axis.
void f33_sines(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    f33_loop(node, lane, [=](double x, double y, double z, double* o) {
        o[0] = p1 * std::cos(p3 * x + p2);
        o[1] = p1 * std::cos(p3 * y + p2);
        o[2] = p1 * std::cos(p3 * z + p2);
    });
}
