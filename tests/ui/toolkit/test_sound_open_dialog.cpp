// The sound open dialog's preview: the file's description and the play
// picture; a click on the picture shows the playing picture while the sound
// plays, then the play picture again.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cairo.h>

#include <vector>

#include "media/sound_fixtures.h"
#include "platform/file_dialog.h"
#include "ui/toolkit/interface_pictures.h"
#include "ui/toolkit/sound_open_dialog.h"

namespace {

const Rect kArea{0, 0, 64, 400};

// The picture as the preview draws it: on the dialog's light grey box.
std::vector<uint32_t> picture_on_grey(short number) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_paint(cr);
    const Point at{0, 0};
    Draw_UICGPict(cr, &at, number);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const auto* p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
    std::vector<uint32_t> out(p, p + 32 * 32);
    cairo_surface_destroy(s);
    return out;
}

// The 32 × 32 pixels of the surface at the play picture's place.
std::vector<uint32_t> at_play_picture(cairo_surface_t* s) {
    cairo_surface_flush(s);
    const Rect r = sound_play_picture_rect(kArea);
    const int stride = cairo_image_surface_get_stride(s) / 4;
    const auto* p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
    std::vector<uint32_t> out;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) out.push_back(p[y * stride + x]);
    return out;
}

// The frames a click draws into: each redraw shows the last and starts the next.
std::vector<cairo_surface_t*> gFrames;
std::vector<Rect> gRedrawn;
void next_frame(Rect r) {
    gRedrawn.push_back(r);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kArea.right, kArea.bottom);
    if (gIOdata.previewContext) cairo_destroy(reinterpret_cast<cairo_t*>(gIOdata.previewContext));
    gIOdata.previewContext = reinterpret_cast<_cairo*>(cairo_create(s));
    gFrames.push_back(s);
}

}  // namespace

TEST(SoundOpenDialog, PreviewDrawsThePlayPictureAndAClickOnItShowsPlaying) {
    soundfix::Scratch dir;
    ASSERT_TRUE(soundfix::write_sound(dir.path("in.aif"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 44100, 100,
                                      [](long, int) { return 0.0; }));
    const std::vector<uint32_t> play = picture_on_grey(kPlayPicture), playing = picture_on_grey(kPlayingPicture);
    ASSERT_NE(play, playing);
    const FSRef file{dir.path("in.aif")};

    cairo_surface_t* drawn = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kArea.right, kArea.bottom);
    cairo_t* cr = cairo_create(drawn);
    gIOdata.previewContext = reinterpret_cast<_cairo*>(cr);
    mySoundDrawPreviewHookProc(0, &file, kArea, 0);
    gIOdata.previewContext = nullptr;
    cairo_destroy(cr);
    EXPECT_EQ(at_play_picture(drawn), play);
    cairo_surface_destroy(drawn);

    const Rect button = sound_play_picture_rect(kArea);
    // Clear of the description and of the dialog's buttons, in the narrowest area too.
    const Rect narrow{0, 0, kCustomAreaHeight, kCustomAreaWidth};
    EXPECT_LE(sound_play_picture_rect(narrow).right, favourite_button_rect(narrow).left);
    EXPECT_GE(sound_play_picture_rect(narrow).left, 140);
    EXPECT_LE(sound_play_picture_rect(narrow).bottom, narrow.bottom);
    const struct {
        const char* what;
        int x, y;
        size_t frames;
    } clicks[] = {{"on the picture", button.left + 16, button.top + 16, 2}, {"beside it", button.right + 4, button.top + 16, 0}};
    for (const auto& k : clicks) {
        SCOPED_TRACE(k.what);
        gFrames.clear();
        gRedrawn.clear();
        gIOdata.clickX = int16_t(k.x);
        gIOdata.clickY = int16_t(k.y);
        gIOdata.previewRedraw = next_frame;
        mySoundDrawPreviewHookProc(0, &file, kArea, 1);
        gIOdata.previewRedraw = nullptr;
        if (gIOdata.previewContext) cairo_destroy(reinterpret_cast<cairo_t*>(gIOdata.previewContext));
        gIOdata.previewContext = nullptr;
        ASSERT_EQ(gFrames.size(), k.frames);
        if (k.frames == 2) {
            EXPECT_EQ(at_play_picture(gFrames[0]), playing);
            EXPECT_EQ(at_play_picture(gFrames[1]), play);
            for (const Rect& r : gRedrawn) EXPECT_TRUE(r.left == button.left && r.top == button.top && r.right == button.right);
        }
        for (cairo_surface_t* s : gFrames) cairo_surface_destroy(s);
    }
}
