/*
 * Converts between the picture fields of the render settings, a raw byte buffer, and
 * PictureSaveValues, and applies the rules that tie preset, size and format together. Values are
 * brought into range both on reading and on writing. The functions keep no state of their own: the
 * caller owns the buffer and the values. A chosen format and an edited custom size go straight
 * into the buffer, while preset, width, height and the per-key switch wait in the struct until
 * write_picture_values.
 */
#include "editor/dialogs/picture_save_rules.h"

#include <algorithm>
#include <iterator>

#include "editor/doc_pictures.h"

namespace {

// Where the picture settings lie in the render settings (preferences bytes
// 70 preset, 72 format, 74 width, 76 height, 78 custom height, 80 custom
// width, 188 one picture per keyframe).
// The format, size and per-key fields are the picture commands' own.
constexpr size_t kPresetAt = 50, kCustomHeightAt = 58, kCustomWidthAt = 60;

// Indexed by preset number. Entry 3 is a placeholder that keeps the later presets at their
// numbers; the screen's size is worked out instead. Preset 15 has no entry, so it must be handled
// before the lookup.
constexpr PictureSize kPresets[kCustomPreset] = {
    {512, 512},   {1024, 1024}, {2048, 2048}, {0, 0},      {128, 128},   {256, 256},  {1280, 960},  {2560, 1920},
    {640, 480},   {720, 480},   {768, 576},   {1024, 576}, {1280, 720},  {1920, 1080}, {2560, 1440},
};
constexpr int kScreenPreset = 3;

// Settings are stored high byte first whatever the machine: bytes 4 and 0 read as 4 * 256 = 1024.
int16_t get16(const uint8_t* p) { return int16_t(uint16_t(p[0] << 8 | p[1])); }
void put16(uint8_t* p, int16_t v) {
    p[0] = uint8_t(uint16_t(v) >> 8);
    p[1] = uint8_t(v);
}

int16_t side(int v) { return int16_t(std::clamp<int>(v, kSmallestPictureSide, kLargestPictureSide)); }

}  // namespace

bool picture_preset_size(int preset, const ScreenDevices& screens, PictureSize custom, PictureSize* out) {
    if (preset < 0 || preset > kCustomPreset) return false;
    if (preset == kCustomPreset) {
        *out = PictureSize{side(custom.width), side(custom.height)};
    } else if (preset == kScreenPreset) {
        const Rect r = main_device_rect(screens);
        *out = PictureSize{side(r.right - r.left), side(r.bottom - r.top)};
    } else {
        *out = kPresets[preset];
    }
    return true;
}

namespace {
// The position is the menu item and the value is the stored format: item 1 gives 6, and format 4
// is found at item 5. Each format from 0 to 6 stands here once, so the two lookups undo each
// other.
constexpr int16_t kFormatMenu[] = {0, kJpegFormat, 1, kPictFormat, 3, kFirstHeightMapFormat, 5};
}

int16_t format_of_menu_item(int16_t item) {
    return item >= 0 && size_t(item) < std::size(kFormatMenu) ? kFormatMenu[item] : 0;
}

int16_t menu_item_of_format(int16_t format) {
    for (size_t k = 0; k < std::size(kFormatMenu); ++k)
        if (kFormatMenu[k] == format) return int16_t(k);
    return 0;
}

bool height_map_size(int format, PictureSize* out) {
    if (!is_height_map_format(format)) return false;
    const int16_t s = format == kFirstHeightMapFormat ? 1025 : 2049;
    *out = PictureSize{s, s};
    return true;
}

PictureSaveValues read_picture_values(const uint8_t* r) {
    PictureSaveValues v;
    v.sizePreset = std::clamp<int16_t>(get16(r + kPresetAt), 0, kCustomPreset);
    const PictureSettings s = picture_settings(r);
    v.width = side(s.width);
    v.height = side(s.height);
    v.perKeyframe = s.perKeyframe != 0 ? 1 : 0;
    return v;
}

void write_picture_values(uint8_t* r, const PictureSaveValues& v) {
    put16(r + kPresetAt, std::clamp<int16_t>(v.sizePreset, 0, kCustomPreset));
    // The whole record is read first so that the format, which is not part of v, survives the
    // write.
    PictureSettings s = picture_settings(r);
    s.width = side(v.width);
    s.height = side(v.height);
    s.perKeyframe = v.perKeyframe != 0 ? 1 : 0;
    set_picture_settings(r, s);
}

int16_t picture_format(const uint8_t* r) {
    const int16_t f = picture_settings(r).format;
    return f >= 0 && f <= kLastPictureFormat ? f : 0;
}

void set_picture_format(uint8_t* r, int16_t format) {
    PictureSettings s = picture_settings(r);
    s.format = format >= 0 && format <= kLastPictureFormat ? format : 0;
    set_picture_settings(r, s);
}

PictureSize custom_picture_size(const uint8_t* r) { return PictureSize{side(get16(r + kCustomWidthAt)), side(get16(r + kCustomHeightAt))}; }

void set_custom_picture_size(uint8_t* r, PictureSize s) {
    put16(r + kCustomWidthAt, side(s.width));
    put16(r + kCustomHeightAt, side(s.height));
}

bool picture_preset_chosen(PictureSaveValues* v, const uint8_t* r, const ScreenDevices& screens) {
    PictureSize size{};
    // The size goes through a local, so v keeps its old size when the preset is refused.
    if (!picture_preset_size(v->sizePreset, screens, custom_picture_size(r), &size)) return false;
    v->width = size.width;
    v->height = size.height;
    return true;
}

bool picture_size_edited(PictureSaveValues* v, uint8_t* r, bool soundTree) {
    if (soundTree) return false;
    v->sizePreset = kCustomPreset;
    // The remembered copy is clamped but v keeps what was typed: a width of 20 is stored as 64
    // while v still holds 20.
    set_custom_picture_size(r, PictureSize{v->width, v->height});
    return true;
}

bool picture_format_chosen(PictureSaveValues* v, uint8_t* r, int16_t format) {
    // Stored before the size test, so a false result still means the format was written. The
    // forced size goes into v alone; the remembered custom size stays as it was.
    set_picture_format(r, format);
    PictureSize size{};
    if (!height_map_size(format, &size)) return false;
    v->width = size.width;
    v->height = size.height;
    v->sizePreset = kCustomPreset;
    return true;
}
