// The camera path through the keyframes' cameras: a Bezier curve (travelled
// at constant speed when asked, by arc length) or a straight path on which
// the zoom changes geometrically.
#pragma once

#include <cstdint>

#include "engine/animation/animation_record.h"
#include "platform/vec.h"

struct sfuncSystem;

// A camera: x, y the view centre, z the view half width (the zoom).
using keycam = vec3;

// Every camera the paths read has at least this half width: a half width of
// 0 or below (extrapolated by guess-next, or from a document) would make the
// logarithm, the division by it and the geometric zoom give NaN paths.
inline constexpr double kMinHalfWidth = 1e-9;

// The half width raised to the floor (NaN too).
double floored_half_width(double hw);

// A keyframe's camera, half width floored.
keycam key_camera(const Keyframe& key);
// The camera of the world's view rectangle (half width not floored).
keycam view_camera(const sfuncSystem* world);
// The view rectangle from a camera (half width floored): the same half width in x and y.
void set_view_from_camera(sfuncSystem* world, const keycam& c);
// Stores a camera in a keyframe.
void store_camera(Keyframe* key, const keycam& c);

// The camera on segment k of n keys at f.
void campath_interpolate(sfuncSystem* world, short k, short n, double f, bool loop, keycam* out);

// The camera at path time u (limited to 0..1), its distance from *prev
// (a move of one view half width and a zoom by 2^(1/1.57) count alike),
// then *prev := that camera.
double campath_EvaluateDist(sfuncSystem* world, int32_t n, double u, bool loop, keycam* prev);

// Advances the stored path position until the stored path distance reaches
// target, then refines with step/4 down to step/64.
void campath_converge(sfuncSystem* world, double target, double step, short depth, short segments, bool loop);
