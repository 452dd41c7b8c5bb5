// The open dialog for a sound file and its preview: the selected file's
// kind, rate and sample size, and the play picture; a click on the picture
// plays the file (the playing picture shows meanwhile) until its end or the
// next click.
#pragma once

#include <cstdint>

#include "platform/file_refs.h"
#include "platform/geometry.h"

// The interface pictures of the preview's play button.
inline constexpr short kPlayPicture = 12300;
inline constexpr short kPlayingPicture = 12301;

// The open dialog for a sound file of the four kinds, at out's place:
// 1 with the chosen file in out, 0 when cancelled.
int MASTER_SOUNDFILE_GET(FSRef* out);

// Where the play picture sits in the preview area: left of the area's two
// buttons, clear of the description.
Rect sound_play_picture_rect(Rect area);

// The preview procedure of the open dialog: mode 0 draws; mode 1 is a click
// at the dialog's last click point, which plays the file when it is on the
// play picture.
int32_t mySoundDrawPreviewHookProc(OSType type, const FSRef* item, Rect area, int16_t mode);
