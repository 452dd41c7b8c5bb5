// A tree of bound components in a test world, rendered into a small picture
// with a given number of bands (each band in its own lane): the bytes of the
// picture, for comparing band counts and runs.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "components/band_split_render.h"
#include "engine/core/registry.h"
#include "engine/eval_fixture.h"
#include "noise/octave_drivers.h"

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

// Every lane of the world with 16 octaves, the default octave settings, the
// world's tables and the given pixel scale.
inline void prepare_octave_lanes(sfuncSystem* w, double pixelScale) {
    for (LaneRecord& lane : w->lanes) {
        lane.fractal.octaves = 16;
        lane.fractal.tables = &w->tables;
        lane.pixelScale = pixelScale;
        Korvane_DefaultFractGlobals(&lane.fractal);
    }
}

// Renders the world's tree into a 96 × 40 picture with the given band count.
inline std::vector<uint8_t> render_bands(sfuncSystem* w, int bands) {
    band_split::Picture picture(96, 40);
    KV_SetRenderBands(bands);
    EXPECT_EQ(band_split::render(w, &picture.p), kRenderFinished);
    return picture.bytes();
}

// The world's tree renders one picture at one band and at eight, run after
// run, and the picture is not flat (more than 100 pixels differ from their
// left neighbour).
inline void expect_one_picture_at_one_and_eight_bands(sfuncSystem* w) {
    const std::vector<uint8_t> one = render_bands(w, 1);
    const std::vector<uint8_t> eight = render_bands(w, 8);
    const std::vector<uint8_t> again = render_bands(w, 8);
    EXPECT_EQ(one, eight);
    EXPECT_EQ(eight, again);
    int distinct = 0;
    for (size_t i = 4; i < one.size(); i += 4) distinct += std::memcmp(&one[i], &one[i - 4], 4) != 0;
    EXPECT_GT(distinct, 100);
}
