/*
 * These tests check the sound-file reader by writing short files with known samples into a scratch
 * folder and comparing what comes back with values worked out by hand. The usual path is infos_of
 * for a blank description, then AUfile_GetInfos or AUlowfile_Open to fill it, then
 * AUfile_loadchunk to turn frames into floats. Open fills the description by itself, so GetInfos
 * need not come first, but loadchunk has to be given the description that was opened with the
 * file. Other tests call the sample converters, the loop rule, the format table and the file
 * search directly. Refusals are checked by result code and, in several tests, by the message boxes
 * recorded.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "media/sound_files.h"
#include "platform/app_infos.h"
#include "platform/error_report.h"
#include "platform/regular_file.h"
#include "platform/message_boxes.h"
#include "platform/pascal_string.h"
#include "platform/recording_message_boxes.h"
#include "sound_fixtures.h"
#include "test_paths.h"

using namespace soundfix;

namespace {

// Everything but the path is zeroed, so a length or loop count that is still 0 after a call shows
// that the call left it unset.
sdDocInfos infos_of(const std::string& path) {
    sdDocInfos s{};
    s.ref = FSRef{path};
    return s;
}

struct FormatCase {
    const char* name;
    int format;
    int channels;
    int16_t size;
    uint8_t bigEndian;
    double scale;  // file sample → float
    // Sample i of channel ch is values[(i + ch) % 4], so the second channel runs one step ahead of
    // the first and swapped or shifted channels give wrong numbers.
    double values[4];
};

}  // namespace

TEST(SoundFiles, FormatsReadTheirDescriptionAndConvertTheirSamples) {
    // The integer scales are the largest positive sample, so the most negative one lands just
    // below -1: -32768 / 32767 is about -1.00003. The exact comparison further down therefore also
    // fails if the reader clamps to -1. The float row has scale 1 and holds 1.5 and -3.0, which
    // must pass through unchanged.
    const FormatCase cases[] = {
        {"a.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 2, 1, 32767, {12345, -20000, 32767, -32768}},
        {"b.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 3, 0, 8388607, {1234567, -8388608, 8388607, -2}},
        {"c.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_32, 1, 4, 1, 2147483647, {2147483647, -2147483647, 65536, -1}},
        {"d.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, 2, kSampleFloat, 1, 1, {0.5, -0.25, 1.5, -3.0}},
    };
    Scratch scratch;
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch.path(c.name);
        const long frames = 4000;
        ASSERT_TRUE(write_sound(path, c.format, c.channels, 22050, frames,
                                [&](long i, int ch) { return c.values[(i + ch) % 4]; }));
        sdDocInfos s = infos_of(path);
        ASSERT_EQ(AUfile_GetInfos(&s, true), 0);
        EXPECT_EQ(s.sampleSize, c.size);
        EXPECT_EQ(s.channels, c.channels);
        EXPECT_EQ(s.rate, 22050);
        EXPECT_EQ(s.length, frames);
        EXPECT_EQ(s.bigEndian, c.bigEndian);
        EXPECT_EQ(s.file.state, kFileFound);
        EXPECT_EQ(s.loops.count, 0);

        SoundFilePtr f = AUlowfile_Open(&s);
        ASSERT_TRUE(f);
        // Both buffers hold 2048 floats, or 8192 bytes. The largest case, 1024 frames of two
        // channels at four bytes each, fills raw exactly.
        std::vector<float> out(2048), raw(2048);
        // Starting at frame 3000 of 4000, a request for 1024 frames can give only 1000, which
        // still counts as success. The loop below stops at 1000 for that reason.
        ASSERT_EQ(AUfile_loadchunk(f.get(), &s, 3000, out.data(), raw.data(), 1024), 1);
        // The output is interleaved: frame i of channel ch sits at i * channels + ch. Frame 3000
        // is a multiple of 4, so the first float expected on channel 0 is values[0] / scale.
        for (long i = 0; i < 1000; ++i)
            for (int ch = 0; ch < c.channels; ++ch)
                ASSERT_EQ(out[size_t(i * c.channels + ch)], float(c.values[(3000 + i + ch) % 4] / c.scale)) << i;
    }
}

TEST(SoundFiles, ConvertersReadBothByteOrders) {
    struct Case {
        // The arguments are the packed bytes, the float output, the number of samples and whether
        // the bytes are big-endian.
        void (*convert)(const void*, float*, long, bool);
        std::vector<uint8_t> big, little;
        float expected;
    };
    // The negative rows check sign extension. FF FF FE in 24 bits is -2, and without extension it
    // would read as 16777214. 80 01 in 16 bits is -32767, which gives exactly -1. 12 D6 87 is
    // 1234567, whose three bytes all differ, so a wrong byte order cannot pass.
    const Case cases[] = {
        {Convert16, {0x80, 0x01}, {0x01, 0x80}, float(-32767.0 / 32767)},
        {Convert16, {0x30, 0x39}, {0x39, 0x30}, float(12345.0 / 32767)},
        {Convert24, {0xFF, 0xFF, 0xFE}, {0xFE, 0xFF, 0xFF}, float(-2.0 / 8388607)},
        {Convert24, {0x12, 0xD6, 0x87}, {0x87, 0xD6, 0x12}, float(1234567.0 / 8388607)},
        {Convert32, {0x80, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x80}, float(-2147483648.0 / 2147483647)},
        {ConvertFloat, {0x3F, 0xC0, 0x00, 0x00}, {0x00, 0x00, 0xC0, 0x3F}, 1.5f},
    };
    for (const Case& c : cases) {
        float a = 0, b = 0;
        c.convert(c.big.data(), &a, 1, true);
        c.convert(c.little.data(), &b, 1, false);
        EXPECT_EQ(a, c.expected);
        EXPECT_EQ(b, c.expected);
    }
}

TEST(SoundFiles, TwoCuePointsMakeTheLoopAndOneMakesNone) {
    Scratch scratch;
    for (int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_AIFF | SF_FORMAT_PCM_16}) {
        SCOPED_TRACE(format);
        // The container types are separate bits in the format value, so this mask is nonzero for
        // WAV and zero for AIFF.
        const std::string two = scratch.path(format & SF_FORMAT_WAV ? "two.wav" : "two.aiff");
        const std::string one = scratch.path(format & SF_FORMAT_WAV ? "one.wav" : "one.aiff");
        auto zero = [](long, int) { return 0.0; };
        // The last argument lists the cue positions in frames. The samples are silent because only
        // the markers matter here.
        ASSERT_TRUE(write_sound(two, format, 1, 44100, 5000, zero, {1000, 4000}));
        ASSERT_TRUE(write_sound(one, format, 1, 44100, 5000, zero, {1000}));
        sdDocInfos s = infos_of(two);
        ASSERT_EQ(AUfile_GetInfos(&s, true), 0);
        EXPECT_EQ(s.loops.count, 1);
        EXPECT_EQ(s.loops.start, 1000);
        EXPECT_EQ(s.loops.end, 4000);
        EXPECT_EQ(s.loops.word16, 1);
        EXPECT_EQ(s.loops.word18, 117);
        // A single marker has no partner to end the loop, so the count stays 0 while the file
        // itself still reads without error.
        sdDocInfos t = infos_of(one);
        ASSERT_EQ(AUfile_GetInfos(&t, true), 0);
        EXPECT_EQ(t.loops.count, 0);
        // Without loops asked for, none are read.
        sdDocInfos u = infos_of(two);
        ASSERT_EQ(AUfile_GetInfos(&u, false), 0);
        EXPECT_EQ(u.loops.count, 0);
    }
}

TEST(SoundFiles, MarkerPositionsOutsideTheFileOrOutOfOrderGiveNoLoopOrAClampedOne) {
    struct Case {
        double start, end;
        int16_t count;
        int32_t loopStart, loopEnd;
    };
    // The file length passed below is 5000. Markers at -50 and 9000 are pulled in to 0 and 5000,
    // so the end may equal the length. Markers at 6000 and 7000 both lie past the end and leave
    // nothing between them, which counts as no loop, just like the equal pair at 300. NaN on
    // either side also gives none, and in those rows start and end stay 0.
    const Case cases[] = {
        {100, 200, 1, 100, 200},        {NAN, 200, 0, 0, 0},     {100, NAN, 0, 0, 0},
        {-50, 9000, 1, 0, 5000},        {300, 300, 0, 0, 0},     {400, 100, 0, 0, 0},
        {6000, 7000, 0, 0, 0},          {INFINITY, 10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SoundLoops loops{};
        sound_loop_from_markers(c.start, c.end, 5000, &loops);
        EXPECT_EQ(loops.count, c.count) << c.start << " " << c.end;
        EXPECT_EQ(loops.start, c.loopStart);
        EXPECT_EQ(loops.end, c.loopEnd);
    }
}

TEST(SoundFiles, AReadPastTheEndLeavesTheOutputAlone) {
    Scratch scratch;
    const std::string path = scratch.path("short.wav");
    ASSERT_TRUE(write_sound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 100, [](long, int) { return 1000.0; }));
    sdDocInfos s = infos_of(path);
    SoundFilePtr f = AUlowfile_Open(&s);
    ASSERT_TRUE(f);
    // 9.0 is far outside what these samples convert to, so any float that was written can be told
    // from one left alone.
    std::vector<float> out(2048, 9.0f), raw(2048);
    // Frame 100 is the first one past a 100-frame file. Both this read and the one with a null
    // file must return 0 without touching out.
    EXPECT_EQ(AUfile_loadchunk(f.get(), &s, 100, out.data(), raw.data(), 1024), 0);
    EXPECT_EQ(AUfile_loadchunk(nullptr, &s, 0, out.data(), raw.data(), 1024), 0);
    for (float v : out) ASSERT_EQ(v, 9.0f);
    // A read that reaches the end converts only the frames there are.
    EXPECT_EQ(AUfile_loadchunk(f.get(), &s, 90, out.data(), raw.data(), 1024), 1);
    // From frame 90 there are 10 stereo frames left, or 20 floats. out[19] is the last one
    // converted, and out[20] keeps its 9.0, so the rest of the buffer is not cleared. A caller has
    // to work out from the length how much of it is valid.
    EXPECT_EQ(out[19], float(1000.0 / 32767));
    EXPECT_EQ(out[20], 9.0f);
}

TEST(SoundFiles, AFileAtAnotherRateIsResampledToTheRateAskedFor) {
    Scratch scratch;
    const std::string path = scratch.path("tone48.wav");
    ASSERT_TRUE(write_sound(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000, 96000, sine(1000, 48000)));
    sdDocInfos s = infos_of(path);
    SoundFilePtr dual;
    ASSERT_EQ(AUfile_OpenDual(&s, &dual, 44100), 0);
    // The length is counted at the rate asked for: 96000 * 44100 / 48000 = 88200.
    EXPECT_EQ(s.length, 88200);

    // Reading block by block gives the length's frames at the same pitch.
    sdDocInfos r = infos_of(path);
    SoundFilePtr f = AUlowfile_Open(&r, 44100);
    ASSERT_TRUE(f);
    EXPECT_EQ(r.length, 88200);
    EXPECT_EQ(r.rate, 44100);
    std::vector<float> all, out(2048), raw(2048);
    // The loop ends when a read starts past the length and returns 0. The 86 full blocks reach
    // frame 88064, and the 87th holds only 136 frames. The std::min leaves out the rest of that
    // block, which would otherwise be counted as sound.
    for (uint32_t at = 0; AUfile_loadchunk(f.get(), &r, at, out.data(), raw.data(), 1024); at += 1024)
        all.insert(all.end(), out.begin(), out.begin() + std::min<long>(1024, 88200 - long(at)));
    EXPECT_EQ(all.size(), 88200u);
    int crossings = 0;
    // A sine changes sign twice a cycle, so 1000 cycles give about 2000 crossings. Had the samples
    // been passed on without resampling, the same 44100 frames would cover only 0.92 seconds and
    // give about 1837, well outside the tolerance of 4.
    for (size_t i = 1; i < 44100; ++i) crossings += (all[i - 1] < 0) != (all[i] < 0);
    EXPECT_NEAR(crossings, 2000, 4);  // one second of a 1 kHz tone
}

TEST(SoundFiles, MoreThanTwoChannelsOrAnUnreadSampleFormatIsRefusedWithAMessage) {
    Scratch scratch;
    struct Case {
        const char* name;
        int format;
        int channels;
    };
    const Case cases[] = {{"three.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3},
                          {"bytes.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1},
                          {"double.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch.path(c.name);
        ASSERT_TRUE(write_sound(path, c.format, c.channels, 44100, 2048, [](long, int) { return 0.0; }));
        RecordingMessageBoxes boxes;
        sdDocInfos s = infos_of(path);
        EXPECT_EQ(AUfile_GetInfos(&s, true), kSoundFileRefused);
        EXPECT_EQ(s.length, 0);
        EXPECT_FALSE(AUlowfile_Open(&s));
        // One box comes from AUfile_GetInfos and one from AUlowfile_Open, since both report the
        // refusal. The recorder is made anew for each case, so the count does not build up.
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[0].text, message_text(9));
        EXPECT_FALSE(boxes.shown[0].text.empty());
    }
}

TEST(SoundFiles, RatesOutsideTheRangeOfSoundFilesAreRefusedBeforeAnythingIsSetUp) {
    Scratch scratch;
    struct Case {
        const char* name;
        int rate;  // written; 0: a crafted fixture
        bool read;
    };
    const std::string hostile = std::string(KORVANE_TEST_FIXTURES) + "/hostile/";
    // The rates one step outside each limit and exactly on it show that both limits are inclusive.
    // Rows with rate 0 are read from the fixtures folder instead of being written.
    const Case cases[] = {{"one-hertz.wav", 1, false},
                          {"below.wav", kMinSoundRate - 1, false},
                          {"lowest.wav", kMinSoundRate, true},
                          {"highest.wav", kMaxSoundRate, true},
                          {"above.wav", kMaxSoundRate + 1, false},
                          {"sound-huge/huge.wav", 0, false},
                          {"sound-rate-inf.aif", 0, false},
                          {"sound-resampler-slow.aif", 0, false},
                          {"sound-resampler-25s.aif", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = hostile + c.name;
        if (c.rate) {
            path = scratch.path(c.name);
            ASSERT_TRUE(write_sound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, c.rate, 6000,
                                    [](long i, int) { return double(i % 100); }));
        }
        RecordingMessageBoxes boxes;
        // The error text outlives a call, so it is cleared here. Otherwise the check on "sample
        // rate" could pass on the message of the case before.
        KV_clear_error();
        sdDocInfos s = infos_of(path);
        EXPECT_EQ(AUfile_GetInfos(&s, false), c.read ? 0 : kSoundFileRefused);
        // A second blank description keeps the open from leaning on anything AUfile_GetInfos left
        // in the first.
        sdDocInfos r = infos_of(path);
        SoundFilePtr f = AUlowfile_Open(&r, 44100);
        EXPECT_EQ(bool(f), c.read);
        if (c.read) {
            // Resampled to the rate asked for, its length rescaled.
            EXPECT_EQ(r.length, int32_t(6000.0 * 44100 / c.rate));
            continue;
        }
        EXPECT_EQ(s.length, 0);
        EXPECT_NE(KV_last_error().find("sample rate"), std::string::npos) << KV_last_error();
        EXPECT_FALSE(boxes.shown.empty());
        // The bytes in memory, as the fuzz target reads them, are refused the same way.
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(read_regular_file(path, 1 << 20, &bytes));
        sdDocInfos m{};
        EXPECT_FALSE(AUlowfile_OpenMemory(&m, bytes.data(), bytes.size(), 44100));
    }
}

TEST(SoundFiles, ARateAskedForOutsideTheRangeSetsUpNoResampler) {
    Scratch scratch;
    const std::string path = scratch.path("tone.wav");
    ASSERT_TRUE(write_sound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 100, [](long, int) { return 0.0; }));
    // The file's own rate is a valid 44100, so only the rate asked for can be the cause of the
    // refusal. The three values lie below the range, above it, and far beyond what an integer rate
    // could hold.
    for (double rate : {1.0, double(kMaxSoundRate) * 2, 1e300}) {
        RecordingMessageBoxes boxes;
        sdDocInfos s = infos_of(path);
        EXPECT_FALSE(AUlowfile_Open(&s, rate)) << rate;
        SoundFilePtr dual;
        sdDocInfos d = infos_of(path);
        EXPECT_NE(AUfile_OpenDual(&d, &dual, rate), 0) << rate;
    }
}

TEST(SoundFiles, APipeOrDeviceIsNotOpenedAndNeverWaitedOn) {
    Scratch scratch;
    const std::string fifo = scratch.path("tune.wav");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A fifo without a writer blocks a plain open for reading, so a reader that did not check the
    // file type first would hang this test. /dev/zero never ends, and a folder has no samples. The
    // fifo is named like a sound file, so its ending gives no hint.
    for (const std::string& path : {fifo, std::string("/dev/zero"), scratch.dir.string()}) {
        SCOPED_TRACE(path);
        RecordingMessageBoxes boxes;
        sdDocInfos s = infos_of(path);
        EXPECT_EQ(AUfile_GetInfos(&s, false), kSoundFileNotFound);
        sdDocInfos r = infos_of(path);
        EXPECT_FALSE(AUlowfile_Open(&r, 44100));
    }
}

TEST(SoundFiles, MissingOrGarbledFilesAreNotFound) {
    Scratch scratch;
    sdDocInfos s = infos_of(scratch.path("none.wav"));
    EXPECT_EQ(AUfile_GetInfos(&s, true), kSoundFileNotFound);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is read.
    std::ofstream(scratch.path("junk.wav")) << "RIFF but not really";
    sdDocInfos t = infos_of(scratch.path("junk.wav"));
    EXPECT_EQ(AUfile_GetInfos(&t, true), kSoundFileNotFound);
    // Here 0 stands for failure, while AUfile_GetInfos returns 0 on success, so the two results
    // must not be tested the same way.
    EXPECT_EQ(Get_SoundFileInfos(&t.ref, &t, true), 0);
}

TEST(SoundFiles, SetAudioFormatRows) {
    struct Row {
        short bytes, layout;
        uint32_t channels, flags, frameBytes;
    };
    // Layouts 1 and 2 both have two channels but differ in frame size: with 4-byte samples a frame
    // takes 4 bytes in layout 1, counting one channel, and 8 in layout 2, counting both. Layout 5
    // shows that an unlisted value falls back to one channel. The low four flag bits are 0xB for
    // 4-byte samples and 0xE for the shorter ones.
    const Row rows[] = {{4, 0, 1, 0x2B, 4}, {4, 1, 2, 0x2B, 4}, {4, 2, 2, 0x0B, 8},
                        {2, 2, 2, 0x0E, 4}, {3, 1, 2, 0x2E, 3}, {2, 0, 1, 0x0E, 2}, {3, 5, 1, 0x0E, 3}};
    for (const Row& r : rows) {
        AudioStreamDescription f;
        SetAudioFormat(&f, r.bytes, r.layout, 44100);
        EXPECT_EQ(f.rate, 44100);
        EXPECT_EQ(f.format, fourcc("lpcm"));
        EXPECT_EQ(f.channels, r.channels) << r.bytes << "/" << r.layout;
        EXPECT_EQ(f.flags, r.flags) << r.bytes << "/" << r.layout;
        EXPECT_EQ(f.bytesPerFrame, r.frameBytes);
        EXPECT_EQ(f.bytesPerPacket, r.frameBytes);
        EXPECT_EQ(f.framesPerPacket, 1u);
        EXPECT_EQ(f.bitsPerChannel, uint32_t(r.bytes) * 8);
    }
}

TEST(SoundFiles, LocateFindsTheFileUnderAnotherEnding) {
    Scratch scratch;
    std::filesystem::create_directories(scratch.dir / "deep");
    ASSERT_TRUE(write_sound(scratch.path("deep/drum.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 10,
                            [](long, int) { return 0.0; }));
    // A Pascal string keeps its length in the first byte, so 256 bytes hold the longest possible
    // name.
    unsigned char name[256];
    pstring_from_c(name, "drum.aif");
    FSRef folder{scratch.dir.string()}, found;
    // The file lies one folder below the one given and ends in .wav instead of .aif, so the search
    // must both go down and try other endings.
    ASSERT_EQ(SoundFile_Locate(&found, name, &folder, 5, 2), 1);
    EXPECT_EQ(std::filesystem::path(found.path).filename(), "drum.wav");
    pstring_from_c(name, "snare.aif");
    // No ending of this name exists, so 0 here shows that the match above depended on the base
    // name.
    EXPECT_EQ(SoundFile_Locate(&found, name, &folder, 5, 2), 0);
}
