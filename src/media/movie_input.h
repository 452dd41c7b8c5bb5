// Movies and numbered picture lists as picture/movie inputs: opening one
// into a MovieInfosRecord, bringing it to a frame as 32-bit ARGB pixels
// (0xAARRGGBB words, rows 16-byte aligned), describing it and releasing it.
//
// Movies are read with FFmpeg from local files only: the file protocol, a
// list of movie and sound containers (no playlists or concatenation), and
// caps on probing and on the picture size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "colour/access_pix.h"
#include "engine/core/pm_input.h"
#include "engine/core/movie_frames.h"
#include "platform/file_refs.h"
#include "platform/geometry.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

inline constexpr OSType kKindImageList = fourcc("ilst");
inline constexpr OSType kKindVideo = fourcc("vide");
inline constexpr OSType kKindSound = fourcc("soun");
inline constexpr OSType kKindLinearPCM = fourcc("lpcm");

// Pictures larger than this many pixels are refused before anything is
// allocated for them.
inline constexpr int64_t kMaxMoviePixels = int64_t(8192) * 8192;
// The largest block FFmpeg may allocate for an input (set once by
// InitMovieToolbox): a plane of the largest accepted frame at 8 bytes a
// pixel, with room for padding. A file that asks more is refused.
inline constexpr size_t kMaxMovieAllocation = size_t(kMaxMoviePixels) * 8 + (size_t(1) << 20);

// The movie part of an input slot. Allocate with new; QZ_releaseMovie empties
// it and the slot's release hook deletes it.
struct MovieInfosRecord {
    FSRef fileref;                       // the movie, or the list's first picture
    frefinfos* listref = nullptr;        // the image list (allocated with new; the record owns it)
    AVFormatContext* movie = nullptr;    // the open container
    AVCodecContext* vcontext = nullptr;  // the video decoder
    SwsContext* scaler = nullptr;        // decoded frames to RGB32
    AVFrame* held = nullptr;             // the latest decoded frame at or before the time asked for
    AVFrame* pending = nullptr;          // a decoded frame beyond that time, kept for going forward
    AVPacket* packet = nullptr;
    bool decoderDone = false;            // the decoder gave all its frames since the last seek
    int64_t shownPts = 0;                // time stamp of the frame in pix
    bool shown = false;
    int videoStream = -1;                // FFmpeg's stream index of the visual track
    AccessPix pix{};                     // the current frame; base owned by the record
    Rect box{};                          // {0, 0, height, width}
    int32_t timescale = 0;
    int32_t duration = 0;                // in timescale units
    int32_t curframe = -1;               // frame last fetched, −1 when none
    double fps = 0;
    OSType kind = 0;                     // 'ilst', 'vide' or a sound format; 0 when empty
    int32_t framecount = 0;
    int16_t visualtrack = 0;             // from 1; 0 when none
    int16_t depth = 0;                   // 32 with alpha, else 24
    int16_t soundtrack = 0;
    int16_t newframe = 0;                // 1 when the last fetch delivered a new picture
    int64_t decodedFrames = 0;           // frames the decoder produced, for the tests
    std::mutex lock;                     // fetches may come from two threads (the sound world's copies)
};

// A frame handed out as an image: it owns a copy of the pixels, so later
// fetches cannot change or free it. Release with QZ_releaseImage.
struct QZImage {
    AccessPix pix;
};
void QZ_releaseImage(QZImage* image);

// Installs this frame fetcher behind QZ_getFrame and the release hook of the
// input slots; quiets FFmpeg's console logging.
void InitMovieToolbox();

// Opens a movie (ismovie) or an image list into m. Returns 0, −1 when the
// input has nothing to show (m left empty), or FFmpeg's negative error
// code when the file cannot be read; the reason goes to KV_report_error.
// For a list, `list` names it and m takes ownership.
int QZ_installMovie(MovieInfosRecord* m, const FSRef* ref, frefinfos* list, bool wantsound, bool ismovie);

// Brings the input to `frame` (de-interlaced with mode 1..3 when
// `deinterlace` is above 0); when image is given, also hands out a copy of
// the frame (null when there are no pixels). Returns 0.
int QZ_getMovieFrame(MovieInfosRecord* m, int32_t frame, short deinterlace, QZImage** image);

// The description shown in the input dialog, as a length-prefixed string:
// "( size : 640x480  fps : 25.00 )".
void QZ_setMovieInfosString(const MovieInfosRecord* m, unsigned char out[256]);

// Closes the movie or frees the list; kind and duration become 0.
void QZ_releaseMovie(MovieInfosRecord* m);

// The slots' release hook: releases and deletes the slot's record.
void QZ_releaseInputMovie(PMinput* input);
