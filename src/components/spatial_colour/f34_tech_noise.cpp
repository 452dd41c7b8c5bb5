/*
 * Turns three parameters into a solid lattice texture: the first picks a mode, the second drives
 * its colours and the third its frequency. On the prepare message the hook looks the mode up in a
 * constant table and leaves the kernel in the node's procSlot and the frequency, colour table and
 * s value in its WallsWork. The evaluation function then hands whole blocks to the shared
 * lattice_texture_block, passing only node, lane, shift and seed choice. Preparation therefore has
 * to come before evaluation, and again after a parameter changes, or the samples would not follow
 * the parameters.
 */
#include "components/spatial_colour/f34_tech_noise.h"

#include <cmath>

#include "components/shared/mode_selector.h"
#include "components/shared/sharp_smooth_label.h"
#include "components/spatial_colour/f34_walls.h"
#include "components/spatial_colour/lattice/building_generators.h"
#include "components/spatial_colour/lattice/city_colours.h"
#include "components/spatial_colour/lattice/tech_kernels.h"
#include "engine/core/handler_messages.h"
#include "noise/cell_colour_cycles.h"

namespace {

// Selects which colour-cycle function fills the table, and with it how the numbers step, a, b and
// c of a mode are read.
enum class Table { G16, G8 };

// One mode: kernel, colour recipe (G16(step, b1, b2, b3) or G8(step,
// span, base)), lattice units per unit of p3, and the patchwork walks.
struct TechMode {
    // Null only in kFallback, where the hook chooses a kernel by another route.
    LatticeProc3D kernel;
    Table table;
    // For G16 a, b and c are the three bases. For G8 a is the span and b the base, while c is not
    // passed on and stays 0.
    double step, a, b, c;
    // Multiplied by parameter 3 to give the frequency: at the default of 2, a mode with 2 units
    // gets 4 and a patchwork mode with 64 units gets 128.
    double unitsPerP3;
    // Null except in modes 24 to 29, the patchwork cities.
    const PatchworkPaths* paths;
};

// The index is the mode number and two neighbours share a kernel, so mode 11 is kernel 5,
// LABTXT3D_TA, in its odd variant. The two rows of a pair may still differ in colour: mode 10
// steps by 0.04 over a span of 255, mode 11 by 0.25 over 200. The order has to agree with the name
// list used for the label, and the 30 rows with kTechNoiseKernels = 15 and with the upper bound 29
// of the component's first parameter.
constexpr TechMode kModes[30] = {
    {LABTXT3D_A, Table::G16, 0.065, 0.02, 0.01, 0.005, 2, nullptr},
    {LABTXT3D_A, Table::G16, 0.065, 0.02, 0.01, 0.005, 2, nullptr},
    {LABTXT3D_CubeGrid, Table::G8, 0.0625, 192, 0.5, 0, 2, nullptr},
    {LABTXT3D_CubeGrid, Table::G8, 0.0625, 128, 0.5, 0, 2, nullptr},
    {LABTXT3D_BuildA, Table::G8, 0.032, 200, 0.5, 0, 4, nullptr},
    {LABTXT3D_BuildA, Table::G8, 0.032, 200, 0.5, 0, 4, nullptr},
    {LABTXT3D_BuildB, Table::G8, 0.015, 128, 0.5, 0, 4, nullptr},
    {LABTXT3D_BuildB, Table::G8, 0.015, 128, 0.5, 0, 4, nullptr},
    {LABTXT3D_BuildV1, Table::G8, 0.0625, 128, 0.5, 0, 4, nullptr},
    {LABTXT3D_BuildV1, Table::G8, 0.0625, 128, 0.5, 0, 4, nullptr},
    {LABTXT3D_TA, Table::G8, 0.04, 255, 0.5, 0, 2, nullptr},
    {LABTXT3D_TA, Table::G8, 0.25, 200, 0.5, 0, 2, nullptr},
    {LABTXT3D_TB, Table::G8, 0.1, 65, 0.35, 0, 2, nullptr},
    {LABTXT3D_TB, Table::G8, 0.25, 128, 0.1, 0, 2, nullptr},
    {LABTXT3D_TC, Table::G8, 0.125, 128, 0.25, 0, 2, nullptr},
    {LABTXT3D_TC, Table::G8, 0.25, 255, 0.5, 0, 2, nullptr},
    {LABTXT3D_City, Table::G16, 0.0625, 0.25, 0.5, 0.75, 2, nullptr},
    {LABTXT3D_City, Table::G16, 0.0625, 0.25, 0.5, 0.75, 2, nullptr},
    {LABTXT3D_Mayan, Table::G16, 0.0625, 0.25, 0.5, 0.75, 2, nullptr},
    {LABTXT3D_Mayan, Table::G16, 0.0625, 0.25, 0.5, 0.75, 2, nullptr},
    {LABTXT3D_ASigns, Table::G8, 0.125, 192, 0.5, 0, 2, nullptr},
    {LABTXT3D_ASigns, Table::G8, 0.08, 192, 0.5, 0, 2, nullptr},
    {LABTXT3D_BSigns, Table::G8, 0.125, 192, 0.5, 0, 2, nullptr},
    {LABTXT3D_BSigns, Table::G8, 0.08, 192, 0.5, 0, 2, nullptr},
    {LABTXT3D_Patchwork_City1, Table::G8, 0.08, 192, 0.5, 0, 64, &kPatchwork1},
    {LABTXT3D_Patchwork_City1, Table::G8, 0.08, 192, 0.5, 0, 64, &kPatchwork1},
    {LABTXT3D_Patchwork_City2, Table::G8, 0.06, 192, 0.5, 0, 64, &kPatchwork2},
    {LABTXT3D_Patchwork_City2, Table::G8, 0.06, 192, 0.5, 0, 64, &kPatchwork2},
    {LABTXT3D_Patchwork_City3, Table::G8, 0.06, 192, 0.5, 0, 64, &kPatchwork3},
    {LABTXT3D_Patchwork_City3, Table::G8, 0.06, 192, 0.5, 0, 64, &kPatchwork3},
};
// What a mode outside 0..29 builds: G8(0.25, 255, 0.5) over entries 0..7.
constexpr TechMode kFallback = {nullptr, Table::G8, 0.25, 255, 0.5, 0, 2, nullptr};

// This and the frequency below equal the defaults in the component's table row; change them
// together.
constexpr double kDefaultColourCycle = 0.25;
constexpr double kDefaultFrequency = 2.0;
// The lattice sits 0.4375 unit below the scaled point.
constexpr double kLatticeShift = 0.4375;

// Replaces NaN and both infinities only. Zero and negative values are finite and pass unchanged.
double finite_or(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// Fills the colours first, then lets a patchwork mode put its paths into the same table, so the
// two steps must keep this order.
void fill_table(fvector3d* table, const TechMode& mode, double p2) {
    // The cast relies on fvector3d being exactly three consecutive floats, as the colour functions
    // index the table as rows of three.
    auto* entries = reinterpret_cast<float(*)[3]>(table);
    if (mode.table == Table::G16)
        Get16ColorCycle(entries, p2, mode.step, mode.a, mode.b, mode.c);
    else
        Get8ColorCycle(entries, p2, mode.step, mode.a, mode.b);
    if (mode.paths) fill_patchwork_paths(table, *mode.paths, p2);
}

}  // namespace

// Answers two messages and ignores the rest. The three pointers are unnamed because the hook reads
// its parameters from the node.
void f34_procTechNoises_hook(gfunc* node, short message, double*, double*, double*) {
    switch (message) {
        // Supplies the text for parameter 1, whose label in the component table is empty, from the
        // parameter as it stands.
        case kMsgParam1: sharp_smooth_label(node, kTechNoiseNames, node->params[0], kTechNoiseKernels); break;
        case kMsgPrepare: {
            WallsWork& w = *work_as<WallsWork>(node);
            const double p2 = finite_or(node->params[1], kDefaultColourCycle);
            const double p3 = finite_or(node->params[2], kDefaultFrequency);
            // NaN has no integer value, so it is caught before the selector and becomes 65535,
            // which is beyond the last mode and leads to kFallback.
            const uint16_t m = std::isnan(node->params[0]) ? uint16_t(0xFFFF) : selector_mode(node->params[0]);
            w.colourValue = p2;
            // Parity is taken before the range test, so an out-of-range mode gets a value too:
            // 65535 is odd and gives 1.5.
            w.s = m % 2 != 0 ? 1.5 : 6.0;
            // m is unsigned, so this single comparison guards both ends of the array.
            const TechMode& mode = m < 30 ? kModes[m] : kFallback;
            w.f = mode.unitsPerP3 * p3;
            fill_table(w.table, mode, p2);
            // The fallback has no kernel, so a node prepared earlier keeps the one it had, now
            // with the fallback's colours and frequency, and a node with an empty slot gets the
            // kernel of mode 0. The slot holds a generic function pointer, which must be cast back
            // to LatticeProc3D before it is called.
            if (mode.kernel)
                node->procSlot = reinterpret_cast<AnyProc>(mode.kernel);
            else if (!node->procSlot)
                node->procSlot = reinterpret_cast<AnyProc>(kModes[0].kernel);
            break;
        }
        default: break;
    }
}

// Mode and parameters are not looked at here, so the per-block work does not repeat the table
// lookup or the colour build.
void f34_procTechNoises(gfunc* node, short lane) { lattice_texture_block(node, lane, kLatticeShift, LatticeSeed::Zero); }
