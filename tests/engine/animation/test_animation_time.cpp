#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation_fixture.h"
#include "engine/animation/parameter_interpolation.h"

using namespace animfix;

TEST(AnimationTime, TimeFromFrame) {
    struct Case { bool normalised; double frame; int32_t count; int16_t period; double offset; double time; };
    const Case cases[] = {
        {true, 300, 600, 300, 0, 0.5},
        {false, 300, 600, 300, 0, M_PI / 5},
        {false, 300, 600, 300, 1.5, M_PI / 5 + 1.5},
        {true, 300, 0, 300, 0, 0},      // no frames: time 0
        {true, 300, -5, 300, 0, 0},
        {false, 300, 600, 0, 2.5, 2.5},  // no period: the offset
        {false, 300, 600, -1, 2.5, 2.5},
        {true, NAN, 600, 300, 0, 0},     // a frame that is not a number counts as 0
        {false, INFINITY, 600, 300, 1, 1},
    };
    for (const Case& c : cases) {
        AnimWorld w;
        w->anim.frameCount = c.count;
        w->timeCyclePeriod = c.period;
        w->timeOffset = c.offset;
        Anim_SetTime_fromframe(w.get(), c.normalised, c.frame);
        EXPECT_DOUBLE_EQ(w->anim.time, c.time) << c.frame << " " << c.count << " " << c.period;
        EXPECT_TRUE(std::isfinite(w->anim.currentFrame));
    }
    AnimWorld w;
    w->anim.currentFrame = 12;
    Anim_SetTime_fromlerp(w.get(), 0.25);
    EXPECT_EQ(w->anim.time, 0.25);
    EXPECT_EQ(w->anim.currentFrame, 12);  // the time only
    Anim_SetTime_fromlerp(w.get(), NAN);
    EXPECT_EQ(w->anim.time, 0);
}

TEST(MasterInputs, TimeCyclesGiveSawWavesAndAStepCounter) {
    AnimWorld w;
    w->masterInputMode = 2;
    w->masterSettings[1] = 32;  // step rate
    w->masterSettings[2] = 1;   // master value 1: one cycle per second
    w->masterSettings[3] = 2;
    w->anim.frameCount = 600;
    w->anim.frameRate = 25;
    auto at_seconds = [&](double s) { Anim_PrepareMasterInputs(w.get(), 8, s * 25 / 600); };
    at_seconds(0.25);
    EXPECT_NEAR(w->lanes[0].masterInputs[4][0], M_PI / 2, 1e-12);
    EXPECT_NEAR(w->lanes[0].masterInputs[5][0], 0, 1e-12);  // two cycles per second: half-way
    EXPECT_NEAR(w->lanes[0].masterInputs[2][0], 0.25, 1e-12);  // Z: seconds
    at_seconds(1.0);
    EXPECT_NEAR(w->lanes[0].masterInputs[4][7], M_PI, 1e-12);
    for (int i = 0; i < 32; ++i) {
        at_seconds(2 + (i + 0.5) / 32);
        EXPECT_EQ(w->lanes[0].masterInputs[3][0], i + 1);  // W: 1..32 once per second
    }
}

TEST(MasterInputs, FixedSoundAndCompanionModesLeaveXAndYAndFillEveryLane) {
    struct Case { int16_t mode; double z, more; };
    // time 0.5 of 600 frames at 25 fps: 12 seconds
    const Case cases[] = {{0, 2.0, 10}, {1, 2.0, 20}, {3, 7.0, 10}};
    for (const Case& c : cases) {
        AnimWorld w;
        w->masterInputMode = c.mode;
        w->masterSettings[0] = 7;  // companion value
        for (int j = 0; j < 4; ++j) {
            w->masterSettings[2 + j] = 10 + j;
            w->soundBands[j] = 20 + j;
        }
        w->lanes[0].masterInputs[0][3] = -5;  // X
        w->lanes[0].masterInputs[1][3] = -6;  // Y
        w->lanes[0].pixelScale = 3.5;
        Anim_PrepareMasterInputs(w.get(), 8, 0.5);
        for (int lane = 0; lane < kLanes; ++lane) {
            const auto& in = w->lanes[lane].masterInputs;
            EXPECT_EQ(in[0][3], -5) << c.mode;
            EXPECT_EQ(in[1][3], -6);
            EXPECT_EQ(in[2][5], c.z);
            EXPECT_EQ(in[3][5], 12.0);
            for (int j = 0; j < 4; ++j) EXPECT_EQ(in[4 + j][7], c.more + j);
            EXPECT_EQ(w->lanes[lane].pixelScale, 3.5);
        }
    }
    // A frame rate of 0 gives 0 seconds; samples beyond the block are ignored.
    AnimWorld w;
    w->anim.frameRate = 0;
    Anim_PrepareMasterInputs(w.get(), 99, 0.5);
    EXPECT_EQ(w->lanes[0].masterInputs[3][7], 0);
}

TEST(AnimationTime, ParamlistsRunsItsStepsInOrder) {
    AnimWorld w;
    w.add_key(0, 0, 1, 0, 0);
    w.add_key(0, 0, 1, 4, 0);
    w->masterInputMode = 0;
    w->masterSettings[2] = 9;
    movie_input(w.get(), 0, 100, 25, 25, 1);
    // The movie layer runs third: it sees the master inputs and parameters
    // of this frame.
    struct Seen { double master, param; };
    static Seen seen;
    static AnimWorld* current;
    current = &w;
    GetFrameProc previous = QZ_setFrameSource([](MovieInfosRecord*, int32_t, short, QZImage**) {
        seen = {current->get()->lanes[3].masterInputs[4][0], current->a->params[0]};
        return 0;
    });
    w->anim.time = 0.5;
    w->paramsChanged = 0;
    const int result = Anim_Paramlists(w.get(), 1, 0, 8, 1);
    EXPECT_EQ(seen.master, 9);
    EXPECT_EQ(seen.param, 2);
    EXPECT_EQ(result, kF21);  // the master's family, from the preparation
    EXPECT_EQ(w->paramsChanged, 0);
    EXPECT_EQ(w->anim.currentFrame, 300);

    // Mode 2 loops, times beyond 0..1 are limited, mode 0 moves at random.
    w->anim.time = 1.7;
    Anim_Paramlists(w.get(), 2, 0, 8, 1);
    EXPECT_EQ(w->anim.time, 1);
    EXPECT_EQ(w.a->params[0], 0);  // back at key 0
    w->anim.time = 0.3;
    Anim_Paramlists(w.get(), 0, 0, 8, 1);
    EXPECT_NE(w.a->params[0], 0);
    // Only now: these steps ask the movie layer too, and the source found
    // installed (the real one, after a test of the movie window) would read
    // the fake movie above as a real one.
    QZ_setFrameSource(previous);
}

TEST(AnimationTime, SelectKeyKeepsLockedParameters) {
    AnimWorld w;
    w.add_key(1, 2, 3, 4, 5);
    w.add_key(6, 7, 8, 9, 10);
    w.add_key(0, 0, 1, 1, 1);
    w.a->params[0] = 0;
    w.b->params[0] = 0;
    w.b->lockMask = 1;
    w->tables.palette.count = 0;
    EXPECT_EQ(Anim_selectKey(w.get(), 1), 0.5);
    EXPECT_EQ(w.a->params[0], 9);
    EXPECT_EQ(w.b->params[0], 0);
    EXPECT_EQ(view_camera(w.get()).x, 6);
    EXPECT_EQ(view_camera(w.get()).z, 8);
    EXPECT_EQ(w->anim.currentFrame, 300);
    EXPECT_EQ(w->paramsChanged, 1);
    w->anim.keys[2].used = 0;
    EXPECT_EQ(Anim_selectKey(w.get(), 2), 0);
    EXPECT_EQ(w.a->params[0], 9);
}

TEST(AnimationTime, StartSelectsKeyZeroAndResetsTheRun) {
    AnimWorld w;
    w.add_key(1, 2, 3, 4, 5);
    w.add_key(6, 7, 8, 9, 10);
    w->anim.time = 0.7;
    w->anim.currentFrame = 40;
    Anim_Start(w.get(), 2, 1);
    EXPECT_EQ(w->anim.mode, 2);
    EXPECT_EQ(w.a->params[0], 4);
    EXPECT_EQ(w->anim.camera[0], 1);
    EXPECT_EQ(w->anim.time, 0);
    EXPECT_EQ(w->anim.currentFrame, 0);

    AnimWorld none;
    set_view_from_camera(none.get(), {3, 3, 2});
    Anim_Start(none.get(), 1);
    EXPECT_EQ(none->anim.camera[0], 3);
    EXPECT_EQ(none->anim.camera[2], 2);
}

TEST(MoviePositions, PlaybackModesAndTheSpreadOverTheAnimation) {
    struct Case { uint8_t mode; int32_t scale; double rate; int32_t frames; int32_t start; int32_t expected; };
    // current frame 100 of 600, time 1/6; easing 2 (time²) for the spread
    const Case cases[] = {
        {1, 600, 25, 1000, 0, 100},   // frame for frame
        {2, 600, 25, 1000, 5, 105},
        {3, 600, 25, 1000, 0, 50},    // half speed
        {4, 600, 25, 1000, 0, 25},    // quarter speed
        {3, 600, 25, 1000, 4, 54},
        {0, 25, 25, 720, 0, 20},      // spread: trunc(720 / 36)
        {0, 600, 25, 720, 3, 23},     // the same with S ≠ R, plus the start frame
        {7, 90000, 29.97, 720, 0, 20},
    };
    for (const Case& c : cases) {
        AnimWorld w;
        FakeMovies movies;
        w->anim.easing = 2;
        w->anim.currentFrame = 100;
        PMinput& in = movie_input(w.get(), 2, c.frames, c.scale, c.rate, c.mode);
        in.startFrame = c.start;
        in.deinterlace = 3;
        UpdateMoviePosition(w.get(), 1.0 / 6);
        ASSERT_EQ(movies.requests.size(), 1u) << int(c.mode);
        EXPECT_EQ(movies.requests[0].frame, c.expected) << int(c.mode) << " S " << c.scale;
        EXPECT_EQ(movies.requests[0].movie, movie_tag(2));
        EXPECT_EQ(movies.requests[0].deinterlace, 3);  // the input's de-interlace mode, passed on
    }
}

TEST(MoviePositions, TwoInputsAreEasedOnceEach) {
    AnimWorld w;
    FakeMovies movies;
    w->anim.easing = 2;
    movie_input(w.get(), 0, 100, 25, 25, 0);
    movie_input(w.get(), 5, 100, 25, 25, 0);
    UpdateMoviePosition(w.get(), 0.5);
    ASSERT_EQ(movies.requests.size(), 2u);
    EXPECT_EQ(movies.requests[0].frame, 25);
    EXPECT_EQ(movies.requests[1].frame, 25);
}

TEST(MoviePositions, StillsBorrowedPicturesAndBadRatesAreNeverAsked) {
    AnimWorld w;
    FakeMovies movies;
    movie_input(w.get(), 0, 0, 25, 25, 1);  // a still picture
    movie_input(w.get(), 1, 100, 25, 25, 1).kind = kKindBorrowedPicture;
    movie_input(w.get(), 2, 100, 25, 25, 1).used = 0;
    movie_input(w.get(), 3, 100, 0, 25, 1);        // time scale 0
    movie_input(w.get(), 4, 100, -600, 25, 1);
    movie_input(w.get(), 5, 100, 600, 0, 1);       // rate 0
    movie_input(w.get(), 6, 100, 600, NAN, 1);
    movie_input(w.get(), 7, 100, 600, INFINITY, 0);
    w->anim.currentFrame = 50;
    UpdateMoviePosition(w.get(), 0.5);
    EXPECT_TRUE(movies.requests.empty());
    // No picture nodes: nothing at all.
    movie_input(w.get(), 0, 100, 25, 25, 1);
    w->pictureNodeCount = 0;
    UpdateMoviePosition(w.get(), 0.5);
    EXPECT_TRUE(movies.requests.empty());
}

// Values that are not finite reach every entry point and never index an
// array or an integer unguarded (the sanitizer build checks the conversions).
TEST(AnimationBadInput, NonFiniteValuesStayHarmless) {
    const double bad[] = {NAN, INFINITY, -INFINITY, 1e308, -1e308};
    for (double v : bad) {
        AnimWorld w;
        FakeMovies movies;
        w.add_key(0, 0, 1, 1, 1);
        w.add_key(v, v, v, v, v);
        w.add_key(1, 1, 1, 2, 2);
        w->anim.constantSpeed = 1;
        w->masterInputMode = 2;
        for (double& s : w->masterSettings) s = v;
        w->timeOffset = v;
        PMinput& in = movie_input(w.get(), 0, 100, 600, 25, 0);
        in.startFrame = 2000000000;
        Anim_Start(w.get(), 1);
        Anim_SetTime_fromframe(w.get(), true, v);
        Anim_SetTime_fromframe(w.get(), false, v);
        Anim_SetTime_fromlerp(w.get(), v);
        w->anim.time = v;
        w->anim.currentFrame = v;
        for (short mode : {0, 1, 2}) {
            w->anim.time = v;
            Anim_Paramlists(w.get(), mode, 1, 8, 1);
            EXPECT_TRUE(std::isfinite(w->anim.time));
        }
        Anim_lerpframe(w.get(), 3, v, true, true);
        Anim_PrepareMasterInputs(w.get(), 8, v);
        w->anim.frameRate = v;
        Anim_PrepareMasterInputs(w.get(), 8, 0.5);
        in.frameRate = v;
        in.timeScale = 600;
        in.playMode = 3;
        w->anim.currentFrame = v;
        UpdateMoviePosition(w.get(), v);
        keycam prev{v, v, v};
        campath_EvaluateDist(w.get(), 3, v, false, &prev);
        campath_converge(w.get(), v, 1.0 / 32768, 0, 2, false);
        w.a->keyParams[1][0] = v;
        Anim_selectKey(w.get(), 1);
        Anim_GuessNext_KeyFrame(w.get());
        w->anim.keys[0].halfWidth = v;
        Anim_lerpframe(w.get(), 4, 0.1, false, false);
        EXPECT_GE(w->anim.keyCount, 3);
        EXPECT_LE(w->anim.keyCount, kMaxKeys);
    }
}
