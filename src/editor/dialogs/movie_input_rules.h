// The picture and movie input dialog's arithmetic, without a window: when a
// slot counts as a movie, its duration, start frames from time codes and
// positions, the animation length matched to the movie, the slot a
// selection opens on, the texts and what OK stores.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/pm_input.h"
#include "media/time_codes.h"

struct gfunc;
struct sfuncSystem;

inline constexpr short kMovieInputLayout = 1033;

// A movie: frames counted, a kind, a time scale and rate above 0 and finite
// and a duration above 0; anything else shows as a still.
bool slot_is_movie(const PMinput& in);
// The duration in time-scale units: frame count × time scale / rate (0 for a still).
int32_t slot_duration(const PMinput& in);
// Frames per second in hundredths, as the time codes read them.
long rate_hundredths(double frameRate);
// The largest frame field: (int)(rate − 1), at least 0.
int32_t largest_frame_field(double frameRate);

// (minutes × 60 + seconds) × rate + frame, each field brought into its range
// (minutes 0..90, seconds 0..59, frame 0..largest).
int32_t start_frame_of(TimeCode start, double frameRate);
// The start frame of a position (fraction of the duration).
int32_t start_frame_at(const PMinput& in, double position);
// The movie frame shown for a start frame or a position.
int32_t frame_of_start(const PMinput& in, int32_t startFrame);
int32_t frame_of_position(const PMinput& in, double position);

// The animation length that plays the movie once from startFrame: in
// playback mode 1 at the world's rate, else at the movie's own; at least 1.
// Nothing for a still or a world rate that cannot be used.
std::optional<int32_t> matched_frame_count(const PMinput& in, int16_t playMode, double worldRate, int32_t startFrame);

// The slot a selected node opens the dialog on: a picture or movie
// component's slot (brought into 0..7), else 0.
short slot_of_selection(const gfunc* node);

// Item 12's text: the slot number 1..8 then ":".
std::string slot_label(short slot);
// Item 7's text: "Use Default " for a borrowed picture, else the slot's name.
std::string slot_name_text(const PMinput& in);
// Item 9's text: "(duration m:ss:ff)".
std::string duration_label(const PMinput& in);
// The hover help of an item; empty on items without one.
std::string movie_input_hover(short item);

// The settings kept for a movie slot (OK, and the slot left by a switch):
// playback mode, start frame, and the de-interlace flag only when it
// differs. A still keeps its bytes.
void store_movie_settings(PMinput* in, int16_t playMode, int32_t startFrame, int16_t deinterlace);
