/*
 * Turns cairo images and AccessPix sample buffers into PNG, JPEG, TIFF, PDF or raw sample bytes
 * held in memory. The PNG, JPEG and TIFF paths for cairo images check the surface, unpack its
 * 32-bit pixels into tightly packed 8-bit channels and hand those to the codec, while PDF lets
 * cairo draw the surface itself. The two AccessPix encoders work on the stored rows directly and
 * put flipped buffers back in top-first order. Every encoder empties the caller's vector first and
 * reports failure by returning false with the vector empty.
 */
#include "colour/picture_encoding.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <cairo-pdf.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include "colour/pixel_buffer.h"
#include "platform/byte_stream.h"

namespace {

// Only the two formats with one 32-bit word per pixel pass, because packed_bytes reads each row as
// uint32_t.
bool usable_image(cairo_surface_t* image) {
    if (!image || cairo_surface_status(image) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    const cairo_format_t f = cairo_image_surface_get_format(image);
    return (f == CAIRO_FORMAT_ARGB32 || f == CAIRO_FORMAT_RGB24) && cairo_image_surface_get_width(image) > 0 &&
           cairo_image_surface_get_height(image) > 0;
}

bool with_alpha(uint8_t alpha) { return alpha == kAlphaPremultipliedFirst || alpha == kAlphaFirst; }

// The image as tightly packed 8-bit RGB or straight-alpha RGBA bytes.
std::vector<uint8_t> packed_bytes(cairo_surface_t* image, bool alpha) {
    // Drawing still pending on the surface must reach its memory before the pixels are read
    // directly.
    cairo_surface_flush(image);
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const bool imageAlpha = cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32;
    const int channels = alpha ? 4 : 3;
    std::vector<uint8_t> out(size_t(w) * h * channels);
    const uint8_t* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    uint8_t* o = out.data();
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + ptrdiff_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t v = row[x];
            // The top byte of an RGB24 pixel is undefined in cairo, so it is replaced by full
            // opacity.
            const uint32_t a = imageAlpha ? v >> 24 : 255u;
            uint32_t c[3] = {(v >> 16) & 255, (v >> 8) & 255, v & 255};
            // Cairo stores colour multiplied by alpha; straight alpha needs it divided out,
            // rounded to nearest. Stored 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128. Alpha
            // 0 is skipped because it would divide by zero, and the cap at 255 covers a colour
            // larger than its alpha. Without an alpha channel the multiplied colours go out
            // unchanged, as if laid over black.
            if (alpha && a != 0 && a != 255)
                for (uint32_t& k : c) k = std::min(255u, (k * 255u + a / 2) / a);
            *o++ = uint8_t(c[0]);
            *o++ = uint8_t(c[1]);
            *o++ = uint8_t(c[2]);
            if (alpha) *o++ = uint8_t(a);
        }
    }
    return out;
}

// Asks libpng for the size first, then encodes into a vector of that size. A stride of 0 tells
// libpng that the rows are tightly packed.
bool png_to_memory(png_image* img, const void* pixels, int32_t stride, std::vector<uint8_t>* out) {
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(*img, size, 0, pixels, stride, nullptr)) return false;
    out->resize(size);
    if (!png_image_write_to_memory(img, out->data(), &size, 0, pixels, stride, nullptr)) {
        out->clear();
        return false;
    }
    // The write call sets size to the bytes it really produced, so the vector is cut to match.
    out->resize(size);
    return true;
}

struct JpegError {
    // Must stay the first member: jpeg_write_fail gets a pointer to mgr and casts it back to the
    // whole JpegError.
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// libjpeg requires error_exit not to return, and its default ends the process; the jump goes back
// to the setjmp in jpeg_compress_rgb instead.
extern "C" void jpeg_write_fail(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }

// Compresses packed RGB rows; the frame holds only C objects (libjpeg's
// longjmp skips destructors). The result is malloc'd by libjpeg.
int jpeg_compress_rgb(const uint8_t* rgb, int w, int h, unsigned char** outBuffer, unsigned long* outSize) {
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpeg_write_fail;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return 0;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, outBuffer, outSize);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // jpeg_write_scanlines advances next_scanline, which both picks the row here and ends the
        // loop.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(cinfo.next_scanline) * size_t(w) * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return 1;
}

// TIFF into a growing memory block through libtiff's client procedures.
struct TiffSink {
    std::vector<uint8_t>* bytes;
    // Where the next read or write happens; it may lie before the end of bytes when libtiff goes
    // back to patch an offset.
    size_t pos;
};

// Gives at most what is left: with 10 bytes held and pos 8, a request for 4 returns 2.
extern "C" tmsize_t sink_read(thandle_t h, void* buf, tmsize_t n) {
    auto* s = static_cast<TiffSink*>(h);
    if (n < 0 || s->pos >= s->bytes->size()) return 0;
    const size_t count = std::min(size_t(n), s->bytes->size() - s->pos);
    std::memcpy(buf, s->bytes->data() + s->pos, count);
    s->pos += count;
    return tmsize_t(count);
}
extern "C" tmsize_t sink_write(thandle_t h, void* buf, tmsize_t n) {
    auto* s = static_cast<TiffSink*>(h);
    if (n < 0) return -1;
    // Grows only when the write passes the end, so rewriting earlier bytes keeps everything after
    // them.
    if (s->pos + size_t(n) > s->bytes->size()) s->bytes->resize(s->pos + size_t(n));
    std::memcpy(s->bytes->data() + s->pos, buf, size_t(n));
    s->pos += size_t(n);
    return n;
}
extern "C" toff_t sink_seek(thandle_t h, toff_t off, int whence) {
    auto* s = static_cast<TiffSink*>(h);
    // toff_t is unsigned, so a negative offset arrives as a huge value and the wrapping addition
    // still lands right: base 100 with -4 gives 96.
    const uint64_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->bytes->size() : 0;
    s->pos = size_t(base + off);
    return s->pos;
}
extern "C" int sink_close(thandle_t) { return 0; }
extern "C" toff_t sink_size(thandle_t h) { return static_cast<TiffSink*>(h)->bytes->size(); }
// Returning 0 says the data cannot be mapped, which leaves libtiff with sink_read.
extern "C" int sink_map(thandle_t, void**, toff_t*) { return 0; }
extern "C" void sink_unmap(thandle_t, void*, toff_t) {}

extern "C" cairo_status_t MyPutBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

uint8_t image_alpha_info(cairo_surface_t* image) {
    return usable_image(image) && cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32
               ? kAlphaPremultipliedFirst
               : kAlphaNone;
}

bool encode_png(cairo_surface_t* image, uint8_t alpha, std::vector<uint8_t>* out) {
    out->clear();
    if (!usable_image(image)) return false;
    const bool a = with_alpha(alpha);
    const std::vector<uint8_t> pixels = packed_bytes(image, a);
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(cairo_image_surface_get_width(image));
    img.height = png_uint_32(cairo_image_surface_get_height(image));
    img.format = a ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    return png_to_memory(&img, pixels.data(), 0, out);
}

bool encode_png16(const AccessPix* p, std::vector<uint8_t>* out) {
    out->clear();
    if (!p || !p->base || p->depth != 16 || p->width < 1 || p->height < 1) return false;
    // A tightly packed copy in native order, top row first.
    std::vector<uint16_t> samples(size_t(p->width) * p->height);
    for (int y = 0; y < p->height; ++y) {
        // With height 3 and flip set, output rows 0, 1, 2 come from stored rows 2, 1, 0.
        const int stored = p->flip ? p->height - 1 - y : y;
        std::memcpy(&samples[size_t(y) * p->width], static_cast<const uint8_t*>(p->base) + ptrdiff_t(stored) * p->rowBytes,
                    size_t(p->width) * 2);
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = p->width;
    img.height = p->height;
    img.format = PNG_FORMAT_LINEAR_Y;  // 16-bit grey, samples written as they are
    return png_to_memory(&img, samples.data(), 0, out);
}

bool encode_jpeg(cairo_surface_t* image, std::vector<uint8_t>* out) {
    out->clear();
    if (!usable_image(image)) return false;
    const std::vector<uint8_t> rgb = packed_bytes(image, false);
    // Starting from null and size 0 makes libjpeg allocate the output buffer itself.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const int ok = jpeg_compress_rgb(rgb.data(), cairo_image_surface_get_width(image),
                                     cairo_image_surface_get_height(image), &buffer, &size);
    if (ok && buffer) out->assign(buffer, buffer + size);
    std::free(buffer);
    return ok && !out->empty();
}

bool encode_tiff(cairo_surface_t* image, uint8_t alpha, std::vector<uint8_t>* out) {
    out->clear();
    if (!usable_image(image)) return false;
    const bool a = with_alpha(alpha);
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const std::vector<uint8_t> pixels = packed_bytes(image, a);
    TiffSink sink{out, 0};
    TIFF* tif = TIFFClientOpen("picture", "w", &sink, sink_read, sink_write, sink_seek, sink_close, sink_size,
                               sink_map, sink_unmap);
    if (!tif) return false;
    const uint16_t channels = a ? 4 : 3;
    // The strip size comes last because TIFFDefaultStripSize works from the width, channels and
    // depth already set.
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w)) && TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h)) &&
              TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, channels) && TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) &&
              TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
              TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    if (ok && a) {
        // Declares the alpha as unassociated, matching the colours packed_bytes has divided by it.
        const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        ok = TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    for (int y = 0; ok && y < h; ++y)
        ok = TIFFWriteScanline(tif, const_cast<uint8_t*>(&pixels[size_t(y) * w * channels]), uint32_t(y), 0) == 1;
    // TIFFClose returns no result, so pending data is flushed here, where a failure can still be
    // seen.
    ok = ok && TIFFFlush(tif) == 1;
    TIFFClose(tif);
    // Cleared only after the close, which can itself still write through the sink.
    if (!ok) out->clear();
    return ok;
}

bool encode_pdf(cairo_surface_t* image, FloatRect box, std::vector<uint8_t>* out) {
    out->clear();
    // Written as !(x > 0) so that a NaN side is refused too.
    if (!usable_image(image) || !(box.width > 0) || !(box.height > 0)) return false;
    cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(MyPutBytes, out, box.width, box.height);
    cairo_t* cr = cairo_create(pdf);
    // Stretches the image to fill the page, each axis on its own: 200 pixels across a box 100 wide
    // scale by 0.5.
    cairo_scale(cr, box.width / cairo_image_surface_get_width(image), box.height / cairo_image_surface_get_height(image));
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_show_page(cr);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    // Finishing sends the remaining PDF bytes through MyPutBytes, so the surface's status is read
    // only afterwards and out must still be alive here.
    cairo_surface_finish(pdf);
    const bool ok = drawn && cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(pdf);
    if (!ok) out->clear();
    return ok;
}

bool encode_raw(const AccessPix* p, std::vector<uint8_t>* out) {
    out->clear();
    if (!p || !p->base || p->rowBytes <= 0) return false;
    ByteWriter w;
    const int bytesPerSample = p->depth == 16 ? 2 : p->depth == 32 ? 4 : 1;
    // Counts samples over the whole row, padding included, so the output keeps the buffer's row
    // length: rowBytes 12 at depth 16 gives 6 samples. Depths other than 16 and 32 go out byte by
    // byte.
    const int samplesPerRow = p->rowBytes / bytesPerSample;
    for (int y = 0; y < p->height; ++y) {
        const int stored = p->flip ? p->height - 1 - y : y;
        const uint8_t* row = static_cast<const uint8_t*>(p->base) + ptrdiff_t(stored) * p->rowBytes;
        for (int i = 0; i < samplesPerRow; ++i) {
            if (bytesPerSample == 2) w.u16(reinterpret_cast<const uint16_t*>(row)[i]);
            else if (bytesPerSample == 4) w.u32(reinterpret_cast<const uint32_t*>(row)[i]);
            else w.u8(row[i]);
        }
    }
    *out = w.take();
    return true;
}
