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
#include "editor_dialog_test.h"
#include "editor/dialogs/movie_input_dialog.h"
#include "editor/editor_prefs.h"
#include "editor/picture_inputs.h"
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
#include "ui/toolkit/temp_window.h"

namespace {

// The beep hook is a lambda without captures, so its count lives here; SetUp sets it back to zero
// for each test.
int gBeeps = 0;

// Gives null when the frame is null or belongs to another kind of dialog, which is why the waiting
// predicates test the result before they use it.
inputmoviesetup_dlog* movie_dialog(const DrivenDialog& d) { return dynamic_cast<inputmoviesetup_dlog*>(d.frame); }

// The item text is a Pascal string: byte 0 holds the length and the characters start at byte 1.
// The dialog pointer is not checked here, so call this from a step that is handed the open dialog,
// or after testing movie_dialog().
std::string text_of(const DrivenDialog& d, short item) {
    const unsigned char* t = movie_dialog(d)->items->items[size_t(item)]->info.text;
    return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
}

// The rectangle is relative to the dialog. A screen position needs the window's left and top
// added, whereas a DialogDriver screenshot is indexed with these coordinates as they are.
Rect rect_of(const DrivenDialog& d, short item) { return movie_dialog(d)->items->items[size_t(item)]->info.rect; }

// A still picture of 16 × 16 whose top half is red and bottom half blue.
void red_over_blue(PMinput* in) {
    clear_PMinput(in);
    QZ_AllocateRenderBuffer(&in->pix, 16, 16, 32);
    for (int y = 0; y < 16; ++y) {
        // Rows are stepped by rowBytes and not by 16 × 4 = 64 bytes, since a row may be padded.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(in->pix.base) + y * in->pix.rowBytes);
        // Rows 0 to 7 are red and rows 8 to 15 blue, so a picture drawn upside down would show the
        // two colours exchanged.
        for (int x = 0; x < 16; ++x) row[x] = y < 8 ? 0xFFFF0000u : 0xFF0000FFu;
    }
    in->kind = kKindOwnedPicture;
    pstring_from_c(in->name, "red over blue");
}

// The member initialisers copy the movie hooks while the fixture is constructed, before SetUp
// calls InitMovieToolbox, so TearDown can put back what was there earlier. The frame source and
// the beep hook are picked up in SetUp, because their setters hand back the previous value.
struct MovieInputDialog : EditorDialogTest {
    MovieInputHooks keptHooks = gMovieInputHooks;
    MovieReleaseProc keptRelease = gReleaseMovieHook;
    GetFrameProc keptSource = nullptr;
    BeepHook keptBeep = nullptr;
    std::filesystem::path dir;
    TestWorld world;
    void SetUp() override {
        start_dialogs();
        // The setter is used as a getter: installing null returns the current source, and the next
        // line puts it straight back.
        keptSource = QZ_setFrameSource(nullptr);
        QZ_setFrameSource(keptSource);
        keptBeep = SetBeepHook([](short) { ++gBeeps; });
        gBeeps = 0;
        InitMovieToolbox();
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("kv_movie_dialog_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        world->anim.frameRate = 25.0;
        world->anim.frameCount = 100;
        QZ_AllocateRenderBuffer(&world->defaultPicture, 8, 8, 32);
        // Every slot starts on the shared 8 × 8 default picture, so a test only has to fill the
        // slots it cares about.
        for (PMinput& in : world->inputs) Korvane_UseXInput(&in, &world->defaultPicture, nullptr);
        // The pointer is parked in the screen corner so that it does not start out hovering over
        // an item, which would change the help text.
        xtest_move(0, 0);
    }
    void TearDown() override {
        // The order matters: the dialogs end first, then the inputs are cleared while the test's
        // movie hooks are still installed, and the default picture goes after the inputs that were
        // bound to it.
        end_dialogs();
        for (PMinput& in : world->inputs) clear_PMinput(&in);
        QZ_DisposeAccessPix(&world->defaultPicture);
        gMovieInputHooks = keptHooks;
        gReleaseMovieHook = keptRelease;
        QZ_setFrameSource(keptSource);
        SetBeepHook(keptBeep);
        std::filesystem::remove_all(dir);
        restore_prefs();
    }
    // A 2-second 25-fps lossless clip in slot 3, and a selected
    // "Blurred Pict/Movie" node reading it.
    void clip_in_slot_3() {
        // 50 frames at 25 per second make the 2 seconds. The PNG codec in RGB keeps colours exact,
        // so a pixel can be compared for equality with clip_colour().
        ASSERT_TRUE(write_video_clip((dir / "clip.mov").string(), "mov", "png", AV_PIX_FMT_RGB24, 32, 24, 50, 25));
        frefinfos f{};
        f.parent = FSRef{dir.string()};
        pstring_from_c(f.name, "clip.mov");
        // SetUp bound this slot to the default picture; that binding is dropped before the movie
        // is opened into it.
        clear_PMinput(&world->inputs[3]);
        ASSERT_EQ(arb_opendirectinput(world.get(), &f, 3), 0);
        // One node, number 0, is both the whole tree and the selection. Its slot is 3, and that is
        // what makes the dialog open on the clip.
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
    // Steps are queued here and played while do_inputmoviesetup_dlog() runs the dialog further
    // down. The locals they capture by reference must therefore outlive that call, and d.start()
    // has to come before it.
    d.then([&](const DrivenDialog& w) {
        slotText = text_of(w, 12);
        duration = text_of(w, 9);
        description = text_of(w, 18);
        preview = rect_of(w, 20);
    });
    // 1 second and 12 frames at 25 frames per second give start frame 1 × 25 + 12 = 37.
    d.click(3).type("1").click(4).type("12");
    d.until([] {
        const inputmoviesetup_dlog* m = movie_dialog(DialogDriver::find_dialog());
        return m && m->startFrame == 37;
    });
    // The newest frame is fetched once the typing is handled.
    d.until([&] {
        const DrivenDialog w = DialogDriver::find_dialog();
        gdk_display_sync(gdk_display_get_default());
        // The grab works in screen coordinates: window origin, plus the preview's rectangle, plus
        // a point inside it. The display is synchronised first so that pending drawing requests
        // have reached the server.
        const ScreenShot s = grab_screen(w.left + preview.left + 81, w.top + preview.top + 61, 1, 1);
        // The grabbed pixel has no alpha, so the top byte of the expected colour is masked off. An
        // empty grab counts as not yet drawn and the wait goes on.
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
    // The expected description is built from the movie in the slot by the same formatting
    // function, so the test does not depend on its wording.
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
        // movie_dialog() is tested first because text_of() would follow a null pointer while no
        // dialog is up.
        return movie_dialog(w) && text_of(w, 10) == "Delete Pict/Movie";
    });
    d.then([&](const DrivenDialog& w) { help = text_of(w, 10); });
    d.click(13);
    // The name and state are read only after the slot has changed from movie to borrowed picture;
    // reading right after the click could still see the clip.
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
    // No node is selected here, and the dialog shows slot 0, so the still goes there.
    red_over_blue(&world->inputs[0]);
    ScreenShot shot;
    Rect preview{};
    DialogDriver d;
    d.then([&](const DrivenDialog& w) { preview = rect_of(w, 20); });
    d.screenshot(&shot);
    // MatchLength() is called directly. A still has no length to copy, so one beep is expected and
    // the world keeps its 100 frames.
    d.then([](const DrivenDialog& w) { movie_dialog(w)->MatchLength(); });
    d.key(XK_Escape);
    d.start();
    EXPECT_EQ(do_inputmoviesetup_dlog(world.get()), 0);
    EXPECT_FALSE(d.timed_out());
    ASSERT_FALSE(shot.pixels.empty());
    // Row 20 of the preview lies in the red half and row 100 in the blue one.
    EXPECT_EQ(shot.at(preview.left + 81, preview.top + 20), 0xFF0000u);
    EXPECT_EQ(shot.at(preview.left + 81, preview.top + 100), 0x0000FFu);
    EXPECT_EQ(gBeeps, 1);
    EXPECT_EQ(world->anim.frameCount, 100);
}

namespace {

// The slot pop-up on the screen: its content's position and size.
bool popup_window(int* x, int* y, int* w, int* h) {
    // The outputs are written only when a mapped pop-up is found, so callers must look at the
    // result before they use them.
    bool found = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l && !found; l = l->next) {
        auto* doc = static_cast<Edoc*>(g_object_get_data(G_OBJECT(l->data), "korvane-edoc"));
        // A toplevel without the attached data gives a null document, which fails the cast and is
        // skipped, as is a pop-up that exists but is not yet mapped.
        if (!dynamic_cast<IBPopUpdlog*>(doc) || !gtk_widget_get_mapped(GTK_WIDGET(l->data))) continue;
        GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(l->data));
        if (!g) continue;
        // The origin is in root window coordinates, the same ones xtest_move() and grab_screen()
        // take.
        gdk_window_get_origin(g, x, y);
        *w = gdk_window_get_width(g);
        *h = gdk_window_get_height(g);
        found = true;
    }
    // This frees the list alone; the windows still belong to GTK.
    g_list_free(windows);
    return found;
}

// Counts the frames asked of the movie layer.
int gFetches = 0;
// Holds the source that was installed before the counting one, so that counted requests still
// deliver real frames; without one, -1 is returned.
GetFrameProc gRealSource = nullptr;
int counting_source(MovieInfosRecord* movie, int32_t frame, short deinterlace, QZImage** image) {
    ++gFetches;
    return gRealSource ? gRealSource(movie, frame, deinterlace, image) : -1;
}

}  // namespace

TEST_F(MovieInputDialog, TheSlotPopUpShowsThumbnailsAndTheSlotReleasedOnIsShown) {
    red_over_blue(&world->inputs[5]);
    int x = 0, y = 0, w = 0, h = 0;
    uint32_t thumbnail = 0;
    int16_t shown = -1;
    std::string label;
    DialogDriver d;
    // Pressed on the button, held while the pop-up opens, released on slot 5.
    d.hover(5);
    d.then([](const DrivenDialog&) { xtest_button(1, true); });
    // Eight entries of 49 pixels need 392. Waiting for that height avoids measuring a window that
    // is mapped but not yet laid out. Spare height is split evenly above and below: at 400 high,
    // entry 5 starts at 4 + 5 × 49 = 249.
    d.until([&] { return popup_window(&x, &y, &w, &h) && h >= 8 * 49; });
    // Entry 5 of eight: its thumbnail's top half is red.
    auto entry_top = [&] { return y + (h - 8 * 49) / 2 + 5 * 49; };
    d.until([&] {
        gdk_display_sync(gdk_display_get_default());
        const ScreenShot s = grab_screen(x + 24, entry_top() + 12, 1, 1);
        thumbnail = s.pixels.empty() ? 0 : s.pixels[0];
        return thumbnail == 0xFF0000u;
    });
    // 24 is the middle of a 49-pixel entry. Moving and releasing are separate steps, so the pop-up
    // can follow the pointer before the button goes up.
    d.then([&](const DrivenDialog&) { xtest_move(x + w / 2, entry_top() + 24); });
    d.then([](const DrivenDialog&) { xtest_button(1, false); });
    d.until([] {
        const inputmoviesetup_dlog* m = movie_dialog(DialogDriver::find_dialog());
        return m && m->slot == 5;
    });
    d.then([&](const DrivenDialog& dd) {
        shown = movie_dialog(dd)->slot;
        label = text_of(dd, 12);
    });
    d.key(XK_Escape);
    d.start();
    EXPECT_EQ(do_inputmoviesetup_dlog(world.get()), 0);
    EXPECT_FALSE(d.timed_out());
    EXPECT_EQ(thumbnail, 0xFF0000u);
    EXPECT_EQ(shown, 5);
    // The label counts from one, so slot 5 reads "6:", just as slot 3 reads "4:" in the first
    // test.
    EXPECT_EQ(label, "6:");
}

TEST_F(MovieInputDialog, ReplaceOpensAPictureOrAMovieThroughTheSeam) {
    ASSERT_TRUE(write_video_clip((dir / "clip.mov").string(), "mov", "png", AV_PIX_FMT_RGB24, 32, 24, 50, 25));
    {
        PMinput still{};
        red_over_blue(&still);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
        cairo_t* c = cairo_create(s);
        cairo_set_source_rgb(c, 1, 0, 0);
        cairo_paint(c);
        cairo_destroy(c);
        cairo_surface_write_to_png(s, (dir / "red.png").c_str());
        cairo_surface_destroy(s);
        clear_PMinput(&still);
    }
    // These are static so that the lambda below can reach them without capturing anything. The
    // steps change the name between the two clicks, and one hook thus answers with the picture
    // first and the clip second.
    static std::filesystem::path folder;
    static const char* next = nullptr;
    folder = dir;
    auto saved = gPictureInputDialog;
    gPictureInputDialog = [](frefinfos* chosen) {
        *chosen = frefinfos{};
        chosen->parent = FSRef{folder.string()};
        pstring_from_c(chosen->name, next);
        return 1;
    };
    std::string pictureName;
    int pictureState = -1, movieState = -1;
    DialogDriver d;
    d.then([](const DrivenDialog&) { next = "red.png"; });
    d.click(11);
    d.until([&] { return world->inputs[0].kind == kKindOwnedPicture; });
    d.then([&](const DrivenDialog& w) {
        pictureName = text_of(w, 7);
        pictureState = movie_dialog(w)->items->currentState;
        next = "clip.mov";
    });
    // The second click waits until the first replacement has landed, since both go to slot 0.
    d.click(11);
    d.until([&] { return slot_is_movie(world->inputs[0]); });
    d.then([&](const DrivenDialog& w) { movieState = movie_dialog(w)->items->currentState; });
    d.key(XK_Escape);
    d.start();
    EXPECT_EQ(do_inputmoviesetup_dlog(world.get()), 0);
    EXPECT_FALSE(d.timed_out());
    gPictureInputDialog = saved;
    EXPECT_EQ(pictureName, "red.png");
    EXPECT_EQ(pictureState, 1);
    EXPECT_EQ(movieState, 0);
}

TEST_F(MovieInputDialog, ManyStartChangesBeforeAnIdleMomentFetchOneFrame) {
    clip_in_slot_3();
    // Installed after the clip has been opened, so frames fetched while opening it are not
    // counted.
    gRealSource = QZ_setFrameSource(counting_source);
    gFetches = 0;
    int fetchesRightAfter = -1;
    DialogDriver d;
    d.then([&](const DrivenDialog& w) {
        inputmoviesetup_dlog* m = movie_dialog(w);
        // Drops whatever the dialog fetched for its first drawing.
        gFetches = 0;
        // Makes each CallbackDraw() act as if the frames field, item 4, had just been edited. All
        // 20 changes happen inside one step, so the main loop gets no idle moment between them.
        m->items->lastActed = 4;
        for (int k = 1; k <= 20; ++k) {
            m->startTime = TimeCode{0, 0, k};
            m->CallbackDraw();
        }
        fetchesRightAfter = gFetches;
    });
    d.until([] { return gFetches > 0; });
    // The wait ends at the first fetch; these extra 50 give a second one the chance to show up and
    // fail the count.
    d.then([](const DrivenDialog&) { settle(50); });
    d.key(XK_Escape);
    d.start();
    EXPECT_EQ(do_inputmoviesetup_dlog(world.get()), 0);
    EXPECT_FALSE(d.timed_out());
    QZ_setFrameSource(gRealSource);
    EXPECT_EQ(fetchesRightAfter, 0);
    EXPECT_EQ(gFetches, 1);
}
