/*
 * Runs complete exports through QZ_RenderMovie into a scratch folder, then reads the files back
 * with probe or by opening them as movie inputs. An Export object wires format, settings, sound
 * graph and MovieRender together, and its run method normally renders with flat_frame, which
 * paints one known colour per frame number. Sound comes from a ramp that ramp_pcm can regenerate
 * for a byte comparison. The globals gAlphaFrames and gFramesRendered connect the painter to the
 * tests, and constructing an Export resets the second. Refused, stopped and failed exports are
 * judged largely by what they leave in the folder.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/program_startup.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/evaluation/video_format.h"
#include "export_fixtures.h"
#include "media/codec_settings.h"
#include "media/movie_export.h"
#include "media/movie_input.h"
#include "media/sound_runtime.h"
#include "movie_clips.h"
#include "platform/app_infos.h"
#include "platform/atomic_save.h"
#include "platform/error_report.h"

using namespace exportfix;

namespace {

// Read by flat_frame for each frame, so it must keep its value until the export that needs it has
// finished.
bool gAlphaFrames = false;
// Lets a test prove that an export was refused, or a dialog shown, before any picture was painted.
int gFramesRendered = 0;

// Rows are stepped by rowBytes / 4 and not by width, because a row of the buffer may be longer
// than the picture.
void flat_frame(MovieRender* m, int32_t frame) {
    ++gFramesRendered;
    auto* px = static_cast<uint32_t*>(m->pixbuf.base);
    const uint32_t c = clip_colour(frame, gAlphaFrames);
    for (int y = 0; y < m->pixbuf.height; ++y)
        for (int x = 0; x < m->pixbuf.width; ++x) px[y * (m->pixbuf.rowBytes / 4) + x] = c;
}

// Plays the user who presses stop: show answers 1 from the n-th picture on, which ends the export,
// and last keeps the text shown with the latest picture.
struct StopAfter : ExportFeedback {
    int frames;
    int shown = 0;
    int audio = 0;
    explicit StopAfter(int n) : frames(n) {}
    int show(const AccessPix* frame, const Rect&, const unsigned char* text) override {
        // A call without a picture reports sound progress; it is counted apart and answers 0, so
        // that it neither stops the export nor shifts the picture count.
        if (!frame) return ++audio, 0;
        ++shown;
        last.assign(reinterpret_cast<const char*>(text + 1), text[0]);
        return shown >= frames ? 1 : 0;
    }
    std::string last;
};

// Stands in for the codec dialog. With ok false it acts as Cancel and leaves the settings alone;
// with ok true it writes choose into them. framesBefore records how many frames had been painted
// when the dialog was asked.
struct FakeDialog : CompressionDialog {
    bool ok = false;
    OSType choose = kCodecPng;
    int calls = 0;
    int framesBefore = -1;
    OSType shownType = 0;
    bool run(CompressionSettings* s) override {
        ++calls;
        framesBefore = gFramesRendered;
        shownType = s->codecType;
        if (ok) s->codecType = choose;
        return ok;
    }
};

// The MovieRender works with the addresses of its sibling members, so a test may still change
// format after construction and see the effect in run. For the same reason an Export must stay
// where it was built and not be copied.
struct Export {
    VideoFormatRecord format{};
    CompressionSettings settings;
    IBAUgraph rt;
    MovieRender m;
    // The frame range is half-open: first 0 and end 10 give frames 0 to 9. A soundSamples of 1 <<
    // 20 is about 23.8 seconds at 44,100 Hz, longer than the ten-frame movies, and sound = false
    // passes no audio procedure at all.
    Export(OSType codec, double fps, int first, int end, uint32_t soundSamples, bool sound = true) {
        InitMovieToolbox();  // quiets FFmpeg's console
        // Fills the whole record with defaults, so the rate and frame range have to be set after
        // it.
        DefaultSTDVideoFormat(&format, 64, 48);
        format.frameRate = fps;
        format.firstFrame = first;
        format.endFrame = end;
        settings.codecType = codec;
        settings.depth = 32;
        settings.spatialQuality = kQualityHigh;
        gAppInfos.sampleRate = 44100;
        gFramesRendered = 0;
        rt.render = ramp_until_end;
        rt.endSample.store(soundSamples);
        QZ_CreateMVR(&m, &format, &settings, nullptr, sound ? OfflineAudioRender : nullptr);
        m.soundruntime = &rt;
    }
    // The rate is handed over separately from format.frameRate, which lets a test pass a bad one
    // here alone.
    int run(const frefinfos& to, double fps) { return QZ_RenderMovie(&m, &to, 0, 0, flat_frame, fps); }
};

// The bytes OfflineAudioRender gives for the ramp from 0, block by block, cut at `samples`.
std::vector<uint8_t> ramp_pcm(uint32_t end, int64_t samples) {
    IBAUgraph rt;
    rt.render = ramp_until_end;
    rt.endSample.store(end);
    AudioStreamDescription fmt{};
    fmt.flags = kFormatFlagSignedInteger | kFormatFlagPacked;
    std::vector<uint8_t> out;
    // Room for 1024 sample frames of two 16-bit channels, which is also why n frames are n * 4
    // bytes below.
    int16_t block[2048];
    for (uint32_t start = 0;; start += 1024) {
        const long n = OfflineAudioRender(&rt, block, 1024, start, &fmt);
        if (n == 0) break;
        const auto* b = reinterpret_cast<const uint8_t*>(block);
        out.insert(out.end(), b, b + n * 4);
    }
    // Blocks are whole but a movie's length seldom is: 17,640 samples are 17 blocks of 1024 and
    // 232 more, so the rest of the last block is cut off.
    if (int64_t(out.size()) > samples * 4) out.resize(size_t(samples * 4));
    return out;
}

}  // namespace

TEST(MovieExport, ContainersCodecsAndRatesReadBack) {
    struct Case { const char* name; OSType codec; AVCodecID video, audio; };
    const Case cases[] = {
        {"a.mov", kCodecH264, AV_CODEC_ID_H264, AV_CODEC_ID_PCM_S16LE},
        {"b.mov", kCodecPng, AV_CODEC_ID_PNG, AV_CODEC_ID_PCM_S16LE},
        {"c.mp4", kCodecH264, AV_CODEC_ID_H264, AV_CODEC_ID_AAC},
    };
    Scratch s;
    for (const Case& c : cases)
        for (double fps : {25.0, 29.97}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(fps));
            Export e(c.codec, fps, 0, 10, 1u << 20);
            ASSERT_EQ(e.run(s.file(c.name), fps), 0) << KV_last_error();
            const Probe p = probe(s.path(c.name));
            ASSERT_TRUE(p.opened);
            EXPECT_EQ(p.videoCodec, c.video);
            // The time scale is a hundred times the frame rate, so each frame lasts exactly 100
            // units and frame k starts at k * 100, even at 29.97.
            const int timescale = fps == 25.0 ? 2500 : 2997;
            EXPECT_EQ(p.videoTimeBase.num, 1);
            EXPECT_EQ(p.videoTimeBase.den, timescale);
            ASSERT_EQ(p.pts.size(), 10u);
            for (int k = 0; k < 10; ++k) EXPECT_EQ(p.pts[size_t(k)], k * 100) << k;
            EXPECT_EQ(p.audioCodec, c.audio);
            EXPECT_EQ(p.sampleRate, 44100);
            EXPECT_EQ(p.channels, 2);
            // The picture's length converted to samples, rounded down: at 29.97 fps 44,100,000 /
            // 2997 gives 14,714.
            const int64_t samples = int64_t(10) * 100 * 44100 / timescale;  // 17,640 at 25 fps
            if (c.audio == AV_CODEC_ID_PCM_S16LE) {
                EXPECT_EQ(p.audioSamples, samples);
                EXPECT_EQ(p.pcm, ramp_pcm(1u << 20, samples));
            } else {
                // AAC codes sound in blocks of 1024 samples, so the length can only be held to
                // within one block, and a lossy codec rules out comparing bytes.
                EXPECT_NEAR(double(p.audioSamples), double(samples), 1024.0);
            }
            // The landed movie input sees the same movie.
            MovieInfosRecord in;
            const FSRef ref{s.path(c.name)};
            ASSERT_EQ(QZ_installMovie(&in, &ref, nullptr, false, true), 0) << KV_last_error();
            EXPECT_EQ(in.framecount, 10);
            EXPECT_NEAR(in.fps, fps, 1e-6);
            EXPECT_EQ(in.timescale, timescale);
            QZ_releaseMovie(&in);
        }
}

TEST(MovieExport, KeyFramesEveryWholeFrameRate) {
    Scratch s;
    // Forty frames are enough to pass one key frame interval of 30 but not a second, hence the
    // expected keys 0 and 30.
    Export e(kCodecH264, 29.97, 0, 40, 0, false);
    ASSERT_EQ(e.run(s.file("k.mov"), 29.97), 0);
    const Probe p = probe(s.path("k.mov"));
    EXPECT_EQ(p.pts.size(), 40u);
    EXPECT_EQ(p.keyFrames, (std::vector<int>{0, 30}));
}

TEST(MovieExport, PixelsReadBack) {
    Scratch s;
    // Only the PNG movie is painted with alpha. The flag goes back to false before the H.264
    // export and so does not leak into other tests.
    gAlphaFrames = true;
    {
        Export e(kCodecPng, 25, 0, 3, 0, false);
        ASSERT_EQ(e.run(s.file("png.mov"), 25), 0);
    }
    gAlphaFrames = false;
    {
        Export e(kCodecH264, 25, 0, 3, 0, false);
        ASSERT_EQ(e.run(s.file("h264.mov"), 25), 0);
    }
    for (const char* name : {"png.mov", "h264.mov"}) {
        SCOPED_TRACE(name);
        const bool exact = std::string(name) == "png.mov";
        MovieInfosRecord in;
        const FSRef ref{s.path(name)};
        ASSERT_EQ(QZ_installMovie(&in, &ref, nullptr, false, true), 0);
        for (int k = 0; k < 3; ++k) {
            QZ_getMovieFrame(&in, k, 0, nullptr);
            // Row 20, and below it column 30, lie well inside the 64 by 48 picture, away from its
            // edges.
            const auto* row = static_cast<const uint32_t*>(in.pix.base) + (in.pix.rowBytes / 4) * 20;
            const uint32_t want = clip_colour(k, exact);
            // PNG is lossless, so all four bytes must match. H.264 converts the colours and loses
            // detail, so red, green and blue may each be off by 3 and the top byte is not
            // compared.
            if (exact) {
                EXPECT_EQ(row[30], want);
            } else {
                for (int shift : {0, 8, 16}) EXPECT_NEAR(int(row[30] >> shift & 255), int(want >> shift & 255), 3) << k;
            }
        }
        QZ_releaseMovie(&in);
    }
}

TEST(MovieExport, AnamorphicFormatGetsItsPixelAspect) {
    Scratch s;
    Export e(kCodecH264, 29.97, 0, 2, 0, false);
    ASSERT_EQ(GetSTDVideoFormatInfos(&e.format, 7), 1);
    // The edges are top, left, bottom, right, so this is 640 wide and 480 high. The stored picture
    // is 720 wide, and showing it 640 wide makes each pixel 640/720, or 8:9.
    const Rect display{0, 0, 480, 640};
    e.m.displayrect = &display;
    ASSERT_EQ(e.run(s.file("f7.mov"), 29.97), 0);
    const Probe p = probe(s.path("f7.mov"));
    EXPECT_EQ(p.width, 720);
    EXPECT_EQ(p.sar.num, 8);
    EXPECT_EQ(p.sar.den, 9);
}

TEST(MovieExport, FirstFrameAndEmptyRange) {
    Scratch s;
    {
        // Times count from frame 0 of the document and not from the first exported frame, so frame
        // 10 lands at 10 * 100 = 1000.
        Export e(kCodecH264, 25, 10, 12, 0, false);
        ASSERT_EQ(e.run(s.file("ten.mov"), 25), 0);
        const Probe p = probe(s.path("ten.mov"));
        ASSERT_EQ(p.pts.size(), 2u);
        EXPECT_EQ(p.pts[0], 1000);
    }
    {
        Export e(kCodecH264, 25, -5, 2, 0, false);  // a first frame below 0 starts at 0
        ASSERT_EQ(e.run(s.file("neg.mov"), 25), 0);
        EXPECT_EQ(probe(s.path("neg.mov")).pts, (std::vector<int64_t>{0, 100}));
    }
    {
        // An empty range is a success that still leaves a movie file, but with neither pictures
        // nor sound, although plenty of sound is on offer.
        Export e(kCodecH264, 25, 5, 5, 1u << 20);
        ASSERT_EQ(e.run(s.file("none.mov"), 25), 0);
        EXPECT_EQ(gFramesRendered, 0);
        const Probe p = probe(s.path("none.mov"));
        EXPECT_TRUE(std::filesystem::exists(s.path("none.mov")));
        EXPECT_TRUE(p.pts.empty());
        EXPECT_EQ(p.audioSamples, 0);
    }
}

// A stopped export is a cancelled one: nothing under the chosen name, and
// no temporary file beside it.
TEST(MovieExport, AStoppedExportLeavesNothing) {
    Scratch s;
    Export e(kCodecH264, 25, 0, 10, 1u << 20);
    StopAfter stop(4);
    e.m.feedback = &stop;
    ASSERT_EQ(e.run(s.file("stop.mov"), 25), kMovieCancelled);
    // The fourth picture shown is frame 3, because the text counts frames from 0.
    EXPECT_EQ(stop.last, "Rendering Frame 3 of 10");
    EXPECT_TRUE(s.names().empty());
    // The frame buffer must be given back on the cancelled path too.
    EXPECT_EQ(e.m.pixbuf.base, nullptr);
}

TEST(MovieExport, ShortSoundStaysItsLength) {
    Scratch s;
    // Ten frames at 25 fps would hold 17,640 samples. The sound ends after 5000 and is not padded
    // with silence to the picture's length.
    Export e(kCodecH264, 25, 0, 10, 5000);
    ASSERT_EQ(e.run(s.file("short.mov"), 25), 0);
    const Probe p = probe(s.path("short.mov"));
    EXPECT_EQ(p.audioSamples, 5000);
    EXPECT_EQ(p.pcm, ramp_pcm(5000, 5000));
}

TEST(MovieExport, OfflineAudioRenderClipsAndOrdersBytes) {
    struct Case { float v; int16_t want; };
    // Values are clamped to -1..1, scaled by 32,767 and cut towards zero: 0.5 gives 16,383.5 and
    // so 16,383, and -1.5 gives -32,767, not -32,768. NaN becomes silence.
    const Case cases[] = {{1.5f, 32767}, {-1.5f, -32767}, {0.5f, 16383}, {NAN, 0}, {-0.25f, -8191}};
    for (const Case& c : cases) EXPECT_EQ(sample_to_int16(c.v), c.want) << c.v;
    // Static, because the render lambda below captures nothing and can still read it.
    static float value;
    IBAUgraph rt;
    rt.endSample.store(100);
    rt.render = [](IBAUgraph* r, long frames, float* left, float* right) {
        for (long i = 0; i < frames; ++i) left[i] = right[i] = value;
        r->renderPosition.store(r->renderPosition.load() + uint32_t(frames));
    };
    for (bool big : {false, true}) {
        AudioStreamDescription fmt{};
        fmt.flags = kFormatFlagSignedInteger | kFormatFlagPacked | (big ? kFormatFlagBigEndian : 0);
        for (const Case& c : cases) {
            value = c.v;
            int16_t out[2048];
            ASSERT_EQ(OfflineAudioRender(&rt, out, 1024, 0, &fmt), 1024);
            const auto* b = reinterpret_cast<const uint8_t*>(out);
            // The bytes are checked one at a time, high then low, so the expectation does not
            // depend on the byte order of the machine running the test.
            const uint16_t u = uint16_t(c.want);
            EXPECT_EQ(b[big ? 0 : 1], uint8_t(u >> 8)) << c.v << " big " << big;
            EXPECT_EQ(b[big ? 1 : 0], uint8_t(u & 255));
            // The right channel of the last sample frame, which shows that the conversion covers
            // the whole block and both channels.
            EXPECT_EQ(b[4 * 1023 + 2 + (big ? 0 : 1)], uint8_t(u >> 8));
        }
        int16_t out[2048];
        // The end itself still counts as a valid start: 101 with an end of 100 gives nothing,
        // while 100 gives a full block.
        EXPECT_EQ(OfflineAudioRender(&rt, out, 1024, 101, &fmt), 0);  // start past the end
        EXPECT_EQ(OfflineAudioRender(&rt, out, 1024, 100, &fmt), 1024);
    }
}

TEST(MovieExport, CodecDialogBeforeAnyFrame) {
    Scratch s;
    FakeDialog dialog;
    // The fake is a local object, so the previous dialog is kept here and put back before the fake
    // goes away.
    CompressionDialog* before = SetCompressionDialog(&dialog);
    {
        Export e(0, 25, 0, 2, 0, false);
        // Cancelling the dialog does not cancel the export: it still succeeds, encoded as H.264,
        // while the settings go on saying that no codec was chosen.
        ASSERT_EQ(e.run(s.file("cancel.mov"), 25), 0);
        EXPECT_EQ(dialog.calls, 1);
        EXPECT_EQ(dialog.framesBefore, 0);
        EXPECT_EQ(e.settings.codecType, 0u);  // Cancel keeps none chosen
        EXPECT_EQ(probe(s.path("cancel.mov")).videoCodec, AV_CODEC_ID_H264);
    }
    {
        dialog.ok = true;
        Export e(fourcc("zzzz"), 25, 0, 2, 0, false);  // unknown: none chosen
        ASSERT_EQ(e.run(s.file("chosen.mov"), 25), 0);
        EXPECT_EQ(dialog.calls, 2);
        EXPECT_EQ(e.settings.codecType, kCodecPng);  // the choice is kept
        EXPECT_EQ(probe(s.path("chosen.mov")).videoCodec, AV_CODEC_ID_PNG);
    }
    SetCompressionDialog(before);
    CompressionSettings stored;
    stored.codecType = kCodecJpeg;
    // Adding 0.2 before the cut to a whole number turns 29.97 into 30.17 and then 30, where a
    // plain cast would give 29. The key frame interval takes the same value.
    const auto o = GrabCSessionOptionsFromStdCompression(int32_t(29.97 + 0.2), &stored, false);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->frameRate, 30);
    EXPECT_EQ(o->keyInterval, 30);
    EXPECT_EQ(o->codecType, kCodecJpeg);
}

TEST(MovieExport, RefusedSettingsMakeNoFile) {
    Scratch s;
    // Each row breaks one thing. A rate of 0.004 would make a time scale of 0.4, less than one
    // whole unit, and 32,767 is the largest side an int16_t can hold.
    struct Case { double fps; int width, height; OSType codec; };
    const Case cases[] = {
        {NAN, 64, 48, kCodecH264},       {0.004, 64, 48, kCodecH264}, {INFINITY, 64, 48, kCodecH264},
        {25, 0, 48, kCodecH264},         {25, 64, -3, kCodecH264},     {25, 32767, 32767, kCodecH264},
        {25, 1, 48, kCodecH264},  // a 4:2:0 codec cannot make a picture one pixel wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        Export e(c.codec, 25, 0, 3, 0, false);
        // The constructor fills in 64 by 48, so the size under test has to be written after it.
        e.format.width = int16_t(c.width);
        e.format.height = int16_t(c.height);
        EXPECT_NE(e.run(s.file("x.mov"), c.fps), 0);
        // The refusal must come before the first frame is rendered, and must leave neither a file
        // nor a frame buffer.
        EXPECT_EQ(gFramesRendered, 0);
        EXPECT_TRUE(s.names().empty());
        EXPECT_EQ(e.m.pixbuf.base, nullptr);
    }
}

TEST(MovieExport, FailedWriteLeavesTheOldFile) {
    Scratch s;
    const std::string old = "an older movie\n";
    std::ofstream(s.path("full.mov")) << old;
    // The size limit holds for the rest of a process's life, since the hard limit is lowered as
    // well, so the failing export runs in a child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Crossing the limit raises SIGXFSZ, which ends a process by default. With the signal
        // ignored the write fails with an error instead, and that error is what this test follows.
        ignore_file_size_signal();
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        Export e(kCodecPng, 25, 0, 10, 1u << 20);
        // _exit leaves without running destructors, so the child does not tidy up the Scratch it
        // shares with the parent. Status 0 means that run returned a negative error.
        _exit(e.run(s.file("full.mov"), 25) < 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // the error reached the caller
    std::ifstream in(s.path("full.mov"));
    // The older movie must be intact byte for byte, and the only name in the folder, so no partial
    // file remains beside it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
    EXPECT_EQ(s.names(), std::vector<std::string>{"full.mov"});
}

TEST(MovieExport, FrameProcedureRendersTheWorldIntoTheMovie) {
    Scratch s;
    sfuncSystem* world = Korvane_StartUp(ProgramKind::kKorvane, 7778, nullptr);
    ASSERT_NE(world, nullptr);
    setFunc(&world->nodes[0], kF21, 12, 0);  // " Fractal noise"
    // Set after the node was given its new function, so that the change of the tree is noticed
    // before rendering.
    world->structureChanged = 1;
    Export e(kCodecPng, 25, 0, 2, 0, false);
    e.settings.depth = 24;
    e.m.world = world;
    const frefinfos to = s.file("w.mov");
    ASSERT_EQ(QZ_RenderMovie(&e.m, &to, 0, 0, render_movie_frame, 25), 0);
    // The same frame rendered again into a buffer of the movie's size.
    MovieRender again;
    QZ_CreateMVR(&again, &e.format, nullptr, nullptr, nullptr);
    again.world = world;
    // Prepares the 64 by 48 buffer that render_movie_frame draws into, without writing a movie;
    // export_end at the bottom is its counterpart.
    ASSERT_TRUE(export_begin(&again, 64, 48, 25));
    render_movie_frame(&again, 1);
    MovieInfosRecord in;
    const FSRef ref{s.path("w.mov")};
    ASSERT_EQ(QZ_installMovie(&in, &ref, nullptr, false, true), 0);
    QZ_getMovieFrame(&in, 1, 0, nullptr);
    int differing = 0, distinct = 0;
    const auto* want = static_cast<const uint32_t*>(again.pixbuf.base);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t got = static_cast<const uint32_t*>(in.pix.base)[y * (in.pix.rowBytes / 4) + x];
            // The top byte is masked off on both sides, because the movie was written at depth 24
            // and carries no alpha to compare.
            differing += (got & 0xFFFFFF) != (want[y * 64 + x] & 0xFFFFFF);
            // Counts pixels unlike the first one. Without it, two blank pictures would agree and
            // the test would pass with nothing rendered.
            distinct += want[y * 64 + x] != want[0];
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(distinct, 100);  // a noise, not a flat picture
    QZ_releaseMovie(&in);
    export_end(&again);
}

TEST(MovieExport, AFrameCutShortByAnAbortCancelsTheExport) {
    Scratch s;
    Export e(kCodecPng, 25, 0, 10, 1u << 20);
    // The render of frame 3 stops half way, as Escape stops it.
    MovieFrameProc cut = [](MovieRender* m, int32_t frame) {
        flat_frame(m, frame);
        // A frame procedure returns nothing, so the abort word is how an interrupted render is
        // noticed. It is set after the painting here, so a complete-looking frame must still
        // cancel the export.
        if (frame == 3) gAppInfos.abortWord.store(1);
    };
    const frefinfos to = s.file("cut.mov");
    EXPECT_EQ(QZ_RenderMovie(&e.m, &to, 0, 0, cut, 25), kMovieCancelled);
    // The word is global; left at 1 it would reach the exports of later tests.
    gAppInfos.abortWord.store(0);
    EXPECT_TRUE(s.names().empty());
}
