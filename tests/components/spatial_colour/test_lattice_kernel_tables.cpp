// Every kernel of the kernel tables: finite over the whole lattice range,
// the code word written on every path, and the seed read only by the
// kernels that say so. Kernels added to the tables are covered here.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "components/spatial_colour/lattice/kernel_tables.h"
#include "lattice_fixture.h"

namespace {

// Points around 0 and near ±2^29, ±2^30, ±2^31, stepped by offsets the
// kernels add (cell edges, course moves, composite shifts).
std::vector<int32_t> sweep_points(bool few = false) {
    const int64_t bases[] = {0, 1ll << 29, -(1ll << 29), 1ll << 30, -(1ll << 30), INT32_MAX, INT32_MIN};
    static const std::vector<int64_t> all = {-49, -9, -1, 0, 1, 8, 17}, some = {-9, 0, 8};
    const std::vector<int64_t>& steps = few ? some : all;
    std::vector<int32_t> v;
    for (int64_t b : bases)
        for (int64_t d : steps) v.push_back(int32_t(uint32_t(uint64_t(b + d))));
    return v;
}

constexpr int16_t kCodes[] = {-32768, -1, 0, 1, 2, 3, 4, 5, 6, 7, 127, 32767};

}  // namespace

TEST(LatticeKernelTables, ThreeDKernelsAreFiniteEverywhereAndWriteTheirCode) {
    AffinePerm fx;
    NoiseTables seeded;
    ASSERT_FALSE(lattice_kernels_3d().empty());
    for (const Kernel3DEntry& e : lattice_kernels_3d()) {
        SCOPED_TRACE(e.name);
        // Every code word on fewer points for the kernels that read it.
        const std::vector<int32_t> pts = sweep_points(e.readsCode);
        for (const KVtables* t : {fx.t, seeded.t})
            for (int32_t x : pts)
                for (int32_t y : pts)
                    for (int32_t z : pts) {
                        if (e.readsCode) {
                            for (int16_t seed : kCodes) {
                                int16_t code = seed;
                                ASSERT_TRUE(std::isfinite(e.kernel(t, x, y, z, &code))) << x << "," << y << "," << z;
                            }
                            continue;
                        }
                        // A kernel that never reads the seed gives one value and one code for any seed.
                        int16_t lo = -32768, hi = 32767;
                        const double a = e.kernel(t, x, y, z, &lo), b = e.kernel(t, x, y, z, &hi);
                        ASSERT_TRUE(std::isfinite(a)) << x << "," << y << "," << z;
                        ASSERT_EQ(a, b) << x << "," << y << "," << z;
                        ASSERT_EQ(lo, hi) << x << "," << y << "," << z;
                    }
    }
}

TEST(LatticeKernelTables, TwoDKernelsAreFiniteEverywhereAndWriteTheirCode) {
    AffinePerm fx;
    NoiseTables seeded;
    const std::vector<int32_t> pts = sweep_points();
    for (const Kernel2DEntry& e : lattice_kernels_2d()) {
        SCOPED_TRACE(e.name);
        for (const KVtables* t : {fx.t, seeded.t})
            for (int32_t x : pts)
                for (int32_t y : pts) {
                    int16_t lo = -32768, hi = 32767;
                    const double a = e.kernel(t, x, y, &lo), b = e.kernel(t, x, y, &hi);
                    ASSERT_TRUE(std::isfinite(a));
                    if (e.readsCode) continue;
                    ASSERT_EQ(a, b);
                    ASSERT_EQ(lo, hi);
                }
    }
}

// The light-and-reflection kernels: finite light and reflection for every
// plot code and detail flag; code[1] and out[2] never written, code[0]
// written only by the kernels that say so.
TEST(LatticeKernelTables, LightKernelsAreFiniteAndLeaveWhatIsNotTheirs) {
    AffinePerm fx;
    NoiseTables seeded;
    const std::vector<int32_t> pts = sweep_points(true);
    ASSERT_FALSE(lattice_kernels_ar().empty());
    for (const KernelAREntry& e : lattice_kernels_ar()) {
        SCOPED_TRACE(e.name);
        for (const KVtables* t : {fx.t, seeded.t})
            for (int32_t x : pts)
                for (int32_t y : pts)
                    for (int32_t z : pts)
                        for (int16_t plot : kCodes)
                            for (int16_t detail : {int16_t(0), int16_t(1)}) {
                                int16_t code[2] = {plot, detail};
                                vec3 out{-7.0, -7.0, -123.5};
                                ASSERT_EQ(e.kernel(t, x, y, z, &out, code), t);
                                ASSERT_TRUE(std::isfinite(out.x) && std::isfinite(out.y)) << x << "," << y << "," << z;
                                ASSERT_NE(out.x, -7.0);
                                ASSERT_NE(out.y, -7.0);
                                ASSERT_EQ(out.z, -123.5);
                                ASSERT_EQ(code[1], detail);
                                if (!e.writesPlotCode) {
                                    ASSERT_EQ(code[0], plot);
                                }
                            }
    }
}
