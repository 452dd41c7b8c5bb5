// " Tech Noise #" and " City Maps # (xziy)": a lattice texture chosen by
// the mode, evaluated at the four corners of the lattice cell that holds the
// scaled point and blended across it. Tech Noise colours the corners'
// codes from an eight-colour table and gives a coverage; City Maps hands
// the point, the smallest corner code and a height to later components.
//
// The texture is chosen once per block from the node's procedure slot, and
// a sample in the same cell as the sample before it reuses that sample's
// corners.
#include <cmath>

#include "components/planar_colour/f24_components.h"
#include "components/planar_colour/rgba_block.h"
#include "components/shared/sharp_smooth_label.h"
#include "components/spatial_colour/lattice/city_plans.h"
#include "components/spatial_colour/lattice/street_marks.h"
#include "components/spatial_colour/lattice/tower_plots.h"
#include "engine/core/handler_messages.h"
#include "noise/cell_colour_cycles.h"
#include "noise/maze_lattices.h"
#include "noise/noise_cell.h"
#include "noise/tech_textures.h"
#include "platform/numeric.h"

namespace {

constexpr double kColourUnit = 0.03137254901960784;  // 8/255
// The street plan's lattice sits 3 units off the scaled point.
constexpr double kStreetsOffset = 3.0;

// One mode of Tech Noise: texture, sharpness, lattice units per unit of p3
// and the colour table's step, grey span and grey base.
struct TechMode {
    LatticeProc2D texture;
    double sharpness, unitsPerP3, step, span, base;
};

constexpr TechMode kTechModes[kTechNoise2DModes] = {
    {LABTXT2D_A, 6, 4, 0.1, 255, 0.5},
    {LABTXT2D_A, 1, 4, 0.08, 200, 0.5},
    {LABTXT2D_CubeGrid, 5, 4, 0.0625, 192, 0.5},
    {LABTXT2D_CubeGrid, 1, 4, 0.0625, 128, 0.5},
    {LABTXT2D_BuildA, 5, 8, 0.032, 200, 0.5},
    {LABTXT2D_BuildA, 1, 8, 0.032, 200, 0.5},
    {LABTXT2D_BuildB, 8, 8, 0.015, 128, 0.5},
    {LABTXT2D_BuildB, 1, 8, 0.015, 128, 0.5},
    {LABTXT_City, 8, 4, 0.08, 128, 0.5},
    {LABTXT_City, 1, 4, 0.2, 128, 0.5},
    {LABTXT2D_TA, 6, 2, 0.145, 160, 0.5},
    {LABTXT2D_TA, 1, 2, 0.215, 160, 0.5},
    {LABTXT2D_Hgrid, 5, 2, 0.1, 65, 0.35},
    {LABTXT2D_Hgrid, 1, 2, 0.25, 128, 0.1},
    {LABTXT2D_Comput, 5, 2, 0.1, 255, 0.5},
    {LABTXT2D_Comput, 1, 2, 0.2, 255, 0.5},
    {LABTXT2D_Network, 5, 2, 0.125, 180, 0.5},
    {LABTXT2D_Network, 1, 2, 0.25, 160, 0.5},
    {LABTXT2D_Mayan, 5, 2, 0.0625, 128, 0.5},
    {LABTXT2D_Mayan, 1, 2, 0.125, 128, 0.5},
    {LABTXT2D_ASigns, 5, 2, 0.125, 192, 0.5},
    {LABTXT2D_ASigns, 1, 2, 0.08, 192, 0.5},
    {LABTXT2D_BSigns, 5, 2, 0.06, 100, 0.2},
    {LABTXT2D_BSigns, 1, 2, 0.05, 100, 0.2},
    {LABTXT_StreetsMarks, 2, 32, 0.0625, 100, 0.2},
    {LABTXT_StreetsMarks, 1, 32, 0.0625, 100, 0.2},
    {LABTXT_TEK_groundmarks, 2, 4, 0.0625, 100, 0.2},
    {LABTXT_TEK_groundmarks, 1, 4, 0.0625, 100, 0.2},
};
// The mode whose texture and table a first message 8 outside the list takes.
constexpr int kTechFallbackMode = 2;

struct CityMode {
    LatticeProc2D kernel;
    double sharpness, unitsPerP3;
};
constexpr CityMode kCityModes[kCityMapsModes] = {
    {LABTXT_CityA, 8, 8},       {LABTXT_CityA, 2, 8},       {LABTXT_CityB, 8, 8},
    {LABTXT_CityB, 1, 8},       {LABTXT_SparceCity, 16, 8}, {LABTXT_SparceCity, 1, 8},
    {LABTXT_InsectCity, 2, 4},  {LABTXT_InsectCity, 1, 4},  {LABTXT_HighRiseCity, 8, 8},
    {LABTXT_HighRiseCity, 2, 8},
};
constexpr CityMode kCityDefault = {LABTXT_CityA, 6, 8};

// The mode of p1, or −1 for a p1 that is no number.
int32_t mode_of(double p1) { return std::isnan(p1) ? -1 : sat_trunc_i32(p1); }

void set_texture(gfunc* node, LatticeProc2D texture) { node->procSlot = reinterpret_cast<AnyProc>(texture); }
LatticeProc2D texture_of(const gfunc* node) { return reinterpret_cast<LatticeProc2D>(node->procSlot); }

bool is_tech_texture(LatticeProc2D p) {
    for (const TechMode& m : kTechModes)
        if (m.texture == p) return true;
    return false;
}

// The table of a mode: four colours of the cycle of p2, four greys; the
// entries the colour codes may name past them stay black.
void fill_table(TechNoiseWork& w, const TechMode& mode, double p2) {
    for (auto& c : w.colours) c[0] = c[1] = c[2] = 0.0f;
    Get8ColorCycle(w.colours, p2, mode.step, mode.span, mode.base);
}

// The corners of the cell a sample lies in, kept while the samples of a
// block stay in that cell.
struct CellCorners {
    int32_t i = 0, j = 0;
    bool held = false;
    CubicCorners c;
    int16_t code[4];

    // Fetches the corners of cell (i, j) unless they are held: values and
    // codes in the order 00, 10, 01, 11, each code word first set to 0.
    bool fetch(const KVtables* t, LatticeProc2D texture, int32_t ci, int32_t cj) {
        if (held && ci == i && cj == j) return false;
        i = ci, j = cj, held = true;
        const int32_t i1 = lattice_next(ci), j1 = lattice_next(cj);
        const int32_t xs[4] = {ci, i1, ci, i1}, ys[4] = {cj, cj, j1, j1};
        for (int k = 0; k < 4; ++k) {
            code[k] = 0;
            c.v[k] = texture(t, xs[k], ys[k], &code[k]);
        }
        return true;
    }
};

}  // namespace

void f24_procTechNoises_hook(gfunc* node, short message, double*, double*, double*) {
    switch (message) {
        case kMsgParam1: mode_pair_label(node, kTechNoise2DNames, node->params[0]); break;
        case kMsgPrepare: {
            TechNoiseWork& w = *work_as<TechNoiseWork>(node);
            const int32_t k = mode_of(node->params[0]);
            const double p3 = node->params[2];
            w.sharpness = 5.0;
            w.frequency = 2.0 * p3;
            if (k >= 0 && k < kTechNoise2DModes) {
                const TechMode& mode = kTechModes[k];
                set_texture(node, mode.texture);
                w.sharpness = mode.sharpness;
                w.frequency = mode.unitsPerP3 * p3;
                fill_table(w, mode, node->params[1]);
            } else if (!is_tech_texture(texture_of(node))) {
                // A mode outside the list keeps the texture and table before
                // it; where there is none yet (or the slot holds what another
                // component left there), mode 2's.
                set_texture(node, kTechModes[kTechFallbackMode].texture);
                fill_table(w, kTechModes[kTechFallbackMode], node->params[1]);
            }
            w.offset = texture_of(node) == LABTXT_StreetsMarks ? kStreetsOffset : 0.0;
            break;
        }
        default: break;
    }
}

void f24_procTechNoises(gfunc* node, short lane) {
    const TechNoiseWork& w = *work_as<TechNoiseWork>(node);
    const LatticeProc2D texture = texture_of(node);
    const KVtables* t = &planar_world(node)->tables;
    // A pass that measures relief looks up no colour.
    const bool colour = planar_world(node)->lanes[lane].fractal.flag == 0;
    CellCorners corners;
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        if (!texture) {
            o[0] = o[1] = o[2] = o[3] = gINFINITY;
            return;
        }
        const NoiseCell cx = noise_cell(w.frequency * x + w.offset), cy = noise_cell(w.frequency * y + w.offset);
        if (corners.fetch(t, texture, cx.i, cy.i) && colour)
            for (int k = 0; k < 4; ++k) FPROCCOLOR(corners.c.rgb[k], w.colours, corners.code[k], nullptr);
        vec4 v;
        cubic_blend(corners.c, cubic_weight(cx.f, w.sharpness), cubic_weight(cy.f, w.sharpness), colour, &v);
        o[0] = v.x * kColourUnit;
        o[1] = v.y * kColourUnit;
        o[2] = v.z * kColourUnit;
        o[3] = 4.0 * v.w;
    });
}

void f24_CityNoises_hook(gfunc* node, short message, double*, double*, double*) {
    switch (message) {
        case kMsgParam1: mode_pair_label(node, kCityMapsNames, node->params[0]); break;
        case kMsgPrepare: {
            CityMapsWork& w = *work_as<CityMapsWork>(node);
            const int32_t k = mode_of(node->params[0]);
            const CityMode& mode = k >= 0 && k < kCityMapsModes ? kCityModes[k] : kCityDefault;
            w.amplitude = node->params[1];
            w.sharpness = mode.sharpness;
            w.frequency = mode.unitsPerP3 * node->params[2];
            set_texture(node, mode.kernel);
            break;
        }
        default: break;
    }
}

void f24_CityNoises(gfunc* node, short lane) {
    const CityMapsWork& w = *work_as<CityMapsWork>(node);
    const LatticeProc2D kernel = texture_of(node);
    const KVtables* t = &planar_world(node)->tables;
    CellCorners corners;
    double smallest = 0.0;
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        if (!kernel) {
            o[0] = o[1] = o[2] = o[3] = gINFINITY;
            return;
        }
        const NoiseCell cx = noise_cell(w.frequency * x), cy = noise_cell(w.frequency * y);
        if (corners.fetch(t, kernel, cx.i, cy.i)) {
            int16_t m = corners.code[0];
            for (int k = 1; k < 4; ++k) m = corners.code[k] < m ? corners.code[k] : m;
            smallest = m;
        }
        // The sharpness applies at every value, 1 and below included.
        vec4 v;
        cubic_blend(corners.c, cubic_weight(w.sharpness * cx.f, 1.0), cubic_weight(w.sharpness * cy.f, 1.0), false,
                    &v);
        o[0] = x;
        o[1] = y;
        o[2] = smallest;
        o[3] = w.amplitude * v.w;
    });
}
