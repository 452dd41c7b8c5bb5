// The four outputs of one f34 sample: the node evaluated with every sample
// of the block at (x, y, z), its first sample read back.
#pragma once

#include "components/spatial/spatial_fixture.h"

struct Out {
    double o[4];
};

inline Out outputs(SpatialNode& n, double x, double y, double z, short lane = 0) {
    n.at(x, y, z, 0, lane);
    Out r;
    for (int c = 0; c < 4; ++c) r.o[c] = n.node->lanes[lane].outputs[c][0];
    return r;
}
