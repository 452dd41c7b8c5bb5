/*
 * Works out, for one lattice point, how much light a building gives off and how much it reflects.
 * Each twin reads its plot from code[0], takes a sparse or dark branch when code[1] is zero, and
 * otherwise sorts the point through a chain of early returns, so the order of the tests decides
 * which part wins where they overlap. Window light mostly comes from hashes of coordinates cut
 * down to cells, which is why a whole pane shares one value. No state is kept between calls. The
 * composite chooses a region of the block, rewrites code[0] and passes the point on to another
 * twin.
 */
#include "components/spatial_colour/lattice/building_lights.h"

#include "components/spatial_colour/lattice/building_parts.h"

using namespace building;

namespace {

// Writes (L, R) and returns the tables: a twin's "gives (L, R)".
inline const KVtables* give(const KVtables* t, vec3* out, double L, double R) {
    // Handing t back lets each exit of a twin be a single return expression.
    out->x = L;
    out->y = R;
    return t;
}

// A window lit only when its hash is high enough: h/256 above T, else 0.
inline double lit(int32_t h, double T) {
    // The cut is sharp, so a lit window is never faint: with T = 3 a hash of 768 gives exactly 3.0
    // and stays dark, while 800 gives 3.125, which is also its brightness.
    const double v = h / 256.0;
    return v > T ? v : 0.0;
}
// At least 1.5, else 0.
inline double lit_from(int32_t h, double T) {
    // Unlike in lit, the limit itself counts: with T = 1.5 a hash of 384 gives 1.5 and is kept.
    const double v = h / 256.0;
    return v >= T ? v : 0.0;
}

// The light band: two of every four 8-unit rows.
inline bool light_band(int32_t y) { return (wadd(y >> 3, 3) & 2) == 0; }

// The sparse lamps of the A and F plots without detail: reflecting panels
// where two bits of x + 2 and z + 2 are set, some of them lit.
const KVtables* sparse_lamps(const KVtables* t, vec3* out, int32_t w, int32_t x, int32_t z, int zBit) {
    const int32_t x2 = wadd(x, 2), z2 = wadd(z, 2);
    // Plots 0 and 1 get no lamps. Bit 2 of x + 2 is set for x & 7 from 2 to 5, which centres the
    // panel in its 8-unit cell; with zBit 1 the z test repeats every 4 units instead. The next
    // higher bits select the panels that also glow at 4.0.
    if (w >= 2 && bit(x2, 2) && bit(z2, zBit)) return give(t, out, bit(x2, 3) && bit(z2, zBit + 1) ? 4.0 : 0.0, 2.0);
    return give(t, out, 0.0, 0.0);
}

// Calls a twin with a plot code of the composite's own.
inline const KVtables* hand_on(LatticeProcAR twin, const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out,
                               int16_t code[2], int16_t plot) {
    // The twin reads its plot from code[0], so the composite's own plot is lost here and must have
    // been read before. The detail flag goes on unchanged, and the twin's result replaces what is
    // already in out.
    code[0] = plot;
    return twin(t, x, y, z, out, code);
}

// The lit rooms of the classic twins: above ground a room is lit when its
// hash is high, below ground every room glows.
const KVtables* classic_light(const KVtables* t, vec3* out, Part part, int32_t s, bool above, int32_t X, int32_t Y,
                              int32_t Z) {
    // Solid parts, frames and glass take the default and stay dark; only interiors shine, and
    // piers reflect for s = 0 alone.
    switch (part) {
        case Part::kPier: return give(t, out, 0.0, s == 0 ? 1.0 : 0.0);
        case Part::kInterior: {
            const int32_t h = H3(t, above ? Y >> 3 : Y >> 4, X >> 3, Z >> 3);
            return give(t, out, above ? lit(h, 3.0) : 1.0, 2.8);
        }
        default: return give(t, out, 0.0, 0.0);
    }
}

}  // namespace

// Plots 0 to 7 share five patterns: 0 with 4, 2 with 6 and 3 with 7, while 1 and 5 have their own.
// Slab rows return early for odd plots only; in even plots those heights go on to the frame and
// window tests like any other.
const KVtables* LABTXT3D_AR_BuildA(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]) {
    const int32_t v = code[0], w = v & 3;
    if (code[1] == 0) return sparse_lamps(t, out, w, x, z, 1);
    if (!in(y & 31, 2, 30) && (v & 1)) return give(t, out, 0.0, 1.0);
    // LB holds for y & 31 from 8 to 23, so the band lies in the middle of each 32-unit storey.
    const bool grid = on_grid(x, y, z), LB = light_band(y);
    switch (v & 7) {
        case 0:
        case 4:
            if (grid) return give(t, out, 0.0, 0.0);
            return give(t, out, LB ? lit(window_hash(t, x, y, z), 2) : 0.0, 4.0);
        case 1:
            if (grid) return give(t, out, 0.0, 2.0);
            if (!LB) return give(t, out, 0.0, 1.0);
            return give(t, out, lit(window_hash(t, x, y, z), 2.1), 2.0);
        case 2:
        case 6:
            if (grid) return give(t, out, 0.0, 0.0);
            // This compares the full code, not v & 7: plot 6 reflects 1.0, but a code of 14 would
            // reach the same case and reflect 3.5.
            return give(t, out, lit(window_hash(t, x, y, z), 3.25), v == 6 ? 1.0 : 3.5);
        case 5:
            if (grid) return give(t, out, 0.0, 0.0);
            // Outside the band row 3 of the storey shines at a steady 3.0 and row 0 is dark.
            // Inside it y & 8 picks row 1 for hashed windows and leaves row 2 dark.
            if (!LB) return give(t, out, ((y >> 3) & 3) == 3 ? 3.0 : 0.0, 1.5);
            return give(t, out, (y & 8) ? lit(window_hash(t, x, y, z), 2.1) : 0.0, 1.5);
        default:
            if (grid) return give(t, out, 0.0, 0.0);
            // Strong reflection is limited to cells where bit 3 of both x and z is set, one 8-unit
            // column in four.
            return give(t, out, LB ? lit(window_hash(t, x, y, z), 2) : 0.0, (x & 8) && (z & 8) ? 3.25 : 1.0);
    }
}

// Works like BuildA but uses only the low two bits of the code, so plots 4 to 7 repeat 0 to 3.
// Plot 2 reflects 4.0 here, and the pattern with a steadily lit top row is absent.
const KVtables* LABTXT3D_AR_BuildA4(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]) {
    const int32_t w = code[0] & 3;
    if (code[1] == 0) return sparse_lamps(t, out, w, x, z, 1);
    if (!in(y & 31, 2, 30) && (code[0] & 1)) return give(t, out, 0.0, 1.0);
    const bool grid = on_grid(x, y, z), LB = light_band(y);
    switch (w) {
        case 1:
            if (grid) return give(t, out, 0.0, 2.0);
            if (!LB) return give(t, out, 0.0, 1.0);
            return give(t, out, lit(window_hash(t, x, y, z), 2.1), 2.0);
        case 3:
            if (grid) return give(t, out, 0.0, 0.0);
            return give(t, out, LB ? lit(window_hash(t, x, y, z), 2) : 0.0, (x & 8) && (z & 8) ? 3.25 : 1.0);
        case 2:
            if (grid) return give(t, out, 0.0, 0.0);
            return give(t, out, lit(window_hash(t, x, y, z), 3.25), 4.0);
        default:
            if (grid) return give(t, out, 0.0, 0.0);
            if (!LB) return give(t, out, 0.0, 4.0);
            return give(t, out, lit(window_hash(t, x, y, z), 2), 4.0);
    }
}

// Plots 4 to 7 have frame tests of their own and any other code uses the standard grid; a letter
// then selects one of four window patterns. Both routes keep the same order, so 0 and 4 reach A, 1
// and 5 C, 2 and 6 B, 3 and 7 D.
const KVtables* LABTXT3D_AR_BuildAalt(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out,
                                      int16_t code[2]) {
    const int32_t v = code[0];
    const int32_t x16 = x & 15, z16 = z & 15, x8 = x & 7, y8 = y & 7, z8 = z & 7;
    if (code[1] == 0) return give(t, out, 0.0, x16 != 0 && z16 != 0 ? 2.0 : 0.0);
    if (!in(y & 31, 2, 30)) return give(t, out, 0.0, 0.0);
    if (pier_lines(v, x, z)) return give(t, out, 0.0, 0.0);
    // The frame F and the branch.
    bool F;
    char branch;
    switch (v) {
        case 4:
            if (x16 == 0) return give(t, out, 0.0, 0.0);
            F = z16 == 0;
            branch = 'A';
            break;
        case 5:
            F = y8 == 0;
            branch = 'C';
            break;
        case 6:
            // Uses the same 0.7 that branch B gives its frames, so the vertical lines in x glow
            // like the horizontal ones marked by F.
            if (x16 == 0) return give(t, out, 0.7, 0.0);
            F = y8 == 0;
            branch = 'B';
            break;
        case 7:
            if (z8 == 0) return give(t, out, 0.0, 0.0);
            F = x8 == 0;
            branch = 'D';
            break;
        default:
            F = on_grid(x, y, z);
            branch = "ACBD"[v & 3];
            break;
    }
    const bool LB = light_band(y);
    switch (branch) {
        case 'A':
            if (F) return give(t, out, 0.0, 0.0);
            if (!LB) return give(t, out, 1.0, 0.0);
            // The first draw takes only the storey y >> 5 as its position: when its low two bits
            // are zero the whole band of that storey shines at 4.5, otherwise each window is
            // decided by itself.
            return give(t, out, (P(t, y >> 5) & 3) != 0 ? lit(window_hash(t, x, y, z), 2) : 4.5, 1.5);
        case 'B': {
            if (F) return give(t, out, 0.7, 0.0);
            if ((y & 8) == 0 || (P(t, y >> 3) & 3) == 0) return give(t, out, 0.0, 3.5);
            const int32_t h = window_hash(t, x, y, z);
            // Subtracting 512 before scaling spreads the passing hashes over a wide range: 721
            // gives about 1.84 and 1023 about 4.49.
            return give(t, out, h > 720 ? (h - 512) * 9 / 1024.0 : 0.0, 3.5);
        }
        case 'C':
            // The band is tested before F, so frame points outside it are settled here; y8 != 0
            // keeps their horizontal lines dull.
            if (!LB) return give(t, out, 0.0, (v & 4) == 0 && y8 != 0 ? 3.0 : 0.0);
            if (F) return give(t, out, 0.0, 0.0);
            return give(t, out, lit(window_hash(t, x, y, z), 3), (v & 4) ? 4.0 : 2.0);
        default: {
            if (F) return give(t, out, 0.0, 0.0);
            // Codes with bit 2 set use rows 4 units high instead of 8. The same Yq feeds the row
            // test and the hash, so light changes exactly at a row's edge. Rows 0 and 3 of each
            // four glow at 0.5; for plot 7 that leaves y & 15 from 4 to 11 for windows.
            const int32_t Yq = (v & 4) ? y >> 2 : y >> 3;
            if (wadd(Yq, 3) & 2) return give(t, out, 0.5, 0.0);
            return give(t, out, lit(H3(t, Yq, x >> 3, z >> 3), 2), bit(x, 3) == bit(z, 3) ? 0.0 : 3.5);
        }
    }
}

// Slab rows are cut out for plot 0 only. After piers and frames, b_band divides what is left into
// windows that may be lit (outside the band) and a zone that can only reflect (inside it).
const KVtables* LABTXT3D_AR_BuildB(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]) {
    const int32_t v = code[0] & 7;
    if (code[1] == 0) return give(t, out, 0.0, 0.0);
    if (v == 0 && !in(y & 31, 2, 30)) return give(t, out, 0.0, 0.0);
    if (pier_lines(v, x, z)) return give(t, out, 0.0, (v & 3) == 2 ? 0.0 : 1.0);
    const bool B = b_band(v, y);
    if (b_frame(v, B, x, y, z)) return give(t, out, (v & 1) ? 0.0 : 0.2, (v & 3) == 2 ? 0.5 : 0.0);
    if (!B) {
        switch (v) {
            case 0:
            case 3: return give(t, out, lit(window_hash(t, x, y, z), 3), 2.0);
            case 1:
            case 5: return give(t, out, lit(window_hash(t, x, y, z), 3.5), 4.0);
            case 2:
            // The cells are 16 units on each axis here, so one hash lights as much room as eight
            // 8-unit cells.
            case 6: return give(t, out, lit(H3(t, y >> 4, x >> 4, z >> 4), 2.5), 3.5);
            // Only where bit 5 of x and of z are both clear is the pane dull, which is one 32-unit
            // square in four.
            case 4: return give(t, out, lit(window_hash(t, x, y, z), 3), (x & 32) || (z & 32) ? 2.0 : 0.0);
            default: return give(t, out, lit(window_hash(t, x, y, z), 3), bit(x, 5) == bit(z, 5) ? 0.0 : 3.0);
        }
    }
    switch (v) {
        case 7: return give(t, out, 0.0, bit(x, 5) != bit(z, 5) ? 2.5 : 0.0);
        case 3: return give(t, out, 0.0, 1.75);
        case 1:
        case 5: return give(t, out, 0.0, 0.0);
        default: return give(t, out, 0.0, 1.0);
    }
}

const KVtables* LABTXT3D_AR_BuildD(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]) {
    const int32_t v = code[0], w = v & 3;
    const int32_t x8 = x & 7, z8 = z & 7;
    if (code[1] == 0) {
        const int32_t x2 = wadd(x, 2), z2 = wadd(z, 2);
        switch (w) {
            case 1:
                // The cell lines, where x8 or z8 is 0, stay dull. Inside, reflection is one value
                // per 8-unit square, and lamps fill x8 from 1 to 3 in squares where bit 3 of both
                // x and z is set.
                if (x8 != 0 && z8 != 0)
                    return give(t, out, x8 <= 3 && (x & 8) && (z & 8) ? 4.0 : 0.0, H2(t, x >> 3, z >> 3) / 512.0);
                return give(t, out, 0.0, 0.0);
            case 0: return give(t, out, 0.0, bit(x2, 2) && bit(z2, 2) ? 2.0 : 0.0);
            case 2:
                if (bit(x2, 2) && bit(z2, 2)) return give(t, out, bit(x2, 3) ? 4.0 : 0.0, 2.0);
                return give(t, out, 0.0, 0.0);
            default: {
                const int32_t g = H2(t, x >> 4, z >> 2);
                if (g <= 512) return give(t, out, 0.0, 0.0);
                // Rises from 0 and is capped at 3.0: g = 640 gives 1.0, and from 896 up the cap
                // holds.
                const double r = (g - 512) / 128.0;
                return give(t, out, 0.0, r < 3.0 ? r : 3.0);
            }
        }
    }
    if (pier_lines(v, x, z)) return give(t, out, 0.15, (v & 1) ? 3.5 : 0.0);
    const int32_t y32 = y & 31;
    // The band reads the whole code here, unlike the density generator's.
    const bool band = v == 2 ? y32 >= 25 : y32 < 8 || y32 > 24;
    // Plot 2 loses only its top rows to the band, while code 6, whose w is also 2, loses rows at
    // both ends of the storey.
    if (band) return give(t, out, 0.0, 0.0);
    if (in_window_cell(x, y, z)) {
        // Except for w = 2, windows can shine only where y & 8 is set; the other half is unlit
        // glass.
        if (w != 2 && (y & 8) == 0) return give(t, out, 0.0, w == 1 || w == 3 ? 1.0 : 2.0);
        return give(t, out, lit_from(window_hash(t, x, y, z), 1.5), 2.0);
    }
    return give(t, out, 0.5, 0.0);
}

// The pane test comes first and what fails it is wall. Up to y = 31 the height is left out of that
// test, so ground-floor panes run unbroken from bottom to top; higher up they are bounded in y as
// well.
const KVtables* LABTXT3D_AR_BuildE(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]) {
    const int32_t v = code[0] & 7;
    if (code[1] == 0) return give(t, out, 0.0, 0.0);
    const int32_t x8 = x & 7, y8 = y & 7, z8 = z & 7;
    bool pane = in(x8, 2, 6) && in(z8, 2, 6);
    if (y > 31) pane = pane && in(y8, 2, 6);
    if (pane) {
        if (v == 7) return give(t, out, 0.0, 1.0);
        // Treating heights below 32 as 0 gives each ground-floor column a single hash, and since
        // bit 3 of 0 is clear, Lp is not blanked there. Higher up, rows with y & 8 set make Lp
        // zero.
        const int32_t Y = y < 32 ? 0 : y;
        const double f = H3(t, x >> 3, Y >> 3, z >> 3) / 1024.0;
        const double Lp = (Y & 8) ? 0.0 : 4 * f;
        switch (v) {
            case 0: return give(t, out, Lp, 0.5);
            case 1:
            case 5: return give(t, out, Lp, 1 + 0.5 * f);
            case 4: return give(t, out, Lp, 0.0);
            // Plots 2, 3 and 6 ignore that row rule and use a threshold: a hash of 600 gives about
            // 2.34 and shines, 500 gives about 1.95 and is dark.
            default: return give(t, out, 4 * f > 2 ? 4 * f : 0.0, (Y & 8) ? 1.0 : 0.0);
        }
    }
    switch (v) {
        case 4:
        case 6:
        case 7: return give(t, out, 0.0, 0.0);
        case 0:
        case 1: return give(t, out, 0.0, in_window_cell(x, y, z) ? 0.0 : 1.5);
        default: return give(t, out, 0.0, x8 != 0 && z8 != 0 ? 0.0 : 1.5);
    }
}

const KVtables* LABTXT3D_AR_BuildF(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]) {
    const int32_t w = code[0] & 3;
    if (code[1] == 0) return sparse_lamps(t, out, w, x, z, 2);
    // The slab test, window rows and hash all use this shifted height; mixing in plain y would
    // move the lights 6 units off their storeys.
    const int32_t Y = wadd(y, 6);
    if (f_slab(x, Y, z)) return give(t, out, 0.0, w == 0 ? 0.25 : w == 2 ? 0.5 : 0.0);
    if (pier_band(x, z)) return give(t, out, 0.0, 0.0);
    // Plots 1 to 3 return inside the switch; only plot 0 goes on to the storey logic below it.
    switch (w) {
        case 1: return give(t, out, lit(H3(t, Y >> 3, x >> 3, z >> 3), 3), 2.5);
        case 2: return give(t, out, 0.0, 3.0);
        // One row in sixteen is a line of light: y = 9 gives Y = 15 and shines at 4.0.
        case 3: return (Y & 15) < 15 ? give(t, out, 0.0, 1.0) : give(t, out, 4.0, 4.0);
        default: break;
    }
    if (Y < 32) return give(t, out, 2.0, 1.0);
    const int32_t h = H3(t, Y >> 3, x >> 3, z >> 3);
    if (Y & 16) return give(t, out, lit(h, 3), 1.5);
    // Bits 2 and 3 of the hash first choose the state of the room: 600 >> 2 is 150, whose low bits
    // are 2, so it shines at 4.0; 700 gives 3 and goes to lit, which returns about 2.73.
    switch ((h >> 2) & 3) {
        case 1: return give(t, out, 0.0, 2.5);
        case 2: return give(t, out, 4.0, 2.5);
        default: return give(t, out, lit(h, 1), 2.5);
    }
}

const KVtables* LABTXT3D_AR_BuildI(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]) {
    const int32_t w = code[0] & 3;
    const int32_t x16 = x & 15, z16 = z & 15, x8 = x & 7, y8 = y & 7, z8 = z & 7;
    const bool column = x8 != 0 && z8 != 0;
    if (code[1] == 0) {
        // Without detail, plots 1 and 3 show light strips every 16 units, set out along x for 1
        // and along z for 3: 4.0 on the line itself and 1.0 beside it.
        if (w == 1) {
            if (in(x16, 2, 14)) return give(t, out, 0.0, column ? 2.0 : 0.0);
            return give(t, out, x16 == 0 ? 4.0 : 1.0, 0.0);
        }
        if (w == 3) {
            if (in(z16, 2, 14)) return give(t, out, 0.0, column ? 1.0 : 0.0);
            return give(t, out, z16 == 0 ? 4.0 : 1.0, 0.0);
        }
        return give(t, out, 0.0, 0.0);
    }
    if (pier_band(x, z)) {
        if ((code[0] & 1) == 0) return give(t, out, 0.0, column ? 2.0 : 4.0);
        return give(t, out, !column && w == 1 ? 2.0 : 0.0, 0.0);
    }
    const bool x4 = bit(x, 4), z4 = bit(z, 4);
    if (column && y8 != 0) {
        // The shift makes LH cover y & 31 from 24 to 31 and from 0 to 7, a layer centred on each
        // multiple of 32; the other layer fills 8 to 23.
        const int32_t Y = wadd(y, 8);
        const bool LH = (Y & 16) == 0;
        switch (w) {
            case 1: {
                const bool e = x4 == z4;
                if (LH) return give(t, out, 0.0, e ? 0.0 : 2.8);
                return give(t, out, lit(H3(t, Y >> 4, x >> 4, z >> 4), 2), e ? 0.25 : 3.4);
            }
            case 2: {
                const int32_t n = wadd(Y >> 4, 8);
                if (n & 16) {
                    // The set bit selects y from 120 to 375 in every 512. One value covers a block
                    // 256 units wide in x and ignores z, so whole stretches switch together: 600
                    // gives about 2.93 and shines, 500 about 2.44 and is dark.
                    const double L = H2(t, n >> 4, x >> 8) / 204.8;
                    return give(t, out, L > 2.5 ? L : 0.0, 0.0);
                }
                return give(t, out, 0.0, 1.5);
            }
            case 0:
                // No x or z enters here, so a whole 16-unit layer shines at one level.
                if (LH) return give(t, out, P(t, wadd(P(t, Y >> 4), Y >> 12)) / 1024.0, 0.0);
                return give(t, out, lit(H3(t, Y >> 4, x >> 4, z >> 4), 2), 1.0);
            default: return give(t, out, ((Y >> 4) & 3) == 3 ? 3.0 : 0.0, 2.0);
        }
    }
    // Points inside a cell have returned already, so with y8 nonzero this one lies on an x or z
    // line. Plot 2 thus lights its vertical edges, except in the 16-unit squares where both bits
    // are set.
    if (w == 2 && y8 != 0 && !(x4 && z4)) return give(t, out, 3.5, 0.0);
    return give(t, out, 0.0, 0.0);
}

const KVtables* LABTXT3D_AR_BuildV1(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]) {
    const int32_t w = code[0] & 3;
    if (code[1] == 0) return give(t, out, 0.0, 0.0);
    const int32_t x16 = x & 15, z16 = z & 15;
    if (in(x16, 3, 13) && in(z16, 3, 13)) {
        if (on_grid(x, y, z)) return give(t, out, 0.5, 0.0);
        const int32_t Y = wadd(y, 16);
        const bool U = (Y & 16) == 0;
        if (w < 2) {
            // Reflection alternates between 0.22 and 0.02 as bit 3 of Y changes.
            if (U) return give(t, out, 0.0, 0.2 * (1.1 - ((Y >> 3) & 1)));
        } else if ((U || !in(x16, 5, 11)) && !in(z16, 5, 11)) {
            // In plots 2 and 3 the middle of z stays open at all heights, and the middle of x only
            // where U is false: a bar in one layer, a cross in the next.
            return give(t, out, 0.0, 0.0);
        }
        const int32_t h = H3(t, Y >> 3, x >> 3, z >> 3);
        // No room is dark: hashes below 801 become a base level of 1.0, and the rest start at
        // about 3.13.
        return give(t, out, h < 801 ? 1.0 : h / 256.0, 2.0);
    }
    const bool E = x16 == 0 || z16 == 0;
    switch (w) {
        case 2: return give(t, out, 0.0, E ? 1.0 : 0.0);
        case 3:
            // The cell lines glow in runs of 64 units, y from 56 to 119 in every 128.
            if (E) return give(t, out, (wadd(y, 8) & 64) ? 3.0 : 0.0, 0.0);
            return give(t, out, 0.0, 1.0);
        default: return give(t, out, 0.0, pier_band(x, z) ? 3.5 : 2.0);
    }
}

const KVtables* LABTXT3D_AR_BuildWA(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]) {
    const int32_t w = code[0] & 3;
    if (code[1] == 0) return give(t, out, 0.0, 0.0);
    const bool I = !pier_band(x, z);
    const bool I2 = I && (y & 15) != 0;
    // Subtracting 1 keeps a row with y & 15 = 0 in the layer below it, so UW holds for y & 31 from
    // 1 to 16.
    const bool UW = (wsub(y, 1) & 16) == 0;
    switch (w) {
        case 0:
            if (!I2) return give(t, out, 0.0, 0.0);
            return give(t, out, UW || bit(x, 5) == bit(z, 6) ? 0.0 : 2.0, 1.0);
        case 1: {
            if (!I2 || !UW) return give(t, out, 0.0, 0.0);
            if (!((x & 3) && (y & 3) && (z & 3))) return give(t, out, 0.0, 2.0);
            const int32_t h = window_hash(t, x, y, z);
            // The low four hash bits, times 8, offset the window kind and the mask wraps the sum:
            // kind 0 with low bits 5 gives 40 and a light of 2.5, with low bits 8 it wraps to 0
            // and is dark. The light stays below 4.
            const int32_t k = window_kind(h, y, x, z), tk = k + ((h & 15) << 3);
            return give(t, out, 4 * (tk & 63) / 64.0, 2.0);
        }
        default:
            if (!I) return give(t, out, 0.0, 0.0);
            if (bit(x, 4) != bit(z, 4)) return give(t, out, 0.0, 1.0);
            {
                const double L = (wsub(y, 1) & 8) ? 4.0 : bit(z, 7) == bit(x, 6) ? 0.0 : 2.2;
                return give(t, out, L, w == 2 && (x & 256) ? 2.0 : 0.0);
            }
    }
}

// Alternate 8-unit rows are dark, while reflection follows an 8-unit chessboard in x and z whether
// or not the window is lit.
const KVtables* LABTXT3D_AR_BuildVlines(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out,
                                        int16_t code[2]) {
    if (code[1] == 0 || (x & 15) == 0 || (z & 15) == 0 || on_grid(x, y, z)) return give(t, out, 0.0, 0.0);
    return give(t, out, (y & 8) ? lit(window_hash(t, x, y, z), 2) : 0.0, bit(x, 3) == bit(z, 3) ? 0.0 : 3.5);
}

const KVtables* LABTXT3D_AR_BuildBW(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]) {
    if (code[1] != 0 && in_window_cell(x, y, z) && (y & 8) == 0)
        return give(t, out, lit(window_hash(t, x, y, z), 2), bit(x, 3) == bit(z, 3) ? 0.0 : 3.5);
    return give(t, out, 0.0, 0.0);
}

const KVtables* LABTXT3D_AR_ClassicGen(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out,
                                       int16_t code[2]) {
    if (code[1] == 0) return give(t, out, 0.0, 0.0);
    const int32_t s = uint16_t(code[0]) & 7;
    const ClassicPoint p = classic_shape(s, x, y, z, true);
    // The ground test takes the unshifted y, as classic_shape does, but the hash takes the shifted
    // point, so room cells line up with the shape.
    return classic_light(t, out, p.part, s, y >= 32, p.X, p.Y, p.Z);
}

const KVtables* LABTXT3D_AR_BuildBGen(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out,
                                      int16_t code[2]) {
    if (code[1] == 0) return give(t, out, 0.0, 0.0);
    const int32_t s = uint16_t(code[0]) & 7;
    // bgen_shape moves nothing, so the point's own coordinates serve for the hash.
    return classic_light(t, out, bgen_shape(s, x, y, z), s, y >= 32, x, y, z);
}

const KVtables* LABTXT3D_AR_Composites(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out,
                                       int16_t code[2]) {
    // Clearing the result first is what allows the bare returns of t below: each gap then reads as
    // no light and no reflection.
    give(t, out, 0.0, 0.0);
    if (code[1] == 0) return t;
    const int32_t plot = code[0];
    const auto mid = [](int32_t v) { return in(wadd(v, 48) & 63, 8, 54); };
    switch (plot & 7) {
        case 0:
            // The lower 128 of every 256 units stay empty, as do the rows next to multiples of
            // 128.
            if (!in(y & 127, 2, 126) || (y & 128) == 0) return t;
            return hand_on(LABTXT3D_AR_BuildWA, t, x, y, z, out, code, 3);
        case 1:
            if (bit(wadd(x, 32), 5) == bit(wadd(z, 24), 6)) return t;
            return hand_on(LABTXT3D_AR_BuildV1, t, x, y, z, out, code, 0);
        case 2:
            if (!in(y & 63, 2, 62) || (y & 192) == 0) return t;
            // Compares one bit with a number from 0 to 3. Strips 2 and 3 in z always differ from
            // it and so does one of the other two, so the twin covers three strips in four; the
            // last only reflects, by a value drawn for each point.
            if (bit(wadd(x, 15), 5) != ((wadd(z, 15) >> 5) & 3))
                return hand_on(LABTXT3D_AR_BuildAalt, t, x, y, z, out, code, 2);
            return give(t, out, 0.0, (wadd(x, 15) & 15) != 0 ? H3(t, y, x, z) / 1024.0 : 0.0);
        case 3:
        case 7:
            // Leaves gaps 32 units wide in every 128 on both axes. Both plots are odd, so the plot
            // handed on is 3 either way.
            if ((wadd(x, 32) & 96) && (wadd(z, 32) & 96))
                return hand_on(LABTXT3D_AR_BuildV1, t, x, y, z, out, code, int16_t((plot & 1) + 2));
            return t;
        case 4:
            if ((wadd(x, 48) & 64) && (wadd(z, 48) & 64))
                return hand_on(LABTXT3D_AR_BuildB, t, x, y, z, out, code, 5);
            // The rest of the block is filled too, so this composite has no gaps of its own.
            // Shifting x moves the twin's whole pattern by 8 units.
            return hand_on(LABTXT3D_AR_BuildB, t, wsub(x, 8), y, z, out, code, 7);
        case 5:
            if (!(mid(x) && mid(z))) return t;
            // Neighbouring 64-unit squares give opposite answers, so the two designs alternate
            // like a chessboard.
            if (bit(wadd(x, 48), 6) != bit(wadd(z, 48), 6))
                return hand_on(LABTXT3D_AR_BuildAalt, t, x, y, z, out, code, 2);
            return hand_on(LABTXT3D_AR_BuildA, t, wsub(x, 8), y, z, out, code, 6);
        default:
            if (!in(y & 63, 2, 62) || (y & 192) == 0) return t;
            if (!(mid(x) && mid(z))) return t;
            if (bit(wadd(x, 48), 6) == bit(wadd(z, 48), 6))
                return hand_on(LABTXT3D_AR_BuildB, t, x, y, z, out, code, 6);
            return hand_on(LABTXT3D_AR_BuildA, t, x, y, z, out, code, 1);
    }
}
