// The region drivers, observed through a recording region procedure that
// finds its recorder in the lane's further pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "hand_cells_fixture.h"
#include "noise/jittered_cells.h"
#include "noise/octave_drivers.h"
#include "noise/overlapping_regions.h"
#include "noise_fixture.h"

namespace {

struct Call {
    double u, v, param;
    int32_t hash;
    const vec3* colours;
    double size;  // double 12 of the record, when there is one
};

// The calls of the regions being recorded.
std::vector<Call>* gCalls = nullptr;

int32_t recording_proc(fractalsinfos*, double u, double v, double param, int32_t hash, vec3* colours, vec4* out) {
    gCalls->push_back(
        {u, v, param, hash, colours, colours ? region_size_slot(colours) : NAN});
    out->w += 1.0;
    return 1;
}

struct Regions {
    std::vector<Call> calls;
    fractalsinfos fi{};
    explicit Regions(KVtables* t) {
        Korvane_DefaultFractGlobals(&fi);
        fi.tables = t;
        gCalls = &calls;
    }
};

TEST(OverlappingRegions, LatticeLayersCountOrderAndShift) {
    NoiseTables nt;
    Regions r(&nt.world->tables);
    const KVtables* t = nt.t;
    vec3 colours[8] = {};
    for (int16_t mode : {0, 1, 2, 3, 4, 5, -1, 32767}) {
        r.calls.clear();
        vec4 out{};
        fregionOverlap(&r.fi, 2.5, -1.25, 0.7, recording_proc, colours, &out, mode);
        const size_t n = mode == 2 || mode == 4 ? 2 : 4;
        ASSERT_EQ(r.calls.size(), n) << mode;
        // A: cell (2, −2), fractions (0.5, 0.75).
        EXPECT_EQ(r.calls[0].u, 0.0);
        EXPECT_EQ(r.calls[0].v, 0.5);
        EXPECT_EQ(r.calls[0].hash, int32_t(jitter_perm(t, jitter_hash(t, 2, -2))));
        // B: fx = 0.5 is not above 0.5, so i + 333 and a fraction of 1.
        EXPECT_EQ(r.calls[1].u, 1.0);
        EXPECT_EQ(r.calls[1].v, 2.0 * (-1.25 + 333.5 - 332.0) - 1.0);
        EXPECT_EQ(r.calls[1].hash, int32_t(perm_of_perm(t, jitter_perm(t, jitter_hash(t, 335, 332)))));
        if (n == 4) {
            const double cx = 2.5 + 333.5 + 771.871, cy = -1.25 + 333.5 + 333.491;
            EXPECT_EQ(r.calls[2].u, 2.0 * (cx - std::floor(cx)) - 1.0);
            EXPECT_EQ(r.calls[2].v, 2.0 * (cy - std::floor(cy)) - 1.0);
            EXPECT_EQ(r.calls[2].hash, int32_t(jitter_perm(t, jitter_hash(t, int32_t(cx), int32_t(cy)))));
            EXPECT_NEAR(r.calls[3].u, 2.0 * (cx + 333.5 - std::floor(cx + 333.5)) - 1.0, 1e-9);
        }
        EXPECT_EQ(out.w, double(n));
        for (const Call& c : r.calls) EXPECT_EQ(c.param, 0.7);
    }
}

// Hand-made tables whose every random vector is (rx, ry, rz).
struct FlatVectors : HandCells {
    FlatVectors(double rx, double ry, double rz) {
        build();
        for (dvec3& v : t->rndvec) v = {rx, ry, rz};
    }
};

TEST(OverlappingRegions, JitteredRegionSizeAndBorder) {
    FlatVectors fv(0.5, -0.25, 0.0);  // z = 0: s = 1, the region fills its cell
    Regions r(fv.t);
    vec3 colours[8] = {};
    vec4 out{};
    fregionJitterOverlap1(&r.fi, 0.3, 0.7, 2.0, recording_proc, colours, &out);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_DOUBLE_EQ(r.calls[0].u, -0.4);
    EXPECT_DOUBLE_EQ(r.calls[0].v, 0.4);
    EXPECT_EQ(r.calls[0].size, 1.0);
    EXPECT_EQ(r.calls[0].hash, int32_t(fv.perm(200)));
    // The cell's border: max(|u|, |v|) reaches 1, no call, out untouched.
    r.calls.clear();
    out = {1, 2, 3, 4};
    fregionJitterOverlap1(&r.fi, 0.0, 0.7, 2.0, recording_proc, colours, &out);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(out.w, 4.0);

    FlatVectors half(0.5, -0.25, -1.0);  // s = 1 − 0.5 = 0.5, centre moved by (0.25, −0.125)
    Regions h(half.t);
    fregionJitterOverlap1(&h.fi, 0.5, 0.5, 0.0, recording_proc, colours, &out);
    ASSERT_EQ(h.calls.size(), 1u);
    EXPECT_EQ(h.calls[0].u, 0.5);
    EXPECT_EQ(h.calls[0].v, -0.25);
    EXPECT_EQ(h.calls[0].size, 0.5);
}

TEST(OverlappingRegions, FourLayersSizeFactor) {
    FlatVectors fv(0.0, 0.0, 0.5);
    Regions r(fv.t);
    vec4 out{};
    // Null colours: k = 0.5, s = 0.75, and the null is handed on.
    fregionJitterOverlap4(&r.fi, 0.5, 0.5, 0.0, recording_proc, nullptr, &out);
    ASSERT_FALSE(r.calls.empty());
    EXPECT_EQ(r.calls[0].u, 0.0);
    for (const Call& c : r.calls) EXPECT_EQ(c.colours, nullptr);
    // Layers 1 to 3 fall on a border (fractions 0.75 and 0; 1.0; 1.0 in y,
    // the cells stepped from the previous fractions): one call.
    EXPECT_EQ(r.calls.size(), 1u);
    // k = 0 fills every cell: four calls away from the borders.
    vec3 colours[8] = {};
    region_size_slot(colours) = -7.0;
    r.calls.clear();
    fregionJitterOverlap4(&r.fi, 0.3, 0.6, 0.0, recording_proc, colours, &out);
    EXPECT_EQ(r.calls.size(), 4u);
    EXPECT_EQ(region_size_slot(colours), -7.0);  // nothing stored
    // k = 1 with |r.z| = 1: no region at all, out untouched.
    FlatVectors none(0.0, 0.0, -1.0);
    Regions n(none.t);
    colours[7].z = 1.0;
    out = {1, 2, 3, 4};
    for (double x = -2.0; x < 2.0; x += 0.13) fregionJitterOverlap4(&n.fi, x, 0.4, 0.0, recording_proc, colours, &out);
    EXPECT_TRUE(n.calls.empty());
    EXPECT_EQ(out.w, 4.0);
}

TEST(OverlappingRegions, EightLayers) {
    FlatVectors fv(0.0, 0.0, 0.0);  // s = 1 everywhere
    Regions r(fv.t);
    vec3 colours[8] = {};
    vec4 out{};
    fregionJitterOverlap8(&r.fi, 0.3, 0.55, 0.0, recording_proc, colours, &out);
    ASSERT_EQ(r.calls.size(), 8u);
    const double x4 = 0.3 + 1404.125, y4 = 0.55 + 3133.25;
    EXPECT_NEAR(r.calls[4].u, 2.0 * (x4 - std::floor(x4)) - 1.0, 1e-9);
    EXPECT_NEAR(r.calls[4].v, 2.0 * (y4 - std::floor(y4)) - 1.0, 1e-9);
    EXPECT_NEAR(r.calls[7].u, 2.0 * (x4 + 3 * 373.25 - std::floor(x4 + 3 * 373.25)) - 1.0, 1e-9);
}

TEST(OverlappingRegions, FarPointsAndForeignTablesStayInBounds) {
    HandCells foreign(5000);  // not a permutation: values past the tables
    foreign.build();
    Regions r(foreign.t);
    vec3 colours[8] = {};
    for (double x : kFarCoordinates) {
        for (double y : {0.5, 3e9, -1e250, double(NAN)}) {
            vec4 out{};
            for (int16_t mode : {1, 4}) fregionOverlap(&r.fi, x, y, 0, recording_proc, colours, &out, mode);
            fregionJitterOverlap1(&r.fi, x, y, 0, recording_proc, colours, &out);
            fregionJitterOverlap4(&r.fi, x, y, 0, recording_proc, colours, &out);
            fregionJitterOverlap8(&r.fi, x, y, 0, recording_proc, colours, &out);
            fregionJitterOverlap8(&r.fi, y, x, 0, recording_proc, colours, &out);
        }
    }
    for (const Call& c : r.calls) {
        EXPECT_GE(c.hash, 0);
        EXPECT_LT(c.hash, 5001);
    }
}

// The size that fregionJitterOverlap1 stores is read back by the procedure
// from the same record: with one record per lane, eight lanes at once give
// what one gives.
int32_t size_reading_proc(fractalsinfos*, double u, double, double, int32_t, vec3* colours, vec4* out) {
    out->w += region_size_slot(colours) * 1000.0 + u;
    return 1;
}

TEST(RegionLanes, EachLaneReadsItsOwnRegionSize) {
    NoiseTables nt;
    constexpr int kSamples = 4000;
    auto sample = [](int lane, int n) { return vec2{n * 0.0137 + lane * 3.1, n * 0.0071 - lane * 1.7}; };
    auto run = [&](int lane, vec3* record, double* results) {
        fractalsinfos fi{};
        Korvane_DefaultFractGlobals(&fi);
        fi.tables = &nt.world->tables;
        for (int n = 0; n < kSamples; ++n) {
            const vec2 p = sample(lane, n);
            vec4 out{};
            fregionJitterOverlap1(&fi, p.x, p.y, 0.0, size_reading_proc, record, &out);
            results[n] = out.w;
        }
    };
    std::vector<double> serial(8 * kSamples), threaded(8 * kSamples);
    vec3 records[8][8] = {};
    for (int lane = 0; lane < 8; ++lane) run(lane, records[lane], &serial[lane * kSamples]);
    std::vector<std::thread> threads;
    for (int lane = 0; lane < 8; ++lane)
        threads.emplace_back([&, lane] { run(lane, records[lane], &threaded[lane * kSamples]); });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(serial, threaded);
}

}  // namespace
