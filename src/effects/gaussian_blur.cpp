#include "effects/gaussian_blur.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace {

// Below this standard deviation the recursive filter's approximation is
// poor: a sampled kernel of radius ⌈3σ⌉ is used instead.
constexpr double kRecursiveFrom = 2.0;

// Each filter runs over a line of four interleaved channels: `length`
// samples followed by `pad` zeros (the transparent outside); the filtered
// line replaces the first `length` samples.

// Young and van Vliet's third-order recursive Gaussian: a causal pass then an
// anti-causal one, each of unit gain.
struct Recursive {
    double B, c1, c2, c3;
    int64_t pad;

    explicit Recursive(double sigma) {
        const double q = sigma >= 2.5 ? 0.98711 * sigma - 0.96330 : 3.97156 - 4.14554 * std::sqrt(1.0 - 0.26891 * sigma);
        const double q2 = q * q, q3 = q2 * q;
        const double b0 = 1.57825 + 2.44413 * q + 1.4281 * q2 + 0.422205 * q3;
        const double b1 = 2.44413 * q + 2.85619 * q2 + 1.26661 * q3;
        const double b2 = -(1.4281 * q2 + 1.26661 * q3);
        const double b3 = 0.422205 * q3;
        c1 = b1 / b0;
        c2 = b2 / b0;
        c3 = b3 / b0;
        B = 1.0 - (c1 + c2 + c3);
        // The causal response beyond the line's end feeds the anti-causal
        // pass; after 6σ of zeros it has died away below 8-bit precision.
        pad = static_cast<int64_t>(std::ceil(6.0 * sigma)) + 3;
    }

    void run(double* line, int64_t length) const {
        const int64_t n = length + pad;
        double w1[4] = {}, w2[4] = {}, w3[4] = {};
        for (int64_t i = 0; i < n; ++i) {
            double* v = line + 4 * i;
            for (int c = 0; c < 4; ++c) {
                const double w = B * v[c] + c1 * w1[c] + c2 * w2[c] + c3 * w3[c];
                w3[c] = w2[c];
                w2[c] = w1[c];
                w1[c] = w;
                v[c] = w;
            }
        }
        double y1[4] = {}, y2[4] = {}, y3[4] = {};
        for (int64_t i = n - 1; i >= 0; --i) {
            double* v = line + 4 * i;
            for (int c = 0; c < 4; ++c) {
                const double y = B * v[c] + c1 * y1[c] + c2 * y2[c] + c3 * y3[c];
                y3[c] = y2[c];
                y2[c] = y1[c];
                y1[c] = y;
                v[c] = y;
            }
        }
    }
};

// A sampled, normalised Gaussian kernel of radius ⌈3σ⌉ for small sigmas.
struct Sampled {
    std::vector<double> weights;  // weights[0] at the centre
    int64_t radius;
    int64_t pad;

    explicit Sampled(double sigma) {
        radius = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(3.0 * sigma)));
        pad = radius;
        weights.resize(static_cast<size_t>(radius) + 1);
        double total = 0.0;
        for (int64_t k = 0; k <= radius; ++k) {
            const double w = std::exp(-0.5 * double(k * k) / (sigma * sigma));
            weights[static_cast<size_t>(k)] = w;
            total += k == 0 ? w : 2.0 * w;
        }
        for (double& w : weights) w /= total;
    }

    // out needs length × 4 doubles; the line's padding reads as zero.
    void run(double* line, int64_t length, double* out) const {
        for (int64_t i = 0; i < length; ++i) {
            double acc[4] = {};
            for (int64_t k = -radius; k <= radius; ++k) {
                const int64_t at = i + k;
                if (at < 0 || at >= length) continue;
                const double w = weights[static_cast<size_t>(k < 0 ? -k : k)];
                for (int c = 0; c < 4; ++c) acc[c] += w * line[4 * at + c];
            }
            for (int c = 0; c < 4; ++c) out[4 * i + c] = acc[c];
        }
        std::copy(out, out + 4 * length, line);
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
    const int64_t longest = std::max(width, height);
    const size_t lineDoubles = static_cast<size_t>(4 * (longest + filter.pad));
    const size_t planeFloats = static_cast<size_t>(4 * width) * static_cast<size_t>(height);
    std::unique_ptr<double[]> line(new (std::nothrow) double[lineDoubles]);
    std::unique_ptr<double[]> spare(new (std::nothrow) double[static_cast<size_t>(4 * longest)]);
    std::unique_ptr<float[]> plane(new (std::nothrow) float[planeFloats]);
    if (!line || !spare || !plane) return false;
    auto row_of = [&](int64_t y) {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(first) + y * rowBytes);
    };
    auto run = [&](int64_t length) {
        std::fill(line.get() + 4 * length, line.get() + lineDoubles, 0.0);
        if constexpr (std::is_same_v<Filter, Sampled>) {
            filter.run(line.get(), length, spare.get());
        } else {
            filter.run(line.get(), length);
        }
    };
    // Rows into the float plane, then columns back into the pixels.
    for (int64_t y = 0; y < height; ++y) {
        const uint32_t* px = row_of(y);
        for (int64_t x = 0; x < width; ++x) {
            const uint32_t p = px[x];
            double* v = line.get() + 4 * x;
            v[0] = p >> 24;
            v[1] = p >> 16 & 0xFF;
            v[2] = p >> 8 & 0xFF;
            v[3] = p & 0xFF;
        }
        run(width);
        float* out = plane.get() + 4 * y * width;
        for (int64_t i = 0; i < 4 * width; ++i) out[i] = static_cast<float>(line[static_cast<size_t>(i)]);
    }
    for (int64_t x = 0; x < width; ++x) {
        for (int64_t y = 0; y < height; ++y) {
            const float* in = plane.get() + 4 * (y * width + x);
            double* v = line.get() + 4 * y;
            for (int c = 0; c < 4; ++c) v[c] = in[c];
        }
        run(height);
        for (int64_t y = 0; y < height; ++y) row_of(y)[x] = pack_premultiplied(line.get() + 4 * y);
    }
    return true;
}

}  // namespace

bool gaussian_blur_argb(uint32_t* first, int64_t rowBytes, int64_t width, int64_t height, double sigma) {
    if (!first || width < 1 || height < 1 || width > 65535 || height > 65535 || rowBytes < 4 * width) return false;
    if (!(sigma > 0.0)) return true;
    sigma = std::min(sigma, kMaxBlurSigma);
    if (sigma < kRecursiveFrom) return blur_with(Sampled(sigma), first, rowBytes, width, height);
    return blur_with(Recursive(sigma), first, rowBytes, width, height);
}
