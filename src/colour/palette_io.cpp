#include "colour/palette_io.h"

void write_cpalette(ByteWriter& w, const cpalette& p) {
    w.i32(p.count);
    for (const normalcolor& c : p.colours) {
        w.u8(c.alpha);
        w.u8(c.red);
        w.u8(c.green);
        w.u8(c.blue);
    }
}

bool read_cpalette(ByteReader& r, cpalette* p) {
    cpalette in;
    in.count = r.i32();
    for (normalcolor& c : in.colours) {
        c.alpha = r.u8();
        c.red = r.u8();
        c.green = r.u8();
        c.blue = r.u8();
    }
    if (!r.ok()) return false;
    if (in.count > kPaletteMaxUsed) in.count = kPaletteMaxUsed;
    *p = in;
    return true;
}
