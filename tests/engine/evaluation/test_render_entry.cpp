// The render and preview entry points on offscreen targets, with a fake
// clock and fake keys for the players.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>
#include <filesystem>
#include <vector>

#include "colour/picture_files.h"
#include "colour/picture_fixture.h"
#include "colour/pixel_buffer.h"
#include "colour/png_decoding.h"
#include "engine/animation/animation_time.h"
#include "engine/default_world_fixture.h"
#include "engine/evaluation/evaluation_preparation.h"
#include "engine/evaluation/render_entry.h"
#include "platform/error_report.h"
#include "platform/recording_message_boxes.h"
#include "platform/temp_folder.h"

namespace {

// An offscreen target, cleared to transparent.
struct Offscreen {
    // The members are initialised in declaration order, so the surface must stay above the context
    // made from it, and the context above the target that holds it.
    cairo_surface_t* surface;
    cairo_t* context;
    RenderTarget target;
    Offscreen(int w, int h)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
          context(cairo_create(surface)),
          target{context} {}
    // Each create call in the constructor is matched by one destroy here. The target holds just
    // the raw context pointer, so it must not be used after the Offscreen has gone.
    ~Offscreen() {
        cairo_destroy(context);
        cairo_surface_destroy(surface);
    }
    // The flush makes cairo finish pending drawing before the memory is read directly. The stride
    // counts bytes, so the row is found on a byte pointer and then read as 32-bit pixels.
    // Coordinates are not checked, and callers must stay inside the surface.
    uint32_t pixel(int x, int y) {
        cairo_surface_flush(surface);
        const uint8_t* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
    // ARGB32 keeps alpha in the top eight bits, so opaque black counts as painted while an
    // untouched pixel, which is 0, does not.
    bool painted(int x, int y) { return (pixel(x, y) >> 24) != 0; }
};

// Records what each render band was given, and lets the calling thread render it.
struct BandSpy {
    // Static because the hook below is a lambda without captures and cannot reach an instance. Two
    // spies alive at once would therefore share this list.
    static inline std::vector<renderjob> seen;
    BandStartProc previous = gStartBandThread;
    // With two bands, the preview test that uses this spy sees exactly one call to the hook. The
    // job is copied, so it can be checked after the render has returned.
    BandSpy() {
        seen.clear();
        KV_SetRenderBands(2);
        gStartBandThread = [](std::thread*, renderjob* job) {
            seen.push_back(*job);
            return false;
        };
    }
    // The hook goes back to the saved procedure, but the band count goes back to a fixed 8,
    // whatever it was before.
    ~BandSpy() {
        gStartBandThread = previous;
        KV_SetRenderBands(8);
    }
};

}  // namespace

TEST(RenderEntry, PreviewWidthsRoundToEight) {
    // Halfway values go up: 12 gives 16 and 4 gives 8, while 10 goes down to 8. Widths below 4
    // give 0, and so does a negative one.
    const int cases[][2] = {{10, 8}, {12, 16}, {0, 0}, {3, 0}, {4, 8}, {16, 16}, {-5, 0}};
    for (const auto& c : cases) EXPECT_EQ(preview_width(c[0]), c[1]) << c[0];
}

TEST(RenderEntry, PreviewToContextDrawsTheRoundedWidth) {
    defworld::DefaultWorld w;
    for (const auto& c : {std::pair{10, 8}, std::pair{12, 16}}) {
        Offscreen screen(32, 8);
        // Rect lists top, left, bottom, right, so this one is 6 rows high and c.first columns
        // wide.
        Korvane_previewToContext(w.get(), screen.context, Rect{0, 0, 6, int16_t(c.first)});
        // For width 10 the last painted column is 7 and column 8 stays clear; for width 12 they
        // are 15 and 16. Row 6 is the first row below the rect.
        EXPECT_TRUE(screen.painted(c.second - 1, 2)) << c.first;
        EXPECT_FALSE(screen.painted(c.second, 2)) << c.first;
        EXPECT_FALSE(screen.painted(0, 6));
    }
}

TEST(RenderEntry, GetPreviewImageRefusesARectWiderThanThePicture) {
    defworld::DefaultWorld w;
    AccessPix picture{};
    ASSERT_NE(QZ_AllocateRenderBuffer(&picture, 16, 16, 32), nullptr);
    // Width 20 is halfway between 16 and 24 and rounds up to 24, which is more than the picture's
    // 16 columns.
    EXPECT_EQ(Korvane_GetPreviewImage(nullptr, w.get(), Rect{0, 0, 16, 20}, &picture), kRenderRefused);
    const auto* px = static_cast<const uint32_t*>(picture.base);
    // The refusal must come before anything is written, so all 16 × 16 pixels are still zero.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(px[i], 0u);
    EXPECT_EQ(Korvane_GetPreviewImage(nullptr, w.get(), Rect{0, 0, 16, 19}, &picture), kRenderFinished);  // 19 → 16
    EXPECT_NE(px[0], 0u);
    QZ_DisposeAccessPix(&picture);
}

TEST(RenderEntry, PreviewToImageScalesByTheFactor) {
    defworld::DefaultWorld w;
    struct Case {
        float factor;
        int width, height, antialias;
    };
    // The picture size is the rect divided by the factor: 100 × 60 at 0.5 gives 200 × 120, and at
    // 2.0 gives 50 × 30. The 50 shows that this path does not round widths to eight. Factor 0 acts
    // as 1. Antialiasing is off for the factor above 1.
    for (const Case& c : {Case{0.5f, 200, 120, 1}, Case{2.0f, 50, 30, 0}, Case{0.0f, 100, 60, 1}}) {
        BandSpy spy;
        Offscreen screen(120, 80);
        Korvane_PreviewToImage(&screen.target, w.get(), Rect{0, 0, 60, 100}, c.factor, nullptr);
        // The recorded band is the one that ends at the last row, so its rowEnd equals the full
        // picture height.
        ASSERT_EQ(BandSpy::seen.size(), 1u) << c.factor;
        EXPECT_EQ(BandSpy::seen[0].antialias, c.antialias) << c.factor;
        EXPECT_EQ(BandSpy::seen[0].columnEnd, c.width) << c.factor;
        EXPECT_EQ(BandSpy::seen[0].rowEnd, c.height) << c.factor;
        // Whatever the rendered size, the result is drawn over the 100 × 60 rect, so column 99 is
        // painted and column 100 is not.
        EXPECT_TRUE(screen.painted(99, 59));
        EXPECT_FALSE(screen.painted(100, 59));
    }
}

TEST(RenderEntry, PreviewToImageRefusesSizesBeyondTheBufferLimits) {
    defworld::DefaultWorld w;
    // A tiny factor once converted a float beyond any int; a huge rect asks
    // for more pixels than a picture may hold. Neither allocates nor renders.
    struct Case { Rect rect; float factor; };
    // Dividing 100 by 1e-9 gives 1e11, beyond a 32-bit int, and by 1e-45 passes the largest float.
    // The other two sizes fit an int on each side but not as a product: 60000 × 40000 is 2.4
    // billion pixels and 100000 × 60000 is 6 billion.
    for (const Case& c : {Case{Rect{0, 0, 60, 100}, 1e-9f}, Case{Rect{0, 0, 60, 100}, 1e-45f},
                          Case{Rect{0, 0, 20000, 30000}, 0.5f}, Case{Rect{0, 0, 60, 100}, 1e-3f}}) {
        BandSpy spy;
        Offscreen screen(120, 80);
        Korvane_PreviewToImage(&screen.target, w.get(), c.rect, c.factor, nullptr);
        EXPECT_TRUE(BandSpy::seen.empty()) << c.factor;
        EXPECT_FALSE(screen.painted(0, 0)) << c.factor;
    }
}

TEST(RenderEntry, PlayerFitStaysInsideTheRect) {
    struct Case {
        Rect rect;
        int64_t ax, ay;
        bool fits;
        int width, height;
        Rect at;
    };
    // In the second case the full height of 100 asks for 177.8 columns, rounded to 176; the height
    // is then recomputed as 176 × 9 / 16 = 99, and the left edge is (400 − 176) / 2 = 112. The
    // third goes the same way: 225 becomes 224, and 224 × 16 / 9 is cut to 398. The last two rects
    // are refused because one has no height and the other's width of 3 rounds to 0.
    const Case cases[] = {
        {{0, 0, 400, 400}, 16, 9, true, 400, 225, {87, 0, 312, 400}},      // full width, 87 rows down
        {{0, 0, 100, 400}, 16, 9, true, 176, 99, {0, 112, 99, 288}},       // too tall by width: full height
        {{0, 0, 400, 400}, 9, 16, true, 224, 398, {1, 88, 399, 312}},      // full height
        {{0, 0, 400, 100}, 9, 16, true, 104, 184, {108, 0, 292, 104}},     // too wide by height: full width
        {{10, 20, 110, 220}, 0, 9, true, 200, 100, {10, 20, 110, 220}},   // aspect 0 fills the rect
        {{10, 20, 110, 220}, 0, 0, true, 200, 100, {10, 20, 110, 220}},
        {{0, 0, 0, 400}, 16, 9, false, 0, 0, {}},
        {{0, 0, 400, 3}, 16, 9, false, 0, 0, {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        PlayerFit fit{};
        ASSERT_EQ(fit_player_picture(c.rect, c.ax, c.ay, &fit), c.fits) << i;
        if (!c.fits) continue;
        // The width limit is the rounded one, which can pass the rect's own: in the fourth case
        // 100 becomes 104, and the fitted picture ends at column 104.
        const int w0 = preview_width(c.rect.right - c.rect.left), h0 = c.rect.bottom - c.rect.top;
        EXPECT_EQ(fit.width % 8, 0) << i;
        EXPECT_LE(fit.width, w0) << i;
        EXPECT_LE(fit.height, h0) << i;
        EXPECT_GE(fit.rect.top, c.rect.top) << i;
        EXPECT_GE(fit.rect.left, c.rect.left) << i;
        EXPECT_EQ(fit.rect.bottom - fit.rect.top, fit.height) << i;
        EXPECT_EQ(fit.rect.right - fit.rect.left, fit.width) << i;
        EXPECT_EQ(fit.width, c.width) << i;
        EXPECT_EQ(fit.height, c.height) << i;
        EXPECT_EQ(std::memcmp(&fit.rect, &c.at, sizeof(Rect)), 0)
            << i << ": " << fit.rect.top << " " << fit.rect.left << " " << fit.rect.bottom << " " << fit.rect.right;
    }
}

TEST(RenderEntry, StillPreviewIsFittedAndCentred) {
    defworld::DefaultWorld w;
    Offscreen screen(400, 400);
    // Mode −1 draws a single still and needs no clock. The fit is 400 × 225 starting at row 87, so
    // the last painted row is 87 + 225 − 1 = 311.
    Korvane_previewMovie(&screen.target, w.get(), -1, Rect{0, 0, 400, 400}, 16, 9);
    EXPECT_FALSE(screen.painted(200, 86));
    EXPECT_TRUE(screen.painted(200, 87));
    EXPECT_TRUE(screen.painted(200, 311));
    EXPECT_FALSE(screen.painted(200, 312));
    Offscreen wide(400, 100);
    // Here the fit is 176 × 99 starting at column 112: columns 112 to 287 are painted, and row 98
    // is the last.
    Korvane_previewMovie(&wide.target, w.get(), -1, Rect{0, 0, 100, 400}, 16, 9);
    EXPECT_FALSE(wide.painted(111, 50));
    EXPECT_TRUE(wide.painted(112, 50));
    EXPECT_TRUE(wide.painted(287, 98));
    EXPECT_FALSE(wide.painted(288, 50));
}

namespace {

// A clock that moves 130 ms per reading and notes the frame shown before each
// reading after the first; it holds Escape down once stopAfter frames are shown.
struct FakeClock {
    // The state is static because the clock hook has no captures. Only one FakeClock may be active
    // at a time, and the world it points to must outlive it.
    static inline double now = 0;
    static inline std::vector<double> frames;
    static inline int stopAfter = -1;
    static inline sfuncSystem* world = nullptr;
    MillisecondClockProc previous = gPlayerClock;
    explicit FakeClock(sfuncSystem* w, int stop = -1) {
        // The start value doubles as a marker: the hook records a frame only when now has passed
        // 5000, so the first reading, taken before a frame is shown, adds nothing.
        now = 5000;
        frames.clear();
        stopAfter = stop;
        world = w;
        gPlayerClock = [] {
            if (now > 5000) frames.push_back(world->anim.currentFrame);
            // This runs after the push, so Escape goes down in the same reading that records frame
            // number stopAfter. The default of −1 never presses it.
            if (stopAfter >= 0 && int(frames.size()) >= stopAfter) gAppInfos.keys[kKeyEscape] = 1;
            const double t = now;
            now += 130;
            return t;
        };
    }
    // Escape must be released here, or the next player started in this process would find it held
    // down.
    ~FakeClock() {
        gPlayerClock = previous;
        gAppInfos.keys[kKeyEscape] = 0;
    }
};

}  // namespace

TEST(RenderEntry, PlaybackShowsTheFrameDueNowAndEndsAtTheLastFrame) {
    defworld::DefaultWorld w;
    w->anim.frameCount = 20;
    w->anim.frameRate = 25;
    Offscreen screen(64, 64);
    FakeClock clock(w.get());
    KV_prepare_evaluation(w.get(), 1);  // prepared: the flag is clear until the player sets it
    ASSERT_EQ(w->structureChanged, 0);
    Korvane_previewMovie(&screen.target, w.get(), 1, Rect{0, 0, 64, 64}, 1, 1);
    // 130 ms at 25 frames a second: 3.25 frames a step, the frames between
    // skipped; the frame due after the end is the last one, and ends the play.
    ASSERT_EQ(FakeClock::frames.size(), 8u);
    for (size_t k = 0; k < FakeClock::frames.size(); ++k)
        EXPECT_DOUBLE_EQ(FakeClock::frames[k], std::min(3.25 * k, 20.0)) << k;
    // The player leaves the flag set, so the next evaluation prepares the world again.
    EXPECT_EQ(w->structureChanged, 1);
    EXPECT_TRUE(screen.painted(32, 32));
}

TEST(RenderEntry, PlaybackStopsOnEscapeAndTheInOutPlayerStartsAtItsInFrame) {
    defworld::DefaultWorld w;
    w->anim.frameCount = 1000;
    w->anim.frameRate = 25;
    Offscreen screen(64, 64);
    {
        // The inner scope ends this clock before the second is made, which releases Escape and
        // puts the real clock back.
        FakeClock clock(w.get(), 3);
        Korvane_previewMovie(&screen.target, w.get(), 1, Rect{0, 0, 64, 64}, 1, 1);
        EXPECT_EQ(FakeClock::frames.size(), 3u);
        EXPECT_EQ(w->structureChanged, 1);
    }
    VideoFormatRecord format{};
    DefaultSTDVideoFormat(&format, 1280, 720);
    FakeClock clock(w.get());
    Korvane_previewMovieIO(&screen.target, w.get(), 1, Rect{0, 0, 64, 64}, 100, 110, &format);
    ASSERT_EQ(FakeClock::frames.size(), 5u);  // 100, 103.25, 106.5, 109.75, then 113 ≥ 110 ends it
    EXPECT_DOUBLE_EQ(FakeClock::frames.front(), 100.0);
    // The frame that passes the out point is shown as it is, 113, not pulled back to 110 as the
    // plain player does with its last frame.
    EXPECT_DOUBLE_EQ(FakeClock::frames.back(), 109.75 + 3.25);
}

TEST(RenderEntry, FailedColourAllocationShowsAlertThirteenOnce) {
    defworld::DefaultWorld w;
    RecordingMessageBoxes boxes;
    renderjob jobs[kRenderJobs] = {};
    // A recognisable value in the job, so that the comparison with the saved copy can show that a
    // failed set-up changed nothing.
    jobs[0].xStep = 0.5;
    const renderjob before = jobs[0];
    AccessPix picture{};
    EXPECT_EQ(Korvane_SetUpQuartzRender(nullptr, jobs, w.get(), Rect{0, 0, 10, 10}, 20000, 20000, &picture), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_FALSE(boxes.shown[0].warning);
    EXPECT_EQ(boxes.shown[0].layout, kAlertLayout);
    EXPECT_EQ(boxes.shown[0].text, message_text(kMessageNoRenderMemory));
    EXPECT_EQ(picture.base, nullptr);
    EXPECT_EQ(std::memcmp(&jobs[0], &before, sizeof before), 0);
    // The player: one alert, nothing drawn.
    Offscreen screen(8, 8);
    // The player meets the same failed allocation through its own rect, and the count going from 1
    // to 2 shows that it raises one alert, not one per frame.
    Korvane_previewMovie(&screen.target, w.get(), 1, Rect{0, 0, 20000, 20000}, 1, 1);
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_FALSE(screen.painted(0, 0));
}

TEST(RenderEntry, FailedHeightMapAllocationLeavesTheJobWithoutAPicture) {
    defworld::DefaultWorld w;
    RecordingMessageBoxes boxes;
    renderjob jobs[kRenderJobs] = {};
    AccessPix old{};
    ASSERT_NE(QZ_AllocateRenderBuffer(&old, 8, 8, 16), nullptr);
    // The job starts with an earlier picture. A failed height set-up must clear this pointer,
    // unlike the colour set-up, which leaves the job as it was; otherwise the render below would
    // go into the old buffer instead of being refused.
    jobs[0].picture = &old;
    AccessPix picture{};
    EXPECT_EQ(Korvane_SetUpHMRender(nullptr, jobs, w.get(), Rect{0, 0, 10, 10}, 20000, 17000, &picture), 0);
    EXPECT_EQ(jobs[0].picture, nullptr);
    EXPECT_EQ(picture.base, nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, message_text(kMessageNoRenderMemory));
    EXPECT_EQ(Korvane_RenderToContext(jobs, 0, 0), kRenderRefused);
    // The set-up dropped the pointer without freeing the buffer, which still belongs to the test.
    QZ_DisposeAccessPix(&old);
}

TEST(RenderEntry, HeightMapRendersToContextWithoutAntialias) {
    defworld::DefaultWorld w;
    Offscreen screen(80, 40);
    renderjob jobs[kRenderJobs] = {};
    AccessPix picture{};
    ASSERT_EQ(Korvane_SetUpHMRender(&screen.target, jobs, w.get(), Rect{0, 0, 40, 80}, 80, 40, &picture), 1);
    EXPECT_EQ(picture.alpha, 0);
    EXPECT_EQ(Korvane_RenderToContext(jobs, 0, 0), kRenderFinished);
    // v = x + y over −π..π on the short side; the height worker averages
    // four sub-samples of trunc(v × 4095.875), clamped.
    const auto* rows = static_cast<const uint16_t*>(picture.base);
    // The sample points include the first and last row and column. Rows are read as 80 values of
    // 16 bits with no padding between them.
    for (int y : {0, 10, 20, 39})
        for (int x : {0, 20, 40, 79}) EXPECT_NEAR(rows[y * 80 + x], defworld::expected_height(x, y, 80, 40), 1.0) << x << "," << y;
    EXPECT_TRUE(screen.painted(79, 0));
    QZ_DisposeAccessPix(&picture);
}

TEST(RenderEntry, KeyframeIconsAreBuiltForUsedKeysOnly) {
    defworld::DefaultWorld w;
    Anim_buildKeyframeIcon(nullptr, w.get(), 2);
    EXPECT_EQ(w->anim.icons[2].base, nullptr);
    // No expectation follows these two calls: the check is that an index outside the keys returns
    // without harm.
    Anim_buildKeyframeIcon(nullptr, w.get(), -1);
    Anim_buildKeyframeIcon(nullptr, w.get(), 16);
    w->anim.keys[2].used = 1;
    Anim_buildKeyframeIcon(nullptr, w.get(), 2);
    ASSERT_NE(w->anim.icons[2].base, nullptr);
    EXPECT_EQ(w->anim.icons[2].width, 32);
    EXPECT_NE(static_cast<const uint32_t*>(w->anim.icons[2].base)[0], 0u);
    QZ_DisposeAccessPix(&w->anim.icons[2]);
}

TEST(RenderEntry, RenderToFileReportsWhetherItWrote) {
    defworld::DefaultWorld w;
    TempFolder folder;
    renderjob jobs[kRenderJobs] = {};
    AccessPix picture{};
    ASSERT_EQ(Korvane_SetUpQuartzRender(nullptr, jobs, w.get(), Rect{0, 0, 24, 40}, 40, 24, &picture), 1);
    const frefinfos png = file_in(folder.path().string(), "out.png", fourcc("PNGf"));
    // The flag starts at the opposite of the expected answer, here and in the later parts, so a
    // call that never sets it fails the test.
    bool written = false;
    EXPECT_EQ(Korvane_RenderToFile(&png, jobs, w.get(), &written), kRenderFinished);
    EXPECT_TRUE(written);
    pngtest::Decoded d = pngtest::decode_png(folder.file("out.png"));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 40u);
    EXPECT_EQ(d.colourType, PNG_COLOR_TYPE_RGB);  // the world gives no alpha
    // With the alpha-output flag the same picture is written with its alpha.
    w->alphaOutput = 1;
    const frefinfos rgba = file_in(folder.path().string(), "alpha.png", fourcc("PNGf"));
    // This writes the picture already rendered above, so the changed flag alone accounts for the
    // different colour type.
    EXPECT_EQ(Korvane_WritePicture(&rgba, &picture, w.get()), 1);
    d = pngtest::decode_png(folder.file("alpha.png"));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.colourType, PNG_COLOR_TYPE_RGB_ALPHA);
    QZ_DisposeAccessPix(&picture);
    // A job without a picture renders nothing and writes nothing.
    renderjob empty[kRenderJobs] = {};
    SetUpRender(w.get(), &empty[0], nullptr, nullptr, nullptr);
    const frefinfos none = file_in(folder.path().string(), "none.png", fourcc("PNGf"));
    written = true;
    EXPECT_EQ(Korvane_RenderToFile(&none, empty, w.get(), &written), kRenderRefused);
    EXPECT_FALSE(written);
    // Not even an empty file may be left behind.
    EXPECT_FALSE(std::filesystem::exists(folder.file("none.png")));
    // Nor does a render stopped by its deadline, passed before the first row ends.
    ASSERT_EQ(Korvane_SetUpQuartzRender(nullptr, jobs, w.get(), Rect{0, 0, 24, 40}, 40, 24, &picture), 1);
    KV_SetRenderDeadline(&jobs[0], 1e-9);
    const frefinfos late = file_in(folder.path().string(), "late.png", fourcc("PNGf"));
    written = true;
    EXPECT_EQ(Korvane_RenderToFile(&late, jobs, w.get(), &written), kRenderDeadlinePassed);
    EXPECT_FALSE(written);
    EXPECT_FALSE(std::filesystem::exists(folder.file("late.png")));
    QZ_DisposeAccessPix(&picture);
}

TEST(RenderEntry, AStoppedRenderLeavesAnExistingFileAsItWas) {
    defworld::DefaultWorld w;
    TempFolder folder;
    const frefinfos png = file_in(folder.path().string(), "kept.png", fourcc("PNGf"));
    const frefinfos raw = file_in(folder.path().string(), "kept.raw", fourcc("RAW "));
    // The PNG takes the colour path and the raw file the height map path, and both must leave the
    // old four bytes alone.
    for (const frefinfos* file : {&png, &raw}) {
        const std::vector<uint8_t> old = {0x89, 'o', 'l', 'd'};
        folder.write(file == &png ? "kept.png" : "kept.raw", old);
        renderjob jobs[kRenderJobs] = {};
        AccessPix picture{};
        const int ready = file == &png ? Korvane_SetUpQuartzRender(nullptr, jobs, w.get(), Rect{0, 0, 64, 64}, 64, 64, &picture)
                                       : Korvane_SetUpHMRender(nullptr, jobs, w.get(), Rect{0, 0, 64, 64}, 64, 64, &picture);
        ASSERT_EQ(ready, 1);
        // The user stops the render at its first progress check.
        jobs[0].abortCheck = [](renderjob*, int) {
            gAppInfos.abortWord.store(1);
            return 1;
        };
        bool written = true;
        EXPECT_NE(Korvane_RenderToFile(file, jobs, w.get(), &written), kRenderFinished);
        EXPECT_FALSE(written);
        EXPECT_EQ(folder.read(file == &png ? "kept.png" : "kept.raw"), old);
        // The abort word is global, so it must be cleared before the next file is rendered and
        // before later tests run.
        gAppInfos.abortWord.store(0);
        QZ_DisposeAccessPix(&picture);
    }
}

TEST(RenderEntry, PicturesTooLargeForTheirFormatAreRefusedWithTheReason) {
    // Checked from the sizes alone: no picture of that size is ever allocated.
    const struct {
        OSType type;
        bool heights;
        int64_t w, h;
        bool refused;
    } cases[] = {
        {fourcc("PNGf"), false, 32767, 16000, false}, {fourcc("PNGf"), false, 32768, 10, true},
        {fourcc("JPEG"), false, 10, 40000, true},     {fourcc("TIFF"), false, 65535, 1, true},
        {fourcc("PDF "), false, 33000, 33000, true},  {fourcc("PNGf"), true, 65535, 100, false},
        {0, true, 65535, 16000, false},               {fourcc("PNGf"), false, 0, 10, true},
    };
    for (const auto& c : cases) {
        const std::string why = picture_size_refusal(c.type, c.heights, c.w, c.h);
        EXPECT_EQ(!why.empty(), c.refused) << c.w << " x " << c.h << ": " << why;
        // A zero width is refused for another reason, so its message need not name the side limit.
        if (c.refused && c.w > 0) {
            EXPECT_NE(why.find("32767"), std::string::npos) << why;
        }
    }
    // The writer names the cause when asked to write one anyway.
    defworld::DefaultWorld w;
    TempFolder folder;
    // One row is enough to exceed the width limit, at a cost of only 160,000 bytes. The vector
    // owns the memory, so the picture is not disposed of.
    std::vector<uint32_t> row(40000);
    AccessPix wide{row.data(), 4 * 40000, 40000, 1, 32, 0, 0, 0, nullptr};
    const frefinfos png = file_in(folder.path().string(), "wide.png", fourcc("PNGf"));
    // Cleared first, so that the message found below must come from this write.
    KV_clear_error();
    EXPECT_EQ(Korvane_WritePicture(&png, &wide, w.get()), 0);
    EXPECT_NE(KV_last_error().find("32767"), std::string::npos) << KV_last_error();
}

TEST(RenderEntry, FrameAtATimeIsPreparedAsThePlayersDo) {
    defworld::DefaultWorld w;
    w->anim.frameRate = 25;
    w->anim.frameCount = 600;
    // Two seconds at 25 frames a second is frame 50, and 50 of 600 frames gives a time of about
    // 0.083.
    prepare_frame_at(w.get(), 1, 2.0);  // keyframe mode: normalised time
    EXPECT_DOUBLE_EQ(w->anim.currentFrame, 50.0);
    EXPECT_DOUBLE_EQ(w->anim.time, 50.0 / 600.0);
    w->timeCyclePeriod = 300;
    w->timeOffset = 0;
    prepare_frame_at(w.get(), 0, 2.0);  // random motion: the time cycle
    EXPECT_DOUBLE_EQ(w->anim.time, 50.0 * M_PI / 1500.0);
    // A time that is not a number falls back to frame 0 instead of spreading into the animation
    // state.
    prepare_frame_at(w.get(), 1, std::nan(""));
    EXPECT_EQ(w->anim.currentFrame, 0.0);
}
