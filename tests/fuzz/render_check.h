// The render every accepted hostile file must survive in the render fuzz
// targets: 256 pixels with no antialias, on two bands so that two lanes run
// at once. Pictures narrower than 32 columns render in one band, so the 256
// pixels are 32 × 8 rather than 16 × 16. A document may legally ask for
// more work than any budget (holders of holders of deep octave sums): the
// render takes a deadline, as the previews do, and stopping there is a
// proper end; anything else but finishing fails. libFuzzer's per-input time
// limit turns a hang past the deadline into a failure, and its leak check
// makes the render free what it took.
#pragma once

#include <cstdlib>

#include "colour/pixel_buffer.h"
#include "engine/core/world.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_job.h"

inline constexpr int kFuzzRenderWidth = kMinSplitWidth;
inline constexpr int kFuzzRenderHeight = 256 / kFuzzRenderWidth;
inline constexpr double kFuzzRenderSeconds = 2.0;

inline void render_small_picture(sfuncSystem* world) {
    if (world->count < 1) return;  // an empty tree has nothing to render
    KV_SetRenderBands(2);
    renderjob jobs[kRenderJobs] = {};
    AccessPix picture{};
    world->structureChanged = 1;
    const Rect destination{0, 0, kFuzzRenderHeight, kFuzzRenderWidth};
    if (!Korvane_SetUpQuartzRender(nullptr, jobs, world, destination, kFuzzRenderWidth, kFuzzRenderHeight, &picture))
        std::abort();
    KV_SetRenderDeadline(&jobs[0], kFuzzRenderSeconds);
    const int result = KV_MultiProcRender(jobs, 0);
    if (result != kRenderFinished && result != kRenderDeadlinePassed) std::abort();
    QZ_DisposeAccessPix(&picture);
}
