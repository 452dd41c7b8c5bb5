/*
 * Translates between the world's animation settings and the values the dialog edits, and decides
 * what follows a change. Loading and storing both bring numbers into range, so neither side relies
 * on the other for that. The envelope array holds one camera value of every key at a time, so it
 * has to be stored under its own kind before another kind is loaded. anim_item_follow_up keeps
 * that order and reports what to redraw, leaving the drawing to its caller.
 */
#include "editor/dialogs/anim_setup_rules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "editor/dialogs/envelope_rules.h"
#include "editor/dialogs/frame_rate_range.h"
#include "engine/core/world.h"
#include "platform/numeric.h"
#include "platform/math_constants.h"

namespace {

// The ranges the period and the time offset items keep.
constexpr int32_t kLongestPeriod = 32767;
constexpr double kLargestOffset = 1000.0;

// The mask has 64 bits, so item numbers must lie between 0 and 63.
constexpr uint64_t bit(short item) { return uint64_t(1) << item; }

// Hundredths of a frame per second, the unit handed to the time code conversions: 25 becomes 2500.
int32_t rate100(double rate) { return sat_trunc_i32(usable_frame_rate(rate) * 100.0); }

// A clamp lets a NaN through, so it is replaced before clamping. Infinities take the fallback too,
// not the nearer limit.
double finite_or(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

// The clamp keeps every loop over the keys inside arrays of kMaxKeys entries, whatever count the
// world holds.
int camera_key_count(const sfuncSystem* world) {
    return world ? std::clamp<int>(world->anim.keyCount, 0, kMaxKeys) : 0;
}

// Zoom is the half width divided by pi, so a half width of 2 pi reads as 2; set_key_camera_value
// is the inverse. An unknown envelope number reads as zoom.
double key_camera_value(const Keyframe& key, int envelope) {
    switch (envelope) {
        case kCentreXEnvelope: return key.centreX;
        case kCentreYEnvelope: return key.centreY;
        default: return key.halfWidth / kPi;
    }
}

void set_key_camera_value(Keyframe* key, int envelope, double value) {
    switch (envelope) {
        case kCentreXEnvelope: key->centreX = value; break;
        case kCentreYEnvelope: key->centreY = value; break;
        // A key's half width is never below the view's own floor, and a
        // zoom that is not a number reads as that floor too.
        default: key->halfWidth = (value >= kSmallestZoom ? value : kSmallestZoom) * kPi; break;
    }
}

// Leaves a margin of 0.5 at both ends, so with a finite value the range spans at least 1. As lo
// starts at 1 and hi at -1, a single key at 5 gives 0.5 to 5.5. Without finite values the ends
// come out reversed, 0.5 and -0.5, which the dialog's span_of allows for.
void find_envelope_range(AnimSetupValues* v, int n) {
    double lo = 1.0, hi = -1.0;
    for (int k = 0; k < std::clamp(n, 0, kMaxKeys); ++k) {
        if (!std::isfinite(v->envelope[k])) continue;
        lo = std::min(lo, v->envelope[k]);
        hi = std::max(hi, v->envelope[k]);
    }
    v->envelopeMin = lo - 0.5;
    v->envelopeMax = hi + 0.5;
}

// Fills the envelope with the chosen camera value, and with zeros past the last key. The view's
// zoom comes from its width alone: from -2 pi to 2 pi it is 2, with the centre at 0. The world
// must not be null here.
void load_camera_values(AnimSetupValues* v, const sfuncSystem* world) {
    const int n = camera_key_count(world);
    for (int k = 0; k < kMaxKeys; ++k)
        v->envelope[k] = k < n ? key_camera_value(world->anim.keys[k], v->envelopeChoice) : 0.0;
    v->zoom = (world->viewX1 - world->viewX0) / (2.0 * kPi);
    v->centreX = (world->viewX0 + world->viewX1) / 2.0;
    v->centreY = (world->viewY0 + world->viewY1) / 2.0;
    find_envelope_range(v, n);
}

void load_anim_setup(AnimSetupValues* v, const sfuncSystem* world) {
    const AnimationRecord& a = world->anim;
    v->linearPath = a.straightPath;
    v->constantSpeed = a.constantSpeed;
    v->smoothCamera = a.follow;
    v->timeCurve = a.easing;
    v->timeOffset = std::clamp(finite_or(world->timeOffset, 0.0), -kLargestOffset, kLargestOffset);
    v->animMode = a.mode;
    v->period = std::clamp<int32_t>(world->timeCyclePeriod, 1, kLongestPeriod);
    v->frameRate = usable_frame_rate(a.frameRate);
    const int32_t frames = std::max(a.frameCount, 0);
    fToSMPTE(&v->length, frames, rate100(v->frameRate));
    // The duration is kept beside the time code so that a later change of rate can start from it:
    // 75 frames at 25 are 3000 ms.
    v->durationMs = frames * 1000.0 / v->frameRate;
    load_camera_values(v, world);
}

// The kind is passed separately because, when the choice item changes, envelopeChoice already
// names the new kind while the array still holds the old one.
void store_envelope(const AnimSetupValues& v, sfuncSystem* world, int which) {
    const int n = camera_key_count(world);
    for (int k = 0; k < n; ++k) set_key_camera_value(&world->anim.keys[k], which, v.envelope[k]);
}

void store_view(AnimSetupValues* v, sfuncSystem* world) {
    // Written as a negated comparison so that a NaN also ends up at the floor. The correction
    // stays in the values, where the zoom item can show it.
    if (!(v->zoom >= kSmallestZoom)) v->zoom = kSmallestZoom;
    world->viewX0 = v->centreX - kPi * v->zoom;
    world->viewX1 = v->centreX + kPi * v->zoom;
    // The same half extent serves both axes, so the stored view is square.
    world->viewY0 = v->centreY - kPi * v->zoom;
    world->viewY1 = v->centreY + kPi * v->zoom;
}

void store_anim_setup(AnimSetupValues* v, sfuncSystem* world) {
    store_envelope(*v, world, v->envelopeChoice);
    store_view(v, world);
    AnimationRecord& a = world->anim;
    a.straightPath = uint8_t(v->linearPath != 0);
    a.constantSpeed = uint8_t(v->constantSpeed != 0);
    a.follow = uint8_t(v->smoothCamera != 0);
    a.easing = uint8_t(std::clamp<int16_t>(v->timeCurve, 0, 3));
    a.mode = std::clamp<int16_t>(v->animMode, 0, 2);
    preview_settings_into_world(*v, world);
}

// One minute, 2 seconds and 5 frames at 25 make 62 * 25 + 5 = 1555 frames.
int32_t length_frame_count(TimeCode length, double rate) {
    return sat_trunc_i32((length.minutes * 60.0 + length.seconds) * usable_frame_rate(rate) + length.frames);
}

// The same length at 25 lasts 62.2 seconds, or 62200 ms.
double length_duration_ms(TimeCode length, double rate) {
    return ((length.minutes * 60.0 + length.seconds) + length.frames / usable_frame_rate(rate)) * 1000.0;
}

TimeCode duration_length(double ms, double rate) {
    TimeCode t{};
    msToSMPTE(&t, sat_trunc_i32(std::isfinite(ms) ? ms : 0.0), rate100(rate));
    return t;
}

// A rate of 25 gives 24, and 29.97 gives 29, since a fractional rate still has a partly filled
// last frame.
int32_t last_frame_in_second(double rate) { return sat_trunc_i32(usable_frame_rate(rate) - 0.5); }

// Mode 0 has a layer of its own, whatever the key count; the other modes differ by whether there
// are keys.
unsigned char anim_layer_state(int16_t mode, int keyCount) {
    if (mode == 0) return 2;
    return keyCount > 0 ? 1 : 0;
}

// Start, about one third, about two thirds, and the frame count itself: 300 gives 0, 99, 199 and
// 300.
std::array<int32_t, 4> preview_frames(int32_t frameCount) {
    return {0, sat_trunc_i32(frameCount * 0.3333), sat_trunc_i32(frameCount * 0.6666), frameCount};
}

// Writes only the timing settings. Mode, keys and view are left alone, so callers that need those
// in the world store them separately.
void preview_settings_into_world(const AnimSetupValues& v, sfuncSystem* world) {
    world->timeCyclePeriod = int16_t(std::clamp<int32_t>(v.period, 1, kLongestPeriod));
    world->anim.frameRate = usable_frame_rate(v.frameRate);
    world->timeOffset = std::clamp(finite_or(v.timeOffset, 0.0), -kLargestOffset, kLargestOffset);
    world->anim.frameCount = std::max(length_frame_count(v.length, v.frameRate), 0);
}

double shift_scale_factor(bool option) { return option ? 0.5 : 2.0; }

// Runs after the item has changed its field, and may correct that field or write to the world. The
// four frames are redrawn for offset, period and view changes only in mode 0.
AnimFollowUp anim_item_follow_up(AnimSetupValues* v, sfuncSystem* world, short item) {
    AnimFollowUp f;
    switch (item) {
        case kAnimMinutesItem:
        case kAnimSecondsItem:
        case kAnimFrameItem:
            v->durationMs = length_duration_ms(v->length, v->frameRate);
            break;
        case kAnimOffsetItem:
            if (v->timeOffset != world->timeOffset) {
                world->timeOffset = v->timeOffset;
                if (v->animMode == 0) f.redraw |= bit(kAnimFramesItem);
            }
            break;
        case kAnimPeriodItem:
            if (v->animMode == 0) f.redraw |= bit(kAnimFramesItem);
            break;
        case kAnimModeItem:
            // The four-frame preview takes its mode from the world, so the new one is written at
            // once.
            world->anim.mode = std::clamp<int16_t>(v->animMode, 0, 2);
            f.renewState = true;
            f.redraw |= bit(kAnimFramesItem);
            break;
        case kAnimRateItem:
            // The length stays in time; its frame field follows the rate.
            v->frameRate = usable_frame_rate(v->frameRate);
            // Starting from the kept duration stops repeated rate changes from piling up rounding:
            // 2 seconds 12 frames at 24 is 2500 ms, which is 2 seconds 15 frames at 30.
            v->length = duration_length(v->durationMs, v->frameRate);
            f.redraw |= bit(kAnimMinutesItem) | bit(kAnimSecondsItem) | bit(kAnimFrameItem);
            break;
        case kAnimStraightItem:
        case kAnimReverseItem:
        case kAnimSmoothEnvItem:
        case kAnimSetZoomItem:
        case kAnimSetXItem:
        case kAnimSetYItem:
            f.redraw |= bit(kAnimEnvelopeItem);
            break;
        case kAnimChoiceItem:
            // The array still holds the previously shown kind, so it is stored under
            // shownEnvelope; using the new choice would write zooms into centres, for example. The
            // view is stored before the load too, since loading reads it back.
            store_envelope(*v, world, v->shownEnvelope);
            store_view(v, world);
            v->envelopeChoice = std::clamp<int16_t>(v->envelopeChoice, 0, 2);
            load_camera_values(v, world);
            v->shownEnvelope = v->envelopeChoice;
            f.renewCamera = true;
            f.redraw |= bit(kAnimEnvelopeItem) | bit(kAnimRangeLowItem) | bit(kAnimRangeHighItem);
            break;
        case kAnimZoomItem:
        case kAnimCentreXItem:
        case kAnimCentreYItem:
            store_envelope(*v, world, v->envelopeChoice);
            store_view(v, world);
            // store_view may have raised the zoom to its floor, so its item is drawn again.
            f.redraw |= bit(kAnimZoomItem);
            if (v->animMode == 0) f.redraw |= bit(kAnimFramesItem);
            break;
        default: break;
    }
    return f;
}

// Changes the array alone and returns whether the command was known, even when there are no keys
// to change. The caller redraws, and a later store carries the result into the keys.
bool anim_envelope_command(AnimSetupValues* v, int keyCount, int command) {
    const int n = std::clamp(keyCount, 0, kMaxKeys);
    switch (command) {
        case kAnimStraightItem: envelope_ramp(v->envelope, n); return true;
        case kAnimReverseItem: envelope_reverse(v->envelope, n); return true;
        case kAnimSmoothEnvItem: envelope_smooth(v->envelope, n); return true;
        case kAnimSetZoomItem:
        case kAnimSetXItem:
        case kAnimSetYItem: {
            const double value = command == kAnimSetZoomItem ? v->zoom : command == kAnimSetXItem ? v->centreX : v->centreY;
            std::fill(v->envelope, v->envelope + n, value);
            if (n > 0) find_envelope_range(v, n);
            return true;
        }
        default: return false;
    }
}
