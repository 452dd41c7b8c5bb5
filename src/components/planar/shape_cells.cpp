/*
 * Computes a value for one integer grid cell (i, j), with a function for each pattern and one
 * signature shared by all of them. The functions keep no state, so cells can be asked for in any
 * order. TEKCluster and TEKpyr group cells into 4 by 4 blocks and fall off from the origin at a
 * rate set by param, while the others ignore both the tables and param and draw a fixed shape
 * around cell (0, 0). Where a shape is built from ordered tests, the first match wins, so the
 * order of the tests is part of the shape.
 */
#include "components/planar/shape_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// |i| in 64 bits: the lowest cell's magnitude does not fit in 32.
int64_t mag(int32_t i) { return std::llabs(int64_t(i)); }

}  // namespace

// A random value per 4 by 4 block, plus a bias that falls with distance from the origin. All
// sixteen cells of a block share one result.
double TEKCluster(const KVtables* t, int32_t i, int32_t j, double param) {
    // The shift rounds down, so cells -4 to -1 form block -1 and cells 0 to 3 form block 0.
    // Division by 4 would round toward zero and merge -3 to 3 into one oversized block.
    const int32_t I = i >> 2, J = j >> 2;
    // This hash takes the block row through the permutation and adds the
    // column, unlike the other hashes; summed unsigned, so no overflow.
    const uint32_t h = t->perm[(uint32_t(I) + uint32_t(J >> 9) + t->perm[J & kPermMask]) & kPermMask];
    // Distance is the larger of the two block magnitudes, so equal values form square rings. With
    // param = 0.5, block (0, 0) has c = -1 and gains 0.75, ring 2 has c = 0 and keeps the bare
    // hash value, and ring 4 has c = 1 and loses 0.75.
    const double c = double(std::max(mag(I), mag(J))) * param - 1.0;
    return double(h) / 4096.0 - 0.75 * c;
}

double TEKpyr(const KVtables*, int32_t i, int32_t j, double param) {
    const double a = double(i >> 2), b = double(j >> 2);  // squares in double: no integer overflow
    // Not clamped, so far blocks go below zero: cell (12, 16) is block (3, 4), at distance 5, and
    // param = 0.25 gives 1 - 1.25 = -0.25.
    return 1.0 - param * std::sqrt(a * a + b * b);
}

double TEKcube(const KVtables*, int32_t i, int32_t j, double) {
    return (i >= -7 && i <= 7 && j >= -7 && j <= 7) ? 1.0 : 0.0;
}

double TEKbuildA(const KVtables*, int32_t i, int32_t j, double) {
    const int64_t a = mag(i), b = mag(j);
    if (a <= 7 && b <= 7) return 1.0;
    // Each outer step is narrower than the one inside it, which leaves the corners open: (8, 5)
    // gives 0.75, while (8, 6) fails every test and gives 0.
    if ((a <= 8 && b <= 5) || (b <= 8 && a <= 5)) return 0.75;
    if ((a <= 9 && b <= 2) || (b <= 9 && a <= 2)) return 0.5;
    return 0.0;
}

double TEKbuildB(const KVtables*, int32_t i, int32_t j, double) {
    const int64_t a = mag(i), b = mag(j);
    if (a <= 6 && b <= 6) return 1.0;
    // The parity test notches the rim, so only even positions along it are raised: (7, 4) gives
    // 0.75, but (7, 3) falls through to 0.125.
    if ((a <= 7 && b <= 5 && (j & 1) == 0) || (b <= 7 && a <= 5 && (i & 1) == 0)) return 0.75;
    // Has to come before the square base test, since the arms cross the base: (8, 2) gives 0.133
    // here and would otherwise give 0.125.
    if ((a <= 11 && b <= 2) || (b <= 11 && a <= 2)) return 0.133;
    if (a <= 8 && b <= 8) return 0.125;
    return 0.0;
}

double TEKbuildC(const KVtables*, int32_t i, int32_t j, double) {
    const int64_t ai = mag(i), aj = mag(j);
    // Halved magnitudes make the details two cells wide, except at the centre, where -1, 0 and 1
    // all give 0 and the strip is three cells wide.
    const int64_t a = ai >> 1, b = aj >> 1;
    double v = 0.0;
    if (ai <= 7 && aj <= 7)
        v = (a <= 2 && b <= 2) ? 1.5 : 0.75;
    else if (ai <= 8 && aj <= 8 && ((a & 1) || (b & 1)))
        v = 0.75;
    const auto turret = [](int64_t n) { return n == 4 || n == 5; };
    // Added on top of the body value, not in place of it. Cell (8, 8) has a = b = 4, gets nothing
    // from the body tests because neither is odd, and ends at 0.25; cell (0, 0) ends at 1.5 +
    // 0.28125 = 1.78125.
    if (turret(a) && turret(b))
        v += 0.25;
    else if (a == 0 && b == 0)
        v += 0.28125;
    else if ((a == 0 && b != 0 && b <= 11) || (b == 0 && a != 0 && a <= 11))
        v += 0.03125;
    return v;
}

double TEKbuildD(const KVtables*, int32_t i, int32_t j, double) {
    const int64_t a = mag(i), b = mag(j);
    double v = 0.0;
    if (a <= 3 && b <= 3)
        v = 1.0;
    else if ((a <= 7 && b <= 3) || (b <= 7 && a <= 3))
        v = 0.5;
    // The strips along both axes have no outer limit, so cell (0, 1000) still gives 0.05. Within
    // the cross they add to the body: (5, 2) gives 0.5 and (5, 1) gives 0.55.
    if (a <= 1 || b <= 1) v += 0.05;
    return v;
}
