#include "colour/picture_decoding.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <poppler.h>
#include <tiffio.h>

bool picture_size_allowed(uint64_t width, uint64_t height, uint64_t maxPixels) {
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) return false;
    if (width > 16000 && height > 16000) return false;
    return width * height <= maxPixels;
}

namespace {

// A blank image of the size, or null when cairo cannot make it.
cairo_surface_t* new_image(bool alpha, int width, int height) {
    cairo_surface_t* s = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    return s;
}

uint32_t* image_row(cairo_surface_t* s, int y) {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                       ptrdiff_t(y) * cairo_image_surface_get_stride(s));
}

uint32_t premultiply(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    const auto pm = [a](uint32_t c) { return (c * a + 127u) / 255u; };
    return (a << 24) | (pm(r) << 16) | (pm(g) << 8) | pm(b);
}

bool starts_with(std::span<const uint8_t> bytes, const char* magic, size_t n) {
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

// PNG through libpng's simplified interface, which keeps its own error
// recovery inside libpng.
cairo_surface_t* decode_png(std::span<const uint8_t> bytes, bool* greyOnly, uint64_t maxPixels) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return nullptr;
    if (!picture_size_allowed(img.width, img.height, maxPixels)) {
        png_image_free(&img);
        return nullptr;
    }
    const bool colour = (img.format & (PNG_FORMAT_FLAG_COLOR | PNG_FORMAT_FLAG_COLORMAP)) != 0;
    const bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    *greyOnly = !colour && !alpha;
    cairo_surface_t* s = new_image(alpha, int(img.width), int(img.height));
    if (!s) {
        png_image_free(&img);
        return nullptr;
    }
    // BGRA bytes are the 0xAARRGGBB words of a little-endian machine; the
    // straight alpha is premultiplied afterwards for cairo.
    img.format = PNG_FORMAT_BGRA;
    if (!png_image_finish_read(&img, nullptr, cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s),
                               nullptr)) {
        png_image_free(&img);
        cairo_surface_destroy(s);
        return nullptr;
    }
    for (int y = 0; y < int(img.height); ++y) {
        uint32_t* row = image_row(s, y);
        for (int x = 0; x < int(img.width); ++x) {
            const uint32_t v = row[x];
            row[x] = alpha ? premultiply(v >> 24, (v >> 16) & 255, (v >> 8) & 255, v & 255) : (v | 0xFF000000u);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// libjpeg reports errors by longjmp: the frame below holds only C objects
// and every resource is reachable from volatile locals for the cleanup.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

extern "C" void jpeg_fail(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
extern "C" void jpeg_quiet(j_common_ptr) {}

cairo_surface_t* decode_jpeg(const uint8_t* data, size_t size, bool* greyOnly, uint64_t maxPixels) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cairo_surface_t* volatile surface = nullptr;
    JSAMPLE* volatile scratch = nullptr;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpeg_fail;
    err.mgr.output_message = jpeg_quiet;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (surface) cairo_surface_destroy(surface);
        std::free(scratch);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK ||
        !picture_size_allowed(cinfo.image_width, cinfo.image_height, maxPixels)) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    const J_COLOR_SPACE in = cinfo.jpeg_color_space;
    const bool grey = in == JCS_GRAYSCALE;
    const bool cmyk = in == JCS_CMYK || in == JCS_YCCK;
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    const int w = int(cinfo.output_width), h = int(cinfo.output_height);
    surface = new_image(false, w, h);
    if (!surface) jpeg_fail(reinterpret_cast<j_common_ptr>(&cinfo));
    if (grey || cmyk) {
        scratch = static_cast<JSAMPLE*>(std::malloc(size_t(w) * 4));
        if (!scratch) jpeg_fail(reinterpret_cast<j_common_ptr>(&cinfo));
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        uint32_t* row = image_row(surface, y);
        JSAMPROW target = scratch ? scratch : reinterpret_cast<JSAMPROW>(row);
        if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) jpeg_fail(reinterpret_cast<j_common_ptr>(&cinfo));
        for (int x = 0; x < w; ++x) {
            if (grey) {
                const uint32_t g = scratch[x];
                row[x] = 0xFF000000u | (g << 16) | (g << 8) | g;
            } else if (cmyk) {
                // Adobe writes CMYK inverted: each stored byte is 255 − ink.
                const JSAMPLE* p = scratch + 4 * x;
                const auto ch = [&](int c) { return uint32_t(p[c]) * p[3] / 255u; };
                row[x] = 0xFF000000u | (ch(0) << 16) | (ch(1) << 8) | ch(2);
            } else {
                row[x] |= 0xFF000000u;
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::free(scratch);
    cairo_surface_mark_dirty(surface);
    *greyOnly = grey;
    return surface;
}

// TIFF from memory through libtiff's client procedures.
struct TiffSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

extern "C" tmsize_t tiff_read(thandle_t h, void* buf, tmsize_t n) {
    auto* s = static_cast<TiffSource*>(h);
    if (n < 0) return 0;
    const size_t count = std::min(size_t(n), s->size - s->pos);
    std::memcpy(buf, s->data + s->pos, count);
    s->pos += count;
    return tmsize_t(count);
}
extern "C" tmsize_t tiff_no_write(thandle_t, void*, tmsize_t) { return 0; }
extern "C" toff_t tiff_seek(thandle_t h, toff_t off, int whence) {
    auto* s = static_cast<TiffSource*>(h);
    uint64_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->size : 0;
    if (off > UINT64_MAX - base || base + off > s->size) return toff_t(-1);
    s->pos = size_t(base + off);
    return s->pos;
}
extern "C" int tiff_close(thandle_t) { return 0; }
extern "C" toff_t tiff_size(thandle_t h) { return static_cast<TiffSource*>(h)->size; }
extern "C" int tiff_map(thandle_t, void**, toff_t*) { return 0; }
extern "C" void tiff_unmap(thandle_t, void*, toff_t) {}

cairo_surface_t* decode_tiff(std::span<const uint8_t> bytes, bool* greyOnly, uint64_t maxPixels) {
    static const bool silenced = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)silenced;
    TiffSource src{bytes.data(), bytes.size(), 0};
    TIFF* tif = TIFFClientOpen("picture", "rm", &src, tiff_read, tiff_no_write, tiff_seek, tiff_close, tiff_size,
                               tiff_map, tiff_unmap);
    if (!tif) return nullptr;
    uint32_t w = 0, h = 0;
    uint16_t photometric = 0, samples = 1, extraCount = 0;
    uint16_t* extra = nullptr;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    const bool hasPhotometric = TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) == 1;
    char message[1024];
    cairo_surface_t* s = nullptr;
    if (picture_size_allowed(w, h, maxPixels) && TIFFRGBAImageOK(tif, message)) {
        const bool alpha = extraCount > 0;
        *greyOnly = !alpha && samples == 1 && hasPhotometric &&
                    (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE);
        s = new_image(alpha, int(w), int(h));
        uint32_t* raster = s ? static_cast<uint32_t*>(_TIFFmalloc(tmsize_t(size_t(w) * h * 4))) : nullptr;
        if (raster && TIFFReadRGBAImageOriented(tif, w, h, raster, ORIENTATION_TOPLEFT, 0)) {
            // libtiff gives premultiplied A, B, G, R words, red in the low byte.
            for (uint32_t y = 0; y < h; ++y) {
                uint32_t* row = image_row(s, int(y));
                const uint32_t* in = raster + size_t(y) * w;
                for (uint32_t x = 0; x < w; ++x) {
                    const uint32_t v = in[x];
                    const uint32_t a = alpha ? TIFFGetA(v) : 255u;
                    row[x] = (a << 24) | (TIFFGetR(v) << 16) | (TIFFGetG(v) << 8) | TIFFGetB(v);
                }
            }
            cairo_surface_mark_dirty(s);
        } else if (s) {
            cairo_surface_destroy(s);
            s = nullptr;
        }
        if (raster) _TIFFfree(raster);
    }
    TIFFClose(tif);
    return s;
}

// Page 1 of a PDF at its page size (one pixel per point) on a transparent
// background; a document without pages gives null.
cairo_surface_t* decode_pdf(std::span<const uint8_t> bytes, bool* greyOnly, uint64_t maxPixels) {
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    GError* error = nullptr;
    PopplerDocument* doc = poppler_document_new_from_bytes(data, nullptr, &error);
    g_bytes_unref(data);
    if (!doc) {
        g_clear_error(&error);
        return nullptr;
    }
    cairo_surface_t* s = nullptr;
    PopplerPage* page = poppler_document_get_n_pages(doc) >= 1 ? poppler_document_get_page(doc, 0) : nullptr;
    if (page) {
        double pw = 0, ph = 0;
        poppler_page_get_size(page, &pw, &ph);
        // Sides truncate to whole pixels; anything not a size in range is refused.
        if (pw >= 1 && ph >= 1 && pw <= kMaxPictureSide && ph <= kMaxPictureSide &&
            picture_size_allowed(uint64_t(pw), uint64_t(ph), maxPixels)) {
            s = new_image(true, int(pw), int(ph));
            if (s) {
                cairo_t* cr = cairo_create(s);
                poppler_page_render(page, cr);
                cairo_destroy(cr);
                cairo_surface_flush(s);
                *greyOnly = false;
            }
        }
        g_object_unref(page);
    }
    g_object_unref(doc);
    return s;
}

}  // namespace

PictureFormat picture_format(std::span<const uint8_t> head) {
    if (starts_with(head, "\x89PNG\r\n\x1a\n", 8)) return PictureFormat::kPNG;
    if (starts_with(head, "\xFF\xD8\xFF", 3)) return PictureFormat::kJPEG;
    if (starts_with(head, "II*\0", 4) || starts_with(head, "MM\0*", 4) || starts_with(head, "II+\0", 4) ||
        starts_with(head, "MM\0+", 4))
        return PictureFormat::kTIFF;
    if (starts_with(head, "%PDF-", 5)) return PictureFormat::kPDF;
    if (starts_with(head, "8BPS", 4)) return PictureFormat::kPSD;
    if (is_pict(head)) return PictureFormat::kPICT;
    return PictureFormat::kNone;
}

cairo_surface_t* decode_picture(std::span<const uint8_t> bytes, bool* greyOnly, uint64_t maxPixels,
                                std::string* refusal) {
    if (refusal) refusal->clear();
    bool grey = false;
    cairo_surface_t* s = nullptr;
    switch (picture_format(bytes)) {
        case PictureFormat::kPNG: s = decode_png(bytes, &grey, maxPixels); break;
        case PictureFormat::kJPEG: s = decode_jpeg(bytes.data(), bytes.size(), &grey, maxPixels); break;
        case PictureFormat::kTIFF: s = decode_tiff(bytes, &grey, maxPixels); break;
        case PictureFormat::kPDF: s = decode_pdf(bytes, &grey, maxPixels); break;
        case PictureFormat::kPSD: s = decode_psd(bytes, &grey, maxPixels); break;
        case PictureFormat::kPICT: s = decode_pict(bytes, &grey, maxPixels, refusal); break;
        case PictureFormat::kNone: break;
    }
    if (greyOnly) *greyOnly = s && grey;
    return s;
}
