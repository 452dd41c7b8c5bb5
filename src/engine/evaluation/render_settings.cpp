/*
 * Fills in and reads back single fields of a settings record held as raw bytes at fixed offsets.
 * The defaults are written piecemeal, each through a fresh writer, while the video format goes
 * through the serializer it shares with the reader below. The caller owns the record, which must
 * hold all 188 bytes.
 */
#include "engine/evaluation/render_settings.h"

#include <algorithm>

#include "platform/byte_stream.h"
#include "platform/four_char_code.h"

namespace {

// Writes one field's bytes at its offset, leaving the rest of the record alone.
struct FieldWriter {
    uint8_t* record;
    // The fill function is a plain pointer, so the lambdas passed here can capture nothing. Its
    // output length alone decides how many bytes are replaced.
    void at(int offset, void (*fill)(ByteWriter&)) const {
        ByteWriter w;
        fill(w);
        std::copy(w.data().begin(), w.data().end(), record + offset);
    }
};

}  // namespace

uint8_t* Korvane_DefaultPrefs(uint8_t* r) {
    const FieldWriter f{r};
    f.at(0, [](ByteWriter& w) {
        for (int16_t v : {0, 0, 720, 1280}) w.i16(v);
    });
    VideoFormatRecord video{};
    // With 1280 × 720 square pixels this sets 25 frames per second and standard index 14.
    DefaultSTDVideoFormat(&video, 1280, 720);
    write_video_format(r + kRenderSettingsVideoFormat, video);
    // The video format's fields take 28 bytes from offset 8, so this field starts right behind
    // them at 36.
    f.at(36, [](ByteWriter& w) { w.u32(fourcc("avc1")); });
    f.at(40, [](ByteWriter& w) { w.i32(0); });
    f.at(44, [](ByteWriter& w) { w.i16(32); });
    f.at(46, [](ByteWriter& w) { w.i32(768); });
    f.at(50, [](ByteWriter& w) { w.i16(1); });
    f.at(52, [](ByteWriter& w) { w.i16(0); });
    f.at(54, [](ByteWriter& w) {
        for (int i = 0; i < 4; ++i) w.i16(1024);
    });
    f.at(70, [](ByteWriter& w) { w.u8(0); });
    f.at(136, [](ByteWriter& w) { w.f64(0.25); });
    f.at(144, [](ByteWriter& w) { w.f64(0.009765625); });
    f.at(152, [](ByteWriter& w) { w.i16(12); });
    f.at(154, [](ByteWriter& w) { w.i16(0); });
    f.at(156, [](ByteWriter& w) { w.i32(-1); });
    f.at(160, [](ByteWriter& w) { w.i16(0); });
    f.at(162, [](ByteWriter& w) { w.i16(2); });
    f.at(164, [](ByteWriter& w) { w.i16(0); });
    f.at(170, [](ByteWriter& w) { w.i16(0); });
    // Four 32-bit values from 172 end at 188, exactly the record's size.
    f.at(172, [](ByteWriter& w) {
        for (int i = 0; i < 4; ++i) w.i32(0);
    });
    return r + kRenderSettingsVideoFormat;
}

Rect render_settings_rect(const uint8_t* r) {
    ByteReader in(r, kRenderSettingsBytes);
    Rect rect;
    rect.top = in.i16();
    rect.left = in.i16();
    rect.bottom = in.i16();
    rect.right = in.i16();
    return rect;
}

VideoFormatRecord render_settings_video_format(const uint8_t* r) {
    return read_video_format(r + kRenderSettingsVideoFormat);
}
