// The preferences and parameter values dialogs without a display: what the
// preferences settle before they show, the tables command, the commands the
// dialogs take, and layouts holding fewer items than the dialogs bind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <limits>
#include <memory>
#include <vector>

#include "editor/dialogs/dialog_position.h"
#include "editor/dialogs/parameter_values_dialog.h"
#include "editor/dialogs/preferences_dialog.h"
#include "editor/editor_prefs.h"
#include "engine/core/world.h"
#include "engine/core/world_init.h"
#include "engine/evaluation/render_settings.h"
#include "engine/evaluation/video_format.h"
#include "engine/world_fixture.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/string_list.h"
#include "platform/temp_folder.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/short_layout.h"
#include "ui/toolkit/twindow.h"

namespace {

// Checks the two dialogs by building them directly, calling their command functions and reading
// back their fields and the globals they change. The fixture swaps the resources folder, the
// preferences and the command handler for its own and puts them back afterwards; commands sent
// meanwhile are collected in this list, which is emptied before each of its tests. The two layout
// tests need none of that: they parse a layout file from the resources folder and switch its
// states to see which items come into view.
std::vector<int32_t> gCommands;

// The saved copies are member initialisers, so they hold the globals as they were before SetUp
// overwrites them. TearDown can therefore restore them whatever a test did to the globals in
// between.
struct EditorDialogs : ::testing::Test {
    FSRef savedResources = gAppInfos.resourcesFolder;
    EditorPrefs savedPrefs = gPrefs;
    AppCommandProc savedProc = gAppInfos.commandProc;
    TestWorld world;
    void SetUp() override {
        gAppInfos.resourcesFolder = FSRef{resources_folder()};
        gPrefs = default_prefs();
        gCommands.clear();
        // The handler is a plain function pointer, so the lambda can capture nothing and has to
        // record into a global.
        gAppInfos.commandProc = [](int32_t c, void*) -> int32_t {
            gCommands.push_back(c);
            return 0;
        };
        world->lanes[0].fractal.octaves = 16;
    }
    void TearDown() override {
        gAppInfos.commandProc = savedProc;
        gPrefs = savedPrefs;
        gAppInfos.resourcesFolder = savedResources;
    }
};

// Stores the high byte first. The cast to unsigned comes before the shift so that a negative value
// splits by its bit pattern: -3 becomes FF FD.
void put16(uint8_t* p, int16_t v) {
    p[0] = uint8_t(uint16_t(v) >> 8);
    p[1] = uint8_t(v);
}

}  // namespace

// The frame size shown is the movie record's, which gives the view its
// shape; a side it cannot have comes from the render settings' own frame
// size, and from 1280 x 720 when that cannot have it either.
TEST_F(EditorDialogs, BrokenPreferencesAreSettledBeforeTheyShow) {
    // Each side is settled on its own: in the third row height -3 gives way to the 720 of the
    // settings while width 723 stays. In the last row -1 and 9000 fail as well, so 720 x 1280
    // appears. A rate of NaN or -1 shows as 25, and reductions of 1 and 9 show as 2 and 4.
    struct Row {
        int16_t height, width;            // the movie record's
        int16_t frameHeight, frameWidth;  // the render settings' own
        double rate;
        int16_t reduction;
        int16_t shownHeight, shownWidth;
        double shownRate;
        int16_t shownReduction;
    } rows[] = {
        {720, 1280, 720, 1280, 25, 4, 720, 1280, 25, 4},
        {0, 5000, 720, 1280, std::numeric_limits<double>::quiet_NaN(), 9, 720, 1280, 25, 4},
        {-3, 723, 720, 1280, -1, 1, 720, 723, 25, 2},
        {0, 5000, 480, 640, 25, 4, 480, 640, 25, 4},
        {0, 5000, -1, 9000, 25, 4, 720, 1280, 25, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.height);
        gPrefs = default_prefs();
        // The record is read from the fresh defaults and only its two sides are replaced, so its
        // other fields stay valid and cannot be what the dialog settles.
        VideoFormatRecord record = render_settings_video_format(gPrefs.renderSettings);
        record.height = r.height;
        record.width = r.width;
        write_video_format(gPrefs.renderSettings + kRenderSettingsVideoFormat, record);
        put16(gPrefs.renderSettings + 4, r.frameHeight);
        put16(gPrefs.renderSettings + 6, r.frameWidth);
        gPrefs.previewReduction = r.reduction;
        // The rate is planted in the world's animation, not in the preferences, yet it is expected
        // back in the dialog's format. All inputs are in place before the dialog is constructed.
        world->anim.frameRate = r.rate;
        preferences_dlog d;
        ASSERT_NE(d.items, nullptr);
        EXPECT_EQ(d.Run(), 0);  // off screen the loop returns at once: cancelled
        EXPECT_EQ(d.format.height, r.shownHeight);
        EXPECT_EQ(d.format.width, r.shownWidth);
        EXPECT_EQ(d.format.frameRate, r.shownRate);
        EXPECT_EQ(d.reduction, r.shownReduction);
    }
}

TEST_F(EditorDialogs, TheTablesCommandRebuildsFromTheStoredSeedAndAsksForARender) {
    preferences_dlog d;
    // The two seeds differ on purpose: the rebuilt tables then tell whether the stored 4242 or the
    // dialog's unsaved 99 was used.
    gPrefs.seed = 4242;
    d.seed = 99;
    EXPECT_EQ(do_preferences_Command(&d, 17, nullptr), 0);
    auto fresh = std::make_unique<sfuncSystem>();
    SetRndTempTables(fresh.get(), 4242);
    // The reference tables come from the same generator with seed 4242, so a single differing byte
    // means another seed or an incomplete rebuild.
    EXPECT_EQ(std::memcmp(&fresh->tables, &world->tables, sizeof fresh->tables), 0);
    EXPECT_EQ(d.changed, 1);
    EXPECT_EQ(world->paramsChanged, 1);
    // Comparing the whole list also fails if the render command was sent twice or with some other
    // command beside it.
    EXPECT_EQ(gCommands, std::vector<int32_t>{int32_t(fourcc("XPdr"))});
    // -9874 is the answer to what a command function does not take: an unknown command, no dialog
    // at all, or, in the last check below, a dialog of the other kind.
    EXPECT_EQ(do_preferences_Command(&d, int32_t(fourcc("abcd")), nullptr), -9874);
    EXPECT_EQ(do_preferences_Command(nullptr, 17, nullptr), -9874);
    paramvalues_dlog p;
    EXPECT_EQ(do_paramvalues_Command(&p, int32_t(fourcc("ok  ")), nullptr), 0);
    EXPECT_EQ(do_paramvalues_Command(&p, 17, nullptr), -9874);
    EXPECT_EQ(do_paramvalues_Command(&d, int32_t(fourcc("ok  ")), nullptr), -9874);
}

TEST_F(EditorDialogs, LayoutsOfFourItemsOpenAndCloseWithoutTouchingAnything) {
    TempFolder folder;
    folder.write("UI_1024", four_item_layout());
    folder.write("UI_1029", four_item_layout());
    // Replaces the folder set by SetUp, so both dialogs load the four-item layouts just written;
    // TearDown still restores the folder saved at the start.
    gAppInfos.resourcesFolder = FSRef{folder.path().string()};
    gfunc node{};
    node.world = world.get();
    node.paramCount = 3;
    node.params[0] = 1, node.params[1] = 2, node.params[2] = 3;
    EXPECT_EQ(do_paramvalues_dlog(&node), 0);
    EXPECT_EQ(node.params[2], 3);
    // A full copy taken before the dialog runs, so that any settling or storing done on the way to
    // a cancelled close would show up as a difference.
    const EditorPrefs before = gPrefs;
    EXPECT_EQ(do_preferences_dlog(), 0);
    EXPECT_EQ(std::memcmp(before.renderSettings, gPrefs.renderSettings, sizeof before.renderSettings), 0);
    EXPECT_EQ(gPrefs.seed, before.seed);
}

namespace {

TEST(AnimationSetupLayout, WithoutKeysTheEnvelopesPlaceSaysWhatBringsIt) {
    std::ifstream in(std::string(resources_folder()) + "/UI_1124", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    uiset set;
    ASSERT_TRUE(set.ReadLayoutBytes(bytes));
    // Item 40 is fetched below, so a count of 40 or less ends the test here with a clear cause.
    ASSERT_GT(set.count, 40);
    const uitem* hint = set.Getuitem(40);
    const uitem* envelope = set.Getuitem(19);
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(envelope, nullptr);
    // State 0 (no keys) shows the hint; 1 (keys) the envelope; 2 (random motion) neither.
    const struct {
        uint8_t state;
        bool hintShown, envelopeShown;
    } rows[] = {{0, true, false}, {1, false, true}, {2, false, false}};
    for (const auto& r : rows) {
        // Switching the state changes which layers are in view; an item counts as shown when its
        // own layer is among them.
        set.SwitchState(r.state);
        EXPECT_EQ(set.isinlayer(hint->info.layer) != 0, r.hintShown) << int(r.state);
        EXPECT_EQ(set.isinlayer(envelope->info.layer) != 0, r.envelopeShown) << int(r.state);
    }
    // The text is a Pascal string: its first byte is the length and the characters follow, so the
    // string is built from both and not from a terminating zero.
    const std::string text(reinterpret_cast<const char*>(hint->info.text + 1), hint->info.text[0]);
    EXPECT_NE(text.find("Ctrl+B"), std::string::npos) << text;
}

TEST(MovieInputLayout, WithoutAMovieThePlaybackPlaceSaysWhatBringsIt) {
    std::ifstream in(std::string(resources_folder()) + "/UI_1033", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    uiset set;
    ASSERT_TRUE(set.ReadLayoutBytes(bytes));
    ASSERT_GT(set.count, 21);
    const uitem* hint = set.Getuitem(21);
    const uitem* playback = set.Getuitem(1);
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(playback, nullptr);
    // State 0 (a movie) shows its playback mode; 1 (a picture or none) the hint.
    const struct {
        uint8_t state;
        bool hintShown, playbackShown;
    } rows[] = {{0, false, true}, {1, true, false}};
    // The two items must trade places: each state shows exactly one of them, so the place is
    // neither empty nor drawn twice.
    for (const auto& r : rows) {
        set.SwitchState(r.state);
        EXPECT_EQ(set.isinlayer(hint->info.layer) != 0, r.hintShown) << int(r.state);
        EXPECT_EQ(set.isinlayer(playback->info.layer) != 0, r.playbackShown) << int(r.state);
    }
    const std::string text(reinterpret_cast<const char*>(hint->info.text + 1), hint->info.text[0]);
    EXPECT_NE(text.find("movie"), std::string::npos) << text;
}

}  // namespace

// Before any dialog kept its place (the preferences' first value), a dialog
// opens centred on the document window; then where the last one closed.
TEST_F(EditorDialogs, ADialogOpensCentredOnTheWindowUntilOneKeptItsPlace) {
    Edoc* savedFront = gCurDoc;
    // Constructing the window makes it the current document, which the next line confirms. The
    // rectangle lists top, left, bottom, right, so it is 1000 wide and 600 high with its centre at
    // 700 across and 400 down.
    TWindow window(6, 31, Rect{100, 200, 700, 1200}, 0, false);
    ASSERT_EQ(gCurDoc, &window);
    preferences_dlog d;
    ASSERT_NE(d.items, nullptr);
    show_at_dialog_position(d);
    // The halves are whole-number divisions, so the centre is compared by adding half the dialog's
    // size to its corner instead of working out the corner.
    EXPECT_EQ(d.windowLeft + d.portWidth() / 2, 200 + 1000 / 2);
    EXPECT_EQ(d.windowTop + d.portHeight() / 2, 100 + 600 / 2);
    d.moveWindow(50, 300);
    keep_dialog_position(d);
    // A second dialog object is needed: it has never been moved, so finding it at 50, 300 proves
    // the place was kept outside the first one.
    preferences_dlog next;
    show_at_dialog_position(next);
    EXPECT_EQ(next.windowLeft, 50);
    EXPECT_EQ(next.windowTop, 300);
    // The window is a local about to be destroyed, so the global must stop pointing at it.
    gCurDoc = savedFront;
}
