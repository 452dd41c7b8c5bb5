// Conversions between milliseconds, frame numbers and minutes:seconds:frames
// time codes. Rates are in hundredths of frames per second (2500 for 25,
// 2997 for 29.97).
#pragma once

#include <cstdint>

struct TimeCode {
    int16_t minutes;
    int16_t seconds;  // may read 60: a full second of frames carries into the seconds only
    int32_t frames;   // frame within the second
};

using SMPTETime = TimeCode;

// The frame shown at ms: rate/100 × ms / 1000 rounded, a fraction of exactly
// one half rounding down.
long mstoframe(long ms, long rate);

// The time code of ms.
void msToSMPTE(TimeCode* t, long ms, long rate);

// The time code of the middle of frame `frame`; a rate of 0 or less gives
// the time code of 0 ms.
void fToSMPTE(TimeCode* t, long frame, long rate);

// Brings t to at most maxms and recomputes it from the milliseconds.
void maxSMPTE(TimeCode* t, long rate, long maxms);

// The time code as "minutes:seconds:frames" into out (length-prefixed, 256
// bytes): seconds in two characters (5 as "05", a longer number cut to its
// first two), frames with a leading 0 when they have one digit. {1, 5, 3}
// gives "1:05:03", {2, 0, 123} gives "2:00:123".
void SMPTEToString(TimeCode t, unsigned char out[256]);

// The same text appended to out, which stays within 255 characters.
void AddSMPTEToString(TimeCode t, unsigned char out[256]);
