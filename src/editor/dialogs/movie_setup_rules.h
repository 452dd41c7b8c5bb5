// What the movie export set-up dialog does with its values, apart from the
// window: the movie settings record it edits (a decoded copy of the one in
// the preferences), the animation's length held in time, the export range as
// frame numbers and as time codes, the output kind and the sound track's
// say on the range, and what OK hands the world.
#pragma once

#include <cstdint>

#include "engine/evaluation/video_format.h"
#include "media/time_codes.h"

struct sfuncSystem;

inline constexpr int16_t kSmallestMovieSide = 64, kLargestMovieSide = 4096, kLargestSequenceSide = 15000;

struct MovieSetupValues {
    int32_t freeRange = 1;  // 0 while the range is pinned to start at frame 0
    int32_t rate100 = 2500;
    VideoFormatRecord format{};
    TimeCode startTime{}, endTime{};
    int16_t withSound = 0;
    int32_t durationMs = 0;  // fixed at opening
};

// What the dialog reads of the rest of the program.
struct MovieSetupContext {
    bool soundTree = false;        // the main tree is heard as sound
    bool audioInput = false;       // the master inputs follow the audio input
    bool soundFileLoaded = false;  // the audio graph holds a sound file
};

// The whole animation in frames at the dialog's rate.
int32_t movie_total_frames(const MovieSetupValues& v);

// Opening: the record (clamped into its kind's sizes and the animation),
// the world's rate (into 1..60) and length, the time codes of the range.
void open_movie_setup(MovieSetupValues* v, const VideoFormatRecord& stored, int32_t frameCount, double frameRate,
                      const MovieSetupContext& c);

// The layers, and what the sound items show, after the output kind or the
// sound choice changed.
enum class SoundTrackText : uint8_t { kNone, kTreeSound, kFileName };
struct MovieMode {
    unsigned char state = 0;  // 0 movie, 1 movie with sound (range pinned), 2 picture sequence
    bool showSoundBox = true;    // item 29
    bool showSoundFile = true;   // item 30
    SoundTrackText text = SoundTrackText::kFileName;
    int16_t largestSide = kLargestMovieSide;
};
MovieMode update_movie_mode(MovieSetupValues* v, const MovieSetupContext& c);

// The range made the whole animation: frames 0 .. total, 0:00:00 .. its code.
void reset_full_range(MovieSetupValues* v);
// After a rate change: the time codes stay and the frame numbers follow.
void update_movie_rate(MovieSetupValues* v);
// After a time code was edited (1 start, 2 end): clamped to the length, the
// frame numbers follow. True when a pinned start was refused (one beep).
bool update_range_codes(MovieSetupValues* v, int which);
// After the first (15) or last (19) frame number changed: its code follows.
void first_frame_changed(MovieSetupValues* v);
void last_frame_changed(MovieSetupValues* v);
// After a typed size: the standard index found again; true when the record
// is custom and its width was rounded to 8.
bool size_typed(MovieSetupValues* v);
// A standard format chosen: true when the record changed (index above 0),
// the rate's consequences drawn.
bool standard_format_chosen(MovieSetupValues* v);
// The length of the movie the range gives (frames first .. last − 1), as
// the dialog's "Total duration" shows it.
TimeCode movie_range_duration(const MovieSetupValues& v);
// The upper end of the frame-within-second fields.
int32_t movie_last_frame_in_second(const MovieSetupValues& v);

// OK, 'okrn' and play: the world's frame count (the length at the new
// rate) and frame rate.
void movie_setup_into_world(const MovieSetupValues& v, sfuncSystem* world);

// Items of the dialog's layout.
enum MovieSetupItem : short {
    kMovieWidthItem = 2, kMovieHeightItem = 3, kMovieCodecItem = 5, kMovieKindItem = 6, kMovieLogicalItem = 7,
    kMovieFormatItem = 8, kMovieRateItem = 11, kMovieStartMinItem = 12, kMovieStartSecItem = 13,
    kMovieStartFrameItem = 14, kMovieFirstItem = 15, kMovieEndMinItem = 16, kMovieEndSecItem = 17,
    kMovieEndFrameItem = 18, kMovieLastItem = 19, kMovieDurationItem = 27, kMovieSoundItem = 29,
    kMovieSoundFileItem = 30, kMovieSoundNameItem = 31, kMoviePlayItem = 32, kMovieStillItem = 33,
    kMovieCancelItem = 34, kMovieOkNoRenderItem = 35, kMovieOkItem = 36,
};
