// The render every accepted hostile file must survive in the render fuzz
// targets: 16 × 16 pixels, no antialias, two bands (so two lanes run at
// once). libFuzzer's per-input time limit turns a hang into a failure, and
// its leak check makes the render free what it took.
#pragma once

#include <cstdlib>

#include "colour/pixel_buffer.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_job.h"
#include "engine/core/world.h"

inline void render_small_picture(sfuncSystem* world) {
    if (world->count < 1) return;  // an empty tree has nothing to render
    KV_SetRenderBands(2);
    renderjob jobs[kRenderJobs] = {};
    AccessPix picture{};
    world->structureChanged = 1;
    if (!Korvane_SetUpQuartzRender(nullptr, jobs, world, Rect{0, 0, 16, 16}, 16, 16, &picture)) std::abort();
    if (KV_MultiProcRender(jobs, 0) != kRenderFinished) std::abort();
    QZ_DisposeAccessPix(&picture);
}
