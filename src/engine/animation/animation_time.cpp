/*
 * Drives the animation clock and carries one time value into what the evaluation reads. Anim_Start
 * resets the clock and measures the camera path, the two Anim_SetTime functions store a time, and
 * Anim_Paramlists then spreads it to the master inputs, the keyframes or random motion, and the
 * movies, before preparing the evaluation. Anim_selectKey jumps straight to one stored key. The
 * shared state is world->anim, where time and currentFrame must both be set before
 * UpdateMoviePosition runs.
 */
#include "engine/animation/animation_time.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/animation/camera_path.h"
#include "engine/evaluation/evaluation_preparation.h"
#include "engine/animation/key_segments.h"
#include "engine/animation/keyframe_store.h"
#include "engine/animation/parameter_interpolation.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/core/movie_frames.h"
#include "platform/numeric.h"

namespace {

constexpr int kPathSteps = 32768;  // the path is measured at 1/32768 steps

// Lane master arrays: selector 6 is X, 7 Y, 8 Z, 9 W, 10..13 the four more.
constexpr int kZ = 2, kW = 3, kMore = 4;

double finite_or_zero(double v) { return std::isfinite(v) ? v : 0.0; }

// Taken with floor, so negative input also lands in 0..1: −0.25 gives 0.75.
double frac(double x) { return x - std::floor(x); }

// The movie frame at movie time v (in time-scale units).
int32_t frame_of(int32_t v, double R, double S) { return sat_trunc_i32(v * R / S); }

// Seconds of an animation time; 0 for a frame rate that is not above 0.
double seconds_of(const AnimationRecord& anim, double time) {
    // Written as a negated comparison so that a NaN rate is refused too.
    if (!(anim.frameRate > 0) || !std::isfinite(anim.frameRate)) return 0;
    return finite_or_zero(finite_or_zero(time) * anim.frameCount / anim.frameRate);
}

}  // namespace

// Time 1 is the whole animation: 300 frames at 30 per second give 10.
double animation_seconds(const AnimationRecord& anim) { return seconds_of(anim, 1.0); }

// Normalised, frame 75 of 300 gives time 0.25. Otherwise time is an angle added to the offset: ten
// times timeCyclePeriod frames advance it by 2π, so it can exceed 1.
void Anim_SetTime_fromframe(sfuncSystem* world, bool normalised, double frame) {
    AnimationRecord& anim = world->anim;
    frame = finite_or_zero(frame);
    double time;
    if (normalised)
        time = anim.frameCount > 0 ? frame / anim.frameCount : 0;
    else
        time = world->timeCyclePeriod > 0 ? frame * std::numbers::pi / (5.0 * world->timeCyclePeriod) + world->timeOffset
                                          : world->timeOffset;
    anim.time = finite_or_zero(time);
    anim.currentFrame = frame;
}

// Leaves currentFrame as it was; Anim_Paramlists derives it from the time in modes 1 and 2.
void Anim_SetTime_fromlerp(sfuncSystem* world, double time) { world->anim.time = finite_or_zero(time); }

void Anim_Start(sfuncSystem* world, short mode, short) {
    AnimationRecord& anim = world->anim;
    anim.mode = mode;
    // An invalid count is treated as no keys, so keys[0] below is read only when it is in range.
    const int count = valid_key_count(anim.keyCount) ? anim.keyCount : 0;
    if (mode > 0) {
        if (count >= 1) Anim_selectKey(world, 0);
        if (anim.constantSpeed) {
            anim.pathPosition = 0;
            anim.pathDistance = 0;
            double length = 0;
            if (count >= 2) {
                keycam c = key_camera(anim.keys[0]);
                for (int i = 1; i < kPathSteps; ++i)
                    length += campath_EvaluateDist(world, count, double(i) / kPathSteps, mode == 2, &c);
            }
            anim.pathLength = length;
        }
    }
    // Following starts from the first key, or from the present view when there are no keys.
    const keycam c = count >= 1 ? key_camera(anim.keys[0]) : view_camera(world);
    anim.camera[0] = c.x;
    anim.camera[1] = c.y;
    anim.camera[2] = c.z;
    // Mode 0 and an empty key list never reach Anim_selectKey, so the clock is reset here for
    // every mode.
    anim.time = 0;
    anim.currentFrame = 0;
}

int Anim_Paramlists(sfuncSystem* world, short mode, short realtime, short samples, short prepareFlag) {
    AnimationRecord& anim = world->anim;
    anim.time = finite_or_zero(anim.time);
    Anim_PrepareMasterInputs(world, samples, anim.time);
    if (mode == 1 || mode == 2) {
        // Only keyframes need 0..1; random motion keeps times beyond 1.
        anim.time = std::clamp(anim.time, 0.0, 1.0);
        anim.currentFrame = anim.time * anim.frameCount;
        Anim_lerpframe(world, anim.keyCount, anim.time, mode == 2, realtime != 0);
    } else if (mode == 0) {
        RandomMotionData data{anim.time, static_cast<int16_t>(anim.follow && realtime && anim.time > 0), world};
        arb_TraverseAll(world, tp_timerandomParamlist, &data);
    }
    // Comes after the branches, because it reads the clamped time and the currentFrame set there.
    UpdateMoviePosition(world, anim.time);
    world->paramsChanged = 1;
    return KV_prepare_evaluation(world, prepareFlag);
}

// Every sample of the block gets the same values, as time stands still within a call. An unlisted
// masterInputMode leaves the inputs unchanged.
void Anim_PrepareMasterInputs(sfuncSystem* world, short samples, double time) {
    time = finite_or_zero(time);
    const int n = std::clamp<int>(samples, 0, kBlock);
    const double seconds = seconds_of(world->anim, time);
    const double* settings = world->masterSettings;  // companion value, step rate, four master values
    const double* masters = settings + 2;
    auto& in = world->lanes[0].masterInputs;
    for (int i = 0; i < n; ++i) {
        switch (world->masterInputMode) {
            case 0:
            case 1: {
                in[kZ][i] = 4 * time;
                in[kW][i] = seconds;
                const double* more = world->masterInputMode == 1 ? world->soundBands : masters;
                for (int j = 0; j < 4; ++j) in[kMore + j][i] = more[j];
                break;
            }
            case 3:
                in[kZ][i] = settings[0];
                in[kW][i] = seconds;
                for (int j = 0; j < 4; ++j) in[kMore + j][i] = masters[j];
                break;
            case 2: {
                // Saw waves from π down to −π once per 1/m seconds, and a
                // counter 1..32 advancing step-rate times per second.
                const double step = sat_trunc_i32(32 * frac(settings[1] * seconds / 32)) + 1;
                in[kZ][i] = seconds;
                // With rate 8 at 5 seconds: 40 / 32 leaves 0.25, times 32 is 8, so the counter
                // shows 9.
                in[kW][i] = step;
                for (int j = 0; j < 4; ++j)
                    in[kMore + j][i] = std::numbers::pi - 2 * std::numbers::pi * frac(seconds * masters[j]);
                break;
            }
            default:
                break;
        }
    }
    // Copies the whole lane, not just the master inputs, so anything written to the other lanes
    // earlier is lost.
    for (int lane = 1; lane < kLanes; ++lane) world->lanes[lane] = world->lanes[0];
}

void UpdateMoviePosition(sfuncSystem* world, double time) {
    if (world->pictureNodeCount == 0) return;
    const AnimationRecord& anim = world->anim;
    const double eased = anim_ease(finite_or_zero(time), anim.easing);
    const double F = finite_or_zero(anim.currentFrame);
    for (PMinput& input : world->inputs) {
        if (!input.used || input.kind == 0 || input.kind == kKindBorrowedPicture || input.frameCount < 1) continue;
        const double S = input.timeScale, R = input.frameRate;
        // Both are divisors, here or in frame_of, so such an input keeps its present frame.
        if (!(S > 0) || !(R > 0) || !std::isfinite(R)) continue;
        const double B = input.startFrame, ratio = S / R;
        int32_t frame;
        // Modes 1 to 4 go through whole movie time units and back. With S = 600, R = 25, F = 10
        // and B = 5, modes 1 and 2 reach 360 units, frame 15; mode 3 halves F but not the start:
        // 240 units, frame 10; mode 4 quarters it: 180 units, frame 7.
        switch (input.playMode) {
            case 1:
            case 2: frame = frame_of(sat_trunc_i32(ratio * (F + B)), R, S); break;
            case 3: frame = frame_of(sat_trunc_i32(ratio * F * 0.5 + ratio * B), R, S); break;
            case 4: frame = frame_of(sat_trunc_i32(ratio * F * 0.25 + ratio * B), R, S); break;
            default:
                // The movie spread over the whole animation: its own frame
                // count across the eased time, whatever its time units.
                frame = sat_trunc_i32(double(sat_trunc_i32(eased * input.frameCount)) + B);
                break;
        }
        QZ_getFrame(static_cast<MovieInfosRecord*>(input.movie), frame, input.deinterlace, nullptr);
    }
}

// Returns the key's time; 0 means either key 0 or a refused key, which changes nothing.
double Anim_selectKey(sfuncSystem* world, short k, short) {
    AnimationRecord& anim = world->anim;
    const int count = anim.keyCount;
    if (!valid_key_count(count) || k < 0 || k >= count || !anim.keys[k].used) return 0;
    const Keyframe& key = anim.keys[k];
    set_view_from_camera(world, key_camera(key));
    world->tables.palette = key.palette;
    // The parameter triples are kept in the nodes, not in the Keyframe, so the tree is walked with
    // the key's index.
    KeyIndexData data{k, 0};
    arb_TraverseAll(world, Anim_TP_getkeyparam, &data);
    world->paramsChanged = 1;
    // Keys are evenly spaced: key 2 of 5 lies at 0.5. A single key avoids the division by zero.
    const double time = count >= 2 ? double(k) / (count - 1) : double(k);
    anim.time = time;
    Anim_PrepareMasterInputs(world, static_cast<short>(std::clamp<int32_t>(world->samplesPerCall, 0, kBlock)), time);
    anim.currentFrame = time * anim.frameCount;
    UpdateMoviePosition(world, time);
    return time;
}
