// Pixel buffers (`AccessPix`): allocation with the size limits, binding a
// cairo image surface as the buffer's drawing context, filling a buffer from
// an image, running a pixel procedure over a rectangle (de-interlacing) and
// drawing a buffer into a context with conversion of 16- and 8-bit pixels.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>

#include "colour/access_pix.h"
#include "platform/float_rect.h"
#include "platform/geometry.h"

inline constexpr OSType kFormatARGB = fourcc("ARGB");
inline constexpr OSType kFormatGR16 = fourcc("GR16");
inline constexpr unsigned kMaxBothSides = 16000;  // refused when both sides exceed it
inline constexpr unsigned kMaxSide = 65535;       // the record's u16 fields

// Alpha-information codes of the alpha field.
enum AlphaInfo : uint8_t {
    kAlphaNone = 0,
    kAlphaPremultipliedLast = 1,
    kAlphaPremultipliedFirst = 2,
    kAlphaLast = 3,
    kAlphaFirst = 4,
};

// Works in place on an area: (width, height, first pixel, rowBytes, value, depth).
using PixelProc = void (*)(int width, int height, void* first, int32_t rowBytes, long value, int depth);

// Fills every field, then allocates zeroed pixels. A side of 0 or above
// 65,535, both sides above 16,000, a size that overflows, or short memory
// leave base null (the other fields are still set; a side above 65,535 is
// stored as 65,535). Returns base.
void* QZ_AllocateRenderBuffer(AccessPix* p, unsigned width, unsigned height, int depth);

// Releases the buffer's context and pixels and clears base and context.
void QZ_DisposeAccessPix(AccessPix* p);

// Allocates 32-bit pixels with a cairo context on them (alpha: premultiplied
// ARGB32, else RGB24). Null, with p untouched, when no pixels can be had.
cairo_t* QZ_CreateBitmapContext(unsigned width, unsigned height, AccessPix* p, bool alpha);

// Wraps caller-owned 32-bit pixels as an image surface, without copying.
cairo_surface_t* QZ_createImagefromBits(void* base, int rowBytes, int width, int height, uint8_t alphaInfo);

// Renders an image into p at the image's size: 32-bit premultiplied colour,
// or 8-bit grey when grey is set.
void QZ_ImageToAccessPix(cairo_surface_t* image, AccessPix* p, bool grey);

// Runs proc over r (top, left, bottom, right) clipped to the buffer, or over
// the whole buffer when r is null; nothing when the area is empty.
void QZ_AccessCommandes(AccessPix* p, const Rect* r, long value, PixelProc proc);

// Removes video interlacing from 32-bit pixels; value is the mode 0..3.
void gw_deinterlace(int width, int height, void* first, int32_t rowBytes, long value, int depth);

// Vertical 1-2-1 filter of a column of n 32-bit pixels, on all four bytes.
void asm_filter121(const uint32_t* in, uint32_t* out, int n);

// The grey byte shown for a 16-bit height.
inline uint8_t grey_of_height(uint16_t v) {
    unsigned g = v / 255u;
    return static_cast<uint8_t>(g > 255u ? 255u : g);
}

// Draws p (or its sub-rectangle src) into dst, converting 16- and 8-bit
// pixels to grey; enlargements show hard pixels.
void QZ_CopyBitsToContext(cairo_t* ctx, const AccessPix* p, const Rect* src, Rect dst);

// Draws p into dst; pixels with alpha go over the checkerboard backdrop; a
// missing or undrawable buffer shows the failure colour.
void QZ_DrawAccessPix(const AccessPix* p, cairo_t* ctx, FloatRect dst);
