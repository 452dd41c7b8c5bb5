/*
 * Converts palettes and single colours to and from bytes, one channel at a time in the order
 * alpha, red, green, blue, so the stored layout does not hang on how normalcolor lies in memory.
 * Writer and reader mirror one another: a change to the order in one must be made in the other.
 */
#include "colour/palette_io.h"

// The 64 colours travel as one run of 256 bytes, unpacked channel by channel.
namespace {
constexpr size_t kColourBytes = 4 * kPaletteSlots;
}

void write_cpalette(ByteWriter& w, const cpalette& p) {
    w.i32(p.count);
    uint8_t bytes[kColourBytes];
    for (int i = 0; i < kPaletteSlots; ++i) {
        const normalcolor& c = p.colours[i];
        bytes[4 * i] = c.alpha;
        bytes[4 * i + 1] = c.red;
        bytes[4 * i + 2] = c.green;
        bytes[4 * i + 3] = c.blue;
    }
    w.bytes(bytes, kColourBytes);
}

bool read_cpalette(ByteReader& r, cpalette* p) {
    const int32_t count = r.i32();
    uint8_t bytes[kColourBytes];
    // Checked before p is first assigned, so a short read leaves the palette as it was.
    if (!r.bytes(bytes, kColourBytes) || !r.ok()) return false;
    p->count = count > kPaletteMaxUsed ? kPaletteMaxUsed : count;
    for (int i = 0; i < kPaletteSlots; ++i)
        p->colours[i] = {bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]};
    return true;
}

void write_normalcolor(ByteWriter& w, const normalcolor& c) {
    w.u8(c.alpha);
    w.u8(c.red);
    w.u8(c.green);
    w.u8(c.blue);
}

normalcolor read_normalcolor(ByteReader& r) {
    normalcolor c;
    c.alpha = r.u8();
    c.red = r.u8();
    c.green = r.u8();
    c.blue = r.u8();
    return c;
}
