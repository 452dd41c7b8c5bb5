// The string entry driven on a real X server: what the field starts with,
// which keys and buttons end it and with what, how much it takes, what it
// refuses, the buttons it shows, and the Alt-click on a text field that opens it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "dialog_driver.h"
#include "layout_tool.h"
#include "platform/app_infos.h"
#include "platform/mac_roman.h"
#include "platform/sys_beep.h"
#include "platform/temp_folder.h"
#include "test_paths.h"
#include "ui/gtk/gtk_string_entry.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/toolkit/interface_pictures.h"
#include "ui/toolkit/interface_startup.h"

namespace {

// Counts beeps for the hook set in SetUp. It lives at namespace scope because that hook's lambda
// captures nothing.
int gBeeps = 0;

struct StringEntry : ::testing::Test {
    // Taken when the fixture is constructed, before SetUp changes the folder, so TearDown can put
    // back the value from before the test.
    FSRef savedResources = gAppInfos.resourcesFolder;
    BeepHook savedBeep = nullptr;
    void SetUp() override {
        ui_gtk_install();
        gAppInfos.resourcesFolder = FSRef{KORVANE_SOURCE_RESOURCES};
        gBeeps = 0;
        // SetBeepHook hands back the hook it replaces; TearDown needs it to undo this.
        savedBeep = SetBeepHook([](short) { ++gBeeps; });
    }
    void TearDown() override {
        SetBeepHook(savedBeep);
        settle(20);
        Edoc_RunDeferredDeletes();
        // Put back last, so a test body may point the folder anywhere and leave it so.
        gAppInfos.resourcesFolder = savedResources;
    }
};

// Takes a length-prefixed Mac Roman string and gives UTF-8, so results compare directly with the
// literals in the rows.
std::string utf8_of(const unsigned char* p) {
    std::string s;
    mac_roman_to_utf8(p, &s);
    return s;
}

// The raw Mac Roman bytes after the length byte, with no conversion: the high-letter rows check
// what is stored, not how it would display.
std::string bytes_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// A dialog of another class, or one without its field, gives "(no field)", so the caller's
// comparison fails with a readable value and no null is dereferenced.
std::string field_text(const DrivenDialog& d) {
    auto* entry = dynamic_cast<XGetStringDlog_dlog*>(d.frame);
    return entry && entry->field ? gtk_entry_get_text(GTK_ENTRY(entry->field)) : "(no field)";
}

}  // namespace

TEST_F(StringEntry, KeysAndButtonsEndItAndOnlyAConfirmedEditComesBack) {
    enum End { kKeypadEnter, kReturn, kOk, kEscape, kCancel };
    struct Row {
        // Nonzero makes the field start empty even though the buffer passed in holds "hello", as
        // the third row shows.
        long keepEmpty;
        std::string typed;
        End end;
        int result;
        std::string after;
        std::string startsWith;
    } rows[] = {
        {0, "", kKeypadEnter, 1, "hello", "hello"},       // confirmed untouched: the text kept
        {0, "abc", kKeypadEnter, 1, "abc", "hello"},      // all selected: typing replaces it
        {1, "xy", kOk, 1, "xy", ""},                      // starts empty
        {0, "q", kReturn, 1, "q", "hello"},               // Return confirms: no keypad needed
        {0, "abc", kEscape, 0, "hello", "hello"},
        {0, "abc", kCancel, 0, "hello", "hello"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.typed << " " << int(r.end));
        std::string started;
        // The steps are queued before the dialog exists, because do_XGetStringDlog_dlog returns
        // only once the box has ended. Whatever a step needs from the open box must be copied out
        // inside its lambda.
        DialogDriver d;
        d.then([&](const DrivenDialog& w) { started = field_text(w); });
        // An empty string means no typing at all, which is how the first row confirms an untouched
        // field.
        if (!r.typed.empty()) d.type(r.typed);
        switch (r.end) {
        case kKeypadEnter: d.key(XK_KP_Enter); break;
        case kReturn: d.key(XK_Return); break;
        case kOk: d.click_named("DlogET-ok"); break;
        case kEscape: d.key(XK_Escape); break;
        case kCancel: d.click_named("DlogET-cancel"); break;
        }
        d.start();
        // One length byte and up to 255 characters, the longest text the entry can hand back.
        unsigned char text[256];
        utf8_to_mac_roman("hello", text);
        EXPECT_EQ(do_XGetStringDlog_dlog(text, r.keepEmpty, nullptr), r.result);
        // On Escape and Cancel the buffer must still hold "hello" although "abc" was typed: the
        // edit reaches the caller's text only when the result is 1.
        EXPECT_EQ(utf8_of(text), r.after);
        EXPECT_EQ(started, r.startsWith);
        EXPECT_FALSE(d.timed_out());
    }
}

TEST_F(StringEntry, ItTakesAtMost255CharactersShowsItsTitleAndRefusesWhatMacRomanLacks) {
    struct Row {
        std::string pasted;
        std::string after;
        int beeps;
    } rows[] = {
        {std::string(300, 'k'), std::string(255, 'k'), 0},
        {"a\tb\nc", "a b c", 0},
        {"a\u0416b\u00e9", "ab\u00e9", 1},  // Cyrillic Zhe refused, é kept
    };
    // A length byte counts to 255 at most, so 300 pasted letters come back as 255, without a beep.
    // Tab and newline each turn into a space, also silently; only the refused letter beeps.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.after);
        // SetUp zeroes the count once per test, not per row, so a beep from one row would
        // otherwise be counted in the next.
        gBeeps = 0;
        std::string title;
        DialogDriver d;
        d.then([&](const DrivenDialog& w) { title = gtk_window_get_title(w.window); });
        // The field opens with its text selected, so the paste replaces "old" and no letter of it
        // shows up in the result.
        d.paste(r.pasted).key(XK_KP_Enter);
        d.start();
        unsigned char text[256];
        utf8_to_mac_roman("old", text);
        EXPECT_EQ(do_XGetStringDlog_dlog(text, 0, "Name it"), 1);
        EXPECT_EQ(utf8_of(text), r.after);
        EXPECT_EQ(title, "Name it");
        EXPECT_EQ(gBeeps, r.beeps);
    }
    // Typed, one key at a time, the same refusal.
    gBeeps = 0;
    DialogDriver d;
    d.type("a\u0416b").key(XK_KP_Enter);
    d.start();
    unsigned char text[256];
    utf8_to_mac_roman("old", text);
    EXPECT_EQ(do_XGetStringDlog_dlog(text, 0, nullptr), 1);
    EXPECT_EQ(utf8_of(text), "ab");
    EXPECT_EQ(gBeeps, 1);
}

// The text is Mac Roman both ways: a colon first is a letter like any
// other, high letters show as themselves, and only what Mac Roman lacks is
// refused.
TEST_F(StringEntry, ATextBeginningWithAColonOrHoldingHighLettersIsShownAndKeptAsItIs) {
    struct Row {
        const char* kind;
        std::string start;   // Mac Roman
        std::string shown;   // what the field starts with
        std::string pasted;  // over the selected text; empty: confirmed untouched
        std::string typed;
        std::string kept;    // Mac Roman
        int beeps;
    } rows[] = {
        {"leading colon kept", ":a", ":a", "", "", ":a", 0},
        {"high letters kept", "Caf\x8E \xAD", "Caf\u00e9 \u2260", "", "", "Caf\x8E \xAD", 0},
        {"colon and high bytes kept", ":\xFF\xFE", ":\u02c7\u02db", "", "", ":\xFF\xFE", 0},
        {"leading colon pasted", "ab", "ab", ":abc", "", ":abc", 0},
        {"leading colon typed", "ab", "ab", "", ":x", ":x", 0},
        {"high letters typed", "ab", "ab", "", "Caf\u00e9", "Caf\x8E", 0},
        {"high letters pasted", "ab", "ab", "\u00e9 \u2260", "", "\x8E \xAD", 0},
        {"letters Mac Roman lacks pasted", "ab", "ab", "\u0141\u00f3d\u017a", "", "\x97" "d", 1},
    };
    // The beep is per paste, not per letter: the last row loses two letters, the first and the
    // last, and beeps once. What stays is 0x97, the Mac Roman ó, and "d".
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        gBeeps = 0;
        std::string started;
        DialogDriver d;
        d.then([&](const DrivenDialog& w) { started = field_text(w); });
        if (!r.pasted.empty()) d.paste(r.pasted);
        if (!r.typed.empty()) d.type(r.typed);
        d.key(XK_KP_Enter);
        d.start();
        // Built by hand, not through utf8_to_mac_roman, so the exact bytes under test go in. For
        // ":\xFF\xFE" the buffer starts 3, 0x3A, 0xFF, 0xFE, and the rest is zero.
        unsigned char text[256] = {uint8_t(r.start.size())};
        std::memcpy(text + 1, r.start.data(), r.start.size());
        EXPECT_EQ(do_XGetStringDlog_dlog(text, 0, nullptr), 1);
        EXPECT_EQ(started, r.shown);
        EXPECT_EQ(bytes_of(text), r.kept);
        EXPECT_EQ(gBeeps, r.beeps);
        EXPECT_FALSE(d.timed_out());
    }
}

// The shipped window shows its OK and Cancel: each button's square holds a
// picture, not the bare background, and their tips name them.
TEST_F(StringEntry, ItsOkAndCancelButtonsShowTheirPictures) {
    // The shipped picture sheets, as the program loads them at its start,
    // for this test only.
    cairo_surface_t* sheets[kPictureSheets];
    cairo_surface_t* fine[kPictureSheets];
    for (int k = 0; k < kPictureSheets; ++k) {
        // Emptying both sets of globals keeps the earlier sheets out of the load that follows; the
        // saved pointers go back at the end of the test.
        sheets[k] = std::exchange(gAppInfos.pictureSheets[k], nullptr);
        fine[k] = std::exchange(gFinePictureSheets[k], nullptr);
    }
    load_interface_pictures(FSRef{KORVANE_SOURCE_RESOURCES});
    // A button that is not found keeps these defaults, so the checks after the dialog fail for it
    // by name.
    struct Shown {
        int colours = 0;
        std::string tip;
    } shown[2];
    const char* names[2] = {"DlogET-ok", "DlogET-cancel"};
    DialogDriver d;
    d.then([&](const DrivenDialog& w) {
        for (int k = 0; k < 2; ++k) {
            GtkWidget* button = ui_gtk_find_named(GTK_WIDGET(w.window), names[k]);
            if (!button) continue;
            GtkWidget* top = gtk_widget_get_toplevel(button);
            int x = 0, y = 0, dx = 0, dy = 0;
            // The window's origin on the screen plus the button's offset inside the window gives
            // screen coordinates: a window at (100, 50) with a button at (20, 30) is grabbed from
            // (120, 80).
            gdk_window_get_origin(gtk_widget_get_window(top), &x, &y);
            gtk_widget_translate_coordinates(button, top, 0, 0, &dx, &dy);
            const ScreenShot s = grab_screen(x + dx, y + dy, gtk_widget_get_allocated_width(button),
                                             gtk_widget_get_allocated_height(button));
            // The set keeps one entry per distinct pixel value, so a square of one flat colour
            // counts 1 and fails the check for more than 4.
            std::set<uint32_t> colours(s.pixels.begin(), s.pixels.end());
            shown[k].colours = int(colours.size());
            // GTK returns a newly allocated string, or null when there is no tip, so it is copied
            // and then freed here.
            if (gchar* tip = gtk_widget_get_tooltip_text(button)) {
                shown[k].tip = tip;
                g_free(tip);
            }
        }
    });
    d.key(XK_Escape);
    d.start();
    unsigned char text[256];
    utf8_to_mac_roman("hello", text);
    EXPECT_EQ(do_XGetStringDlog_dlog(text, 0, "Compiled tree name"), 0);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(names[k]);
        EXPECT_GT(shown[k].colours, 4) << "the button shows no picture";
    }
    EXPECT_EQ(shown[0].tip, "OK");
    EXPECT_EQ(shown[1].tip, "Cancel");
    EXPECT_FALSE(d.timed_out());
    // The sheets loaded above belong to this test and are destroyed before the saved pointers
    // overwrite them, or they would leak. A slot may be null if nothing was loaded into it.
    for (int k = 0; k < kPictureSheets; ++k) {
        if (gAppInfos.pictureSheets[k]) cairo_surface_destroy(gAppInfos.pictureSheets[k]);
        if (gFinePictureSheets[k]) cairo_surface_destroy(gFinePictureSheets[k]);
        gAppInfos.pictureSheets[k] = sheets[k];
        gFinePictureSheets[k] = fine[k];
    }
}

TEST_F(StringEntry, WithoutItsWindowNothingShowsAndTheTextStays) {
    // A folder with no files in it, so the entry finds no window to show. The call must then
    // return by itself with 0, the same answer as Cancel; no driver is set up to close a box.
    TempFolder empty;
    gAppInfos.resourcesFolder = FSRef{empty.path().string()};
    unsigned char text[256];
    utf8_to_mac_roman("kept", text);
    EXPECT_EQ(do_XGetStringDlog_dlog(text, 0, nullptr), 0);
    EXPECT_EQ(utf8_of(text), "kept");
}

namespace {

// A window with one text field, clicks going to its items.
struct FieldWindow : IBbasedlog {
    using IBbasedlog::IBbasedlog;
    // Passes the click on to the items, which is how the Alt-click below reaches the text field.
    long mouse(Point where) override { return Act(where, &answer); }
};

}  // namespace

TEST_F(StringEntry, AnAltClickOnATextFieldEditsItThereAndTheFieldKeeps63) {
    TempFolder folder;
    LayoutSource s;
    s.name = "Field";
    s.width = 300, s.height = 60;
    // Bounds and rectangles run top, left, bottom, right, so this is 60 high and 300 wide, and the
    // field below is 30 high and 280 wide.
    s.bounds[2] = 60, s.bounds[3] = 300;
    for (auto& c : s.colours) c[0] = 255, c[1] = 200, c[2] = 200, c[3] = 200;
    LayoutSourceItem field;
    field.kind = 3;
    field.frame = 13;
    field.rect[0] = 10, field.rect[1] = 10, field.rect[2] = 40, field.rect[3] = 290;
    field.style[0] = 12, field.style[1] = 1;
    field.text = "short";
    // Item 0 is a plain item stretched over the whole window by the next line, which makes the
    // text field item 1, the index used in every lookup below.
    s.items = {LayoutSourceItem{}, field};
    s.items[0].rect[2] = 60, s.items[0].rect[3] = 300;
    // The number in the file name is the one FieldWindow is constructed with, and the resources
    // folder must point here before that happens.
    folder.write("UI_300", write_layout_file(s));
    // The string entry looks for its own window in the resources folder too, and that is now the
    // temporary one.
    std::filesystem::copy_file(std::string(KORVANE_SOURCE_RESOURCES) + "/Dialogs.ui", folder.file("Dialogs.ui"));
    gAppInfos.resourcesFolder = FSRef{folder.path().string()};
    ui_gtk_install_string_entry();

    FieldWindow w(300, 4, 0, 0);
    ASSERT_NE(w.items, nullptr);
    w.ShowCenterOffsetDialog(100, 100);
    w.InstallHandler();
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(edoc_gtk_window(&w))); }));
    // Queued before the click, because the click does not return until the entry it opens has been
    // ended by these steps. The 100 letters are more than the field can keep.
    DialogDriver d;
    d.paste(std::string(100, 'k')).key(XK_KP_Enter);
    d.start();
    // The Alt-click lands on the field once the window stands with it drawn,
    // and is given again until the edit comes back (the entry's own loop
    // runs inside the click).
    Target onField = widget_target(GTK_WIDGET(edoc_gtk_window(&w)), "the window");
    // Worked out from the window's place when asked for, not fixed in advance. With windowTop at
    // 200 and the item's top at 10, the target's top is 210.
    onField.part = [&](const Box&) {
        const Rect r = w.items->GetuitemBox(1);
        return Box{w.windowTop + r.top, w.windowLeft + r.left, w.windowTop + r.bottom, w.windowLeft + r.right};
    };
    EXPECT_TRUE(act_until(
        onField,
        [](const Box& b) {
            Display* x = xtest_display();
            // Alt is held as a real key around the click, so the server reports the click with the
            // modifier set. The release must follow, or Alt would stay down for later input.
            XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_Alt_L), True, 0);
            xtest_click(b.midX(), b.midY());
            XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_Alt_L), False, 0);
            // Xlib buffers requests; the flush sends the key release now.
            XFlush(x);
        },
        [&] { return w.items->Getuitem(1)->info.text[0] != 5; }));
    EXPECT_EQ(w.items->Getuitem(1)->info.text[0], 63);
    // Characters start at index 1, so index 63 is the last one kept of the 100 pasted.
    EXPECT_EQ(w.items->Getuitem(1)->info.text[63], 'k');
    // Cleared so that later tests in this process do not open the entry through it.
    gStringDialogHook = nullptr;
}
