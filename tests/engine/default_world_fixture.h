// The default world as the start-up makes it, for the tests of the
// start-up, the render entry points and the development renderer.
//
// The default tree is one " Ax+By+C" node at (f21, 0): x + y at its defaults.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/app_infos.h"
#include "engine/core/world.h"
#include "engine/world_fixture.h"
#include "engine/core/world_init.h"
#include "engine/editing/tree_lifecycle.h"
#include "platform/string_list.h"

namespace defworld {

// The height the default world gives pixel (x, y) of a w × h height map:
// the mean of four sub-samples half a step apart, each trunc(v × 4095.875)
// clamped to 0..65535, with v = x + y over −π..π on the short side.
inline double expected_height(int x, int y, int w, int h) {
    const double step = 2 * M_PI / std::min(w, h);
    auto height = [](double v) { return std::clamp(std::trunc(v * 4095.875), 0.0, 65535.0); };
    double sum = 0;
    for (double dx : {0.0, 0.5})
        for (double dy : {0.0, 0.5}) sum += height((x + dx - w / 2.0) * step + (h / 2.0 - y - dy) * step);
    return std::floor(sum / 4);
}

// Points the application folders at the shipped resources.
inline void use_shipped_resources() {
    gAppInfos.resourcesFolder = FSRef{resources_folder()};
    gAppInfos.presetsFolder = FSRef{resources_folder()};
}

// A world initialised by Korvane_worldinit (program flag 0). The start-up
// seeds the random generator from the clock's seconds: here the seconds
// are fixed, so two worlds made a second apart (one test's, on a loaded
// machine) draw the same noise.
struct DefaultWorld : TestWorld {
    DefaultWorld() {
        use_shipped_resources();
        const SecondsClock clock = gArbInitClock;
        gArbInitClock = [] { return int64_t(1); };
        Korvane_worldinit(get(), nullptr, 0);
        gArbInitClock = clock;
    }
};

}  // namespace defworld
