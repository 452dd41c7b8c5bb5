// What the animation and camera set-up dialog does with its values, apart
// from the window: reading them from the world and writing them back, the
// camera envelope over the keyframes (zoom, centre x or centre y) and its
// commands, the display range, the length in time against the frame rate,
// the layer state and the frames of the four-frame preview.
#pragma once

#include <array>
#include <cstdint>

#include "engine/animation/animation_record.h"
#include "media/time_codes.h"

struct sfuncSystem;

// The smallest zoom (view half width / π) the view and the keys take.
inline constexpr double kSmallestZoom = 1e-7;

enum CameraEnvelope : int16_t { kZoomEnvelope = 0, kCentreXEnvelope = 1, kCentreYEnvelope = 2 };

// The dialog's values, each bound to its item.
struct AnimSetupValues {
    int16_t shownEnvelope = kZoomEnvelope;  // the envelope `envelope` holds
    double durationMs = 0;
    double envelopeMin = 0, envelopeMax = 0;
    double envelope[kMaxKeys] = {};
    int16_t linearPath = 0, constantSpeed = 0, smoothCamera = 0;  // items 1..3
    TimeCode length{};                                            // items 5..7
    double timeOffset = 0;                                        // item 9
    int32_t period = 1;                                           // item 11
    int16_t animMode = 0;                                         // item 12
    int16_t timeCurve = 0;                                        // item 14
    double frameRate = 25;                                        // item 17
    int16_t envelopeChoice = kZoomEnvelope;                       // item 27
    double zoom = 1, centreX = 0, centreY = 0;                    // items 29..31
};

// The keys the envelope covers: the world's key count within 0..16.
int camera_key_count(const sfuncSystem* world);

// One key's camera value of an envelope: its half width / π, centre x or
// centre y. Writing a zoom below the smallest stores the smallest.
double key_camera_value(const Keyframe& key, int envelope);
void set_key_camera_value(Keyframe* key, int envelope, double value);

// The display range of n values: min(1, values) − 0.5 .. max(−1, values) + 0.5.
void find_envelope_range(AnimSetupValues* v, int n);

// Loads everything from the world (the rate brought into 1..60 first), the
// envelope of `envelopeChoice` and the view, and the display range.
void load_anim_setup(AnimSetupValues* v, const sfuncSystem* world);
// The envelope of `envelopeChoice` and the view into the dialog, then the range.
void load_camera_values(AnimSetupValues* v, const sfuncSystem* world);

// Writes the envelope into the keys as envelope `which`.
void store_envelope(const AnimSetupValues& v, sfuncSystem* world, int which);
// Writes the view rectangle from zoom and centre; a zoom below the smallest
// becomes the smallest, in the dialog too.
void store_view(AnimSetupValues* v, sfuncSystem* world);
// Everything OK and play store: envelope (by the choice), view, options,
// mode, period, rate, time offset and the frame count of the length.
void store_anim_setup(AnimSetupValues* v, sfuncSystem* world);

// (int)((minutes × 60 + seconds) × rate + frame), saturating.
int32_t length_frame_count(TimeCode length, double rate);
// The length's duration: ((minutes × 60 + seconds) + frame / rate) × 1000.
double length_duration_ms(TimeCode length, double rate);
// The length of a duration at a rate, and the frame field's upper end there.
TimeCode duration_length(double ms, double rate);
int32_t last_frame_in_second(double rate);

// 2 in animation mode 0, else 1 with keys, 0 without.
unsigned char anim_layer_state(int16_t mode, int keyCount);

// Frames 0, a third, two thirds and the whole of the count.
std::array<int32_t, 4> preview_frames(int32_t frameCount);
// What the four-frame preview hands the world first: period, rate, time
// offset and the frame count of the length.
void preview_settings_into_world(const AnimSetupValues& v, sfuncSystem* world);

// Shift-click on scale: ×2, with Option too ×0.5. The drags' factor and
// amount, and the line, reverse and smooth commands, are the keyframe
// envelopes' own (envelope_rules.h); the camera values have no range.
double shift_scale_factor(bool option);

// Items of the dialog's layout.
enum AnimSetupItem : short {
    kAnimLinearItem = 1, kAnimSpeedItem = 2, kAnimSmoothItem = 3,
    kAnimMinutesItem = 5, kAnimSecondsItem = 6, kAnimFrameItem = 7,
    kAnimOffsetItem = 9, kAnimPeriodItem = 11, kAnimModeItem = 12, kAnimPlayItem = 13, kAnimCurveItem = 14,
    kAnimRateItem = 17, kAnimEnvelopeItem = 19, kAnimStraightItem = 20, kAnimReverseItem = 21,
    kAnimSmoothEnvItem = 22, kAnimScaleItem = 23, kAnimRangeLowItem = 24, kAnimRangeHighItem = 25,
    kAnimOffsetEnvItem = 26, kAnimChoiceItem = 27, kAnimZoomItem = 29, kAnimCentreXItem = 30,
    kAnimCentreYItem = 31, kAnimZoomLabelItem = 32, kAnimSetZoomItem = 35, kAnimSetXItem = 36,
    kAnimSetYItem = 37, kAnimStillItem = 38, kAnimFramesItem = 39,
};

// What follows a change of an item's value (a click, or a typed value
// committed): the values and the world are brought along; the answer names
// the items to redraw (bit n for item n) and whether the state and the
// set-every-key buttons must be renewed.
struct AnimFollowUp {
    uint64_t redraw = 0;
    bool renewState = false;
    bool renewCamera = false;  // labels, the buttons 35..37 and the range texts
};
AnimFollowUp anim_item_follow_up(AnimSetupValues* v, sfuncSystem* world, short item);

// Envelope commands 20, 21, 22, 35, 36, 37 (scale and offset are drags
// and run in the dialog): false for another command. Nothing changes
// without keys.
bool anim_envelope_command(AnimSetupValues* v, int keyCount, int command);
