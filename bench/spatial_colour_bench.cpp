// The spatial colour components through their node's evaluation function,
// block by block, against the same formulas written inline over the same
// points, in the same run; the 3D Looper against the same calls and input
// pointer swaps made inline.
//
// Targets: ratio ≥ 0.75 for " Color Circle", " z Random Polygons" and
// " Packed Max" (little work per sample), ≥ 0.9 for the looper and the
// octave textures (fractured rocks, green marble, multi bubbles, green
// bushes, at a pixel-size limit that lets 16 octaves run), ≥ 0.85 for the
// leaves and the grass against their sample formulas called directly and
// for " z Square LEDs", " 3D Cellular" and " z Strokes". The lattice sampler
// over a cheap kernel and a 16-colour table against the same eight kernel
// calls, conversions and blends inline: ≥ 0.85 through the kernel pointer,
// ≥ 0.95 for the template instantiated on the kernel.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "bench_ratio.h"
#include "bench_world.h"
#include "colour/colour_tables.h"
#include "components/spatial_colour/f34_components.h"
#include "components/spatial_colour/f34_texture_frame.h"
#include "components/spatial_colour/f34_vegetation.h"
#include "components/spatial_colour/f34_lights.h"
#include "components/spatial_colour/f34_painters.h"
#include "components/spatial_colour/lattice/lattice_kernel.h"
#include "components/spatial_colour/spatial_colour_block.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/core/tree.h"
#include "engine/core/world.h"
#include "noise/cell_procedures.h"
#include "noise/cellular3d.h"
#include "noise/kv_tables.h"
#include "noise/accumulating_drivers.h"
#include "noise/bubble_textures.h"
#include "noise/bush_textures.h"
#include "noise/lattice.h"
#include "noise/octave_drivers.h"
#include "noise/rock_textures.h"
#include "noise/texture_shapes.h"
#include "noise/noise_cell.h"

namespace {

// kRow has to be a multiple of kBlock. The loops step by kBlock and hand out pointers to whole
// blocks, so a remainder would make the last block read and write past the end of a row.
constexpr int kRow = 512;
constexpr int kRows = 4;
constexpr int kBlocks = kRow / kBlock;

// All benchmarks share these inputs and the single out buffer. out holds one row, so each of the
// kRows rows overwrites the one before it, on the node side and the inline side alike.
struct Fixture {
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    alignas(64) double xs[kRow];
    alignas(64) double ys[kRows][kRow];
    alignas(64) double zs[kRows][kRow];
    alignas(64) double out[4][kRow];
    // Three four-channel links per block, as a colour-producing father's outputs lie.
    alignas(64) double packed[3][kBlocks][4][kBlock];
    Fixture() {
        prepare_bench_world(world.get(), 256.0);
        // Gives x from -3.999 to about 3.985 in steps of 1/64. The 0.001 shift keeps samples off
        // exact lattice positions: i = 256 gives 0.001 rather than 0.
        for (int i = 0; i < kRow; ++i) xs[i] = (i - kRow / 2) * (8.0 / kRow) + 0.001;
        for (int r = 0; r < kRows; ++r)
            for (int i = 0; i < kRow; ++i) {
                // y is constant along a row (-1.9, -1.169, -0.438, 0.293) but is still stored per
                // sample, because the nodes read it through a block pointer like x and z.
                ys[r][i] = r * 0.731 - 1.9;
                // z swings between about -3 and 3 around the row number, so a run meets both signs
                // of z and formulas that branch or clamp on z take more than one path.
                zs[r][i] = 3.0 * std::sin(i * 0.01) + r;
            }
        for (int in = 0; in < 3; ++in)
            for (int b = 0; b < kBlocks; ++b)
                for (int c = 0; c < 4; ++c)
                    for (int k = 0; k < kBlock; ++k) {
                        // Sample number across the whole row, so the pattern of empty samples (0,
                        // 7, 14, ...) runs on over block borders instead of restarting in each
                        // block. The test does not involve c, so all four channels of such a
                        // sample are empty together.
                        const int i = b * kBlock + k;
                        // Every seventh sample of input 2 empty, so the bodies test emptiness.
                        packed[in][b][c][k] = in == 1 && i % 7 == 0 ? 1e250 : 4.0 + std::sin(i * 0.013 + in + 0.3 * c);
                    }
    }
};
// Built on the first call and kept until the program ends. Whatever a benchmark changes in the
// world is therefore still there for the next one unless it is put back, as DeepView does.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// The caller owns the node, but the node works on the fixture's world. Building it happens outside
// the timed loops, so set-up cost does not enter the ratios.
std::unique_ptr<gfunc> node_of(short type, short id, double p1, double p2, double p3) {
    return bench_spatial_node(fixture().world.get(), type, id, p1, p2, p3);
}

// Makes the results count as used. Without it the compiler could drop stores, or whole inline
// formulas, whose results nobody reads, and the ratio would compare the node with nothing. Both
// sides of a pair call it once per iteration.
void keep(Fixture& f) {
    benchmark::DoNotOptimize(f.out);
    benchmark::ClobberMemory();
}

// The node over the points, its four outputs copied out per block.
void run_node(benchmark::State& state, gfunc* node) {
    Fixture& f = fixture();
    LaneSlot& slot = node->lanes[0];
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r)
            for (int b = 0; b < kRow; b += kBlock) {
                // Only pointers into the fixture are set, so the node reads the points in place.
                // They must be set again for every block, since evaluation takes one block
                // starting at each pointer.
                slot.inputs[0] = f.xs + b;
                slot.inputs[1] = f.ys[r] + b;
                slot.inputs[2] = f.zs[r] + b;
                node->eval(node, 0);
                // The node writes into its own lane, which the next block reuses, so the outputs
                // are copied out before the next evaluation. This also makes the node side store
                // its results in f.out as the inline side does.
                for (int c = 0; c < 4; ++c) std::memcpy(f.out[c] + b, slot.outputs[c], sizeof slot.outputs[c]);
            }
        keep(f);
    }
}
void run_node(benchmark::State& state, short id, double p1, double p2, double p3) {
    auto node = node_of(kF34, id, p1, p2, p3);
    run_node(state, node.get());
}

// formula(x, y, z, o) over the same points.
template <typename F>
void run_inline(benchmark::State& state, F formula) {
    // The formula is a template parameter rather than a function pointer, so the compiler can
    // inline the lambda into the loop and the baseline carries no call per sample.
    Fixture& f = fixture();
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r)
            for (int i = 0; i < kRow; ++i) {
                // Left uninitialised, so a formula has to write all four values on each path,
                // early returns included.
                double o[4];
                formula(f.xs[i], f.ys[r][i], f.zs[r][i], o);
                for (int c = 0; c < 4; ++c) f.out[c][i] = o[c];
            }
        keep(f);
    }
}

// " Color Circle" at amplitude 4, radius 3, colour cycle 0.3.
void BM_CircleNode(benchmark::State& s) { run_node(s, 1, 4, 3, 0.3); }
void BM_CircleInline(benchmark::State& s) {
    ColourLoop loop;
    prepare_colour_loop(&loop, 0.3);
    // g is amplitude over radius squared (4 / 3²) and h the amplitude, so the height h - g·(x² +
    // y²) is 4 at the centre and reaches 0 at distance 3.
    const double g = 4.0 / 9.0, h = 4.0;
    run_inline(s, [&](double x, double y, double z, double* o) {
        // The empty rule: x empty, or y or z not finite, gives black outside.
        if (!(x < 1e250 && x >= -1.7976931348623157e308) || !std::isfinite(y) || !std::isfinite(z)) {
            o[0] = o[1] = o[2] = 0.0;
            o[3] = -2.0;
            return;
        }
        const double a = h - g * (x * x + y * y);
        // Outside the circle the colour is black and the height keeps falling until it is held at
        // -2, which happens from x² + y² = 13.5 on.
        if (!(a >= 0.0)) {
            o[0] = o[1] = o[2] = 0.0;
            o[3] = std::max(a, -2.0);
            return;
        }
        double rgb[3];
        colour_loop_at(loop, z / 16.0, rgb);
        // Fades the colour in from black at the rim: 32·a reaches 1 at a = 1/32, so only a thin
        // ring is dimmed and the rest has the full loop colour. The byte scale is folded in here
        // to save a multiplication per channel.
        const double k = std::min(32.0 * a, 1.0) * kF34ByteToColour;
        for (int c = 0; c < 3; ++c) o[c] = k * rgb[c];
        o[3] = a;
    });
}

// " z Random Polygons" at amplitude 1, colour cycle 0.5, frequency 2.
void BM_PolyBNode(benchmark::State& s) { run_node(s, 38, 1, 0.5, 2); }
void BM_PolyBInline(benchmark::State& s) {
    vec3 colours[3];
    GetTripleColorCycle(colours, 0.5, 1);
    const uint32_t* perm = fixture().world->tables.perm;
    const double q = kF34ByteToColour, e = 4 * 1.3333333333333333, fr = 1.0;
    run_inline(s, [&](double x, double y, double z, double* o) {
        // Clamps the z term: z ≤ 0 gives -1, z = 1 gives -0.5 and z ≥ 3 gives 0.5.
        const double X = x * fr, Y = y * fr, w = std::clamp(z / 2 - 1, -1.0, 0.5);
        const int32_t ix = lattice_floor(X), iy = lattice_floor(Y);
        const double fx = X - ix, fy = Y - iy;
        // Two lattices shifted by half a cell are told apart by even and odd cell numbers. For X =
        // 3.75, ix is 3 and fx 0.75: the even cell is 6 with local position 0.5, the odd cell 9
        // with local position -0.5. Doubling is done unsigned so that large coordinates wrap
        // instead of overflowing a signed integer.
        const int32_t cx = int32_t(2u * (uint32_t(ix) + (fx <= 0.5 ? 0u : 1u)) + 1u);
        const int32_t cy = int32_t(2u * (uint32_t(iy) + (fy <= 0.5 ? 0u : 1u)) + 1u);
        const double ux = fx <= 0.5 ? 2 * fx : 2 * fx - 2, uy = fy <= 0.5 ? 2 * fy : 2 * fy - 2;
        const int32_t ex = int32_t(2u * uint32_t(ix)), ey = int32_t(2u * uint32_t(iy));
        PolyAccumulator acc;
        // The four calls cover each pairing of even and odd cells in x and y. They share one
        // accumulator, so its colour and cover are final only after the last call.
        f2dregionZPolyB(perm, 2 * fx - 1, 2 * fy - 1, w, ex, ey, acc);
        f2dregionZPolyB(perm, ux, 2 * fy - 1, w, cx, ey, acc);
        f2dregionZPolyB(perm, ux, uy, w, cx, cy, acc);
        f2dregionZPolyB(perm, 2 * fx - 1, uy, w, ex, cy, acc);
        // A negative colour index means no colour was set and gives black, 3 stands for the fixed
        // grey, and what is left must be 0 to 2 because it indexes colours.
        const vec3 c = acc.colour < 0 ? vec3{0, 0, 0} : acc.colour == 3 ? vec3{128, 128, 128} : colours[acc.colour];
        o[0] = c.x * q;
        o[1] = c.y * q;
        o[2] = c.z * q;
        // The 0.05 is subtracted before scaling, so zero cover gives about -0.27 rather than 0.
        // The result is held at -2 from below.
        o[3] = std::max((acc.cover - 0.05) * e, -2.0);
    });
}

// " z Square LEDs" at amplitude 1, colour cycle 0.5, frequency 2.
void BM_SquareLedsNode(benchmark::State& s) { run_node(s, 21, 1, 0.5, 2); }
void BM_SquareLedsInline(benchmark::State& s) {
    auto node = node_of(kF34, 21, 1, 0.5, 2);
    // The node is built only to borrow its prepared colours, so both sides work from the same
    // values. The list is copied into a local, which spares the loop a read through the node.
    const LedColours list = work_as<SquareLedWork>(node.get())->list;
    const KVtables* t = &fixture().world->tables;
    const double q = kF34ByteToColour, e = 4.0, f = 1.0;
    run_inline(s, [&](double x, double y, double z, double* o) {
        if (!(x < 1e250 && x >= -1.7976931348623157e308) || !std::isfinite(y) || !std::isfinite(z)) {
            // An empty point gives empty in all four outputs here, unlike the circle, which gives
            // black and -2.
            o[0] = o[1] = o[2] = o[3] = 1e250;
            return;
        }
        // Starts from zero for each sample and is passed by address to each region call, so it
        // gathers what the overlapping cells contribute before the scaling below.
        vec4 acc{0, 0, 0, 0};
        four_lattice_overlap(x * f, y * f, [&](double u, double v, int32_t i, int32_t j) {
            f2dregionSQled(t, u, v, z, i, j, list, &acc);
        });
        o[0] = acc.x * q;
        o[1] = acc.y * q;
        o[2] = acc.z * q;
        o[3] = acc.w * e;
    });
}

// " 3D Cellular" at amplitude 2, colour cycle 0.5, frequency 2 (cells drawn in full).
void BM_CellularNode(benchmark::State& s) { run_node(s, 34, 2, 0.5, 2); }
void BM_CellularInline(benchmark::State& s) {
    auto node = node_of(kF34, 34, 2, 0.5, 2);
    const CellularWork w = *work_as<CellularWork>(node.get());
    const KVtables* t = &fixture().world->tables;
    run_inline(s, [&](double x, double y, double z, double* o) {
        if (!(x < 1e250 && x >= -1.7976931348623157e308) || !std::isfinite(y) || !std::isfinite(z)) {
            o[0] = o[1] = o[2] = o[3] = 1e250;
            return;
        }
        // The background colour and height are written first, so the return on an empty candidate
        // list below already leaves a complete sample.
        o[0] = w.c[3].x, o[1] = w.c[3].y, o[2] = w.c[3].z, o[3] = 0.12 * w.a;
        CellCandidates list;
        gather_cellular3d(t, x * w.f, y * w.f, z * w.f, &list);
        if (list.count == 0) return;
        const CellularEdge edge = cellular_edge(list);
        const double e = edge.f2 - edge.f1;
        // A negative nearest means that no cell was chosen and must not be used as an index; the
        // value 0 then leads to u = 773.
        const double value = edge.nearest < 0 ? 0.0 : t->rndvec[list.c[edge.nearest].n + 1].x;
        // Turns the cell's random value into a table index. 0.5 gives 388 + 773 = 1161, masked to
        // 137; -0.5 gives -388 + 773 = 385. The cast to int32 comes first because converting a
        // negative double straight to unsigned is undefined.
        const uint32_t u = (uint32_t(int32_t(777.0 * value)) + 773u) & 1023u;
        // u is at most 1023, so mix ends just under 0.4 and the base colour stays nearer to w.c[0]
        // than to w.c[1].
        const double mix = std::min(1.0, u / 5120.0 * 2.0);
        // Where the two distances are equal, e is 0 and so is the logarithm: the colour is then
        // exactly w.c[2] and the height 0. The logarithm makes the colour change fastest close to
        // that border.
        const double light = std::log(16.0 * e + 1.0) * w.invLn17;
        const dvec3& r = t->rndvec[u];
        const double base[3] = {w.c[0].x + mix * (w.c[1].x - w.c[0].x) + w.jitter * r.x,
                                w.c[0].y + mix * (w.c[1].y - w.c[0].y) + w.jitter * r.y,
                                w.c[0].z + mix * (w.c[1].z - w.c[0].z) + w.jitter * r.z};
        o[0] = w.c[2].x + light * (base[0] - w.c[2].x);
        o[1] = w.c[2].y + light * (base[1] - w.c[2].y);
        o[2] = w.c[2].z + light * (base[2] - w.c[2].z);
        o[3] = w.a * e;
    });
}

// " z Strokes" at amplitude 1, colour cycle 0.5, frequency 2.
void BM_StrokesNode(benchmark::State& s) { run_node(s, 25, 1, 0.5, 2); }
void BM_StrokesInline(benchmark::State& s) {
    auto node = node_of(kF34, 25, 1, 0.5, 2);
    const StrokesWork w = *work_as<StrokesWork>(node.get());
    const KVtables* t = &fixture().world->tables;
    // Offsets of the four stroke layers. They are handed to gather_strokes together, so one list
    // holds the candidates of all layers.
    static constexpr LayerOffset layers[4] = {{0.0, 0.0}, {1777.5, 1133.5}, {3333.0, 1133.5}, {1133.5, 3333.0}};
    run_inline(s, [&](double x, double y, double z, double* o) {
        if (!(x < 1e250 && x >= -1.7976931348623157e308) || !std::isfinite(y) || !std::isfinite(z)) {
            o[0] = o[1] = o[2] = o[3] = 1e250;
            return;
        }
        double base[3];
        colour_loop_at(w.loop, z / 8.0, base);
        StrokeCandidates list;
        gather_strokes(t, x * 2.0, y * 2.0, layers, 4, &list);
        // The angle depends on z alone, so its cosine and sine are computed once per sample and
        // shared by all candidates.
        const double cs = std::cos(z / 4.0), sn = std::sin(z / 4.0);
        // The sum starts below zero, so a point touched by no stroke comes out black with height
        // -0.125 times the relief.
        double sum = -0.125, acc[3] = {0, 0, 0};
        for (int n = 0; n < list.count; ++n) {
            const StrokeCandidate& k = list.c[n];
            const double m = stroke_weight(t, k, cs, sn);
            // Negated so that a NaN weight is skipped together with zero and negative ones and
            // cannot spoil the sums.
            if (!(m > 0.0)) continue;
            sum += m;
            const dvec3& r3 = t->rndvec[k.c & 1023u];
            // The sums are not divided by the total weight, so overlapping strokes brighten each
            // other: two of weight 0.5 add as much base colour as one of weight 1.
            acc[0] += m * (w.jitter * r3.x + base[0]);
            acc[1] += m * (w.jitter * r3.y + base[1]);
            acc[2] += m * (w.jitter * r3.z + base[2]);
        }
        for (int c = 0; c < 3; ++c) o[c] = w.gain * acc[c];
        o[3] = w.relief * sum;
    });
}

// The lattice sampler over a cheap kernel (three permutation reads) and a
// 16-colour table, at sharpness 1.5, over the fixture's points × 8.
double cheap_kernel(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    // Each index is masked to ten bits, so negative coordinates wrap (-1 reads entry 1023) and no
    // read leaves the 1024 entries. The incoming code is ignored and replaced by the low four bits
    // of h, which fit the 16 rows of the table: h = 517 gives code 5 and value 0.505.
    const uint32_t h = t->perm[(uint32_t(x) + t->perm[(uint32_t(y) + t->perm[uint32_t(z) & 1023u]) & 1023u]) & 1023u];
    *code = int16_t(h & 15u);
    return h * (1.0 / 1024.0);
}
// Row i holds 16·i, 16·i + 40 and 16·i + 80, so row 3 is 48, 88, 128. The rows and channels all
// differ, which keeps the colour blends from collapsing to a constant.
struct SamplerTable {
    float c[16][3];
    SamplerTable() {
        for (int i = 0; i < 16; ++i)
            for (int k = 0; k < 3; ++k) c[i][k] = float(16 * i + 40 * k);
    }
};
template <typename Sample>
void run_sampler(benchmark::State& state, Sample sample) {
    Fixture& f = fixture();
    static const SamplerTable table;
    const KVtables* t = &f.world->tables;
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r)
            for (int i = 0; i < kRow; ++i) {
                // The record is input and output at once: red goes in carrying the sharpness 1.5
                // and comes back as a colour. It has to be rebuilt for each sample, or the
                // previous colour would be taken as the sharpness.
                LatticeSample rec{0, 0, 1.5, 0.0, 0.0, 0.5};
                sample(t, 8.0 * f.xs[i], 8.0 * f.ys[r][i], 8.0 * f.zs[r][i], table.c, &rec);
                f.out[0][i] = rec.red;
                f.out[1][i] = rec.green;
                f.out[2][i] = rec.blue;
                f.out[3][i] = rec.value;
            }
        keep(f);
    }
}
void BM_SamplerPointer(benchmark::State& s) {
    LatticeProc3D kernel = cheap_kernel;
    // Hides from the compiler which function the pointer holds. Otherwise it could resolve the
    // call and inline the kernel, and this case would measure the same thing as the template.
    benchmark::DoNotOptimize(kernel);
    run_sampler(s, [&](const KVtables* t, double x, double y, double z, const fvector3d* table, LatticeSample* rec) {
        fmazeCityTexture(t, x, y, z, kernel, table, rec);
    });
}
void BM_SamplerTemplate(benchmark::State& s) {
    run_sampler(s, [](const KVtables* t, double x, double y, double z, const fvector3d* table, LatticeSample* rec) {
        // The lambda gives the kernel a type of its own, so lattice_sample is instantiated for it
        // and the kernel can be inlined at each corner.
        lattice_sample(t, x, y, z, [](const KVtables* tt, int32_t i, int32_t j, int32_t k, int16_t* c) {
            return cheap_kernel(tt, i, j, k, c);
        }, table, rec);
    });
}
// The same eight kernel calls, conversions and blends written out.
void BM_SamplerInline(benchmark::State& s) {
    run_sampler(s, [](const KVtables* t, double x, double y, double z, const fvector3d* table, LatticeSample* rec) {
        const NoiseCell cx = noise_cell(x), cy = noise_cell(y), cz = noise_cell(z);
        // Steepens the fraction by the sharpness and smooths it. At 1.5 a fraction of 0.5 gives g
        // = 0.75 and a weight of 0.84375, and from 2/3 on the weight is 1. It reads rec->red, so
        // all three weights must be taken before red is overwritten at the end.
        const auto weight = [&](double fr) {
            const double g = fr * rec->red;
            return g > 1.0 ? 1.0 : !(g > 0.0) ? 0.0 : (3.0 - 2.0 * g) * g * g;
        };
        const double wx = weight(cx.f), wy = weight(cy.f), wz = weight(cz.f);
        double value[2], rgb[2][3];
        for (int layer = 0; layer < 2; ++layer) {
            const int32_t iz = layer ? cz.i1 : cz.i;
            // Each corner's code starts as the seed because the kernel receives it by address and
            // may read it as well as replace it.
            int16_t c[4] = {rec->seed, rec->seed, rec->seed, rec->seed};
            const double e00 = cheap_kernel(t, cx.i, cy.i, iz, &c[0]);
            const double e10 = cheap_kernel(t, cx.i1, cy.i, iz, &c[1]);
            const double e01 = cheap_kernel(t, cx.i, cy.i1, iz, &c[2]);
            const double e11 = cheap_kernel(t, cx.i1, cy.i1, iz, &c[3]);
            // Only the first corner of the lower z layer reports its code.
            if (layer == 0) rec->cornerCode = c[0];
            double a = e00, b = e01;
            // When both x edges are flat the blend would change nothing, so it is skipped; the
            // same holds for a == b in y.
            if (!(e00 == e10 && e01 == e11)) {
                a = e00 + wx * (e10 - e00);
                b = e01 + wx * (e11 - e01);
            }
            value[layer] = a == b ? a : a + wy * (b - a);
            float k[4][3];
            // The conversion receives the address of rec->value, so the blended value is stored
            // there only after both layers are converted.
            for (int n = 0; n < 4; ++n) FPROCCOLOR(k[n], table, c[n], &rec->value);
            for (int ch = 0; ch < 3; ++ch) {
                // The x blend is rounded to float while the y and z blends stay in double.
                // Removing the casts would change both the last digits and the conversion work
                // being compared.
                const float lo = float(k[0][ch] + wx * (k[1][ch] - k[0][ch]));
                const float hi = float(k[2][ch] + wx * (k[3][ch] - k[2][ch]));
                rgb[layer][ch] = double(lo) + wy * (double(hi) - double(lo));
            }
        }
        rec->red = rgb[0][0] + wz * (rgb[1][0] - rgb[0][0]);
        rec->green = rgb[0][1] + wz * (rgb[1][1] - rgb[0][1]);
        rec->blue = rgb[0][2] + wz * (rgb[1][2] - rgb[0][2]);
        rec->value = value[0] + wz * (value[1] - value[0]);
    });
}

// " Packed Max" over three four-channel links, balance 0.25, level 0.5, feather 0.5.
void BM_PackedMaxNode(benchmark::State& s) {
    Fixture& f = fixture();
    auto node = node_of(kF34, 16, 0.25, 0.5, 0.5);
    // Packed mode makes one input pointer stand for four channels. That is why only channel 0 of
    // each link is passed below: the other three follow it in memory, kBlock doubles apart.
    for (int i = 0; i < 3; ++i) node->inputModes[i] = kInputPacked4;
    LaneSlot& slot = node->lanes[0];
    for (auto _ : s) {
        for (int b = 0; b < kBlocks; ++b) {
            for (int i = 0; i < 3; ++i) slot.inputs[i] = f.packed[i][b][0];
            node->eval(node.get(), 0);
            for (int c = 0; c < 4; ++c) std::memcpy(f.out[c] + b * kBlock, slot.outputs[c], sizeof slot.outputs[c]);
        }
        keep(f);
    }
}
void BM_PackedMaxInline(benchmark::State& s) {
    Fixture& f = fixture();
    const double wa = 0.5, wb = -0.5, l3 = 0.5, F = 4.0, G = 0.25;
    // Smooth maximum of an old height zo and a new one zn, with t as the share of the new layer.
    // With F = 4 and G = 0.25, e = (1 + zn - zo) / 4. Equal heights give e = 0.25, t = 0.5 and zo
    // + 0.25; a lead of 1 either way leaves one layer alone, and the curve meets zn exactly at e =
    // 0.5.
    const auto sm = [&](double zo, double zn, double* t) {
        const double e = (F / 4 + zn - zo) * G;
        if (!(e > 0)) return *t = 0, zo;
        if (e < 0.5) return *t = 2 * e, zo + F * e * e;
        return *t = 1, zn;
    };
    const auto empty = [](double v) { return !(v < 1e250 && v >= -1.7976931348623157e308); };
    // A layer is empty where its first or fourth channel is, or where any
    // channel is not finite.
    const auto layer_empty = [&](const double* v) {
        return empty(v[0]) || empty(v[3]) || !std::isfinite(v[1]) || !std::isfinite(v[2]);
    };
    for (auto _ : s) {
        for (int b = 0; b < kBlocks; ++b)
            for (int k = 0; k < kBlock; ++k) {
                double a[4], bb[4], c[4], o[4];
                for (int ch = 0; ch < 4; ++ch) {
                    a[ch] = f.packed[0][b][ch][k];
                    bb[ch] = f.packed[1][b][ch][k];
                    c[ch] = f.packed[2][b][ch][k];
                }
                const bool ea = layer_empty(a), eb = layer_empty(bb);
                double t;
                // With one layer empty the other is taken as it is, still with its own height
                // offset. In the fixture only the second link has empty samples, so the branch for
                // eb and the blend are the ones that run.
                if (ea && eb) {
                    o[0] = o[1] = o[2] = o[3] = 1e250;
                } else if (ea) {
                    for (int ch = 0; ch < 4; ++ch) o[ch] = bb[ch];
                    o[3] += wb;
                } else if (eb) {
                    for (int ch = 0; ch < 4; ++ch) o[ch] = a[ch];
                    o[3] += wa;
                } else {
                    o[3] = sm(a[3] + wa, bb[3] + wb, &t);
                    for (int ch = 0; ch < 3; ++ch) o[ch] = a[ch] + t * (bb[ch] - a[ch]);
                }
                // The third layer joins only a result that is not empty, so it does not fill in
                // points where the first two layers are both empty.
                if (!layer_empty(c) && o[3] < 1e250) {
                    o[3] = sm(o[3], c[3] + l3, &t);
                    // At t = 0 the colours would not change, so the blend is left out.
                    if (t > 0)
                        for (int ch = 0; ch < 3; ++ch) o[ch] += t * (c[ch] - o[ch]);
                }
                for (int ch = 0; ch < 4; ++ch) f.out[ch][b * kBlock + k] = o[ch];
            }
        keep(f);
    }
}

// " 3D Looper" at Iterations 16 over F = " 3D Scale" (1.01, 0.99, 1), its
// body one " Memory Packed z Blend ", in a tree of three nodes.
struct LoopTree {
    // The tree owns the three nodes, and f, looper and memory merely point into it. The lanes also
    // hold pointers to mask inside this struct, so a LoopTree must stay where it was built.
    std::unique_ptr<smalltree> tree = std::make_unique<smalltree>();
    gfunc* f;
    gfunc* looper;
    gfunc* memory;
    alignas(64) double mask[kBlock] = {};
    LoopTree() {
        Fixture& fx = fixture();
        f = &tree->nodes[0];
        looper = &tree->nodes[1];
        memory = &tree->nodes[2];
        tree->count = 3;
        const short types[3] = {kF33, kF34, kF34}, ids[3] = {0, 52, 46};
        for (int i = 0; i < 3; ++i) {
            gfunc* n = &tree->nodes[i];
            n->world = fx.world.get();
            n->tree = tree.get();
            setFunc(n, types[i], ids[i], 0);
            // The modes are set after setFunc has given the node its function. The memory's first
            // two inputs are switched to packed further down, still before the prepare messages go
            // out.
            for (int j = 0; j < 3; ++j) n->inputModes[j] = kInputVarying;
        }
        f->params[0] = 1.01;
        f->params[1] = 0.99;
        f->params[2] = 1.0;
        // Links the looper to the node it repeats, whose input pointers it swaps during
        // evaluation.
        looper->fathers[0] = f;
        looper->params[0] = 16;
        looper->params[1] = 1;
        looper->loopIndex = 1;
        looper->loopFlags = 1;
        memory->loopFlags = 1 | 2;
        memory->params[0] = 0.5;
        memory->params[1] = 0.25;
        memory->inputModes[0] = memory->inputModes[1] = kInputPacked4;
        // All three nodes are prepared, with parameters, modes and links in place, before the
        // looper alone gets the compile message.
        for (int i = 0; i < 3; ++i) SendHandlerMessage(&tree->nodes[i], kMsgPrepare);
        SendHandlerMessage(looper, kMsgCompile);
        for (short lane = 0; lane < kLanes; ++lane) {
            // Both packed inputs read the looper's four outputs starting at channel 0. The buffers
            // belong to nodes that the tree keeps alive, so wiring each lane once is enough.
            memory->lanes[lane].inputs[0] = looper->lanes[lane].outputs[0];
            memory->lanes[lane].inputs[1] = looper->lanes[lane].outputs[0];
            memory->lanes[lane].inputs[2] = mask;
        }
    }
};

void BM_LooperNode(benchmark::State& s) {
    Fixture& fx = fixture();
    LoopTree t;
    LaneSlot& fs = t.f->lanes[0];
    for (auto _ : s) {
        for (int r = 0; r < kRows; ++r)
            for (int b = 0; b < kRow; b += kBlock) {
                fs.inputs[0] = fx.xs + b;
                fs.inputs[1] = fx.ys[r] + b;
                fs.inputs[2] = fx.zs[r] + b;
                // F is evaluated once on the real points before the looper starts, as the inline
                // version does too. The result is then read from the memory node, the body of the
                // loop, and not from the looper's own outputs.
                t.f->eval(t.f, 0);
                t.looper->eval(t.looper, 0);
                for (int c = 0; c < 4; ++c) std::memcpy(fx.out[c] + b, t.memory->lanes[0].outputs[c], sizeof(double) * kBlock);
            }
        keep(fx);
    }
}

// The same passes written out: F on its own outputs, the looper's outputs
// copied, the memory evaluated, the counter moved, the inputs put back.
void BM_LooperInline(benchmark::State& s) {
    Fixture& fx = fixture();
    LoopTree t;
    LaneSlot& fs = t.f->lanes[0];
    LaneSlot& ls = t.looper->lanes[0];
    // A reference to the counter in the tree itself, so that the memory node sees it move as it
    // would under the looper.
    int16_t& counter = t.tree->loopCounters[0];
    for (auto _ : s) {
        for (int r = 0; r < kRows; ++r)
            for (int b = 0; b < kRow; b += kBlock) {
                fs.inputs[0] = fx.xs + b;
                fs.inputs[1] = fx.ys[r] + b;
                fs.inputs[2] = fx.zs[r] + b;
                t.f->eval(t.f, 0);
                counter = 0;
                double* saved[3] = {fs.inputs[0], fs.inputs[1], fs.inputs[2]};
                // F now reads what it wrote, so each evaluation continues from the last one
                // without copying. The original pointers are kept in saved because the outputs
                // take their place.
                for (int j = 0; j < 3; ++j) fs.inputs[j] = fs.outputs[j];
                // Counts 0 to 16 inclusive, so the body runs 17 times. The first pass uses the
                // evaluation of F made above, and the other 16 evaluate it again on its own
                // outputs.
                for (int k = 0; k <= 16; ++k) {
                    if (k > 0) t.f->eval(t.f, 0);
                    for (int c = 0; c < 3; ++c) std::memcpy(ls.outputs[c], fs.outputs[c], sizeof(double) * kBlock);
                    // The fourth packed channel carries the pass number, 0 on the first pass and
                    // 16 on the last, which is why the counter moves only after the memory has
                    // run.
                    std::fill(ls.outputs[3], ls.outputs[3] + kBlock, double(counter));
                    t.memory->eval(t.memory, 0);
                    ++counter;
                }
                for (int j = 0; j < 3; ++j) fs.inputs[j] = saved[j];
                for (int c = 0; c < 4; ++c) std::memcpy(fx.out[c] + b, t.memory->lanes[0].outputs[c], sizeof(double) * kBlock);
            }
        keep(fx);
    }
}


// The octave textures run where 16 octaves fit under the pixel-size limit.
constexpr double kDeepScale = 1e7;
// Raises the pixel scale for the lifetime of the object. Declare it before building a node: it is
// then in force during preparation and evaluation, and is undone only after the node is gone.
struct DeepView {
    DeepView() { set(kDeepScale); }
    ~DeepView() {
        set(256.0);
        // The inline versions write rotation, colours and parameters into lane 0's fractal record,
        // some of them pointers into a node about to be destroyed. Resetting it keeps such
        // leftovers from the next benchmark.
        Korvane_DefaultFractGlobals(&fixture().world->lanes[0].fractal);
    }
    static void set(double v) {
        for (LaneRecord& lane : fixture().world->lanes) lane.pixelScale = v;
    }
};

// " 3D fractured rocks " at amplitude 2, roughness 0.5, frequency 1.
void BM_FuturBNode(benchmark::State& s) {
    DeepView deep;
    run_node(s, 45, 2, 0.5, 1);
}
void BM_FuturBInline(benchmark::State& s) {
    DeepView deep;
    auto node = node_of(kF34, 45, 2, 0.5, 1);
    // fi->colors is set to point into this work record, so the node has to live until the run
    // ends.
    TextureWork& w = texture_work(node.get());
    fractalsinfos* fi = &fixture().world->lanes[0].fractal;
    // Sine and cosine of 75 degrees.
    fi->rotsin = 0.965925826289;
    fi->rotcos = 0.258819045103;
    fi->param1() = w.K;
    fi->colors = w.colours;
    const double limit = 0.333 * kDeepScale;
    run_inline(s, [&](double x, double y, double z, double* o) {
        vec4 a{0.0, 0.0, 0.0, 0.0};
        MFPsw_procptr(fi, fp4fracturedrocks, x, y, z, 2, w.W, w.F, limit, 0.5, &a);
        // The driver's sum carries the colour in x, y, z and the height in w. The marble and the
        // bushes have the height in x and the colour in y, z, w.
        o[0] = 8.0 * a.x;
        o[1] = 8.0 * a.y;
        o[2] = 8.0 * a.z;
        o[3] = w.A * a.w;
    });
}

// " 3D Green Marble" at amplitude 1, roughness 0.5, frequency 2.
void BM_GreenMarbleNode(benchmark::State& s) {
    DeepView deep;
    run_node(s, 37, 1, 0.5, 2);
}
void BM_GreenMarbleInline(benchmark::State& s) {
    DeepView deep;
    auto node = node_of(kF34, 37, 1, 0.5, 2);
    const TextureWork& w = texture_work(node.get());
    fractalsinfos* fi = &fixture().world->lanes[0].fractal;
    fi->param1() = w.K;
    // k comes to 0.875 and scales how far the first pass moves the point.
    const double limit = kDeepScale / 2.0, k = 0.75 * 0.5 + 0.5;
    run_inline(s, [&](double x, double y, double z, double* o) {
        vec4 d{0.0, 0.0, 0.0, 0.0};
        // Runs two octave sums per sample. The first yields a displacement, and the second
        // evaluates the marble at the moved point with a quarter of the starting frequency, so it
        // cannot begin before the first is complete.
        MFPV4d_procptr(fi, fpMFdisplace3D, x, y, z, 0.0, 0.5, w.F, limit, 0.5, &d);
        vec4 a{0.0, 0.0, 0.0, 0.0};
        MFPV4d_procptr(fi, fp4greenmarble, x + k * d.x, y + k * d.y, z + k * d.z, 0.0, 0.5, w.F / 4.0, limit, 0.5, &a);
        o[0] = 8.0 * a.y;
        o[1] = 8.0 * a.z;
        o[2] = 8.0 * a.w;
        o[3] = w.A * a.x;
    });
}

// " 3D Multi Bubbles" at amplitude 4, colour cycle 0.5, frequency 2.
void BM_MultiBubblesNode(benchmark::State& s) {
    DeepView deep;
    run_node(s, 35, 4, 0.5, 2);
}
void BM_MultiBubblesInline(benchmark::State& s) {
    DeepView deep;
    auto node = node_of(kF34, 35, 4, 0.5, 2);
    TextureWork& w = texture_work(node.get());
    fractalsinfos* fi = &fixture().world->lanes[0].fractal;
    fi->colors = w.colours;
    fi->param1() = w.K;
    // The smaller of the work's own limit and the one from the pixel scale, here 2.5 million,
    // applies.
    const double limit = std::min(w.C, kDeepScale / 4.0);
    // The fourth colour of the list, at three doubles per colour.
    const double* c3 = w.colours + 9;
    run_inline(s, [&](double x, double y, double z, double* o) {
        vec4 a{0.0, 0.0, 0.0, 0.0};
        MFPV4d_procptr(fi, fp4fractBubbles, x, y, z, 0.0, 0.95, w.F, limit, 0.65, &a);
        // Blends towards the fourth colour with height: a.w = 0 gives q = 0.0625, and from about
        // 0.405 on q is 1 and only that colour is left. Because h is squared, strongly negative
        // heights lead there too.
        const double h = 1.85 * a.w + 0.25, q = std::min(h * h, 1.0);
        o[0] = a.x + q * (c3[0] - a.x);
        o[1] = a.y + q * (c3[1] - a.y);
        o[2] = a.z + q * (c3[2] - a.z);
        o[3] = w.A * a.w;
    });
}

// " z Green Bushes" at amplitude 1, amount 0.5, frequency 2.
void BM_BushesNode(benchmark::State& s) {
    DeepView deep;
    run_node(s, 9, 1, 0.5, 2);
}
void BM_BushesInline(benchmark::State& s) {
    DeepView deep;
    auto node = node_of(kF34, 9, 1, 0.5, 2);
    const TextureWork& w = texture_work(node.get());
    fractalsinfos* fi = &fixture().world->lanes[0].fractal;
    const double limit = kDeepScale / 2.0;
    run_inline(s, [&](double x, double y, double z, double* o) {
        vec4 a{0.0, 0.0, 0.0, 0.0};
        // At or below z = 0 no octaves run. Here t is not positive, so f is t²: z = -2 gives f =
        // 0.25 and a.x = -1.25. The fixture's z has both signs, so both branches are measured.
        if (!(z > 0.0)) {
            const double t = z / 4.0, f = t < 0.5 ? t * t : t - 0.25;
            a = vec4{-1.0 - f, 1.0, 1.0, 0.75};
        } else {
            const double sv = texture_smooth(z / 4.0);
            // The smoothed height is a parameter of the texture and depends on z, so it is stored
            // anew for each sample before the driver runs. The driver itself gets 0 as its z.
            fi->param1() = sv;
            MFPV4d_procptr(fi, fp4zBushes, x, y, 0.0, 0.0, 0.5, w.F, limit, 0.5, &a);
            // Scales the height about -1. As sv falls to 0 the result goes to -1, which is what
            // the other branch gives at z = 0, so the two meet without a step. At sv = 1 it would
            // change nothing.
            if (sv < 1.0) a.x = sv * (a.x + 1.0) - 1.0;
        }
        o[0] = 8.0 * a.y;
        o[1] = 8.0 * a.z;
        o[2] = 8.0 * a.w;
        o[3] = w.A * (a.x + 0.5);
    });
}

// " 3D leaves #", shape 0 in arrangement 0, at the defaults.
void BM_LeavesNode(benchmark::State& s) { run_node(s, 53, 0.5, 1, 0); }
void BM_LeavesInline(benchmark::State& s) {
    auto node = node_of(kF34, 53, 0.5, 1, 0);
    const LeavesWork& w = *work_as<LeavesWork>(node.get());
    // Calls the sample formula with the node's own prepared work, so the pair differs only in the
    // block evaluation around it. w refers into the node, which must outlive the run.
    run_inline(s, [&](double x, double y, double z, double* o) { leaves_sample(w, 0, 0, x, y, z, o); });
}

// " Color Grass field #" in style 9 at the defaults.
std::unique_ptr<gfunc> grass_node() {
    auto node = node_of(kF34, 54, 0.5, 0.5, 0.25);
    // The style is set after the node has been built, so the prepare message is sent again to let
    // the work follow it.
    node->optionMode = 9;
    SendHandlerMessage(node.get(), kMsgPrepare);
    return node;
}
void BM_GrassNode(benchmark::State& s) {
    auto node = grass_node();
    run_node(s, node.get());
}
void BM_GrassInline(benchmark::State& s) {
    auto node = grass_node();
    const GrassWork& w = *work_as<GrassWork>(node.get());
    const KVtables* t = &fixture().world->tables;
    // The style 9 passed here must match the optionMode set in grass_node, or the two sides would
    // draw different fields.
    run_inline(s, [&](double x, double y, double z, double* o) { grass_sample(w, 9, 0.5, t, x, y, z, o); });
}

}  // namespace

BENCHMARK(BM_CircleNode);
BENCHMARK(BM_CircleInline);
BENCHMARK(BM_PolyBNode);
BENCHMARK(BM_PolyBInline);
BENCHMARK(BM_PackedMaxNode);
BENCHMARK(BM_PackedMaxInline);
BENCHMARK(BM_LooperNode);
BENCHMARK(BM_LooperInline);
BENCHMARK(BM_FuturBNode);
BENCHMARK(BM_FuturBInline);
BENCHMARK(BM_GreenMarbleNode);
BENCHMARK(BM_GreenMarbleInline);
BENCHMARK(BM_MultiBubblesNode);
BENCHMARK(BM_MultiBubblesInline);
BENCHMARK(BM_BushesNode);
BENCHMARK(BM_BushesInline);
BENCHMARK(BM_LeavesNode);
BENCHMARK(BM_LeavesInline);
BENCHMARK(BM_GrassNode);
BENCHMARK(BM_GrassInline);
BENCHMARK(BM_SquareLedsNode);
BENCHMARK(BM_SquareLedsInline);
BENCHMARK(BM_CellularNode);
BENCHMARK(BM_CellularInline);
BENCHMARK(BM_StrokesNode);
BENCHMARK(BM_StrokesInline);
BENCHMARK(BM_SamplerPointer);
BENCHMARK(BM_SamplerTemplate);
BENCHMARK(BM_SamplerInline);

int main(int argc, char** argv) {
    // Each entry gives the reported name, the measured benchmark and its baseline. The last two
    // are looked up as text, so they must match the registrations above. BM_SamplerInline is the
    // baseline for both sampler entries.
    return run_and_report_ratios(argc, argv,
                                 {{"f34_circle_node_vs_inline", "BM_CircleNode", "BM_CircleInline"},
                                  {"f34_random_polygons_node_vs_inline", "BM_PolyBNode", "BM_PolyBInline"},
                                  {"f34_packed_max_node_vs_inline", "BM_PackedMaxNode", "BM_PackedMaxInline"},
                                  {"f34_looper_vs_inline", "BM_LooperNode", "BM_LooperInline"},
                                  {"f34_futurB_node_vs_inline", "BM_FuturBNode", "BM_FuturBInline"},
                                  {"f34_greenmarble_node_vs_inline", "BM_GreenMarbleNode", "BM_GreenMarbleInline"},
                                  {"f34_multibubbles_node_vs_inline", "BM_MultiBubblesNode", "BM_MultiBubblesInline"},
                                  {"f34_zgreenbushes_node_vs_inline", "BM_BushesNode", "BM_BushesInline"},
                                  {"f34_leaves_node_vs_inline", "BM_LeavesNode", "BM_LeavesInline"},
                                  {"f34_grass_node_vs_inline", "BM_GrassNode", "BM_GrassInline"},
                                  {"f34_square_leds_node_vs_inline", "BM_SquareLedsNode", "BM_SquareLedsInline"},
                                  {"f34_cellular_node_vs_inline", "BM_CellularNode", "BM_CellularInline"},
                                  {"f34_strokes_node_vs_inline", "BM_StrokesNode", "BM_StrokesInline"},
                                  {"lattice_sampler_pointer_vs_inline", "BM_SamplerPointer", "BM_SamplerInline"},
                                  {"lattice_sampler_template_vs_inline", "BM_SamplerTemplate", "BM_SamplerInline"}});
}
