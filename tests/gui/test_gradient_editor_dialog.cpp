// The gradient editor driven on a real X server through the document
// window's hook: a dragged hue amount kept by OK, and Escape.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>

#include "colour/palette_library.h"
#include "colour/palette_operations.h"
#include "dialog_driver.h"
#include "editor/dialogs/gradient_editor_dialog.h"
#include "editor/doc_commands.h"
#include "editor/editor_prefs.h"
#include "engine/default_world_fixture.h"
#include "platform/app_infos.h"
#include "ui/gtk/gtk_popup_menu.h"
#include "ui/gtk/gtk_windows.h"

namespace {

constexpr short kHueItem = 15;

struct GradientEditor : ::testing::Test {
    FSRef savedResources = gAppInfos.resourcesFolder;
    EditorPrefs savedPrefs = gPrefs;
    defworld::DefaultWorld world;
    void SetUp() override {
        ui_gtk_install();
        ui_gtk_install_popups();
        gAppInfos.resourcesFolder = FSRef{KORVANE_SOURCE_RESOURCES};
        gPrefs = default_prefs();
        install_gradient_editor();
        xtest_move(0, 0);
    }
    void TearDown() override {
        settle(20);
        Edoc_RunDeferredDeletes();
        gDocumentDialogs = {};
        gPrefs = savedPrefs;
        gAppInfos.resourcesFolder = savedResources;
    }
};

// Presses on the item's centre, moves the pointer by each offset in turn
// (one tick each), then lets go.
void drag_item(DialogDriver& d, short item, std::initializer_list<int> offsets) {
    auto centre = std::make_shared<Point>();
    d.then([item, centre](const DrivenDialog& w) {
        const Rect r = w.frame->items->GetuitemBox(item);
        *centre = Point{int16_t(w.top + (r.top + r.bottom) / 2), int16_t(w.left + (r.left + r.right) / 2)};
        xtest_move(centre->h, centre->v);
        xtest_button(1, true);
    });
    for (int dx : offsets) d.then([centre, dx](const DrivenDialog&) { xtest_move(centre->h + dx, centre->v); });
    d.then([](const DrivenDialog&) { xtest_button(1, false); });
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
