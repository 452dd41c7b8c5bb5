// The render settings record: the render, movie and picture defaults that the
// preferences file and every document carry. It is kept as its stored image,
// 188 big-endian bytes, so the preferences and document code read and write
// it unchanged; the accessors below read the fields the engine needs.
#pragma once

#include <cstdint>

#include "engine/evaluation/video_format.h"
#include "platform/geometry.h"

inline constexpr int kRenderSettingsBytes = 188;
inline constexpr int kRenderSettingsVideoFormat = 8;  // offset of the VideoFormatRecord

// Writes the defaults (render rectangle 0, 0, 720, 1280; a 1280 × 720 video
// format; codec 'avc1'; depth 32; ...) into their fields; every other byte
// of the record keeps what it held. Returns the address of the video-format
// record inside r.
uint8_t* Korvane_DefaultPrefs(uint8_t* r);

// The render rectangle (top, left, bottom, right) kept in the record.
Rect render_settings_rect(const uint8_t* r);

// The video-format record kept in the record.
VideoFormatRecord render_settings_video_format(const uint8_t* r);
