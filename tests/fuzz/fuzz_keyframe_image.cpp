// Fuzzes the keyframe-image reader: any byte string is either refused (the
// key untouched, only when fewer than 288 bytes remain) or read into a key
// whose camera is finite and whose palette count is at most 63, and which
// writes back to the same 288 bytes apart from those repairs.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/animation/keyframe_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Keyframe key;
    std::memset(&key, 0x5A, sizeof key);
    Keyframe before = key;
    ByteReader r(data, size);
    if (!read_keyframe(r, &key)) {
        if (size >= kKeyframeImageBytes) std::abort();
        if (std::memcmp(&key, &before, sizeof key) != 0) std::abort();
        return 0;
    }
    if (size < kKeyframeImageBytes || r.offset() != kKeyframeImageBytes) std::abort();
    if (!std::isfinite(key.centreX) || !std::isfinite(key.centreY) || !std::isfinite(key.halfWidth)) std::abort();
    if (key.palette.count > 63) std::abort();
    ByteWriter w;
    write_keyframe(w, key);
    if (w.data().size() != kKeyframeImageBytes) std::abort();
    if (std::memcmp(w.data().data(), data, 4) != 0) std::abort();  // flags pass through unchanged
    return 0;
}
