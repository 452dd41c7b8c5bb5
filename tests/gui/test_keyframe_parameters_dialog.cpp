// The keyframe parameters dialog driven on a real X server through the
// document window's hook: a key dragged past the top of its envelope, a
// typed value kept by keypad Enter, OK writing the envelopes into the keys,
// and Cancel after an insert leaving node, position and key counts as they were.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <memory>

#include "dialog_driver.h"
#include "editor_dialog_test.h"
#include "editor/dialogs/envelope_rules.h"
#include "editor/dialogs/keyframe_parameters_dialog.h"
#include "editor/document_window.h"
#include "editor/editor_prefs.h"
#include "engine/animation/keyframe_store.h"
#include "engine/core/world.h"
#include "engine/default_world_fixture.h"
#include "platform/app_infos.h"
#include "ui/gtk/gtk_popup_menu.h"
#include "ui/gtk/gtk_windows.h"

namespace {

KFParams_dlog* kf_of(const DrivenDialog& d) { return dynamic_cast<KFParams_dlog*>(d.frame); }

struct KeyframeParameters : EditorDialogTest {
    defworld::DefaultWorld world;
    gfunc* node = nullptr;
    void SetUp() override {
        start_dialogs();
        node = &world->nodes[0];
        // Three keys with parameter 1 at 0.1, 0.2 and 0.3.
        for (int k = 0; k < 3; ++k) {
            node->params[0] = 0.1 * (k + 1);
            Anim_Add_KeyFrame(world.get());
        }
        install_keyframe_parameters_dialog();
        xtest_move(0, 0);
    }
    void TearDown() override {
        end_dialogs();
        gKeyframeParametersDialog = nullptr;
        restore_prefs();
    }
};

}  // namespace

TEST_F(KeyframeParameters, ADraggedKeyStopsAtTheMaximumATypedValueStaysAndOkWritesThem) {
    ASSERT_EQ(world->anim.keyCount, 3);
    double maximum = 0, dotY = 0, dotYWanted = 1;
    uint32_t dotPixel = 0;
    ScreenShot shot;
    int dotH = 0;
    bool stayed = false;
    auto press = std::make_shared<Point>();
    DialogDriver d;
    d.then([&, press](const DrivenDialog& w) {
        KFParams_dlog* k = kf_of(w);
        const dismatrix& m = k->matrices[0];
        *press = Point{int16_t(w.top + value_y(k->envelopes[0][1], m)), int16_t(w.left + key_x(1, 3, k->axis))};
        xtest_move(press->h, press->v);
        xtest_button(1, true);
    });
    d.then([press](const DrivenDialog& w) { xtest_move(press->h, w.top + 2); });
    d.then([](const DrivenDialog&) { xtest_button(1, false); });
    d.until([] {
        const KFParams_dlog* k = kf_of(DialogDriver::find_dialog());
        return k && k->envelopes[0][1] == k->matrices[0].max;
    });
    d.then([&](const DrivenDialog& w) {
        KFParams_dlog* k = kf_of(w);
        maximum = k->matrices[0].max;
        dotY = value_y(k->envelopes[0][1], k->matrices[0]);
        dotYWanted = k->matrices[0].offset - maximum * k->matrices[0].scale;
        dotH = int(key_x(1, 3, k->axis));
    });
    // The selected key's dot is drawn white where the maximum maps.
    d.screenshot(&shot);
    d.then([&](const DrivenDialog&) { dotPixel = shot.at(dotH, int(dotYWanted)); });
    // Key 2's value typed into item 11 and kept by keypad Enter.
    d.then([](const DrivenDialog& w) { kf_of(w)->selected = 2; });
    d.click(11).type("0.25").key(XK_KP_Enter);
    d.then([&](const DrivenDialog& w) { stayed = gtk_widget_get_mapped(GTK_WIDGET(w.window)); });
    d.click_ok();
    d.start();
    double position = 0.2;  // the marker away from key 1
    EXPECT_TRUE(gKeyframeParametersDialog(node, &position));
    EXPECT_FALSE(d.timed_out());
    EXPECT_TRUE(stayed);
    EXPECT_DOUBLE_EQ(dotY, dotYWanted);
    EXPECT_EQ(dotPixel, 0xFFFFFFu);
    EXPECT_DOUBLE_EQ(node->keyParams[1][0], maximum);
    EXPECT_DOUBLE_EQ(node->keyParams[2][0], 0.25);
    EXPECT_DOUBLE_EQ(node->keyParams[0][0], 0.1);
}

TEST_F(KeyframeParameters, CancelAfterAnInsertKeepsNodePositionAndKeyCounts) {
    double keysBefore[kMaxKeys][kParams];
    std::memcpy(keysBefore, node->keyParams, sizeof keysBefore);
    int countsInside = 0;
    DialogDriver d;
    d.click(30);
    d.until([&] { return world->anim.keyCount == 4; });
    d.then([&](const DrivenDialog&) { countsInside = world->anim.keyCount; });
    d.click_cancel();
    d.start();
    double position = 0.25;
    EXPECT_FALSE(gKeyframeParametersDialog(node, &position));
    EXPECT_FALSE(d.timed_out());
    EXPECT_EQ(countsInside, 4);
    EXPECT_EQ(position, 0.25);
    EXPECT_EQ(world->anim.keyCount, 3);
    EXPECT_EQ(world->anim.keyCount, world->keyCount);
    EXPECT_EQ(std::memcmp(keysBefore, node->keyParams, sizeof keysBefore), 0);
}

// Shift+click on Scale doubles the active envelope about its axis; with Alt
// it halves it. Window managers take Alt+click for themselves, so Alt counts
// when it is pressed after the button and held until its release.
TEST_F(KeyframeParameters, ShiftClickOnScaleStepsTheEnvelopeAltHeldAtTheReleaseHalvesIt) {
    constexpr short kScaleItem = 7;
    for (const bool alt : {false, true}) {
        SCOPED_TRACE(alt ? "Shift, Alt at the release" : "Shift");
        double expected[kMaxKeys] = {};
        DialogDriver d;
        d.then([&](const DrivenDialog& w) {
            KFParams_dlog* k = kf_of(w);
            std::copy(k->envelopes[0], k->envelopes[0] + kMaxKeys, expected);
            envelope_scale_step(expected, 3, alt, k->matrices[0]);
        });
        d.then([](const DrivenDialog&) { xtest_hold_key(XK_Shift_L, true); });
        d.then([](const DrivenDialog& w) {
            const Rect r = w.frame->items->GetuitemBox(kScaleItem);
            xtest_move(w.left + (r.left + r.right) / 2, w.top + (r.top + r.bottom) / 2);
            xtest_button(1, true);
        });
        if (alt) d.alt(true);
        d.then([](const DrivenDialog&) { xtest_button(1, false); });
        if (alt) d.alt(false);
        d.then([](const DrivenDialog&) { xtest_hold_key(XK_Shift_L, false); });
        d.click_ok();
        d.start();
        const double before[3] = {node->keyParams[0][0], node->keyParams[1][0], node->keyParams[2][0]};
        double position = 0.2;
        EXPECT_TRUE(gKeyframeParametersDialog(node, &position));
        EXPECT_FALSE(d.timed_out());
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(node->keyParams[k][0], expected[k]) << "key " << k;
            EXPECT_NE(node->keyParams[k][0], before[k]) << "key " << k;
        }
    }
}
