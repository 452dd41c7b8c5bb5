// Crafted PICT pictures for the tests: a header and a few opcodes, written
// by hand so that each shows one shape the reader must refuse or read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

// PackBits of a row in units of `unit` bytes: a repeat for two or more equal
// units, literals otherwise, no run longer than 128 units.
inline std::vector<uint8_t> pack_bits(const std::vector<uint8_t>& row, size_t unit = 1) {
    std::vector<uint8_t> out;
    const size_t units = row.size() / unit;
    auto same = [&](size_t a, size_t b) { return std::equal(&row[a * unit], &row[a * unit] + unit, &row[b * unit]); };
    size_t k = 0;
    while (k < units) {
        size_t run = 1;
        while (k + run < units && run < 128 && same(k, k + run)) ++run;
        if (run >= 2) {
            out.push_back(uint8_t(1 - int(run)));
            out.insert(out.end(), &row[k * unit], &row[k * unit] + unit);
            k += run;
            continue;
        }
        size_t n = 1;
        while (k + n < units && n < 128 && !(k + n + 1 < units && same(k + n, k + n + 1))) ++n;
        out.push_back(uint8_t(n - 1));
        out.insert(out.end(), &row[k * unit], &row[(k + n) * unit]);
        k += n;
    }
    return out;
}

// A pixmap's form, placement and rows, for Pict::pixmap.
struct PixmapShape {
    // 0x90, 0x91, 0x98, 0x99 (indexed, bitmap), 0x9A, 0x9B (direct), or 0x12
    // to 0x14: a colour pattern's indexed pixmap, not drawn
    int op = 0x98;
    bool described = true;  // a pixmap (else a bitmap: 1 bit, no description)
    int depth = 8;          // 1, 2, 4, 8, 16 or 32
    int packType = 0;
    int cmpCount = 3;
    int rowBytes = 0;       // 0: the least that holds a row, made even
    int top = 0, left = 0, height = 1, width = 1;  // the bounds
    // Source and destination rectangles; empty: the bounds.
    int src[4] = {0, 0, 0, 0}, dst[4] = {0, 0, 0, 0};
    int countBytes = 0;     // 1 or 2; 0: a word when rowBytes is over 250
    bool deviceTable = false;
    int colours = 0;        // colour table entries; 0: every value of the depth
    // The colour table's 8-bit RGB colours; empty: table_colour's.
    std::vector<uint32_t> table;
    // Rows under 8 bytes packed too, as writers that pack every row give them.
    bool packEveryRow = false;
    // Set: row y's bytes, given as they are whatever the form, in place of
    // the rows built from the pixels.
    std::function<std::vector<uint8_t>(int)> rowBytesGiven;
};

// The colour table entry k of Pict::pixmap: 16-bit components, most of
// them between two 8-bit values.
inline void table_colour(int k, uint16_t rgb[3]) {
    rgb[0] = uint16_t(k * 4099 + 77);
    rgb[1] = uint16_t(0x0101 * ((k * 91 + 5) % 256));
    rgb[2] = uint16_t(65535 - k * 255);
}

// The marks QuickDraw records in every version 2 picture and writers that
// pack every row (ImageMagick) leave out, for Pict::marks: each may be left
// out alone.
struct PictMarks {
    bool sized = true;        // the size word is the picture's length after the 512 free bytes
    bool resolution = true;   // the header's record gives 72 dpi (ImageMagick's gives none)
    bool defHilite = true;    // DefHilite follows the header
    bool openPicture = false; // the header's record is OpenPicture's (version -1), not OpenCPicture's
};

struct Pict {
    std::vector<uint8_t> b;
    bool v2 = true;
    bool sized = false;  // end() sets the size word

    Pict(int frameH, int frameW, bool version2 = true) : b(512, 0), v2(version2) {
        w16(0);
        rect(0, 0, frameH, frameW);
        if (v2) {
            w16(0x0011);
            w16(0x02FF);
            w16(0x0C00);
            w16(0xFFFE);
            for (int k = 0; k < 22; ++k) b.push_back(0);
        } else {
            b.push_back(0x11);
            b.push_back(0x01);
        }
    }
    // Gives the picture QuickDraw's marks (a version 2 picture, before
    // anything else is added): the header's record, DefHilite after it and
    // the size word that end() sets.
    void marks(const PictMarks& m) {
        auto put = [&](size_t at, uint16_t v) {
            b[at] = uint8_t(v >> 8);
            b[at + 1] = uint8_t(v);
        };
        // The record after the header opcode at 526: version, reserved, then
        // OpenCPicture's resolutions and source, or OpenPicture's fixed-point frame.
        if (m.openPicture) {
            put(528, 0xFFFF);
            put(530, 0xFFFF);
            for (size_t k = 0; k < 4; ++k) {  // left, top, right, bottom
                const size_t side = 514 + 2 * (k ^ 1);
                put(532 + 4 * k, uint16_t(b[side] << 8 | b[side + 1]));
            }
        } else if (m.resolution) {
            put(532, 0x0048);
            put(536, 0x0048);
            for (size_t k = 0; k < 8; ++k) b[540 + k] = b[514 + k];
        }
        if (m.defHilite) w16(0x001E);
        sized = m.sized;
    }
    // Moves the frame (the constructor puts it at 0, 0).
    void set_frame(int t, int l, int bo, int r) {
        const int v[4] = {t, l, bo, r};
        for (int k = 0; k < 4; ++k) {
            b[size_t(514 + 2 * k)] = uint8_t(uint16_t(v[k]) >> 8);
            b[size_t(515 + 2 * k)] = uint8_t(v[k]);
        }
    }
    void w8(int v) { b.push_back(uint8_t(v)); }
    void w16(int v) {
        b.push_back(uint8_t(uint16_t(v) >> 8));
        b.push_back(uint8_t(v));
    }
    void w32(uint32_t v) {
        w16(int(v >> 16));
        w16(int(v & 0xFFFF));
    }
    void rect(int t, int l, int bo, int r) {
        w16(t);
        w16(l);
        w16(bo);
        w16(r);
    }
    void op(int o) {
        if (v2 && (b.size() & 1)) b.push_back(0);
        if (v2) w16(o);
        else w8(o);
    }
    // The pixmap description after bounds: version, packing, sizes.
    void pixmap_fields(int packType, int pixelType, int pixelSize, int cmpCount, int cmpSize) {
        w16(0);
        w16(packType);
        w32(0);
        w32(0x00480000);
        w32(0x00480000);
        w16(pixelType);
        w16(pixelSize);
        w16(cmpCount);
        w16(cmpSize);
        w32(0);
        w32(0);
        w32(0);
    }
    // A DirectBitsRect of h x w 32-bit pixels, rows unpacked (packing 1).
    void direct_unpacked(int h, int w, int rowsGiven = -1) {
        op(0x9A);
        w32(0xFF);
        w16(0x8000 | (w * 4));
        rect(0, 0, h, w);
        pixmap_fields(1, 16, 32, 3, 8);
        rect(0, 0, h, w);
        rect(0, 0, h, w);
        w16(0x40);
        for (int k = 0; k < (rowsGiven < 0 ? h : rowsGiven) * w * 4; ++k) w8(k);
    }
    // A PackBitsRect of 8-bit pixels with rows of rowBytes, each row given as
    // `count` bytes of packed data (a repeat of the byte 1 when count is 2).
    // The first row may be given `first` bytes instead.
    void packed_indexed(int h, int w, int rowBytes, int count, int ctSize = 1, int rows = -1, int first = -1) {
        op(0x98);
        w16(0x8000 | rowBytes);
        rect(0, 0, h, w);
        pixmap_fields(0, 0, 8, 1, 8);
        w32(0);
        w16(0);
        w16(ctSize);
        for (int k = 0; k <= std::min(ctSize, 255); ++k) {
            w16(k);
            w16(k * 100);
            w16(k * 200);
            w16(k * 300);
        }
        rect(0, 0, h, w);
        rect(0, 0, h, w);
        w16(0);
        for (int y = 0; y < (rows < 0 ? h : rows); ++y) {
            const int n = y == 0 && first >= 0 ? first : count;
            if (rowBytes > 200) w16(n);
            else w8(n);
            for (int k = 0; k < n; ++k) w8(k == 0 ? 0x81 : 1);
        }
    }
    // A pixmap with its rows, pixel (x, y) of the bounds given by `pixel`: a
    // value for indexed pixels, x1r5g5b5 for 16-bit, 0xAARRGGBB for 32-bit.
    // Rows are packed as the opcode and packing say, with counts as
    // QuickDraw gives them unless countBytes says otherwise.
    void pixmap(const PixmapShape& s, const std::function<uint32_t(int, int)>& pixel) {
        const bool direct = s.op == 0x9A || s.op == 0x9B;
        const int depth = s.described ? s.depth : 1;
        int rowBytes = s.rowBytes;
        if (rowBytes == 0) rowBytes = ((s.width * depth + 7) / 8 + 1) & ~1;
        const bool pattern = s.op >= 0x12 && s.op <= 0x14;
        op(s.op);
        if (pattern) {  // its type, then the fallback bit pattern
            w16(1);
            w32(0x55AA55AA);
            w32(0x55AA55AA);
        }
        if (direct) w32(0xFF);
        w16((s.described ? 0x8000 : 0) | rowBytes);
        rect(s.top, s.left, s.top + s.height, s.left + s.width);
        if (s.described) {
            const int cmpSize = direct ? (depth == 16 ? 5 : 8) : depth;
            pixmap_fields(s.packType, direct ? 16 : 0, depth, direct ? s.cmpCount : 1, cmpSize);
            if (!direct) {
                const int colours = !s.table.empty() ? int(s.table.size()) : s.colours ? s.colours : 1 << depth;
                w32(0);
                w16(s.deviceTable ? 0x8000 : 0);
                w16(colours - 1);
                for (int k = 0; k < colours; ++k) {
                    uint16_t rgb[3];
                    table_colour(k, rgb);
                    if (!s.table.empty())
                        for (int c = 0; c < 3; ++c) rgb[c] = uint16_t(0x101 * ((s.table[size_t(k)] >> (16 - 8 * c)) & 0xFF));
                    w16(s.deviceTable ? 0 : k);
                    w16(rgb[0]);
                    w16(rgb[1]);
                    w16(rgb[2]);
                }
            }
        }
        const int* src = s.src[2] ? s.src : nullptr;
        const int* dst = s.dst[2] ? s.dst : nullptr;
        if (!pattern) {
            if (src) rect(src[0], src[1], src[2], src[3]);
            else rect(s.top, s.left, s.top + s.height, s.left + s.width);
            if (dst) rect(dst[0], dst[1], dst[2], dst[3]);
            else rect(s.top, s.left, s.top + s.height, s.left + s.width);
            w16(0);
        }
        if (!pattern && (s.op & 1)) {  // a rectangular mask region
            w16(10);
            rect(s.top, s.left, s.top + s.height, s.left + s.width);
        }
        const int pack = direct && s.packType == 0 ? (depth == 16 ? 3 : 4) : s.packType;
        const bool packed =
            (rowBytes >= 8 || s.packEveryRow) && (direct ? pack == 3 || pack == 4 : pattern || s.op >= 0x98);
        for (int y = 0; y < s.height; ++y) {
            std::vector<uint8_t> row;
            if (s.rowBytesGiven) {
                row = s.rowBytesGiven(y);
                b.insert(b.end(), row.begin(), row.end());
                continue;
            }
            if (!direct) {
                row.assign(size_t(rowBytes), 0);
                for (int x = 0; x < s.width; ++x)
                    row[size_t(x * depth / 8)] |= uint8_t(pixel(x, y) << (8 - depth - x * depth % 8));
            } else if (depth == 16) {
                for (int x = 0; x < s.width; ++x) {
                    row.push_back(uint8_t(pixel(x, y) >> 8));
                    row.push_back(uint8_t(pixel(x, y)));
                }
                if (!packed) row.resize(size_t(rowBytes));
            } else if (packed) {  // component planes
                for (int c = s.cmpCount == 4 ? 3 : 2; c >= 0; --c)
                    for (int x = 0; x < s.width; ++x) row.push_back(uint8_t(pixel(x, y) >> (8 * c)));
            } else {
                const int first = pack == 2 && rowBytes >= 8 ? 2 : 3;  // without the pad byte, or with it
                for (int x = 0; x < s.width; ++x)
                    for (int c = first; c >= 0; --c) row.push_back(uint8_t(pixel(x, y) >> (8 * c)));
                if (pack != 2 || rowBytes < 8) row.resize(size_t(rowBytes));
            }
            if (!packed) {
                b.insert(b.end(), row.begin(), row.end());
                continue;
            }
            const std::vector<uint8_t> runs = pack_bits(row, direct && depth == 16 ? 2 : 1);
            const int countBytes = s.countBytes ? s.countBytes : rowBytes > 250 ? 2 : 1;
            if (countBytes == 2) w16(int(runs.size()));
            else w8(int(runs.size()));
            b.insert(b.end(), runs.begin(), runs.end());
        }
    }
    std::vector<uint8_t> end() {
        op(0xFF);
        if (sized) {
            b[512] = uint8_t((b.size() - 512) >> 8);
            b[513] = uint8_t(b.size() - 512);
        }
        return b;
    }
};
