// Pictures of the document: one picture or one per keyframe (Save Picture),
// and a picture of each saved recent document (batch pictures), rendered
// into a progress pop-up while they are written.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

struct sfuncSystem;

// The progress shown for a w × h picture or movie: both sides divided by
// 16 above 8192 wide, by 8 above 3072, by 4 above 1536, by 2 above 768.
struct ProgressSize {
    int width, height;
};
ProgressSize progress_size(int w, int h);
// The progress window: the progress with the band of its bar and Cancel
// under it (never narrower than the band needs).
Rect progress_popup_rect(int w, int h);

// The picture settings kept in the render settings of the preferences.
struct PictureSettings {
    int16_t format;       // 0 PNG, 1 TIFF, 2 PICT, 3 PDF, 4 and 5 raw heights, 6 JPEG
    int16_t width, height;
    int16_t perKeyframe;  // non-zero: one picture per keyframe
};
PictureSettings picture_settings(const uint8_t* renderSettings);
// Formats 4 and 5 write 16-bit height maps, the others colour pictures.
inline bool is_height_map_format(int format) { return format == 4 || format == 5; }
void set_picture_settings(uint8_t* renderSettings, const PictureSettings& s);

// The save-picture set-up dialog over the render settings: 1 on OK. Until
// the dialog is installed the settings stand as they are (OK).
extern int (*gSavePictureSetup)(sfuncSystem* world, uint8_t* renderSettings);
