/*
 * The tests drive the sound runtime, which mixes a sound into memory on a background task and then
 * plays it from an audio callback. ramp_render stands in for the real mixer and writes each
 * sample's own index, so a wrong position shows up as a wrong value. Time spans are given in
 * milliseconds and mixed in whole blocks of 1024 samples. A test calls waitTask before it reads
 * the mixed buffers, because the task fills them on another thread. All but the last test play
 * through a fake backend, while that one uses the machine's own output device.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/default_world_fixture.h"
#include "engine/evaluation/render_entry.h"
#include "fake_audio_backend.h"
#include "media/audio_devices.h"
#include "media/sound_runtime.h"
#include "media/tree_sound.h"
#include "platform/app_infos.h"
#include "platform/recording_message_boxes.h"
#include "sound_fixtures.h"

using namespace soundfix;

namespace {

// Counts the render calls. The mix runs on its own thread while the test reads this, so it has to
// be atomic.
std::atomic<int> gCalls{0};
// Milliseconds each render call sleeps, used to keep a mix running long enough to be interrupted.
std::atomic<int> gDelayMs{0};

// Sample k of the sound is k on the left and −k on the right.
void ramp_render(IBAUgraph* rt, long frames, float* left, float* right) {
    ++gCalls;
    if (gDelayMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(gDelayMs.load()));
    const uint32_t p = rt->renderPosition.load();
    for (long i = 0; i < frames; ++i) {
        // A float holds whole numbers exactly up to 16777216. The longest mix here has 882688
        // samples, so the values can be compared with ==.
        left[i] = float(p + uint32_t(i));
        right[i] = -float(p + uint32_t(i));
    }
    // The render function itself moves the position on, so the next call continues where this one
    // stopped.
    rt->renderPosition.store(p + uint32_t(frames));
}

// The fake backend is declared before the runtime, so it is in place when Create runs and is
// destroyed only after the runtime that uses it. The counters are globals and are reset here for
// each new Runtime.
struct Runtime {
    FakeAudioBackend fake;
    RecordingMessageBoxes boxes;
    IBAUgraph rt;
    Runtime() {
        gCalls = 0;
        gDelayMs = 0;
        gAppInfos.sampleRate = 44100;
        rt.Create(nullptr, nullptr);
        rt.render = ramp_render;
    }
};

}  // namespace

TEST(SoundRuntime, TenSecondsMixIntoFourHundredThirtyOneBlocks) {
    Runtime r;
    r.rt.MixToMemory(0, 10000);
    r.rt.waitTask();
    // 10000 ms at 44.1 samples each is 441000. (441000 + 1024) / 1024 rounds down to 431 blocks,
    // or 441344 samples, a little more than was asked for.
    EXPECT_EQ(r.rt.endSample.load(), 431u * 1024);
    EXPECT_EQ(r.rt.memSize, 431u * 1024);
    EXPECT_EQ(gCalls.load(), 431);
    EXPECT_EQ(r.rt.reRender.load(), 0);
    EXPECT_EQ(r.rt.memLeft[431 * 1024 - 1], 431.0f * 1024 - 1);
    EXPECT_EQ(r.rt.memRight[1000], -1000.0f);
}

TEST(SoundRuntime, StartPlayMixesOnceUntilTheSoundChanges) {
    Runtime r;
    r.rt.StartPlay(0, 1000);
    r.rt.waitTask();
    // One second is 44100 samples, which the same rule makes 44 blocks.
    EXPECT_EQ(gCalls.load(), 44);
    EXPECT_EQ(r.rt.playing.load(), 1);
    ASSERT_TRUE(r.fake.output());
    EXPECT_TRUE(r.fake.output()->started);
    const float* buffer = r.rt.memLeft.get();
    r.rt.StartPlay(0, 1000);
    r.rt.waitTask();
    // The count has not moved: with reRender at 0 and the same span, the earlier mix is played
    // again.
    EXPECT_EQ(gCalls.load(), 44);
    r.rt.reRender.store(1);
    r.rt.StartPlay(0, 1000);
    r.rt.waitTask();
    EXPECT_EQ(gCalls.load(), 88);
    // A new mix of the same length reuses the buffer instead of allocating another.
    EXPECT_EQ(r.rt.memLeft.get(), buffer);
    EXPECT_EQ(r.rt.reRender.load(), 0);
}

TEST(SoundRuntime, PlaybackAdvancesByTheSliceWhateverIsAsked) {
    Runtime r;
    r.rt.StartPlay(0, 1000);
    r.rt.waitTask();
    FakeAudioStream* out = r.fake.output();
    ASSERT_TRUE(out);
    // Each callback asks for 512 frames, yet the position moves on by a full slice of 1024. The
    // second callback therefore starts at sample 1024, and the third at 2048, which puts sample
    // 2051 at index 1024 + 3 of the output.
    out->run(3, 512);
    EXPECT_EQ(r.rt.playPosition.load(), 3u * 1024);
    ASSERT_EQ(out->left.size(), 3u * 512);
    EXPECT_EQ(out->left[0], 0.0f);
    EXPECT_EQ(out->left[511], 511.0f);
    EXPECT_EQ(out->left[512], 1024.0f);
    EXPECT_EQ(out->right[1024 + 3], -2051.0f);
    // Past the end sample the output is silence.
    r.rt.playPosition.store(r.rt.endSample.load() - 100);
    out->run(1, 1024);
    // The three earlier callbacks left 1536 samples in the record. With 100 samples left in the
    // mix, index 99 after those is the last real one and index 100 is already silent.
    EXPECT_EQ(out->left[3 * 512 + 99], float(r.rt.endSample.load() - 1));
    EXPECT_EQ(out->left[3 * 512 + 100], 0.0f);
    r.rt.StopPlay();
    EXPECT_EQ(r.rt.playing.load(), 0);
    EXPECT_FALSE(out->started);
}

TEST(SoundRuntime, AMixFromALaterTimeStaysInsideItsBuffers) {
    Runtime r;
    r.rt.MixToMemory(5000, 6000);
    r.rt.waitTask();
    // The buffers are sized from sample 0 even though the mix starts later: 6000 ms gives 259
    // blocks, or 265216 samples.
    const uint32_t end = uint32_t((6000 * 44.1 + 1024) / 1024) * 1024;
    EXPECT_EQ(r.rt.memSize, end);
    EXPECT_EQ(r.rt.endSample.load(), end);
    EXPECT_EQ(r.rt.renderPosition.load(), end);
    EXPECT_EQ(r.rt.memLeft[220499], 0.0f);
    // The mix starts at 5000 * 44.1 = 220500, and what lies before stays zero. From there to the
    // end are 44716 samples, which is not a multiple of 1024, so a full last block would write
    // past the buffers.
    EXPECT_EQ(r.rt.memLeft[220500], 220500.0f);
    EXPECT_EQ(r.rt.memLeft[end - 1], float(end - 1));
}

TEST(SoundRuntime, ASoundTooLongForMemoryIsToldAndNothingPlays) {
    Runtime r;
    // 1e12 ms would be 4.41e13 samples, far more than a 32-bit sample count can hold.
    r.rt.StartPlay(0, 1e12);
    EXPECT_FALSE(r.rt.taskRunning());
    EXPECT_FALSE(r.rt.memLeft);
    EXPECT_EQ(r.rt.playing.load(), 0);
    ASSERT_TRUE(r.fake.output());
    // The output stream was opened by then but must not be started, since there is nothing to
    // play.
    EXPECT_FALSE(r.fake.output()->started);
    ASSERT_EQ(r.boxes.shown.size(), 1u);
    EXPECT_EQ(r.boxes.shown[0].text, message_text(kMessageNoSoundMemory));
}

TEST(SoundRuntime, ARunningMixIsStoppedAndJoinedBeforeTheBuffersChange) {
    struct Case {
        const char* what;
        void (*act)(IBAUgraph*, sfuncSystem*);
    };
    const Case cases[] = {
        {"StopPlay", [](IBAUgraph* rt, sfuncSystem*) { rt->StopPlay(); }},
        {"clearbuffers", [](IBAUgraph* rt, sfuncSystem*) { rt->clearbuffers(); }},
        {"a new mix", [](IBAUgraph* rt, sfuncSystem*) { rt->MixToMemory(0, 20000); }},
        // Movie and sound export start their own render from sample 0.
        {"offline_startRender", [](IBAUgraph* rt, sfuncSystem*) { rt->offline_startRender(); }},
        {"Korvane_SoundSetup", [](IBAUgraph* rt, sfuncSystem* world) { Korvane_SoundSetup(world, rt, 0); }},
    };
    // Made before any mix starts: in the slow sanitizer builds making it took
    // longer than the whole mix, which then ended before it could be stopped.
    defworld::DefaultWorld world;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime r;
        // 20 ms a call: the whole mix would take 431 calls (more than eight
        // seconds), so it is still running when the act comes, however late
        // a busy machine lets this thread see that it began.
        gDelayMs = 20;
        r.rt.MixToMemory(0, 10000);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The deadline turns a mix that never begins into a failed test instead of an endless
        // wait.
        while (gCalls.load() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GT(gCalls.load(), 0) << "the mix never began";
        c.act(&r.rt, world.get());
        // Read after the act has returned. A call is counted as it begins, so an equal count after
        // the pause means that no further render call started.
        const int calls = gCalls.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (std::string(c.what) == "a new mix") {
            EXPECT_TRUE(r.rt.taskRunning());
            // 20000 ms gives 862 blocks, so this size shows that the running task belongs to the
            // new mix and not to the old one of 431.
            EXPECT_EQ(r.rt.memSize, 862u * 1024);
            // Without the delay the new mix ends at once. At 20 ms a call its 862 blocks would
            // take over 17 seconds.
            gDelayMs = 0;
            r.rt.waitTask();
        } else {
            EXPECT_EQ(gCalls.load(), calls);
            EXPECT_FALSE(r.rt.taskRunning());
            EXPECT_LT(calls, 431);
            // The interrupted mix is incomplete, so the flag has to stay set for the next
            // StartPlay to mix again instead of playing half a sound.
            EXPECT_EQ(r.rt.reRender.load(), 1);
            if (std::string(c.what) == "offline_startRender") {
                EXPECT_EQ(r.rt.renderPosition.load(), 0u) << "the offline render starts at sample 0, unmoved by the mix";
            }
        }
    }
}

namespace {

// The click comes once the button was polled 20 times and the output has
// played two blocks: on a loaded machine the stream's thread may not have
// run before the 20th poll, and a click then would stop a preview that
// never played (its output empty).
std::atomic<int> gPolls{0};
std::atomic<FakeAudioBackend*> gClickedAudio{nullptr};
int click_after_polls() {
    const FakeAudioBackend* fake = gClickedAudio.load();
    const FakeAudioStream* out = fake && !fake->outputs.empty() ? fake->outputs.back() : nullptr;
    // The poll is counted first, even while there is no output yet. The first 20 polls never
    // click, and later ones do so only after two callbacks.
    return ++gPolls > 20 && out && out->callbacks.load() >= 2 ? 1 : 0;
}

}  // namespace

TEST(SoundRuntime, APreviewEndsWithItsFileOrOnAClick) {
    Scratch scratch;
    const std::string shortFile = scratch.path("short.wav"), longFile = scratch.path("long.wav");
    ASSERT_TRUE(write_sound(shortFile, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 500,
                            [](long i, int) { return double(i + 1); }));
    // A minute of sound is 2646000 frames, far more than the two blocks the click waits for.
    ASSERT_TRUE(write_sound(longFile, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 44100 * 60,
                            [](long, int c) { return c ? -100.0 : 100.0; }));
    const ButtonProc kept = gMouseButtonDown;
    {
        Runtime r;
        r.fake.autoCallbacks = 100000;
        // With no button to ask, the preview can end only by reaching the end of its file.
        gMouseButtonDown = nullptr;
        sdDocInfos s{};
        s.ref = FSRef{shortFile};
        r.rt.PlayFile(&s);
        EXPECT_EQ(r.rt.playing.load(), 0);
        FakeAudioStream* out = r.fake.output();
        ASSERT_TRUE(out);
        ASSERT_GE(out->left.size(), 1024u);
        // A preview divides 16-bit samples by 32768, unlike the converters behind
        // AUfile_loadchunk, which divide by 32767. The mono file is heard on both sides, so the
        // right channel carries its last sample, 500, at index 499.
        EXPECT_EQ(out->left[0], float(1.0 / 32768));
        EXPECT_EQ(out->right[499], float(500.0 / 32768));
        // Ended at the first slice it could not fill: silence from there on.
        for (size_t i = 500; i < out->left.size(); ++i) ASSERT_EQ(out->left[i], 0.0f) << i;
        EXPECT_EQ(r.rt.notify.load(), SoundNotify::kMemory);
    }
    {
        Runtime r;
        r.fake.autoCallbacks = 100000;
        gPolls = 0;
        gClickedAudio = &r.fake;
        gMouseButtonDown = click_after_polls;
        sdDocInfos s{};
        s.ref = FSRef{longFile};
        r.rt.PlayFile(&s);
        EXPECT_EQ(r.rt.playing.load(), 0);
        EXPECT_GT(gPolls.load(), 20);
        FakeAudioStream* out = r.fake.output();
        ASSERT_TRUE(out);
        EXPECT_FALSE(out->started);
        ASSERT_GE(out->right.size(), 2u);
        EXPECT_EQ(out->right[1], float(-100.0 / 32768));
    }
    // The fake this pointed to went away with its block, so the pointer is cleared, and the global
    // button procedure is put back for the tests that follow.
    gClickedAudio = nullptr;
    gMouseButtonDown = kept;
}

TEST(SoundRuntime, WithoutAnOutputDeviceNothingPlaysAndTheUserIsTold) {
    Runtime r;
    // Create has already run at this point, so it is StartPlay that has to notice that no device
    // is there.
    r.fake.list.clear();
    r.rt.StartPlay(0, 1000);
    EXPECT_EQ(r.rt.ready, 0);
    EXPECT_EQ(r.rt.playing.load(), 0);
    EXPECT_FALSE(r.rt.taskRunning());
    ASSERT_EQ(r.boxes.shown.size(), 1u);
    EXPECT_EQ(r.boxes.shown[0].text, message_text(kMessageNoAudioDevice));
}

// The one test that reaches for real hardware: skipped where there is none.
TEST(SoundRuntimeDevice, TheDefaultOutputPlaysAMemoryMix) {
    AudioBackend& pa = portaudio_backend();
    if (pa.initialise() != 0) GTEST_SKIP() << "PortAudio cannot start";
    if (pa.defaultOutput() == 0) GTEST_SKIP() << "no default output device";
    AudioBackend* kept = SetAudioBackend(&pa);
    RecordingMessageBoxes boxes;
    {
        gAppInfos.sampleRate = 44100;
        IBAUgraph rt;
        rt.Create(nullptr, nullptr);
        rt.render = [](IBAUgraph* r, long frames, float* left, float* right) {
            std::fill_n(left, frames, 0.0f);
            std::fill_n(right, frames, 0.0f);
            // The renderer is silent but still has to move the position, just as ramp_render does.
            r->renderPosition.store(r->renderPosition.load() + uint32_t(frames));
        };
        rt.RebuildGraph();
        if (!rt.ready) {
            // GTEST_SKIP returns from the test at once, so the previous backend must be restored
            // before it.
            SetAudioBackend(kept);
            GTEST_SKIP() << "the default output does not open";
        }
        rt.StartPlay(0, 250);
        rt.waitTask();
        // The device takes its first buffer in its own time (late on a loaded machine).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        uint32_t played = 0;
        while ((played = rt.playPosition.load()) == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        rt.StopPlay();
        EXPECT_GT(played, 0u);
        // Playback moves in whole slices, whatever buffer size the device asks for, so the
        // position is a multiple of 1024 at any moment it is read.
        EXPECT_EQ(played % 1024, 0u);
        // The stream belongs to the real backend and is closed while that backend is still the
        // current one.
        rt.output.reset();
    }
    SetAudioBackend(kept);
}
