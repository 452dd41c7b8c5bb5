/*
 * Converts between milliseconds, frame counts and minute:second:frame codes, and writes the codes
 * as text. msToSMPTE does the splitting; fToSMPTE and maxSMPTE first turn their input into
 * milliseconds and go through it, so rounding and the carry of a full second live in one place.
 * Nothing is kept between calls.
 */
#include "media/time_codes.h"

#include <cmath>
#include <cstdio>

#include "platform/numeric.h"

namespace {

// rate / 100 is the frames per second as a real number (2997 is 29.97).
double frames_per_second(long rate) { return double(rate) / 100.0; }

// A fraction above one half adds 1: 30.5 gives 30, 30.6 gives 31. Negative values are cut towards
// zero, as their fraction is never positive.
long round_half_down(double x) {
    const double whole = std::trunc(x);
    long r = sat_trunc_i32(whole);
    if (x - whole > 0.5) ++r;
    return r;
}

}  // namespace

long mstoframe(long ms, long rate) {
    return round_half_down(frames_per_second(rate) * double(ms) / 1000.0);
}

void msToSMPTE(TimeCode* t, long ms, long rate) {
    const long s = ms / 1000;
    const long minutes = s / 60;
    long seconds = s - 60 * minutes;
    const double fps = frames_per_second(rate);
    long frames = mstoframe(ms, rate) - sat_trunc_i32(double(60 * minutes + seconds) * fps);
    // Rounding can reach the next second: 1990 ms at rate 2500 is frame 49.75, rounded to 50; less
    // the 25 of second 1 that leaves 25, so the code becomes second 2, frame 0.
    if (fps > 0 && double(frames) >= fps) {
        seconds += 1;
        frames = 0;
    }
    t->minutes = sat_trunc_i16(double(minutes));
    t->seconds = sat_trunc_i16(double(seconds));
    t->frames = sat_trunc_i32(double(frames));
}

// The middle of a frame lands on the half that mstoframe rounds down: frame 30 at 2500 is 1220 ms,
// back to 30.5 and so to 30, which reads 0:01:05.
void fToSMPTE(TimeCode* t, long frame, long rate) {
    const double fps = frames_per_second(rate);
    // No rate gives no time: frame 0's time code rather than a division by 0.
    const long ms = fps > 0 ? sat_trunc_i32((double(frame) + 0.5) * 1000.0 / fps) : 0;
    msToSMPTE(t, ms, rate);
}

void maxSMPTE(TimeCode* t, long rate, long maxms) {
    const double fps = frames_per_second(rate);
    double ms = double(60 * long(t->minutes) + t->seconds) * 1000.0;
    if (fps > 0) ms += double(t->frames) * 1000.0 / fps;
    if (ms >= double(maxms)) ms = double(maxms);
    // The round trip also normalises the code: {0, 60, 0} is 60000 ms and comes back as {1, 0, 0}.
    msToSMPTE(t, sat_trunc_i32(ms), rate);
}

void SMPTEToString(TimeCode t, unsigned char out[256]) {
    if (!out) return;
    out[0] = 0;
    AddSMPTEToString(t, out);
}

void AddSMPTEToString(TimeCode t, unsigned char out[256]) {
    if (!out) return;
    char seconds[16], frames[16], text[48];
    const int secondsLength = std::snprintf(seconds, sizeof seconds, "%d", int(t.seconds));
    if (secondsLength == 1) std::snprintf(seconds, sizeof seconds, "0%d", int(t.seconds));
    seconds[2] = 0;  // a longer number keeps its first two characters
    std::snprintf(frames, sizeof frames, "%02d", int(t.frames));
    const int count = std::snprintf(text, sizeof text, "%d:%s:%s", int(t.minutes), seconds, frames);
    int length = out[0];
    for (int i = 0; i < count && length < 255; ++i) out[++length] = static_cast<unsigned char>(text[i]);
    out[0] = static_cast<unsigned char>(length);
}
