// The picture and movie input dialog driven on a real X server: a movie slot
// opened from the selected "Blurred Pict/Movie" node, its texts, a typed
// start shown in the preview and stored by Return; delete and its hover
// help; a still picture drawn the right way up; match length on a still.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "colour/pixel_buffer.h"
#include "dialog_driver.h"
#include "editor/dialogs/movie_input_dialog.h"
#include "editor/editor_prefs.h"
#include "engine/core/pm_input_services.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/core/world_init.h"
#include "engine/editing/editor_services.h"
#include "engine/world_fixture.h"
#include "media/movie_clips.h"
#include "media/movie_input.h"
#include "platform/app_infos.h"
#include "platform/pascal_string.h"
#include "platform/sys_beep.h"
#include "treefiles/document_file.h"
#include "ui/gtk/gtk_popup_menu.h"
#include "ui/gtk/gtk_windows.h"

namespace {

int gBeeps = 0;

inputmoviesetup_dlog* movie_dialog(const DrivenDialog& d) { return dynamic_cast<inputmoviesetup_dlog*>(d.frame); }

std::string text_of(const DrivenDialog& d, short item) {
    const unsigned char* t = movie_dialog(d)->items->items[size_t(item)]->info.text;
    return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
}

Rect rect_of(const DrivenDialog& d, short item) { return movie_dialog(d)->items->items[size_t(item)]->info.rect; }

// A still picture of 16 × 16 whose top half is red and bottom half blue.
void red_over_blue(PMinput* in) {
    clear_PMinput(in);
    QZ_AllocateRenderBuffer(&in->pix, 16, 16, 32);
    for (int y = 0; y < 16; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(in->pix.base) + y * in->pix.rowBytes);
        for (int x = 0; x < 16; ++x) row[x] = y < 8 ? 0xFFFF0000u : 0xFF0000FFu;
    }
    in->kind = kKindOwnedPicture;
    pstring_from_c(in->name, "red over blue");
}

struct MovieInputDialog : ::testing::Test {
    FSRef savedResources = gAppInfos.resourcesFolder;
    EditorPrefs savedPrefs = gPrefs;
    MovieInputHooks keptHooks = gMovieInputHooks;
    MovieReleaseProc keptRelease = gReleaseMovieHook;
    GetFrameProc keptSource = nullptr;
    BeepHook keptBeep = nullptr;
    std::filesystem::path dir;
    TestWorld world;
    void SetUp() override {
        ui_gtk_install();
        ui_gtk_install_popups();
        gAppInfos.resourcesFolder = FSRef{KORVANE_SOURCE_RESOURCES};
        gPrefs = default_prefs();
        keptSource = QZ_setFrameSource(nullptr);
        QZ_setFrameSource(keptSource);
        keptBeep = SetBeepHook([](short) { ++gBeeps; });
        gBeeps = 0;
        InitMovieToolbox();
        dir = std::filesystem::temp_directory_path() / ("kv_movie_dialog_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        world->anim.frameRate = 25.0;
        world->anim.frameCount = 100;
        QZ_AllocateRenderBuffer(&world->defaultPicture, 8, 8, 32);
        for (PMinput& in : world->inputs) Korvane_UseXInput(&in, &world->defaultPicture, nullptr);
        xtest_move(0, 0);
    }
    void TearDown() override {
        settle(20);
        Edoc_RunDeferredDeletes();
        for (PMinput& in : world->inputs) clear_PMinput(&in);
        QZ_DisposeAccessPix(&world->defaultPicture);
        gMovieInputHooks = keptHooks;
        gReleaseMovieHook = keptRelease;
        QZ_setFrameSource(keptSource);
        SetBeepHook(keptBeep);
        std::filesystem::remove_all(dir);
        gPrefs = savedPrefs;
        gAppInfos.resourcesFolder = savedResources;
    }
    // A 2-second 25-fps lossless clip in slot 3, and a selected
    // "Blurred Pict/Movie" node reading it.
    void clip_in_slot_3() {
        ASSERT_TRUE(write_video_clip((dir / "clip.mov").string(), "mov", "png", AV_PIX_FMT_RGB24, 32, 24, 50, 25));
        frefinfos f{};
        f.parent = FSRef{dir.string()};
        pstring_from_c(f.name, "clip.mov");
        clear_PMinput(&world->inputs[3]);
        ASSERT_EQ(arb_opendirectinput(world.get(), &f, 3), 0);
        world->count = 1;
        world->nodes[0].type = kF21;
        world->nodes[0].id = 34;
        world->nodes[0].slot = 3;
        world->selected = 0;
    }
};

}  // namespace

TEST_F(MovieInputDialog, AMovieSlotShowsItsTextsATypedStartInThePreviewAndReturnStoresIt) {
    clip_in_slot_3();
    std::string slotText, duration, description;
    ScreenShot shot;
    Rect preview{};
    DialogDriver d;
    d.then([&](const DrivenDialog& w) {
        slotText = text_of(w, 12);
        duration = text_of(w, 9);
        description = text_of(w, 18);
        preview = rect_of(w, 20);
    });
    d.click(3).type("1").click(4).type("12");
    d.until([] {
        const inputmoviesetup_dlog* m = movie_dialog(DialogDriver::find_dialog());
        return m && m->startFrame == 37;
    });
    // The newest frame is fetched once the typing is handled.
    d.until([&] {
        const DrivenDialog w = DialogDriver::find_dialog();
        gdk_display_sync(gdk_display_get_default());
        const ScreenShot s = grab_screen(w.left + preview.left + 81, w.top + preview.top + 61, 1, 1);
        return !s.pixels.empty() && s.pixels[0] == (clip_colour(37, false) & 0xFFFFFFu);
    });
    d.screenshot(&shot);
    d.key(XK_Return);
    d.start();
    EXPECT_EQ(do_inputmoviesetup_dlog(world.get()), 1);
    EXPECT_FALSE(d.timed_out());
    EXPECT_EQ(slotText, "4:");
    EXPECT_EQ(duration, "(duration 0:02:00)");
    unsigned char landed[256] = {};
    QZ_setMovieInfosString(static_cast<const MovieInfosRecord*>(world->inputs[3].movie), landed);
    EXPECT_EQ(description, std::string(reinterpret_cast<const char*>(landed + 1), landed[0]));
    ASSERT_FALSE(shot.pixels.empty());
    EXPECT_EQ(shot.at(preview.left + 81, preview.top + 61), clip_colour(37, false) & 0xFFFFFFu);
    EXPECT_EQ(world->inputs[3].startFrame, 37);
    EXPECT_EQ(world->structureChanged, 1);
}

TEST_F(MovieInputDialog, DeleteBindsTheDefaultPictureAndTheHoverHelpNamesIt) {
    clip_in_slot_3();
    std::string name, help;
    int state = -1;
    DialogDriver d;
    d.hover(13);
    d.until([] {
        const DrivenDialog w = DialogDriver::find_dialog();
        return movie_dialog(w) && text_of(w, 10) == "Delete Pict/Movie";
    });
    d.then([&](const DrivenDialog& w) { help = text_of(w, 10); });
    d.click(13);
    d.until([&] { return world->inputs[3].kind == kKindBorrowedPicture; });
    d.then([&](const DrivenDialog& w) {
        name = text_of(w, 7);
        state = movie_dialog(w)->items->currentState;
    });
    d.key(XK_Escape);
    d.start();
    EXPECT_EQ(do_inputmoviesetup_dlog(world.get()), 0);
    EXPECT_FALSE(d.timed_out());
    EXPECT_EQ(help, "Delete Pict/Movie");
    EXPECT_EQ(name, "Use Default ");
    EXPECT_EQ(state, 1);
    // Cancel keeps the delete.
    EXPECT_EQ(world->inputs[3].kind, kKindBorrowedPicture);
}

TEST_F(MovieInputDialog, AStillIsDrawnTheRightWayUpAndMatchingItsLengthBeeps) {
    red_over_blue(&world->inputs[0]);
    ScreenShot shot;
    Rect preview{};
    DialogDriver d;
    d.then([&](const DrivenDialog& w) { preview = rect_of(w, 20); });
    d.screenshot(&shot);
    d.then([](const DrivenDialog& w) { movie_dialog(w)->MatchLength(); });
    d.key(XK_Escape);
    d.start();
    EXPECT_EQ(do_inputmoviesetup_dlog(world.get()), 0);
    EXPECT_FALSE(d.timed_out());
    ASSERT_FALSE(shot.pixels.empty());
    EXPECT_EQ(shot.at(preview.left + 81, preview.top + 20), 0xFF0000u);
    EXPECT_EQ(shot.at(preview.left + 81, preview.top + 100), 0x0000FFu);
    EXPECT_EQ(gBeeps, 1);
    EXPECT_EQ(world->anim.frameCount, 100);
}
