/*
 * Checks how a frame size, the size it is displayed at and a frame rate map to a standard format
 * number from 1 up, with 0 for no match. One test fills a record from a size alone; the other sets
 * records by hand, then runs the whole format table back through the look-up.
 */
#include <gtest/gtest.h>

#include "engine/evaluation/video_format.h"

TEST(VideoFormat, DefaultsForASize) {
    VideoFormatRecord f;
    // Stale values go in first, so the zeros expected below prove that the call resets these
    // fields.
    f.outputKind = 2;
    f.firstFrame = 9;
    f.endFrame = 99;
    DefaultSTDVideoFormat(&f, 1280, 720);
    EXPECT_EQ(f.outputKind, 0);
    EXPECT_EQ(f.width, 1280);
    EXPECT_EQ(f.height, 720);
    EXPECT_EQ(f.displayWidth, 1280);
    EXPECT_EQ(f.displayHeight, 720);
    EXPECT_EQ(f.frameRate, 25.0);
    EXPECT_EQ(f.firstFrame, 0);
    EXPECT_EQ(f.endFrame, 0);
    EXPECT_EQ(f.stdIndex, 14);
    DefaultSTDVideoFormat(&f, 1920, 1080);
    EXPECT_EQ(f.stdIndex, 16);
    DefaultSTDVideoFormat(&f, 1000, 700);
    EXPECT_EQ(f.stdIndex, 0);
}

TEST(VideoFormat, IndexFromTheDisplaySizeAndSquareness) {
    struct Case { int16_t w, h, dw, dh; double rate; short index; };
    // The same 720x480 frame gives 7 when shown at 640x480 and 10 at 864x486.
    const Case cases[] = {
        {240, 180, 240, 180, 25, 1},   {512, 512, 512, 512, 25, 5},   {640, 480, 640, 480, 25, 6},
        {720, 480, 640, 480, 25, 7},   {700, 480, 640, 480, 25, 0},   {768, 576, 768, 576, 25, 8},
        {720, 576, 768, 576, 25, 9},   {720, 480, 864, 486, 25, 10},  {720, 576, 1024, 576, 25, 11},
        {1024, 576, 1024, 576, 25, 12}, {800, 576, 1024, 576, 25, 0}, {960, 540, 960, 540, 25, 13},
        {1920, 1080, 1920, 1080, 29.97, 15}, {1920, 1080, 1920, 1080, 25.0, 16},
        {2560, 1920, 2560, 1920, 25, 17}, {3840, 2160, 3840, 2160, 25, 18}, {240, 180, 320, 240, 25, 0},
    };
    for (const Case& c : cases) {
        VideoFormatRecord f{};
        f.width = c.w;
        f.height = c.h;
        f.displayWidth = c.dw;
        f.displayHeight = c.dh;
        f.frameRate = c.rate;
        EXPECT_EQ(FindSTDVideoFormatIndex(&f), c.index) << c.w << "x" << c.h << " shown " << c.dw << "x" << c.dh;
        EXPECT_EQ(f.stdIndex, c.index);
    }
    // The table agrees with the look-up for every standard format.
    for (short i = 1; i <= kStdVideoFormats; ++i) {
        const StdVideoFormat& s = kStdVideoFormatTable[i - 1];
        VideoFormatRecord f{};
        f.width = s.width;
        f.height = s.height;
        f.displayWidth = s.displayWidth;
        f.displayHeight = s.displayHeight;
        // 15 and 16 share 1920x1080 and differ only by rate, so 16 alone needs 25 here.
        f.frameRate = i == 16 ? 25.0 : 29.97;
        EXPECT_EQ(FindSTDVideoFormatIndex(&f), i);
    }
}
