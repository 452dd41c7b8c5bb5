// One bound f25 node (see PlanarNode) in a world with the new-document
// colours, read as its five outputs at a point.
#pragma once

#include <algorithm>
#include <iterator>

#include "components/planar/planar_fixture.h"
#include "engine/shading/colour_functions.h"

struct F25Node : PlanarNode {
    explicit F25Node(short id) : PlanarNode(kF25, id) {
        std::copy(std::begin(kNewWorldShadingColours), std::end(kNewWorldShadingColours), world->shadingColours);
        SendHandlerMessage(node.get(), kMsgPrepare);
    }
    struct Out {
        double v[5];
        double operator[](int c) const { return v[c]; }
    };
    // The five outputs of lane 0 with every sample at (x, y).
    Out at5(double x, double y, short lane = 0) {
        at(x, y, 0, lane);
        Out o;
        for (int c = 0; c < 5; ++c) o.v[c] = node->lanes[lane].outputs[c][0];
        return o;
    }
    bool empty_at(double x, double y) {
        const Out o = at5(x, y);
        return std::all_of(std::begin(o.v), std::end(o.v), [](double v) { return v == gINFINITY; });
    }
    // Colour units of a 0..255 channel.
    static double unit(double c) { return c * 8.0 / 255; }
};
