/*
 * Allocates, fills, filters and draws AccessPix pixel buffers. Pixels come zeroed from
 * allocate_pixels, and a cairo context kept in the record can draw straight into them, so the
 * surface has to be finished before the pixels are freed. For drawing, 8- and 16-bit buffers are
 * converted row by row into a temporary RGB24 surface, while 32-bit ones are wrapped in place or
 * premultiplied into a copy first; both paths end in paint_scaled. QZ_AccessCommandes hands a
 * clipped area to a procedure such as gw_deinterlace, which changes the pixels in place.
 */
#include "colour/pixel_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "colour/colour_word.h"
#include "colour/backdrop.h"

namespace {

// Zeroed pixel memory of rowBytes × height, or null when a side is 0 or
// above the record's range, both sides exceed the limit, or the size overflows.
void* allocate_pixels(size_t width, size_t height, size_t rowBytes) {
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    // One long side is allowed: 20,000 × 10,000 passes this test, 16,001 × 16,001 does not.
    if (width > kMaxBothSides && height > kMaxBothSides) return nullptr;
    // The record keeps rowBytes as a signed 32-bit number, so a longer row could not be described.
    if (rowBytes > size_t(std::numeric_limits<int32_t>::max())) return nullptr;
    // Dividing instead of multiplying keeps the test itself from overflowing; a row of 0 bytes
    // must skip the division.
    if (rowBytes != 0 && height > std::numeric_limits<size_t>::max() / rowBytes) return nullptr;
    return std::calloc(rowBytes * height, 1);
}

uint16_t stored_side(unsigned side) { return static_cast<uint16_t>(std::min(side, kMaxSide)); }

// The cast keeps only the low byte after the shift: channel(0xFF336699, 8) is 0x66.
uint8_t channel(uint32_t px, int shift) { return static_cast<uint8_t>(px >> shift); }

// Byte-wise (a + b) >> 1 on all four bytes.
uint32_t average2(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    // Each sum is formed as an int, so 255 + 255 does not spill into the next byte; the shift
    // rounds down, and 255 with 0 gives 127.
    for (int s = 0; s < 32; s += 8) out |= uint32_t((channel(a, s) + channel(b, s)) >> 1) << s;
    return out;
}

// Repeats the grey in all three colour bytes under a full top byte: 0x80 becomes 0xFF808080.
uint32_t opaque_grey(uint8_t g) { return 0xFF000000u | (uint32_t(g) << 16) | (uint32_t(g) << 8) | g; }

// One row of the area as opaque-ignored 32-bit pixels, by depth.
void convert_row(const uint8_t* row, int depth, int width, uint32_t* out) {
    switch (depth) {
        case 32: std::memcpy(out, row, size_t(width) * 4); break;
        case 16: {
            const uint16_t* h = reinterpret_cast<const uint16_t*>(row);
            for (int i = 0; i < width; ++i) out[i] = opaque_grey(grey_of_height(h[i]));
            break;
        }
        // One byte per pixel. QZ_CopyBitsToContext turns away depths other than 32, 16 and 8, so
        // only 8 arrives here from it.
        default:
            for (int i = 0; i < width; ++i) out[i] = opaque_grey(row[i]);
            break;
    }
}

const uint8_t* row_address(const AccessPix* p, int row) {
    // The row is widened before multiplying, because an offset can pass the int range: 40,000 rows
    // of 64,000 bytes reach 2,560,000,000.
    return static_cast<const uint8_t*>(p->base) + ptrdiff_t(row) * p->rowBytes;
}

void fill_failure(cairo_t* ctx, FloatRect dst) {
    cairo_save(ctx);
    cairo_set_source_rgba(ctx, 0.7, 0.3, 0.3, 1.0);
    cairo_rectangle(ctx, dst.x, dst.y, dst.width, dst.height);
    cairo_fill(ctx);
    cairo_restore(ctx);
}

// Paints an image surface of w × h into the rectangle (x, y, dw, dh),
// mirrored vertically when flip is set.
void paint_scaled(cairo_t* ctx, cairo_surface_t* image, int w, int h, double x, double y, double dw, double dh,
                  bool flip, cairo_filter_t filter) {
    if (w < 1 || h < 1) return;
    cairo_save(ctx);
    cairo_rectangle(ctx, x, y, dw, dh);
    // The clip stops a smoothing filter from spreading edge pixels beyond the rectangle.
    cairo_clip(ctx);
    // When flipped, the origin moves to the bottom edge and y runs upward. With y = 5, dh = 20 and
    // h = 10 the origin is 25 and the scale −2, so image row 0 covers 23 to 25 and the image's
    // lower edge lands at 5.
    cairo_translate(ctx, x, flip ? y + dh : y);
    cairo_scale(ctx, dw / w, flip ? -dh / h : dh / h);
    cairo_set_source_surface(ctx, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(ctx), filter);
    cairo_set_operator(ctx, CAIRO_OPERATOR_OVER);
    cairo_paint(ctx);
    cairo_restore(ctx);
}

}  // namespace

void* QZ_AllocateRenderBuffer(AccessPix* p, unsigned width, unsigned height, int depth) {
    p->context = nullptr;
    p->width = stored_side(width);
    p->height = stored_side(height);
    const size_t rowBytes = size_t(depth > 0 ? depth / 8 : 0) * width;
    // A row too long for the field is stored as 0, but allocate_pixels below still gets the true
    // length and refuses it.
    p->rowBytes = rowBytes <= size_t(std::numeric_limits<int32_t>::max()) ? int32_t(rowBytes) : 0;
    p->alpha = depth == 32 ? kAlphaPremultipliedFirst : kAlphaNone;
    p->flip = 0;
    p->depth = static_cast<int16_t>(depth);
    p->format = depth == 32 ? kFormatARGB : depth == 16 ? kFormatGR16 : 0;
    // The sides are passed as asked, not as stored, so a width of 70,000 is refused instead of
    // being allocated as 65,535.
    p->base = allocate_pixels(width, height, rowBytes);
    return p->base;
}

void QZ_DisposeAccessPix(AccessPix* p) {
    if (p->context) {
        cairo_t* cr = static_cast<cairo_t*>(p->context);
        // The extra reference keeps the surface alive after its context is destroyed, so that it
        // can still be finished. Finishing ends cairo's use of the pixels even if someone else
        // holds a reference, and must therefore come before the free.
        cairo_surface_t* surface = cairo_surface_reference(cairo_get_target(cr));
        cairo_destroy(cr);
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
    }
    std::free(p->base);
    // With both pointers cleared, a second call finds nothing to release.
    p->base = nullptr;
    p->context = nullptr;
}

cairo_t* QZ_CreateBitmapContext(unsigned width, unsigned height, AccessPix* p, bool alpha) {
    // The pixels are obtained before any field of p is written. p must not own pixels or a context
    // at this point, because both pointers are overwritten without being released.
    void* base = allocate_pixels(width, height, size_t(4) * width);
    if (!base) return nullptr;
    p->width = stored_side(width);
    p->height = stored_side(height);
    p->base = base;
    p->rowBytes = int32_t(4 * width);
    p->depth = 32;
    p->format = kFormatARGB;
    cairo_surface_t* surface =
        QZ_createImagefromBits(base, p->rowBytes, int(width), int(height), alpha ? kAlphaPremultipliedFirst : 0);
    cairo_t* cr = surface ? cairo_create(surface) : nullptr;
    if (surface) cairo_surface_destroy(surface);  // the context keeps its own reference
    // cairo_create reports failure through the status of the context it returns, not by a null
    // pointer. The pixels then stay in p with a null context, and QZ_DisposeAccessPix frees them.
    if (cr && cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        cr = nullptr;
    }
    p->context = cr;
    return cr;
}

cairo_surface_t* QZ_createImagefromBits(void* base, int rowBytes, int width, int height, uint8_t alphaInfo) {
    // Only the two premultiplied codes select ARGB32; for any other code the top byte of a pixel
    // is ignored.
    const cairo_format_t format =
        (alphaInfo == kAlphaPremultipliedFirst || alphaInfo == kAlphaPremultipliedLast) ? CAIRO_FORMAT_ARGB32
                                                                                       : CAIRO_FORMAT_RGB24;
    // A row must hold at least the stride cairo needs, which is 400 bytes for 100 pixels; longer
    // rows with padding are accepted.
    if (!base || width < 1 || height < 1 || rowBytes < cairo_format_stride_for_width(format, width)) return nullptr;
    // The surface refers to base directly, so the pixels must outlive it or it must be finished
    // first. The caller owns the returned reference.
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(base), format, width, height, rowBytes);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

void QZ_ImageToAccessPix(cairo_surface_t* image, AccessPix* p, bool grey) {
    // Only image surfaces have a size and format to query here; for other kinds p keeps its old
    // contents.
    if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return;
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    if (width < 1 || height < 1) return;
    const bool imageAlpha = cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32;
    // The image must not wrap p's own pixels, since these are freed here before the image is
    // drawn.
    QZ_DisposeAccessPix(p);
    p->width = stored_side(unsigned(width));
    p->height = stored_side(unsigned(height));
    p->flip = 0;
    p->context = nullptr;
    if (!grey) {
        p->depth = 32;
        p->rowBytes = 4 * width;
        p->format = kFormatARGB;
        p->alpha = imageAlpha ? kAlphaPremultipliedFirst : kAlphaNone;
        p->base = allocate_pixels(unsigned(width), unsigned(height), size_t(4) * width);
        if (!p->base) return;
        cairo_surface_t* s = QZ_createImagefromBits(p->base, p->rowBytes, width, height, kAlphaPremultipliedFirst);
        // Without a surface p keeps its zeroed pixels and a null context.
        if (!s) return;
        cairo_t* cr = cairo_create(s);
        cairo_surface_destroy(s);
        p->context = cr;
        cairo_set_source_surface(cr, image, 0, 0);
        // SOURCE stores the image's pixels with their alpha instead of blending them over the
        // buffer.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        // Flushing completes pending drawing, so code that reads p->base directly sees the
        // finished pixels.
        cairo_surface_flush(cairo_get_target(cr));
        return;
    }
    // Grey: cairo has no grey surfaces, so the image is drawn opaque into a
    // scratch surface and reduced to luminance; the buffer keeps no context.
    p->depth = 8;
    p->rowBytes = width;
    p->format = 0;
    p->alpha = kAlphaNone;
    p->base = allocate_pixels(unsigned(width), unsigned(height), size_t(width));
    if (!p->base) return;
    // A new RGB24 surface starts black, so transparent parts of the image darken towards black in
    // the grey result.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(scratch);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(scratch);
    const uint8_t* data = cairo_image_surface_get_data(scratch);
    const int stride = cairo_image_surface_get_stride(scratch);
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = reinterpret_cast<const uint32_t*>(data + ptrdiff_t(y) * stride);
        uint8_t* out = static_cast<uint8_t*>(p->base) + ptrdiff_t(y) * width;
        for (int x = 0; x < width; ++x) {
            const uint32_t v = in[x];
            // The weights add up to 256, so the shift by 8 divides by their sum and 128 rounds to
            // nearest. White gives (65,280 + 128) >> 8 = 255, and pure red (19,635 + 128) >> 8 =
            // 77.
            out[x] = static_cast<uint8_t>((channel(v, 16) * 77u + channel(v, 8) * 150u + channel(v, 0) * 29u + 128u) >> 8);
        }
    }
    cairo_surface_destroy(scratch);
}

void QZ_AccessCommandes(AccessPix* p, const Rect* r, long value, PixelProc proc) {
    if (!p || !p->base || !proc) return;
    int top = 0, left = 0, bottom = p->height, right = p->width;
    if (r) {
        top = std::clamp<int>(r->top, 0, p->height);
        left = std::clamp<int>(r->left, 0, p->width);
        bottom = std::clamp<int>(r->bottom, 0, p->height);
        right = std::clamp<int>(r->right, 0, p->width);
    }
    const int w = right - left, h = bottom - top;
    if (w < 1) return;
    // Rows advance by rowBytes and columns by the bytes of one pixel: top 2, left 3, rowBytes 400
    // and depth 32 give an offset of 812.
    uint8_t* first = static_cast<uint8_t*>(p->base) + ptrdiff_t(top) * p->rowBytes + ptrdiff_t(left) * (p->depth / 8);
    proc(w, h, first, p->rowBytes, value, p->depth);
}

void asm_filter121(const uint32_t* in, uint32_t* out, int n) {
    if (n < 1) return;
    if (n == 1) {
        out[0] = in[0];
        return;
    }
    // The three weights of a call add up to 4, which the shift by 2 divides out, rounding down in
    // each byte.
    auto mix = [](uint32_t a, uint32_t b, uint32_t c, int wa, int wb, int wc) {
        uint32_t o = 0;
        for (int s = 0; s < 32; s += 8)
            o |= uint32_t(((wa * channel(a, s) + wb * channel(b, s) + wc * channel(c, s)) >> 2) & 0xFF) << s;
        return o;
    };
    // An end has one neighbour only, so its own weight rises to 3; the third pixel is a dummy with
    // weight 0.
    out[0] = mix(in[0], in[1], 0, 3, 1, 0);
    // in[i - 1] is read after out[i - 1] is written, so the two arrays must not overlap. Bytes 0,
    // 0, 100 in a column become 0, 25, 75.
    for (int i = 1; i < n - 1; ++i) out[i] = mix(in[i - 1], in[i], in[i + 1], 1, 2, 1);
    out[n - 1] = mix(in[n - 1], in[n - 2], 0, 3, 1, 0);
}

void gw_deinterlace(int width, int height, void* first, int32_t rowBytes, long value, int depth) {
    if (depth != 32 || height < 2 || width < 1 || !first) return;
    // Two columns of scratch: the column, and the filtered column of mode 2.
    std::unique_ptr<uint32_t[]> scratch(new (std::nothrow) uint32_t[size_t(height) * 2]);
    if (!scratch) return;
    uint32_t* col = scratch.get();
    uint32_t* filtered = col + height;
    uint8_t* base = static_cast<uint8_t*>(first);
    auto at = [&](int row, int x) { return reinterpret_cast<uint32_t*>(base + ptrdiff_t(row) * rowBytes) + x; };
    // An odd last row belongs to no pair: 5 rows make 2 pairs, and row 4 keeps its value unless
    // mode 2 filters it.
    const int pairs = height / 2;
    for (int x = 0; x < width; ++x) {
        // The column is gathered into contiguous memory, changed there and written back, since
        // asm_filter121 works on adjacent pixels.
        for (int y = 0; y < height; ++y) col[y] = *at(y, x);
        uint32_t* result = col;
        switch (value) {
            // Both modes replace each pair of rows by its average; mode 2 then softens the steps
            // between pairs with the 1-2-1 filter.
            case 1:
            case 2:
                for (int k = 0; k < pairs; ++k) col[2 * k] = col[2 * k + 1] = average2(col[2 * k], col[2 * k + 1]);
                if (value == 2) {
                    asm_filter121(col, filtered, height);
                    result = filtered;
                }
                break;
            // The even row of each pair is doubled: a, b, c, d becomes a, a, c, c.
            case 3:
                for (int k = 0; k < pairs; ++k) col[2 * k + 1] = col[2 * k];
                break;
            // Mode 0, and any value not listed, doubles the odd row: a, b, c, d becomes b, b, d,
            // d.
            default:
                for (int k = 0; k < pairs; ++k) col[2 * k] = col[2 * k + 1];
                break;
        }
        for (int y = 0; y < height; ++y) *at(y, x) = result[y];
    }
}

void QZ_CopyBitsToContext(cairo_t* ctx, const AccessPix* p, const Rect* src, Rect dst) {
    if (!ctx || !p || !p->base) return;
    if (p->depth != 32 && p->depth != 16 && p->depth != 8) return;
    int top = 0, left = 0, w = p->width, h = p->height;
    if (src) {
        top = std::clamp<int>(src->top, 0, p->height);
        left = std::clamp<int>(src->left, 0, p->width);
        // Using left as the lower bound turns an inverted rectangle into width 0, which the test
        // below rejects.
        w = std::clamp<int>(src->right, left, p->width) - left;
        h = std::clamp<int>(src->bottom, top, p->height) - top;
    }
    if (w < 1 || h < 1) return;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return;
    }
    uint8_t* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const int bytesPerPixel = p->depth / 8;
    for (int k = 0; k < h; ++k) {
        // A flipped buffer is read upwards within the chosen area only: with top 10 and h 4, k = 0
        // reads row 13 and k = 3 reads row 10.
        const int row = top + (p->flip ? h - 1 - k : k);
        convert_row(row_address(p, row) + ptrdiff_t(left) * bytesPerPixel, p->depth, w,
                    reinterpret_cast<uint32_t*>(data + ptrdiff_t(k) * stride));
    }
    // cairo has to be told that the pixels were written behind its back before it uses the surface
    // as a source.
    cairo_surface_mark_dirty(image);
    const int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    // Width alone decides: a narrower destination takes the filter of the context's current
    // source, an equal or wider one shows hard pixels. It is read here because paint_scaled
    // replaces that source.
    const cairo_filter_t filter = dw < w ? cairo_pattern_get_filter(cairo_get_source(ctx)) : CAIRO_FILTER_NEAREST;
    paint_scaled(ctx, image, w, h, dst.left, dst.top, dw, dh, false, filter);
    cairo_surface_destroy(image);
}

void QZ_DrawAccessPix(const AccessPix* p, cairo_t* ctx, FloatRect dst) {
    if (!ctx) return;
    if (p && p->base && (p->depth == 8 || p->depth == 16)) {
        // Heights are shown as grey, like grey pictures.
        const Rect r{int16_t(dst.y), int16_t(dst.x), int16_t(dst.y + dst.height), int16_t(dst.x + dst.width)};
        // The rectangle has been cut to whole coordinates: x 10.6 with width 20.6 runs from 10 to
        // 31.
        QZ_CopyBitsToContext(ctx, p, nullptr, r);
        return;
    }
    if (!p || !p->base || p->depth != 32 || p->width < 1 || p->height < 1) {
        fill_failure(ctx, dst);
        return;
    }
    cairo_surface_t* image = nullptr;
    std::unique_ptr<uint32_t[]> premultiplied;
    if (p->alpha == kAlphaLast || p->alpha == kAlphaFirst) {
        // Straight alpha: cairo draws premultiplied pixels only.
        const int w = p->width, h = p->height;
        // If this block cannot be had, image stays null and the failure colour is drawn below.
        premultiplied.reset(new (std::nothrow) uint32_t[size_t(w) * h]);
        if (premultiplied) {
            for (int y = 0; y < h; ++y) {
                const uint32_t* in = reinterpret_cast<const uint32_t*>(row_address(p, y));
                uint32_t* out = premultiplied.get() + size_t(y) * w;
                // The copy is packed without row padding, hence the row length of 4 * w given to
                // the surface.
                for (int x = 0; x < w; ++x) out[x] = premultiplied_pixel(in[x]);
            }
            image = QZ_createImagefromBits(premultiplied.get(), 4 * w, w, h, kAlphaPremultipliedFirst);
        }
    } else {
        image = QZ_createImagefromBits(p->base, p->rowBytes, p->width, p->height, p->alpha);
    }
    if (!image) {
        fill_failure(ctx, dst);
        return;
    }
    // The backdrop has to be painted first, because the image is then blended over it and lets it
    // show through.
    if (p->alpha) CIEffect_DrawBackground(ctx, 1, 0, nullptr, dst);
    paint_scaled(ctx, image, p->width, p->height, dst.x, dst.y, dst.width, dst.height, p->flip != 0,
                 CAIRO_FILTER_NEAREST);
    // The surface goes before premultiplied leaves scope, so it does not outlast the pixels it
    // refers to.
    cairo_surface_destroy(image);
}
