// A picture rendered once and painted again until what it shows changes: a
// box's effect picture, a window's textured background. An opaque picture
// is kept packed and written straight over the target; any other as its
// surface, blended.
#pragma once

#include <cairo.h>

#include <functional>

#include "colour/packed_rgb_picture.h"
#include "ui/toolkit/item_records.h"

class KeptPicture {
public:
    KeptPicture() = default;
    ~KeptPicture() { drop(); }
    KeptPicture(const KeptPicture&) = delete;
    KeptPicture& operator=(const KeptPicture&) = delete;

    // The owner drops the picture when what it shows changed.
    void drop();
    bool empty() const { return !surface && packed.empty(); }

    // Paints the picture of r. Without a kept one, render draws it (in the
    // target's user space) into a picture of r's size that is kept when r
    // lies within the target and is at most 2^24 pixels; a larger r, or
    // one reaching beyond the target, is rendered straight, clipped to r,
    // so that only pixels that show are rendered.
    void draw(cairo_t* ctx, Rect r, const std::function<void(cairo_t*)>& render);

    cairo_surface_t* surface = nullptr;  // a picture with see-through pixels
    PackedRgbPicture packed;             // an opaque picture
};
