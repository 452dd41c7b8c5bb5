#include "effects/gaussian_blur.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace {

// Below this standard deviation a sampled kernel is used; above it, box
// passes whose cost does not grow with the deviation.
constexpr double kBoxesFrom = 2.0;
// Box passes: five keep an edge within 1.5 levels of 8 bits of the true
// Gaussian's.
constexpr int kBoxPasses = 5;

// Each filter runs over a line of four interleaved channels held in `line`:
// `margin` zeros (the transparent outside), `length` samples, `margin`
// zeros. It leaves the result in `out` in the same layout; `line` is
// scratch afterwards.

// A sampled, normalised Gaussian kernel of radius ⌈3σ⌉.
struct Sampled {
    std::vector<double> weights;  // weights[0] at the centre
    int64_t radius;
    int64_t margin;

    explicit Sampled(double sigma) {
        radius = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(3.0 * sigma)));
        margin = radius;
        weights.resize(static_cast<size_t>(radius) + 1);
        double total = 0.0;
        for (int64_t k = 0; k <= radius; ++k) {
            const double w = std::exp(-0.5 * double(k * k) / (sigma * sigma));
            weights[static_cast<size_t>(k)] = w;
            total += k == 0 ? w : 2.0 * w;
        }
        for (double& w : weights) w /= total;
    }

    void run(double* line, double* out, int64_t length) const {
        std::fill(out, out + 4 * (length + 2 * margin), 0.0);
        for (int64_t i = margin; i < margin + length; ++i) {
            double acc[4] = {};
            for (int64_t k = -radius; k <= radius; ++k) {
                const double w = weights[static_cast<size_t>(k < 0 ? -k : k)];
                const double* v = line + 4 * (i + k);
                for (int c = 0; c < 4; ++c) acc[c] += w * v[c];
            }
            for (int c = 0; c < 4; ++c) out[4 * i + c] = acc[c];
        }
    }
};

// Repeated extended boxes (Gwosdek et al.): each pass averages 2r + 1
// samples plus a fraction a of the two beyond them, r and a chosen so the
// passes' variances add up to exactly σ². Running sums make each pass cost
// the same whatever the radius.
struct Boxes {
    int64_t r;
    double a, norm;
    int64_t margin;

    explicit Boxes(double sigma) {
        const double v = sigma * sigma / kBoxPasses;  // variance of one pass
        r = static_cast<int64_t>(std::floor(0.5 * std::sqrt(12.0 * v + 1.0) - 0.5));
        while (r > 0 && double((2 * r + 1) * (2 * r + 1) - 1) / 12.0 > v) --r;
        while (double((2 * r + 3) * (2 * r + 3) - 1) / 12.0 <= v) ++r;
        const double R = double(r);
        const double A = R * (R + 1) * (2 * R + 1) / 3.0, C = 2.0 * (R + 1) * (R + 1), D = 2 * R + 1;
        a = std::clamp((v * D - A) / (C - 2.0 * v), 0.0, 1.0);
        norm = 1.0 / (D + 2.0 * a);
        // The passes spread the line by r + 1 a side each; what spreads into
        // the margins must come back in later passes.
        margin = kBoxPasses * (r + 1) + 1;
    }

    // One pass over samples [begin, end) of a line of `total`.
    void pass(const double* in, double* out, int64_t total, int64_t begin, int64_t end) const {
        static const double kZero[4] = {};
        auto at = [&](int64_t i) { return i < 0 || i >= total ? kZero : in + 4 * i; };
        double S[4] = {};
        for (int64_t k = begin - r; k <= begin + r; ++k)
            for (int c = 0; c < 4; ++c) S[c] += at(k)[c];
        auto step = [&](int64_t i, const double* before, const double* first, const double* after) {
            for (int c = 0; c < 4; ++c) {
                out[4 * i + c] = (S[c] + a * (before[c] + after[c])) * norm;
                S[c] += after[c] - first[c];
            }
        };
        // Where all three reads lie on the line they need no checks: the
        // same sums, in the same order.
        const int64_t inner0 = std::clamp(r + 1, begin, end), inner1 = std::clamp(total - r - 1, inner0, end);
        for (int64_t i = begin; i < inner0; ++i) step(i, at(i - r - 1), at(i - r), at(i + r + 1));
        for (int64_t i = inner0; i < inner1; ++i) step(i, in + 4 * (i - r - 1), in + 4 * (i - r), in + 4 * (i + r + 1));
        for (int64_t i = inner1; i < end; ++i) step(i, at(i - r - 1), at(i - r), at(i + r + 1));
    }

    void run(double* line, double* out, int64_t length) const {
        const int64_t total = length + 2 * margin;
        double* from = line;
        double* to = out;
        // Each pass needs only as far beyond the line as later passes can
        // bring back; the first reads the zeros of the margins.
        for (int p = 1; p <= kBoxPasses; ++p) {
            const int64_t reach = (kBoxPasses - p) * (r + 1);
            pass(from, to, total, margin - reach, margin + length + reach);
            std::swap(from, to);
        }
        if (from != out) std::copy(from + 4 * margin, from + 4 * (margin + length), out + 4 * margin);
    }
};

uint32_t pack_premultiplied(const double* v) {
    // NaN-safe rounding into 0..255; a colour never exceeds its coverage.
    auto byte = [](double x) -> uint32_t {
        if (!(x > 0.0)) return 0;
        if (x >= 255.0) return 255;
        return static_cast<uint32_t>(x + 0.5);
    };
    const uint32_t a = byte(v[0]);
    const uint32_t r = std::min(byte(v[1]), a), g = std::min(byte(v[2]), a), b = std::min(byte(v[3]), a);
    return a << 24 | r << 16 | g << 8 | b;
}

template <typename Filter>
bool blur_with(const Filter& filter, uint32_t* first, int64_t rowBytes, int64_t width, int64_t height) {
    const int64_t m = filter.margin;
    const size_t lineDoubles = static_cast<size_t>(4 * (std::max(width, height) + 2 * m));
    const size_t planeFloats = static_cast<size_t>(4 * width) * static_cast<size_t>(height);
    std::unique_ptr<double[]> line(new (std::nothrow) double[lineDoubles]);
    std::unique_ptr<double[]> out(new (std::nothrow) double[lineDoubles]);
    std::unique_ptr<float[]> plane(new (std::nothrow) float[planeFloats]);
    if (!line || !out || !plane) return false;
    auto row_of = [&](int64_t y) {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(first) + y * rowBytes);
    };
    auto load = [&](int64_t length) {
        std::fill(line.get(), line.get() + 4 * m, 0.0);
        std::fill(line.get() + 4 * (m + length), line.get() + 4 * (length + 2 * m), 0.0);
        return line.get() + 4 * m;
    };
    // Rows into the float plane, then columns back into the pixels.
    for (int64_t y = 0; y < height; ++y) {
        double* v = load(width);
        const uint32_t* px = row_of(y);
        for (int64_t x = 0; x < width; ++x) {
            const uint32_t p = px[x];
            v[4 * x] = p >> 24;
            v[4 * x + 1] = p >> 16 & 0xFF;
            v[4 * x + 2] = p >> 8 & 0xFF;
            v[4 * x + 3] = p & 0xFF;
        }
        filter.run(line.get(), out.get(), width);
        const double* r = out.get() + 4 * m;
        float* dst = plane.get() + 4 * y * width;
        for (int64_t i = 0; i < 4 * width; ++i) dst[i] = static_cast<float>(r[i]);
    }
    for (int64_t x = 0; x < width; ++x) {
        double* v = load(height);
        for (int64_t y = 0; y < height; ++y) {
            const float* in = plane.get() + 4 * (y * width + x);
            for (int c = 0; c < 4; ++c) v[4 * y + c] = in[c];
        }
        filter.run(line.get(), out.get(), height);
        const double* r = out.get() + 4 * m;
        for (int64_t y = 0; y < height; ++y) row_of(y)[x] = pack_premultiplied(r + 4 * y);
    }
    return true;
}

template <typename Filter>
bool blur_plane_with(const Filter& filter, float* plane, int64_t width, int64_t height) {
    const int64_t m = filter.margin;
    const size_t lineDoubles = static_cast<size_t>(4 * (std::max(width, height) + 2 * m));
    std::unique_ptr<double[]> line(new (std::nothrow) double[lineDoubles]);
    std::unique_ptr<double[]> out(new (std::nothrow) double[lineDoubles]);
    if (!line || !out) return false;
    auto run = [&](int64_t length, int64_t stride, float* first) {
        std::fill(line.get(), line.get() + lineDoubles, 0.0);
        double* v = line.get() + 4 * m;
        for (int64_t i = 0; i < length; ++i)
            for (int c = 0; c < 4; ++c) v[4 * i + c] = first[4 * i * stride + c];
        filter.run(line.get(), out.get(), length);
        const double* r = out.get() + 4 * m;
        for (int64_t i = 0; i < length; ++i)
            for (int c = 0; c < 4; ++c) first[4 * i * stride + c] = static_cast<float>(r[4 * i + c]);
    };
    for (int64_t y = 0; y < height; ++y) run(width, 1, plane + 4 * y * width);
    for (int64_t x = 0; x < width; ++x) run(height, width, plane + 4 * x);
    return true;
}

}  // namespace

int64_t gaussian_blur_reach(double sigma) {
    if (!(sigma > 0.0)) return 0;
    sigma = std::min(sigma, kMaxBlurSigma);
    if (sigma < kBoxesFrom) return Sampled(sigma).margin;
    return Boxes(sigma).margin;
}

bool gaussian_blur_rgba(float* plane, int64_t width, int64_t height, double sigma) {
    if (!plane || width < 1 || height < 1) return false;
    if (!(sigma > 0.0)) return true;
    sigma = std::min(sigma, kMaxBlurSigma);
    if (sigma < kBoxesFrom) return blur_plane_with(Sampled(sigma), plane, width, height);
    return blur_plane_with(Boxes(sigma), plane, width, height);
}

bool gaussian_blur_argb(uint32_t* first, int64_t rowBytes, int64_t width, int64_t height, double sigma) {
    if (!first || width < 1 || height < 1 || width > 65535 || height > 65535 || rowBytes < 4 * width) return false;
    if (!(sigma > 0.0)) return true;
    sigma = std::min(sigma, kMaxBlurSigma);
    if (sigma < kBoxesFrom) return blur_with(Sampled(sigma), first, rowBytes, width, height);
    return blur_with(Boxes(sigma), first, rowBytes, width, height);
}
