// Renders a world through KV_MultiProcRender at a given band count and
// returns the picture's bytes, every output of the master hashed into its
// pixel, so that two renders compare bit for bit in all five outputs.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "colour/pixel_buffer.h"
#include "engine/evaluation/block_evaluation.h"
#include "engine/evaluation/render_job.h"
#include "engine/core/world.h"

namespace bandrender {

// Every bit of the master's five outputs reaches the pixel.
inline void hash_outputs(gfunc* master, short lane, sfuncSystem*, uint32_t* pixels) {
    const LaneSlot& s = master->lanes[lane];
    for (int k = 0; k < kBlock; ++k) {
        uint64_t h = 1469598103934665603ull;
        for (int c = 0; c < kMaxOutputs; ++c) {
            uint64_t bits;
            std::memcpy(&bits, &s.outputs[c][k], sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
        pixels[k] = uint32_t(h ^ (h >> 32));
    }
}

// The picture's bytes at `bands` render bands (the band count is restored).
inline std::vector<uint8_t> render_bytes(sfuncSystem* w, int bands, unsigned width = 67, unsigned height = 19) {
    const ColourShaders shaders = gColourShaders;
    const int previousBands = KV_RenderBands();
    gColourShaders.directRGB = hash_outputs;
    w->colorFunc = hash_outputs;
    KV_SetRenderBands(bands);
    AccessPix p{};
    QZ_AllocateRenderBuffer(&p, width, height, 32);
    renderjob jobs[kRenderJobs] = {};
    SetUpRender(w, &jobs[0], nullptr, nullptr, nullptr);
    jobs[0].picture = &p;
    findRenderMetrics(&jobs[0], 1);
    w->structureChanged = 1;
    std::vector<uint8_t> bytes;
    if (KV_MultiProcRender(jobs, 0) == kRenderFinished) {
        const uint8_t* b = static_cast<const uint8_t*>(p.base);
        bytes.assign(b, b + size_t(p.rowBytes) * p.height);
    }
    QZ_DisposeAccessPix(&p);
    KV_SetRenderBands(previousBands);
    gColourShaders = shaders;
    return bytes;
}

}  // namespace bandrender
