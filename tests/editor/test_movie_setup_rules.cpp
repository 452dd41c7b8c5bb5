// The movie export set-up's rules without its window: the length held in
// time, the range as frames and time codes, the output kind and the sound
// track's hold on the range, standard formats and typed sizes.
#include <gtest/gtest.h>

#include <limits>

#include "editor/dialogs/movie_setup_rules.h"
#include "engine/world_fixture.h"

namespace {

// The defaults for the size go in first, so the kind and the range given here are not overwritten
// by them.
VideoFormatRecord movie(int16_t w, int16_t h, int32_t first, int32_t end, int16_t kind = 0) {
    VideoFormatRecord f{};
    DefaultSTDVideoFormat(&f, w, h);
    f.outputKind = kind;
    f.firstFrame = first;
    f.endFrame = end;
    return f;
}

bool same_code(TimeCode a, TimeCode b) { return a.minutes == b.minutes && a.seconds == b.seconds && a.frames == b.frames; }

}  // namespace

TEST(MovieSetupRules, TheLengthIsHeldInTimeWithHalfAFrameMore) {
    TestWorld world;
    MovieSetupValues v;
    // 250 frames at 25 a second are 10000 ms, and half a frame adds 20. The extra keeps the count
    // from falling a frame short when time is turned back into frames: 10.02 * 25 is 250.5, cut to
    // 250. At 50 a second the same time gives 501.
    open_movie_setup(&v, movie(1280, 720, 0, 250), 250, 25, {});
    EXPECT_EQ(v.durationMs, 10020);
    EXPECT_EQ(movie_total_frames(v), 250);
    v.format.frameRate = 50;
    update_movie_rate(&v);
    movie_setup_into_world(v, world.get());
    EXPECT_EQ(world->anim.frameCount, 501);
    EXPECT_EQ(world->anim.frameRate, 50);
}

TEST(MovieSetupRules, AnUnusableRateIsBroughtIntoOneToSixty) {
    struct Row {
        double rate;
        double used;
    } rows[] = {{0, 1}, {-25, 1}, {61, 60}, {std::numeric_limits<double>::quiet_NaN(), 25}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rate);
        MovieSetupValues v;
        // The rate is made usable on opening, before the length is worked out from it; a rate of 0
        // could give no length in time.
        open_movie_setup(&v, movie(1280, 720, 0, 100), 100, r.rate, {});
        EXPECT_EQ(v.format.frameRate, r.used);
        EXPECT_EQ(v.rate100, int32_t(r.used * 100));
        EXPECT_GT(v.durationMs, 0);
        EXPECT_GE(movie_last_frame_in_second(v), 0);
    }
}

TEST(MovieSetupRules, TheOutputKindAndTheSoundChooseTheStateAndTheSoundItems) {
    // `pinned` means the range is held to the whole animation, which the rows expect for a movie
    // with a sound track or with the tree's sound. A picture sequence has neither, whatever the
    // row asks for.
    struct Row {
        int16_t kind, withSound;
        MovieSetupContext c;
        unsigned char state;
        bool box, file;
        SoundTrackText text;
        bool pinned;
    } rows[] = {
        {0, 0, {}, 0, true, true, SoundTrackText::kFileName, false},
        {0, 1, {}, 1, true, true, SoundTrackText::kFileName, true},
        {0, 0, {true, false, false}, 1, false, false, SoundTrackText::kTreeSound, true},
        {0, 0, {false, true, false}, 0, true, false, SoundTrackText::kFileName, false},
        {1, 1, {}, 2, true, true, SoundTrackText::kNone, false},
        {2, 0, {true, false, false}, 2, true, true, SoundTrackText::kNone, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(&r - rows));
        MovieSetupValues v;
        open_movie_setup(&v, movie(1280, 720, 20, 100, r.kind), 250, 25, {});
        // The sound is switched on only after opening, as a click in the dialog would do, so
        // update_movie_mode alone must bring the range and the sound items into line.
        v.withSound = r.withSound;
        const MovieMode m = update_movie_mode(&v, r.c);
        EXPECT_EQ(m.state, r.state);
        EXPECT_EQ(m.showSoundBox, r.box);
        EXPECT_EQ(m.showSoundFile, r.file);
        EXPECT_EQ(m.text, r.text);
        EXPECT_EQ(v.freeRange == 0, r.pinned);
        // The range was opened as 20 to 100; pinning widens it to 0 to 250, and 250 frames at 25 a
        // second are the end code of 10 seconds.
        if (r.pinned) {
            EXPECT_EQ(v.format.firstFrame, 0);
            EXPECT_EQ(v.format.endFrame, movie_total_frames(v));
            EXPECT_TRUE(same_code(v.startTime, TimeCode{0, 0, 0}));
            EXPECT_TRUE(same_code(v.endTime, TimeCode{0, 10, 0}));
        } else {
            EXPECT_EQ(v.format.firstFrame, 20);
        }
        // A sequence clears the sound choice itself, not just its items: the row that set it to 1
        // ends with 0.
        if (r.kind > 0) {
            EXPECT_EQ(v.withSound, 0);
        }
    }
}

TEST(MovieSetupRules, ASequenceBackToAMovieClampsItsSides) {
    MovieSetupValues v;
    open_movie_setup(&v, movie(8000, 5000, 0, 100, 1), 100, 25, {});
    EXPECT_EQ(v.format.width, 8000);
    EXPECT_EQ(update_movie_mode(&v, {}).largestSide, kLargestSequenceSide);
    // Changing the kind does nothing until update_movie_mode runs. Each side is then clamped by
    // itself, so 8000 by 5000 becomes a square and the proportions are lost.
    v.format.outputKind = 0;
    EXPECT_EQ(update_movie_mode(&v, {}).largestSide, kLargestMovieSide);
    EXPECT_EQ(v.format.width, 4096);
    EXPECT_EQ(v.format.height, 4096);
}

TEST(MovieSetupRules, AStoredRecordIsBroughtIntoItsKindAndTheAnimation) {
    VideoFormatRecord f = movie(1280, 720, -40, 90000);
    // The kind is settled first in effect: -3 becomes 0, a movie, and so the width of 20000 comes
    // down to the movie's limit of 4096 and not to the larger one of a sequence.
    f.width = 20000, f.height = 3, f.outputKind = -3;
    MovieSetupValues v;
    open_movie_setup(&v, f, 250, 25, {false, false, true});
    EXPECT_EQ(v.format.outputKind, 0);
    EXPECT_EQ(v.format.width, 4096);
    EXPECT_EQ(v.format.height, 64);
    EXPECT_EQ(v.format.firstFrame, 0);
    EXPECT_EQ(v.format.endFrame, 250);
    EXPECT_EQ(v.withSound, 1);
}

TEST(MovieSetupRules, ARateChangeKeepsTheCodesAndTheFramesFollow) {
    MovieSetupValues v;
    open_movie_setup(&v, movie(1280, 720, 50, 200), 250, 25, {});
    EXPECT_TRUE(same_code(v.startTime, TimeCode{0, 2, 0}));
    EXPECT_TRUE(same_code(v.endTime, TimeCode{0, 8, 0}));
    // The codes are what is kept, and the frames are worked out again from them: 2 seconds is
    // frame 50 at 25 a second and 100 at 50, and 8 seconds goes from 200 to 400.
    v.format.frameRate = 50;
    update_movie_rate(&v);
    EXPECT_EQ(v.rate100, 5000);
    EXPECT_EQ(v.format.firstFrame, 100);
    EXPECT_EQ(v.format.endFrame, 400);
    EXPECT_TRUE(same_code(v.startTime, TimeCode{0, 2, 0}));
    EXPECT_EQ(movie_last_frame_in_second(v), 49);
}

TEST(MovieSetupRules, EditedCodesClampToTheLengthAndAPinnedStartIsRefused) {
    MovieSetupValues v;
    open_movie_setup(&v, movie(1280, 720, 0, 100), 250, 25, {});
    v.endTime = TimeCode{3, 0, 0};
    // The second argument names the edited side, 1 for the start and 2 for the end. The result is
    // true only for a refused edit; a code clamped from 3 minutes to 10 seconds still returns
    // false.
    EXPECT_FALSE(update_range_codes(&v, 2));
    EXPECT_TRUE(same_code(v.endTime, TimeCode{0, 10, 0}));
    EXPECT_EQ(v.format.endFrame, 250);
    v.startTime = TimeCode{0, 4, 5};
    EXPECT_FALSE(update_range_codes(&v, 1));
    // 4 seconds and 5 frames at 25 a second are 4 * 25 + 5 = 105.
    EXPECT_EQ(v.format.firstFrame, 105);
    v.withSound = 1;
    // This call pins the range because of the sound, so the start edited next is put back to 0 and
    // the edit reported as refused.
    update_movie_mode(&v, {});
    v.startTime = TimeCode{0, 5, 0};
    EXPECT_TRUE(update_range_codes(&v, 1));
    EXPECT_TRUE(same_code(v.startTime, TimeCode{0, 0, 0}));
    EXPECT_EQ(v.format.firstFrame, 0);
}

TEST(MovieSetupRules, FrameNumbersMoveTheirCodes) {
    MovieSetupValues v;
    open_movie_setup(&v, movie(1280, 720, 0, 100), 250, 25, {});
    v.format.firstFrame = 30;
    // The opposite way to update_range_codes: the frame number leads and its code follows, 30
    // being 1 second and 5 frames, and 249 being 9 seconds and 24 frames.
    first_frame_changed(&v);
    EXPECT_TRUE(same_code(v.startTime, TimeCode{0, 1, 5}));
    v.format.endFrame = 249;
    last_frame_changed(&v);
    EXPECT_TRUE(same_code(v.endTime, TimeCode{0, 9, 24}));
    // With the range pinned, a typed first frame is set back to 0 instead of moving the code.
    v.freeRange = 0;
    v.format.firstFrame = 30;
    first_frame_changed(&v);
    EXPECT_EQ(v.format.firstFrame, 0);
}

TEST(MovieSetupRules, StandardFormatsSetTheirRateAndTypedWidthsRoundToEight) {
    struct Row {
        int16_t index;
        double rate;
        int16_t width, height;
    } rows[] = {{16, 25, 1920, 1080}, {15, 29.97, 1920, 1080}, {9, 25, 720, 576}, {2, 30, 320, 240}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        MovieSetupValues v;
        open_movie_setup(&v, movie(1280, 720, 0, 100), 300, 30, {});
        v.format.stdIndex = r.index;
        EXPECT_TRUE(standard_format_chosen(&v));
        EXPECT_DOUBLE_EQ(v.format.frameRate, r.rate);
        EXPECT_EQ(v.format.width, r.width);
        EXPECT_EQ(v.format.height, r.height);
        // The expected value is cut to a whole number in the same way, so 29.97 * 100 cannot
        // differ through the rounding of doubles.
        EXPECT_EQ(v.rate100, int32_t(r.rate * 100));
    }
    MovieSetupValues v;
    open_movie_setup(&v, movie(1280, 720, 0, 100), 300, 30, {});
    // Index 0 stands for no standard format, so there is nothing to apply and the call returns
    // false.
    v.format.stdIndex = 0;
    EXPECT_FALSE(standard_format_chosen(&v));
    // 1284 lies halfway between 1280 and 1288 and goes up, while 1283 goes down. A typed size also
    // sets the index back to 0, even when the width was already a multiple of 8.
    for (auto [typed, rounded] : {std::pair{1283, 1280}, {1284, 1288}, {1280, 1280}}) {
        v.format.width = int16_t(typed);
        v.format.height = 700;
        EXPECT_TRUE(size_typed(&v));
        EXPECT_EQ(v.format.width, rounded);
        EXPECT_EQ(v.format.displayWidth, rounded);
        EXPECT_EQ(v.format.stdIndex, 0);
    }
}
