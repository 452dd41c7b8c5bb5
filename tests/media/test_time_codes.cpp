/*
 * Checks the conversions between milliseconds, frame counts and minute, second and frame time
 * codes, the writing of time codes as text, and the choice, recognition and size rounding of video
 * formats. The time functions take the rate in hundredths of a frame per second, so 2500 means 25
 * fps, while a format record holds a plain double such as 25.0. Records and buffers are built
 * afresh inside each test, so no state passes from one to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "media/time_codes.h"
#include "engine/evaluation/video_format.h"

// The frame is ms × rate / 100,000, rounded: 21 ms at 2500 is 0.525 and gives 1, while 1000 ms at
// 2997 is 29.97 and gives 30.
TEST(TimeCodes, FramesOfMilliseconds) {
    struct Case { long ms, rate, frame; };
    const Case cases[] = {
        {1000, 2500, 25}, {20, 2500, 0}, {21, 2500, 1},   // one half rounds down
        {1000, 2997, 30}, {59990, 2500, 1500}, {0, 2500, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(mstoframe(c.ms, c.rate), c.frame) << c.ms << " at " << c.rate;
}

TEST(TimeCodes, TimeCodesOfFramesAndMilliseconds) {
    TimeCode t{};
    fToSMPTE(&t, 25, 2500);
    EXPECT_EQ(t.minutes, 0); EXPECT_EQ(t.seconds, 1); EXPECT_EQ(t.frames, 0);
    fToSMPTE(&t, 24, 2500);
    EXPECT_EQ(t.minutes, 0); EXPECT_EQ(t.seconds, 0); EXPECT_EQ(t.frames, 24);
    // 1499.75 frames round to 1500, less 59 s × 25: a full second carries
    // into the seconds only, which then read 60.
    msToSMPTE(&t, 59990, 2500);
    EXPECT_EQ(t.minutes, 0); EXPECT_EQ(t.seconds, 60); EXPECT_EQ(t.frames, 0);
    msToSMPTE(&t, 125000, 2500);
    EXPECT_EQ(t.minutes, 2); EXPECT_EQ(t.seconds, 5); EXPECT_EQ(t.frames, 0);
    // The whole second takes 29 of the 50 frames at 29.97 fps, which leaves 21.
    fToSMPTE(&t, 50, 2997);
    EXPECT_EQ(t.seconds, 1); EXPECT_EQ(t.frames, 21);
    fToSMPTE(&t, 10, 0);  // no rate: time code 0, no division by zero
    EXPECT_EQ(t.minutes, 0); EXPECT_EQ(t.seconds, 0); EXPECT_EQ(t.frames, 0);
}

TEST(TimeCodes, MaxClampsToTheLimit) {
    TimeCode t{3, 10, 5};
    maxSMPTE(&t, 2500, 61000);
    EXPECT_EQ(t.minutes, 1); EXPECT_EQ(t.seconds, 1); EXPECT_EQ(t.frames, 0);
    TimeCode u{0, 2, 12};
    maxSMPTE(&u, 2500, 61000);  // under the limit: unchanged
    EXPECT_EQ(u.minutes, 0); EXPECT_EQ(u.seconds, 2); EXPECT_EQ(u.frames, 12);
}

TEST(VideoFormat, ChoosingAStandardFormat) {
    struct Case { short index; double rateBefore, rateAfter; int16_t w, h, dw, dh; short result; };
    const Case cases[] = {
        {12, 0.0, 25.0, 1024, 576, 1024, 576, 1},
        {13, 29.97, 24.0, 960, 540, 960, 540, 1},
        {13, 25.0, 25.0, 960, 540, 960, 540, 1},
        {6, 0.0, 0.0, 640, 480, 640, 480, 1},        // 0 stays 0
        {6, 25.0, 29.97, 640, 480, 640, 480, 1},
        {9, 30.0, 25.0, 720, 576, 768, 576, 1},      // anamorphic
        {10, 25.0, 29.97, 720, 480, 864, 486, 1},
        {2, 12.0, 12.0, 320, 240, 320, 240, 1},
        {0, 12.0, 12.0, 100, 50, 90, 40, 0},         // custom: nothing changes
        {19, 12.0, 12.0, 100, 50, 100, 50, 1},       // beyond the table: no table read
        {-3, 12.0, 12.0, 100, 50, 100, 50, 1},
        {32767, 12.0, 12.0, 100, 50, 100, 50, 1},
    };
    for (const Case& c : cases) {
        // The display size starts at 90 × 40, unlike the picture's 100 × 50, so index 0, which
        // leaves it alone, can be told from 19, −3 and 32767, which set it to the picture size.
        VideoFormatRecord f{0, 0, 100, 50, 90, 40, c.rateBefore, 0, 0};
        EXPECT_EQ(GetSTDVideoFormatInfos(&f, c.index), c.result) << c.index;
        EXPECT_EQ(f.stdIndex, c.index);
        EXPECT_EQ(f.frameRate, c.rateAfter) << c.index;
        EXPECT_EQ(f.width, c.w); EXPECT_EQ(f.height, c.h);
        EXPECT_EQ(f.displayWidth, c.dw) << c.index; EXPECT_EQ(f.displayHeight, c.dh) << c.index;
    }
}

TEST(VideoFormat, RateDecidesBetweenTheFullHdFormats) {
    VideoFormatRecord f{};
    GetSTDVideoFormatInfos(&f, 15);
    f.frameRate = 29.97;
    EXPECT_EQ(FindSTDVideoFormatIndex(&f), 15);
    f.frameRate = 25.0;
    EXPECT_EQ(FindSTDVideoFormatIndex(&f), 16);
}

TEST(VideoFormat, CustomWidthsRoundToEight) {
    struct Case { short index; int16_t w, wAfter; short result; };
    // 723 / 8 is 90.375 and falls to 90 × 8; 724 / 8 is 90.5 and rises to 91 × 8. 32767 must go
    // down, as 32768 does not fit an int16_t.
    const Case cases[] = {{0, 723, 720, 1}, {0, 724, 728, 1}, {0, 32767, 32760, 1}, {2, 723, 723, 0}};
    for (const Case& c : cases) {
        VideoFormatRecord f{0, c.index, c.w, 300, 10, 10, 25.0, 0, 0};
        EXPECT_EQ(UpdateLogical(&f), c.result);
        EXPECT_EQ(f.width, c.wAfter);
        EXPECT_EQ(f.displayWidth, c.result ? c.wAfter : 10);
        EXPECT_EQ(f.displayHeight, c.result ? 300 : 10);
    }
}

namespace {
// Reads a length-prefixed string: p[0] counts the bytes that follow, and no terminating zero is
// needed.
std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
}  // namespace

TEST(TimeCodes, TimeCodeText) {
    struct Case { SMPTETime t; const char* want; };
    const Case cases[] = {
        {{1, 5, 3}, "1:05:03"}, {{0, 12, 24}, "0:12:24"}, {{2, 0, 123}, "2:00:123"},
        {{0, 123, 0}, "0:12:00"}, {{0, 60, 9}, "0:60:09"},
    };
    for (const Case& c : cases) {
        // The old text "abc" shows that SMPTEToString replaces what is there, whereas
        // AddSMPTEToString appends.
        unsigned char out[256] = {3, 'a', 'b', 'c'};
        SMPTEToString(c.t, out);
        EXPECT_EQ(text_of(out), c.want);
        AddSMPTEToString(c.t, out);
        EXPECT_EQ(text_of(out), std::string(c.want) + c.want);
    }
    unsigned char full[256];
    full[0] = 250;
    std::fill(full + 1, full + 251, 'x');
    // 250 + 7 characters would pass the 255 a length byte can state, so only the first five are
    // added.
    AddSMPTEToString({1, 5, 3}, full);
    EXPECT_EQ(full[0], 255);
    EXPECT_EQ(text_of(full).substr(250), "1:05:");
}
