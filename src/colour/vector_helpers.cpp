/*
 * Works on plain arrays and a signed count: in-place arithmetic, conversions between lo..hi and
 * 0..1, rotation, smoothing and resampling. Simple loops run zero times for a count of 0 or less,
 * while functions that copy or divide by the count test it first. Where values move within one
 * array they are read from a temporary copy, and the array stays as it was if that copy cannot be
 * had.
 */
#include "colour/vector_helpers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/numeric.h"
#include "platform/temp_block.h"

namespace {

int true_mod(int64_t a, int n) {
    // The C++ remainder takes the sign of a, so −1 with n = 5 gives −1 and is raised to 4.
    int64_t r = a % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

}  // namespace

void dvector_Set(double* v, int n, double value) {
    for (int i = 0; i < n; ++i) v[i] = value;
}
void dvector_Zero(double* v, int n) { dvector_Set(v, n, 0.0); }
void dvector_Scale(double* v, int n, double f) {
    for (int i = 0; i < n; ++i) v[i] *= f;
}
void dvector_Add(double* v, int n, double k) {
    for (int i = 0; i < n; ++i) v[i] += k;
}
void dvector_MulAdd(double* v, int n, double a, double b) {
    for (int i = 0; i < n; ++i) v[i] = a * v[i] + b;
}
void dvector_MinMax(double* v, int n, double lo, double hi) {
    for (int i = 0; i < n; ++i) {
        if (v[i] > hi) v[i] = hi;
        else if (v[i] < lo) v[i] = lo;
    }
}

void fVector_2_dvector(const float* src, double* dst, int n, double lo, double hi) {
    // hi must differ from lo. With lo = 10 and hi = 20 a value of 15 becomes 0.5; values outside
    // the range are not clamped.
    const double k = 1 / (hi - lo);
    for (int i = 0; i < n; ++i) dst[i] = (src[i] - lo) * k;
}
void dvector_2_fVector(const double* src, float* dst, int n, double lo, double hi) {
    for (int i = 0; i < n; ++i) dst[i] = static_cast<float>((hi - lo) * src[i] + lo);
}
void sVector_2_dvector(const short* src, double* dst, int n, double lo, double hi) {
    const double k = 1 / (hi - lo);
    for (int i = 0; i < n; ++i) dst[i] = (src[i] - lo) * k;
}
void dvector_2_sVector(const double* src, short* dst, int n, double lo, double hi) {
    for (int i = 0; i < n; ++i) dst[i] = static_cast<short>(sat_trunc_i32((hi - lo) * src[i] + lo));
}

void sVector_Zero(void* p, int n) {
    if (n > 0) std::memset(p, 0, 2 * static_cast<size_t>(n));
}

void sVector_Offset(short* v, int n, int k) {
    if (n <= 0) return;
    auto copy = temp_block<short>(n);
    if (!copy) return;
    std::memcpy(copy.get(), v, sizeof(short) * n);
    // The sum is formed in 64 bits so that a large k cannot overflow it. With n = 5 and k = −1 the
    // word at 0 moves to 4.
    for (int i = 0; i < n; ++i) v[true_mod(int64_t(i) + k, n)] = copy[i];
}

void dvector_Reverse(double* v, int n) {
    if (n <= 0) return;
    auto copy = temp_block<double>(n);
    if (!copy) return;
    std::memcpy(copy.get(), v, sizeof(double) * n);
    for (int i = 0; i < n; ++i) v[i] = copy[n - 1 - i];
}

double* dVector_ALLOCATE(int n) {
    if (n < 1) return nullptr;
    return static_cast<double*>(std::calloc(static_cast<size_t>(n), sizeof(double)));
}

void smoothtable(const double* src, double* dst, int radius, int n, bool wrap) {
    if (n <= 0) return;
    // The weight array below has room for a radius of 64 at most.
    if (radius >= 65) radius = 64;
    if (radius < 2) {
        if (n == 1) {  // no neighbours, wrapped or not
            dst[0] = src[0];
            return;
        }
        for (int i = 1; i <= n - 2; ++i) dst[i] = (2 * src[i] + src[i - 1] + src[i + 1]) * 0.25;
        if (wrap) {
            dst[0] = (2 * src[0] + src[n - 1] + src[1]) * 0.25;
            dst[n - 1] = (2 * src[n - 1] + src[n - 2] + src[0]) * 0.25;
        } else {
            dst[0] = src[0];
            dst[n - 1] = src[n - 1];
        }
        return;
    }
    double w[2 * 64 + 1];
    double sum = 0;
    for (int k = -radius; k <= radius; ++k) {
        // The curve ends at a = ±2, where the weight is exp(−4), about 0.018 of the centre.
        const double a = 2.0 * k / radius;
        w[k + radius] = std::exp(-(a * a));
        sum += w[k + radius];
    }
    // Weights that add up to 1 leave a constant table unchanged.
    for (int k = 0; k <= 2 * radius; ++k) w[k] /= sum;
    for (int i = 0; i < n; ++i) {
        double acc = 0;
        for (int k = -radius; k <= radius; ++k) {
            int j = i + k;
            // A full modulo is needed because the radius may exceed n, so j can lie several turns
            // outside the table.
            if (wrap) j = true_mod(j, n);
            else j = j < 0 ? 0 : j > n - 1 ? n - 1 : j;
            acc += w[k + radius] * src[j];
        }
        dst[i] = acc;
    }
}

void dvector_Envelope(double* out, int n, const double* env, int m) {
    if (n <= 0 || m <= 0) return;
    if (n == 1) {
        out[0] = env[0];
        return;
    }
    for (int i = 0; i < n; ++i) {
        // x counts points from 1. With m = 3 and n = 5, i = 1 gives x = 1.5, halfway between
        // env[0] and env[1]. The last i gives exactly m, which takes env[m - 1] without reading
        // beyond it.
        const double x = (m - 1) * (double(i) / (n - 1)) + 1;
        const int j = static_cast<int>(x);  // 1 <= x <= m
        out[i] = j <= m - 1 ? env[j - 1] + (env[j] - env[j - 1]) * (x - j) : env[m - 1];
    }
}

void dvector_resample(const double* src, double* dst, int nsrc, int ndst) {
    if (nsrc <= 0 || ndst <= 0) return;
    std::unique_ptr<double[]> copy;
    if (src == dst) {
        copy = temp_block<double>(nsrc);
        if (!copy) return;
        std::memcpy(copy.get(), src, sizeof(double) * nsrc);
        src = copy.get();
    }
    if (nsrc < 2) {
        for (int i = 0; i < ndst; ++i) dst[i] = src[0];
        return;
    }
    // The step is nsrc / ndst, so the last output need not fall on the last source value: 4 values
    // into 2 take src[0] and src[2].
    const double ratio = double(nsrc) / ndst;
    for (int i = 0; i < ndst; ++i) {
        const double x = i * ratio;
        const int j = static_cast<int>(x);  // below nsrc
        const int j1 = j + 1 < nsrc ? j + 1 : nsrc - 1;
        dst[i] = src[j] + (src[j1] - src[j]) * (x - j);
    }
}
