/*
 * Checks how sound input devices are listed, set up, started and analysed, with a fake backend in
 * place of the hardware. The device tests shape the fake's list and answers, then look at the
 * results, the alerts shown and the streams left open. The live tests go through init, start,
 * feed, read and stop; feed returns only after the input callback has run on its own thread, so
 * the bands can be read straight after it. Recording state is global, reached through
 * gAnalysisPeek, so a test that gets a stream running stops it before its fake goes away.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "fake_audio_backend.h"
#include "media/audio_devices.h"
#include "media/sound_analysis.h"
#include "media/tree_sound.h"
#include "platform/app_infos.h"
#include "platform/pascal_string.h"
#include "platform/recording_message_boxes.h"

namespace {

// Pascal strings start with a length byte and need no terminator, so the length comes from p[0].
std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// The buffer count starts at 2, so the single buffer expected for an interleaved device can only
// come from the setup call.
RecordSetup stereo_setup(int32_t device) {
    RecordSetup s{};
    for (int i = 0; i < kChannelMapEntries; ++i) s.channelMap[i] = i;
    s.device = device;
    SetAudioFormat(&s.format, 4, 1, 44100);
    s.buffers.count = 2;
    s.buffers.buffers[0] = {2, kInputBlockBytes, s.left};
    s.buffers.buffers[1] = {2, kInputBlockBytes, s.right};
    return s;
}

}  // namespace

TEST(AudioDevices, TheListHoldsTheFirstTwelveInputDevices) {
    FakeAudioBackend fake;
    fake.make_devices(14);
    // Placed first so that a list that failed to skip output-only devices would begin with id 20
    // and shift every later entry. Devices 13 and 14 are then the ones beyond the limit.
    fake.list.insert(fake.list.begin(), AudioDevice{20, "Speakers only", 0, 2, false});
    InputDeviceList list{};
    BuildInputDeviceList(&list);
    ASSERT_EQ(list.count, 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(list.ids[i], i + 1);
        EXPECT_EQ(text_of(list.names[i]), "Device " + std::to_string(i + 1));
        EXPECT_EQ(list.channels[i], 2);
    }
    // An unreadable list leaves the one before, count included.
    fake.listReadable = false;
    // A value neither outcome of a rebuild would leave: refilling would give 12 and clearing 0.
    list.count = 5;
    BuildInputDeviceList(&list);
    EXPECT_EQ(list.count, 5);
}

TEST(AudioDevices, ChannelsWithoutNamesAreNumbered) {
    FakeAudioBackend fake;
    // Channels are keyed from 1, so channel 2 lands in names[1]. The fake returns an empty name
    // for the other two, which brings out the numbered form.
    fake.channelNames[{1, 2}] = "Guitar";
    unsigned char names[3][256];
    BuildChannelList(1, 3, names);
    EXPECT_EQ(text_of(names[0]), "channel 1");
    EXPECT_EQ(text_of(names[1]), "Guitar");
    EXPECT_EQ(text_of(names[2]), "channel 3");
}

TEST(AudioDevices, TheSetUpFollowsTheDeviceFormat) {
    FakeAudioBackend fake;
    fake.list = {AudioDevice{1, "Mono", 1, 0, false}, AudioDevice{2, "Interleaved", 2, 0, true},
                 AudioDevice{3, "Planar", 2, 0, false}};
    struct Case {
        int32_t device;
        uint32_t channels;
        int32_t mapCount, buffers, bytes0;
    };
    // A mono device keeps both buffers but no channel map. Interleaved stereo needs one buffer of
    // double size, since both channels share it; planar stereo gets one normal buffer per channel.
    const Case cases[] = {{1, 1, 0, 2, kInputBlockBytes}, {2, 2, 2, 1, 2 * kInputBlockBytes},
                          {3, 2, 2, 2, kInputBlockBytes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        AudioInputUnit unit;
        ASSERT_TRUE(CreateDefaultAU(&unit));
        RecordSetup s = stereo_setup(c.device);
        ASSERT_EQ(DefaultAU_Record_Setup(&unit, &s, kInputBlockFrames, true), 0);
        EXPECT_EQ(s.format.channels, c.channels);
        EXPECT_EQ(s.format.rate, 44100);
        EXPECT_EQ(s.channelMapCount, c.mapCount);
        EXPECT_EQ(s.buffers.count, c.buffers);
        EXPECT_EQ(s.buffers.buffers[0].bytes, c.bytes0);
        EXPECT_EQ(s.buffers.buffers[0].data, s.left);
        if (c.buffers == 2) {
            EXPECT_EQ(s.buffers.buffers[1].data, s.right);
        }
    }
}

TEST(AudioDevices, AFailingDeviceShowsItsAlertAndStartsNothing) {
    struct Case {
        const char* what;
        int32_t device;
        bool rateAccepted;
        short message;
    };
    // Each case fails for its own reason: id 9 is not in the list, device 2 has no inputs, and
    // device 1 is fine until the fake refuses the rate.
    const Case cases[] = {{"unknown device", 9, true, kMessageInputDeviceRefused},
                          {"no input channels", 2, true, kMessageInputDeviceDead},
                          {"rate refused", 1, false, kMessageInputRateRefused}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, as are the message boxes, so that neither devices nor alerts
        // carry over and the count of one alert holds.
        FakeAudioBackend fake;
        fake.list.push_back(AudioDevice{2, "Output only", 0, 2, false});
        fake.rateAccepted = c.rateAccepted;
        RecordingMessageBoxes boxes;
        initSoundRecord();
        doSoundRecord_Start(c.device, 0);
        EXPECT_EQ(gAnalysisPeek->running.load(), 0);
        EXPECT_TRUE(fake.inputs.empty());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].layout, kAlertLayout);
        EXPECT_EQ(boxes.shown[0].text, message_text(c.message));
        // Guards the comparison above, which would also pass if the message and the alert were
        // both empty.
        EXPECT_FALSE(boxes.shown[0].text.empty());
    }
}

TEST(AudioDevices, WithoutAnyDeviceLiveInputStaysOffAndTheProgramGoesOn) {
    // Covers two ways of having no device: a backend that fails to initialise, and one that works
    // but lists nothing. Both must lead to the same alert.
    for (bool usable : {false, true}) {
        FakeAudioBackend fake;
        fake.usable = usable;
        fake.list.clear();
        RecordingMessageBoxes boxes;
        initSoundRecord();
        doSoundRecord_Start(0, 0);
        EXPECT_EQ(gAnalysisPeek->running.load(), 0);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, message_text(kMessageNoAudioDevice));
        // Called with nothing running, to check that a stop after a failed start does no harm.
        doSoundRecord_stop();
    }
}

TEST(SoundAnalysis, BandsOfKnownBlocks) {
    // This test calls the analysis directly, without initSoundRecord, so it builds the tables
    // itself.
    build_sound_tables();
    float left[1024], right[1024];
    double bands[16];
    const double a = 0.4;
    // Exactly one cosine period across the block. It falls wholly in the first value of band 0's
    // pair, 3328 × 0.4 = 1331.2, and leaves the second near zero.
    for (int i = 0; i < 1024; ++i) left[i] = float(a * std::cos(2 * M_PI * i / 1024));
    doSoundRecord_OctavesBands(bands, left, nullptr, 1);
    EXPECT_NEAR(bands[0], 3328 * double(a), 1e-3);
    EXPECT_NEAR(bands[1], 0, 1e-3);

    struct Case {
        const char* what;
        float (*l)(int);
        float (*r)(int);
    };
    // Both inputs must vanish in every band: a constant has no oscillation to measure, and a right
    // channel that is the exact negative of the left cancels it when the two are combined.
    const Case zeros[] = {
        {"constant", [](int) { return 0.3f; }, nullptr},
        {"opposite channels", [](int i) { return float(std::sin(i * 0.37)); },
         [](int i) { return -float(std::sin(i * 0.37)); }},
    };
    for (const Case& c : zeros) {
        for (int i = 0; i < 1024; ++i) {
            left[i] = c.l(i);
            right[i] = c.r ? c.r(i) : 0;
        }
        doSoundRecord_OctavesBands(bands, left, c.r ? right : nullptr, c.r ? 2 : 1);
        for (double b : bands) EXPECT_NEAR(b, 0, 1e-9) << c.what;
    }

    // Band 7 sees only the first eight samples.
    for (int i = 0; i < 1024; ++i) left[i] = float(std::sin(i * 0.1));
    doSoundRecord_OctavesBands(bands, left, nullptr, 1);
    const double c7 = bands[14], s7 = bands[15];
    // Index 8 is the first sample outside band 7's reach. The value is huge so that any leak would
    // show, and the comparisons are exact because the band's inputs are unchanged.
    left[8] = 100;
    doSoundRecord_OctavesBands(bands, left, nullptr, 1);
    EXPECT_EQ(bands[14], c7);
    EXPECT_EQ(bands[15], s7);
}

// The 16 values are eight pairs, one per band, and each result joins two neighbouring bands, the
// second at half weight in energy. The first is 2 × sqrt(3² + 4² + 0.5 × (2² + 2²)) = 2 ×
// sqrt(29), about 10.77; the last is 2 × sqrt(2.5), about 3.16.
TEST(SoundAnalysis, ConvertTo4AnalysisFoldsPairsOfBands) {
    double bands[16] = {3, 4, 2, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 1};
    double values[4];
    ConvertTo4Analysis(bands, values, 2.0);
    const double expected[4] = {2 * std::sqrt(25 + 0.5 * 8), 0, 2.0, 2 * std::sqrt(0.5 * 5)};
    for (int j = 0; j < 4; ++j) EXPECT_DOUBLE_EQ(values[j], expected[j]);
}

TEST(SoundAnalysis, LiveInputTakesTheMappedChannelsAndKeepsBandsOnEmptyBlocks) {
    FakeAudioBackend fake;
    fake.list = {AudioDevice{1, "Four", 4, 0, false}};
    RecordingMessageBoxes boxes;
    initSoundRecord();
    // The second argument is the first channel to record, counted from 0, so left and right come
    // from channels 2 and 3.
    doSoundRecord_Start(1, 2);
    ASSERT_EQ(gAnalysisPeek->running.load(), 1);
    ASSERT_TRUE(fake.input());
    EXPECT_EQ(fake.input()->channels, 4);  // channels 2 and 3 need four opened
    std::vector<std::vector<float>> blocks(4, std::vector<float>(1024));
    // Each sample tells its channel and position: 2005 is sample 5 of channel 2.
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 1024; ++i) blocks[size_t(c)][size_t(i)] = float(c * 1000 + i);
    fake.input()->feed(blocks, 1024);
    const RecordSetup& s = gAnalysisPeek->setup;
    EXPECT_EQ(s.left[5], 2005.0f);
    EXPECT_EQ(s.right[5], 3005.0f);
    double bands[16], after[16];
    read_sound_bands(bands);
    // Without a nonzero band here, the comparison after the empty block could pass on bands that
    // were never filled.
    EXPECT_NE(bands[1], 0.0);
    fake.input()->feed(blocks, 0);
    read_sound_bands(after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], bands[i]);
    doSoundRecord_stop();
    EXPECT_EQ(gAnalysisPeek->running.load(), 0);
    // The fake drops a stream from its list when the stream is destroyed, so an empty list shows
    // that stopping released it.
    EXPECT_TRUE(fake.inputs.empty());
    EXPECT_TRUE(boxes.shown.empty());
}

// The audio thread writes while the main thread reads: every reading is the
// whole set of one block, never a mix of two (run under ThreadSanitizer too).
TEST(SoundAnalysis, BandsAreReadAsTheSetOfOneBlock) {
    FakeAudioBackend fake;
    fake.list = {AudioDevice{1, "Two", 2, 0, false}};
    RecordingMessageBoxes boxes;
    initSoundRecord();
    doSoundRecord_Start(1, 0);
    ASSERT_TRUE(fake.input());
    // Two blocks with different bands in every slot.
    std::vector<std::vector<float>> quiet(2, std::vector<float>(1024)), loud(2, std::vector<float>(1024));
    for (int i = 0; i < 1024; ++i) {
        quiet[0][size_t(i)] = quiet[1][size_t(i)] = float(std::sin(0.3 * i) * 0.1 + 0.01 * (i % 7));
        loud[0][size_t(i)] = loud[1][size_t(i)] = float(std::cos(0.05 * i) + 0.02 * (i % 5));
    }
    double expected[2][16];
    doSoundRecord_OctavesBands(expected[0], quiet[0].data(), quiet[1].data(), 2);
    doSoundRecord_OctavesBands(expected[1], loud[0].data(), loud[1].data(), 2);
    // The two sets must differ in every slot, or a mix of them could pass for a whole set.
    for (int i = 0; i < 16; ++i) ASSERT_NE(expected[0][i], expected[1][i]) << i;
    // Publishes a first set before the reading loop starts.
    fake.input()->feed(quiet, 1024);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        // Blocks through the device, and sets published as fast as they come.
        for (int k = 0; k < 200 && !done.load(); ++k) fake.input()->feed(k % 2 ? loud : quiet, 1024);
        for (int k = 0; k < 200000 && !done.load(); ++k) publish_sound_bands(expected[k % 2]);
        done.store(true);
    });
    int mixed = 0, readings = 0;
    // Goes on to at least 100 readings even if the writer finishes first, so that the test never
    // passes on too few.
    while (!done.load() || readings < 100) {
        double bands[16];
        // A false return gives no set to judge, so it is retried and not counted.
        if (!read_sound_bands(bands)) continue;
        ++readings;
        const bool a = std::equal(bands, bands + 16, expected[0]), b = std::equal(bands, bands + 16, expected[1]);
        if (!a && !b) ++mixed;
        // Caps the run: raising the flag also makes the writer leave its loops early.
        if (readings > 2000000) done.store(true);
    }
    // The writer uses the open input stream, so it must end before the stop below destroys that
    // stream.
    audio.join();
    EXPECT_EQ(mixed, 0) << "of " << readings;
    doSoundRecord_stop();
}
