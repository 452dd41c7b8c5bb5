#include "components/spatial_colour/f34_walls.h"

#include <cmath>

#include "components/shared/host_mask.h"
#include "components/shared/mode_selector.h"
#include "components/spatial_colour/lattice/kernel_colours.h"
#include "components/spatial_colour/lattice/wall_kernels.h"
#include "components/spatial_colour/spatial_colour_block.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "platform/numeric.h"

namespace {

// One mode: its kernel, the shade of its colour table (none for mode 0,
// whose kernel writes only greys), the blend sharpness and the lattice
// units per unit of parameter 3.
struct WallMode {
    LatticeProc3D kernel;
    bool table;
    double spread;
    int16_t saturation, lightness, step;
    double s;
    double unitsPerP3;
};

constexpr WallMode kModes[kWallModes] = {
    {LABTXT3D_StonesA, false, 0.0, 0, 0, 0, 1.0, 8.0},
    {LABTXT3D_StonesB, true, 0.06, 12, 130, 32, 1.0, 8.0},
    {LABTXT3D_StonesC, true, 0.03, 25, 120, 20, 1.0, 8.0},
    {LABTXT3D_StonesD, true, 0.05, 12, 160, 16, 1.0, 8.0},
    {LABTXT3D_bricksA, true, 0.02, 75, 128, 16, 1.0, 8.0},
    {LABTXT3D_bricksB, true, 0.02, 92, 84, 4, 1.0, 16.0},
    {LABWALL_ConcreteA, true, 0.02, 20, 100, 24, 1.0, 8.0},
    {LABWALL_ConcreteB, true, 0.02, 20, 100, 24, 1.0, 8.0},
    {LABWALL_ConcreteLines, true, 0.02, 20, 100, 24, 1.0, 8.0},
    {LABTXT3D_PlatesNWindow, true, 0.08, 20, 170, 10, 2.0, 8.0},
    {LABTXT3D_WhiteNWindow, true, 0.04, 16, 128, 24, 1.0, 8.0},
    {LABTXT3D_StonesNWindow, true, 0.04, 16, 128, 24, 1.0, 8.0},
    {LABTXT3D_CeramicsA, true, 0.04, 50, 100, 30, 1.5, 8.0},
    {LABTXT3D_MotifB, true, 0.04, 20, 128, 24, 1.5, 8.0},
    {LABTXT3D_MotifC, true, 0.04, 25, 128, 24, 1.5, 8.0},
    {LABWALL_ConcreteMix, true, 0.04, 30, 128, 24, 1.0, 8.0},
};

// Parameter defaults, taken by the work values when a stored parameter is
// not finite.
constexpr double kDefaultColourCycle = 0.045;
constexpr double kDefaultFrequency = 2.0;

double finite_or(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

void install_mode(gfunc* node, WallsWork& w, const WallMode& mode, double p3) {
    node->procSlot = reinterpret_cast<AnyProc>(mode.kernel);
    w.s = mode.s;
    w.f = mode.unitsPerP3 * p3;
    if (mode.table) Get16ColorsShade(w.table, w.colourValue, mode.spread, mode.saturation, mode.lightness, mode.step);
}

}  // namespace

LatticeProc3D wall_mode_kernel(int mode) { return kModes[mode].kernel; }

// Message 8: a mode outside 0..15 keeps the kernel and table chosen before,
// with the plain sharpness and scale; a node that never had a valid mode
// gets mode 0's kernel, so evaluation always has one.
void f34_procWalls_hook(gfunc* node, short message, double*, double*, double*) {
    switch (message) {
        case kMsgParam1: {
            // The name of trunc(p1) itself: a p1 whose 16-bit mode wraps
            // into the list is still shown as out of it.
            const double p1 = node->params[0];
            const int32_t m = std::isnan(p1) ? -1 : sat_trunc_i32(p1);
            selector_label(node, kWallModeNames, m >= 0 && m < kWallModes ? uint16_t(m) : uint16_t(kWallModes),
                           kWallModes);
            break;
        }
        case kMsgPrepare: {
            WallsWork& w = *work_as<WallsWork>(node);
            const double p3 = finite_or(node->params[2], kDefaultFrequency);
            w.colourValue = finite_or(node->params[1], kDefaultColourCycle);
            w.s = 1.0;
            w.f = 8.0 * p3;
            // NaN names no mode.
            const uint16_t m = std::isnan(node->params[0]) ? uint16_t(0xFFFF) : selector_mode(node->params[0]);
            if (m < kWallModes)
                install_mode(node, w, kModes[m], p3);
            else if (!node->procSlot)
                node->procSlot = reinterpret_cast<AnyProc>(kModes[0].kernel);
            break;
        }
        default: break;
    }
}

void lattice_texture_block(gfunc* node, short lane, double shift, LatticeSeed seedRule) {
    if (f34_skip_empty_block(node, lane)) return;
    const WallsWork& w = *work_as<WallsWork>(node);
    const sfuncSystem* world = component_world(node);
    const KVtables* t = &world->tables;
    auto kernel = reinterpret_cast<LatticeProc3D>(node->procSlot);
    if (!kernel) kernel = kModes[0].kernel;
    const fvector3d* table = f34_height_only(node, lane) ? nullptr : w.table;
    // The window seed: 1, unless the program runs with flag 0 and the host
    // hands a value per sample that is not empty (windows where it is 0.1
    // or more).
    const bool hostSeed = seedRule == LatticeSeed::Host;
    HostMaskReader host(world, lane, block_length(node));
    const bool fromHost = hostSeed && host.present();
    const int16_t plainSeed = hostSeed ? 1 : 0;
    const double f = w.f;
    spatial_loop_n_at<4>(node, lane, [&](int, double x, double y, double z, double* o) {
        const int16_t seed = fromHost ? int16_t(host.next_value(0.0) >= 0.1 ? 1 : 0) : plainSeed;
        LatticeSample rec{seed, 0, w.s, 0.0, 0.0, w.colourValue};
        fmazeCityTexture(t, x * f - shift, y * f - shift, z * f - shift, kernel, table, &rec);
        o[0] = finite_or_empty(rec.red * kF34ByteToColour);
        o[1] = finite_or_empty(rec.green * kF34ByteToColour);
        o[2] = finite_or_empty(rec.blue * kF34ByteToColour);
        o[3] = finite_or_empty(rec.value * 4.0);
    });
}

void f34_procWalls(gfunc* node, short lane) { lattice_texture_block(node, lane, 0.0, LatticeSeed::Host); }
