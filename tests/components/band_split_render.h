// A picture rendered whole and split into bands, for the tests that check
// a tree renders the same bytes however the columns are shared out.
#pragma once

#include <cstdint>
#include <vector>

#include "colour/pixel_buffer.h"
#include "engine/core/world.h"
#include "engine/evaluation/render_job.h"

namespace band_split {

struct Picture {
    AccessPix p{};
    Picture(unsigned w, unsigned h, int depth = 32) { QZ_AllocateRenderBuffer(&p, w, h, depth); }
    ~Picture() { QZ_DisposeAccessPix(&p); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    std::vector<uint8_t> bytes() const {
        const uint8_t* b = static_cast<const uint8_t*>(p.base);
        return {b, b + size_t(p.rowBytes) * p.height};
    }
};

// Renders the world's tree into p (split at the given column ends, or over
// the current band count), without antialiasing.
inline int render(sfuncSystem* w, AccessPix* p, const std::vector<uint16_t>& split = {}) {
    renderjob jobs[kRenderJobs] = {};
    SetUpRender(w, &jobs[0], nullptr, nullptr, nullptr);
    jobs[0].picture = p;
    findRenderMetrics(&jobs[0], 1);
    w->structureChanged = 1;
    if (split.empty()) return KV_MultiProcRender(jobs, 0);
    return KV_MultiProcRenderSplit(jobs, 0, split.data(), int(split.size()));
}

}  // namespace band_split
