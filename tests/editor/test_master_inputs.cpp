// The audio master inputs without a sound device: the preferences' values,
// the windows read from a mixed sound, and the smoothing of the bands.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "editor/editor_prefs.h"
#include "editor/master_inputs.h"
#include "engine/world_fixture.h"
#include "media/audio_devices.h"
#include "media/sound_analysis.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct PrefsKept : ::testing::Test {
    EditorPrefs kept = gPrefs;
    void TearDown() override { gPrefs = kept; }
};

TEST_F(PrefsKept, SmoothingIsKeptWithinZeroToOneAndAGainMustBeFinite) {
    struct Row {
        double stored, read;
    };
    for (const Row& r : {Row{-1.0, 0.0}, Row{0.25, 0.25}, Row{2.0, 1.0}, Row{kNaN, 0.0}, Row{kInf, 0.0}}) {
        set_prefs_audio_smoothing(r.stored);
        EXPECT_EQ(prefs_audio_smoothing(), r.read) << r.stored;
    }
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
    smooth_bands(world.get(), target, 1.0);
    for (int b = 0; b < 4; ++b) EXPECT_NEAR(world->soundBands[b], 0.025 * target[b], 1e-12);
}

// A sound of n samples, silent except a loud tone from `from` on.
std::vector<float> tone_from(uint32_t n, uint32_t from) {
    std::vector<float> s(n, 0.0f);
    for (uint32_t i = from; i < n; ++i) s[i] = float(std::sin(0.05 * i));
    return s;
}

TEST(MasterInputs, OnlyWindowsWhollyInsideTheSoundAreRead) {
    const double rate = 1000.0;
    const std::vector<float> sound = tone_from(4096, 1024);
    struct Row {
        const char* what;
        uint32_t count;
        double seconds;
        bool exact, heard;
    };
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
        double maxima[4] = {9, 9, 9, 9};
        mixed_sound_maxima(sound.data(), sound.data(), r.count, rate, r.seconds, r.exact, 1.0, maxima);
        double sum = 0;
        for (double m : maxima) sum += m;
        EXPECT_EQ(sum > 0, r.heard);
        if (!r.heard) {
            EXPECT_EQ(sum, 0.0);
        }
    }
    // At a multiple of 512 the three windows include the exact one and keep the largest per band.
    double exact[4], three[4];
    mixed_sound_maxima(sound.data(), sound.data(), 4096, 512.0, 4.0, true, 1.0, exact);
    mixed_sound_maxima(sound.data(), sound.data(), 4096, 512.0, 4.0, false, 1.0, three);
    for (int b = 0; b < 4; ++b) EXPECT_GE(three[b], exact[b]);
}

TEST(MasterInputs, NothingHappensOutsideAudioMode) {
    TestWorld world;
    world->masterInputMode = 2;
    world->soundBands[0] = 0.5;
    KVAnim_StartMasterInputs(world.get(), nullptr);
    KVAnim_readMasterInputs(world.get(), 1.0, true);
    KVAnim_StopMasterInputs(world.get());
    EXPECT_EQ(world->soundBands[0], 0.5);
}

}  // namespace
