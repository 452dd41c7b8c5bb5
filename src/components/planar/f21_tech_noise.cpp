// " Tech Noise #": technological height patterns. The plane, scaled by F,
// is cut into lattice cells; a cell procedure gives each cell a height and
// the four cells around the point are blended with a smoothstep sharpened
// by S, so the picture is flat-topped blocks with short ramps. The mode
// (p1, 0..37) picks one of 19 cell procedures and, by its parity, a sharp
// or a smooth ramp.
//
// Message 8 keeps the procedure in the node's procedure slot. Evaluation
// picks the loop made for that procedure once per block, so the four cell
// calls of each sample are direct calls the compiler can inline.
#include <array>
#include <cstdint>
#include <iterator>
#include <utility>

#include "components/planar/f21_components.h"
#include "components/planar/planar_block.h"
#include "components/shared/sharp_smooth_label.h"
#include "components/spatial_colour/lattice/city_plans.h"
#include "components/spatial_colour/lattice/tech_cells.h"
#include "components/spatial_colour/lattice/tower_plots.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "platform/numeric.h"

namespace {

// Work values of message 8: the sharpness, the lattice frequency and the
// index of the cell procedure below.
struct TechWork {
    double s;
    double f;
    int32_t cell;
};

// The cell procedure of each mode pair, in the order of string list 2103.
constexpr LatticeProc2D kCells[] = {
    LABTXT_CityA,          LABTXT_mondrian,    LABTXT_TEK_AlienSigns,     LABTXT_TEK_grid,
    LABTXT_TEK_Maze,       LABTXT_TEK_D,       LABTXT_TEK_sparce,         LABTXT_TEK_corail,
    LABTXT_TEK_BuildA,     LABTXT_TEK_BuildB,  LABTXT_TEK_computerdots,   LABTXT_StreetsNetwork,
    LABTXT_StreetsMask,    LABTXT_SparceCity,  LABTXT_InsectCity,         LABTXT_HighRiseCity,
    LABTXT_TEK_randomsymbuild, LABTXT_TEK_lines, LABTXT_TEK_groundmarks,
};
constexpr int kCellCount = static_cast<int>(std::size(kCells));
constexpr int kModeCount = 2 * kCellCount;
constexpr short kModeNames = 2103;

// Sharpness and lattice units per unit of p3 of each mode.
struct TechMode {
    double s, unitsPerP3;
};
constexpr TechMode kModes[kModeCount] = {
    {8, 8}, {2, 8}, {8, 8}, {2, 8}, {6, 2}, {2, 2}, {6, 2}, {2, 2}, {6, 2}, {2, 2},  // 0..9
    {6, 2}, {2, 2}, {6, 4}, {2, 4}, {7, 2}, {1, 2}, {8, 2}, {2, 2}, {2, 4}, {1, 4},  // 10..19
    {6, 2}, {1, 2}, {8, 4}, {2, 4}, {8, 4}, {1, 4}, {8, 8}, {1, 8}, {2, 4}, {1, 4},  // 20..29
    {8, 8}, {2, 8}, {8, 4}, {2, 4}, {2, 4}, {1, 4}, {4, 4}, {1, 4},                  // 30..37
};

// One block through the loop made for the cell procedure Cell.
template <LatticeProc2D Cell>
void tech_block(gfunc* node, short lane, const TechWork& w) {
    const KVtables* t = &planar_world(node)->tables;
    const double s = w.s, f = w.f, a = node->params[1];
    // A lambda naming the procedure: each corner is a direct call.
    const auto cell = [](const KVtables* tt, int32_t i, int32_t j, int16_t* code) { return Cell(tt, i, j, code); };
    planar_loop(node, lane, [=](double x, double y) { return a * lattice_value2d(t, x * f, y * f, s, cell); });
}

using TechBlock = void (*)(gfunc*, short, const TechWork&);
template <size_t... K>
constexpr auto make_blocks(std::index_sequence<K...>) {
    return std::array<TechBlock, sizeof...(K)>{tech_block<kCells[K]>...};
}
constexpr auto kBlocks = make_blocks(std::make_index_sequence<kCellCount>{});

}  // namespace

// Message 8: m = trunc(p1) as a 16-bit number. A mode outside 0..37 draws
// the city plan with S = 6 and F = 2·p3 below 22, 4·p3 above.
void f21_procTechNoises_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgParam1) {
        mode_pair_label(node, kModeNames, node->params[0]);
        return;
    }
    if (message != kMsgPrepare) return;
    TechWork& w = *work_as<TechWork>(node);
    const double p3 = node->params[2];
    const int16_t m = static_cast<int16_t>(static_cast<uint16_t>(sat_trunc_i32(node->params[0])));
    if (m >= 0 && m < kModeCount) {
        w.s = kModes[m].s;
        w.f = kModes[m].unitsPerP3 * p3;
        w.cell = m / 2;
    } else {
        w.s = 6.0;
        w.f = (m < 22 ? 2.0 : 4.0) * p3;
        w.cell = 0;
    }
    node->procSlot = reinterpret_cast<AnyProc>(kCells[w.cell]);
}

void f21_procTechNoises(gfunc* node, short lane) {
    const TechWork& w = *work_as<TechWork>(node);
    const auto cell = reinterpret_cast<LatticeProc2D>(node->procSlot);
    if (w.cell >= 0 && w.cell < kCellCount && cell == kCells[w.cell]) return kBlocks[w.cell](node, lane, w);
    // A procedure set by other hands (or none yet): called through its pointer.
    const LatticeProc2D any = cell ? cell : kCells[0];
    const KVtables* t = &planar_world(node)->tables;
    const double s = w.s, f = w.f, a = node->params[1];
    planar_loop(node, lane, [=](double x, double y) { return a * lattice_value2d(t, x * f, y * f, s, any); });
}
