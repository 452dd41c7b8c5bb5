// The detail limit of the planar noises: the lane's pixel scale, or the
// corrected pixel scale when the node feeding input 1 has component id 2
// (in whatever family): the scale divided by that node's p1, made positive,
// +∞ for a p1 of 0.
#pragma once

#include <cmath>
#include <limits>

#include "components/planar/planar_block.h"

inline double lane_pixel_scale(gfunc* node, short lane) { return planar_world(node)->lanes[lane].pixelScale; }

inline double corrected_pixel_scale(gfunc* node, short lane) {
    const double p = lane_pixel_scale(node, lane);
    const gfunc* father = node->fathers[0];
    if (!father || father->id != 2) return p;
    const double d = father->params[0];
    if (d == 0.0) return std::numeric_limits<double>::infinity();
    return std::fabs(p / d);
}
