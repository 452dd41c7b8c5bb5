/*
 * Does the movie slot's arithmetic and texts without a window. Durations count in units of the
 * slot's time scale, and the conversions turn them, positions and time codes into frames through
 * the frame rate. slot_duration decides what counts as a movie: a slot without a positive duration
 * gives 0 or no result. Only store_movie_settings changes a slot.
 */
#include "editor/dialogs/movie_input_rules.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/core/tree_traversal.h"
#include "media/movie_input.h"
#include "platform/mac_roman.h"
#include "platform/numeric.h"

namespace {

constexpr int kLongestMinutes = 90, kLongestSeconds = 59;

bool usable(double v) { return std::isfinite(v) && v > 0; }

// Both values serve as divisors in the conversions, so both must be above 0.
bool timed(const PMinput& in) { return in.timeScale > 0 && usable(in.frameRate); }

std::string pascal_text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

}  // namespace

// The movie record's own duration wins over the computed one. Otherwise 250 frames at rate 25 and
// time scale 600 give 6000.
int32_t slot_duration(const PMinput& in) {
    if (in.frameCount <= 0 || in.kind == 0 || !timed(in)) return 0;
    if (const auto* record = static_cast<const MovieInfosRecord*>(in.movie); record && record->duration > 0)
        return record->duration;
    return sat_trunc_i32(std::round(double(in.frameCount) * in.timeScale / in.frameRate));
}

bool slot_is_movie(const PMinput& in) { return slot_duration(in) > 0; }

long rate_hundredths(double frameRate) { return usable(frameRate) ? long(sat_trunc_i32(frameRate * 100.0)) : 0; }

int32_t largest_frame_field(double frameRate) {
    return usable(frameRate) ? std::max(0, sat_trunc_i32(frameRate - 1.0)) : 0;
}

// 1 minute, 2 seconds and 5 frames at rate 25 give 62 × 25 + 5 = 1555. Each part is limited first,
// so frame 30 counts as 24 at that rate.
int32_t start_frame_of(TimeCode start, double frameRate) {
    if (!usable(frameRate)) return 0;
    const int m = std::clamp<int>(start.minutes, 0, kLongestMinutes);
    const int s = std::clamp<int>(start.seconds, 0, kLongestSeconds);
    const int f = std::clamp<int32_t>(start.frames, 0, largest_frame_field(frameRate));
    return sat_trunc_i32(double(m * 60 + s) * frameRate + f);
}

int32_t start_frame_at(const PMinput& in, double position) {
    if (!slot_is_movie(in) || !std::isfinite(position)) return 0;
    return sat_trunc_i32(slot_duration(in) * position * in.frameRate / in.timeScale);
}

// Goes through the movie's time, cut to a whole unit: frame 10 at rate 25 and scale 600 is time
// 240, which gives frame 10 again.
int32_t frame_of_start(const PMinput& in, int32_t startFrame) {
    if (!slot_is_movie(in)) return 0;
    const int32_t t = sat_trunc_i32(startFrame * double(in.timeScale) / in.frameRate);
    return sat_trunc_i32(t * in.frameRate / in.timeScale);
}

// Half of a duration of 6000 is time 3000, which at rate 25 and scale 600 is frame 125.
int32_t frame_of_position(const PMinput& in, double position) {
    if (!slot_is_movie(in) || !std::isfinite(position)) return 0;
    const int32_t t = sat_trunc_i32(slot_duration(in) * position);
    return sat_trunc_i32(t * in.frameRate / in.timeScale);
}

// Mode 1 counts the movie's seconds in world frames, the other modes count its own frames. With
// duration 6000, scale 600, rate 25, world rate 30 and start 50, mode 1 gives 10 × 30 − 50 = 250
// and the others 250 − 50 = 200. A start past the end gives 1.
std::optional<int32_t> matched_frame_count(const PMinput& in, int16_t playMode, double worldRate, int32_t startFrame) {
    if (!slot_is_movie(in)) return std::nullopt;
    const double duration = slot_duration(in);
    int32_t frames;
    if (playMode == 1) {
        if (!usable(worldRate)) return std::nullopt;
        frames = sat_trunc_i32(duration / in.timeScale * worldRate - startFrame);
    } else {
        frames = sat_trunc_i32(sat_trunc_i32(duration * in.frameRate / in.timeScale) - double(startFrame));
    }
    return std::max(frames, 1);
}

// A node that is no picture component means slot 0; a slot number out of range is moved to the
// nearest valid one.
short slot_of_selection(const gfunc* node) {
    if (!node || !is_picture_component(node->type, node->id)) return 0;
    return short(std::clamp<int>(node->slot, 0, kPMInputs - 1));
}

std::string slot_label(short slot) { return std::to_string(slot + 1) + ":"; }

std::string slot_name_text(const PMinput& in) {
    if (in.kind == kKindBorrowedPicture) return "Use Default ";
    unsigned char name[256];
    file_name_as_text(in.name, name);
    return pascal_text(name);
}

std::string duration_label(const PMinput& in) {
    unsigned char text[256] = {};
    const std::string head = "(duration ";
    text[0] = uint8_t(head.size());
    std::copy(head.begin(), head.end(), text + 1);
    TimeCode t{};
    const long rate = rate_hundredths(in.frameRate);
    // The time scale is raised to at least 1, so a slot without one does not divide by zero.
    fToSMPTE(&t, sat_trunc_i32(slot_duration(in) * in.frameRate / std::max(in.timeScale, 1)), rate);
    AddSMPTEToString(t, text);
    return pascal_text(text) + ")";
}

std::string movie_input_hover(short item) {
    switch (item) {
    case 5: return "Select input channel";
    case 8: return "Set movie start time";
    case 11: return "Replace movie";
    case 13: return "Delete Pict/Movie";
    case 14: return "Match Animation time";
    default: return {};
    }
}

// Does nothing for a still. The values are clamped before they are narrowed to a byte, so a large
// one cannot wrap around.
void store_movie_settings(PMinput* in, int16_t playMode, int32_t startFrame, int16_t deinterlace) {
    if (!in || !slot_is_movie(*in)) return;
    in->playMode = uint8_t(std::clamp<int16_t>(playMode, 0, 4));
    in->startFrame = std::max(startFrame, 0);
    // Only a changed flag is written: a mode 3 left alone stays 3.
    if (deinterlace != in->deinterlace) in->deinterlace = uint8_t(std::clamp<int16_t>(deinterlace, 0, 3));
}
