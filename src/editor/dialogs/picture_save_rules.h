// What the picture save options dialog does with its values, apart from the
// window: the size presets, the sizes the height-map formats force, the
// custom size remembered for preset 15, and the picture settings read from
// and written to the render settings of the preferences (sizes, preset and
// format brought into their ranges, since the preferences file is untrusted).
#pragma once

#include <cstdint>

#include "ui/toolkit/screen_devices.h"

inline constexpr int16_t kSmallestPictureSide = 64, kLargestPictureSide = 16000;
inline constexpr int16_t kCustomPreset = 15;
inline constexpr int16_t kPictFormat = 2, kFirstHeightMapFormat = 4, kJpegFormat = 6, kLastPictureFormat = 6;

// The format pop-up lists PNG, JPEG, TIFF, PICT, PDF and the two height
// maps; JPEG came last and is stored as 6, so that kept settings keep
// their format. Items count from 0; an unknown one is PNG.
int16_t format_of_menu_item(int16_t item);
int16_t menu_item_of_format(int16_t format);

struct PictureSize {
    int16_t width, height;
};

// The size of a preset: false (out untouched) outside 0..15. Preset 3 is
// the main screen's width by its height below the work area's top; preset
// 15 the remembered custom size.
bool picture_preset_size(int preset, const ScreenDevices& screens, PictureSize custom, PictureSize* out);

// The size a height-map format forces: 1025 × 1025 for format 4, 2049 ×
// 2049 for 5; false for the picture formats.
bool height_map_size(int format, PictureSize* out);

// The dialog's values, each bound to its item.
struct PictureSaveValues {
    int16_t width = 1024, height = 1024;  // items 1, 2
    int16_t sizePreset = 1;               // item 5
    int16_t perKeyframe = 0;              // item 9
};

// The fields of the render settings (preferences bytes 70..80 and 188).
PictureSaveValues read_picture_values(const uint8_t* renderSettings);
void write_picture_values(uint8_t* renderSettings, const PictureSaveValues& v);
int16_t picture_format(const uint8_t* renderSettings);  // 0..6, another value 0
void set_picture_format(uint8_t* renderSettings, int16_t format);
PictureSize custom_picture_size(const uint8_t* renderSettings);
void set_custom_picture_size(uint8_t* renderSettings, PictureSize s);

// A preset chosen: the size of the preset (the custom one from the
// settings); false, nothing changed, for an unknown preset.
bool picture_preset_chosen(PictureSaveValues* v, const uint8_t* renderSettings, const ScreenDevices& screens);
// The width or height edited: unless the tree makes sound, the preset
// becomes custom and the settings remember the size at once (true).
bool picture_size_edited(PictureSaveValues* v, uint8_t* renderSettings, bool soundTree);
// A format chosen, stored in the settings at once: a height-map format
// forces its size and the custom preset (true); picture formats change
// nothing more.
bool picture_format_chosen(PictureSaveValues* v, uint8_t* renderSettings, int16_t format);

// Items of the dialog's layout.
enum PictureSaveItem : short {
    kPictWidthItem = 1, kPictHeightItem = 2, kPictPresetItem = 5, kPictFormatItem = 6, kPictRefreshItem = 7,
    kPictPreviewItem = 8, kPictPerKeyItem = 9,
};
