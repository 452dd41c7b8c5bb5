/*
 * Decides which part of a building a lattice point belongs to, for two families of eight shapes
 * each. Both functions add a district number taken from x to the plot number, let one case per
 * shape set a few flags, and turn the flags into a part at the end. classic_shape also returns the
 * point in the shifted coordinates of its shape, the same ones its frame grid is tested on, while
 * bgen_shape stays in the coordinates it is given.
 */
#include "components/spatial_colour/lattice/building_parts.h"

namespace building {

ClassicPoint classic_shape(int32_t s, int32_t x, int32_t y, int32_t z, bool lightTwin) {
    // The shape changes every 1024 units in x: s = 6 at x = 2100 gives (2 + 6) & 7 = 0.
    const int32_t sigma = wadd(x >> 10, s) & 7;
    const bool above = y >= 32;
    const auto a = [](int32_t u) { return in(u & 31, 1, 15); };
    int32_t X = x, Y = y, Z = z;
    // Framed: a frame on the grid, else glass or interior; open: glass or interior.
    enum Kind { kBody, kPier, kFramed, kOpen } kind;
    bool glass = false;
    switch (sigma) {
        case 0:
            Y = wsub(y, 8);
            // The lambda a marks one part of a 32-unit period, so squares where X and Z agree are
            // solid and the others are rooms, as on a chessboard. Above ground the upper rows are
            // solid as well.
            kind = (above && (Y & 31) > 16) || a(X) == a(Z) ? kBody : kFramed;
            break;
        case 1:
            Y = wsub(y, 8);
            if ((!above || in(Y & 31, 1, 15)) && a(X) != a(Z)) {
                kind = kFramed;
            } else {
                glass = above && in(wadd(Y, 16) & 31, 4, 12);
                // Piers are settled before glass, so panes lie only between them.
                if (!in(wadd(X, 8) & 31, 2, 30) || !in(wadd(Z, 8) & 31, 2, 30)) kind = kPier;
                else kind = glass ? kOpen : kBody;
            }
            break;
        case 2:
            Y = wsub(y, 8);
            if ((!above || (Y & 31) <= 16) && a(X) != a(Z)) {
                kind = kFramed;
            } else if (in(wadd(X, 16) & 31, 4, 12) && in(wadd(Z, 16) & 31, 4, 12)) {
                kind = kOpen;
                glass = true;
            } else {
                kind = kBody;
            }
            break;
        case 3:
            Y = wsub(y, 8);
            glass = !((!above || in(Y & 31, 1, 15)) && (in(X & 31, 1, 15) || in(Z & 31, 1, 15)));
            if (glass && Y > 48 && (wadd(Y, 8) & 32) && in(wadd(Y, 16) & 31, 4, 12)) kind = kBody;
            else if ((wadd(X, 44) & 63) < 8 || (wadd(Z, 44) & 63) < 8) kind = kBody;
            else kind = kFramed;
            break;
        case 4:
            X = wadd(x, 4);
            Y = wadd(y, 6);
            Z = wadd(z, 4);
            if ((!above || (Y & 31) >= 8) && !((X & 31) < 16 && (Z & 31) < 16) && (X & 63) > 15) {
                glass = false;
            } else if (!in(Y & 31, 2, 5) && ((in(X & 31, 3, 13) && in(Z & 31, 3, 13)) || in(X & 63, 3, 13))) {
                // Returns before the pier rows are tested below, so solid points stay solid in
                // those rows too.
                return {Part::kBody, X, Y, Z};
            } else {
                glass = true;
            }
            // Two rows in every 64 become piers whether or not glass was set above.
            kind = (Y & 63) == 3 || (Y & 63) == 4 ? kPier : kFramed;
            break;
        case 5:
            X = wadd(x, 4);
            Y = wadd(y, 6);
            Z = wadd(z, 4);
            if ((!above || (Y & 31) >= 8) && a(X) == a(Z)) {
                kind = kFramed;
            } else if (in(Y & 31, 2, 6)) {
                kind = kBody;
            } else {
                kind = kOpen;
                glass = true;
            }
            break;
        case 6:
            X = wadd(x, 40);
            Z = wadd(z, 40);
            if ((X & 63) <= 15 || (Z & 63) < 16) {
                kind = kBody;
                break;
            }
            glass = (wadd(y, 2) & 31) < 4;
            // For the light twin the horizontal beams also run below y = 32, where the density
            // shape has only the vertical ones.
            if (!glass && ((wadd(X, 1) & 15) < 3 || (wadd(Z, 1) & 15) < 3 ||
                           ((above || lightTwin) && (wadd(y, 1) & 15) < 3)))
                kind = kPier;
            else
                kind = kOpen;
            break;
        default:
            X = wadd(x, 40);
            Z = wadd(z, 40);
            // This pier row exists for density only; the light twin reads the same points as body
            // or glass.
            if (!lightTwin && (y & 63) == 2) {
                kind = kPier;
            } else if ((X & 63) <= 23 || (Z & 63) < 24) {
                kind = kBody;
            } else {
                kind = kFramed;
                glass = (y & 31) < 4;
            }
            break;
    }
    switch (kind) {
        case kBody: return {Part::kBody, X, Y, Z};
        case kPier: return {Part::kPier, X, Y, Z};
        case kFramed:
            // With lightTwin set, a grid point falls through to glass or interior, so that caller
            // never receives kFrame.
            if (!lightTwin && on_grid(X, Y, Z)) return {Part::kFrame, X, Y, Z};
            break;
        case kOpen: break;
    }
    return {glass ? Part::kGlass : Part::kInterior, X, Y, Z};
}

Part bgen_shape(int32_t s, int32_t x, int32_t y, int32_t z) {
    // Subtracting 16 moves the district borders to 16 units past each multiple of 1024.
    const int32_t sigma = wadd(s, wsub(x, 16) >> 10) & 7;
    const int32_t y32 = y & 31;
    const bool above = y >= 32;
    const bool slab = !in(y32, 2, 30);
    bool pier = pier_band(x, z);
    bool frames = above;
    bool body = slab;
    bool glass = false;
    const bool xz4 = bit(x ^ z, 4);
    switch (sigma) {
        case 0: glass = above && !in(y32, 8, 24); break;
        case 1:
            if (above && y32 >= 25) {
                glass = true;
                // Piers are tested before glass at the end, so they must be cleared for the
                // glazing to run across them.
                pier = false;
            }
            break;
        case 2:
            glass = above && !in(y32, 8, 24);
            frames = frames && !glass;
            body = false;
            break;
        case 3:
            body = above && !in(y32, 16, 24);
            glass = slab;
            break;
        case 4:
            glass = y < 32 ? pier : !in(y32, 8, 24);
            // Set from glass alone, so in this shape frames also appear below y = 32.
            frames = !glass;
            break;
        case 5:
            glass = (above && (y & 64) && y32 >= 25) || bit(x, 4) != bit(z, 4);
            frames = frames && !glass;
            body = false;
            break;
        case 6:
            glass = above && y32 >= 25;
            body = bit(x ^ z, 3);
            break;
        default:
            frames = xz4;
            glass = above ? !in(y32, 8, 24) : !xz4;
            body = above && !glass && slab;
            break;
    }
    // The order is the rule of precedence: body hides piers, piers hide frames, and frames hide
    // the fill. A shape that wants glass in its slab rows must clear body, as cases 2 and 5 do.
    if (body) return Part::kBody;
    if (pier) return Part::kPier;
    if (frames && on_grid(x, y, z)) return Part::kFrame;
    return glass ? Part::kGlass : Part::kInterior;
}

}  // namespace building
