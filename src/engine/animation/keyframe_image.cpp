/*
 * Converts a keyframe to and from its fixed-size byte image; both functions must handle the fields
 * in the same order, since nothing in the image names them.
 */
#include "engine/animation/keyframe_image.h"

#include <cmath>
#include <numbers>

#include "colour/palette_io.h"

void write_keyframe(ByteWriter& w, const Keyframe& key) {
    w.i16(key.used);
    w.i16(key.nodeCount);
    w.f64(key.centreX);
    w.f64(key.centreY);
    w.f64(key.halfWidth);
    write_cpalette(w, key.palette);
}

bool read_keyframe(ByteReader& r, Keyframe* key) {
    if (r.remaining() < kKeyframeImageBytes) {
        r.skip(kKeyframeImageBytes);  // marks the reader failed
        return false;
    }
    // Reading into a copy keeps key unchanged if the palette fails halfway.
    Keyframe k = *key;
    k.used = r.i16();
    k.nodeCount = r.i16();
    k.centreX = r.f64();
    k.centreY = r.f64();
    k.halfWidth = r.f64();
    if (!read_cpalette(r, &k.palette) || !r.ok()) return false;
    auto or_default = [](double v, double def) { return std::isfinite(v) ? v : def; };
    k.centreX = or_default(k.centreX, 0.0);
    k.centreY = or_default(k.centreY, 0.0);
    // Only infinity and NaN are replaced; a zero or negative half width passes, and key_camera
    // raises it later.
    k.halfWidth = or_default(k.halfWidth, std::numbers::pi);
    *key = k;
    return true;
}
