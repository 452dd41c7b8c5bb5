// The 288-byte file image of a keyframe, as the document stores it:
// i16 used flag (0), i16 node count (2), f64 centre x (4), centre y (12) and
// half width (20), then the 260-byte palette image (28).
#pragma once

#include <cstddef>

#include "engine/animation/animation_record.h"
#include "platform/byte_stream.h"

inline constexpr size_t kKeyframeImageBytes = 288;

void write_keyframe(ByteWriter& w, const Keyframe& key);

// Reads one keyframe image into key. A camera double that is not finite
// takes its default (centre 0, half width π). Returns false, with key
// untouched, when the reader runs out of data.
bool read_keyframe(ByteReader& r, Keyframe* key);
