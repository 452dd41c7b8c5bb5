/*
 * Works out what edits in the export dialog mean for the size, the range and the sound choice. The
 * length is held in milliseconds, so a new rate changes the number of frames and not the duration.
 * Frame numbers and time codes describe the same range, and after an edit to one the other is
 * derived from it at the current rate. open_movie_setup must run first, as it sets the length and
 * rate100 that the other functions read.
 */
#include "editor/dialogs/movie_setup_rules.h"

#include <algorithm>
#include <cmath>

#include "editor/dialogs/frame_rate_range.h"
#include "engine/core/world.h"
#include "platform/numeric.h"

namespace {

double rate_of(const MovieSetupValues& v) { return usable_frame_rate(v.format.frameRate); }

// The fraction is cut, not rounded: 0:10:12 at 25 gives 262, and 1:00:00 at 29.97 gives 1798 from
// 1798.2.
int32_t code_frame(TimeCode t, double rate) {
    return sat_trunc_i32((t.minutes * 60.0 + t.seconds) * rate + t.frames);
}

void clamp_sides(VideoFormatRecord* f, int16_t largest) {
    f->width = std::clamp(f->width, kSmallestMovieSide, largest);
    f->height = std::clamp(f->height, kSmallestMovieSide, largest);
}

}  // namespace

int32_t movie_total_frames(const MovieSetupValues& v) { return int32_t(mstoframe(v.durationMs, v.rate100)); }

TimeCode movie_range_duration(const MovieSetupValues& v) {
    TimeCode t{};
    // The subtraction is done in 64 bits so it cannot overflow, and an end before the start gives
    // a length of 0.
    fToSMPTE(&t, std::max<int64_t>(int64_t(v.format.endFrame) - v.format.firstFrame, 0), v.rate100);
    return t;
}

int32_t movie_last_frame_in_second(const MovieSetupValues& v) { return sat_trunc_i32(rate_of(v) - 0.5); }

void open_movie_setup(MovieSetupValues* v, const VideoFormatRecord& stored, int32_t frameCount, double frameRate,
                      const MovieSetupContext& c) {
    v->freeRange = 1;
    v->format = stored;
    VideoFormatRecord& f = v->format;
    f.outputKind = std::clamp<int16_t>(f.outputKind, 0, 2);
    clamp_sides(&f, f.outputKind > 0 ? kLargestSequenceSide : kLargestMovieSide);
    v->withSound = c.soundFileLoaded ? 1 : 0;
    f.frameRate = usable_frame_rate(frameRate);
    FindSTDVideoFormatIndex(&f);
    UpdateLogical(&f);
    v->rate100 = sat_trunc_i32(f.frameRate * 100.0);
    const int32_t frames = std::max(frameCount, 0);
    // The half frame keeps the length from coming out one frame short when it is turned back into
    // frames: 100 frames at 25 give 4020 ms, or 100.5 frames, which still cuts to 100.
    v->durationMs = sat_trunc_i32((frames + 0.5) * 1000.0 / f.frameRate);
    const int32_t total = movie_total_frames(*v);
    f.firstFrame = std::clamp(f.firstFrame, 0, total);
    // For an empty animation total is 0, and a fixed lower bound of 1 would exceed the upper one,
    // which std::clamp does not allow.
    f.endFrame = std::clamp(f.endFrame, std::min(1, total), total);
    fToSMPTE(&v->startTime, f.firstFrame, v->rate100);
    fToSMPTE(&v->endTime, f.endFrame, v->rate100);
    update_movie_rate(v);
}

MovieMode update_movie_mode(MovieSetupValues* v, const MovieSetupContext& c) {
    MovieMode m;
    // Freed first, so the range ends up pinned only where reset_full_range is called below;
    // turning the sound off makes the start editable again.
    v->freeRange = 1;
    if (v->format.outputKind > 0) {
        v->withSound = 0;
        m.text = SoundTrackText::kNone;
        m.largestSide = kLargestSequenceSide;
        m.state = 2;
        return m;
    }
    clamp_sides(&v->format, kLargestMovieSide);
    if (c.soundTree) {
        m.showSoundBox = false;
        m.showSoundFile = false;
        m.text = SoundTrackText::kTreeSound;
        reset_full_range(v);
        m.state = 1;
        return m;
    }
    m.showSoundFile = !c.audioInput;
    if (v->withSound > 0) {
        reset_full_range(v);
        m.state = 1;
    }
    return m;
}

void reset_full_range(MovieSetupValues* v) {
    v->format.firstFrame = 0;
    v->format.endFrame = movie_total_frames(*v);
    v->startTime = TimeCode{};
    fToSMPTE(&v->endTime, v->format.endFrame, v->rate100);
    v->freeRange = 0;
}

void update_movie_rate(MovieSetupValues* v) {
    const double rate = rate_of(*v);
    v->rate100 = sat_trunc_i32(rate * 100.0);
    v->format.firstFrame = code_frame(v->startTime, rate);
    v->format.endFrame = code_frame(v->endTime, rate);
}

bool update_range_codes(MovieSetupValues* v, int which) {
    const double rate = v->rate100 * 0.01;
    bool refused = false;
    if (which < 2) {
        if (v->freeRange) {
            maxSMPTE(&v->startTime, v->rate100, v->durationMs);
            v->format.firstFrame = code_frame(v->startTime, rate);
        } else {
            v->startTime = TimeCode{};
            v->format.firstFrame = 0;
            refused = true;
        }
        if (which == 1) return refused;
    }
    maxSMPTE(&v->endTime, v->rate100, v->durationMs);
    v->format.endFrame = code_frame(v->endTime, rate);
    return refused;
}

void first_frame_changed(MovieSetupValues* v) {
    if (!v->freeRange) v->format.firstFrame = 0;
    fToSMPTE(&v->startTime, v->format.firstFrame, v->rate100);
}

void last_frame_changed(MovieSetupValues* v) { fToSMPTE(&v->endTime, v->format.endFrame, v->rate100); }

bool size_typed(MovieSetupValues* v) {
    FindSTDVideoFormatIndex(&v->format);
    return UpdateLogical(&v->format) == 1;
}

bool standard_format_chosen(MovieSetupValues* v) {
    // Kept because the call may overwrite the rate; the frame numbers are recomputed only if it
    // did change.
    const double before = v->format.frameRate;
    if (GetSTDVideoFormatInfos(&v->format, v->format.stdIndex) == 0) return false;
    if (v->format.frameRate != before) update_movie_rate(v);
    return true;
}

void movie_setup_into_world(const MovieSetupValues& v, sfuncSystem* world) {
    world->anim.frameCount = movie_total_frames(v);
    world->anim.frameRate = rate_of(v);
}
