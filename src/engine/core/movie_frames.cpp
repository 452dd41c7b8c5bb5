/*
 * Passes frame requests on to a single function pointer shared by all movie inputs, which is null
 * until a layer is installed.
 */
#include "engine/core/movie_frames.h"

namespace {
GetFrameProc gFrameSource = nullptr;
}

GetFrameProc QZ_setFrameSource(GetFrameProc proc) {
    GetFrameProc previous = gFrameSource;
    gFrameSource = proc;
    return previous;
}

int QZ_getFrame(MovieInfosRecord* movie, int32_t frame, short deinterlace, QZImage** image) {
    if (!gFrameSource || !movie) return -1;
    return gFrameSource(movie, frame, deinterlace, image);
}
