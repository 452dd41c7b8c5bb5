// One bound picture component (PlanarNode) reading slot 0 of its world,
// evaluated at picture coordinates: with p1 = 2π/height a plane unit is one
// pixel, so the point (px, py) of the picture is x = px − cx, y = cy − py.
#pragma once

#include <cmath>
#include <vector>

#include "components/picture_slots.h"
#include "components/planar/planar_fixture.h"

struct PictureNode : PlanarNode {
    PictureNode(short type, short id) : PlanarNode(type, id) {}
    ~PictureNode() {
        free_component_memory(node.get());
        for (PMinput& in : world->inputs) {
            in.frameCount = 0;  // a test may have dressed a picture as a movie
            in.kind = in.pix.base ? kKindOwnedPicture : 0;
            clear_PMinput(&in);
        }
    }
    PMinput& slot() { return world->inputs[0]; }
    void prepare() { SendHandlerMessage(node.get(), kMsgPrepare); }
    // Parameters 2 and 3 as given, p1 making a plane unit one pixel; prepares.
    void pixel_units(double p2, double p3) { set(2 * 3.141592653589793 / slot().pix.height, p2, p3); }
    // Output o at picture point (px, py) of a picture centred on (cx, cy).
    double at_pixel(double px, double py, double cx, double cy, int o = 0) { return at(px - cx, cy - py, o); }
    double at_pixel(double px, double py, int o = 0) {
        return at_pixel(px, py, slot().pix.width / 2.0, slot().pix.height / 2.0, o);
    }
    const AccessPix* copy() const { return static_cast<const AccessPix*>(node->auxMemory); }
    std::vector<uint32_t> copy_words() const {
        std::vector<uint32_t> out;
        const AccessPix* c = copy();
        if (!c) return out;
        for (int r = 0; r < c->height; ++r)
            for (int k = 0; k < c->width; ++k)
                out.push_back(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(c->base) + size_t(r) * c->rowBytes)[k]);
        return out;
    }
};
