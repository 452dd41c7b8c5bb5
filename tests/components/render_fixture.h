// A tree of bound components in a test world, rendered into a small picture
// with a given number of bands (each band in its own lane): the bytes of the
// picture, for comparing band counts and runs.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "colour/pixel_buffer.h"
#include "engine/core/registry.h"
#include "engine/eval_fixture.h"
#include "engine/evaluation/render_job.h"

// A node of the world's tree bound to (type, id), with its fathers and selectors.
inline gfunc* bound_component(sfuncSystem* w, short type, short id, uint8_t level, std::initializer_list<gfunc*> fathers,
                              std::initializer_list<int16_t> selectors) {
    gfunc* n = evalfix::add(w, type, id, level, nullptr);
    n->world = w;
    n->tree = w;
    setFunc(n, type, id, 0);
    int i = 0;
    for (gfunc* f : fathers) n->fathers[i++] = f;
    i = 0;
    for (int16_t s : selectors) n->selectors[i++] = s;
    return n;
}

// Renders the world's tree into a 96 × 40 picture with the given band count.
inline std::vector<uint8_t> render_bands(sfuncSystem* w, int bands) {
    AccessPix p{};
    QZ_AllocateRenderBuffer(&p, 96, 40, 32);
    KV_SetRenderBands(bands);
    renderjob jobs[kRenderJobs] = {};
    SetUpRender(w, &jobs[0], nullptr, nullptr, nullptr);
    jobs[0].picture = &p;
    findRenderMetrics(&jobs[0], 1);
    w->structureChanged = 1;
    EXPECT_EQ(KV_MultiProcRender(jobs, 0), kRenderFinished);
    const uint8_t* b = static_cast<const uint8_t*>(p.base);
    std::vector<uint8_t> bytes(b, b + size_t(p.rowBytes) * p.height);
    QZ_DisposeAccessPix(&p);
    return bytes;
}
