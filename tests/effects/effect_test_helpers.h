// Helpers of the effect tests: captured diagnostics, small pictures, a
// recording kernel and fresh class-wide kernel slots.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "effects/effect_image.h"
#include "effects/filter_classes.h"

// Collects the diagnostic lines while it lives.
struct CapturedDiagnostics {
    std::vector<std::string> lines;
    std::mutex lock;
    CapturedDiagnostics() {
        set_effect_diagnostic_sink([this](const std::string& s) {
            std::lock_guard<std::mutex> hold(lock);
            lines.push_back(s);
        });
    }
    ~CapturedDiagnostics() { set_effect_diagnostic_sink(nullptr); }
};

// Every test starts with empty kernel slots and no hooks.
class EffectTest : public ::testing::Test {
protected:
    void SetUp() override { reset_filter_kernel_slots(); }
    void TearDown() override {
        reset_filter_kernel_slots();
        set_filter_construction_observer(nullptr);
        set_effect_render_threads(8);
    }
};

// Tests on the kept instances: a fresh start-up (no environment maps) for
// each test, forgotten afterwards.
class KeptInstancesTest : public EffectTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A w × h picture over (x, y) whose pixel (i, j) (plane indices) is f(i, j),
// premultiplied.
inline EffectImageRef picture(PixelRect r, const std::function<float4(int64_t, int64_t)>& f) {
    std::vector<float> px(size_t(4 * r.w * r.h));
    for (int64_t j = 0; j < r.h; ++j)
        for (int64_t i = 0; i < r.w; ++i) {
            const float4 p = f(r.x + i, r.y + j);
            float* q = px.data() + 4 * (j * r.w + i);
            q[0] = p.r;
            q[1] = p.g;
            q[2] = p.b;
            q[3] = p.a;
        }
    return image_of_pixels(r, std::move(px));
}

inline EffectImageRef flat_picture(PixelRect r, float4 c) {
    return picture(r, [c](int64_t, int64_t) { return c; });
}

inline EffectPixels render(const EffectImageRef& img, PixelRect r) {
    EffectPixels px;
    EXPECT_TRUE(render_effect_image(img, r, &px));
    return px;
}

inline float4 pixel_at(const EffectPixels& px, int64_t i, int64_t j) {
    const float* p = px.at(i, j);
    return {p[0], p[1], p[2], p[3]};
}

// A kernel that records what it receives: its values, its samplers'
// regions and supplied pixels, and the destination rows; it writes the
// pixel of its first sampler (or zeros).
struct KernelRecord {
    std::mutex lock;
    int prepares = 0;
    std::vector<EffectValue> values;
    std::vector<EffectRect> regions;
    std::vector<PixelRect> supplied;
    std::vector<PixelRect> rows;  // each row as (x, y, n, 1)
    void clear() {
        prepares = 0;
        values.clear();
        regions.clear();
        supplied.clear();
        rows.clear();
    }
};
KernelRecord& kernel_record();
extern const FilterKernel kRecordingKernel;
