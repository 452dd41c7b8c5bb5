/*
 * Provides a kernel that logs its calls into one shared record, and the fixture that forgets the
 * effects start-up around each test. The record outlives a test, so clear it before counting.
 */
#include "effect_test_helpers.h"

#include "effects/effects_startup.h"

KernelRecord& kernel_record() {
    static KernelRecord r;
    return r;
}

namespace {

void record_prepare(const KernelCall& call, KernelState*) {
    KernelRecord& r = kernel_record();
    std::lock_guard<std::mutex> hold(r.lock);
    ++r.prepares;
    for (int i = 0; i < call.valueCount; ++i) r.values.push_back(call.values[i]);
    for (int i = 0; i < call.samplerCount; ++i) {
        r.regions.push_back(call.samplers[i]->region);
        r.supplied.push_back(call.samplers[i]->pixels);
    }
}

// The lock covers only the log entry, so rows rendered on several threads can copy their pixels
// side by side. A missing first sampler, or a pixel it does not have, gives transparent black.
void record_row(const KernelState&, const Sampler* const* s, float* out, int64_t x, int64_t y, int64_t n) {
    {
        KernelRecord& r = kernel_record();
        std::lock_guard<std::mutex> hold(r.lock);
        r.rows.push_back({x, y, n, 1});
    }
    for (int64_t i = 0; i < n; ++i) {
        const float4 p = s[0] && s[0]->has(x + i, y) ? s[0]->pixel(x + i, y) : float4{0, 0, 0, 0};
        out[4 * i] = p.r;
        out[4 * i + 1] = p.g;
        out[4 * i + 2] = p.b;
        out[4 * i + 3] = p.a;
    }
}

}  // namespace

const FilterKernel kRecordingKernel{"recording", record_prepare, record_row};

void KeptInstancesTest::SetUp() {
    EffectTest::SetUp();
    forget_effects_startup();
    CIEffect_PreloadFiltersFrom("/nonexistent-folder");
}

void KeptInstancesTest::TearDown() {
    forget_effects_startup();
    EffectTest::TearDown();
}
