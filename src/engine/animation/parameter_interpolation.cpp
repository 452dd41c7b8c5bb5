/*
 * Sets view, palette and node parameters from the keyframes for a given time, or moves the
 * parameters alone by noise. Anim_lerpframe turns the time into a segment and a local parameter,
 * after easing and constant speed, and hands the same pair to the camera path and to
 * params_interpolate, which sends a visitor through the nodes. tp_timerandomParamlist is the other
 * source: it moves sliders around their defaults and needs no keys. Damped motion builds on the
 * values already there, so its result depends on the frames before.
 */
#include "engine/animation/parameter_interpolation.h"

#include <algorithm>
#include <cmath>

#include "colour/palette_operations.h"
#include "engine/animation/camera_path.h"
#include "engine/core/handler_messages.h"
#include "engine/animation/key_segments.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "noise/value_noise.h"

namespace {

// Each step closes a tenth of the gap, so about 35% of it is left after 10 frames; the lag depends
// on the number of frames, not on seconds.
constexpr double kDamping = 0.1;        // parameters move a tenth of the way per frame
constexpr double kCameraDamping = 0.066;
// Damped time reaches its end at u ≈ 0.893, which leaves the last frames for closing in on the
// final key.
constexpr double kDampedTimeScale = 1.12;
constexpr double kRandomSpread = 0.0005859375;  // ±512 noise steps ≈ ±0.3 of the slider
constexpr double kNodeOffsetStep = 7.0;

bool locked(const gfunc* node, int p) { return (node->lockMask & (1u << p)) != 0; }

}  // namespace

void params_interpolate(sfuncSystem* world, short k, short n, double f, bool loop, short damped) {
    if (n < 1 || n > kMaxKeys) return;
    const KeySegment s = segment_indexes(k, n, loop);
    BezierParamData data{f, s.i0, s.i1, s.i2, s.i3, damped};
    arb_TraverseAll(world, tp_bezieraramlist, &data);
    const AnimationRecord& anim = world->anim;
    // The palette takes f directly, even when the parameters are damped.
    lerp_cpalette(&anim.keys[s.i1].palette, &anim.keys[s.i2].palette, &world->tables.palette, f);
}

int tp_bezieraramlist(smalltree*, gfunc* node, void* data) {
    const auto* d = static_cast<const BezierParamData*>(data);
    if (node->paramCount == 0) return 0;
    // The four key triples, indexed so that a repeated key is the same object.
    const short idx[4] = {d->i0, d->i1, d->i2, d->i3};
    vec3 points[4];
    for (int j = 0; j < 4; ++j) {
        const double* t = node->keyParams[std::clamp<int>(idx[j], 0, kMaxKeys - 1)];
        points[j] = {t[0], t[1], t[2]};
    }
    // Keys 0, 0, 1, 2 become points 1, 1, 2, 3: control_params recognises an absent neighbour by
    // its address, which separate copies would hide.
    const KeySegment local{static_cast<short>(d->i0 == d->i1 ? 1 : 0), 1, 2, static_cast<short>(d->i3 == d->i2 ? 2 : 3)};
    const vec3 b = segment_point(points, local, d->f);
    const double value[kParams] = {b.x, b.y, b.z};
    for (int p = 0; p < kParams; ++p) {
        if (locked(node, p)) continue;
        node->params[p] = d->damped ? node->params[p] + kDamping * (value[p] - node->params[p]) : value[p];
    }
    return 0;
}

int tp_timerandomParamlist(smalltree*, gfunc* node, void* data) {
    auto* d = static_cast<RandomMotionData*>(data);
    if (node->paramCount == 0 || !d->world) return 0;
    if (component_has(node, kFactNoRandomMotion)) return 0;
    // The defaults are read from a copy: message 6 also resets the option
    // bytes and kinds, which must stay as the user chose them.
    gfunc defaults = *node;
    SendHandlerMessage(&defaults, kMsgDefaults);
    double def[kParams] = {0, 0, 0}, cur[kParams] = {0, 0, 0};
    SendHandlerMessage(&defaults, kMsgReadSliders, &def[0], &def[1], &def[2]);
    SendHandlerMessage(node, kMsgReadSliders, &cur[0], &cur[1], &cur[2]);

    const KVtables* tables = &d->world->tables;
    const double o = d->offset;
    double next[kParams] = {cur[0], cur[1], cur[2]};
    auto wander = [&](int p, double at) {
        // Noise 768 with a default slider of 0.5 gives 0.5 + 256 · 0.0005859375 = 0.65.
        const double v = def[p] + (frandom1D(tables, at) - 512) * kRandomSpread;
        next[p] = v > 1 ? 1 : v > 0 ? v : 0;
    };
    if (!locked(node, 0)) wander(0, o);
    if (node->id != kHolderId && !component_has(node, kFactRandomMotionP1)) {
        // The added 2.3 and 15.6 read the noise at other places, so the three sliders do not move
        // in step.
        if (node->paramCount > 1 && !locked(node, 1)) wander(1, o + 2.3);
        if (node->paramCount > 2 && !locked(node, 2)) wander(2, o + 15.6);
    }
    if (d->damped)
        for (int p = 0; p < kParams; ++p) next[p] = cur[p] + kDamping * (next[p] - cur[p]);
    const double keep[kParams] = {node->params[0], node->params[1], node->params[2]};
    SendHandlerMessage(node, kMsgSetFromSliders, &next[0], &next[1], &next[2]);
    // The slider round trip need not give back a locked value bit for bit.
    for (int p = 0; p < kParams; ++p)
        if (locked(node, p)) node->params[p] = keep[p];
    // Nodes that returned early do not advance the offset, so the noise a node gets depends on
    // which nodes were visited before it.
    d->offset += kNodeOffsetStep;
    return 0;
}

void Anim_lerpframe(sfuncSystem* world, short n, double u, bool loop, bool realtime) {
    if (n < 2 || n > kMaxKeys) return;
    AnimationRecord& anim = world->anim;
    if (!std::isfinite(u)) u = 0;
    u = std::clamp(u, 0.0, 1.0);
    // The frame at u 0 is not damped, so unlocked parameters start exactly on the first key.
    const bool damped = realtime && anim.follow && u > 0;
    const int m = loop ? n : n - 1;
    double v = damped ? std::min(kDampedTimeScale * u, 1.0) : u;
    v = anim_ease(v, anim.easing);
    double position = v;
    if (anim.constantSpeed && anim.pathLength > 0) {
        const double target = anim.pathLength * v;
        // At the full length the end is set directly; below it the search continues from the
        // stored position, which must belong to the same path as the measured length.
        if (target >= anim.pathLength) {
            anim.pathPosition = 1;
        } else {
            campath_converge(world, target, 1.0 / 32768, 0, static_cast<short>(m), loop);
            anim.pathPosition = std::min(anim.pathPosition, 1.0);
        }
        position = anim.pathPosition;
    }
    int k;
    double f;
    segment_at(position, m, &k, &f);
    keycam c;
    campath_interpolate(world, static_cast<short>(k), n, f, loop, &c);
    params_interpolate(world, static_cast<short>(k), n, f, loop, damped);
    if (damped) {
        // The stored camera is both the start of this step and its result, so it must hold a
        // camera before the first damped frame.
        const keycam cur{anim.camera[0], anim.camera[1], floored_half_width(anim.camera[2])};
        c = {cur.x + kCameraDamping * (c.x - cur.x), cur.y + kCameraDamping * (c.y - cur.y),
             cur.z + kCameraDamping * (c.z - cur.z)};
        anim.camera[0] = c.x;
        anim.camera[1] = c.y;
        anim.camera[2] = c.z;
    }
    set_view_from_camera(world, c);
}
