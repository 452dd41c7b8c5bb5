// Writing an animation as a numbered sequence of pictures: the base name
// without its ending, its first 59 letters, the frame number in four digits
// and .png or .tif, in the destination's folder.
#pragma once

#include <cstdint>

#include "media/movie_export.h"
#include "platform/derived_names.h"

// Builds the name of frame `frame` from base's name into out (type, name and
// folder): PNG when the output kind is 1, else TIFF.
void picture_sequence_name(const frefinfos* base, int32_t frame, int16_t outputKind, frefinfos* out);

// Takes the names of frames first .. end − 1 for the run, before any is
// rendered: the first name refused and why, or a name made (empty) when
// every one may be written.
MadeName take_picture_sequence_names(RunNames* names, const frefinfos* base, int32_t first, int32_t end,
                                     int16_t outputKind);

// Renders frames first .. end − 1 of the format and saves each as a picture:
// straight alpha when the low byte of m->kind is non-zero, else opaque.
// width × height pixels (0 or less: the format's). Returns 0 when done,
// kMovieCancelled when stopped (the pictures it made are removed, and its
// folder when that is left empty; files that were there before stay), −1
// when nothing could be started or a picture could not be saved (the
// sequence stops there; the reason is reported).
int QZ_RenderMovieImages(MovieRender* m, const frefinfos* base, short width, short height, MovieFrameProc frameproc,
                         double fps);
