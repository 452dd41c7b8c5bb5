// One bound f24 node (see PlanarNode) read as its four outputs at a point.
#pragma once

#include "components/planar/planar_fixture.h"

struct RgbaNode : PlanarNode {
    explicit RgbaNode(short id, double pixelScale = 400.0) : PlanarNode(kF24, id, pixelScale) {}
    struct Out {
        double v[4];
        double operator[](int c) const { return v[c]; }
    };
    // The four outputs of lane 0 with every sample at (x, y).
    Out at4(double x, double y) {
        at(x, y);
        Out o;
        for (int c = 0; c < 4; ++c) o.v[c] = node->lanes[0].outputs[c][0];
        return o;
    }
    bool empty_at(double x, double y) {
        const Out o = at4(x, y);
        return o[0] == gINFINITY && o[1] == gINFINITY && o[2] == gINFINITY && o[3] == gINFINITY;
    }
};
