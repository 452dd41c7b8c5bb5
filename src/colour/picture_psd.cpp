// The flattened (merged) image of a PSD file, read field by field through the
// byte reader: grey or RGB, 8 or 16 bits per sample, raw or PackBits (RLE)
// planes, with an optional alpha plane after the colour planes. Layers,
// resources and other colour modes are not read.
#include <cstring>
#include <span>
#include <vector>

#include "colour/packbits.h"
#include "colour/picture_decoding.h"
#include "platform/byte_stream.h"

namespace {

constexpr uint16_t kModeGrey = 1;
constexpr uint16_t kModeRGB = 3;
constexpr uint32_t kMaxPsdSide = 30000;  // the format's own limit
constexpr uint16_t kMaxPsdChannels = 56;

struct PsdHeader {
    uint16_t channels = 0;
    uint32_t height = 0, width = 0;
    uint16_t depth = 0, mode = 0;
};

bool read_header(ByteReader& r, PsdHeader* h) {
    char magic[4];
    if (!r.bytes(magic, 4) || std::memcmp(magic, "8BPS", 4) != 0) return false;
    if (r.u16() != 1) return false;  // version 2 is the large-document form
    r.skip(6);
    h->channels = r.u16();
    h->height = r.u32();
    h->width = r.u32();
    h->depth = r.u16();
    h->mode = r.u16();
    return r.ok() && h->channels >= 1 && h->channels <= kMaxPsdChannels && h->width >= 1 && h->height >= 1 &&
           h->width <= kMaxPsdSide && h->height <= kMaxPsdSide && (h->depth == 8 || h->depth == 16) &&
           (h->mode == kModeGrey || h->mode == kModeRGB);
}

// Skips a section that starts with its 32-bit length.
bool skip_section(ByteReader& r) {
    const uint32_t n = r.u32();
    return r.ok() && r.skip(n);
}

// The planes of the channels used, as stored (1 or 2 bytes a sample).
bool read_planes(std::span<const uint8_t> data, ByteReader& r, const PsdHeader& h, int used,
                 std::vector<std::vector<uint8_t>>* planes) {
    const size_t rowBytes = size_t(h.width) * (h.depth / 8);
    const size_t planeBytes = rowBytes * h.height;
    const uint16_t compression = r.u16();
    if (!r.ok()) return false;
    if (compression == 0) {
        // Checked before anything is allocated: a short file refuses at once.
        if (r.remaining() / planeBytes < size_t(used)) return false;
        for (int c = 0; c < used; ++c) {
            (*planes)[size_t(c)].resize(planeBytes);
            r.bytes((*planes)[size_t(c)].data(), planeBytes);
        }
        return true;
    }
    if (compression != 1) return false;
    // One 16-bit byte count per row of every channel, then the rows.
    const size_t rows = size_t(h.channels) * h.height;
    if (r.remaining() / 2 < rows) return false;
    std::vector<uint16_t> counts(rows);
    size_t usedBytes = 0;
    const size_t usedRows = size_t(used) * h.height;
    const size_t shortest = 2 * ((rowBytes + 127) / 128);  // the fewest bytes a full row packs into
    for (size_t i = 0; i < rows; ++i) {
        counts[i] = r.u16();
        if (i >= usedRows) continue;  // later planes are never read: they may be cut short
        if (counts[i] < shortest) return false;
        usedBytes += counts[i];
    }
    if (!r.ok() || usedBytes > r.remaining()) return false;
    const uint8_t* at = data.data() + r.offset();
    for (int c = 0; c < used; ++c) {
        std::vector<uint8_t>& plane = (*planes)[size_t(c)];
        plane.resize(planeBytes);
        for (uint32_t y = 0; y < h.height; ++y) {
            const uint16_t n = counts[size_t(c) * h.height + y];
            ByteReader row(at, n);
            if (!unpack_bits(row, plane.data() + size_t(y) * rowBytes, rowBytes)) return false;
            at += n;
        }
    }
    return true;
}

// Sample i of a plane as 8 bits (16-bit samples keep their high byte).
inline uint32_t sample8(const std::vector<uint8_t>& plane, size_t i, bool wide) {
    return wide ? plane[2 * i] : plane[i];
}

// Photoshop keeps the merged image of a partly transparent document blended
// with white; the colour before the blend is (c − (255 − a))·255 / a, kept in
// 0..255 since a rounded c can fall below the white share.
inline uint32_t unmatte(uint32_t c, uint32_t a) {
    if (a == 0 || a == 255) return c;
    const int v = (int(c) - int(255 - a)) * 255 / int(a);
    return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

}  // namespace

cairo_surface_t* decode_psd(std::span<const uint8_t> bytes, bool* greyOnly, uint64_t maxPixels) {
    ByteReader r(bytes);
    PsdHeader h;
    if (!read_header(r, &h) || !picture_size_allowed(h.width, h.height, maxPixels)) return nullptr;
    if (!skip_section(r) || !skip_section(r) || !skip_section(r)) return nullptr;  // colour mode, resources, layers

    const int colours = h.mode == kModeGrey ? 1 : 3;
    if (h.channels < colours) return nullptr;
    const bool alpha = h.channels > colours;
    const int used = colours + (alpha ? 1 : 0);
    std::vector<std::vector<uint8_t>> planes(static_cast<size_t>(used));
    if (!read_planes(bytes, r, h, used, &planes)) return nullptr;

    const int w = int(h.width), height = int(h.height);
    cairo_surface_t* s = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    uint8_t* out = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const bool wide = h.depth == 16;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(out + ptrdiff_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            const uint32_t a = alpha ? sample8(planes[size_t(colours)], i, wide) : 255u;
            uint32_t c[3];
            for (int k = 0; k < 3; ++k) c[k] = unmatte(sample8(planes[size_t(k < colours ? k : 0)], i, wide), a);
            const auto pm = [a](uint32_t v) { return (v * a + 127u) / 255u; };
            row[x] = (a << 24) | (pm(c[0]) << 16) | (pm(c[1]) << 8) | pm(c[2]);
        }
    }
    cairo_surface_mark_dirty(s);
    *greyOnly = colours == 1 && !alpha;
    return s;
}
