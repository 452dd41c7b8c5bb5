/*
 * Opens movies, sound files and numbered picture lists as movie inputs and checks the frames they
 * deliver. Most clips are written on the spot with one known colour per frame, so reading a pixel
 * tells which frame arrived. QZ_installMovie fills a MovieInfosRecord, QZ_getMovieFrame then
 * replaces its pixels or hands out an image, and QZ_releaseMovie empties the record again. Scratch
 * gives each test its own folder and starts the movie layer, restoring the global hooks
 * afterwards. Other tests feed in damaged, oversized or blocking files, which must be refused with
 * a message and leave the record empty.
 */
#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "media/movie_input.h"
#include "movie_clips.h"
#include "platform/error_report.h"
#include "platform/pascal_string.h"
#include "engine/core/pm_input_services.h"
#include "hang_alarm.h"
#include "test_paths.h"

namespace {

// Has to be the first object in a test: its constructor calls InitMovieToolbox, which the opening
// calls below rely on, and its destructor removes the files.
struct Scratch {
    std::filesystem::path dir;
    Scratch() {
        dir = std::filesystem::temp_directory_path() /
              (std::string("kv_movies_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
               std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The hooks are global: put back whatever the process had after the test.
        previousHook = gReleaseMovieHook;
        // The setter returns the source it replaces, so a swap with null followed by a swap back
        // reads the current one without changing it.
        previousSource = QZ_setFrameSource(nullptr);
        QZ_setFrameSource(previousSource);
        InitMovieToolbox();
    }
    ~Scratch() {
        gReleaseMovieHook = previousHook;
        QZ_setFrameSource(previousSource);
        std::filesystem::remove_all(dir);
    }
    MovieReleaseProc previousHook;
    GetFrameProc previousSource;
    FSRef ref(const std::string& name) const { return FSRef{(dir / name).string()}; }
};

// Rows are rowBytes bytes apart, so the row offset is added to a byte pointer before the result is
// read as 32-bit pixels.
uint32_t pixel(const MovieInfosRecord& m, int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(m.pix.base) + y * m.pix.rowBytes)[x];
}

// Pictures 1..count of a numbered list, picture k painted in clip colour k.
void write_list(const Scratch& s, const char* pattern, int count, int width, int height) {
    for (int k = 1; k <= count; ++k) {
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(image);
        const uint32_t c = clip_colour(k, false);
        // Cairo takes colours as fractions from 0 to 1, so red, green and blue are shifted out of
        // the packed value and divided by 255.
        cairo_set_source_rgb(cr, (c >> 16 & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c & 0xFF) / 255.0);
        cairo_paint(cr);
        cairo_destroy(cr);
        char name[32];
        std::snprintf(name, sizeof name, pattern, k);
        ASSERT_EQ(cairo_surface_write_to_png(image, (s.dir / name).c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(image);
    }
}

// Opens the numbered list whose first picture is `first` in the scratch folder.
int open_list(const Scratch& s, const char* first, MovieInfosRecord* m) {
    // Made with new because QZ_releaseMovie frees it along with the record; a local would be freed
    // wrongly.
    auto* list = new frefinfos{};  // the record owns it
    pstring_from_c(list->name, first);
    list->parent.path = s.dir.string();
    const FSRef ref = s.ref(first);
    return QZ_installMovie(m, &ref, list, false, false);
}

}  // namespace

TEST(MovieInput, OpensAndBringsEachFrame) {
    struct Case { const char* file; const char* format; const char* codec; AVPixelFormat pf; bool alpha; };
    const Case cases[] = {
        {"a.mov", "mov", "png", AV_PIX_FMT_RGB24, false},
        {"b.mov", "mov", "png", AV_PIX_FMT_RGBA, true},
        {"c.mkv", "matroska", "ffv1", AV_PIX_FMT_BGR0, false},  // a container that does not count frames
    };
    Scratch s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(write_video_clip((s.dir / c.file).string(), c.format, c.codec, c.pf, 32, 16, 10, 25));
        MovieInfosRecord m;
        const FSRef ref = s.ref(c.file);
        ASSERT_EQ(QZ_installMovie(&m, &ref, nullptr, false, true), 0) << KV_last_error();
        EXPECT_EQ(m.box.top, 0); EXPECT_EQ(m.box.left, 0);
        EXPECT_EQ(m.box.bottom, 16); EXPECT_EQ(m.box.right, 32);
        EXPECT_EQ(m.framecount, 10);
        EXPECT_NEAR(m.fps, 25.0, 1e-9);
        // No frame has been fetched yet; -1 differs from every valid frame number, so even frame 0
        // counts as new.
        EXPECT_EQ(m.curframe, -1);
        EXPECT_EQ(m.kind, kKindVideo);
        EXPECT_EQ(m.visualtrack, 1);
        EXPECT_GE(m.timescale, 1);
        EXPECT_EQ(m.depth, c.alpha ? 32 : 24);
        EXPECT_EQ(m.pix.alpha, c.alpha ? 4 : 0);
        // Row length and base address are both multiples of 16 bytes, which code using the pixels
        // can build on. A row may therefore be longer than its picture.
        EXPECT_EQ(m.pix.rowBytes % 16, 0);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(m.pix.base) % 16, 0u);
        // Forward, a jump back (a seek) and the last frame.
        for (int k : {0, 1, 3, 7, 2, 9, 0}) {
            QZ_getMovieFrame(&m, k, 0, nullptr);
            EXPECT_EQ(m.newframe, 1) << k;
            EXPECT_EQ(m.curframe, k);
            // Opposite corners are compared, so a picture that was only partly filled would show.
            EXPECT_EQ(pixel(m, 0, 0), clip_colour(k, c.alpha)) << "frame " << k;
            EXPECT_EQ(pixel(m, 31, 15), clip_colour(k, c.alpha)) << "frame " << k;
        }
        QZ_releaseMovie(&m);
        EXPECT_EQ(m.kind, 0u);
        EXPECT_EQ(m.duration, 0);
        EXPECT_EQ(m.pix.base, nullptr);
    }
}

TEST(MovieInput, RepeatedFrameDecodesOnceAndPastTheEndKeepsPixels) {
    Scratch s;
    ASSERT_TRUE(write_video_clip((s.dir / "a.mov").string(), "mov", "png", AV_PIX_FMT_RGB24, 16, 16, 6, 25));
    MovieInfosRecord m;
    const FSRef ref = s.ref("a.mov");
    ASSERT_EQ(QZ_installMovie(&m, &ref, nullptr, false, true), 0);
    QZ_getMovieFrame(&m, 4, 0, nullptr);
    // The counter tells a real decode from a reused picture; asking for frame 4 twice must not
    // move it.
    const int64_t decoded = m.decodedFrames;
    QZ_getMovieFrame(&m, 4, 0, nullptr);
    EXPECT_EQ(m.decodedFrames, decoded);
    // Frames run from 0 to 5. For 6, curframe takes the number asked for, yet newframe is 0 and
    // the pixels of frame 4 stay, as they do for a negative number.
    QZ_getMovieFrame(&m, 6, 0, nullptr);  // one past the last frame
    EXPECT_EQ(m.newframe, 0);
    EXPECT_EQ(m.curframe, 6);
    EXPECT_EQ(pixel(m, 3, 3), clip_colour(4, false));
    QZ_getMovieFrame(&m, -5, 0, nullptr);
    EXPECT_EQ(m.newframe, 0);
    EXPECT_EQ(pixel(m, 3, 3), clip_colour(4, false));
    QZ_releaseMovie(&m);
}

TEST(MovieInput, OneFrameIsTwentyFivePerSecond) {
    Scratch s;
    // The clip is written at 7 fps, but a single frame has no distance to a next one, so the
    // record reports 25 instead.
    ASSERT_TRUE(write_video_clip((s.dir / "one.mov").string(), "mov", "png", AV_PIX_FMT_RGB24, 8, 8, 1, 7));
    MovieInfosRecord m;
    const FSRef ref = s.ref("one.mov");
    ASSERT_EQ(QZ_installMovie(&m, &ref, nullptr, false, true), 0);
    EXPECT_EQ(m.framecount, 1);
    EXPECT_EQ(m.fps, 25.0);
    QZ_getMovieFrame(&m, 0, 0, nullptr);
    EXPECT_EQ(pixel(m, 0, 0), clip_colour(0, false));
    QZ_releaseMovie(&m);
}

TEST(MovieInput, SoundOnlyMovies) {
    Scratch s;
    // The last argument counts blocks of 1024 samples, so the file holds 20 * 1024 = 20,480.
    ASSERT_TRUE(write_sound_clip((s.dir / "tone.wav").string(), "wav", "pcm_s16le", 20));
    ASSERT_TRUE(write_sound_clip((s.dir / "tone.mp3").string(), "mp3", "libmp3lame", 20));
    struct Case { const char* file; bool wantsound; int result; OSType kind; };
    const Case cases[] = {
        {"tone.wav", true, 0, kKindLinearPCM},
        {"tone.wav", false, -1, 0},  // sound not asked for: nothing to show
        {"tone.mp3", true, -1, 0},   // MP3 sound is not used
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        MovieInfosRecord m;
        const FSRef ref = s.ref(c.file);
        EXPECT_EQ(QZ_installMovie(&m, &ref, nullptr, c.wantsound, true), c.result);
        EXPECT_EQ(m.kind, c.kind);
        // The movie pointer is null exactly when the opening was refused.
        EXPECT_EQ(m.movie == nullptr, c.result != 0);
        if (c.result == 0) {
            EXPECT_EQ(m.visualtrack, 0);
            EXPECT_EQ(m.soundtrack, 1);
            EXPECT_EQ(m.framecount, 20 * 1024);  // the sample count
            EXPECT_EQ(m.fps, 25.0);
            QZ_getMovieFrame(&m, 3, 0, nullptr);  // nothing to decode, nothing breaks
            EXPECT_EQ(m.newframe, 0);
        }
        // Also reached after a refusal, so releasing a record that never opened has to do no harm.
        QZ_releaseMovie(&m);
    }
}

TEST(MovieInput, UnreadableFilesAreRefusedClearly) {
    Scratch s;
    ASSERT_TRUE(write_video_clip((s.dir / "a.mov").string(), "mov", "png", AV_PIX_FMT_RGB24, 16, 16, 6, 25));
    ASSERT_TRUE(write_video_clip((s.dir / "a.mkv").string(), "matroska", "ffv1", AV_PIX_FMT_BGR0, 16, 16, 6, 25));
    // A MOV file normally carries its index at the end, so half of it cannot be opened. Matroska
    // is laid out as a stream, so two thirds of one may still open.
    const auto size = std::filesystem::file_size(s.dir / "a.mov");
    std::filesystem::copy_file(s.dir / "a.mov", s.dir / "cut.mov");
    std::filesystem::resize_file(s.dir / "cut.mov", size / 2);
    std::filesystem::copy_file(s.dir / "a.mkv", s.dir / "cut.mkv");
    std::filesystem::resize_file(s.dir / "cut.mkv", std::filesystem::file_size(s.dir / "a.mkv") * 2 / 3);
    {
        std::ofstream garbage(s.dir / "garbage.mov", std::ios::binary);
        // Computed bytes and not random ones, so each run tests the same garbage.
        for (int i = 0; i < 4096; ++i) garbage.put(char((i * 7919) >> 3));
        // Both playlists name a.mov, which exists and can be read. Their refusal therefore
        // concerns the playlist format and not a missing file.
        std::ofstream(s.dir / "list.ffconcat") << "ffconcat version 1.0\nfile 'a.mov'\n";
        std::ofstream(s.dir / "list.m3u8") << "#EXTM3U\n#EXTINF:1,\na.mov\n";
    }
    for (const char* name : {"garbage.mov", "list.ffconcat", "list.m3u8", "missing.mov", "cut.mov"}) {
        SCOPED_TRACE(name);
        // Without this, an error left by the previous name could satisfy the check that a message
        // was given.
        KV_clear_error();
        MovieInfosRecord m;
        const FSRef ref = s.ref(name);
        EXPECT_NE(QZ_installMovie(&m, &ref, nullptr, true, true), 0);
        EXPECT_FALSE(KV_last_error().empty());
        EXPECT_EQ(m.kind, 0u);
        EXPECT_EQ(m.movie, nullptr);
        QZ_releaseMovie(&m);
    }
    // A cut-off stream that still opens gives what it has and never breaks.
    MovieInfosRecord m;
    const FSRef ref = s.ref("cut.mkv");
    // Either outcome is accepted here; what counts is that fetching 8 frames from a shortened clip
    // of 6 gets through, past its end as well.
    if (QZ_installMovie(&m, &ref, nullptr, false, true) == 0)
        for (int k = 0; k < 8; ++k) QZ_getMovieFrame(&m, k, 1, nullptr);
    QZ_releaseMovie(&m);
}

TEST(MovieInput, HandedOutImageOwnsItsPixels) {
    Scratch s;
    ASSERT_TRUE(write_video_clip((s.dir / "a.mov").string(), "mov", "png", AV_PIX_FMT_RGB24, 16, 8, 5, 25));
    MovieInfosRecord m;
    const FSRef ref = s.ref("a.mov");
    ASSERT_EQ(QZ_installMovie(&m, &ref, nullptr, false, true), 0);
    QZImage* first = nullptr;
    // Goes through the frame source installed by InitMovieToolbox, where the fetch of the second
    // image calls the movie layer directly.
    ASSERT_EQ(QZ_getFrame(&m, 1, 0, &first), 0);  // through the installed frame source
    ASSERT_NE(first, nullptr);
    QZImage* second = nullptr;
    QZ_getMovieFrame(&m, 2, 0, &second);
    QZ_releaseMovie(&m);  // the record's pixels are gone; the images keep theirs
    EXPECT_EQ(*static_cast<uint32_t*>(first->pix.base), clip_colour(1, false));
    EXPECT_EQ(*static_cast<uint32_t*>(second->pix.base), clip_colour(2, false));
    // Each image belongs to the caller and is released by itself, independently of the record.
    QZ_releaseImage(first);
    QZ_releaseImage(second);
}

TEST(MovieInput, TwoThreadsFetchOneRecord) {
    Scratch s;
    ASSERT_TRUE(write_video_clip((s.dir / "a.mov").string(), "mov", "png", AV_PIX_FMT_RGB24, 16, 8, 12, 25));
    MovieInfosRecord m;
    const FSRef ref = s.ref("a.mov");
    ASSERT_EQ(QZ_installMovie(&m, &ref, nullptr, false, true), 0);
    auto run = [&](int offset) {
        for (int i = 0; i < 40; ++i) {
            // Steps of 5 modulo 12 reach all twelve frames, jumping forwards and backwards, so the
            // two threads keep moving the shared decoder away from each other.
            QZImage* image = nullptr;
            QZ_getMovieFrame(&m, (i * 5 + offset) % 12, 0, &image);
            // Each image is one whole frame, never half of two.
            const auto* px = static_cast<const uint32_t*>(image->pix.base);
            // Compares the first pixel with the last one, row 7 and column 15. A clip frame has a
            // single colour, so any difference means that two frames were mixed.
            EXPECT_EQ(px[0], px[image->pix.rowBytes / 4 * 7 + 15]);
            QZ_releaseImage(image);
        }
    };
    std::thread a(run, 0), b(run, 7);
    // Both threads use the record by reference and must have ended before it is released.
    a.join();
    b.join();
    QZ_releaseMovie(&m);
}

TEST(MovieInput, SlotReleaseHookEmptiesTheSlot) {
    Scratch s;
    ASSERT_TRUE(write_video_clip((s.dir / "a.mov").string(), "mov", "png", AV_PIX_FMT_RGB24, 16, 8, 5, 25));
    PMinput input{};
    // Made with new because the slot takes the record over: clearing the slot frees it, so there
    // is no delete or release here.
    auto* m = new MovieInfosRecord;
    const FSRef ref = s.ref("a.mov");
    ASSERT_EQ(QZ_installMovie(m, &ref, nullptr, false, true), 0);
    input.movie = m;
    input.kind = m->kind;
    input.frameCount = m->framecount;
    input.pix = m->pix;  // the record's pixels keep their place until release
    // Reaches the movie through gReleaseMovieHook. The slot's pix points at the record's own
    // pixels, so it must be emptied together with the movie.
    clear_PMinput(&input);
    EXPECT_EQ(input.kind, 0u);
    EXPECT_EQ(input.movie, nullptr);
    EXPECT_EQ(input.pix.base, nullptr);
}

TEST(MovieInput, ImageListAsAMovie) {
    Scratch s;
    write_list(s, "shot%04d.png", 5, 12, 10);
    MovieInfosRecord m;
    ASSERT_EQ(open_list(s, "shot0001.png", &m), 0);
    EXPECT_EQ(m.kind, kKindImageList);
    // Pictures 1 to 5 make six frames, since frame numbers equal picture numbers and 0 is counted
    // too. At 25 fps and 100 units a second a frame lasts 4 units, which gives the duration of 6 *
    // 4 = 24.
    EXPECT_EQ(m.framecount, 6);
    EXPECT_EQ(m.timescale, 100);
    EXPECT_EQ(m.duration, 24);
    EXPECT_EQ(m.fps, 25.0);
    EXPECT_EQ(m.box.bottom, 10);
    EXPECT_EQ(m.box.right, 12);
    EXPECT_EQ(m.visualtrack, 1);
    EXPECT_EQ(m.curframe, -1);
    for (int k : {3, 1, 5}) {
        QZ_getMovieFrame(&m, k, 0, nullptr);
        EXPECT_EQ(m.newframe, 1);
        // Only red, green and blue are compared; the mask leaves out the top byte.
        EXPECT_EQ(pixel(m, 6, 5) & 0xFFFFFFu, clip_colour(k, false) & 0xFFFFFFu) << k;
    }
    QZ_getMovieFrame(&m, 0, 0, nullptr);  // no picture 0: the pixels stay
    EXPECT_EQ(m.newframe, 0);
    EXPECT_EQ(pixel(m, 6, 5) & 0xFFFFFFu, clip_colour(5, false) & 0xFFFFFFu);
    QZ_releaseMovie(&m);  // frees the list
    EXPECT_EQ(m.listref, nullptr);
    EXPECT_EQ(m.kind, 0u);
}

// A list frame replaced by a pipe after the list opened: the fetch neither
// blocks nor changes the pixels.
TEST(MovieInput, AListFrameThatBecameAPipeIsSkipped) {
    Scratch s;
    write_list(s, "p%03d.png", 3, 4, 4);
    MovieInfosRecord m;
    // The list is opened while all three pictures are regular files, so the later fetch has to
    // check the file again by itself.
    ASSERT_EQ(open_list(s, "p001.png", &m), 0);
    std::filesystem::remove(s.dir / "p002.png");
    ASSERT_EQ(mkfifo((s.dir / "p002.png").c_str(), 0600), 0);
    {
        // Opening a pipe for reading waits until someone writes to it, and nobody does here; the
        // inner block limits the guard to this one fetch.
        HangAlarm guard("reading a frame from a pipe");
        QZ_getMovieFrame(&m, 2, 0, nullptr);
    }
    EXPECT_EQ(m.newframe, 0);
    QZ_releaseMovie(&m);
}

// Files that would hang the opener or make FFmpeg allocate gigabytes are
// refused quickly, with a message, and memory stays bounded.
TEST(MovieInput, PipesAndMemoryBombsAreRefused) {
    Scratch s;
    ASSERT_EQ(mkfifo((s.dir / "pipe.mov").c_str(), 0600), 0);
    {
        HangAlarm guard("opening a movie that is a pipe");
        // Clears older messages, so the text searched for below must come from this opening.
        KV_clear_error();
        MovieInfosRecord m;
        const FSRef ref = s.ref("pipe.mov");
        EXPECT_NE(QZ_installMovie(&m, &ref, nullptr, true, true), 0);
        EXPECT_NE(KV_last_error().find("not an ordinary file"), std::string::npos) << KV_last_error();
        QZ_releaseMovie(&m);
    }
    // 88 bytes whose LIST chunk declares about 2 GB.
    const FSRef wav{std::string(KORVANE_TEST_FIXTURES) + "/hostile/wav-huge-list-chunk.wav"};
    // ru_maxrss is the highest memory use the process has reached, in kilobytes on Linux, so the
    // difference is how far this opening raised the peak. The limit of 256 * 1024 is 256 MB, far
    // below the 2 GB the file declares.
    struct rusage before {};
    getrusage(RUSAGE_SELF, &before);
    KV_clear_error();
    MovieInfosRecord m;
    const int err = QZ_installMovie(&m, &wav, nullptr, true, true);
    struct rusage after {};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "kilobytes";
    EXPECT_NE(err, 0);
    EXPECT_NE(KV_last_error().find("more memory than a movie input may use"), std::string::npos) << KV_last_error();
    QZ_releaseMovie(&m);
}

TEST(MovieInput, DescriptionText) {
    struct Case { int16_t w, h; double fps; const char* text; };
    const Case cases[] = {{640, 480, 25.0, "( size : 640x480  fps : 25.00 )"},
                          {720, 576, 29.97, "( size : 720x576  fps : 29.97 )"}};
    for (const Case& c : cases) {
        MovieInfosRecord m;
        // The edges go top, left, bottom, right, so height comes before width here, while the text
        // puts width first.
        m.box = Rect{0, 0, c.h, c.w};
        m.fps = c.fps;
        unsigned char out[256];
        // Writes a Pascal string, hence the 256 bytes: one for the length and up to 255 for the
        // text.
        QZ_setMovieInfosString(&m, out);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), c.text);
    }
}

TEST(MovieInput, BoxBeyondTheRecordIsRefused) {
    Scratch s;
    // 32,768 pixels wide does not fit the box's 16-bit edges.
    ASSERT_TRUE(write_video_clip((s.dir / "wide.mov").string(), "mov", "png", AV_PIX_FMT_RGB24, 32768, 2, 1, 25));
    KV_clear_error();
    MovieInfosRecord m;
    const FSRef ref = s.ref("wide.mov");
    EXPECT_EQ(QZ_installMovie(&m, &ref, nullptr, false, true), -1);
    EXPECT_NE(KV_last_error().find("picture size"), std::string::npos) << KV_last_error();
    EXPECT_EQ(m.kind, 0u);
    EXPECT_EQ(m.movie, nullptr);
    EXPECT_EQ(m.pix.base, nullptr);
}
