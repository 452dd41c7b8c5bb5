/*
 * Turns an integer lattice point of a building into a colour code and a density. A generator reads
 * a plot number from *code, reduces it to a few variants, then tries the structural parts in a
 * fixed order, such as slabs, piers and window frames; the first match returns through put. What
 * remains is glass or interior, coloured by table hashes of the cell around the point. The same
 * *code carries the colour out, so the plot must be read before put is reached. ClassicGen and
 * BuildBGen share classic_part for their structure, and BuildComposites hands regions of space to
 * other generators through with_code.
 */
#include "components/spatial_colour/lattice/building_generators.h"

#include "components/spatial_colour/lattice/building_parts.h"

using namespace building;

namespace {

// Calls a generator with a plot code of the caller's own.
inline double with_code(LatticeProc3D g, const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code,
                        int16_t plot) {
    *code = plot;
    // The generator finds its plot in *code and replaces it with a colour, so the caller's own
    // plot is gone after this call. BuildComposites copies it into a local first.
    return g(t, x, y, z, code);
}

// The classic colours of body, pier and frame per scheme, and the part densities.
constexpr double kPartDensity[4] = {1.0, 0.85, 0.25, 0.75};
// Rows are the schemes 0..7 and columns follow the values of Part. Glass has a density above but
// no column here, because its code depends on the point, so classic_part must branch it off before
// indexing.
constexpr int16_t kPartCodes[8][3] = {
    {-160, 107, -128}, {58, -108, 56}, {6, 5, 4},       {-162, 13, -130},
    {14, 13, 12},      {-92, -76, -60}, {-160, 105, -128}, {66, -144, 64},
};

// The classic colour of a part in scheme s; the glass codes read the
// generator's own coordinates.
double classic_part(const KVtables* t, int32_t s, Part part, int32_t x, int32_t y, int32_t z, int16_t* code) {
    // Both callers mask s to 0..7 and handle interior points themselves, so only parts with a
    // density entry arrive. A pier in scheme 3, for example, gets code 13 at density 0.85.
    if (part != Part::kGlass) return put(code, kPartCodes[s][int(part)], kPartDensity[int(part)]);
    // Hashing unshifted coordinates lets the glass change from one lattice unit to the next.
    // Schemes 0, 5 and 6 use a single P lookup instead; scheme 5 sees only x + z, so its glass
    // does not vary with height.
    const int32_t g = H3(t, y, x, z);
    int32_t c;
    switch (s) {
        case 0: c = -100 - (P(t, y ^ x ^ z) & 31); break;
        case 1: c = 58 + (g & 3); break;
        case 2: c = -64 - (g & 31); break;
        case 3: c = 13 + (g & 1); break;
        case 4: c = -130 - (g & 31); break;
        case 5: c = -80 - (P(t, wadd(x, z) >> 1) & 31); break;
        case 6: c = -70 - (P(t, wadd((x ^ z) >> 1, y >> 5)) & 31); break;
        default: c = 64 + (g & 7); break;
    }
    return put(code, c, kPartDensity[int(Part::kGlass)]);
}

}  // namespace

double LABTXT3D_BuildA(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    // The remainder keeps the sign of *code: 13 gives 6, but -1 gives -1. Negative variants match
    // no case of the switches on v and take their default branches.
    const int32_t v = *code % 7;
    const int32_t y32 = y & 31;
    // Variants 1 and 5 have no slab: they leave the switch and the point goes on to the pier and
    // frame tests.
    if (!in(y32, 2, 30)) {
        switch (v) {
            case 0: return put(code, -180, 0.1);
            case 2: return put(code, y32 == 1 ? -120 : -100, 0.1);
            case 3: return put(code, y32 == 0 ? 6 : 5, 0.1);
            case 1:
            case 5: break;
            default: return put(code, y32 == 1 ? -200 : -140, 0.1);
        }
    }
    if ((x & 15) == 0 || (z & 15) == 0) return put(code, v <= 5 ? 6 : -180, 0.75);
    if (on_grid(x, y, z)) {
        switch (v) {
            case 0: return put(code, 5, 0.5);
            case 1: return put(code, 4, 0.5);
            case 2: return put(code, -64, 0.5);
            case 3: return put(code, 6, 0.5);
            case 4:
            case 5: return put(code, -120, 0.2);
            default: return put(code, -120, 0.5);
        }
    }
    const int32_t h = window_hash(t, x, y, z);
    switch (v) {
        case 0: return put(code, h & 3, 0.25);
        case 1: return put(code, (h & 3) + 8, 0.25);
        case 2: return put(code, (h & 7) + 32, 0.25);
        case 3: return put(code, (y & 8) ? (h & 3) + 40 : 4, 0.25);
        default: break;
    }
    if (y & 8) return put(code, (h & 3) + 24, 0.4);
    const double d = h < 701 ? 0.75 : 1.0;
    // Variants 4, 5 and 6 arrive here and are masked to 0, 1 and 2. Only the negative variants -1
    // and -5 leave 3, the checkered default.
    switch (v & 3) {
        case 0: return put(code, h & 3, d);
        case 1: return put(code, (h & 3) + 8, d);
        case 2: return put(code, -128 - (h & 31), d);
        default: return put(code, bit(x, 3) != bit(z, 3) ? (h & 3) + 40 : 5, d);
    }
}

double LABTXT3D_BuildA4(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const int32_t w = uint16_t(*code) & 3;
    const int32_t y32 = y & 31;
    // Row 31 counts as floor for every variant, rows 0 and 1 only when w is not 1. Variant 2
    // shades them apart: -50 at row 0, -100 at rows 1 and 31.
    if (y32 == 31 || (w != 1 && y32 <= 1)) {
        // w = 0: the slab is open; the rules below give the point its code.
        if (w == 2) return put(code, y32 == 0 ? -50 : -100, 0.5);
        if (w != 0) return put(code, 7, 1.0);
        *code = 7;
    }
    if ((x & 15) == 0 || (z & 15) == 0) return put(code, w == 1 ? -60 : 6, 0.75);
    if (!on_grid(x, y, z)) {
        const int32_t h = window_hash(t, x, y, z);
        if (w == 1) return put(code, -110 - (h % 48), 0.25);
        if (w >= 2 && (y & 16)) return put(code, 17, 0.25);
        if (w == 0 && (y & 16)) return put(code, bit(x, 3) == bit(z, 3) ? 6 : 7, 1.0);
        return put(code, (h & 3) + 8, 0.25);
    }
    return put(code, w == 0 ? 5 : w == 1 ? -70 : -120, 0.5);
}

double LABTXT3D_BuildAalt(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    // v keeps the whole plot and w its low two bits. The frame switch compares v itself, so only
    // plots 4..7 get frame lines of their own: plot 12 has w = 0 and bit 2 set, yet uses on_grid.
    const int32_t v = *code, w = v & 3;
    if (w != 2 && !in(y & 31, 2, 30)) return put(code, 7, 0.5);
    if (pier_lines(v, x, z)) return put(code, 6, 0.45);
    bool frame;
    switch (v) {
        case 4: frame = (x & 15) == 0 || (z & 15) == 0; break;
        case 5: frame = (y & 7) == 0; break;
        case 6: frame = (x & 15) == 0 || (y & 7) == 0; break;
        case 7: frame = (z & 7) == 0 || (x & 7) == 0; break;
        default: frame = on_grid(x, y, z); break;
    }
    if (frame) return put(code, (v & 1) ? 4 : 5, 0.4);
    const int32_t h = window_hash(t, x, y, z);
    // Two of every four 8-unit rows are lit. For y >> 3 = 0, 1, 2, 3 the sum is 3, 4, 5, 6, and
    // bit 1 is clear in 4 and 5, so the lit rows are 8..23 of each 32.
    const bool lit = ((wadd(y >> 3, 3)) & 2) == 0;
    switch (w) {
        case 2: return put(code, (h & 7) + 16, 0.25);
        case 3: return lit ? put(code, (h & 7) + 40, 0.25) : put(code, -120 - 4 * (h & 1), 0.33);
        case 1:
            if (!lit) return put(code, -140, 0.33);
            // Bit 2 of the plot selects a second palette here and in the default case; the glass
            // of variants 2 and 3 ignores it.
            return put(code, (v & 4) ? 89 : h & 3, 0.25);
        default:
            if (lit) return put(code, (v & 4) ? (h & 3) + 8 : (h & 15) + 24, 0.25);
            return put(code, (v & 4) ? -16 - (h & 31) : (h & 1) + 5, 0.33);
    }
}

double LABTXT3D_BuildB(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const int32_t v = *code & 7;
    const int32_t y32 = y & 31;
    if (v == 0 && !in(y32, 2, 30)) return put(code, 7, 1.0);
    // B is needed by b_frame and by the colour choice below. The pier test between them does not
    // look at it, so piers run through band and windows alike.
    const bool B = b_band(v, y);
    if (pier_lines(v, x, z)) return put(code, 6, 0.85);
    if (b_frame(v, B, x, y, z)) return put(code, 5, 0.5);
    if (!B) {
        switch (v) {
            case 0: {
                const int32_t h = window_hash(t, x, y, z);
                // One hash sets both colour and density, which ties brightness to the window: h =
                // 512 gives code 1 at density 0.2.
                return put(code, (h & 7) == 0 ? 1 : h & 3, 0.4 * h / 1024.0);
            }
            case 1:
            case 5: {
                const int32_t h = window_hash(t, x, y, z);
                return put(code, (h & 3) + 8, 0.4 * h / 1024.0);
            }
            case 2: {
                const int32_t h = window_hash(t, x, y, z);
                return put(code, h > 319 ? (h & 3) + 100 : 89, 0.4 * h / 1024.0);
            }
            case 6: {
                const int32_t h = window_hash(t, x, y, z);
                return put(code, (h & 7) + 40, 0.4 * h / 1024.0);
            }
            case 4:
                if (bit(x >> 3, 2) == 0 && bit(z >> 3, 2) == 0)
                    return put(code, H3(t, y >> 5, x >> 3, z >> 3) & 3, 0.25);
                // The hash leaves out y, so a 16 by 16 column keeps one colour at every height
                // outside the band. The branch above draws a new colour per 32-unit storey.
                return put(code, (H2(t, x >> 4, z >> 4) & 3) + 80, 0.25);
            case 3: {
                const int32_t h = H3(t, y >> 5, x >> 3, z >> 3);
                return put(code, (h & 7) == 0 ? 1 : h & 3, 0.8 + h / 5120.0);
            }
            default: {
                const int32_t h = H3(t, y >> 5, x >> 3, z >> 3);
                if (bit(x >> 3, 1) == bit(z >> 3, 1)) return put(code, -150, 0.125);
                return put(code, h < 512 ? (h & 7) + 24 : (h & 7) + 32, 0.125);
            }
        }
    }
    // Rows 25 and 7 of the band get their own shade and its other rows the middle one. With e2,
    // variant 7 runs through 4, 19 and 34, or -150, -165 and -180.
    const int32_t e = y32 == 25 ? 0 : y32 == 7 ? -40 : -20;
    const int32_t e2 = y32 == 25 ? 0 : y32 == 7 ? 30 : 15;
    switch (v) {
        case 2:
        case 6: {
            // Each P result is added to the next coordinate before the next lookup, which chains
            // three lookups into one hash. The mask bounds the code: with e = -20 it lies in
            // -153..-90.
            const int32_t inner = P(t, wadd(wadd((x >> 1) & 7, y >> 11), P(t, y >> 2)));
            return put(code, -70 - (P(t, ((z >> 1) & 7) + inner) & 63) + e, 0.0);
        }
        case 3: return put(code, (P(t, ((z >> 1) & 7) + P(t, (x >> 1) & 7)) & 7) + 16, 0.75);
        case 5: return put(code, -64 - (P(t, ((z >> 1) & 7) + P(t, x & 15 & y)) & 31), 0.75);
        case 7: return put(code, bit(x, 4) == bit(z, 4) ? -150 - e2 : e2 + 4, 0.75);
        default: return put(code, y32 == 25 ? 4 : y32 == 7 ? 6 : 5, 0.75);
    }
}

double LABTXT3D_BuildD(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const int32_t w = *code & 3;
    // Adding 1 centres the three-unit pier on its grid line: x & 15 of 15, 0 and 1 become 0, 1 and
    // 2. Variant 3 does the same on a spacing of 32.
    const int32_t q = wadd(x, 1), r = wadd(z, 1);
    const int32_t k = w == 2 ? 56 : 4;
    const bool pier = w == 3 ? (q & 31) < 3 || (r & 31) < 3 : (q & 15) < 3 || (r & 15) < 3;
    if (pier) return put(code, (x & 7) != 0 && (z & 7) != 0 ? k + 1 : k, 0.75);
    const int32_t y32 = y & 31;
    // Variant 2 has only the rows 25..31 as band, the others 0..7 as well. Frame lines are drawn
    // outside the band only. Variant 1 does not ask for B again, so its window pattern continues
    // through the band rows.
    const bool B = w == 2 ? y32 >= 25 : y32 < 8 || y32 > 24;
    if (!B && on_grid(x, y, z)) return put(code, (w & 1) ? 105 : 106, 0.5);
    switch (w) {
        case 2: {
            if (B) return put(code, 58, 0.2);
            // One lookup per 32-unit storey decides for the whole floor: an odd value gives a
            // plain colour, an even one a hashed colour for each cell.
            if (P(t, y >> 5) & 1) return put(code, (y & 32) ? -4 : 8, 0.1);
            const int32_t h = H3(t, y >> 5, x >> 3, z >> 3);
            return put(code, h > 511 ? -100 - (h & 63) : -31 - (h & 31), 0.1);
        }
        case 0: {
            if (B) return put(code, 7, 0.2);
            // Rows 8..24 are left once the band is gone. Rows 16..23 have bit 3 clear and take 17,
            // while rows 8..15 and 24 go on to the hash.
            if ((y & 8) == 0) return put(code, 17, 0.1);
            const int32_t h = window_hash(t, x, y, z);
            return put(code, h > 383 ? (h & 3) + 8 : 16, 0.0);
        }
        case 1: {
            if (bit(x, 3) == bit(z, 3)) return put(code, -128, 0.1);
            const int32_t h = H3(t, y >> 4, x >> 3, z >> 3);
            return put(code, h > 511 ? (h & 3) + 35 : 32, 0.0);
        }
        default: {
            if ((x & 8) == 0) return put(code, B ? 72 : 8, 0.1);
            const int32_t h = H3(t, y >> 4, x >> 3, z >> 3);
            if (B) return put(code, (h & 7) + 72, 0.0);
            return put(code, h > 383 ? (h & 3) + 8 : -40 - (h & 31), 0.0);
        }
    }
}

double LABTXT3D_BuildE(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const int32_t v = *code & 7;
    const int32_t x8 = x & 7, y8 = y & 7, z8 = z & 7;
    bool pane = in(x8, 2, 6) && in(z8, 2, 6);
    // Below y = 32 the pane test ignores height, so the ground storey has tall panes without
    // horizontal bars.
    if (y > 31) pane = pane && in(y8, 2, 6);
    if (!pane) return put(code, x8 == 0 || y8 == 0 ? -90 : z8 != 0 ? -110 : -90, 1.0);
    // All heights below 32 hash as one row, which keeps a tall ground pane in one colour: y = 5
    // and y = 29 both give row 0, while y = 40 gives row 5. With y itself the colour could change
    // every 8 units with no bar between.
    const int32_t Y = y < 32 ? 0 : y;
    const bool bx = bit(x, 3), bz = bit(z, 3);
    int32_t c;
    switch (v) {
        case 0:
        case 4: {
            const int32_t h = H3(t, x >> 3, Y >> 3, z >> 3);
            c = h < 513 ? (h & 3) + 4 : (h & 7) + 40;
            break;
        }
        case 1:
        case 2: c = bx == bz ? -40 : 10; break;
        case 3: c = bx || bz ? 2 : 10; break;
        case 5: {
            c = -20;
            if (bx && bz) {
                const int32_t h = H3(t, x >> 3, Y >> 3, z >> 3);
                if (h >= 513) c = h & 3;
            }
            break;
        }
        case 6: c = bx && bz ? -2 : -40; break;
        default: c = -2; break;
    }
    return put(code, c, 0.0);
}

double LABTXT3D_BuildF(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const int32_t w = *code & 3;
    // Heights are counted from Y, six more than y: the edge row Y = 16 lies at y = 10, and the
    // ground storey Y < 32 ends at y = 25.
    const int32_t Y = wadd(y, 6);
    const bool R = pier_band(x, z);
    // Slabs are tested before the pier band and so cut across the piers. Swapping the two tests
    // would let the piers hide them.
    if (f_slab(x, Y, z)) {
        const bool edge = (Y & 15) == 0;
        switch (w) {
            case 1:
            case 3: return put(code, edge ? 4 : 5, 0.0);
            case 2: return put(code, edge ? -92 : -120, 0.0);
            default: return put(code, edge ? 58 : 60, 0.0);
        }
    }
    if (R) return put(code, -60, 0.5);
    switch (w) {
        case 1: {
            const int32_t h = H3(t, Y >> 3, x >> 3, z >> 3);
            const double d = h / 1024.0;
            // The selector uses bits 2 and 3 of h, and bit 2 is also part of h & 7. Apart from the
            // plain 56, case 1 therefore yields only 60..63 and case 2 only 56..59.
            switch ((h >> 2) & 3) {
                case 1: return put(code, (Y & 7) < 4 ? (h & 7) + 56 : 56, d);
                case 2: return put(code, (x & 7) < 4 ? (h & 7) + 56 : 56, d);
                default: return put(code, (h & 3) + 56, d);
            }
        }
        case 2: return put(code, 32, 0.0);
        case 3:
            if ((Y & 15) == 15) return put(code, 102, 0.0);
            if (bit(x, 3) == bit(z, 3)) return put(code, 16, 0.5);
            return put(code, -2, 0.0);
        default: break;
    }
    if (Y < 32) {
        const int32_t g = H2(t, x >> 3, z >> 3);
        // Only an even g reaches the second colour, so it is 16, 18, 20 or 22. Height is not
        // hashed, which gives each ground cell a single colour.
        return put(code, (g & 1) ? -8 : (g & 7) + 16, 1.0);
    }
    const int32_t h = H3(t, Y >> 3, x >> 3, z >> 3);
    const double d = h / 1024.0;
    switch ((h >> 2) & 3) {
        case 1: return put(code, ((Y >> 3) & 7) < 4 ? h & 3 : (h & 7) + 16, d);
        case 2: return ((x >> 3) & 7) < 4 ? put(code, h & 3, 1.0) : put(code, (h & 7) + 16, d);
        default: return put(code, -8, d);
    }
}

double LABTXT3D_BuildI(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const int32_t w = *code & 3;
    const bool column = (x & 7) != 0 && (z & 7) != 0;
    if (pier_band(x, z)) return put(code, column ? -100 : -128, 1.0);
    const bool x4 = bit(x, 4), z4 = bit(z, 4);
    if (column && (y & 7) != 0) {
        // True for rows 0..7 and 24..31 of each 32. The default case hashes with the same shift of
        // 8, so y = 8 and y = 23 both give row 1 and one upper pane stays in one colour.
        const bool lower = (wadd(y, 8) & 16) == 0;
        switch (w) {
            case 1: return put(code, x4 == z4 ? -120 : (y & 16) ? 11 : 10, 0.0);
            case 2:
                if (!(x4 && z4)) return put(code, (H3(t, y >> 4, x >> 4, z >> 4) & 7) + 32, 0.0);
                return put(code, (y & 16) ? 16 : -75, 0.0);
            case 3: return put(code, ((x >> 3) & 3) + ((z >> 3) & 1) + (lower ? 56 : 8), 0.0);
            default:
                if (lower) return put(code, -130 - 16 * (x4 + z4), 0.0);
                return put(code, (H3(t, wadd(y, 8) >> 4, x >> 4, z >> 4) & 7) + 40, 0.0);
        }
    }
    // Points left here have x, y or z on a multiple of 8. Variant 2 colours its uprights by block,
    // but where y & 7 is 0 it shares the -80 of the others.
    if (w == 2 && (y & 7) != 0) return put(code, x4 && z4 ? -100 : -240, 0.5);
    return put(code, -80, 0.5);
}

double LABTXT3D_BuildV1(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    int32_t w = *code & 3;
    // Even variants become the next odd one in every second 256-unit stretch of z: plot 0 is
    // variant 0 at z = 255 and variant 1 at z = 256. Odd plots stay the same throughout.
    if ((w & 1) == 0) w += (z >> 8) & 1;
    const int32_t Y = wadd(y, 8);
    const int32_t x16 = x & 15, z16 = z & 15;
    if (in(x16, 3, 13) && in(z16, 3, 13)) {
        if (on_grid(x, y, z)) return put(code, w < 2 ? -120 : 4, 0.75);
        const bool U = (y & 16) != 0;
        switch (w) {
            case 0:
                // The shift by 8 splits this half storey in two: y = 16..23 gives Y = 24..31 with
                // bit 3 set, hence -140, and y = 24..31 gives Y = 32..39 without it, hence -100.
                if (U) return put(code, (Y & 8) ? -140 : -100, 0.25);
                if (Y > 31) {
                    const int32_t h = H3(t, Y >> 3, x >> 3, z >> 3);
                    return put(code, h < 801 ? (h & 3) + 16 : h & 1, 0.0);
                }
                return put(code, bit(z, 5) == bit(x, 4) ? 72 : 16, 0.0);
            case 1: {
                if (U) return put(code, -64, 0.25);
                const int32_t h = H3(t, Y >> 5, x >> 3, z >> 3);
                return put(code, h < 801 ? (h & 3) + 24 : (h & 7) + 32, 0.0);
            }
            default:
                // The hashed pane below shows wherever z is within its inner range, but for x
                // within its range only while bit 4 of y is clear.
                if ((U || !in(x16, 5, 11)) && !in(z16, 5, 11)) return put(code, !U ? 56 : w == 2 ? 5 : 56, 0.25);
                return put(code, (H3(t, Y >> 3, wadd(x, 3) >> 3, wadd(z, 3) >> 3) & 7) + 40, 0.0);
        }
    }
    if (w == 3 && (x16 == 0 || z16 == 0) && (Y & 64)) return put(code, 2, 1.0);
    return put(code, in(x16, 2, 14) && in(z16, 2, 14) ? 4 : 5, 1.0);
}

double LABTXT3D_BuildWA(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const int32_t w = *code & 3;
    // Piers, and the floor rows of variants 0 and 1, are given a negative density, so the
    // densities here are not confined to 0..1.
    if (pier_band(x, z)) return put(code, w == 0 ? -120 : w == 1 ? 57 : -50, -0.75);
    // Doubling y makes four units count as eight in window_kind, which matches the y >> 2 cells of
    // the hashes.
    const int32_t y2 = wmul(y, 2);
    if (w == 0) {
        if ((y & 15) == 0) return put(code, -100, -0.75);
        const int32_t h = H3(t, y >> 2, x >> 3, z >> 3);
        return put(code, window_kind(h, y2, x, z) + 56, 0.0);
    }
    if (w == 1) {
        if ((y & 15) == 0) return put(code, 57, -0.75);
        if (wsub(y, 1) & 16) {
            const int32_t h = H3(t, y >> 2, x >> 3, z >> 3);
            return put(code, (window_kind(h, y2, x, z) & 3) + 58, 0.0);
        }
        if ((x & 3) && (y & 3) && (z & 3)) {
            const int32_t h = window_hash(t, x, y, z);
            // tk places four hash bits above the low three bits, and the mask with 63 keeps the
            // density below 1. With k = 2 and h & 15 = 5, tk is 42 and the density 0.65625.
            const int32_t k = window_kind(h, y, x, z), tk = k + ((h & 15) << 3);
            return put(code, (y & 64) ? k + 40 : k + 32, (tk & 63) / 64.0);
        }
        return put(code, 56, 0.0);
    }
    // Variants 2 and 3 are one pattern with the palettes exchanged: f flips every 64 units of x,
    // and the variant decides which palette comes first.
    const bool f = (w == 2) != (bit(x, 6) != 0);
    if (bit(x, 4) != bit(z, 4)) return put(code, f ? 105 : 104, 1.0);
    const int32_t h = H3(t, y >> 2, x >> 2, z >> 2);
    const int32_t k = window_kind(h, y2, wmul(x, 2), wmul(z, 2)), tk = k + ((h & 15) << 3);
    // When k is 2, tk >> 3 gives back h & 15, so the code is simply h & 3.
    return put(code, k == 2 ? (tk >> 3) & 3 : f ? k + 72 : k + 56, (tk & 63) / 64.0);
}

double LABTXT3D_BuildOthers(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    // The fields overlap: s is bits 0..2, n starts at bit 4 and m at bit 5, while bit 3 has no
    // effect. Plot 53 gives s = 5, n = 3 and m = 1, with nOdd true.
    const int32_t plot = *code, s = plot & 7, n = plot >> 4, m = plot >> 5;
    const int32_t x8 = x & 7, y8 = y & 7, z8 = z & 7;
    const bool G = x8 == 0 || y8 == 0 || z8 == 0;
    const bool N = x8 <= 2 || z8 <= 2;
    const bool L = y8 <= 2;
    // M holds for the rows 0..7 of each 16, twice the period of L and G.
    const bool M = ((y >> 1) & 7) <= 3;
    const bool nOdd = n & 1;
    // A lambda, so that the hash is worked out only in the branches that use it.
    const auto H = [&] { return window_hash(t, x, y, z); };
    switch (s) {
        case 0:
            if (N) {
                if (M) return put(code, -190, 0.3);
                const int32_t h = H2(t, x >> 2, z >> 2);
                return put(code, h > 700 ? (h & 3) + 8 : -190, 0.125 * (h & 3));
            }
            return M ? put(code, -10, 0.8) : put(code, -40, 0.0);
        case 1:
            if (nOdd) {
                if (M) return put(code, ((wadd(x >> 2, z >> 2) >> 1) & 3) + 8, 0.125 * (H() & 7));
                return put(code, 6, N ? 0.5 : 0.0);
            }
            if (y8 > 2) return put(code, 12, 0.125);
            return N ? put(code, (n & 7) + 24, 0.5) : put(code, (n & 7) + 32, 1.0);
        case 2:
            if (G || L) return put(code, nOdd ? 12 : -190, 0.1);
            if (nOdd) {
                const int32_t h = H3(t, y >> 2, x >> 3, z >> 3);
                // For h & 7 from 2 to 7 the density climbs from 0 to 5/7. Values 0 and 1 are held
                // at 0, since the formula would turn negative.
                return put(code, -220, (h & 7) >= 2 ? ((h & 7) - 2) / 7.0 : 0.0);
            }
            if (M) {
                const int32_t h = H();
                return put(code, (h & 3) + 8, 0.125 * (h & 7));
            }
            return put(code, ((wadd(z >> 5, x >> 5) >> 1) & 3) + 24, 0.4 + 0.125 * (H() & 3));
        case 3:
            if (x8 <= 1 || z8 <= 1) return put(code, -180, 0.15);
            if (y8 <= 3) return put(code, (n & 1) + 12, 0.5);
            return put(code, (H() & 3) + 8, 0.0);
        case 4:
            if (nOdd) {
                if (in(x8, 3, 5) && in(z8, 3, 5) && y8 > 3) return put(code, -32, 1.0);
                return G ? put(code, 6, 0.25) : put(code, 7, 0.0);
            }
            if (in(x8, 2, 5) && in(y8, 2, 5) && in(z8, 2, 5)) {
                const int32_t h = H3(t, y >> 3, x >> 2, z >> 2);
                return put(code, (h & 7) + 16, 0.5 + 0.125 * (h & 7));
            }
            return put(code, -210, x8 == 0 || z8 == 0 ? 0.5 : 0.0);
        case 5:
            if (nOdd) {
                if (L) return put(code, -128, 0.5);
                if (x8 == 0 || z8 == 0) return put(code, -100, 0.3);
                return put(code, (H() & 3) + 8, 0.0);
            }
            if (L) return put(code, -128, 0.25);
            if (x8 <= 2 || z8 <= 2) return put(code, -50, 0.3);
            {
                const int32_t h = H();
                return put(code, (h & 7) + 32, 0.5 + 0.0625 * (h & 7));
            }
        case 6:
            if (nOdd) {
                // M comes before G, so the grid lines show only in the rows 8..15 of each 16.
                if (M) return put(code, -180, 0.0);
                if (G) return put(code, -100, 0.5);
                if (m & 1) return put(code, (m & 3) + 24, 0.5);
                return put(code, (wadd(m, wadd(x >> 2, z >> 2) >> 1) & 3) + 8, 1.0);
            }
            if (M) return put(code, (m & 3) + 4, 0.0);
            {
                const int32_t h = H3(t, y >> 3, x >> 2, z >> 2);
                return put(code, (m & 1) ? (h & 3) + 32 : h & 3, 0.125 * (h & 7));
            }
        default: {
            if (y8 <= 3) return put(code, nOdd ? -100 : 16, 0.8);
            if (x8 <= 1 || z8 <= 1) return put(code, nOdd ? -140 : 32, 0.3);
            const int32_t h = H();
            return put(code, (h & 3) + 8, h > 940 ? 1.0 : h > 800 ? 0.75 : 0.0);
        }
    }
}

double LABTXT3D_ClassicGen(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const int32_t s = uint16_t(*code) & 7;
    // classic_shape returns coordinates of its own beside the part, and the colours are read from
    // those, so that they follow the shape it built.
    const ClassicPoint p = classic_shape(s, x, y, z, false);
    if (p.part != Part::kInterior) return classic_part(t, s, p.part, p.X, p.Y, p.Z, code);
    // With k = 0 the ground storey gets a single interior code: scheme 0 shows 80 there and 80..87
    // above. The test is on y itself, not on p.Y.
    const int32_t k = y < 32 ? 0 : H3(t, p.Y >> 3, p.X >> 3, p.Z >> 3);
    switch (s) {
        case 0:
        case 3: return put(code, 80 + (k & 7), 0.0);
        case 1:
        case 4: return put(code, 72 + (k & 7), 0.0);
        case 2: return put(code, 48 + (k & 7), 0.0);
        case 5: return put(code, 8 + (k & 3), 0.0);
        case 6: return put(code, 40 + (k & 7), 0.0);
        default: {
            const bool same = y < 32 ? bit(p.X, 1) == bit(p.Z, 1) : bit(p.X, 4) == bit(p.Z, 4);
            return put(code, same ? -150 : 80 + (k & 7), 0.0);
        }
    }
}

double LABTXT3D_BuildBGen(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const int32_t s = uint16_t(*code) & 7;
    const Part part = bgen_shape(s, x, y, z);
    // Structure shares the palette of ClassicGen, but bgen_shape returns only a part, so the
    // point's own coordinates go on to the glass.
    if (part != Part::kInterior) return classic_part(t, s, part, x, y, z, code);
    const bool above = y >= 32;
    const int32_t k = above ? H3(t, y >> 3, x >> 3, z >> 3) : 0;
    // The divisor keeps the interior density low: k = 512 gives 0.0625.
    const double d = above ? k / 8192.0 : 0.0;
    switch (s) {
        case 0: return put(code, k & 3, d);
        case 1: return put(code, 32 + (k & 7), d);
        case 2: return put(code, 48 + (k & 7), d);
        case 3: return put(code, 72 + (k & 7), d);
        case 4: return put(code, 24 + (k & 7), d);
        case 5: return put(code, 8 + (k & 3), d);
        case 6: return put(code, 40 + (k & 7), d);
        default: return put(code, bit(x >> 3, 1) != bit(z >> 3, 1) ? 80 + (k & 7) : -150, d);
    }
}

double LABTXT3D_BuildComposites(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const int32_t plot = *code, s = plot & 7;
    // Tells a building from the gap around it on a 64-unit grid: v = 48 maps to 32, well inside,
    // and v = 16 maps to 0, outside.
    const auto mid = [](int32_t v) { return in(wadd(v, 48) & 63, 8, 54); };
    switch (s) {
        case 0:
            if (!in(y & 127, 2, 126)) return put(code, -50, 0.0);
            if (y & 128) return with_code(LABTXT3D_BuildWA, t, x, y, z, code, 3);
            return put(code, -110 - (H3(t, y, wmul(x, 2), wmul(z, 2)) & 63), 0.25);
        case 1:
            if (bit(wadd(x, 32), 5) != bit(wadd(z, 24), 6)) return with_code(LABTXT3D_BuildV1, t, x, y, z, code, 0);
            if ((y & 63) <= 1) return put(code, (y & 63) == 0 ? -130 : -80, 0.0);
            return put(code, -120 - (P(t, wadd(x, z) >> 1) & 31), 0.0);
        case 2:
            if (!in(y & 63, 2, 62)) return put(code, -50, 0.0);
            // The lowest 64 units of every 256 form a textured base; the three storeys above hold
            // the building proper.
            if ((y & 192) == 0) return put(code, (H3(t, y >> 1, x, z) & 7) + 64, 0.25);
            if (bit(wadd(x, 15), 5) != ((wadd(z, 15) >> 5) & 3))
                return with_code(LABTXT3D_BuildAalt, t, x, y, z, code, 2);
            return put(code, (wadd(x, 15) & 15) == 0 ? 64 : 69, 0.0);
        case 3:
        case 7:
            // A sum has both bits clear for x & 127 from 96 to 127, so the building fills 96 of
            // every 128 units on each axis. Both schemes are odd, so the plot passed on is 3,
            // which BuildV1 does not alternate along z.
            if ((wadd(x, 32) & 96) && (wadd(z, 32) & 96))
                return with_code(LABTXT3D_BuildV1, t, x, y, z, code, int16_t((plot & 1) + 2));
            if ((y & 31) <= 1) return put(code, -60, 0.0);
            return put(code, -70 - (P(t, wadd((z ^ x) >> 1, y >> 5)) & 31), 0.0);
        case 4:
            // The test holds for x & 127 from 16 to 79, and likewise for z. Everywhere else BuildB
            // runs again as plot 7, moved by 8 in x.
            if ((wadd(x, 48) & 64) && (wadd(z, 48) & 64)) return with_code(LABTXT3D_BuildB, t, x, y, z, code, 5);
            return with_code(LABTXT3D_BuildB, t, wsub(x, 8), y, z, code, 7);
        case 5:
            if (mid(x) && mid(z)) {
                // Neighbouring buildings alternate like a checkerboard, since moving 64 units
                // along one axis flips one of the two bits.
                if (bit(wadd(x, 48), 6) != bit(wadd(z, 48), 6))
                    return with_code(LABTXT3D_BuildAalt, t, x, y, z, code, 2);
                return with_code(LABTXT3D_BuildA, t, wsub(x, 8), y, z, code, 6);
            }
            return put(code, 7, 0.0);
        default:
            if (!in(y & 63, 2, 62)) return put(code, -100, 0.0);
            if ((y & 192) == 0) return put(code, -90 - (H3(t, y >> 2, x, z) & 31), 0.25);
            if (mid(x) && mid(z)) {
                if (bit(wadd(x, 48), 6) == bit(wadd(z, 48), 6))
                    return with_code(LABTXT3D_BuildB, t, x, y, z, code, 6);
                return with_code(LABTXT3D_BuildA, t, x, y, z, code, 1);
            }
            return put(code, -125, 0.0);
    }
}
