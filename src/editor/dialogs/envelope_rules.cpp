/*
 * Converts keyframe envelopes between parameter values and positions in a dialog item, and does
 * the arithmetic of the envelope commands, drags and duration fields, keeping no state of its own.
 * envelope_axis and envelope_matrix build the two mappings from an item's rectangle. Hit testing
 * must get the same pair the dots were drawn with, or a click takes the wrong key. Values come out
 * of a node through load_envelope, are edited in place as plain arrays, and go back through
 * store_envelopes.
 */
#include "editor/dialogs/envelope_rules.h"

#include <algorithm>
#include <cmath>

#include "colour/bezier_curves.h"
#include "colour/vector_helpers.h"
#include "editor/dialogs/frame_rate_range.h"
#include "platform/numeric.h"

namespace {

constexpr double kWidthShare = 0.95;
constexpr double kHeightShare = 0.89;
constexpr double kHitReach = 4.0;

double middle(int16_t a, int16_t b) { return (double(a) + double(b)) / 2; }

}  // namespace

// An item from 0 to 200 gives scale 190 and offset 5, so the keys run from 5 to 195.
EnvelopeAxis envelope_axis(Rect item) {
    const double scale = (double(item.right) - item.left) * kWidthShare;
    return EnvelopeAxis{scale, middle(item.left, item.right) - 0.5 * scale};
}

dismatrix envelope_matrix(Rect item, double min, double max) {
    double lo = min, hi = max;
    // Equal limits would divide by zero below, and reversed ones would make the scale negative and
    // turn the curve upside down.
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) {
        const double centre = std::isfinite(min) ? min : 0.0;
        lo = centre - 0.5;
        hi = centre + 0.5;
    }
    // For an item from 0 to 100 and a range of 0 to 2 the scale is 44.5 and the offset 94.5: value
    // 0 lies at 94.5 and value 2 at 5.5.
    const double scale = (double(item.bottom) - item.top) * kHeightShare / (hi - lo);
    return dismatrix{scale, scale * (lo + hi) / 2 + middle(item.top, item.bottom), min, max};
}

double key_x(int k, int n, const EnvelopeAxis& axis) {
    const double t = n < 2 ? 0.0 : double(k) / (n - 1);
    return t * axis.scale + axis.offset;
}

double value_at_y(double y, const dismatrix& m) {
    const double v = m.scale != 0 ? (m.offset - y) / m.scale : m.min;
    // The maximum is tested first, as the clamp of the envelope commands does.
    if (v > m.max) return m.max;
    if (v < m.min) return m.min;
    return v;
}

double envelope_value(const double* env, int n, double t) {
    n = std::min(n, kMaxKeys);
    if (n < 2) return env[0];
    const double s = t * (n - 1);
    // With 5 keys and t = 0.6, s is 2.4, so the curve runs from key 2 to key 3 at fraction 0.4,
    // with keys 1 and 4 as neighbours. At either end the missing neighbour is the end key
    // repeated.
    const int i = std::clamp(sat_trunc_i32(std::floor(s)), 0, n - 1);
    return Bezier_lerp(env[std::max(i - 1, 0)], env[i], env[std::min(i + 1, n - 1)], env[std::min(i + 2, n - 1)],
                       s - i);
}

int envelope_key_hit(const double* env, int n, double h, double v, const EnvelopeAxis& axis, const dismatrix& m) {
    n = std::clamp(n, 0, kMaxKeys);
    for (int k = 0; k < n; ++k) {
        // The far edge is open, so two dots exactly 8 pixels apart never both claim a point; where
        // dots overlap, the lower key wins.
        const double dx = h - key_x(k, n, axis), dy = v - value_y(env[k], m);
        if (dx >= -kHitReach && dx < kHitReach && dy >= -kHitReach && dy < kHitReach) return k;
    }
    return -1;
}

void envelope_ramp(double* env, int n) {
    if (n < 1) return;
    const double ends[2] = {env[0], env[n - 1]};
    dvector_Envelope(env, n, ends, 2);
}

void envelope_reverse(double* env, int n) { dvector_Reverse(env, n); }

void envelope_smooth(double* env, int n) {
    if (n < 1) return;
    // The smoothing reads from a copy because env receives the result; n must not exceed kMaxKeys,
    // the size of that copy.
    double copy[kMaxKeys];
    std::copy(env, env + n, copy);
    smoothtable(copy, env, 1, n, false);
}

void envelope_scale(double* env, int n, double factor, const dismatrix& m) {
    dvector_Scale(env, n, factor);
    dvector_MinMax(env, n, m.min, m.max);
}

void envelope_offset(double* env, int n, double amount, const dismatrix& m) {
    dvector_Add(env, n, amount);
    dvector_MinMax(env, n, m.min, m.max);
}

void envelope_scale_step(double* env, int n, bool option, const dismatrix& m) {
    envelope_scale(env, n, option ? 0.5 : 2.0, m);
}

double scale_factor(int u) { return std::clamp(u, 0, 255) * 0.0078125; }
double offset_amount(int u) { return (std::clamp(u, 0, 255) - 128) * 0.015625; }

void load_envelope(const gfunc* node, int p, double env[kMaxKeys]) {
    for (int k = 0; k < kMaxKeys; ++k) env[k] = node->keyParams[k][p];
}

void store_envelopes(gfunc* node, const double env[3][kMaxKeys], int keys) {
    const int params = std::clamp<int>(node->paramCount, 0, 3);
    // Keys from this count on keep what the node holds, although load_envelope reads all kMaxKeys
    // of them.
    keys = std::clamp(keys, 0, kMaxKeys);
    for (int p = 0; p < params; ++p)
        for (int k = 0; k < keys; ++k) node->keyParams[k][p] = env[p][k];
}

int32_t duration_frames(int minutes, int seconds, int frames, double rate) {
    const double r = usable_frame_rate(rate);
    return sat_trunc_i32((double(minutes) * 60 + seconds) * r + frames);
}

// A rate of 25 gives 24, 29.97 gives 29 and 1 gives 0.
int duration_frame_limit(double rate) { return std::max(0, sat_trunc_i32(usable_frame_rate(rate) - 0.5)); }

double preview_frame(double elapsedMs, double rate, double firstFrame) {
    return elapsedMs * 0.001 * usable_frame_rate(rate) + firstFrame;
}

unsigned char envelope_layer(int paramCount) { return paramCount <= 1 ? 0 : paramCount == 2 ? 1 : 2; }

// The inner maximum keeps the upper bound from falling below 0 when there are no keys, which
// std::clamp does not allow; key 9 of 5 becomes 4.
int16_t clamp_selected_key(int selected, int keyCount) {
    return int16_t(std::clamp(selected, 0, std::max(0, std::min(keyCount, kMaxKeys) - 1)));
}
