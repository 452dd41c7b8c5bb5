// The audio master inputs: the preferences' values, the windows read from a
// mixed sound, the smoothing of the bands, and the sound sources started and
// stopped on the fake audio hardware.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

#include "editor/doc_files.h"
#include "editor/doc_movies.h"
#include "editor/editor_prefs.h"
#include "editor/master_inputs.h"
#include "engine/evaluation/video_format.h"
#include "engine/world_fixture.h"
#include "media/audio_devices.h"
#include "media/fake_audio_backend.h"
#include "media/movie_export.h"
#include "media/sound_analysis.h"
#include "media/sound_runtime.h"
#include "platform/app_infos.h"
#include "platform/millisecond_clock.h"
#include "platform/recording_message_boxes.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The copy is taken when the fixture is constructed, before SetUp runs, so a test may change
// gPrefs freely and the next one still starts from the old values.
struct PrefsKept : ::testing::Test {
    EditorPrefs kept = gPrefs;
    void TearDown() override { gPrefs = kept; }
};

TEST_F(PrefsKept, SmoothingIsKeptWithinZeroToOneAndAGainMustBeFinite) {
    struct Row {
        double stored, read;
    };
    // Infinity is not clamped to 1 as 2.0 is: a value that is not finite reads as 0, the same as
    // NaN.
    for (const Row& r : {Row{-1.0, 0.0}, Row{0.25, 0.25}, Row{2.0, 1.0}, Row{kNaN, 0.0}, Row{kInf, 0.0}}) {
        set_prefs_audio_smoothing(r.stored);
        EXPECT_EQ(prefs_audio_smoothing(), r.read) << r.stored;
    }
    // Zero is a finite gain and stays 0; the fallback 0.009765625 replaces only NaN and the
    // infinities.
    for (const Row& r : {Row{0.01, 0.01}, Row{kNaN, 0.009765625}, Row{-kInf, 0.009765625}, Row{0.0, 0.0}}) {
        set_prefs_audio_gain(r.stored);
        EXPECT_EQ(prefs_audio_gain(), r.read) << r.stored;
    }
}

TEST(MasterInputs, SmoothingZeroFollowsAtOnceAndOneMovesTwoAndAHalfPercent) {
    TestWorld world;
    const double target[4] = {1.0, 2.0, 4.0, 8.0};
    smooth_bands(world.get(), target, 0.0);
    for (int b = 0; b < 4; ++b) EXPECT_EQ(world->soundBands[b], target[b]);
    for (double& v : world->soundBands) v = 0.0;
    // From bands at 0 one step covers 0.025 of the way to the target, so the last band, with
    // target 8, becomes 0.2.
    smooth_bands(world.get(), target, 1.0);
    for (int b = 0; b < 4; ++b) EXPECT_NEAR(world->soundBands[b], 0.025 * target[b], 1e-12);
}

// A sound of n samples, silent except a loud tone from `from` on.
std::vector<float> tone_from(uint32_t n, uint32_t from) {
    std::vector<float> s(n, 0.0f);
    // The phase counts from sample 0, not from `from`, so the same index has the same value
    // wherever the tone begins.
    for (uint32_t i = from; i < n; ++i) s[i] = float(std::sin(0.05 * i));
    return s;
}

TEST(MasterInputs, OnlyWindowsWhollyInsideTheSoundAreRead) {
    // At 1000 samples a second the times read directly as positions: 2.0 seconds is sample 2000,
    // well past the tone's start at 1024.
    const double rate = 1000.0;
    const std::vector<float> sound = tone_from(4096, 1024);
    struct Row {
        const char* what;
        uint32_t count;
        double seconds;
        bool exact, heard;
    };
    // In the fourth row the window would begin at sample 1500, inside the tone, but only 500
    // samples are left. Its zeros therefore come from refusing the window, not from silence in the
    // sound.
    const Row rows[] = {
        {"exact at the start: silence", 4096, 0.0, true, false},
        {"three windows at the start: the one at 512 reaches the tone", 4096, 0.0, false, true},
        {"exact in the tone", 4096, 2.0, true, true},
        {"a window that would run past the end", 2000, 1.5, true, false},
        {"past the sound", 4096, 10.0, false, false},
        {"before the sound", 4096, -3.0, false, false},
        {"a time that is not a number", 4096, kNaN, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Starting at 9 shows that the call writes all four maxima even when no window can be
        // read; values left alone would make the sum 36.
        double maxima[4] = {9, 9, 9, 9};
        mixed_sound_maxima(sound.data(), sound.data(), r.count, rate, r.seconds, r.exact, 1.0, maxima);
        double sum = 0;
        for (double m : maxima) sum += m;
        EXPECT_EQ(sum > 0, r.heard);
        // A NaN sum would also fail the test `sum > 0` and pass as silence, so the unheard rows
        // ask for exactly 0 as well.
        if (!r.heard) {
            EXPECT_EQ(sum, 0.0);
        }
    }
    // At a multiple of 512 the three windows include the exact one and keep the largest per band.
    double exact[4], three[4];
    // 4.0 seconds at rate 512 is sample 2048, which is 4 * 512, so the exact window is also one of
    // the three.
    mixed_sound_maxima(sound.data(), sound.data(), 4096, 512.0, 4.0, true, 1.0, exact);
    mixed_sound_maxima(sound.data(), sound.data(), 4096, 512.0, 4.0, false, 1.0, three);
    for (int b = 0; b < 4; ++b) EXPECT_GE(three[b], exact[b]);
}

TEST(MasterInputs, NothingHappensOutsideAudioMode) {
    // A start in audio mode clears the bands, so the 0.5 surviving all three calls shows that mode
    // 2 returns before touching them.
    TestWorld world;
    world->masterInputMode = 2;
    world->soundBands[0] = 0.5;
    KVAnim_StartMasterInputs(world.get(), nullptr);
    KVAnim_readMasterInputs(world.get(), 1.0, true);
    KVAnim_StopMasterInputs(world.get());
    EXPECT_EQ(world->soundBands[0], 0.5);
}

// The world's own audio graph on the fake hardware, its sound a second
// long, in audio mode; the preferences choose the document's sound or the
// live input.
std::atomic<int> gMixCalls{0};
// Takes the place of the graph's render function. Each call continues at renderPosition and moves
// it on by the frames written, so the sine runs unbroken across blocks. The count is atomic
// because a mix may run on the graph's task while the test reads it.
void counting_render(IBAUgraph* rt, long frames, float* left, float* right) {
    ++gMixCalls;
    const uint32_t p = rt->renderPosition.load();
    for (long i = 0; i < frames; ++i) left[i] = right[i] = float(std::sin(0.05 * double(p + uint32_t(i))));
    rt->renderPosition.store(p + uint32_t(frames));
}

// Members are destroyed in reverse order, so the graph goes before the world that points to it and
// before the fake hardware it plays on.
struct SoundSources : PrefsKept {
    FakeAudioBackend fake;
    RecordingMessageBoxes boxes;
    TestWorld world;
    IBAUgraph graph;
    double keptRate = gAppInfos.sampleRate;

    void SetUp() override {
        gAppInfos.sampleRate = 44100;
        gMixCalls = 0;
        // The counting render is put in after Create, and reRender is set so that the first start
        // has something to mix. 44100 samples at a rate of 44100 make the one second of sound.
        graph.Create(nullptr, nullptr);
        graph.render = counting_render;
        graph.sourceMode = 1;
        graph.length = 44100;
        graph.reRender.store(1);
        world->audioGraph = &graph;
        world->masterInputMode = 1;
        // The bands begin at 1 to 4, so expect_bands_cleared sees a real change and not zeros that
        // were there already.
        for (int b = 0; b < 4; ++b) world->soundBands[b] = 1.0 + b;
        use_document_sound(true);
    }
    // Playback and recording stop while the graph and the fake hardware still exist. The base
    // TearDown must be called by hand, since this override replaces it and the preferences would
    // otherwise stay changed.
    void TearDown() override {
        graph.StopPlay();
        doSoundRecord_stop();
        gAppInfos.sampleRate = keptRate;
        PrefsKept::TearDown();
    }
    // Reads the whole settings record and writes it back with one field changed, so the other
    // sound settings stay as they were.
    static void use_document_sound(bool own) {
        soundsettings s = prefs_sound_settings();
        s.playWithDocument = own ? 1 : 0;
        set_prefs_sound_settings(s);
    }
    void expect_bands_cleared() {
        for (int b = 0; b < 4; ++b) EXPECT_EQ(world->soundBands[b], 0.0) << b;
    }
};

TEST_F(SoundSources, PlaybackPlaysTheWholeSoundAndStopsItAfterThreeTicks) {
    // A null movie means playback: the mix goes on in a task, so waitTask comes before the checks
    // on its result.
    KVAnim_StartMasterInputs(world.get(), nullptr);
    graph.waitTask();
    expect_bands_cleared();
    EXPECT_EQ(graph.playing.load(), 1);
    ASSERT_TRUE(fake.output());
    EXPECT_TRUE(fake.output()->started);
    // From its start to its end, not a first block only.
    EXPECT_GE(graph.endSample.load(), 44100u);
    // 44100 / 1024 is 43 in whole numbers, so a mix that ended after its first block would fail
    // here.
    EXPECT_GE(gMixCalls.load(), 44100 / 1024);
    const double t0 = GetMillisecondTime();
    KVAnim_StopMasterInputs(world.get());
    // Three ticks of a sixtieth of a second are 50 ms, less 1 ms for the clock's rounding. The
    // time is spent inside the stop call itself, which returns only after the wait.
    EXPECT_GE(GetMillisecondTime() - t0, 3 * 1000.0 / 60 - 1);
    EXPECT_EQ(graph.playing.load(), 0);
    EXPECT_FALSE(fake.output()->started);
}

TEST_F(SoundSources, AMovieMixesTheSoundOnceUnlessItChanged) {
    MovieRender movie;
    // A graph that is not ready mixes nothing.
    KVAnim_StartMasterInputs(world.get(), &movie);
    // The bands are cleared even though nothing could be mixed, so a movie does not begin with
    // values left from before.
    EXPECT_EQ(gMixCalls.load(), 0);
    expect_bands_cleared();
    graph.ready = 1;
    KVAnim_StartMasterInputs(world.get(), &movie);
    const int once = gMixCalls.load();
    EXPECT_GE(once, 44100 / 1024);
    EXPECT_FALSE(graph.taskRunning());  // whole before the first frame
    EXPECT_EQ(graph.playing.load(), 0);
    // The earlier start used up reRender, so this one finds the mix current. Setting the flag
    // again costs the same number of calls, hence exactly twice `once`.
    KVAnim_StartMasterInputs(world.get(), &movie);
    EXPECT_EQ(gMixCalls.load(), once);
    graph.reRender.store(1);
    KVAnim_StartMasterInputs(world.get(), &movie);
    EXPECT_EQ(gMixCalls.load(), 2 * once);
}

TEST_F(SoundSources, ASoundFilesMixFollowsTheAnimationNotTheFilesLength) {
    // A file claiming 100 minutes is attached; the movie and playback mix
    // only what the animation runs for, and again when the animation grows.
    graph.sourceMode = 2;
    graph.soundFileFlag = 1;
    graph.sourceInfos.rate = 4000;
    // The claimed length is 24,000,000 samples, far more than either animation needs.
    graph.sourceInfos.length = 100 * 60 * 4000;
    graph.ready = 1;
    world->anim.frameRate = 25;
    MovieRender movie;
    for (const int seconds : {2, 5}) {
        SCOPED_TRACE(seconds);
        // For 2 seconds this gives 50 frames at 25 a second, so the mix must hold at least 88200
        // samples and at most 90248, two blocks of 1024 more.
        world->anim.frameCount = seconds * 25;
        graph.reRender.store(1);
        KVAnim_StartMasterInputs(world.get(), &movie);
        EXPECT_GE(graph.memSize, uint32_t(seconds * 44100));
        EXPECT_LE(graph.memSize, uint32_t(seconds * 44100 + 2 * 1024));
    }
    KVAnim_StartMasterInputs(world.get(), nullptr);
    graph.waitTask();
    EXPECT_LE(graph.endSample.load(), uint32_t(5 * 44100 + 2 * 1024));
}

TEST_F(SoundSources, LiveInputStartsAndStopsTheAnalysisButNotForAMovie) {
    use_document_sound(false);
    // The live input: the fake's device 1 (big-endian), from channel 0.
    constexpr size_t kLiveDevice = 156;
    const uint8_t live[6] = {0, 0, 0, 1, 0, 0};
    std::copy(live, live + 6, gPrefs.renderSettings + kLiveDevice);
    MovieRender movie;
    // With a movie the live input is not opened, yet the bands are still cleared.
    KVAnim_StartMasterInputs(world.get(), &movie);
    EXPECT_TRUE(fake.inputs.empty());
    expect_bands_cleared();
    KVAnim_StartMasterInputs(world.get(), nullptr);
    ASSERT_NE(gAnalysisPeek, nullptr);
    EXPECT_EQ(gAnalysisPeek->running.load(), 1) << (boxes.shown.empty() ? "" : boxes.shown[0].text);
    ASSERT_TRUE(fake.input());
    EXPECT_TRUE(fake.input()->started);
    EXPECT_EQ(graph.playing.load(), 0);
    KVAnim_StopMasterInputs(world.get());
    // The analysis object is still there after the stop; only its running flag has gone back to 0.
    EXPECT_EQ(gAnalysisPeek->running.load(), 0);
    // The fake may have dropped the input or kept it stopped; the emptiness check comes first so
    // that input() is not followed when there is none.
    EXPECT_TRUE(fake.inputs.empty() || !fake.input()->started);
}

TEST_F(SoundSources, EachMovieFrameReadsTheSoundAtFrameOverRate) {
    // Without smoothing the bands equal the maxima of the frame, and the gain of 1 matches the 1.0
    // given to the expected call below.
    set_prefs_audio_smoothing(0.0);
    set_prefs_audio_gain(1.0);
    // A mix that is silent for its first second, then a tone.
    const uint32_t n = 3 * 44100;
    // The mix is written straight into the graph's memory, so the samples at each time are known
    // without rendering.
    graph.memLeft.reset(new float[n]);
    graph.memRight.reset(new float[n]);
    graph.memSize = n;
    for (uint32_t i = 0; i < n; ++i) graph.memLeft[i] = graph.memRight[i] = i < 44100 ? 0.0f : float(std::sin(0.05 * i));
    VideoFormatRecord format{};
    format.frameRate = 25;
    MovieRender movie;
    movie.world = world.get();
    movie.format = &format;
    struct Row {
        int32_t frame;
        bool heard;
    };
    // Frame 10 is 0.4 seconds, sample 17640, in the silence; frame 50 is 2 seconds, sample 88200,
    // in the tone. Going back to frame 20 shows that nothing of the heard frame remains.
    for (const Row& r : {Row{10, false}, Row{50, true}, Row{20, false}}) {
        SCOPED_TRACE(r.frame);
        QT_AddMovieframe(&movie, r.frame);
        double expected[4];
        mixed_sound_maxima(graph.memLeft.get(), graph.memRight.get(), n, 44100, r.frame / 25.0, false, 1.0, expected);
        double sum = 0;
        for (int b = 0; b < 4; ++b) {
            EXPECT_NEAR(world->soundBands[b], expected[b], 1e-12) << b;
            sum += world->soundBands[b];
        }
        EXPECT_EQ(sum > 0, r.heard);
    }
    // Past the end of the sound the maxima are 0: the bands decay towards 0.
    QT_AddMovieframe(&movie, 50);
    double heard[4];
    std::copy(world->soundBands, world->soundBands + 4, heard);
    // Frame 200 is 8 seconds into a sound of 3. With smoothing 1 each band moves 0.025 of the way
    // to 0, which leaves 0.975 of what was heard.
    set_prefs_audio_smoothing(1.0);
    QT_AddMovieframe(&movie, 200);
    for (int b = 0; b < 4; ++b) EXPECT_NEAR(world->soundBands[b], 0.975 * heard[b], 1e-12) << b;
}

}  // namespace
