// Crafted PICT pictures for the tests: a header and a few opcodes, written
// by hand so that each shows one shape the reader must refuse or read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

struct Pict {
    std::vector<uint8_t> b;
    bool v2 = true;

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
    // `count` bytes of packed data (a repeat of the byte 5 when count is 2).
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
            for (int k = 0; k < n; ++k) w8(k == 0 ? 0x81 : 5);
        }
    }
    std::vector<uint8_t> end() {
        op(0xFF);
        return b;
    }
};
