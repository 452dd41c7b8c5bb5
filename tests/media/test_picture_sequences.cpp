/*
 * Renders 4 by 3 test movies through QZ_RenderMovieImages and compares the pictures that land in a
 * scratch folder with what the drawing callback put in the pixel buffer. Two globals link the
 * callback to the tests: a count of frames drawn and the frame at which the abort word is raised.
 * The Sequence constructor resets both, so a test must set gAbortAt after building its Sequence.
 * File names are also checked without rendering, by calling picture_sequence_name.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include "engine/evaluation/video_format.h"
#include "export_fixtures.h"
#include "media/picture_sequences.h"
#include "platform/app_infos.h"
#include "platform/error_report.h"

using namespace exportfix;

namespace {

int gRendered = 0;
int gAbortAt = -1;

// Frame k: pixel (x, y) differs per frame and place; alpha 0x80 at x = 1.
uint32_t frame_pixel(int k, int x, int y) {
    const uint32_t a = x == 1 ? 0x80u : 0xFFu;
    // Frame 1 at (1, 2) gives 0x80142878: alpha 0x80, then 20, 40 and 120. In a 4 by 3 picture no
    // product of x or y exceeds 120, so only the frame term needs the mask.
    return a << 24 | uint32_t(k * 20 & 255) << 16 | uint32_t(x * 40) << 8 | uint32_t(y * 60);
}

void pattern_frame(MovieRender* m, int32_t frame) {
    ++gRendered;
    if (frame == gAbortAt) gAppInfos.abortWord.store(1);
    auto* px = static_cast<uint32_t*>(m->pixbuf.base);
    // rowBytes counts bytes, so a quarter of it is the step between rows in 32-bit pixels; it need
    // not equal the width.
    for (int y = 0; y < m->pixbuf.height; ++y)
        for (int x = 0; x < m->pixbuf.width; ++x) px[y * (m->pixbuf.rowBytes / 4) + x] = frame_pixel(frame, x, y);
}

struct Sequence {
    VideoFormatRecord format{};
    MovieRender m;
    Sequence(int16_t kind, int first, int end, int16_t alphaKind) {
        DefaultSTDVideoFormat(&format, 4, 3);
        format.outputKind = kind;
        format.firstFrame = first;
        format.endFrame = end;
        QZ_CreateMVR(&m, &format, nullptr, nullptr, nullptr);
        m.kind = alphaKind;
        gRendered = 0;
        gAbortAt = -1;
    }
    int run(const frefinfos& base) { return QZ_RenderMovieImages(&m, &base, 0, 0, pattern_frame, 25); }
};

// Byte 0 holds the length and the text starts at byte 1, with no reliance on a terminating zero.
std::string name_of(const frefinfos& f) { return std::string(reinterpret_cast<const char*>(f.name + 1), f.name[0]); }

}  // namespace

TEST(PictureSequences, Names) {
    struct Case { const char* base; int32_t frame; int16_t kind; const char* want; };
    const std::string long70(70, 'a');
    // A stem of 70 letters is cut to 59 so that the number and the ending still fit whole: 59 + 8
    // = 67 characters.
    const std::string cut59 = std::string(59, 'a') + "0003.png";
    const Case cases[] = {
        {"Clouds.mov", 0, 1, "Clouds0000.png"},
        {"Clouds.mov", 12, 2, "Clouds0012.tif"},
        {"Clouds", 7, 0, "Clouds0007.tif"},
        {"Clouds.mov", 32769, 1, "Clouds32769.png"},
        {"b.c.mp4", 1, 1, "b.c0001.png"},
    };
    Scratch s;
    for (const Case& c : cases) {
        frefinfos out;
        const frefinfos base = s.file(c.base);
        picture_sequence_name(&base, c.frame, c.kind, &out);
        EXPECT_EQ(name_of(out), c.want);
    }
    frefinfos out;
    const frefinfos base = s.file(long70 + ".mov");
    picture_sequence_name(&base, 3, 1, &out);
    EXPECT_EQ(name_of(out), cut59);
    EXPECT_EQ(out.type, fourcc("PNGf"));
}

TEST(PictureSequences, PicturesHoldTheRenderedPixels) {
    Scratch s;
    for (int16_t alphaKind : {0, 4}) {
        SCOPED_TRACE(alphaKind);
        // The end frame is exclusive: 0 to 2 renders frames 0 and 1.
        Sequence q(1, 0, 2, alphaKind);
        ASSERT_EQ(q.run(s.file("Clouds.mov")), 0) << KV_last_error();
        for (int k = 0; k < 2; ++k) {
            const std::string path = s.path(k ? "Clouds0001.png" : "Clouds0000.png");
            cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
            // cairo hands back an error surface instead of null when the file cannot be read, so
            // the status is what tells.
            ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
            cairo_surface_flush(image);
            const auto* data = cairo_image_surface_get_data(image);
            const int stride = cairo_image_surface_get_stride(image);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 4; ++x) {
                    const uint32_t got = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
                    uint32_t want = frame_pixel(k, x, y);
                    if (alphaKind == 0) {
                        EXPECT_EQ(got | 0xFF000000u, want | 0xFF000000u) << x << "," << y;  // opaque
                    } else {
                        // cairo reads it back premultiplied: compare with the straight pixel scaled.
                        const uint32_t a = want >> 24;
                        EXPECT_EQ(got >> 24, a);
                        // Alpha 0x80 with a straight value of 40 gives (40 * 128 + 127) / 255 =
                        // 20. One step of tolerance covers a different rounding on the way through
                        // the file.
                        for (int shift : {0, 8, 16})
                            EXPECT_NEAR(int(got >> shift & 255), int(((want >> shift & 255) * a + 127) / 255), 1);
                    }
                }
            cairo_surface_destroy(image);
        }
    }
}

TEST(PictureSequences, TiffKindAndAbortLeavesNoneOfItsPictures) {
    Scratch s;
    Sequence q(2, 0, 5, 0);
    gAbortAt = 2;
    // Two pictures were written before the abort: a cancelled sequence takes them away.
    ASSERT_EQ(q.run(s.file("Clouds.mov")), kMovieCancelled);
    EXPECT_EQ(s.names(), (std::vector<std::string>{}));
    gAppInfos.abortWord.store(0);
}

TEST(PictureSequences, FrameNumbersBeyondSixteenBits) {
    Scratch s;
    // The range crosses 32767, the largest signed 16-bit number, so a frame counter cut to 16 bits
    // would show in the names.
    Sequence q(1, 32766, 32770, 0);
    ASSERT_EQ(q.run(s.file("n")), 0);
    EXPECT_EQ(gRendered, 4);
    EXPECT_EQ(s.names(),
              (std::vector<std::string>{"n32766.png", "n32767.png", "n32768.png", "n32769.png"}));
}

TEST(PictureSequences, AFailedSaveStopsAndReports) {
    Scratch s;
    Sequence q(1, 0, 4, 0);
    frefinfos base = s.file("Clouds.mov");
    // This folder is never created, so the first picture already fails to save and frame 1 is not
    // drawn.
    base.parent.path = s.path("missing");
    EXPECT_EQ(q.run(base), -1);
    EXPECT_EQ(gRendered, 1);
    EXPECT_EQ(q.m.pixbuf.base, nullptr);
}

TEST(PictureSequences, RefusedSizeOrRateRendersNothing) {
    Scratch s;
    // NaN compares false with everything, so a test such as fps <= 0 alone would let it through.
    for (double fps : {0.0, double(NAN)}) {
        Sequence q(1, 0, 4, 0);
        const frefinfos base = s.file("c");
        EXPECT_EQ(QZ_RenderMovieImages(&q.m, &base, 0, 0, pattern_frame, fps), -1);
        EXPECT_EQ(gRendered, 0);
    }
    Sequence q(1, 0, 4, 0);
    q.format.width = 0;
    EXPECT_EQ(q.run(s.file("c")), -1);
    EXPECT_TRUE(s.names().empty());
}
