// Bringing a movie input to a frame. The engine asks for frames through
// QZ_getFrame; the movie layer that decodes them is installed behind it, so
// the engine does not depend on the decoder and tests can put a fake in its
// place. With no layer installed no frame is fetched.
#pragma once

#include <cstdint>

// The movie part of a picture/movie input slot, defined by the movie layer.
struct MovieInfosRecord;
// A frame handed out as an image (it owns a copy of the pixels), defined by
// the movie layer.
struct QZImage;

// Brings the input to `frame` and copies that frame into the input's
// picture, de-interlaced with `deinterlace` (mode 0 none, 1..3); when image
// is not null, also hands out the frame. Returns 0 or the layer's error.
using GetFrameProc = int (*)(MovieInfosRecord* movie, int32_t frame, short deinterlace, QZImage** image);

// The installed layer's frame fetcher, or null; returns the one it replaces.
GetFrameProc QZ_setFrameSource(GetFrameProc proc);

// Asks the installed layer for a frame; −1 when no layer is installed or the
// movie part is null.
int QZ_getFrame(MovieInfosRecord* movie, int32_t frame, short deinterlace, QZImage** image);
