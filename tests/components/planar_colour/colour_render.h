// The planar-colour render check: a world set up for rendering with the
// component tables, and a picture rendered at one band and at eight that
// must agree bit for bit (every output of the master hashed into its pixel).
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "components/band_render.h"
#include "components/component_world.h"
#include "engine/eval_fixture.h"

namespace colourrender {

inline void prepare_world(sfuncSystem* w) {
    evalfix::init_world(w);
    prepare_component_world(w, 40.0);
    for (LaneRecord& lane : w->lanes)
        for (double& v : lane.masterInputs[3]) v = 1.25;
}

inline void expect_same_at_one_and_eight_bands(sfuncSystem* w, const char* what) {
    const std::vector<uint8_t> one = bandrender::render_bytes(w, 1);
    ASSERT_FALSE(one.empty()) << what;
    // The picture shows the component: many different pixels.
    std::set<uint32_t> distinct;
    for (size_t i = 0; i + 4 <= one.size(); i += 4) distinct.insert(uint32_t(one[i]) | uint32_t(one[i + 1]) << 8);
    EXPECT_GT(distinct.size(), 20u) << what;
    EXPECT_EQ(bandrender::render_bytes(w, 8), one) << what;
}

}  // namespace colourrender
