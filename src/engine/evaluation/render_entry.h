// The ways the rest of the program renders the world: into a new 32-bit or
// 16-bit buffer through a prepared job, straight to a picture or height-map
// file, into small previews, and as real-time animation playback inside a
// rectangle. Each builds a render job and lets the multiprocessor render do
// the work. Main thread only.
//
// Rendered pixels are stored top row first (row 0 is the top of the view),
// which is what the drawing and saving code expects of a buffer whose flip
// byte is 0; the entry points therefore leave the flip byte at 0.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "colour/access_pix.h"
#include "engine/evaluation/render_job.h"
#include "engine/evaluation/video_format.h"
#include "platform/file_refs.h"
#include "platform/geometry.h"

struct sfuncSystem;

// Preview widths are multiples of 8: (w + 4) rounded down, so 10 gives 8 and 12 gives 16.
inline int preview_width(int w) { return w < 0 ? 0 : (w + 4) & ~7; }

// Allocates a 32-bit buffer of width × height into picture and prepares the
// job to render the world into it, shown at destination on the target.
// When the buffer cannot be had, shows alert 13 once, leaves the job as it
// was and returns 0; 1 when the job is ready.
int Korvane_SetUpQuartzRender(RenderTarget* target, renderjob* job, sfuncSystem* world, Rect destination, int width,
                              int height, AccessPix* picture);

// The same for a 16-bit height map (no alpha). When the buffer cannot be
// had, the job is left without a picture (it renders nothing), alert 13 is
// shown and the result is 0.
int Korvane_SetUpHMRender(RenderTarget* target, renderjob* job, sfuncSystem* world, Rect destination, int width,
                          int height, AccessPix* picture);

// Renders a prepared job (job has room for eight band records) and, unless
// aborted or refused, draws the picture on the target at the job's
// destination. Returns the render's result (0 finished, the abort word,
// kRenderRefused). The flag has no effect.
int Korvane_RenderToContext(renderjob* job, int flag, int antialias);

// Writes a rendered picture to the file in the format of the file's type:
// 16-bit heights as a raw file, or as a 16-bit grey PNG for a PNG file;
// 32-bit colour as an image with straight alpha when the world's
// alpha-output flag is set, else without alpha; 8-bit grey as grey. Returns
// 1 when the file was written, 0 when nothing was written.
int Korvane_WritePicture(const frefinfos* file, const AccessPix* picture, const sfuncSystem* world);

// Renders a prepared job with antialias and writes the picture to the file
// when the render finished. A refused render, one stopped by the user (the
// abort word) or by its deadline writes nothing: a file already there stays
// as it was. Returns the render's result; written, when not null, tells
// whether the file was written.
int Korvane_RenderToFile(const frefinfos* file, renderjob* job, sfuncSystem* world, bool* written = nullptr);

// Renders a preview of rect's size divided by factor (factor 0 or below: the
// rect's size) into picture, or into a temporary buffer when picture is
// null, with antialias when factor is below 1, and draws it on the target at
// rect unless aborted.
void Korvane_PreviewToImage(RenderTarget* target, sfuncSystem* world, Rect rect, float factor, AccessPix* picture);

// Renders into an existing picture; nothing (kRenderRefused) when it has no
// pixels or rect's preview width exceeds its width. Otherwise the render's result.
int Korvane_GetPreviewImage(RenderTarget* target, sfuncSystem* world, Rect rect, AccessPix* picture);

// Renders a preview of rect (width rounded to 8) and draws it into the
// context at rect's corner (file-dialog previews).
void Korvane_previewToContext(sfuncSystem* world, cairo_t* context, Rect rect);

// Where the players show their picture inside a rect: the picture's size
// (width a multiple of 8) and the rectangle it is drawn at, centred.
struct PlayerFit {
    int width;
    int height;
    Rect rect;
};

// Fits a picture of aspect ax : ay inside rect (the rect's width rounded to
// 8): full width when ax ≥ ay, else full height, and the other way when that
// side would not fit; an aspect side of 0 fills the rect. False when nothing
// can be shown.
bool fit_player_picture(Rect rect, int64_t ax, int64_t ay, PlayerFit* fit);

// The players' millisecond clock and mouse-button test; tests install fakes.
using MillisecondClockProc = double (*)();
extern MillisecondClockProc gPlayerClock;
using ButtonProc = int (*)();
extern ButtonProc gMouseButtonDown;  // null: never down

// Mode −1 shows one still; any other mode plays the animation in that
// animation mode from its start, always showing the frame due now, until
// Escape, a click or the last frame. The picture has aspect ax : ay.
void Korvane_previewMovie(RenderTarget* target, sfuncSystem* world, short mode, Rect rect, unsigned ax, unsigned ay);

// Plays frames inFrame up to outFrame as a movie of the given format will
// show them.
void Korvane_previewMovieIO(RenderTarget* target, sfuncSystem* world, short mode, Rect rect, int inFrame,
                            int outFrame, const VideoFormatRecord* format);

// When keyframe k is used: gives its 32 × 32 icon pixels if it has none and
// renders the world as it stands into it, for a quarter of a second at most
// (then the icon stays unfinished). With an abort check the render stops
// between blocks and the caller only watches, taking the check meanwhile.
// The render's result.
int Anim_buildKeyframeIcon(RenderTarget* target, sfuncSystem* world, short k, AbortCheckProc abort = nullptr);

// Prepares the world for the frame at time `seconds` of an animation run in
// the given mode, as the players do for each frame they show.
void prepare_frame_at(sfuncSystem* world, short mode, double seconds);
