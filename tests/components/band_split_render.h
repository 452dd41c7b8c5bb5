// A picture rendered whole and split into bands, for the tests that check
// a tree renders the same bytes however the columns are shared out.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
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

// Renders the world's tree at 101×37 over one band, checks the picture has
// detail rather than one colour, then expects the same bytes from 2, 3 and 8
// bands under each of several column splits.
inline void expect_same_picture_in_bands(sfuncSystem* w) {
    KV_SetRenderBands(1);
    Picture reference(101, 37);
    ASSERT_EQ(render(w, &reference.p), kRenderFinished);
    const uint32_t* px = static_cast<const uint32_t*>(reference.p.base);
    const std::set<uint32_t> colours(px, px + 101 * 37);
    EXPECT_GT(colours.size(), 20u);  // a picture with detail, not one colour
    const std::vector<std::vector<uint16_t>> splits = {{}, {33, 67, 101}, {1, 2, 45, 46, 99, 101}, {97, 101}};
    for (int n : {2, 3, 8}) {
        for (const auto& s : splits) {
            KV_SetRenderBands(n);
            Picture pic(101, 37);
            EXPECT_EQ(render(w, &pic.p, s), kRenderFinished);
            EXPECT_EQ(pic.bytes(), reference.bytes()) << "bands " << n << " / " << s.size();
        }
    }
}

}  // namespace band_split
