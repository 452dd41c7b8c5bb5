// The flattened (merged) image of a PSD file, read field by field from its
// source: grey or RGB, 8 or 16 bits per sample, raw or PackBits (RLE)
// planes, with an optional alpha plane after the colour planes. Layers,
// resources and other colour modes are not read: their sections are
// stepped over by their lengths, unread, and of the merged image only the
// planes used are read. What a PSD costs is its header, three lengths and
// the planes its pixels need.
#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "colour/packbits.h"
#include "colour/picture_decoding.h"
#include "platform/byte_stream.h"

namespace {

constexpr uint16_t kModeGrey = 1;
constexpr uint16_t kModeRGB = 3;
constexpr uint32_t kMaxPsdSide = 30000;  // the format's own limit
constexpr uint16_t kMaxPsdChannels = 56;
constexpr size_t kPsdHeaderBytes = 26;

struct PsdHeader {
    uint16_t channels = 0;
    uint32_t height = 0, width = 0;
    uint16_t depth = 0, mode = 0;
};

// The header's fields, or the cause it cannot be read.
std::string read_header(std::span<const uint8_t> bytes, PsdHeader* h) {
    if (bytes.size() < kPsdHeaderBytes) return "the file ends inside its PSD header";
    ByteReader r(bytes);
    char magic[4];
    r.bytes(magic, 4);
    if (std::memcmp(magic, "8BPS", 4) != 0) return "it is not a PSD picture";
    const uint16_t version = r.u16();
    if (version == 2) return "it is a large-document PSB (version 2), which is not read";
    if (version != 1) return "its PSD version is " + std::to_string(version) + ", where only 1 is read";
    r.skip(6);
    h->channels = r.u16();
    h->height = r.u32();
    h->width = r.u32();
    h->depth = r.u16();
    h->mode = r.u16();
    if (h->channels < 1 || h->channels > kMaxPsdChannels)
        return "its PSD header gives " + std::to_string(h->channels) + " channels";
    if (h->width < 1 || h->height < 1 || h->width > kMaxPsdSide || h->height > kMaxPsdSide)
        return "its PSD header gives a size of " + std::to_string(h->width) + " x " + std::to_string(h->height);
    if (h->depth != 8 && h->depth != 16)
        return "its samples have " + std::to_string(h->depth) + " bits, where 8 and 16 are read";
    if (h->mode != kModeGrey && h->mode != kModeRGB)
        return "its colour mode is " + std::to_string(h->mode) + ", where grey (1) and RGB (3) are read";
    return {};
}

// The source read from a place on, field by field.
struct PsdStream {
    const PictureSource& source;
    uint64_t at = 0;

    uint64_t left() const { return at < source.size() ? source.size() - at : 0; }
    bool bytes(void* out, size_t n) {
        if (source.read(at, out, n) != n) return false;
        at += n;
        return true;
    }
    bool u16(uint16_t* v) {
        uint8_t b[2];
        if (!bytes(b, 2)) return false;
        *v = uint16_t(b[0] << 8 | b[1]);
        return true;
    }
    bool u32(uint32_t* v) {
        uint8_t b[4];
        if (!bytes(b, 4)) return false;
        *v = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
        return true;
    }
};

// Steps over a section that starts with its 32-bit length, unread.
bool skip_section(PsdStream& in) {
    uint32_t n = 0;
    if (!in.u32(&n) || n > in.left()) return false;
    in.at += n;
    return true;
}

// The planes of the channels used, as stored (1 or 2 bytes a sample); the
// cause when they cannot be read.
std::string read_planes(PsdStream& in, const PsdHeader& h, int used, std::vector<std::vector<uint8_t>>* planes) {
    const size_t rowBytes = size_t(h.width) * (h.depth / 8);
    const size_t planeBytes = rowBytes * h.height;
    const std::string cut = "the file ends inside its PSD image data";
    uint16_t compression = 0;
    if (!in.u16(&compression)) return cut;
    if (compression == 0) {
        // Checked before anything is allocated: a short file refuses at once.
        if (in.left() / planeBytes < size_t(used)) return cut;
        for (int c = 0; c < used; ++c) {
            (*planes)[size_t(c)].resize(planeBytes);
            if (!in.bytes((*planes)[size_t(c)].data(), planeBytes)) return cut;
        }
        return {};
    }
    if (compression != 1)
        return "its image data is compressed in a way that is not read (" + std::to_string(compression) + ")";
    // One 16-bit byte count per row of every channel, then the rows.
    const size_t rows = size_t(h.channels) * h.height;
    if (in.left() / 2 < rows) return cut;
    std::vector<uint8_t> countBytes(rows * 2);
    if (!in.bytes(countBytes.data(), countBytes.size())) return cut;
    const size_t usedRows = size_t(used) * h.height;
    const size_t shortest = 2 * ((rowBytes + 127) / 128);  // the fewest bytes a full row packs into
    uint64_t usedBytes = 0;
    for (size_t i = 0; i < usedRows; ++i) {  // later planes are never read: they may be cut short
        const size_t n = size_t(countBytes[2 * i] << 8 | countBytes[2 * i + 1]);
        if (n < shortest) return "a packed row of its PSD image data is shorter than any row of its width";
        usedBytes += n;
    }
    if (usedBytes > in.left()) return cut;
    // A row of rowBytes packs into at most rowBytes + ceil(rowBytes / 128)
    // bytes, and its runs end once the row is full: each row is read that
    // far, and further only when its runs go on (a writer's longer runs, or
    // no-ops), so that a count far past what a row can take costs neither
    // memory nor the reading of bytes no run uses. Rows that take no more
    // are read a block at a time.
    const size_t packedAtMost = rowBytes + (rowBytes + 127) / 128;
    constexpr uint64_t kBlock = 256 * 1024;
    const auto count_of = [&](size_t i) { return size_t(countBytes[2 * i] << 8 | countBytes[2 * i + 1]); };
    std::vector<uint8_t> block;
    uint64_t blockAt = 0, at = in.at;
    for (size_t i = 0; i < usedRows; ++i) {
        const size_t n = count_of(i);
        std::vector<uint8_t>& plane = (*planes)[i / h.height];
        if (i % h.height == 0) plane.resize(planeBytes);
        uint8_t* row = plane.data() + (i % h.height) * rowBytes;
        for (size_t looked = std::min(n, packedAtMost);; looked = n) {
            if (at < blockAt || at + looked > blockAt + block.size()) {
                // This row's bytes, and those of the rows after it up to a
                // row whose count goes past what it takes.
                uint64_t span = looked, next = at + n;
                for (size_t k = i + 1; k < usedRows && span == next - at; ++k) {
                    const size_t m = count_of(k), mLooked = std::min(m, packedAtMost);
                    if (next + mLooked - at > kBlock) break;
                    span = next + mLooked - at;
                    next += m;
                }
                block.resize(size_t(span));
                if (in.source.read(at, block.data(), block.size()) != block.size()) return cut;
                blockAt = at;
            }
            ByteReader runs(block.data() + (at - blockAt), looked);
            if (unpack_bits(runs, row, rowBytes)) break;
            if (looked == n) return "a packed row of its PSD image data does not unpack to its width";
        }
        at += n;
    }
    in.at = at;
    return {};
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

cairo_surface_t* decode_psd(const PictureSource& source, bool* greyOnly, uint64_t maxPixels, std::string* refusal) {
    std::string why;
    const auto refuse = [&](std::string cause) -> cairo_surface_t* {
        if (refusal) *refusal = std::move(cause);
        return nullptr;
    };
    uint8_t headBytes[kPsdHeaderBytes];
    PsdHeader h;
    why = read_header({headBytes, source.read(0, headBytes, sizeof headBytes)}, &h);
    if (!why.empty()) return refuse(why);
    if (!picture_size_allowed(h.width, h.height, maxPixels)) return refuse(picture_size_cause(h.width, h.height));
    PsdStream in{source, kPsdHeaderBytes};
    // The colour mode data, the resources and the layers.
    if (!skip_section(in) || !skip_section(in) || !skip_section(in))
        return refuse("the file ends inside a section of its PSD that comes before its image");

    const int colours = h.mode == kModeGrey ? 1 : 3;
    if (h.channels < colours)
        return refuse("its PSD has " + std::to_string(h.channels) + " channels for " + std::to_string(colours) +
                      " colours");
    const bool alpha = h.channels > colours;
    const int used = colours + (alpha ? 1 : 0);
    std::vector<std::vector<uint8_t>> planes(static_cast<size_t>(used));
    why = read_planes(in, h, used, &planes);
    if (!why.empty()) return refuse(why);

    const int w = int(h.width), height = int(h.height);
    cairo_surface_t* s = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return refuse("there is not enough memory for it");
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

cairo_surface_t* decode_psd(std::span<const uint8_t> bytes, bool* greyOnly, uint64_t maxPixels) {
    return decode_psd(PictureSource(bytes), greyOnly, maxPixels);
}
