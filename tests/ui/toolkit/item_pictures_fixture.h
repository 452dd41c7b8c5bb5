// A resources folder for the item tests: picture sheet 0 with one flat
// colour per cell, and flat "rim" pictures, loaded as the interface's own.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include <cairo.h>

#include "platform/app_infos.h"
#include "platform/temp_folder.h"
#include "ui/toolkit/current_port.h"
#include "ui/toolkit/interface_startup.h"

// The colour of cell c of sheet 0, and of the picture "rim" + n.
inline uint32_t icon_colour(int c) { return 0x0A0000u | uint32_t(4 * c) << 8 | 77u; }
inline uint32_t rim_colour(int n) { return uint32_t(n % 256) << 16 | 0x40A0u; }

inline void write_flat_png(const std::string& path, int w, int h, uint32_t (*colour_at)(int x, int y, int n), int n) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) reinterpret_cast<uint32_t*>(data + y * stride)[x] = 0xFF000000u | colour_at(x, y, n);
    cairo_surface_mark_dirty(s);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
}

struct ItemPictures {
    TempFolder folder;
    FSRef saved = gAppInfos.resourcesFolder;
    ItemPictures() {
        write_flat_png(folder.file("rlist000.png"), 256, 256,
                       [](int x, int y, int) { return icon_colour((y / 32) * 8 + x / 32); }, 0);
        gAppInfos.resourcesFolder = FSRef{folder.path().string()};
        load_interface_pictures(gAppInfos.resourcesFolder);
    }
    ~ItemPictures() {
        Kill_EUILIB();
        gAppInfos.resourcesFolder = saved;
        SetPort(nullptr);
    }
    // Writes "rim" + n, 30 × 30 in its flat colour.
    void picture(int n) {
        write_flat_png(folder.file("rim" + std::to_string(n) + ".png"), 30, 30,
                       [](int, int, int k) { return rim_colour(k); }, n);
    }
    void remove(int n) { std::filesystem::remove(folder.file("rim" + std::to_string(n) + ".png")); }
};
