#include "noise/techno_box_masks.h"

#include "noise/jittered_cells.h"

namespace {

// P(a, b) = perm[(perm[a & 1023] + (a >> 9) + b) & 1023].
inline uint32_t P(const KVtables* t, int32_t a, int32_t b) { return jitter_perm(t, jitter_hash(t, a, b)); }

inline int32_t wrap_add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

// The first two steps of the cover test: 0 or 1 when the column (or row)
// value decides, −1 when it leaves the point to the neighbourhood test.
inline int decided(uint32_t v) {
    if (v <= 1 || v == 5) return 0;
    if (v == 4) return 1;
    return -1;
}

}  // namespace

int Techpattern_Cover(const KVtables* t, int32_t X, int32_t Y) {
    int r = decided(P(t, X, Y >> 7) >> 6);
    if (r >= 0) return r;
    r = decided(P(t, Y, X >> 7) >> 6);
    if (r >= 0) return r;
    uint32_t m = 1024;
    for (int32_t a = 0; a < 3; ++a)
        for (int32_t b = 0; b < 3; ++b) {
            const uint32_t p = P(t, wrap_add(X, a), wrap_add(Y, b));
            if (p < m) m = p;
        }
    return (m >> 6) > 1 ? 1 : 0;
}

int Techpattern_Box(const KVtables* t, int32_t X, int32_t Y, int16_t level) {
    const int32_t px = X & 7, py = Y & 7;
    if (px == 0 || py == 0) return 0;
    // The cell hash: perm[((X >> 3) + (Y >> 12) + perm[(Y >> 3) & 1023]) & 1023].
    const uint32_t h = P(t, Y >> 3, X >> 3);
    const uint32_t kind = h % 22;
    const int32_t a = int32_t((h >> 3) % 5), b = int32_t((h >> 5) % 5 + 4), e = int32_t((h >> 4) % 6);
    switch (kind) {
        case 0:
            if (px == 1 || px == 7) return 0;
            if (px == 6) return py >= a;
            if (px == 2) return py <= b;
            return 1;
        case 1:
            if (py == 1 || py == 7) return 0;
            if (py == 6) return px >= a;
            if (py == 2) return px <= b;
            return 1;
        case 2: return px < 5;
        case 3: return py < 5;
        case 4: return px < 3 ? 0 : py != a + 1;
        case 5: return py < 3 ? 0 : px != a + 1;
        case 6: return py >= 3 && py <= 5 && px >= 3 && px <= 5;
        case 7: return py >= 4;
        case 8: return py == 4 && (px == 2 || px == 4 || px == 6);
        case 9:
        case 10: {
            if (level != 1) return 1;
            // The cell splits once: the same test on the doubled lattice.
            const int32_t X2 = int32_t(uint32_t(X) * 2u), Y2 = int32_t(uint32_t(Y) * 2u);
            if ((X2 & 7) == 0 || (Y2 & 7) == 0) return 0;
            return Techpattern_Box(t, X2, Y2, 2);
        }
        case 11:
            if (px == 3) return py >= a;
            if (px == 4) return py <= b;
            return 0;
        case 12:
            if (py == 3) return px >= a;
            if (py == 4) return px <= b;
            return 0;
        case 13: return px == e + 1 || py == e + 1 ? 0 : 1;
        default: return 0;  // kinds 14..21: an empty cell
    }
}
