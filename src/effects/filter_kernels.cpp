/*
 * Finds built-in kernels by name and supplies the noise tables their generators share. The lookup
 * walks a fixed list, while the tables are built on the first request and then reused for the rest
 * of the run.
 */
#include "effects/filter_kernels.h"

#include <memory>

#include "effects/filter_classes.h"

namespace {

const FilterKernel* const kBuiltins[] = {
    &kComposerKernel,     &kPremulKernel,         &kMaskGradKernel,         &kAlphaKeyerKernel, &kGamma3Kernel,
    &kRemap3Kernel,       &kIllumKernel,          &kIllumBKernel,           &kTurbulencesKernel, &kMirrorsKernel,
    &kAffineFeedBackKernel, &kAffineMirFeedBackKernel, &kNoiseKernel,        &kFractNoiseKernel, &kCloudsNoiseKernel,
    &kStarNoiseKernel,    &kGradKernel,
};

std::unique_ptr<KVtables> build_effect_tables() {
    auto t = std::make_unique<KVtables>();
    // A fixed shuffle (Fisher–Yates on a linear congruential sequence) so
    // the effects' patterns never depend on a document's seed.
    for (int i = 0; i < kPermSize; ++i) t->perm[i] = uint32_t(i);
    uint32_t state = 0x4B6F7276u;
    for (int i = kPermSize - 1; i > 0; --i) {
        state = state * 1664525u + 1013904223u;
        // Scales the top 24 bits of state to an index in 0..i without a modulo: with i = 255, a
        // 24-bit value of 8388608 gives j = 128.
        const int j = int((uint64_t(state >> 8) * uint64_t(i + 1)) >> 24);
        std::swap(t->perm[i], t->perm[j]);
    }
    derive_kv_tables(t.get());
    return t;
}

}  // namespace

const KVtables& effect_noise_tables() {
    // Initialising a local static is thread-safe, so concurrent first callers get the same
    // finished tables.
    static const std::unique_ptr<KVtables> tables = build_effect_tables();
    return *tables;
}

const FilterKernel* builtin_filter_kernel(std::string_view registeredName) {
    for (const FilterKernel* k : kBuiltins)
        if (registeredName == k->name) return k;
    return nullptr;
}
