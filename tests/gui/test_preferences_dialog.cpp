// The preferences dialog driven on a real X server: the frame size and its
// standard format, the live octave count and seed, the tables button, what
// Cancel keeps and puts back, and where the dialog opens and is remembered.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "dialog_driver.h"
#include "editor_dialog_test.h"
#include "editor/dialogs/preferences_dialog.h"
#include "editor/editor_prefs.h"
#include "engine/core/world.h"
#include "engine/core/world_init.h"
#include "engine/evaluation/render_settings.h"
#include "engine/world_fixture.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "ui/gtk/gtk_popup_menu.h"
#include "ui/gtk/gtk_windows.h"

namespace {

const int32_t kRedraw = int32_t(fourcc("XPdr"));
constexpr short kWidthItem = 12;
constexpr size_t kPitchNote = 152;

int16_t pitch_note() {
    const uint8_t* p = gPrefs.renderSettings + kPitchNote;
    return int16_t(uint16_t(p[0] << 8 | p[1]));
}

struct PreferencesDialog : EditorDialogTest {
    TestWorld world;
    std::unique_ptr<RecordingCommands> commands;
    void SetUp() override {
        start_dialogs();
        world->lanes[0].fractal.octaves = 16;
        world->anim.frameRate = 25;
        SetRndTempTables(world.get(), gPrefs.seed);
        commands = std::make_unique<RecordingCommands>();
        xtest_move(0, 0);
    }
    void TearDown() override {
        commands.reset();
        end_dialogs();
        restore_prefs();
    }
    // The world's tables equal those a fresh world gets from that seed.
    bool tables_of_seed(int seed) {
        auto fresh = std::make_unique<sfuncSystem>();
        SetRndTempTables(fresh.get(), seed);
        return std::memcmp(&fresh->tables, &world->tables, sizeof fresh->tables) == 0;
    }
};

preferences_dlog* prefs_of(const DrivenDialog& d) { return dynamic_cast<preferences_dlog*>(d.frame); }

}  // namespace

TEST_F(PreferencesDialog, ATypedWidthSettlesOnTabKeypadEnterStaysReturnLaysOut) {
    int width = 0, index = -1;
    bool stayed = false;
    DialogDriver d;
    // Each key's effect is waited for before the next step: the field takes
    // the typed width as it comes (a width read while the keys were still
    // arriving was the first digit's), and the Tab has settled the format
    // once it has moved the keyboard on from the field.
    d.click(kWidthItem).type("723");
    d.until([] {
        const preferences_dlog* p = prefs_of(DialogDriver::find_dialog());
        return p && p->items->focus == kWidthItem && p->format.width == 723;
    });
    d.key(XK_Tab);
    d.until([] {
        const preferences_dlog* p = prefs_of(DialogDriver::find_dialog());
        return p && p->items->focus != kWidthItem;
    });
    d.then([&](const DrivenDialog& w) {
        width = prefs_of(w)->format.width;
        index = prefs_of(w)->format.stdIndex;
    });
    d.key(XK_KP_Enter).then([&](const DrivenDialog& w) { stayed = gtk_widget_get_mapped(GTK_WIDGET(w.window)); });
    d.key(XK_Return);
    d.start();
    EXPECT_EQ(do_preferences_dlog(), 3);
    EXPECT_EQ(width, 720);
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(stayed);
    const Rect frame = render_settings_rect(gPrefs.renderSettings);
    EXPECT_EQ(frame.right, 720);  // byte 26
    EXPECT_EQ(frame.bottom, 720);  // byte 24
    EXPECT_FALSE(d.timed_out());
}

TEST_F(PreferencesDialog, AStandardFormatSetsSizeAndRateAndLaysOutEvenWithNewOctaves) {
    for (bool octavesToo : {false, true}) {
        SCOPED_TRACE(octavesToo);
        gPrefs = default_prefs();
        world->lanes[0].fractal.octaves = 16;
        world->anim.frameRate = 25;
        DialogDriver d;
        if (octavesToo) d.click(5).type("8");
        // Format 15 (1920 x 1080 at 29.97) is the sixteenth entry of the menu.
        d.click(16).until_menu_open();
        for (int k = 0; k < 16; ++k) d.key(XK_Down);
        d.key(XK_Return).click_ok();
        d.start();
        EXPECT_EQ(do_preferences_dlog(), 3);
        const Rect frame = render_settings_rect(gPrefs.renderSettings);
        EXPECT_EQ(frame.right, 1920);
        EXPECT_EQ(frame.bottom, 1080);
        EXPECT_NEAR(world->anim.frameRate, 29.97, 1e-9);
        EXPECT_EQ(render_settings_video_format(gPrefs.renderSettings).stdIndex, 15);
        if (octavesToo) {
            EXPECT_EQ(world->lanes[0].fractal.octaves, 8);
        }
        EXPECT_FALSE(d.timed_out());
    }
}

// The frame size shown is the one the view has: the movie record's, as a
// wide export left it (the render settings' own frame size still the one
// set here before). OK lays the window out again when it was changed, so
// the view can be set back; kept, nothing moves. Before, the dialog showed
// 1280 x 720 and OK left the view a strip.
TEST_F(PreferencesDialog, TheFrameSizeShownIsTheViewsAndSettingItBackLaysTheWindowOut) {
    struct Row {
        const char* what;
        const char* typed;  // into the width, or nothing
        int result;
        int16_t width;  // the record's after OK, and the frame size's
    } rows[] = {{"kept", nullptr, 1, 3840}, {"set back", "1280", 3, 1280}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        gPrefs = default_prefs();
        VideoFormatRecord wide = render_settings_video_format(gPrefs.renderSettings);
        wide.stdIndex = 0;
        wide.width = wide.displayWidth = 3840;
        wide.height = wide.displayHeight = 720;
        write_video_format(gPrefs.renderSettings + kRenderSettingsVideoFormat, wide);
        int16_t shownWidth = 0, shownHeight = 0;
        DialogDriver d;
        d.then([&](const DrivenDialog& w) {
            shownWidth = prefs_of(w)->format.width;
            shownHeight = prefs_of(w)->format.height;
        });
        if (r.typed) d.click(kWidthItem).type(r.typed).key(XK_Tab);
        d.click_ok();
        d.start();
        EXPECT_EQ(do_preferences_dlog(), r.result);
        EXPECT_EQ(shownWidth, 3840);
        EXPECT_EQ(shownHeight, 720);
        const VideoFormatRecord after = render_settings_video_format(gPrefs.renderSettings);
        EXPECT_EQ(after.width, r.width);
        EXPECT_EQ(after.height, 720);
        EXPECT_EQ(render_settings_rect(gPrefs.renderSettings).right, r.width);
        EXPECT_FALSE(d.timed_out());
    }
}

TEST_F(PreferencesDialog, OctavesAndSeedsActAsTheyShould) {
    enum Change { kOctaves, kSeed, kSeedWithAlt, kZeroSeedWithAlt, kTablesButton };
    struct Row {
        Change change;
        int result;
        bool redrawnInside;  // 'XPdr' while the dialog was open
        int tablesSeed;      // the seed the world's tables are made from
        int16_t storedSeed;  // byte 470 after OK
    } rows[] = {
        {kOctaves, 2, true, 77, 77},      {kSeed, 1, false, 77, 123},      {kSeedWithAlt, 2, true, 123, 123},
        {kZeroSeedWithAlt, 2, true, 7778, 0}, {kTablesButton, 2, true, 77, 555},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.change));
        gPrefs = default_prefs();
        world->lanes[0].fractal.octaves = 16;
        SetRndTempTables(world.get(), gPrefs.seed);
        RecordingCommands::log().clear();
        int redrawsInside = 0;
        DialogDriver d;
        switch (r.change) {
        case kOctaves: d.click(5).type("24"); break;
        case kSeed: d.click(9).type("123"); break;
        case kSeedWithAlt: d.click(9).type("12").alt(true).type("3").alt(false); break;
        case kZeroSeedWithAlt: d.click(9).alt(true).type("0").alt(false); break;
        case kTablesButton: d.click(9).type("555").click(17); break;
        }
        // A render asked for while the dialog is open, before OK.
        if (r.redrawnInside) d.until([&] { return commands->count(kRedraw) > 0; });
        d.then([&](const DrivenDialog&) { redrawsInside = commands->count(kRedraw); });
        d.click_ok();
        d.start();
        EXPECT_EQ(do_preferences_dlog(), r.result);
        settle(30);
        EXPECT_EQ(redrawsInside > 0, r.redrawnInside);
        EXPECT_EQ(commands->count(kRedraw) > 0, r.redrawnInside);
        EXPECT_TRUE(tables_of_seed(r.tablesSeed));
        EXPECT_EQ(gPrefs.seed, r.storedSeed);
        if (r.change == kOctaves) {
            EXPECT_EQ(world->lanes[0].fractal.octaves, 24);
        }
        EXPECT_FALSE(d.timed_out());
    }
}

TEST_F(PreferencesDialog, CancelKeepsPitchWheelAndOctavesAndPutsTheFormatRecordBack) {
    uint8_t before[kVideoFormatBytes];
    std::memcpy(before, gPrefs.renderSettings + kRenderSettingsVideoFormat, sizeof before);
    const int16_t pitchBefore = pitch_note();
    DialogDriver d;
    d.click(8).type("5").click(20).click(5).type("8").click(kWidthItem).type("1000").key(XK_Tab).click_cancel();
    d.start();
    EXPECT_EQ(do_preferences_dlog(), 0);
    EXPECT_NE(pitchBefore, 5);
    EXPECT_EQ(pitch_note(), 5);
    EXPECT_EQ(gPrefs.wheelOption, 1);
    EXPECT_EQ(world->lanes[0].fractal.octaves, 8);
    EXPECT_EQ(std::memcmp(before, gPrefs.renderSettings + kRenderSettingsVideoFormat, sizeof before), 0);
    const Rect frame = render_settings_rect(gPrefs.renderSettings);
    EXPECT_EQ(frame.right, 1280);
    EXPECT_FALSE(d.timed_out());
}

TEST_F(PreferencesDialog, OpensInsideTheScreenAtTheStoredCornerAndStoresItsOwn) {
    struct Row {
        int16_t top, left;
        bool inside;  // opens exactly there
    } rows[] = {{300, 400, true}, {5000, -3000, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.top);
        gPrefs.dialogTop = r.top, gPrefs.dialogLeft = r.left;
        int top = 0, left = 0;
        DialogDriver d;
        d.then([&](const DrivenDialog& w) { top = w.top, left = w.left; }).key(XK_Escape);
        d.start();
        EXPECT_EQ(do_preferences_dlog(), 0);
        if (r.inside) {
            EXPECT_EQ(top, r.top);
            EXPECT_EQ(left, r.left);
        }
        EXPECT_GE(left, 0);
        EXPECT_GE(top, 0);
        EXPECT_LE(left + 440, 1920);
        EXPECT_LE(top + 304, 1080);
        EXPECT_EQ(gPrefs.dialogTop, top);
        EXPECT_EQ(gPrefs.dialogLeft, left);
    }
}
