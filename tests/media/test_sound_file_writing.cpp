/*
 * Covers sound export from the dialog's record to the finished file. A record with kind, sample
 * size, channels and folder goes to xCreateAccess_SoundFile, stereo 16-bit blocks go through
 * xWriteAccess_16IT, and xCloseAccess_SoundFile puts the file in place, after which it is read
 * back. Names, menu choices and stream descriptions are checked on the record alone. Other tests
 * disturb the save with a cancelled mix, a file size limit, a killed process or a folder that
 * changes during the renames, and then check what is left on disk and what the user is told.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "export_fixtures.h"
#include "media/movie_export.h"
#include "media/sound_file_writing.h"
#include "media/sound_runtime.h"
#include "platform/app_infos.h"
#include "platform/atomic_save.h"
#include "platform/error_report.h"
#include "platform/neighbour_at_rename.h"
#include "platform/rename_environments.h"
#include "platform/save_target_cases.h"
#include "platform/temp_folder.h"

using namespace exportfix;

namespace {

// The size is in bytes per sample, except for kSampleFloat, which marks 32-bit float. The name
// must fit the single length byte in front of it.
sdDocInfos record(OSType type, int16_t size, int16_t channels, const char* name) {
    sdDocInfos s{};
    s.file.type = type;
    s.sampleSize = size;
    s.channels = channels;
    s.rate = 44100;
    s.file.name[0] = uint8_t(std::strlen(name));
    std::memcpy(s.file.name + 1, name, s.file.name[0]);
    return s;
}

std::string name_of(const sdDocInfos& s) { return std::string(reinterpret_cast<const char*>(s.file.name + 1), s.file.name[0]); }

// The 16-bit blocks of the test sound: frame i holds 100·i − 30000 on the
// left and its negation on the right, in the client description's byte order.
std::vector<int16_t> blocks(const AudioStreamDescription& d, long frames) {
    // Two values per frame whatever the record's channel count: mono records are fed the same
    // stereo blocks.
    std::vector<int16_t> out(size_t(frames) * 2);
    const bool swap = (d.flags & kFormatFlagBigEndian) != 0;
    for (long i = 0; i < frames * 2; ++i) {
        // Value 7 belongs to frame 3 on the right: -(300 - 30000) = 29700. Frame 627 gives 32700,
        // the last that fits 16 bits on the left; from frame 628 on the values wrap, so checks of
        // single samples must stay below that.
        const int16_t v = int16_t((i % 2 ? -1 : 1) * (100 * (i / 2) - 30000));
        const uint16_t u = uint16_t(v);
        // On a little-endian machine -30000 is 0x8AD0 and becomes 0xD08A when the description asks
        // for big-endian data.
        out[size_t(i)] = int16_t(swap ? uint16_t(u >> 8 | u << 8) : u);
    }
    return out;
}

// The test sound's blocks for the record's writer, in its client byte order.
std::vector<int16_t> blocks_of(const sdDocInfos& r, long frames) {
    AudioStreamDescription d;
    // The byte order follows from the record's kind and size, so the description must be taken
    // from the same record that goes to the writer.
    sound_client_description(&r, &d);
    return blocks(d, frames);
}

}  // namespace

TEST(SoundFileWriting, Extensions) {
    struct Case { OSType type; int16_t channels; const char* name; const char* want; };
    // Sound Designer II marks stereo with ".LR" and drops the ending for mono. The other kinds
    // replace an ending that is not theirs and add one where there is none.
    const Case cases[] = {
        {kSoundTypeSd2, 2, "Song", "Song.LR"},   {kSoundTypeSd2, 1, "Song.aif", "Song"},
        {kSoundTypeAiff, 2, "Song.aif", "Song.aif"}, {kSoundTypeAiff, 2, "Song.korv", "Song.aif"},
        {kSoundTypeWave, 1, "Song", "Song.wav"}, {kSoundTypeCaf, 2, "Song.wav", "Song.caf"},
        // A typed ending of the format itself stays, in any case.
        {kSoundTypeAiff, 2, "sound-test.aiff", "sound-test.aiff"}, {kSoundTypeAiff, 1, "Song.AIFF", "Song.AIFF"},
        {kSoundTypeWave, 2, "sound-test.aiff", "sound-test.wav"},
    };
    for (const Case& c : cases) {
        sdDocInfos s = record(c.type, 2, c.channels, c.name);
        SetSoundEfileExtension(&s, c.channels > 1 ? 2 : 0);
        EXPECT_EQ(name_of(s), c.want) << c.name;
    }
}

TEST(SoundFileWriting, ClientDescriptions) {
    struct Case { OSType type; int16_t size, channels; uint32_t bytes, bits, flags; };
    // Bytes per frame are sample bytes times channels: 3 * 2 = 6 for 24-bit stereo, 4 * 2 = 8 for
    // float stereo. The WAVE rows lack the flag bit 0x02 that the other kinds carry.
    const Case cases[] = {
        {kSoundTypeCaf, kSampleFloat, 2, 8, 32, 0x0B}, {kSoundTypeCaf, 3, 2, 6, 24, 0x0E},
        {kSoundTypeWave, 2, 2, 4, 16, 0x0C},           {kSoundTypeWave, 3, 1, 3, 24, 0x0C},
        {kSoundTypeAiff, 4, 2, 8, 32, 0x0E},           {kSoundTypeSd2, 2, 1, 2, 16, 0x0E},
    };
    for (const Case& c : cases) {
        const sdDocInfos s = record(c.type, c.size, c.channels, "x");
        AudioStreamDescription d;
        sound_client_description(&s, &d);
        EXPECT_EQ(d.bytesPerFrame, c.bytes);
        EXPECT_EQ(d.bytesPerPacket, c.bytes);
        EXPECT_EQ(d.bitsPerChannel, c.bits);
        EXPECT_EQ(d.flags, c.flags);
        EXPECT_EQ(d.channels, uint32_t(c.channels));
        // Uncompressed sound has one frame in a packet, which is why the bytes per packet equal
        // the bytes per frame.
        EXPECT_EQ(d.framesPerPacket, 1u);
        EXPECT_EQ(d.format, fourcc("lpcm"));
    }
}

TEST(SoundFileWriting, SaveDialogChoices) {
    // The format field says which menu the item belongs to: true for the format menu, false for
    // the size menu. Items count from 1.
    struct Case { OSType type; int16_t size; bool format; short item; OSType wantType; int16_t wantSize; const char* bits; };
    // A size the new kind does not offer changes with it: float falls to 16 bits and 32 bits under
    // WAVE to 24. Format item 9, past the end of the list, ends at CAF, while size items 0 and 4
    // of an AIFF file leave the size alone.
    const Case cases[] = {
        {kSoundTypeCaf, kSampleFloat, true, 3, kSoundTypeWave, 2, "Bits per sample : 16"},
        {kSoundTypeAiff, 4, true, 3, kSoundTypeWave, 3, "Bits per sample : 24"},
        {kSoundTypeCaf, kSampleFloat, true, 2, kSoundTypeAiff, 2, "Bits per sample : 16"},
        {kSoundTypeCaf, kSampleFloat, true, 1, kSoundTypeSd2, 2, "Bits per sample : 16"},
        {kSoundTypeWave, 3, true, 4, kSoundTypeCaf, 3, "Bits per sample : 24"},
        {kSoundTypeWave, 3, true, 9, kSoundTypeCaf, 3, "Bits per sample : 24"},
        {kSoundTypeCaf, 2, false, 5, kSoundTypeCaf, kSampleFloat, "Bits per sample : Float32"},
        {kSoundTypeAiff, 2, false, 3, kSoundTypeAiff, 4, "Bits per sample : 32"},
        {kSoundTypeAiff, 4, false, 2, kSoundTypeAiff, 3, "Bits per sample : 24"},
        {kSoundTypeAiff, 3, false, 1, kSoundTypeAiff, 2, "Bits per sample : 16"},
        {kSoundTypeAiff, 3, false, 4, kSoundTypeAiff, 3, "Bits per sample : 24"},
        {kSoundTypeAiff, 3, false, 0, kSoundTypeAiff, 3, "Bits per sample : 24"},
    };
    for (const Case& c : cases) {
        sdDocInfos s = record(c.type, c.size, 2, "Song.caf");
        if (c.format) sound_put_format_item(&s, c.item);
        else sound_put_size_item(&s, c.item);
        EXPECT_EQ(s.file.type, c.wantType) << c.item;
        EXPECT_EQ(s.sampleSize, c.wantSize) << c.item;
        EXPECT_EQ(sound_bits_text(&s), c.bits);
    }
    sdDocInfos s = record(kSoundTypeCaf, 4, 2, "Song.caf");
    sound_put_format_item(&s, 3);
    EXPECT_EQ(name_of(s), "Song.wav");
    EXPECT_EQ(sound_put_format_text(&s), "Format : WAVE");
    short list = 0, count = 0;
    // Puts back a size WAVE does not offer. Asking for the menu corrects the record too: 4 becomes
    // 3, and the menu has two items.
    s.sampleSize = 4;
    sound_put_size_menu(&s, &list, &count);
    EXPECT_EQ(list, 1138);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(s.sampleSize, 3);
}

TEST(SoundFileWriting, PreviewText) {
    sdDocInfos s = record(kSoundTypeAiff, 2, 2, "a.aif");
    SoundPreviewText t = sound_preview_text(&s);
    EXPECT_EQ(t.format, "Format : AIFF Stereo");
    EXPECT_EQ(t.rate, "Sample rate : 44100");
    EXPECT_EQ(t.bits, "Bits per sample : 16");
    // A mono sound adds no word after the format name, and float is spelled out in place of a bit
    // count.
    s = record(kSoundTypeCaf, kSampleFloat, 1, "a.caf");
    t = sound_preview_text(&s);
    EXPECT_EQ(t.format, "Format : CAF");
    EXPECT_EQ(t.bits, "Bits per sample : Float32");
}

TEST(SoundFileWriting, EachKindAndSizeReadsBack) {
    // The rate has a default, so only the rows with an unusable one name it. Those must fall back
    // to the 44100 of gAppInfos.
    struct Case { OSType type; int16_t size; int16_t channels; int format; double rate = 44100; };
    gAppInfos.sampleRate = 44100;
    const Case cases[] = {
        {kSoundTypeAiff, 2, 2, SF_FORMAT_AIFF | SF_FORMAT_PCM_16}, {kSoundTypeAiff, 3, 2, SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
        {kSoundTypeAiff, 4, 1, SF_FORMAT_AIFF | SF_FORMAT_PCM_32}, {kSoundTypeWave, 2, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {kSoundTypeWave, 3, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_24},  {kSoundTypeCaf, 4, 2, SF_FORMAT_CAF | SF_FORMAT_PCM_32},
        {kSoundTypeCaf, kSampleFloat, 2, SF_FORMAT_CAF | SF_FORMAT_FLOAT},
        {kSoundTypeSd2, 2, 2, SF_FORMAT_SD2 | SF_FORMAT_PCM_16},
        // Out of their kinds' sets: clamped as the dialog does.
        {kSoundTypeWave, 4, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_24},  {kSoundTypeAiff, kSampleFloat, 3, SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        {fourcc("zzzz"), 2, 2, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, NAN},  // unknown kind, unusable rate
        {kSoundTypeCaf, 7, 2, SF_FORMAT_CAF | SF_FORMAT_PCM_32, -5},
    };
    Scratch s;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format));
        sdDocInfos r = record(c.type, c.size, c.channels, "Song");
        r.rate = c.rate;
        r.file.parent.path = s.dir.string();
        SoundWriter* w = xCreateAccess_SoundFile(&r, false);
        ASSERT_NE(w, nullptr) << KV_last_error();
        AudioStreamDescription d;
        sound_client_description(&r, &d);
        const auto data = blocks(d, 700);
        long count = 0;
        // The sound is written in two uneven parts to show that the second continues the first. It
        // starts at value 1000, which is 500 frames of two values.
        ASSERT_TRUE(xWriteAccess_16IT(w, data.data(), 500, &count));
        ASSERT_TRUE(xWriteAccess_16IT(w, data.data() + 1000, 200, &count));
        // The count adds up over the calls and is in bytes of the client format: 700 * 6 = 4200
        // for 24-bit stereo.
        EXPECT_EQ(count, 700 * long(d.bytesPerFrame));
        ASSERT_TRUE(xCloseAccess_SoundFile(&r, w));
        // The path is taken from the record's ref rather than built here, since the ending depends
        // on the kind. The file is opened only after the close has put it in place.
        SF_INFO info{};
        SNDFILE* f = sf_open(r.ref.path.c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << r.ref.path;
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.frames, 700);
        EXPECT_EQ(info.samplerate, 44100);
        // More than two channels are written as two; one row asks for three.
        const int ch = c.channels > 1 ? 2 : 1;
        EXPECT_EQ(info.channels, ch);
        std::vector<int> got(size_t(700 * ch));
        std::vector<float> floats(size_t(700 * ch));
        // This follows the size asked for, not the one written. The AIFF row that asks for float
        // gets 16 bits, and the check still holds because libsndfile scales integer samples to the
        // range of -1 to 1 when they are read as float.
        const bool isFloat = c.size == kSampleFloat;
        ASSERT_EQ(isFloat ? sf_readf_float(f, floats.data(), 700) : sf_readf_int(f, got.data(), 700), 700);
        sf_close(f);
        // Frame 599 comes from the second write, and all four lie below frame 628, where the test
        // values start to wrap.
        for (long i : {0L, 1L, 350L, 599L}) {
            const int16_t v = int16_t(100 * i - 30000);
            for (int k = 0; k < ch; ++k) {
                const int want = k ? -int(v) : int(v);
                // A wider file holds the 16-bit values scaled up (× 256 for 24 bits); read as 32 bits they are × 65536.
                if (isFloat) EXPECT_FLOAT_EQ(floats[size_t(i * ch + k)], float(want) / 32768.0f) << i;
                else EXPECT_EQ(got[size_t(i * ch + k)], want * 65536) << i;
            }
        }
        // Sound Designer II keeps its resources in an AppleDouble file that moves with the data.
        if (c.type == kSoundTypeSd2) EXPECT_EQ(s.names(), (std::vector<std::string>{"._Song.LR", "Song.LR"}));
        else EXPECT_EQ(s.names().size(), 1u);
        // Empties the folder, so the next row counts only its own files.
        for (const std::string& n : s.names()) std::filesystem::remove(s.dir / n);
    }
}

TEST(SoundFileWriting, MixToFileWritesWholeBlocksFromTheStart) {
    Scratch s;
    gAppInfos.sampleRate = 44100;
    gAppInfos.applicationFolder.path = s.dir.string();
    IBAUgraph rt;
    // This callback fills every block it is asked for and takes no notice of endSample, so the
    // length of the file shows how MixToFile itself counts blocks. The sample value is the
    // position over 2048, which a float holds exactly.
    rt.render = [](IBAUgraph* r, long frames, float* left, float* right) {
        const uint32_t p = r->renderPosition.load();
        for (long i = 0; i < frames; ++i) left[i] = right[i] = float(p + uint32_t(i)) / 2048.0f;
        r->renderPosition.store(p + uint32_t(frames));
    };
    rt.endSample.store(2500);
    const unsigned char name[] = "\x09Song.korv";
    EXPECT_EQ(rt.MixToFile(500, name, false), 1);
    EXPECT_EQ(s.names(), std::vector<std::string>{"Song.aif"});
    SF_INFO info{};
    SNDFILE* f = sf_open(s.path("Song.aif").c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    // 3072 is 3 * 1024, the first multiple of 1024 that reaches the end sample 2500. Mixing from
    // 500 would have needed only 2048 frames.
    EXPECT_EQ(info.frames, 3072);
    EXPECT_EQ(info.format, SF_FORMAT_AIFF | SF_FORMAT_PCM_16);
    std::vector<short> got(3072 * 2);
    sf_readf_short(f, got.data(), 3072);
    sf_close(f);
    // Frame 100 of the file holds position 100, so the mix began at 0 although 500 was passed in.
    EXPECT_EQ(got[2 * 100], sample_to_int16(100.0f / 2048.0f));
    // Right channel of frame 3000: 3000 / 2048 is about 1.46, beyond full scale.
    EXPECT_EQ(got[2 * 3000 + 1], 32767);  // clipped
}

TEST(SoundFileWriting, CancelledMixWritesNothing) {
    Scratch s;
    gAppInfos.applicationFolder.path = s.dir.string();
    // A file already under the target name shows that a cancelled mix neither replaces nor removes
    // it.
    std::ofstream(s.path("Song.aif")) << "old";
    struct Stop : ExportFeedback {
        // A result of 1 asks for the export to stop, so the mix ends long before sample 5000 is
        // reached.
        int show(const AccessPix*, const Rect&, const unsigned char*) override { return 1; }
    } stop;
    IBAUgraph rt;
    rt.render = [](IBAUgraph* r, long frames, float* left, float* right) {
        std::fill_n(left, frames, 0.1f);
        std::fill_n(right, frames, 0.1f);
        r->renderPosition.store(r->renderPosition.load() + uint32_t(frames));
    };
    rt.endSample.store(5000);
    const unsigned char name[] = "\x04Song";
    EXPECT_EQ(rt.MixToFile(0, name, false, &stop), 0);
    EXPECT_EQ(s.names(), std::vector<std::string>{"Song.aif"});
    std::ifstream in(s.path("Song.aif"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
}

TEST(SoundFileWriting, LoopBecomesTwoCuePointsTheReaderFinds) {
    Scratch s;
    // Both kinds must give back the same start and end, although each container stores its markers
    // in its own way.
    for (OSType type : {kSoundTypeAiff, kSoundTypeWave}) {
        sdDocInfos r = record(type, 2, 2, "Loop");
        r.file.parent.path = s.dir.string();
        r.loops.count = 1;
        r.loops.start = 100;
        r.loops.end = 900;
        SoundWriter* w = xCreateAccess_SoundFile(&r, false);
        ASSERT_NE(w, nullptr);
        const auto data = blocks_of(r, 1000);
        ASSERT_TRUE(xWriteAccess_16IT(w, data.data(), 1000, nullptr));
        ASSERT_TRUE(xCloseAccess_SoundFile(&r, w));
        // Only the path is handed over, so the length and the loop must come from the file.
        sdDocInfos back{};
        back.ref = r.ref;
        ASSERT_EQ(AUfile_GetInfos(&back, true), 0);
        EXPECT_EQ(back.length, 1000);
        EXPECT_EQ(back.loops.count, 1);
        EXPECT_EQ(back.loops.start, 100);
        EXPECT_EQ(back.loops.end, 900);
    }
    // Sound Designer II keeps no loop: the file is written with a warning.
    KV_take_warnings();
    sdDocInfos r = record(kSoundTypeSd2, 2, 2, "Loop");
    r.file.parent.path = s.dir.string();
    r.loops.count = 1;
    r.loops.end = 10;
    SoundWriter* w = xCreateAccess_SoundFile(&r, false);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(xCloseAccess_SoundFile(&r, w));
    // Warnings were cleared before this save, so the single one counted here belongs to it. The
    // close still reports success: losing the loop does not fail the save.
    EXPECT_EQ(KV_take_warnings().size(), 1u);
}

TEST(SoundFileWriting, WriteErrorRemovesTheFile) {
    Scratch s;
    std::ofstream(s.path("Full.wav")) << "old sound";
    // The size limit applies to a whole process and a lowered hard limit cannot be raised again
    // without privilege, so the failing save runs in a child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Passing the limit raises a signal that ends the process by default. With it ignored, the
        // write fails with an error that the writer can report.
        ignore_file_size_signal();
        // One block is 1024 frames of 4 bytes, or 4096 bytes, so the limit is passed within the
        // first few of the eight blocks tried below.
        const rlimit limit{8192, 8192};
        setrlimit(RLIMIT_FSIZE, &limit);
        sdDocInfos r = record(kSoundTypeWave, 2, 2, "Full");
        r.file.parent.path = s.dir.string();
        SoundWriter* w = xCreateAccess_SoundFile(&r, false);
        if (!w) _exit(2);
        const auto data = blocks_of(r, 1024);
        bool ok = true;
        for (int k = 0; k < 8 && ok; ++k) ok = xWriteAccess_16IT(w, data.data(), 1024, nullptr);
        // The close is still called after the failed write and must refuse to put the incomplete
        // file in place.
        const bool placed = xCloseAccess_SoundFile(&r, w);
        // The user is told why: the system's own words for the limit reached.
        const bool named = KV_last_error().find("could not be written: File too large") != std::string::npos;
        // Exit code 0 needs all three: a failed write, a refused close and the reason in the
        // message. Code 2 means the writer was not created. _exit skips the exit handlers the
        // child inherited from the test program.
        _exit(!ok && !placed && named ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Tells a normal exit from death by a signal, for which the exit code would mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(s.names(), std::vector<std::string>{"Full.wav"});
    std::ifstream in(s.path("Full.wav"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old sound");
}

// A Sound Designer II export killed mid-way leaves its file and the "._"
// file of its resources, both under the temporary mark: the next save into
// the folder removes both. A finished one puts "._NAME" beside NAME.
TEST(SoundFileWriting, ASoundDesignerExportKilledMidWayLeavesNothingAfterTheNextSave) {
    Scratch s;
    // The child reports through this pipe that its block is written, so the parent kills it in the
    // middle of a save and not before it began.
    int up[2];
    ASSERT_EQ(pipe(up), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(up[0]);
        sdDocInfos r = record(kSoundTypeSd2, 2, 1, "Song");
        r.file.parent.path = s.dir.string();
        SoundWriter* w = xCreateAccess_SoundFile(&r, false);
        if (!w) _exit(2);
        const auto data = blocks_of(r, 1024);
        if (!xWriteAccess_16IT(w, data.data(), 1024, nullptr)) _exit(2);
        if (write(up[1], "w", 1) != 1) _exit(2);
        // Waits with the writer still open. SIGKILL cannot be caught, so no cleanup of the child's
        // own can run.
        pause();
        _exit(0);
    }
    // The parent's copy of the write end has to go: if the child exits early, the read below then
    // returns 0 instead of waiting forever.
    close(up[1]);
    char word = 0;
    ASSERT_EQ(read(up[0], &word, 1), 1);
    close(up[0]);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const std::vector<std::string> left = s.names();
    ASSERT_EQ(left.size(), 2u);
    // The order of the two checks relies on sorted names: after the leading dot, S comes before
    // the underscore.
    EXPECT_TRUE(left[0].starts_with(".Song.korvane-save-")) << left[0];
    EXPECT_TRUE(left[1].starts_with("._.Song.korvane-save-")) << left[1];

    sdDocInfos r = record(kSoundTypeSd2, 2, 1, "Song");
    r.file.parent.path = s.dir.string();
    // Saves under the same name into the same folder, which is the occasion for the two leftovers
    // to be removed.
    SoundWriter* w = xCreateAccess_SoundFile(&r, false);
    ASSERT_NE(w, nullptr) << KV_last_error();
    const auto data = blocks_of(r, 100);
    ASSERT_TRUE(xWriteAccess_16IT(w, data.data(), 100, nullptr));
    ASSERT_TRUE(xCloseAccess_SoundFile(&r, w)) << KV_last_error();
    EXPECT_EQ(s.names(), (std::vector<std::string>{"._Song", "Song"}));
    SF_INFO info{};
    SNDFILE* f = sf_open(s.path("Song").c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.frames, 100);
    sf_close(f);
}

namespace {

// A Sound Designer II file "Song" of `frames` frames, with "._Song" beside it.
bool write_song(const Scratch& s, long frames) {
    sdDocInfos r = record(kSoundTypeSd2, 2, 1, "Song");
    r.file.parent.path = s.dir.string();
    SoundWriter* w = xCreateAccess_SoundFile(&r, false);
    if (!w) return false;
    const auto data = blocks_of(r, frames);
    const bool wrote = xWriteAccess_16IT(w, data.data(), frames, nullptr);
    // The result of the write is passed to the close, which is called either way. The function is
    // true only if both succeeded.
    return xCloseAccess_SoundFile(&r, w, wrote) && wrote;
}

}  // namespace

// The sound and the "._" file of its resources go in place as a pair: both
// replaced, with nothing of the save's own left. When the side file cannot
// follow the sound (a folder moved onto its name at that moment, or a link
// to a file on another file system), the sound goes back, the old pair stays
// whole and the save says it could not save; when the user's file is
// swapped onto the sound's name as it goes back, the user's file stays
// there and the old sound, which cannot go back, is said with where it is
// and swept by no later save. Where the file system cannot exchange, the
// old sound is already replaced: the save succeeds and its warning says what
// became of the side file. A saved sound is never reported as not saved.
TEST(SoundFileWriting, ASoundDesignerFileAndItsSideFileGoInPlaceTogether) {
    // What happens to the side file's name during the save. The last kind is the folder case
    // followed by a second move, so folderMovedIn below covers both.
    enum class SideFile { kOrdinary, kFolderMovedIn, kLinkElsewhere, kFolderThenUsersFile };
    const struct {
        const char* what;
        SideFile side;
    } rows[] = {
        {"an old pair", SideFile::kOrdinary},
        {"a folder moved onto \"._Song\" as the pair goes in place", SideFile::kFolderMovedIn},
        {"\"._Song\" a link to a file on another file system", SideFile::kLinkElsewhere},
        {"a folder moved onto \"._Song\", then the user's file onto \"Song\" as the sound goes back",
         SideFile::kFolderThenUsersFile},
    };
    // Each row runs in each rename environment. A refusal other than zero marks a file system that
    // cannot exchange two names, and the expected outcome differs for those.
    for (const RenameEnvironment& environment : kRenameEnvironments)
        for (const auto& row : rows) {
            // Without an exchange nothing goes back.
            if (row.side == SideFile::kFolderThenUsersFile && environment.refusal) continue;
            SCOPED_TRACE(std::string(row.what) + " " + environment.what);
            Scratch s;
            // The old pair has 50 frames and the save under test writes 100, so old and new sound
            // cannot be mistaken for each other.
            ASSERT_TRUE(write_song(s, 50)) << KV_last_error();
            // On Linux /dev/shm is a file system in memory, usually a different one from that of
            // the scratch folder. The link row is skipped where it is not.
            const TempFolder other("/dev/shm");
            const bool folderMovedIn =
                row.side == SideFile::kFolderMovedIn || row.side == SideFile::kFolderThenUsersFile;
            if (folderMovedIn) {
                // The folder waits under another name until the scripted move puts it onto
                // "._Song" during the save.
                std::filesystem::create_directory(s.path("moved-in"));
                if (row.side == SideFile::kFolderThenUsersFile) std::ofstream(s.path("users-file")) << "user";
            } else if (row.side == SideFile::kLinkElsewhere) {
                if (!other.apart_from(s.dir)) continue;  // no second file system here
                // The resources are copied out, the original is removed and a link takes its
                // place, so the old pair still reads as before while its side file lives
                // elsewhere.
                std::filesystem::copy_file(s.path("._Song"), other.file("resources"));
                std::filesystem::remove(s.path("._Song"));
                std::filesystem::create_symlink(other.file("resources"), s.path("._Song"));
            }
            // Taken before the save and then edited by hand to match the scripted moves, so it
            // describes the folder as it must look when the sound has gone back.
            std::map<std::string, std::string> expected = entries_below(s.dir);
            std::string oldSound;
            if (folderMovedIn) {
                // The folder takes over the side file's name, and its former name disappears.
                expected["._Song"] = expected["moved-in"];
                expected.erase("moved-in");
            }
            if (row.side == SideFile::kFolderThenUsersFile) {
                // Kept aside before the user's file takes the "Song" entry, to be compared with
                // the stranded file later.
                oldSound = expected["Song"];
                expected["Song"] = expected["users-file"];
                expected.erase("users-file");
            }
            // A snapshot of the other file system: the file a link points to must come through
            // each save unchanged.
            const std::map<std::string, std::string> elsewhere = entries_below(other.path());
            in_rename_environment(environment, [&] {
                // Errors and warnings are cleared here, after the first pair was written, so that
                // what is read below belongs to the save under test.
                KV_clear_error();
                KV_take_warnings();
                bool saved = false;
                const auto save = [&] { saved = write_song(s, 100); };
                if (folderMovedIn) {
                    std::string why;
                    // Scripted to strike when the save renames the sound: at that moment
                    // "moved-in" goes onto "._Song".
                    NeighbourMove move{s.path("Song"), true, NeighbourMove::When::kRenamed, s.path("moved-in"),
                                       s.path("._Song")};
                    if (row.side == SideFile::kFolderThenUsersFile)
                        move.then = {NeighbourMove{s.path("Song"), false, NeighbourMove::When::kRenamed,
                                                   s.path("users-file"), s.path("Song")}};
                    EXPECT_TRUE(save_with_neighbour(move, save, &why)) << why;
                } else {
                    save();
                }
                const std::vector<KVWarning> warnings = KV_take_warnings();
                std::map<std::string, std::string> now = entries_below(s.dir);
                if (row.side == SideFile::kFolderThenUsersFile) {
                    // The old sound, under the temporary name the message gives.
                    std::string stranded;
                    // The temporary name has a changing tail, so the entry is found by its
                    // beginning.
                    for (const auto& [entry, kind] : now)
                        if (entry.starts_with(".Song.korvane-save-")) stranded = entry;
                    EXPECT_EQ(now[stranded], oldSound) << stranded;
                    EXPECT_NE(KV_last_error().find("the old file was moved to \"" + s.path(stranded) + "\""),
                              std::string::npos)
                        << KV_last_error();
                    // Runs the cleanup of leftover temporaries directly. The stranded sound
                    // carries the temporary mark but is the user's only copy, so the folder must
                    // be the same afterwards.
                    remove_stale_temporaries(s.dir.string());
                    EXPECT_EQ(entries_below(s.dir), now);
                    // Taken out of the listing once checked, so that the comparison with the
                    // expected folder holds for this row too.
                    now.erase(stranded);
                }
                EXPECT_EQ(now.size(), expected.size());  // nothing of the save's own
                EXPECT_EQ(entries_below(other.path()), elsewhere);
                if (row.side == SideFile::kOrdinary) {
                    EXPECT_TRUE(saved) << KV_last_error();
                    EXPECT_TRUE(warnings.empty());
                    // Both halves must have changed: a new sound beside old resources would be a
                    // mixed pair.
                    EXPECT_NE(now["Song"], expected["Song"]);
                    EXPECT_NE(now["._Song"], expected["._Song"]);
                    SF_INFO info{};
                    SNDFILE* f = sf_open(s.path("Song").c_str(), SFM_READ, &info);
                    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
                    EXPECT_EQ(info.frames, 100);
                    sf_close(f);
                } else if (environment.refusal == 0) {
                    // Names can be exchanged here, so the old sound was still at hand and went
                    // back when the side file could not follow.
                    EXPECT_FALSE(saved);
                    // Searching backwards from position 0 can match only at the start, so the
                    // message has to begin with these words.
                    EXPECT_EQ(KV_last_error().rfind("Could not save \"" + s.path("Song") + "\"", 0), 0u) << KV_last_error();
                    EXPECT_NE(KV_last_error().find(folderMovedIn ? "._Song\" was replaced by a folder"
                                                                 : "resources\" could"),
                              std::string::npos)
                        << KV_last_error();
                    // The whole listing is compared, which covers the untouched old sound, or the
                    // user's file, as well as the side file's name.
                    EXPECT_EQ(now, expected);
                } else {
                    EXPECT_TRUE(saved) << KV_last_error();
                    // Exactly one warning, and the save counts as done: the new sound is already
                    // in place and only the side file was left behind.
                    ASSERT_EQ(warnings.size(), 1u) << KV_last_error();
                    EXPECT_EQ(warnings[0].message.rfind("\"" + s.path("Song") + "\" was saved, but not its side file: ", 0),
                              0u)
                        << warnings[0].message;
                    EXPECT_NE(now["Song"], expected["Song"]);          // the new sound
                    EXPECT_EQ(now["._Song"], expected["._Song"]);      // the side file as it was found
                }
            });
        }
}
