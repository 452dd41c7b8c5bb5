// The picture save options driven on a real X server: a preset from the
// pop-up, the preview at the chosen aspect, what OK and Cancel write into
// the preferences, and every format, PICT included, offered in the pop-up.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <string>

#include "dialog_driver.h"
#include "editor_dialog_test.h"
#include "editor/dialogs/dialog_previews.h"
#include "editor/dialogs/picture_save_dialog.h"
#include "editor/doc_pictures.h"
#include "editor/editor_prefs.h"
#include "engine/default_world_fixture.h"
#include "ui/gtk/gtk_popup_menu.h"
#include "ui/gtk/gtk_windows.h"

namespace {

constexpr uint32_t kGrey = 0x222222;

int16_t prefs_word(size_t at) {
    const std::vector<uint8_t> bytes = encode_prefs(gPrefs);
    return int16_t(uint16_t(bytes[at] << 8 | bytes[at + 1]));
}

struct PictureSaveDialog : EditorDialogTest {
    defworld::DefaultWorld world;
    void SetUp() override {
        start_dialogs();
        gSavePictureSetup = do_savepict_dlog;
        xtest_move(0, 0);
    }
    void TearDown() override {
        gSavePictureSetup = nullptr;
        end_dialogs();
        restore_prefs();
    }
};

savepict_dlog* dialog_of(const DrivenDialog& d) { return dynamic_cast<savepict_dlog*>(d.frame); }

// The rows of the preview's inset that are not the grey, and their width;
// none when no picture was taken.
struct Shown {
    int rows = 0, columns = 0;
};
Shown picture_in_inset(const ScreenShot& s, Rect inset) {
    Shown out;
    if (s.pixels.empty()) return out;
    for (int v = inset.top; v < inset.bottom; ++v) {
        int n = 0;
        for (int h = inset.left; h < inset.right; ++h) n += s.at(h, v) != kGrey;
        if (n > 0) ++out.rows;
        out.columns = std::max(out.columns, n);
    }
    return out;
}

// The menu a pop-up opened.
GtkWidget* open_menu() {
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        GtkWindow* win = GTK_WINDOW(w->data);
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(win));
        if (gtk_window_get_window_type(win) == GTK_WINDOW_POPUP && GTK_IS_MENU(child) && gtk_widget_get_mapped(child))
            found = child;
    }
    g_list_free(windows);
    return found;
}

}  // namespace

TEST_F(PictureSaveDialog, APresetFromThePopUpSetsTheSizeAndThePreviewAspectAndOkWritesThem) {
    int16_t width = 0, height = 0;
    ScreenShot shot;
    Rect inset{};
    DialogDriver d;
    // Preset 13 (1920 x 1080) is the fourteenth entry.
    d.click(kPictPresetItem).until_menu_open();
    for (int k = 0; k < 14; ++k) d.key(XK_Down);
    d.key(XK_Return);
    d.until([] {
        const savepict_dlog* p = dialog_of(DialogDriver::find_dialog());
        return p && p->values.sizePreset == 13;
    });
    d.then([&](const DrivenDialog& w) {
        width = dialog_of(w)->values.width;
        height = dialog_of(w)->values.height;
        inset = preview_inset(w.frame->items->GetuitemBox(kPictPreviewItem));
    });
    // The preview renders the new size once the dialog's loop is idle, a
    // while later on a loaded machine: the picture is taken once its still
    // has finished.
    const WaitWitness preview([] {
        const savepict_dlog* p = dialog_of(DialogDriver::find_dialog());
        if (!p) return std::string("the preview: no Save Picture dialog");
        return "the preview: " + std::to_string(p->preview.finished()) + " stills finished, " +
               (p->preview.shows(1920, 1080) ? "" : "none ") + "shown at 1920 x 1080; the size " +
               std::to_string(p->values.width) + " x " + std::to_string(p->values.height);
    });
    d.until([] {
        const savepict_dlog* p = dialog_of(DialogDriver::find_dialog());
        return p && p->preview.shows(1920, 1080);
    });
    d.screenshot(&shot);
    d.click_ok();
    d.start();
    EXPECT_EQ(gSavePictureSetup(world.get(), gPrefs.renderSettings), 1);
    EXPECT_FALSE(d.timed_out());
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    const Shown shown = picture_in_inset(shot, inset);
    ASSERT_GT(shown.columns, 0);
    EXPECT_NEAR(shown.rows, shown.columns * 9.0 / 16.0, 1.0);
    EXPECT_EQ(prefs_word(70), 13);
    EXPECT_EQ(prefs_word(74), 1920);
    EXPECT_EQ(prefs_word(76), 1080);
}

TEST_F(PictureSaveDialog, ATypedWidthIsRememberedAtOnceWithoutRedrawingThePreviewAndCancelPutsTheRestBack) {
    int previewsBefore = -1, previewsAfter = -2;
    int16_t presetTyped = 0;
    bool pictActive = false, pngActive = false, jpegSecond = false;
    DialogDriver d;
    d.until([] {
        const savepict_dlog* p = dialog_of(DialogDriver::find_dialog());
        return p && p->preview.finished() > 0;
    });
    d.then([&](const DrivenDialog& w) { previewsBefore = dialog_of(w)->preview.finished(); });
    d.click(kPictWidthItem).type("1500").key(XK_Tab);
    // The typed width makes the size custom once the dialog has read the
    // keys, later on a loaded machine than the next step.
    d.until([] {
        const savepict_dlog* p = dialog_of(DialogDriver::find_dialog());
        return p && p->values.sizePreset == 15;
    });
    d.then([&](const DrivenDialog& w) {
        previewsAfter = dialog_of(w)->preview.finished();
        presetTyped = dialog_of(w)->values.sizePreset;
    });
    d.click(kPictFormatItem).until_menu_open();
    d.then([&](const DrivenDialog&) {
        GtkWidget* menu = open_menu();
        if (!menu) return;
        GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
        if (g_list_length(children) >= 7) {
            pngActive = gtk_widget_get_sensitive(GTK_WIDGET(g_list_nth_data(children, 0)));
            pictActive = gtk_widget_get_sensitive(GTK_WIDGET(g_list_nth_data(children, 3)));
            const char* second = gtk_menu_item_get_label(GTK_MENU_ITEM(g_list_nth_data(children, 1)));
            jpegSecond = second && std::string(second) == "JPEG";
        }
        g_list_free(children);
    });
    // TIFF (after PNG and JPEG), then Cancel.
    d.key(XK_Down).key(XK_Down).key(XK_Down).key(XK_Return);
    d.until([] {
        const savepict_dlog* p = dialog_of(DialogDriver::find_dialog());
        return p && format_of_menu_item(p->format) == 1;
    });
    d.click_cancel();
    d.start();
    EXPECT_EQ(do_savepict_dlog(world.get(), gPrefs.renderSettings), 0);
    EXPECT_FALSE(d.timed_out());
    EXPECT_EQ(previewsAfter, previewsBefore);
    EXPECT_EQ(presetTyped, 15);
    EXPECT_TRUE(pngActive);
    EXPECT_TRUE(pictActive);
    EXPECT_TRUE(jpegSecond);
    // Kept: the format and the custom size; put back: preset and size.
    EXPECT_EQ(prefs_word(72), 1);
    EXPECT_EQ(prefs_word(80), 1500);
    EXPECT_EQ(prefs_word(78), 1024);
    EXPECT_EQ(prefs_word(70), 1);
    EXPECT_EQ(prefs_word(74), 1024);
}
