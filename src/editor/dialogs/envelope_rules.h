// The keyframe parameters dialog apart from its window: how an envelope (one
// parameter's value at every keyframe) maps onto its item, the smooth curve
// through the keys, which key a click takes, the whole-envelope commands,
// the scale and offset drags and the duration fields.
#pragma once

#include <cstdint>

#include "editor/drag_value.h"
#include "engine/core/node.h"
#include "platform/geometry.h"

// One envelope's vertical mapping: a value v is drawn at offset − v × scale;
// min and max are the parameter's range, which edits are kept inside.
struct dismatrix {
    double scale;
    double offset;
    double min;
    double max;
};

// The horizontal mapping shared by the envelopes: key k of n at
// k / (n − 1) × scale + offset.
struct EnvelopeAxis {
    double scale;
    double offset;
};

// Keys span 95 % of the first envelope item's width.
EnvelopeAxis envelope_axis(Rect firstItem);
// The range fills 89 % of the item's height, centred; a range that is empty,
// upside down or not finite is drawn as min ± 0.5 (the range itself kept).
dismatrix envelope_matrix(Rect item, double min, double max);

// Where key k of n is drawn across; one key or none sits at the left end.
double key_x(int k, int n, const EnvelopeAxis& axis);
inline double value_y(double v, const dismatrix& m) { return m.offset - v * m.scale; }
// The value under y, kept inside [min, max].
double value_at_y(double y, const dismatrix& m);

// The curve through the n keys at t (0..1); fewer than two keys: key 0.
double envelope_value(const double* env, int n, double t);

// The first key whose dot is within −4 (inclusive) to +4 (exclusive) pixels
// of the point in both directions, or −1.
int envelope_key_hit(const double* env, int n, double h, double v, const EnvelopeAxis& axis, const dismatrix& m);

// Commands on the active envelope (n keys).
void envelope_ramp(double* env, int n);
void envelope_reverse(double* env, int n);
void envelope_smooth(double* env, int n);
// Shift-scale: × 2, or × 0.5 with Option, then kept in the range.
void envelope_scale_step(double* env, int n, bool option, const dismatrix& m);
// The drags of commands 7 and 8: base 128 at the press, 0..255, re-anchoring
// at the ends. Factor u / 128 (1 without moving), amount u / 64 − 2 (0).
double scale_factor(int u);
double offset_amount(int u);
void envelope_scale(double* env, int n, double factor, const dismatrix& m);
void envelope_offset(double* env, int n, double amount, const dismatrix& m);

// The node's key values of parameter p for keys 0..15 (the envelopes), and back.
void load_envelope(const gfunc* node, int p, double env[kMaxKeys]);
void store_envelopes(gfunc* node, const double env[3][kMaxKeys], int keys);

// The duration fields at the frame rate (brought into 1..60 first): frames,
// truncated. 1:00 and 0 frames at 25 frames per second is 1,500.
int32_t duration_frames(int minutes, int seconds, int frames, double rate);
// The largest frame the frames field takes.
int duration_frame_limit(double rate);
// The frame the preview shows after elapsed milliseconds.
double preview_frame(double elapsedMs, double rate, double firstFrame);

// Layer 0 for one parameter, 1 for two, 2 for three.
unsigned char envelope_layer(int paramCount);
// Envelope i (0..2) takes clicks only when the node has that parameter.
inline bool envelope_takes_clicks(int envelope, int paramCount) { return envelope == 0 || envelope < paramCount; }
// A key may be deleted only when two keys remain.
inline bool key_may_be_deleted(int keyCount) { return keyCount > 2; }
// The selected key kept on a key there is.
int16_t clamp_selected_key(int selected, int keyCount);
