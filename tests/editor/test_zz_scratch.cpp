/*
 * Compares two PNG pictures pixel by pixel and prints how many pixels agree as they are, upside
 * down and left to right; it makes no assertion, so the counts are for reading.
 */
#include <gtest/gtest.h>
#include <cairo.h>
TEST(Scratch, Compare) {
    cairo_surface_t* s = cairo_image_surface_create_from_png("/tmp/evr_screen.png");
    cairo_surface_t* m = cairo_image_surface_create_from_png("/tmp/evr_mine.png");
    const int ss = cairo_image_surface_get_stride(s), ms = cairo_image_surface_get_stride(m);
    // Pixel (0, 0) here is column 44, row 118 of the picture; the mask ignores the top byte.
    auto sp = [&](int x, int y) { return *reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + (y + 118) * ss + 4 * (x + 44)) & 0xFFFFFF; };
    auto mp = [&](int x, int y) { return *reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m) + y * ms + 4 * x) & 0xFFFFFF; };
    int same = 0, flipped = 0, mirrored = 0;
    for (int y = 0; y < 504; ++y) for (int x = 0; x < 896; ++x) {
        same += sp(x, y) == mp(x, y);
        flipped += sp(x, y) == mp(x, 503 - y);
        mirrored += sp(x, y) == mp(895 - x, y);
    }
    fprintf(stderr, "same %d flipped %d mirrored %d of %d\n", same, flipped, mirrored, 896 * 504);
    for (int x : {0, 100, 400}) fprintf(stderr, "%06x %06x | ", sp(x, 0), mp(x, 0));
}
