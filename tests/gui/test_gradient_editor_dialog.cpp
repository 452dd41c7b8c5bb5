// The gradient editor driven on a real X server through the document
// window's hook: a dragged hue amount kept by OK, and Escape.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <optional>
#include <string>

#include "colour/palette_library.h"
#include "colour/palette_operations.h"
#include "dialog_driver.h"
#include "editor_dialog_test.h"
#include "editor/dialogs/gradient_edit_rules.h"
#include "editor/dialogs/gradient_editor_dialog.h"
#include "editor/doc_commands.h"
#include "editor/editor_prefs.h"
#include "engine/default_world_fixture.h"
#include "platform/app_infos.h"
#include "platform/file_dialog.h"
#include "platform/recording_message_boxes.h"
#include "platform/temp_folder.h"
#include "ui/gtk/gtk_file_dialogs.h"
#include "ui/gtk/gtk_popup_menu.h"
#include "ui/gtk/gtk_windows.h"

namespace {

constexpr short kHueItem = 15, kReadItem = 12, kWriteItem = 13, kLibraryItem = 14;

// The library list: a mapped window other than the dialog's; its origin.
bool popup_origin(int* x, int* y) {
    const GtkWindow* dialog = DialogDriver::find_dialog().window;
    GList* windows = gtk_window_list_toplevels();
    bool shown = false;
    for (GList* w = windows; w; w = w->next) {
        GtkWidget* widget = GTK_WIDGET(w->data);
        if (w->data == dialog || !gtk_widget_get_mapped(widget)) continue;
        if (x && y) gdk_window_get_origin(gtk_widget_get_window(widget), x, y);
        shown = true;
    }
    g_list_free(windows);
    return shown;
}
bool popup_shown() { return popup_origin(nullptr, nullptr); }

// A modal window that is not one of our dialogs (the file chooser) is up.
bool chooser_shown() {
    const DrivenDialog d = DialogDriver::find_dialog();
    return d.window && !d.frame;
}

// Answers the save and open dialogs with fixed paths.
struct FixedFileDialogs : FileDialogs {
    std::string path;
    std::optional<std::string> askOpen(const std::string&, const std::vector<std::string>&) override { return path; }
    std::optional<std::string> askSave(const std::string&, const std::string&, const std::string&) override {
        return path;
    }
};

struct GradientEditor : EditorDialogTest {
    defworld::DefaultWorld world;
    void SetUp() override {
        start_dialogs();
        install_gradient_editor();
        xtest_move(0, 0);
    }
    void TearDown() override {
        end_dialogs();
        gDocumentDialogs = {};
        restore_prefs();
    }
};

// The palette the open gradient editor is working on; false without one.
bool working_palette(cpalette* out) {
    const auto* dialog = dynamic_cast<IB_GradEdit_dlog*>(DialogDriver::find_dialog().frame);
    if (dialog) *out = dialog->working;
    return dialog != nullptr;
}

// Presses on the item's centre and moves the pointer by each offset in turn,
// the button still down. Each step waits until the dialog's palette has
// changed: a busy program merges the motions it has not read yet, and a
// dragged amount re-anchors only at a motion it reads beyond its end.
void press_and_move(DialogDriver& d, short item, std::initializer_list<int> offsets) {
    auto centre = std::make_shared<Point>();
    auto before = std::make_shared<cpalette>();
    const auto changed = [before] {
        cpalette now{};
        return working_palette(&now) && std::memcmp(&now, before.get(), sizeof now) != 0;
    };
    d.then([item, centre, before](const DrivenDialog& w) {
        working_palette(before.get());
        const Rect r = w.frame->items->GetuitemBox(item);
        *centre = Point{int16_t(w.top + (r.top + r.bottom) / 2), int16_t(w.left + (r.left + r.right) / 2)};
        xtest_move(centre->h, centre->v);
        xtest_button(1, true);
    });
    d.until(changed);
    for (int dx : offsets) {
        d.then([centre, dx, before](const DrivenDialog&) {
            working_palette(before.get());
            xtest_move(centre->h + dx, centre->v);
        });
        d.until(changed);
    }
}
void release(DialogDriver& d) {
    d.then([](const DrivenDialog&) { xtest_button(1, false); });
}
// The same, then lets go.
void drag_item(DialogDriver& d, short item, std::initializer_list<int> offsets) {
    press_and_move(d, item, offsets);
    release(d);
}

}  // namespace

TEST_F(GradientEditor, ADraggedHueIsKeptByOkAndEscapeKeepsThePalette) {
    const cpalette before = world->tables.palette;
    ASSERT_GE(before.count, 2);
    cpalette expected = before;
    transform_cpalette(&before, &expected, kPaletteHue, 10);
    {
        DialogDriver d;
        drag_item(d, kHueItem, {-100, -300, -290});
        d.click_ok();
        d.start();
        EXPECT_TRUE(gDocumentDialogs.gradientEditor(&world->tables.palette));
        EXPECT_FALSE(d.timed_out());
    }
    EXPECT_EQ(world->tables.palette.count, expected.count);
    EXPECT_EQ(std::memcmp(world->tables.palette.colours, expected.colours,
                          sizeof(normalcolor) * size_t(palette_count(expected.count))),
              0);
    const cpalette kept = world->tables.palette;
    {
        DialogDriver d;
        drag_item(d, kHueItem, {60});
        d.key(XK_Escape);
        d.start();
        EXPECT_FALSE(gDocumentDialogs.gradientEditor(&world->tables.palette));
        EXPECT_FALSE(d.timed_out());
    }
    EXPECT_EQ(std::memcmp(&world->tables.palette, &kept, sizeof kept), 0);
}

// Window managers take Alt+click for themselves: Alt pressed after the
// button and held until its release acts as Option at the press does, on
// the channel last edited alone (red, before any curve is touched).
TEST_F(GradientEditor, AltHeldOnlyAtTheReleaseKeepsTheDragToOneChannel) {
    const cpalette before = world->tables.palette;
    cpalette whole = before;
    transform_cpalette(&before, &whole, kPaletteHue, 10);
    cpalette expected = whole;
    keep_one_channel(&before, &expected, 0);
    const size_t bytes = sizeof(normalcolor) * size_t(palette_count(expected.count));
    ASSERT_NE(std::memcmp(expected.colours, whole.colours, bytes), 0);
    ASSERT_NE(std::memcmp(expected.colours, before.colours, bytes), 0);
    {
        DialogDriver d;
        press_and_move(d, kHueItem, {-100, -300, -290});
        d.alt(true);
        release(d);
        d.alt(false);
        d.click_ok();
        d.start();
        EXPECT_TRUE(gDocumentDialogs.gradientEditor(&world->tables.palette));
        EXPECT_FALSE(d.timed_out());
    }
    EXPECT_EQ(std::memcmp(world->tables.palette.colours, expected.colours, bytes), 0);
}

TEST_F(GradientEditor, StoreThenSaveTheLibraryThroughTheRealSaveDialog) {
    TempFolder folder;
    const std::string path = folder.file("Lib.ecpl");
    GtkFileDialogs dialogs;
    FileDialogs* before = SetFileDialogs(&dialogs);
    cpalettelib* lib = world->paletteLib;
    ASSERT_NE(lib, nullptr);
    lib->palettes[20].count = 0;
    for (int s = 12; s < 20; ++s) lib->palettes[s].count = 5;
    cpalette working{};
    DialogDriver d;
    d.click(kLibraryItem);
    d.until(popup_shown);
    // A list opened by a click takes the next press after its first 0.3 s.
    auto opened = std::make_shared<gint64>();
    d.then([opened](const DrivenDialog&) { *opened = g_get_monotonic_time(); });
    d.until([opened] { return g_get_monotonic_time() - *opened > 400000; });
    // "Store gradation" is the list's first cell.
    d.act_until([](const DrivenDialog&) {
        int x = 0, y = 0;
        popup_origin(&x, &y);
        xtest_click(x + 30, y + 9);
    }, [] { return !popup_shown(); });
    d.then([&](const DrivenDialog& w) { working = dynamic_cast<IB_GradEdit_dlog*>(w.frame)->working; });
    d.click(kWriteItem);
    d.until(chooser_shown);
    // The path typed over what the name field holds until the field holds
    // it, then Return, given again until the chooser goes: a Return the
    // location's completion list took (it holds the pointer while it shows)
    // is not lost.
    d.type_path(path);
    d.act_until([](const DrivenDialog&) { xtest_key(XK_Return); }, [] { return !chooser_shown(); });
    d.key(XK_Escape);
    d.start();
    const cpalette palette = world->tables.palette;
    EXPECT_FALSE(gDocumentDialogs.gradientEditor(&world->tables.palette));
    EXPECT_FALSE(d.timed_out());
    SetFileDialogs(before);
    EXPECT_EQ(std::memcmp(&world->tables.palette, &palette, sizeof palette), 0);
    // The store went into the first empty slot, and the library file holds it.
    EXPECT_EQ(lib->palettes[20].count, working.count);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), kPaletteLibraryBytes);
    EXPECT_EQ(folder.read("Lib.ecpl"), cpalettelib_image(*lib));
    auto back = std::make_unique<cpalettelib>();
    ASSERT_EQ(read_cpalettelib(back.get(), path), 1);
    EXPECT_EQ(back->palettes[20].count, working.count);
    EXPECT_EQ(std::memcmp(back->palettes[20].colours, working.colours, sizeof(normalcolor) * size_t(working.count)), 0);
}

TEST_F(GradientEditor, AFailedSaveAndAFileThatIsNoLibraryAreAlertedAndChangeNothing) {
    TempFolder folder;
    folder.write("short.ecpl", std::vector<uint8_t>(kPaletteLibraryBytes + 7, 1));
    FixedFileDialogs files;
    FileDialogs* before = SetFileDialogs(&files);
    RecordingMessageBoxes boxes;
    auto lib = std::make_unique<cpalettelib>(*world->paletteLib);
    struct Row {
        std::string path;
        short item;
        std::string named;
    } rows[] = {{folder.file("missing/Palettes.ecpl"), kWriteItem, "missing/Palettes.ecpl"},
                {folder.file("short.ecpl"), kReadItem, "short.ecpl"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        files.path = r.path;
        boxes.shown.clear();
        DialogDriver d;
        d.click(r.item).key(XK_Escape);
        d.start();
        EXPECT_FALSE(gDocumentDialogs.gradientEditor(&world->tables.palette));
        EXPECT_FALSE(d.timed_out());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].text.find(r.named), std::string::npos) << boxes.shown[0].text;
        EXPECT_EQ(std::memcmp(world->paletteLib, lib.get(), sizeof *lib), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing")));
    SetFileDialogs(before);
}
