/*
 * Turns the cameras of the keyframes into one camera at a path time, and finds the path time that
 * lies at a wanted distance along the path. campath_interpolate works out a point,
 * campath_EvaluateDist measures the step from the previous point to it, and campath_converge adds
 * up such steps. The running position and distance stay in the animation record between calls, so
 * a search resumes where the last one stopped and only moves forward.
 */
#include "engine/animation/camera_path.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/key_segments.h"
#include "engine/animation/keyframe_store.h"
#include "engine/core/world.h"

double floored_half_width(double hw) { return hw > kMinHalfWidth ? hw : kMinHalfWidth; }

keycam key_camera(const Keyframe& key) { return {key.centreX, key.centreY, floored_half_width(key.halfWidth)}; }

keycam view_camera(const sfuncSystem* world) {
    return {(world->viewX0 + world->viewX1) / 2, (world->viewY0 + world->viewY1) / 2,
            (world->viewX1 - world->viewX0) / 2};
}

void set_view_from_camera(sfuncSystem* world, const keycam& c) {
    const double hw = floored_half_width(c.z);
    world->viewX0 = c.x - hw;
    world->viewX1 = c.x + hw;
    world->viewY0 = c.y - hw;
    world->viewY1 = c.y + hw;
}

void store_camera(Keyframe* key, const keycam& c) {
    key->centreX = c.x;
    key->centreY = c.y;
    key->halfWidth = c.z;
}

void campath_interpolate(sfuncSystem* world, short k, short n, double f, bool loop, keycam* out) {
    const AnimationRecord& anim = world->anim;
    n = static_cast<short>(std::clamp<int>(n, 1, kMaxKeys));
    // Cameras indexed by key: a repeated end key is the same object.
    keycam cams[kMaxKeys];
    for (int i = 0; i < n; ++i) cams[i] = key_camera(anim.keys[i]);
    const KeySegment s = segment_indexes(k, n, loop);
    // Constant speed takes the Bezier curve even when the straight path is set as well.
    if (!anim.straightPath || anim.constantSpeed) {
        *out = segment_point(cams, s, f);
        return;
    }
    const keycam &p1 = cams[s.i1], &p2 = cams[s.i2];
    if (f >= 1) {
        *out = p2;
        return;
    }
    // The half width follows z1^(1−f)·z2^f exactly and the centre moves in
    // proportion to the zoom change.
    const double z1 = p1.z, z2 = p2.z;
    // From half width 4 to 1 at f 0.5 the wanted half width is 2, so g = (4 − 2) / 3 ≈ 0.667.
    // Equal half widths would divide by 0, so they use f itself.
    const double g = z1 == z2 ? f : (z1 - std::pow(z1, 1 - f) * std::pow(z2, f)) / (z1 - z2);
    *out = {p1.x + g * (p2.x - p1.x), p1.y + g * (p2.y - p1.y), p1.z + g * (p2.z - p1.z)};
}

double campath_EvaluateDist(sfuncSystem* world, int32_t n, double u, bool loop, keycam* prev) {
    if (n < 1 || n > kMaxKeys) return 0;
    int k;
    double f;
    // A loop has one segment more, from the last key back to the first.
    segment_at(std::min(u, 1.0), loop ? n : n - 1, &k, &f);
    keycam c;
    campath_interpolate(world, static_cast<short>(k), static_cast<short>(n), f, loop, &c);
    const double hw = floored_half_width(c.z), hwPrev = floored_half_width(prev->z);
    const double dz = (1.57 / std::log(2.0)) * std::log(hw / hwPrev);
    const double dx = (c.x - prev->x) / hw;
    const double dy = (c.y - prev->y) / hw;
    *prev = c;
    return std::sqrt(dz * dz + dx * dx + dy * dy);
}

void campath_converge(sfuncSystem* world, double target, double step, short depth, short segments, bool loop) {
    // A step that cannot advance would never end the search.
    if (!(step > 0) || !std::isfinite(step)) return;
    AnimationRecord& anim = world->anim;
    double t = anim.pathPosition, distance = anim.pathDistance;
    if (t < 1 && distance < target) {
        int k;
        double f;
        segment_at(t, segments, &k, &f);
        keycam c;
        campath_interpolate(world, static_cast<short>(k), anim.keyCount, f, loop, &c);
        double next;
        do {
            t += step;
            next = distance + campath_EvaluateDist(world, anim.keyCount, t, loop, &c);
            distance = next;
            // Only a position that does not pass the target is stored, so after an overshoot the
            // next search, with a quarter of the step, restarts just before the target.
            if (next <= target) {
                anim.pathPosition = t;
                anim.pathDistance = next;
            }
        } while (next < target && t < 1);
    }
    if (depth <= 2) campath_converge(world, target, step / 4, static_cast<short>(depth + 1), segments, loop);
}
