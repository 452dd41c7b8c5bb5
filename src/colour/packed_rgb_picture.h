// An opaque picture kept packed: each row as three bytes a pixel (blue,
// green, red, as an ARGB32 pixel lies in memory less its alpha byte), or,
// where every byte differs from the one above it by a little, as those
// differences in two or four bits. Painting it back writes the target's
// pixels straight. A large redraw waits on reading the kept picture more
// than on writing the target, and the smooth pictures kept (textures,
// gradients) take a third to a half of the three-byte form.
#pragma once

#include <cairo.h>

#include <cstddef>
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
    // Bytes the packed rows take.
    size_t packedBytes() const { return bytes_.size(); }

    // Paints the picture with its top-left corner at (x, y) in the
    // context's user space, as an opaque surface painted there would be,
    // within the context's clip. Straight into the target's pixels when
    // the target is an ARGB32 or RGB24 image placed by whole pixels and the
    // clip is made of whole-pixel rectangles; through cairo otherwise.
    void paint(cairo_t* ctx, int x, int y) const;
    // The straight way alone: false, with nothing painted, when the target
    // or the context's state does not allow it.
    bool paintStraight(cairo_t* ctx, int x, int y) const;

    // How a row is kept.
    enum class RowForm : uint8_t { Bytes, Nibbles, Pairs };
    RowForm rowForm(int row) const { return forms_[size_t(row)]; }

private:
    // Rows first..first+count-1, columns left..left+n-1, as opaque pixels,
    // row k at out + k * outStride bytes.
    void unpackRows(int first, int count, int left, int n, unsigned char* out, ptrdiff_t outStride) const;

    std::vector<uint8_t> bytes_;
    std::vector<size_t> starts_;  // where each row's bytes begin
    std::vector<RowForm> forms_;
    int width_ = 0, height_ = 0;
};

// n packed pixels into opaque ARGB32 pixels.
void expand_packed_rgb(const uint8_t* packed, uint32_t* out, int n);

// Tests: unpack with the plain loops a machine without vector units uses
// (true), or with the machine's fastest (false, the default).
void packed_rgb_plain_loops_only(bool plain);
