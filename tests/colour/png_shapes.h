// PNG files made small in the tests with libpng's own writer: every bit
// depth and colour type, with and without gamma, sRGB, transparency and
// Adam7, and the shapes a hostile writer makes of them (chunks repeated
// before the image data, image data that goes on after its rows).
#pragma once

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace png_shapes {

using Bytes = std::vector<uint8_t>;

// How a PNG is written: its depth and colour type, and what it says of its
// colour besides its samples.
struct PngKind {
    const char* what;
    int depth;
    int type;  // PNG_COLOR_TYPE_*
    double gamma = 0;  // the gAMA chunk's file gamma; 0: none
    bool srgb = false;
    bool transparent = false;  // a tRNS chunk: a transparent colour, or a palette's alphas
    bool interlaced = false;
};

// Sample c (0..3: R, G, B or grey, alpha) of pixel (x, y) at the depth, all
// of its bits varying: pixel (0, 0) holds (240, 20, 7) in each byte of its
// 16-bit samples, where a file converted by `-depth 16` keeps an 8-bit
// picture's colour.
inline unsigned sample(const PngKind& k, int x, int y, int c) {
    const unsigned most = (1u << k.depth) - 1;
    static constexpr unsigned kFirst[3] = {240, 20, 7};
    if (x == 0 && y == 0 && c < 3) return (k.depth == 16 ? 257u : 1u) * kFirst[c] & most;
    return (unsigned(x) * 4099u + unsigned(y) * 1237u + unsigned(c) * 20011u + 977u) * 2654435761u >> 7 & most;
}

// The palette of a palette PNG: entry i, and its alpha when it has them.
inline png_color palette_entry(int i) {
    return png_color{png_byte(i * 37 + 11), png_byte(i * 91 + 5), png_byte(255 - i * 13)};
}
inline png_byte palette_alpha(int i) { return png_byte(i * 53 % 256); }

// The transparent colour of a grey or RGB PNG with tRNS: pixel (1, 0)'s.
inline bool is_transparent_colour(const PngKind& k, int x, int y) {
    for (int c = 0; c < 3; ++c)
        if (sample(k, x, y, c) != sample(k, 1, 0, c) && (c == 0 || k.type == PNG_COLOR_TYPE_RGB)) return false;
    return true;
}

inline void write_to_bytes(png_structp png, png_bytep data, size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
inline void flush_nothing(png_structp) {}

// The PNG of w x h pixels of the kind, samples as sample() gives them;
// empty when libpng refuses to write it.
inline Bytes png_of(const PngKind& k, int w, int h) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<Bytes> rows(static_cast<size_t>(h));
    std::vector<png_bytep> pointers;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, write_to_bytes, flush_nothing);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), k.depth, k.type,
                 k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    const bool palette = k.type == PNG_COLOR_TYPE_PALETTE;
    const int entries = 1 << std::min(k.depth, 4);
    if (palette) {
        std::vector<png_color> colours;
        std::vector<png_byte> alphas;
        for (int i = 0; i < entries; ++i) colours.push_back(palette_entry(i)), alphas.push_back(palette_alpha(i));
        png_set_PLTE(png, info, colours.data(), entries);
        if (k.transparent) png_set_tRNS(png, info, alphas.data(), entries, nullptr);
    } else if (k.transparent) {
        png_color_16 colour{};
        colour.gray = png_uint_16(sample(k, 1, 0, 0));
        colour.red = png_uint_16(sample(k, 1, 0, 0));
        colour.green = png_uint_16(sample(k, 1, 0, 1));
        colour.blue = png_uint_16(sample(k, 1, 0, 2));
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    if (k.gamma > 0) png_set_gAMA(png, info, 1 / k.gamma);
    if (k.srgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    const int channels = png_get_channels(png, info);
    for (int y = 0; y < h; ++y) {
        Bytes& row = rows[size_t(y)];
        row.assign(size_t(w * channels * k.depth + 7) / 8, 0);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                const bool alpha = c == channels - 1 && (k.type & PNG_COLOR_MASK_ALPHA);
                const unsigned v = palette ? sample(k, x, y, 0) % unsigned(entries) : sample(k, x, y, alpha ? 3 : c);
                const size_t bit = size_t(x * channels + c) * size_t(k.depth);
                if (k.depth == 16) {
                    row[bit / 8] = uint8_t(v >> 8);
                    row[bit / 8 + 1] = uint8_t(v);
                } else {
                    row[bit / 8] |= uint8_t(v << (8 - k.depth - int(bit % 8)));
                }
            }
    }
    for (Bytes& row : rows) pointers.push_back(row.data());
    png_set_rows(png, info, pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The pixel (x, y) as ImageMagick reads the kind: 0xAARRGGBB, straight
// alpha, every sample as stored and brought to 8 bits (v x 255 / most,
// rounded), whatever the file says of its gamma or colour space.
inline uint32_t stored_pixel(const PngKind& k, int x, int y) {
    const unsigned most = (1u << k.depth) - 1;
    const auto eight = [&](unsigned v) { return (v * 255u + most / 2) / most; };
    uint32_t r, g, b, a = 255;
    if (k.type == PNG_COLOR_TYPE_PALETTE) {
        const int i = int(sample(k, x, y, 0) % unsigned(1 << std::min(k.depth, 4)));
        const png_color c = palette_entry(i);
        r = c.red, g = c.green, b = c.blue;
        if (k.transparent) a = palette_alpha(i);
    } else {
        const bool colour = k.type & PNG_COLOR_MASK_COLOR;
        r = eight(sample(k, x, y, 0));
        g = colour ? eight(sample(k, x, y, 1)) : r;
        b = colour ? eight(sample(k, x, y, 2)) : r;
        if (k.type & PNG_COLOR_MASK_ALPHA) a = eight(sample(k, x, y, 3));
        if (k.transparent && is_transparent_colour(k, x, y)) a = 0;
    }
    return a << 24 | r << 16 | g << 8 | b;
}

// The kinds the tests read: each depth of each colour type, with and
// without what a file may say of its colour.
inline std::vector<PngKind> png_kinds() {
    const int grey = PNG_COLOR_TYPE_GRAY, rgb = PNG_COLOR_TYPE_RGB, palette = PNG_COLOR_TYPE_PALETTE;
    const int greyAlpha = PNG_COLOR_TYPE_GRAY_ALPHA, rgba = PNG_COLOR_TYPE_RGB_ALPHA;
    const double linear = 1.0, usual = 2.2;
    return {
        {"16-bit RGB", 16, rgb},
        {"16-bit RGB, gAMA of 1/2.2", 16, rgb, usual},
        {"16-bit RGB, gAMA of 1 (linear)", 16, rgb, linear},
        {"16-bit RGB, sRGB", 16, rgb, 0, true},
        {"16-bit grey", 16, grey},
        {"16-bit grey, gAMA of 1/2.2", 16, grey, usual},
        {"16-bit grey, gAMA of 1 (linear)", 16, grey, linear},
        {"16-bit RGBA", 16, rgba},
        {"16-bit RGBA, gAMA of 1 (linear)", 16, rgba, linear},
        {"16-bit grey and alpha", 16, greyAlpha},
        {"16-bit RGB, a transparent colour", 16, rgb, 0, false, true},
        {"16-bit RGB, Adam7", 16, rgb, 0, false, false, true},
        {"16-bit grey, gAMA of 1 (linear), Adam7", 16, grey, linear, false, false, true},
        {"8-bit RGB", 8, rgb},
        {"8-bit RGB, gAMA of 1 (linear)", 8, rgb, linear},
        {"8-bit grey, gAMA of 1/2.2", 8, grey, usual},
        {"8-bit RGBA, Adam7", 8, rgba, 0, false, false, true},
        {"8-bit grey, a transparent grey", 8, grey, 0, false, true},
        {"8-bit palette with alphas", 8, palette, 0, false, true},
        {"4-bit grey", 4, grey},
        {"2-bit palette, Adam7", 2, palette, 0, false, false, true},
        {"1-bit grey", 1, grey},
    };
}

// A chunk of the type and data, with its length and check sum.
inline Bytes png_chunk(const char* type, const Bytes& data) {
    Bytes out;
    const auto be32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
    };
    be32(uint32_t(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, data.data(), uInt(data.size()));
    be32(uint32_t(crc));
    return out;
}

// Where a PNG's first chunk after its header begins.
inline constexpr size_t kAfterHeader = 8 + 12 + 13;

// The PNG with `times` copies of the chunk put in after its header.
inline Bytes with_chunks(const Bytes& png, const Bytes& chunk, size_t times) {
    Bytes out(png.begin(), png.begin() + ptrdiff_t(kAfterHeader));
    out.reserve(png.size() + chunk.size() * times);
    for (size_t k = 0; k < times; ++k) out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), png.begin() + ptrdiff_t(kAfterHeader), png.end());
    return out;
}

// A zTXt chunk whose text inflates to `bytes` zeros.
inline Bytes ztxt_of_zeros(size_t bytes) {
    const Bytes zeros(bytes, 0);
    uLongf size = compressBound(uLong(bytes));
    Bytes packed(size);
    compress2(packed.data(), &size, zeros.data(), uLong(bytes), 9);
    packed.resize(size);
    Bytes data = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    data.insert(data.end(), packed.begin(), packed.end());
    return png_chunk("zTXt", data);
}

// An 8-bit RGB PNG of w x h whose one IDAT holds its rows and then, in the
// same compressed stream, `megabytes` MB of zeros more: a few KB a GB.
// Every block is byte-aligned and starts afresh, so one block of a MB of
// zeros serves for all.
inline Bytes png_with_data_after_its_rows(int w, int h, size_t megabytes) {
    const PngKind kind{"8-bit RGB", 8, PNG_COLOR_TYPE_RGB};
    Bytes rows;
    for (int y = 0; y < h; ++y) {
        rows.push_back(0);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) rows.push_back(uint8_t(sample(kind, x, y, c)));
    }
    z_stream z{};
    deflateInit(&z, 9);
    Bytes data;
    const auto deflated = [&](const Bytes& in, int flush) {
        Bytes out(deflateBound(&z, uLong(in.size())) + 64);
        z.next_in = const_cast<Bytef*>(in.data());
        z.avail_in = uInt(in.size());
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        deflate(&z, flush);
        out.resize(out.size() - z.avail_out);
        return out;
    };
    data = deflated(rows, Z_FULL_FLUSH);
    const Bytes mb(size_t(1) << 20, 0);
    const Bytes block = deflated(mb, Z_FULL_FLUSH);
    uLong adler = adler32(adler32(0, nullptr, 0), rows.data(), uInt(rows.size()));
    const uLong mbAdler = adler32(adler32(0, nullptr, 0), mb.data(), uInt(mb.size()));
    for (size_t k = 0; k < megabytes; ++k) {
        data.insert(data.end(), block.begin(), block.end());
        adler = adler32_combine(adler, mbAdler, z_off_t(mb.size()));
    }
    deflateEnd(&z);
    // The last block, empty, and the check of everything inflated.
    for (uint8_t v : {0x03, 0x00}) data.push_back(v);
    for (int s = 24; s >= 0; s -= 8) data.push_back(uint8_t(adler >> s));
    const Bytes ihdr = {0, 0, 0, uint8_t(w), 0, 0, 0, uint8_t(h), 8, PNG_COLOR_TYPE_RGB, 0, 0, 0};
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Bytes& c : {png_chunk("IHDR", ihdr), png_chunk("IDAT", data), png_chunk("IEND", {})})
        png.insert(png.end(), c.begin(), c.end());
    return png;
}

// The PNG cut off after its rows: its image data in one IDAT that holds
// them compressed and nothing after them (no end to its compressed stream,
// no check of it), and no IEND after that chunk.
inline Bytes cut_after_its_rows(const Bytes& png) {
    const auto be32 = [&](size_t at) {
        return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
    };
    Bytes head(png.begin(), png.begin() + 8), packed;
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t length = be32(at);
        const auto from = png.begin() + ptrdiff_t(at);
        if (std::equal(from + 4, from + 8, "IDAT"))
            packed.insert(packed.end(), from + 8, from + 8 + ptrdiff_t(length));
        else if (packed.empty())
            head.insert(head.end(), from, from + 12 + ptrdiff_t(length));
        at += 12 + length;
    }
    Bytes rows(1 << 16);
    z_stream in{};
    inflateInit(&in);
    in.next_in = packed.data();
    in.avail_in = uInt(packed.size());
    size_t made = 0;
    for (int ret = Z_OK; ret == Z_OK;) {
        if (made == rows.size()) rows.resize(rows.size() * 2);
        in.next_out = rows.data() + made;
        in.avail_out = uInt(rows.size() - made);
        ret = inflate(&in, Z_NO_FLUSH);
        made = rows.size() - in.avail_out;
    }
    inflateEnd(&in);
    z_stream out{};
    deflateInit(&out, 9);
    Bytes data(deflateBound(&out, uLong(made)) + 64);
    out.next_in = rows.data();
    out.avail_in = uInt(made);
    out.next_out = data.data();
    out.avail_out = uInt(data.size());
    deflate(&out, Z_FULL_FLUSH);
    data.resize(data.size() - out.avail_out);
    deflateEnd(&out);
    const Bytes idat = png_chunk("IDAT", data);
    head.insert(head.end(), idat.begin(), idat.end());
    return head;
}

}  // namespace png_shapes
