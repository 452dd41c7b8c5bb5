/*
 * Converts sound settings to and from a fixed 92-byte image. Both directions go through the fields
 * in the same order, so a change to one needs the same change in the other. Encoding limits only
 * the name length, while decoding also brings the other fields into range.
 */
#include "treefiles/sound_settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/byte_stream.h"

std::vector<uint8_t> soundsettings_encode(const soundsettings& s) {
    ByteWriter w(kSoundSettingsBytes);
    w.seek(0);
    w.i16(s.volume);
    w.u32(s.folderId);
    // The zeroed buffer keeps bytes after the name from reaching the image. A length byte of 200
    // is cut to 63, which with the length itself fills the 64 bytes.
    uint8_t name[kFileSpecNameBytes] = {};
    const size_t length = std::min<size_t>(s.name[0], kFileSpecNameBytes - 1);
    name[0] = static_cast<uint8_t>(length);
    std::memcpy(name + 1, s.name + 1, length);
    w.bytes(name, sizeof name);
    // The fields so far take 2 + 4 + 64 = 70 bytes, and the doubles start at 72; the decoder skips
    // the same two bytes.
    w.seek(72);
    w.f64(s.firstValue);
    w.f64(s.secondValue);
    w.i16(s.pitch);
    w.u16(s.playWithDocument);
    return w.take();
}

bool soundsettings_decode(std::span<const uint8_t> bytes, soundsettings* out) {
    ByteReader r(bytes);
    soundsettings s{};
    s.volume = r.i16();
    s.folderId = r.u32();
    r.bytes(s.name, sizeof s.name);
    r.skip(2);
    s.firstValue = r.f64();
    s.secondValue = r.f64();
    s.pitch = r.i16();
    s.playWithDocument = r.u16();
    // One check covers all the reads above, and it comes before *out is written.
    if (!r.ok()) return false;
    s.name[0] = std::min<uint8_t>(s.name[0], kFileSpecNameBytes - 1);
    s.pitch = static_cast<int16_t>(std::clamp<int>(s.pitch, -kPitchLimit, kPitchLimit));
    s.playWithDocument = s.playWithDocument != 0 ? 1 : 0;
    if (!std::isfinite(s.firstValue)) s.firstValue = 0.25;
    if (!std::isfinite(s.secondValue)) s.secondValue = 0.0;
    *out = s;
    return true;
}
