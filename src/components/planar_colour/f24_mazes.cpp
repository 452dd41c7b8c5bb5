// The f24 lattice patterns: Mondrian rectangles (the family's default),
// the orthogonal maze, city blocks and the hexagonal maze. Each hands the
// scaled point to a cell colourer with its cell procedure and colour table;
// the colourer's R, G, B (0..255) become colour units and its value the
// coverage.
#include "colour/colour_tables.h"
#include "components/planar_colour/f24_components.h"
#include "components/planar_colour/rgba_block.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "noise/cell_colour_cycles.h"
#include "noise/cell_procedures.h"
#include "noise/maze_lattices.h"

namespace {

constexpr double kColourUnit = 0.03137254901960784;  // 8/255

const KVtables* tables_of(gfunc* node) { return &planar_world(node)->tables; }

// R, G, B and coverage from the colourer's result; coverage floored at
// floor (City Blocks has none).
inline void outputs(const vec4& v, double scale, double gain, double floor, double* o) {
    o[0] = v.x * scale;
    o[1] = v.y * scale;
    o[2] = v.z * scale;
    const double a = gain * v.w;
    o[3] = a < floor ? floor : a;
}
constexpr double kNoFloor = -1.0e308;

// The scale, gain and float table of Mondrian and City Blocks: the
// three-colour cycle (middle colour at 1/6), grey, white, black, then
// extra (or nothing), the remaining entries black.
void prepare_float_table(gfunc* node, double frequency, const float* extra) {
    F24MazeFloatWork& w = *work_as<F24MazeFloatWork>(node);
    const double p1 = node->params[0];
    w.colourScale = (p1 * 0.5 + 0.5) * kColourUnit;
    w.alphaGain = 4.0 * p1;
    w.frequency = frequency;
    for (auto& c : w.colours) c[0] = c[1] = c[2] = 0.0f;
    GetTripleFColorCycle(w.colours, node->params[1], 1);
    for (int c = 0; c < 3; ++c) {
        w.colours[3][c] = 128.0f;
        w.colours[4][c] = 255.0f;
        if (extra) w.colours[6][c] = extra[c];
    }
}

void prepare_vec_table(gfunc* node, int flag) {
    F24MazeVecWork& w = *work_as<F24MazeVecWork>(node);
    const double p1 = node->params[0];
    w.colourScale = (p1 * 0.5 + 0.5) * kColourUnit;
    w.alphaGain = 4.0 * p1;
    GetTripleColorCycle(w.colours, node->params[1], flag);
    // The hexagonal maze's class-3 paths read entry 3: grey as in the other tables.
    w.colours[3] = {128.0, 128.0, 128.0};
}

// Mondrian and City Blocks: the cubic colourer at the work's lattice frequency.
void cubic_pattern(gfunc* node, short lane, CellProc proc, double sharpness, double floor) {
    const F24MazeFloatWork w = *work_as<F24MazeFloatWork>(node);
    const KVtables* t = tables_of(node);
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        vec4 v = {0.0, 0.0, 0.0, 0.0};
        fmazeColorCubic(t, w.frequency * x, w.frequency * y, 0.0, proc, w.colours, &v, sharpness);
        outputs(v, w.colourScale, w.alphaGain, floor, o);
    });
}

}  // namespace

// " Mondrian ".
void f24_mondrian(gfunc* node, short lane) { cubic_pattern(node, lane, LABTXT_mondrianRects, 8.0, -2.0); }

void f24_mondrian_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) prepare_float_table(node, node->params[2], nullptr);
}

// " City Blocks ": streets go below −2.
void f24_cityblock(gfunc* node, short lane) { cubic_pattern(node, lane, LABTXT_CityBblock, 6.0, kNoFloor); }

void f24_cityblock_hook(gfunc* node, short message, double*, double*, double*) {
    static constexpr float kStreet[3] = {64.0f, 64.0f, 64.0f};
    if (message == kMsgPrepare) prepare_float_table(node, 2.0 * node->params[2], kStreet);
}

// " Orthogonal Maze".
void f24_OMaze(gfunc* node, short lane) {
    const F24MazeVecWork w = *work_as<F24MazeVecWork>(node);
    const double f = node->params[2];
    const KVtables* t = tables_of(node);
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        vec4 v = {0.0, 0.0, 0.0, 0.0};
        fmazeColorOrtho(t, f * x, f * y, 0.0, LABTXT_omazeA, w.colours, &v);
        outputs(v, w.colourScale, w.alphaGain, -2.0, o);
    });
}

void f24_OMaze_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) prepare_vec_table(node, 1);
}

// " Hexagonal Maze": the triangular lattice of side 1/p3.
void f24_hexaMaze(gfunc* node, short lane) {
    const F24MazeVecWork w = *work_as<F24MazeVecWork>(node);
    const double f = node->params[2];
    const KVtables* t = tables_of(node);
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        const double h = y / 0.8660254;
        vec4 v = {0.0, 0.0, 0.0, 0.0};
        fmazeColorHexa(t, f * (x + 0.5 * h), f * h, 0.0, LABTXT_Hmaze, w.colours, &v, 1);
        outputs(v, w.colourScale, w.alphaGain, -2.0, o);
    });
}

void f24_hexaMaze_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) prepare_vec_table(node, 0);
}
