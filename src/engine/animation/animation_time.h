// Animation time and the preparation of one frame: the time setters, the
// start of a run, the master inputs that depend on time, the positions of
// movie inputs and the per-frame entry point. Main thread only, before the
// render bands start.
#pragma once

#include <cstdint>

struct AnimationRecord;
struct sfuncSystem;

// The animation's length in seconds (frame count ÷ frame rate): what playback
// and the movie export run for; 0 for a frame rate that is not above 0.
double animation_seconds(const AnimationRecord& anim);

// Time := frame / frame count when normalised, else frame·π / (5 · time-cycle
// period) + time offset; current frame := frame. A frame count or period of
// 0 or below gives time 0 or the offset; a frame that is not finite counts as 0.
void Anim_SetTime_fromframe(sfuncSystem* world, bool normalised, double frame);

// Time := the value given (0 when it is not finite); the frame is left alone.
void Anim_SetTime_fromlerp(sfuncSystem* world, double time);

// Starts a run in the given animation mode: key 0 selected, the camera path
// measured for constant speed, time 0. A third argument of some callers is
// accepted and unused.
void Anim_Start(sfuncSystem* world, short mode, short unused = 0);

// Prepares one frame for the current time (master inputs, keys or random
// motion, movie positions, evaluation preparation); returns the result of
// the evaluation preparation.
int Anim_Paramlists(sfuncSystem* world, short mode, short realtime, short samples, short prepareFlag);

// Fills the time-dependent master inputs of lane 0 (samples 0..samples−1),
// then copies lane 0's record into lanes 1 to 7.
void Anim_PrepareMasterInputs(sfuncSystem* world, short samples, double time);

// Brings every used movie input to the frame of the current time.
void UpdateMoviePosition(sfuncSystem* world, double time);

// Puts the world into keyframe k (0..count−1, used): view, palette, unlocked
// parameters, master inputs and movie positions. Returns the key's time, or
// 0 (changing nothing) for a key that is not there. A third argument of
// some callers is accepted and unused.
double Anim_selectKey(sfuncSystem* world, short k, short unused = 0);
