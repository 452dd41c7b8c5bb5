// The picture inputs: the slot pop-up's choices, opening a file into a slot
// (and keeping the slot when nothing usable was chosen), the slot entries
// and the dialog's preview click.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <string>
#include <vector>

#include "colour/picture_encoding.h"
#include "editor/picture_inputs.h"
#include "editor/tree_menus.h"
#include "engine/core/pm_input_services.h"
#include "engine/core/registry.h"
#include "platform/app_infos.h"
#include "platform/message_boxes.h"
#include "platform/pascal_string.h"
#include "platform/string_list.h"
#include "platform/temp_folder.h"
#include "treefiles/edit_command_fixture.h"
#include "ui/toolkit/edoc.h"

using namespace editcmd;

namespace {

// Stands in for the message boxes, so that no alert waits for a user and a test can count them and
// read the last text.
struct AlertCount : MessageBoxes {
    int alerts = 0;
    std::string last;
    void alert(short, const std::string& text) override {
        ++alerts;
        last = text;
    }
    bool warning(short, const std::string&, bool) override { return true; }
};

int gDialogs = 0;
frefinfos gDialogFile{};
bool gDialogAnswer = false;

// Writes the chosen file just when the script says a file was picked. On Cancel the caller's
// record stays untouched and the result is 0.
int scripted_dialog(frefinfos* chosen) {
    ++gDialogs;
    if (gDialogAnswer) *chosen = gDialogFile;
    return gDialogAnswer ? 1 : 0;
}

short gSlotChoice = -1;
// Also checks what the caller hands over: eight entries and a variable that starts at -1, meaning
// no choice yet. A negative scripted choice leaves the variable alone and returns 0, as when the
// menu is dismissed.
int scripted_popup(uiset*, e_uiallinfos* record, char, char, Rect, Point, int16_t* variable, PopUpListProc) {
    EXPECT_EQ(record->entries, 8);
    EXPECT_EQ(*variable, -1);
    if (gSlotChoice < 0) return 0;
    *variable = gSlotChoice;
    return 1;
}

// The name is a Pascal string whose length has to fit in byte 0, so it can be at most 255 bytes
// long.
frefinfos resource_file(const char* name) {
    frefinfos f{};
    f.name[0] = uint8_t(std::strlen(name));
    std::memcpy(f.name + 1, name, f.name[0]);
    f.parent = FSRef{resources_folder()};
    return f;
}

// Static storage gives the pixels a fixed address. The tests compare that address to see whether a
// slot was kept, and never look at the contents.
uint32_t gPixels[16];

struct InputSession : EditSession {
    // The member initialisers save the program's hooks before the constructor body replaces them,
    // so the order matters: saving later would keep the scripted versions and leave them installed
    // for following tests.
    AlertCount boxes;
    MessageBoxes* savedBoxes = SetMessageBoxes(&boxes);
    TreePopUps savedPopUps = gTreePopUps;
    int (*savedDialog)(frefinfos*) = gPictureInputDialog;
    InputSession() {
        gPictureInputDialog = scripted_dialog;
        gTreePopUps.directPopUp = scripted_popup;
        gDialogs = 0;
        gDialogAnswer = false;
        gAppInfos.optionKey = 0;
    }
    // The slots are cleared while the world still exists, since the base class is destroyed after
    // this body. The old message boxes go back before the boxes member dies, so the global pointer
    // never refers to a destroyed object.
    ~InputSession() {
        for (PMinput& in : world()->inputs) clear_PMinput(&in);
        SetMessageBoxes(savedBoxes);
        gTreePopUps = savedPopUps;
        gPictureInputDialog = savedDialog;
        gAppInfos.optionKey = 0;
    }
    // A slot holding pixels this test owns.
    void fill(short slot) {
        PMinput& in = world()->inputs[slot];
        in.kind = 0;
        in.pix.base = reinterpret_cast<uint8_t*>(gPixels);
    }
};

}  // namespace

TEST(PictureSlots, SlotChoices) {
    struct Case {
        const char* what;
        int16_t type, id;
        bool option, borrowed, filled;
        short slot, result;
        int dialogs;
        int16_t idAfter, slotAfter;
    };
    // A filled slot is taken without a dialog; Option, a borrowed picture or an empty slot asks
    // for a file. The dialog is cancelled in these rows, yet the result is 1 and the node still
    // gets the slot. Dismissing the pop-up gives 0 and leaves id and slot as they were.
    const Case cases[] = {
        {"a filled slot: Distance*(x + y) becomes Pict/Movie", kF21, 1, false, false, true, 3, 1, 0, 30, 3},
        {"a filled slot: a picture component keeps its id", kF21, 31, false, false, true, 2, 1, 0, 31, 2},
        {"a filled slot: an f23 becomes its picture", kF23, 5, false, false, true, 4, 1, 0, 0, 4},
        {"Option opens the file dialog", kF21, 30, true, false, true, 5, 1, 1, 30, 5},
        {"a borrowed picture opens the dialog", kF21, 30, false, true, true, 6, 1, 1, 30, 6},
        {"an empty slot opens the dialog", kF21, 30, false, false, false, 1, 1, 1, 30, 1},
        {"nothing chosen", kF21, 1, false, false, true, -1, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputSession s;
        s.build({{c.type, c.id, 0, 0, {kX, kY}}});
        gfunc* node = s.node(0);
        // The row with no choice has slot -1, which must not be used as an index into the inputs.
        if (c.slot >= 0 && c.filled) s.fill(c.slot);
        if (c.slot >= 0 && c.borrowed) s.world()->inputs[c.slot].kind = kKindBorrowedPicture;
        gAppInfos.optionKey = c.option;
        gSlotChoice = c.slot;
        EXPECT_EQ(PMChooseInput(nullptr, s.world(), node), c.result);
        EXPECT_EQ(gDialogs, c.dialogs);
        EXPECT_EQ(node->id, c.idAfter);
        EXPECT_EQ(node->slot, c.slotAfter);
        // The borrowed kind was set by hand, so it goes back to 0 before the session's destructor
        // hands the slot to clear_PMinput.
        if (c.slot >= 0 && c.borrowed) s.world()->inputs[c.slot].kind = 0;
    }
}

TEST(PictureSlots, OpeningKeepsTheSlotUnlessAFileOpens) {
    struct Case {
        const char* what;
        bool filled, answer;
        const char* file;
        int alerts;
        OSType kind;
        bool keptPixels;
    };
    // The file "strings" exists among the resources but is no picture, so it causes an alert,
    // unlike Cancel, which is silent. In both cases a filled slot keeps its pixels, and the call
    // returns 1 in every row.
    const Case cases[] = {
        {"Cancel on a filled slot keeps it", true, false, nullptr, 0, 0, true},
        {"Cancel on an empty slot shows the default picture", false, false, nullptr, 0, kKindBorrowedPicture, false},
        {"a bad file: an alert, the slot kept", true, true, "strings", 1, 0, true},
        {"a picture opens", true, true, "DefaultPicture.png", 0, kKindOwnedPicture, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputSession s;
        s.build({{kF21, 30, 0, 0, {kX, kY}}});
        if (c.filled) s.fill(2);
        gDialogAnswer = c.answer;
        if (c.file) gDialogFile = resource_file(c.file);
        EXPECT_EQ(open_externalinput(s.world(), s.node(0), 2), 1);
        const PMinput& in = s.world()->inputs[2];
        EXPECT_EQ(s.boxes.alerts, c.alerts);
        EXPECT_EQ(in.kind, c.kind);
        EXPECT_EQ(in.pix.base == reinterpret_cast<uint8_t*>(gPixels), c.keptPixels);
        EXPECT_EQ(s.node(0)->slot, 2);
        if (c.kind == kKindOwnedPicture) {
            EXPECT_EQ(in.used, 1);
            // Named by its file, so that a saved document finds it again.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(in.name + 1), in.name[0]), "DefaultPicture.png");
        }
        // Detaches the test's own static pixels before the session's destructor clears the slots.
        if (c.keptPixels) s.world()->inputs[2].pix.base = nullptr;
    }
    InputSession s;
    s.build({{kF21, 30, 0, 0, {kX, kY}}});
    // A negative slot number ends up as slot 0. The new session answers Cancel, so no file is
    // involved.
    EXPECT_EQ(open_externalinput(s.world(), s.node(0), -4), 1);
    EXPECT_EQ(s.node(0)->slot, 0);
}

TEST(PictureSlots, SlotEntriesOutlineTheSlotOfTheSelectedPicture) {
    InputSession s;
    s.build({{kF21, 30, 0, 0, {kX, kY}}});
    s.node(0)->slot = 1;
    Edoc window;
    window.createWindow(WindowSpec{10, 0, Rect{0, 0, 120, 220}});
    window.openContext();
    Rect size{};
    // Message 7 asks for the size of an entry and fills the empty rectangle, 200 wide and 49 high;
    // message 1 below draws one.
    myInputPopUp(&window, nullptr, &size, 0, 7, nullptr);
    EXPECT_EQ(size.right - size.left, 200);
    EXPECT_EQ(size.bottom - size.top, 49);
    for (short slot : {short(0), short(1)}) {
        // Entries start 50 apart and are 49 high, which leaves a free row between them. Slot 1
        // covers y 50 to 98, so the probe at y 70 lies on its left edge and the one at y 20 on
        // that of slot 0.
        Rect cell{short(slot * 50), 0, short(slot * 50 + 49), 200};
        myInputPopUp(&window, nullptr, &cell, slot, 1, nullptr);
    }
    // Cairo may hold back drawing, so the surface has to be flushed before its memory is read
    // directly.
    cairo_surface_flush(window.port);
    // The stride counts bytes, so the row is found with a byte pointer and then read as 32-bit
    // pixels. Red has to be low as well, because white also has a high green value.
    auto green_at = [&](int x, int y) {
        const auto* row = cairo_image_surface_get_data(window.port) + y * cairo_image_surface_get_stride(window.port);
        const uint32_t px = reinterpret_cast<const uint32_t*>(row)[x];
        return (px >> 8 & 255) > 200 && (px >> 16 & 255) < 50;
    };
    EXPECT_FALSE(green_at(0, 20));
    EXPECT_TRUE(green_at(0, 70));
    EXPECT_TRUE(node_uses_slot(s.node(0), 1));
    EXPECT_FALSE(node_uses_slot(s.node(0), 0));
}

TEST(PictureSlots, PreviewClickInTheCentreSquare) {
    struct Case {
        Rect area;
        int16_t message, x, y;
        int32_t result;
    };
    // The square is 64 wide about the middle of the area. For a 200 by 100 area the middle is
    // (100, 50), so x runs from 68 to 131 and y from 18 to 81, with 67 and 132 just outside. An
    // empty area gives 0 even for a click at its middle, and so does message 0.
    const Case cases[] = {
        {{0, 0, 0, 0}, 1, 0, 0, 0},          {{0, 0, 100, 200}, 1, 100, 50, 1}, {{0, 0, 100, 200}, 1, 67, 50, 0},
        {{0, 0, 100, 200}, 1, 68, 18, 1},    {{0, 0, 100, 200}, 1, 131, 81, 1}, {{0, 0, 100, 200}, 1, 132, 50, 0},
        {{0, 0, 100, 200}, 0, 100, 50, 0},
    };
    for (const Case& c : cases) {
        gIOdata.clickX = c.x;
        gIOdata.clickY = c.y;
        EXPECT_EQ(myPreviewGrafikHookProc(0, nullptr, c.area, c.message), c.result) << c.x << "," << c.y;
    }
}

// A PICT opens into an empty slot; a damaged one is refused with an alert
// and the slot keeps showing the default picture.
TEST(PictureSlots, APictOpensAndADamagedOneLeavesTheDefaultPicture) {
    TempFolder dir;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 9, 7);
    std::vector<uint8_t> pict;
    ASSERT_TRUE(encode_pict(image, &pict));
    cairo_surface_destroy(image);
    dir.write("good.pct", pict);
    // The first half keeps the start of the PICT but breaks off before its end, so the file looks
    // like a picture and still fails to open.
    dir.write("damaged.pct", std::vector<uint8_t>(pict.begin(), pict.begin() + long(pict.size() / 2)));
    const struct {
        const char* file;
        int alerts;
        OSType kind;
    } cases[] = {{"good.pct", 0, kKindOwnedPicture}, {"damaged.pct", 1, kKindBorrowedPicture}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        InputSession s;
        s.build({{kF21, 30, 0, 0, {kX, kY}}});
        gDialogAnswer = true;
        // The record is global and may hold a file from an earlier test, so it is emptied before
        // the name and folder are set.
        gDialogFile = frefinfos{};
        pstring_from_c(gDialogFile.name, c.file);
        gDialogFile.parent = FSRef{dir.path().string()};
        EXPECT_EQ(open_externalinput(s.world(), s.node(0), 2), 1);
        const PMinput& in = s.world()->inputs[2];
        EXPECT_EQ(s.boxes.alerts, c.alerts);
        EXPECT_EQ(in.kind, c.kind);
        if (c.kind == kKindOwnedPicture) {
            EXPECT_EQ(in.pix.width, 9);
            EXPECT_EQ(in.pix.height, 7);
        } else {
            // The slot shares the world's default picture by pointer and does not hold a copy,
            // which is why its kind is borrowed.
            EXPECT_EQ(in.pix.base, s.world()->defaultPicture.base);
            EXPECT_NE(s.boxes.last.find(c.file), std::string::npos) << s.boxes.last;
        }
    }
}
