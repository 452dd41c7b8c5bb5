// The animation and camera set-up driven on a real X server: a typed frame
// rate keeps the length in time, Cancel leaves the picture as it was, an
// envelope switch stores the cameras it held, and the four-frame preview
// shows the frames a headless render gives.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cairo.h>

#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "colour/pixel_buffer.h"
#include "dialog_driver.h"
#include "editor_dialog_test.h"
#include "editor/dialogs/anim_setup_dialog.h"
#include "editor/doc_commands.h"
#include "editor/editor_prefs.h"
#include "engine/animation/keyframe_store.h"
#include "engine/default_world_fixture.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_settings.h"
#include "ui/gtk/gtk_popup_menu.h"
#include "ui/gtk/gtk_windows.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct AnimSetupDialog : EditorDialogTest {
    defworld::DefaultWorld world;
    void SetUp() override {
        start_dialogs();
        // Square movie frames: the four previews fill their 64 × 64 squares.
        VideoFormatRecord square{};
        DefaultSTDVideoFormat(&square, 512, 512);
        write_video_format(gPrefs.renderSettings + kRenderSettingsVideoFormat, square);
        world->anim.frameRate = 25;
        world->anim.frameCount = 250;  // 0:10:00
        world->anim.mode = 1;
        gDocumentDialogs.animationSetup = [](sfuncSystem*) { return do_AnimSetup_dlog() == 1; };
        xtest_move(0, 0);
    }
    void TearDown() override {
        gDocumentDialogs.animationSetup = nullptr;
        end_dialogs();
        restore_prefs();
    }
    // Three keys, the view widening from one to the next.
    void three_keys() {
        for (int k = 0; k < 3; ++k) {
            world->viewX0 = world->viewY0 = -kPi * (k + 1);
            world->viewX1 = world->viewY1 = kPi * (k + 1);
            Anim_Add_KeyFrame(world.get());
        }
        world->viewX0 = world->viewY0 = -kPi;
        world->viewX1 = world->viewY1 = kPi;
    }
    // The view rendered as the document window renders it (its metrics set up).
    std::vector<uint8_t> view_picture() {
        AccessPix p{};
        renderjob jobs[kRenderJobs] = {};
        EXPECT_EQ(Korvane_SetUpQuartzRender(nullptr, jobs, world.get(), Rect{0, 0, 48, 64}, 64, 48, &p), 1);
        KV_MultiProcRender(jobs, 0);
        const auto* base = static_cast<const uint8_t*>(p.base);
        std::vector<uint8_t> bytes(base, base + size_t(p.rowBytes) * 48);
        QZ_DisposeAccessPix(&p);
        return bytes;
    }
};

AnimSetup_dlog* dialog_of(const DrivenDialog& d) { return dynamic_cast<AnimSetup_dlog*>(d.frame); }

// Frame f as the preview shows it, rendered into a 64 × 64 picture.
std::vector<uint32_t> headless_frame(sfuncSystem* w, int f) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 64);
    cairo_t* c = cairo_create(s);
    RenderTarget target{c};
    const VideoFormatRecord format = render_settings_video_format(gPrefs.renderSettings);
    Korvane_previewMovieIO(&target, w, w->anim.mode, Rect{0, 0, 64, 64}, f, f, &format);
    cairo_destroy(c);
    cairo_surface_flush(s);
    std::vector<uint32_t> out(64 * 64);
    const int stride = cairo_image_surface_get_stride(s);
    for (int v = 0; v < 64; ++v)
        for (int h = 0; h < 64; ++h)
            out[size_t(v * 64 + h)] =
                reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + v * stride)[h] & 0xFFFFFF;
    cairo_surface_destroy(s);
    return out;
}

}  // namespace

TEST_F(AnimSetupDialog, ATypedRateCommittedByKeypadEnterKeepsTheLengthAndReturnStoresItsFrames) {
    int16_t seconds = -1;
    int32_t frames = -1;
    DialogDriver d;
    d.click(kAnimRateItem).type("50").key(XK_KP_Enter);
    d.until([] {
        const AnimSetup_dlog* p = dialog_of(DialogDriver::find_dialog());
        return p && p->values.frameRate == 50;
    });
    d.then([&](const DrivenDialog& w) {
        seconds = dialog_of(w)->values.length.seconds;
        frames = dialog_of(w)->values.length.frames;
    });
    d.key(XK_Return);
    d.start();
    EXPECT_TRUE(gDocumentDialogs.animationSetup(world.get()));
    EXPECT_FALSE(d.timed_out());
    EXPECT_EQ(seconds, 10);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(world->anim.frameCount, 500);
    EXPECT_EQ(world->anim.frameRate, 50);
}

TEST_F(AnimSetupDialog, CancelWithoutEditsLeavesThePictureAndTheFourFramesMatchHeadlessRenders) {
    three_keys();
    const std::vector<uint8_t> before = view_picture();
    ScreenShot shot;
    Rect frames{};
    DialogDriver d;
    d.until([] {
        const AnimSetup_dlog* p = dialog_of(DialogDriver::find_dialog());
        return p && p->framePreviews > 0;
    });
    std::string low, high;
    d.then([&](const DrivenDialog& w) {
        frames = w.frame->items->GetuitemBox(kAnimFramesItem);
        // The display range of zooms 1, 2 and 3, with three decimals.
        const unsigned char* a = w.frame->items->Getuitem(kAnimRangeLowItem)->info.text;
        const unsigned char* b = w.frame->items->Getuitem(kAnimRangeHighItem)->info.text;
        low.assign(reinterpret_cast<const char*>(a + 1), a[0]);
        high.assign(reinterpret_cast<const char*>(b + 1), b[0]);
    });
    d.screenshot(&shot);
    d.key(XK_Escape);
    d.start();
    EXPECT_FALSE(gDocumentDialogs.animationSetup(world.get()));
    EXPECT_FALSE(d.timed_out());
    EXPECT_EQ(view_picture(), before);
    EXPECT_EQ(low, "0.500");
    EXPECT_EQ(high, "3.500");
    ASSERT_GT(shot.width, 0);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const std::vector<uint32_t> expected = headless_frame(world.get(), preview_frames(250)[size_t(k)]);
        int differing = 0;
        for (int v = 0; v < 64; ++v)
            for (int h = 0; h < 64; ++h)
                differing += shot.at(frames.left + 1 + 66 * k + h, frames.top + 1 + v) != expected[size_t(v * 64 + h)];
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(AnimSetupDialog, CancelAfterAnEnvelopeSwitchKeepsTheCamerasItStored) {
    three_keys();
    world->viewX0 = world->viewY0 = -0.5 * kPi;
    world->viewX1 = world->viewY1 = 0.5 * kPi;
    bool centreShown = false;
    DialogDriver d;
    // Every key takes the view's zoom, then the centre x is shown.
    d.click(kAnimSetZoomItem);
    d.click(kAnimChoiceItem).until_menu_open();
    d.key(XK_Down).key(XK_Down).key(XK_Return);
    d.until([] {
        const AnimSetup_dlog* p = dialog_of(DialogDriver::find_dialog());
        return p && p->values.shownEnvelope == kCentreXEnvelope;
    });
    d.then([&](const DrivenDialog& w) {
        centreShown = w.frame->items->Getuitem(kAnimSetXItem)->info.state == 1 &&
                      w.frame->items->Getuitem(kAnimSetZoomItem)->info.state == 2;
    });
    d.click_cancel();
    d.start();
    EXPECT_FALSE(gDocumentDialogs.animationSetup(world.get()));
    EXPECT_FALSE(d.timed_out());
    EXPECT_TRUE(centreShown);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(world->anim.keys[k].halfWidth, 0.5 * kPi, 1e-12) << k;
}

namespace {

std::string clipboard_text() {
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

}  // namespace

// The editing keys in a number field of a modal dialog act in the field:
// each row's keys, after the ones before, give the field that value (the
// rate's range is 1..60); a row that copies or cuts gives the clipboard
// that text, its chord again until it does.
TEST_F(AnimSetupDialog, EditingKeysActInTheFocusedField) {
    struct Row {
        const char* what;
        std::function<void(DialogDriver&)> keys;
        double rate;
        KeySym clip = 0;               // Ctrl+ this key after the keys: copies or cuts
        const char* clipboard = nullptr;  // what it gives the clipboard
    };
    const auto ctrl = [](KeySym k) { return [k](const DrivenDialog&) { xtest_chord(XK_Control_L, k); }; };
    const std::vector<Row> rows = {
        {"typed, Home, typed: in at the start", [](DialogDriver& d) { d.type("4").key(XK_Home).type("1"); }, 14},
        {"Ctrl+A: the next digit replaces all", [&](DialogDriver& d) { d.then(ctrl(XK_a)).type("30"); }, 30},
        {"Home then End: typed at the end",
         [&](DialogDriver& d) { d.then(ctrl(XK_a)).type("1").key(XK_Home).key(XK_End).type("2"); }, 12},
        {"Ctrl+C copies the field", [&](DialogDriver& d) { d.then(ctrl(XK_a)).type("42"); }, 42, XK_c, "42"},
        {"Ctrl+X cuts: the field reads 0, kept in its range", [](DialogDriver& d) { d.type("7"); }, 1, XK_x, "427"},
        {"Ctrl+V pastes as typed", [](DialogDriver& d) { d.paste("33"); }, 33},
        {"Ctrl+Z: the value before the first edit", [&](DialogDriver& d) { d.then(ctrl(XK_z)); }, 25},
    };
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "", -1);
    std::vector<std::string> clipboards(rows.size());
    DialogDriver d;
    d.click(kAnimRateItem);
    for (size_t k = 0; k < rows.size(); ++k) {
        rows[k].keys(d);
        if (rows[k].clip) {
            const std::string want = rows[k].clipboard;
            d.act_until(ctrl(rows[k].clip), [&clipboards, k, want] { return (clipboards[k] = clipboard_text()) == want; });
        }
        const double want = rows[k].rate;
        d.until([want] {
            const AnimSetup_dlog* p = dialog_of(DialogDriver::find_dialog());
            return p && p->values.frameRate == want;
        });
    }
    d.key(XK_Escape);
    d.start();
    EXPECT_FALSE(gDocumentDialogs.animationSetup(world.get()));
    EXPECT_FALSE(d.timed_out()) << "stopped at a row that never showed its value";
    for (size_t k = 0; k < rows.size(); ++k) {
        if (!rows[k].clipboard) continue;
        EXPECT_EQ(clipboards[k], rows[k].clipboard) << rows[k].what;
    }
    EXPECT_EQ(world->anim.frameRate, 25);  // Escape keeps what was there
}
