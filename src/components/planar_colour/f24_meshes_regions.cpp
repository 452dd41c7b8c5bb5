// The f24 random meshes (discs and shaded triangles on a jittered triangular
// lattice, coloured from the document's palette by their area) and region
// noises (crossing sticks, circular stars and slanted discs laid by the
// overlapping-region drivers). Both turn x and y into cells, so an empty y
// empties the sample as an empty x does.
#include <cmath>

#include "colour/colour_gradient.h"
#include "components/planar/planar_names.h"
#include "components/planar_colour/f24_components.h"
#include "components/planar_colour/rgba_block.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "noise/overlapping_regions.h"
#include "noise/random_meshes.h"
#include "noise/region_procedures.h"

namespace {

constexpr double kColourUnit = 0.03137254901960784;  // 8/255

struct MeshWork {
    double colourScale, alphaGain;
};

// The region record the drivers hand the region procedure, and the scales
// of the accumulated colour and height. Written on message 8 only: every
// render band reads the one record.
struct RegionWork {
    vec3 record[kRegionRecordEntries];
    double colourScale, alphaGain;
};

// The palette's colour at t × scale, into o[0..2]; a position that is no
// number reads the first colour.
inline void palette_colour(const KVtables* t, double pos, double scale, double* o) {
    double rgb[3];
    fvcolorgradient(&t->palette, pos == pos ? pos : 0.0, rgb);
    for (int c = 0; c < 3; ++c) o[c] = rgb[c] * scale;
}

// The block loop of a mesh: cover(tables, X, Y, variance, gain, &pos)
// gives the coverage at the point scaled by the frequency p3 and the
// palette position of its shape's colour.
template <typename Cover>
void mesh_noise(gfunc* node, short lane, Cover&& cover) {
    const MeshWork& w = *work_as<MeshWork>(node);
    const double variance = node->params[1], f = node->params[2];
    const KVtables* t = &planar_world(node)->tables;
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        double pos;
        o[3] = cover(t, f * x, f * y, variance, w.alphaGain, &pos);
        palette_colour(t, pos, w.colourScale, o);
    });
}

// A clear record with the scales, for the hooks to fill.
RegionWork& fresh_region_work(gfunc* node, double colourScale, double alphaGain) {
    RegionWork& w = *work_as<RegionWork>(node);
    w = {};
    w.colourScale = colourScale;
    w.alphaGain = alphaGain;
    return w;
}

// What the drivers and region procedures read of the lane: its relief pass
// flag, and the tables of the node's own world.
inline fractalsinfos region_lane(gfunc* node, short lane) {
    sfuncSystem* world = planar_world(node);
    fractalsinfos fi = world->lanes[lane].fractal;
    fi.tables = &world->tables;
    return fi;
}

// The block loop of a region noise: drive(fi, X, Y, record, acc) runs its
// drivers at the point scaled by the frequency p3 into a cleared
// accumulator, whose colour and height (less offset) the scales turn into
// the outputs.
template <typename Drive>
void region_noise(gfunc* node, short lane, double offset, Drive&& drive) {
    RegionWork& w = *work_as<RegionWork>(node);
    const double f = node->params[2];
    fractalsinfos fi = region_lane(node, lane);
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        vec4 acc = {0.0, 0.0, 0.0, 0.0};
        drive(&fi, f * x, f * y, w.record, &acc);
        o[0] = acc.x * w.colourScale;
        o[1] = acc.y * w.colourScale;
        o[2] = acc.z * w.colourScale;
        o[3] = w.alphaGain * (acc.w - offset);
    });
}

}  // namespace

// " Random Circles": the disc inscribed in each triangle.
void f24_Randomcircles(gfunc* node, short lane) {
    mesh_noise(node, lane, [](const KVtables* t, double X, double Y, double variance, double gain, double* pos) {
        return RandomCirclemesh(t, X, Y, variance, gain, pos);
    });
}

void f24_Randomcircles_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double p1 = node->params[0];
    *work_as<MeshWork>(node) = {(0.25 * p1 + 0.5) * kColourUnit, 4.0 * p1};
}

// " Triangle Random Mesh": each triangle shaded by the distance to its edges.
void f24_Randomtriangles(gfunc* node, short lane) {
    mesh_noise(node, lane, [](const KVtables* t, double X, double Y, double variance, double gain, double* pos) {
        return gain * RandomTrimesh(t, X, Y, variance, pos);
    });
}

void f24_Randomtriangles_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double p1 = node->params[0];
    *work_as<MeshWork>(node) = {(0.5 * p1 + 0.5) * kColourUnit, 8.0 * p1};
}

// " Random sticks ": two eight-lattice layers of crossing sticks; a point
// no stick covers has coverage −1.
void f24_RegionA(gfunc* node, short lane) {
    const double p1 = node->params[0];
    region_noise(node, lane, 0.25, [&](fractalsinfos* fi, double X, double Y, vec3* record, vec4* acc) {
        fregionJitterOverlap8(fi, X, Y, p1, f2dregionSticks, record, acc);
        fregionJitterOverlap8(fi, X + 1273.3, Y + 7273.3, p1, f2dregionSticks, record, acc);
    });
}

void f24_RegionA_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double p2 = node->params[1];
    RegionWork& w = fresh_region_work(node, kColourUnit, 4.0);
    w.record[0] = {150.0, 130.0 - 30.0 * p2, 80.0 - 20.0 * p2};
    w.record[1] = {150.0 * p2, node->params[0], 0.0};
}

// " Color Stars": pairs of stars on four lattices, adding up where they overlap.
void f24_starfield(gfunc* node, short lane) {
    region_noise(node, lane, 0.0, [](fractalsinfos* fi, double X, double Y, vec3* record, vec4* acc) {
        fregionOverlap(fi, X, Y, 0.0, f2dregionStars, record, acc, 1);
    });
}

void f24_starfield_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double p2 = node->params[1];
    RegionWork& w = fresh_region_work(node, node->params[0] * kColourUnit, 4.0);
    w.record[0] = {100.0 * p2, 50.0 * p2, 0.0};
}

// " Slanted disk noise ": discs on four jittered lattices, each slanted by
// its own angle as far as p2 turns it. The drivers' size factor is stored
// in the record by message 8, once, rather than by every band at every
// block.
void f24_RegionB(gfunc* node, short lane) {
    const double p2 = node->params[1];
    region_noise(node, lane, 0.0, [&](fractalsinfos* fi, double X, double Y, vec3* record, vec4* acc) {
        fregionJitterOverlap4(fi, X, Y, p2, f2dregionArcNoise, record, acc);
    });
}

void f24_RegionB_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double p1 = node->params[0];
    RegionWork& w = fresh_region_work(node, (0.5 * p1 + 0.5) * kColourUnit, 4.0 * p1);
    w.record[7].z = 0.5;
}
