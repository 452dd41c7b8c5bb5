// The keyframe parameters dialog's commands without a display: deleting
// down to one key is refused with a beep, the selection stays on a key after
// a reload, set-all, the Shift steps of scale, and envelopes that stay apart
// from the node until OK.
#include <gtest/gtest.h>

#include <memory>

#include "editor/dialogs/keyframe_parameters_dialog.h"
#include "editor/editor_prefs.h"
#include "engine/animation/keyframe_store.h"
#include "engine/default_world_fixture.h"
#include "platform/app_infos.h"
#include "platform/sys_beep.h"

namespace {

int gBeeps = 0;

struct KeyframeCommands : ::testing::Test {
    defworld::DefaultWorld world;
    BeepHook savedBeep = SetBeepHook([](short) { ++gBeeps; });
    std::unique_ptr<KFParams_dlog> dialog;
    gfunc* node = nullptr;
    void SetUp() override {
        gBeeps = 0;
        node = &world->nodes[0];
        for (int k = 0; k < 3; ++k) {
            node->params[0] = 0.1 * (k + 1);
            Anim_Add_KeyFrame(world.get());
        }
        dialog = std::make_unique<KFParams_dlog>();
        ASSERT_NE(dialog->items, nullptr);
        dialog->world = world.get();
        dialog->node = node;
        dialog->SetupUiset();
        dialog->reload();
        dialog->findranges();
    }
    void TearDown() override {
        dialog.reset();
        SetBeepHook(savedBeep);
        gAppInfos.shiftKey = gAppInfos.optionKey = 0;
    }
    int16_t command(int32_t c) { return do_KFParams_Command(dialog.get(), c, nullptr); }
};

}  // namespace

TEST_F(KeyframeCommands, DeletingKeepsTwoKeysAndTheSelectionOnAKey) {
    dialog->selected = 2;
    EXPECT_EQ(command(32), 0);
    EXPECT_EQ(world->anim.keyCount, 2);
    EXPECT_EQ(dialog->selected, 1);  // was past the end after the reload
    EXPECT_EQ(gBeeps, 0);
    // A delete that would leave one key is refused.
    EXPECT_EQ(command(32), 0);
    EXPECT_EQ(world->anim.keyCount, 2);
    EXPECT_EQ(gBeeps, 1);
    // An insert reloads the envelopes from the node's keys.
    dialog->envelopes[0][0] = 0.77;
    EXPECT_EQ(command(30), 0);
    EXPECT_EQ(world->anim.keyCount, 3);
    EXPECT_EQ(dialog->envelopes[0][0], node->keyParams[0][0]);
}

TEST_F(KeyframeCommands, SetAllAndShiftScaleActOnTheCopiesOnly) {
    const double before = node->keyParams[1][0];
    dialog->values[0] = 0.4;
    EXPECT_EQ(command(12), 0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(dialog->envelopes[0][k], 0.4);
    EXPECT_EQ(node->keyParams[1][0], before);
    dialog->active = 0;
    gAppInfos.shiftKey = 1;
    EXPECT_EQ(command(7), 0);
    const double doubled = std::min(0.8, dialog->matrices[0].max);
    EXPECT_DOUBLE_EQ(dialog->envelopes[0][1], doubled);
    gAppInfos.optionKey = 1;
    EXPECT_EQ(command(7), 0);
    EXPECT_DOUBLE_EQ(dialog->envelopes[0][1], doubled * 0.5);
    EXPECT_EQ(command(99), int16_t(kEventNotHandled));
}
