// An opaque picture kept at three bytes a pixel (blue, green, red, as an
// ARGB32 pixel lies in memory less its alpha byte): a quarter smaller than
// its surface, and painted back by writing the target's pixels straight,
// which moves fewer bytes than a surface copy.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

class PackedRgbPicture {
public:
    // Keeps the ARGB32 surface's pixels when every one is opaque; false
    // (and empty) when one is not, or the surface is no ARGB32 image.
    bool pack(cairo_surface_t* argb);
    void clear();
    bool empty() const { return width_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Paints the picture with its top-left corner at (x, y) in the
    // context's user space, as an opaque surface painted there would be,
    // within the context's clip. Straight into the target's pixels when
    // the target is an ARGB32 or RGB24 image placed by whole pixels and the
    // clip is made of whole-pixel rectangles; through cairo otherwise.
    void paint(cairo_t* ctx, int x, int y) const;
    // The straight way alone: false, with nothing painted, when the target
    // or the context's state does not allow it.
    bool paintStraight(cairo_t* ctx, int x, int y) const;

private:
    std::vector<uint8_t> bytes_;
    int width_ = 0, height_ = 0;
};

// n packed pixels into opaque ARGB32 pixels.
void expand_packed_rgb(const uint8_t* packed, uint32_t* out, int n);
