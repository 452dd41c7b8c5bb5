/*
 * Runs the window's mouse and clock commands as blocking loops that write straight into the world
 * and then ask the output for a reduced render. The drag loops poll the button, turn the pointer
 * position into a view or a value, and work from the state kept at the start, so steps do not pile
 * up. The play loops call Anim_Start, then for each picture set the time, run Anim_Paramlists and
 * preview, until stop_key answers or the animation ends. Where master inputs are used for playing,
 * the start and stop hooks bracket the loop. A null world makes each loop return false before it
 * touches anything.
 */
#include "editor/analog_commands.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "colour/palette_operations.h"
#include "editor/document_items.h"
#include "engine/animation/animation_time.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "media/time_codes.h"
#include "platform/number_text.h"
#include "platform/numeric.h"
#include "platform/pascal_string.h"

// A request to end counts as a stop key too, so a playing loop needs no separate test for its
// window closing.
bool stop_key(AnalogInput& in) {
    return in.key(kKeyEscape) || (in.key(kKeyCommand) && in.key(kKeyPeriod)) || in.key(kKeySpace) || in.clicked() ||
           in.ended();
}

void wait_key_up(AnalogInput& in, short macKey) {
    while (!in.ended() && in.key(macKey)) in.idle();
}

ViewBounds world_view(const sfuncSystem* w) { return {w->viewX0, w->viewX1, w->viewY0, w->viewY1}; }

void set_world_view(sfuncSystem* w, const ViewBounds& v) {
    w->viewX0 = v.x0, w->viewX1 = v.x1, w->viewY0 = v.y0, w->viewY1 = v.y1;
}

// The sizes are tested as well as the bounds, because two finite bounds can lie too far apart:
// −1e308 and 1e308 differ by infinity. The strict comparisons also refuse a zoom so deep that both
// bounds round to the same number.
bool view_usable(const ViewBounds& v) {
    const bool finite = std::isfinite(v.x0) && std::isfinite(v.x1) && std::isfinite(v.y0) && std::isfinite(v.y1);
    return finite && std::isfinite(v.x1 - v.x0) && std::isfinite(v.y1 - v.y0) && v.x1 > v.x0 && v.y1 > v.y0;
}

ViewBounds pan_view(const ViewBounds& s, Point start, Point now) {
    const double w = s.x1 - s.x0, h = s.y1 - s.y0;
    ViewBounds v;
    // Dividing first is exact (a power of two) and cannot overflow a wide view.
    v.x0 = s.x0 + double(start.h - now.h) / 512 * w;
    // The sign is opposite to x because the pointer's v grows downwards: 256 pixels down raise
    // both y bounds by half a height, while 256 pixels right lower both x bounds by half a width.
    v.y0 = s.y0 + double(now.v - start.v) / 512 * h;
    v.x1 = v.x0 + w;
    v.y1 = v.y0 + h;
    return v;
}

namespace {

ViewBounds about_centre(double cx, double cy, double hw, double hh) { return {cx - hw, cx + hw, cy - hh, cy + hh}; }

}  // namespace

ViewBounds zoom_drag_view(const ViewBounds& s, int xs, int x) {
    // The factor depends on the distance from the start alone: 100 pixels right give e^−1, about
    // 0.37 of the size, 100 left about 2.72 times, and back at xs it is 1 again.
    const double f = std::exp(double(xs - x) * 0.01);
    return about_centre((s.x0 + s.x1) / 2, (s.y0 + s.y1) / 2, (s.x1 - s.x0) / 2 * f, (s.y1 - s.y0) / 2 * f);
}

ViewBounds zoom_step_view(const ViewBounds& v, bool zoomIn, bool fine) {
    const double k = fine ? 0.99 : 0.964;
    const double hw = (v.x1 - v.x0) / 2, hh = (v.y1 - v.y0) / 2;
    // Zooming out divides by the same constant, so a step out undoes a step in up to rounding.
    // About 19 normal steps in halve the view (0.964^19 ≈ 0.498); fine steps need about 69.
    const double f = zoomIn ? k : 1 / k;
    return about_centre((v.x0 + v.x1) / 2, (v.y0 + v.y1) / 2, hw * f, hh * f);
}

ViewBounds wheel_view(const ViewBounds& v, bool horizontal, long delta) {
    ViewBounds n = v;
    if (horizontal) {
        const double d = double(delta) / 128 * (v.x1 - v.x0);
        n.x0 += d, n.x1 += d;
    } else {
        const double d = double(delta) / 128 * (v.y1 - v.y0);
        n.y0 -= d, n.y1 -= d;
    }
    return n;
}

namespace {

// Applies a view step unless it would make the view unusable; one beep per loop.
bool apply_view(sfuncSystem* w, const ViewBounds& v, AnalogOutput& out, bool& beeped) {
    // A refused step leaves the world at its last usable view and does not end the loop, so a
    // later step can still apply. The caller owns beeped and must keep it for the whole loop.
    if (!view_usable(v)) {
        if (!beeped) out.beep();
        beeped = true;
        return false;
    }
    set_world_view(w, v);
    out.preview();
    return true;
}

}  // namespace

bool analog_pan(sfuncSystem* w, AnalogInput& in, AnalogOutput& out, Point start) {
    if (!w) return false;
    KVarb_storeUndo(w, 4);
    const ViewBounds s = world_view(w);
    Point last = start, p = start;
    bool moved = false, beeped = false;
    while (in.button(&p)) {
        // Without movement the view would come out the same, so no render is spent on it.
        if (p.h == last.h && p.v == last.v) continue;
        last = p;
        // The step must stand left of the ||: the other way round, the first success would
        // short-circuit every later step and the view would stop following the mouse.
        moved = apply_view(w, pan_view(s, start, p), out, beeped) || moved;
    }
    return moved;
}

bool analog_zoom_drag(sfuncSystem* w, AnalogInput& in, AnalogOutput& out, Point start) {
    if (!w) return false;
    KVarb_storeUndo(w, 4);
    const ViewBounds s = world_view(w);
    Point p = start;
    int lastX = start.h;
    bool changed = false, beeped = false;
    while (in.button(&p)) {
        // Only horizontal movement zooms; a purely vertical one is ignored.
        if (p.h == lastX) continue;
        lastX = p.h;
        changed = apply_view(w, zoom_drag_view(s, start.h, p.h), out, beeped) || changed;
    }
    return changed;
}

bool analog_zoom_continuous(sfuncSystem* w, AnalogInput& in, AnalogOutput& out, bool zoomIn) {
    if (!w) return false;
    KVarb_storeUndo(w, 4);
    bool changed = false, beeped = false;
    Point p;
    const short arrow = zoomIn ? kKeyUpArrow : kKeyDownArrow;
    do {
        // The view is read back from the world each time, so these steps compound, and Option can
        // change the speed while the zoom runs. The loop tests at its end, so even a click already
        // released gives one step.
        changed = apply_view(w, zoom_step_view(world_view(w), zoomIn, in.option()), out, beeped) || changed;
    } while (!in.ended() && (in.button(&p) || in.key(arrow)));
    wait_key_up(in, kKeyCommand);
    return changed;
}

bool analog_length(sfuncSystem* w, AnalogInput& in, AnalogOutput& out, Point start) {
    if (!w) return false;
    const double r = w->anim.frameRate;
    // Without a usable rate there is no second to count in.
    if (!(r > 0) || !std::isfinite(r)) {
        out.beep();
        return false;
    }
    const double c0 = w->anim.frameCount;
    // One second is rounded up to whole frames, 30 for a rate of 29.97, and is at least one frame;
    // it is the lower limit for the new length.
    const int32_t oneSecond = std::max<int32_t>(1, sat_trunc_i32(std::ceil(r)));
    DragValue value{256, start.h, 0, 512};
    Point p = start;
    int last = 256;
    bool changed = false;
    while (in.button(&p)) {
        int side = 0;
        const int v = value.at(p.h, &side);
        if (v == last && side == 0) continue;
        last = v;
        double d = side < 0 ? -256 : side > 0 ? 256 : v - 256;
        if (d == 0) continue;
        // Here d turns into seconds: half a second for each unit of the drag value, or a thirtieth
        // with Option.
        d = in.option() ? d / 30 : d * 0.5;
        // Counted from the length at the start: with 250 frames at rate 25, a value of 276 gives d
        // = 10 s, so (10 + 10) · 25 = 500 frames.
        w->anim.frameCount = std::max(oneSecond, sat_trunc_i32((c0 / r + d) * r));
        changed = true;
        unsigned char text[256];
        pstring_from_c(text, duration_text(w->anim.frameCount, r).c_str());
        out.helpText(text);
    }
    return changed;
}

bool analog_palette(sfuncSystem* w, AnalogInput& in, AnalogOutput& out, Point start, bool hueDrag) {
    if (!w) return false;
    KVarb_storeUndo(w, 5);
    // This copy is the source of every transform as well as the palette put back at the start
    // value, so it must not change during the drag.
    const cpalette kept = w->tables.palette;
    const int startValue = hueDrag ? 0 : 128;
    DragValue value{startValue, start.h, 0, 255};
    Point p = start;
    int last = startValue;
    bool changed = false;
    while (in.button(&p)) {
        const int v = value.at(p.h);
        if (v == last) continue;
        last = v;
        // Option is looked at on each step, so pressing it during the drag swaps the operation at
        // the next change of value. The new one replaces the old rather than adding to it, since
        // both start from the kept palette.
        const short op = hueDrag ? (in.option() ? kPaletteSaturation : kPaletteHue)
                                 : (in.option() ? kPaletteSmooth : kPaletteContrast);
        // Back at the start the palette is the one kept, exactly: the
        // colour conversions of a transform are not lossless.
        if (v == startValue)
            w->tables.palette = kept;
        else
            transform_cpalette(&kept, &w->tables.palette, op, v);
        out.preview();
        changed = true;
    }
    return changed;
}

MasterInputHooks gMasterInputHooks;

void time_text(const sfuncSystem* w, double t, unsigned char out[256]) {
    pstring_from_c(out, "Key Time ");
    // With several keys t is spread over the gaps between them: 5 keys and t = 0.5 show 2. With
    // one key or none, t itself is shown.
    const double key = w->anim.keyCount > 1 ? (w->anim.keyCount - 1) * t : t;
    unsigned char number[256];
    CExToStr(&key, 4, number);
    ConcatPString(out, number, 256);
    pstring_from_c(number, " Time ");
    ConcatPString(out, number, 256);
    time_code_text(w, t, number);
    ConcatPString(out, number, 256);
}

void time_code_text(const sfuncSystem* w, double t, unsigned char out[256]) {
    // The string is length-prefixed, so a zero first byte empties it before the time code is
    // added.
    out[0] = 0;
    TimeCode code;
    // The rate is passed in hundredths, 25 as 2500.
    fToSMPTE(&code, sat_trunc_i32(w->anim.frameCount * t), sat_trunc_i32(w->anim.frameRate * 100));
    AddSMPTEToString(code, out);
}

// The play loops that call this need it before their first stop test: the click or space bar that
// started them is itself a stop key and would end them at once.
void wait_release(AnalogInput& in) {
    Point p;
    while (!in.ended() && (in.button(&p) || in.key(kKeySpace))) in.idle();
}

namespace {

void start_inputs(sfuncSystem* w) {
    if (gMasterInputHooks.start) gMasterInputHooks.start(w);
}
void stop_inputs(sfuncSystem* w) {
    if (gMasterInputHooks.stop) gMasterInputHooks.stop(w);
}
void read_inputs(sfuncSystem* w, double seconds) {
    if (gMasterInputHooks.read) gMasterInputHooks.read(w, seconds);
}

// The last keyframe's palette (or the first's) after playing or scrubbing.
void key_palette(sfuncSystem* w, bool last) {
    // The clamp keeps the index inside the key array whatever the stored count says; with fewer
    // than two keys the palette is left alone.
    const int n = std::clamp<int>(w->anim.keyCount, 0, kMaxKeys);
    if (n > 1) w->tables.palette = w->anim.keys[last ? n - 1 : 0].palette;
}

}  // namespace

bool analog_play_keys(sfuncSystem* w, AnalogInput& in, AnalogOutput& out, double* animPosition) {
    if (!w) return false;
    const double rate = w->anim.frameRate;
    const int32_t frames = w->anim.frameCount;
    // Nothing to play: no frame to reach, no second to count.
    if (frames <= 0 || !(rate > 0) || !std::isfinite(rate)) return false;
    KVarb_storeUndo(w, 2);
    Anim_Start(w, 1, 1);
    start_inputs(w);
    wait_release(in);
    // The clock starts after the release, so the time the button was held does not count as
    // played.
    const double t0 = in.millis();
    if (w->masterInputMode == 1) {
        do {
            Anim_SetTime_fromframe(w, true, w->anim.currentFrame);
            const double elapsed = in.millis() - t0;
            read_inputs(w, elapsed * 0.001);
            Anim_Paramlists(w, 1, 1, 8, 1);
            out.preview();
            // The remainder makes the animation loop: after 12 s at rate 25 with 250 frames, 300
            // becomes frame 50.
            w->anim.currentFrame = std::fmod(elapsed * 0.001 * rate, double(frames));
            out.showTime(w->anim.time);
        } while (!stop_key(in));
    } else {
        double elapsed = 0;
        do {
            // The frame follows the clock, not the number of pictures, so a slow preview skips
            // frames instead of stretching the animation.
            Anim_SetTime_fromframe(w, true, elapsed * 0.001 * rate);
            Anim_Paramlists(w, 1, 1, 8, 1);
            out.preview();
            out.showTime(w->anim.time);
            elapsed = in.millis() - t0;
        } while (!stop_key(in) && w->anim.time < 1.0 && w->anim.currentFrame < frames);
        *animPosition = w->anim.currentFrame / frames;
        // Stopping within the last twentieth counts as reaching the end and takes the last key's
        // palette.
        if (w->anim.time >= 0.95) key_palette(w, true);
    }
    // Both branches come through here, so each start of the inputs is paired with a stop.
    stop_inputs(w);
    return true;
}

bool analog_play_beside_sound(sfuncSystem* w, AnalogInput& in, AnalogOutput& out, short playMode,
                              double* animPosition) {
    if (!w) return false;
    const double rate = w->anim.frameRate;
    const int32_t frames = w->anim.frameCount;
    if (frames <= 0 || !(rate > 0) || !std::isfinite(rate)) return false;
    const bool keys = playMode == 1;
    Anim_Start(w, playMode, 1);
    const double t0 = in.millis();
    double elapsed = 0;
    do {
        Anim_SetTime_fromframe(w, keys, elapsed * 0.001 * rate);
        Anim_Paramlists(w, playMode, 1, 8, 1);
        out.preview();
        out.showTime(w->anim.time);
        // Measured after the preview, so the first picture is frame 0 and the next accounts for
        // the render: 100 ms at rate 25 advance 2.5 frames.
        elapsed = in.millis() - t0;
    } while (!stop_key(in) && w->anim.currentFrame < frames);
    *animPosition = w->anim.currentFrame / frames;
    return true;
}

bool analog_play_random(sfuncSystem* w, AnalogInput& in, AnalogOutput& out) {
    if (!w) return false;
    KVarb_storeUndo(w, 2);
    Anim_Start(w, 0, 1);
    start_inputs(w);
    wait_release(in);
    const double rate = w->anim.frameRate > 0 ? w->anim.frameRate : 1.0;
    do {
        // Input time comes from the frame counter, not the clock: frame 50 at rate 25 reads second
        // 2 however long the previews took.
        read_inputs(w, w->anim.currentFrame / rate);
        Anim_SetTime_fromframe(w, false, w->anim.currentFrame);
        Anim_Paramlists(w, 0, 1, 8, 1);
        out.preview();
        out.showTime(w->anim.time);
        w->anim.currentFrame += 1;
    } while (!stop_key(in));
    stop_inputs(w);
    return true;
}

bool analog_scrub_keys(sfuncSystem* w, AnalogInput& in, AnalogOutput& out, Point start, double* animPosition) {
    if (!w) return false;
    KVarb_storeUndo(w, 2);
    Anim_Start(w, 1, 0);
    // The incoming position is clamped and mapped to the 256 drag steps, 0.5 to 127, so the drag
    // goes on from where the animation stood.
    DragValue value{sat_trunc_i32(std::clamp(*animPosition, 0.0, 1.0) * 255), start.h, 0, 255};
    Point p = start;
    int last = value.base;
    bool changed = false;
    while (in.button(&p)) {
        const int v = value.at(p.h);
        if (v == last) continue;
        last = v;
        const double t = v / 255.0;
        *animPosition = t;
        w->anim.time = t;
        w->anim.pathPosition = w->anim.pathDistance = 0;
        w->anim.currentFrame = t * w->anim.frameCount;
        // The inputs are read before Anim_Paramlists runs, as in the play loops; the rate test
        // guards the division.
        if (w->masterInputMode == 1 && w->anim.frameRate > 0) read_inputs(w, w->anim.currentFrame / w->anim.frameRate);
        Anim_Paramlists(w, 1, 0, 8, 1);
        out.preview();
        out.showTime(t);
        changed = true;
    }
    // Releasing at the very end takes the last key's palette, at value 0 or 1 the first key's;
    // anywhere between, the palette is not replaced here.
    if (last == 255) key_palette(w, true);
    else if (last < 2) key_palette(w, false);
    return changed;
}

bool analog_scrub_random(sfuncSystem* w, AnalogInput& in, AnalogOutput& out, Point start) {
    if (!w) return false;
    KVarb_storeUndo(w, 2);
    Anim_Start(w, 0, 0);
    const double t0 = w->randomPathTime;
    DragValue value{200, start.h, 0, 400};
    Point p = start;
    int last = 200;
    bool changed = false;
    while (in.button(&p)) {
        const int v = value.at(p.h);
        if (v == last) continue;
        last = v;
        const double step = in.option() ? 1.0 / 1024 : 0.25;
        // The whole offset is rescaled from t0: value 240 means t0 + 10, or about t0 + 0.04 with
        // Option. Time stops at 0 on the way back.
        const double t = std::max(0.0, t0 + (v - 200) * step);
        w->randomPathTime = t;
        w->anim.time = t;
        // Keeps the frame counter in step with the path time: 2π of t corresponds to ten times
        // timeCyclePeriod.
        w->anim.currentFrame = t * w->timeCyclePeriod * 5 / std::numbers::pi;
        Anim_Paramlists(w, 0, 0, 8, 1);
        out.preview();
        unsigned char text[256];
        CExToStr(&t, 4, text);
        out.helpText(text);
        changed = true;
    }
    return changed;
}
