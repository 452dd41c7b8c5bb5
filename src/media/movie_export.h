// Writing an animation as a movie: every frame is rendered into one 32-bit
// buffer by a frame procedure the caller supplies, encoded with the chosen
// codec and added to the video track; a 16-bit stereo sound track rendered
// by a sound procedure goes beside it, cut at the video's end.
//
// The movie is written with FFmpeg under a temporary name beside the
// destination and renamed into place when it is complete, so the final name
// never holds a half file: any failure removes the temporary file, leaves an
// old file of that name as it was and returns the error. An abort keeps the
// frames finished so far as a whole, shorter movie.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "colour/access_pix.h"
#include "engine/evaluation/render_job.h"
#include "media/codec_settings.h"
#include "media/sound_files.h"
#include "platform/file_refs.h"
#include "platform/geometry.h"

class Edoc;
class ExportWritten;
class IBAUgraph;
using KVSoundruntime = IBAUgraph;
struct VideoFormatRecord;
struct sfuncSystem;
struct MovieRender;
struct MovieFile;

// Renders frame `frame` into m->pixbuf.
using MovieFrameProc = void (*)(MovieRender* m, int32_t frame);
// Renders frames (at most 1,024) of 16-bit interleaved stereo from sample
// `start` into out in the byte order fmt names; answers the frames written,
// 0 at the end of the sound.
using MovieSoundProc = long (*)(KVSoundruntime* rt, int16_t* out, long frames, uint32_t start,
                                const AudioStreamDescription* fmt);

// Where an export shows its progress: the frame just rendered (null while
// sound is rendered), the rectangle to show it in and the progress text
// ("Rendering Frame 3 of 10", "Rendering Audio 2048", length-prefixed).
// A non-zero answer stops the export between frames or blocks.
class ExportFeedback {
public:
    virtual ~ExportFeedback() = default;
    virtual int show(const AccessPix* frame, const Rect& previewrect, const unsigned char* text) = 0;
};

inline constexpr long kSoundBlock = 1024;  // stereo frames per sound block
// libx264's speed: an export should cost little more than its render; the
// quality setting (crf) keeps the picture.
inline constexpr const char* kX264Preset = "veryfast";

struct MovieRender {
    Edoc* doc = nullptr;
    AccessPix pixbuf{};                      // the frame buffer, ARGB, straight alpha, while an export runs
    VideoFormatRecord* format = nullptr;     // first and end frame, output kind, sizes
    CompressionSettings* csettings = nullptr;
    MovieFile* movie = nullptr;              // the file being written
    MovieFrameProc frameproc = nullptr;
    int16_t kind = 0;                        // picture sequences: low byte non-zero keeps alpha
    int16_t frameduration = 0;               // 100
    int32_t timescale = 0;                   // fps × 100, truncated
    const Rect* displayrect = nullptr;       // shown size of an anamorphic format, or none
    Rect previewrect{};
    ExportFeedback* feedback = nullptr;
    MovieSoundProc soundproc = nullptr;
    std::unique_ptr<int16_t[]> soundbuffer;  // kSoundBlock interleaved stereo frames
    AudioStreamDescription soundformat{};
    KVSoundruntime* soundruntime = nullptr;  // the program's runtime unless set
    // For the frame procedure over the render: the world and animation mode.
    sfuncSystem* world = nullptr;
    int16_t animationMode = 0;
    int16_t antialias = 0;
    // Looked at by the frame procedure over the render while a frame
    // renders, between its blocks as well as at its rows: one frame of a
    // document whose work multiplies may take minutes, and the export
    // answers meanwhile. Non-zero stops the frame; null looks at nothing.
    AbortCheckProc frameCheck = nullptr;
    // Told each file the export puts in place and each it removes again
    // (a picture sequence's frames, the movie once whole), so that a cancel
    // says what stays; null tells no one. A batch keeps one for all its exports.
    ExportWritten* written = nullptr;
};

// Results of QZ_RenderMovie besides 0 and FFmpeg's negative error codes.
inline constexpr int kMovieNotCreated = -1;
// The export was stopped (Escape, Cancel): nothing was written.
inline constexpr int kMovieCancelled = -1000000;  // beyond any FFmpeg error code

// Clears the record, keeps doc, format and csettings, sets kind to 2 and,
// with a sound procedure, installs it.
void QZ_CreateMVR(MovieRender* m, VideoFormatRecord* format, CompressionSettings* csettings, Edoc* doc,
                  MovieSoundProc soundproc);

// Fills soundformat (the application's rate, 16-bit little-endian stereo
// PCM), allocates the sound buffer and keeps the procedure.
void QZ_MVRInstallSoundProc(MovieRender* m, MovieSoundProc soundproc);

// Writes the movie to destination: width × height pixels (0 or less: the
// format record's), frames first .. end − 1 of the format at fps. A name
// ending in .mp4 or .m4v makes an MP4 file with AAC sound, any other a
// QuickTime movie with 16-bit PCM sound. Returns 0 when the movie is in
// place, kMovieCancelled after an abort (nothing left), kMovieNotCreated when the file cannot be
// made or the settings are unusable (nothing is written), or FFmpeg's
// error; on failure no file is left behind.
int QZ_RenderMovie(MovieRender* m, const frefinfos* destination, short width, short height, MovieFrameProc frameproc,
                   double fps);

// Shows the frame and "Rendering Frame n of end" through the feedback;
// answers the feedback's answer (0 without one).
int QZ_Renderfeedback(MovieRender* m, int32_t frame);
// That text, for the frame n of an export ending at `end`.
std::string export_frame_text(int32_t frame, int32_t end);

// The sound procedure: frames of the runtime's sound from start as 16-bit
// interleaved samples, clipped to ±32767, in fmt's byte order; 0 when start
// lies beyond the runtime's end.
long OfflineAudioRender(KVSoundruntime* rt, int16_t* out, long frames, uint32_t start,
                        const AudioStreamDescription* fmt);

// One float sample as a 16-bit sample: above 1 gives 32767, below −1
// gives −32767, NaN 0, any other value v × 32767 truncated.
int16_t sample_to_int16(float v);

// The frame procedure over the render: prepares m->world for the frame's
// time (frame ÷ fps seconds in m->animationMode) and renders the format's
// frame into pixbuf, looking at m->frameCheck meanwhile.
void render_movie_frame(MovieRender* m, int32_t frame);

// The first frame an export starts at (the whole field; below 0 is 0) and
// whether frame rate and size can be written: the common checks of movies
// and picture sequences.
int32_t export_first_frame(const VideoFormatRecord* format);
bool export_rate_usable(double fps);
bool export_size_usable(int width, int height);

// Shared by movies and picture sequences: checks the size, creates the
// locked frame buffer (cleared) and sets frameduration and timescale; false
// when the size or rate cannot be used.
bool export_begin(MovieRender* m, int width, int height, double fps);
// Releases the frame buffer.
void export_end(MovieRender* m);
// The abort test between frames: the feedback's answer, the abort word, or
// Escape.
bool export_stopped(int feedbackAnswer);
