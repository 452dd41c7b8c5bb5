// A small cairo target for drawing tests: an ARGB32 surface whose pixels can be read back.
#pragma once

#include <cairo.h>

#include <cstdint>

// Fills an image surface with one colour, lets a test draw on it through cr, and reads single
// pixels back.
struct CairoProbe {
    cairo_surface_t* surface;
    cairo_t* cr;
    CairoProbe(int w, int h, uint32_t fill = 0xFF123456u) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cr = cairo_create(surface);
        // The fill is not premultiplied but the stored pixels are: 0x80FF0000 reads back as
        // 0x80800000.
        cairo_set_source_rgba(cr, ((fill >> 16) & 255) / 255.0, ((fill >> 8) & 255) / 255.0, (fill & 255) / 255.0,
                              (fill >> 24) / 255.0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    ~CairoProbe() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    uint32_t at(int x, int y) {
        // Pending drawing must reach memory before the pixels are read directly.
        cairo_surface_flush(surface);
        const uint8_t* d = cairo_image_surface_get_data(surface);
        // The stride counts bytes, so the row is found before the cast and x counts pixels.
        return reinterpret_cast<const uint32_t*>(d + y * cairo_image_surface_get_stride(surface))[x];
    }
};
