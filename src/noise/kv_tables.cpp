#include "noise/kv_tables.h"

#include <cmath>

#include "platform/c_random.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

void build_sine(KVtables* t) {
    t->sine[0] = 0.0;
    for (int i = 1; i < kSineSize; ++i) t->sine[i] = std::sin(i / kSineStepsPerRadian);
}

// Step i of a full period (8,192 steps) from the half-period table.
inline double sine_step(const KVtables* t, int32_t i) {
    return i < kSineSize ? t->sine[i] : -t->sine[i - kSineSize];
}

}  // namespace

void derive_kv_tables(KVtables* t) {
    uint32_t* perm = t->perm;
    perm[kPermSize] = perm[0];

    for (int i = 0; i < kPermSize; ++i) {
        double gx = double(perm[i]) - 511.5;
        double gy = double(perm[(perm[i] + 73) & kPermMask]) - 511.5;
        t->grad[i] = {static_cast<float>(gx), static_cast<float>(gy)};
    }
    t->grad[kPermSize] = t->grad[0];

    for (int k = 0; k < kRotSize; ++k) {
        double a = double(perm[k] % 360) * kDegreesToRadians;
        double c = std::cos(a);
        double s = std::sin(a);
        t->rot[k] = {static_cast<float>(0.25 * c), static_cast<float>(0.25 * s)};
        t->angvec[k] = {c, s, (double(perm[643 + k]) - 511.5) * 0.00048828125};
    }
    t->rot[kRotSize] = t->rot[0];
    t->angvec[kRotSize] = t->angvec[0];

    for (int i = 0; i < kPermSize; ++i) {
        t->rndvec[i] = {double(perm[i]) * 0.001953125 - 1.0,
                        double(perm[(perm[i] + 333) & kPermMask]) * 0.001953125 - 1.0,
                        double(perm[(i + 512) & kPermMask]) * 0.001953125 - 1.0};
    }
    t->rndvec[kPermSize] = t->rndvec[0];
    t->rndvec[kPermSize + 1] = t->rndvec[1];
}

void build_kv_tables(KVtables* t) {
    build_sine(t);
    for (int i = 0; i < kPermSize; ++i) t->perm[i] = static_cast<uint32_t>(i);
    // Exactly one draw per entry, in this order: every noise of a document
    // depends on this sequence.
    for (int i = 0; i < kPermSize; ++i) {
        int32_t j = KV_random() & kPermMask;
        uint32_t tmp = t->perm[i];
        t->perm[i] = t->perm[j];
        t->perm[j] = tmp;
    }
    t->perm[kPermSize] = t->perm[0];
    derive_kv_tables(t);
}

double TableSin(const KVtables* tables, double x) {
    double t = std::fabs(x) * kSineStepsPerRadian;
    if (!(t < 2147483648.0)) {
        // The step index no longer fits in 32 bits: reduce modulo one period
        // (8,192 steps) first. fmod is exact, so the fraction is the same one
        // the direct path would see; NaN and infinity come out as NaN.
        t = std::fmod(t, 8192.0);
        if (!(t >= 0.0)) return std::nan("");
    }
    int32_t n = static_cast<int32_t>(t);
    int32_t i = n & 8191;
    double a = sine_step(tables, i);
    double b = sine_step(tables, (i + 1) & 8191);
    double s = a + (b - a) * (t - n);
    return x < 0.0 ? -s : s;
}
