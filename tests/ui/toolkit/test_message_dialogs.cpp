// The alert, warning and save question without a display: the commands each
// box takes, how a box ended by its frame answers, the whole message kept,
// and layouts holding fewer items than the boxes bind.
#include <gtest/gtest.h>

#include <string>

#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/message_boxes.h"
#include "platform/string_list.h"
#include "platform/temp_folder.h"
#include "ui/toolkit/message_dialogs.h"
#include "ui/toolkit/short_layout.h"

namespace {

// Turns a four-character code into the signed command number the box procedures take. The
// parameter is an array of exactly five chars, so a literal of another length does not compile and
// short codes need their blanks, as in "ok  ".
int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }

struct MessageBoxDialogs : ::testing::Test {
    // Read when the fixture is built, before SetUp changes the global. TearDown puts it back, also
    // after the test that points it at a temporary folder.
    FSRef savedResources = gAppInfos.resourcesFolder;
    void SetUp() override { gAppInfos.resourcesFolder = FSRef{resources_folder()}; }
    void TearDown() override { gAppInfos.resourcesFolder = savedResources; }
};

// The cast is unchecked, so it holds only for boxes whose host is an OffscreenHost. The box keeps
// ownership of the host.
OffscreenHost* host_of(Edoc& d) { return static_cast<OffscreenHost*>(d.host.get()); }

}  // namespace

TEST_F(MessageBoxDialogs, EachBoxTakesItsOwnCommands) {
    enum Box { kAlert, kWarning, kWarningAlone, kSave };
    struct Row {
        Box box;
        int32_t command;
        // 0 means the command was taken, -9874 that it was not. A refused command must also leave
        // `choice` at -1.
        int16_t result;
        int16_t choice;  // −1: none
    } rows[] = {
        {kAlert, cmd("ok  "), 0, 1},         {kAlert, cmd("clos"), 0, 1},          {kAlert, cmd("canc"), -9874, -1},
        {kWarning, cmd("ok  "), 0, 1},       {kWarning, cmd("canc"), 0, 0},        {kWarning, cmd("clos"), 0, 0},
        {kWarningAlone, cmd("clos"), 0, 1},  {kWarning, 4, -9874, -1},
        {kSave, cmd("ok  "), 0, 1},          {kSave, 4, 0, 0},                     {kSave, cmd("canc"), 0, 2},
        {kSave, cmd("clos"), 0, 2},          {kSave, cmd("quit"), -9874, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << int(r.box) << " " << r.command);
        std::unique_ptr<MessageBox_dlog> box;
        int16_t (*proc)(Edoc*, int32_t, char*) = nullptr;
        switch (r.box) {
        case kAlert: box = std::make_unique<AlertUser_dlog>(kAlertLayout), proc = do_AlertUser_Command; break;
        case kWarning: box = std::make_unique<IB_warning_dlog>(kWarningLayout, true), proc = do_warning_Command; break;
        case kWarningAlone:
            box = std::make_unique<IB_warning_dlog>(kWarningLayout, false), proc = do_warning_Command;
            break;
        case kSave: box = std::make_unique<IB_saveask_dlog>(kSaveAskLayout), proc = do_saveask_Command; break;
        }
        // An assertion that stops the test, because the procedures below work on the items read
        // from the layout.
        ASSERT_NE(box->items, nullptr);
        EXPECT_EQ(proc(box.get(), r.command, nullptr), r.result);
        EXPECT_EQ(box->choice, r.choice);
        // A taken command ends the modal loop exactly once and a refused one leaves it running.
        // The test is >= 0 because choice 0, a cancelled warning, is an answer too.
        EXPECT_EQ(host_of(*box)->modalQuits, r.choice >= 0 ? 1 : 0);
        // Another box's procedure does not take it.
        EXPECT_EQ((proc == do_saveask_Command ? do_AlertUser_Command : do_saveask_Command)(box.get(), cmd("ok  "), nullptr),
                  -9874);
    }
    // A null document is refused with the same code as a foreign command.
    EXPECT_EQ(do_warning_Command(nullptr, cmd("ok  "), nullptr), -9874);
}

TEST_F(MessageBoxDialogs, TheButtonsCarryTheirCommandsAndAWarningAloneHidesCancel) {
    IB_warning_dlog alone(kWarningLayout, false);
    EXPECT_EQ(alone.items->Getuitem(3)->info.state, 2);
    EXPECT_EQ(alone.items->Getuitem(4)->GetOpcode(), cmd("ok  "));
    IB_saveask_dlog save(kSaveAskLayout);
    EXPECT_EQ(save.items->Getuitem(3)->GetOpcode(), cmd("canc"));
    // This button carries the plain number 4, which the table above answers with choice 0.
    EXPECT_EQ(save.items->Getuitem(4)->GetOpcode(), 4);
    EXPECT_EQ(save.items->Getuitem(5)->GetOpcode(), cmd("ok  "));
}

TEST_F(MessageBoxDialogs, AnOwnMessageIsKeptWholeNotCutToTheItemsSixtyThree) {
    AlertUser_dlog box(kAlertLayout);
    unsigned char text[256];
    // The text is a length byte followed by its characters; 255 is the longest such a byte can
    // state and fills the array exactly.
    text[0] = 255;
    for (int k = 1; k <= 255; ++k) text[k] = uint8_t('a' + k % 26);
    box.SetMessage(text);
    EXPECT_TRUE(box.ownMessage);
    EXPECT_EQ(box.messageText, std::string(reinterpret_cast<char*>(text + 1), 255));
    EXPECT_EQ(box.items->Getuitem(2)->info.text[0], 0);  // the box draws it, not the item
    AlertUser_dlog keeps(kAlertLayout);
    // Null leaves the layout's own text in the item, so its length byte stays above 0.
    keeps.SetMessage(nullptr);
    EXPECT_FALSE(keeps.ownMessage);
    EXPECT_GT(keeps.items->Getuitem(2)->info.text[0], 0);
}

TEST_F(MessageBoxDialogs, LayoutsOfFourItemsOpenAndCloseAndAMissingLayoutIsNoBox) {
    TempFolder folder;
    // The save box also binds item 5, which a layout of four items cannot supply.
    for (short layout : {kAlertLayout, kWarningLayout, kSaveAskLayout})
        folder.write("UI_" + std::to_string(layout), four_item_layout());
    gAppInfos.resourcesFolder = FSRef{folder.path().string()};
    const std::string text = "hi";
    // Off screen the loop returns at once, as a window closed unanswered.
    EXPECT_EQ(run_alert_box(kAlertLayout, &text), 1);
    // The unanswered results equal those of the "clos" rows above: 0 with a cancel button, 1 for a
    // warning alone, 2 for the save question.
    EXPECT_EQ(run_warning_box(kWarningLayout, &text, true), 0);
    EXPECT_EQ(run_warning_box(kWarningLayout, &text, false), 1);
    EXPECT_EQ(run_saveask_box(kSaveAskLayout, &text), 2);
    // No UI_4321 was written. The result -1 cannot be mistaken for a choice, which runs from 0 to
    // 2.
    EXPECT_EQ(run_saveask_box(4321, &text), -1);
}
