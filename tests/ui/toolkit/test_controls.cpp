// Text buttons, check boxes, radio groups and text fields through the
// container and the scripted pointer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/app_infos.h"
#include "platform/string_list.h"
#include "item_pictures_fixture.h"
#include "toolkit_fixture.h"
#include "ui/toolkit/shared_item_drawing.h"

namespace {

struct ControlFixture {
    FakeOwner owner{300, 300};
    uiset set;
    explicit ControlFixture(e_uiallinfos rec) { fill_container(&set, {rec}, &owner); }
    uitem* item() { return set.items.empty() ? nullptr : set.items[0].get(); }
    template <class T>
    T* as() {
        return static_cast<T*>(item());
    }
    void click(Point p, std::vector<Point> drag = {}) {
        owner.drag = std::move(drag);
        set.Act(p);
    }
};

e_uiallinfos record(uint8_t kind, Rect r, uint8_t variant, int16_t entries = 0) {
    e_uiallinfos rec = item_record(kind, r);
    rec.info.displayVariant = variant;
    rec.entries = entries;
    return rec;
}

struct Commands {
    std::vector<int32_t> sent;
    std::vector<char*> data;
    int highlightDuringCall = -1;
    uiset* set = nullptr;
    bool closeWindow = false;
};
Commands gSent;

int16_t record_command(Edoc*, int32_t command, char* data) {
    gSent.sent.push_back(command);
    gSent.data.push_back(data);
    if (gSent.set && !gSent.set->items.empty()) gSent.highlightDuringCall = gSent.set->items[0]->info.highlight;
    // A command that closes its window ends the container's items.
    if (gSent.closeWindow && gSent.set) gSent.set->Killuiset();
    return 0;
}

std::string text_of(const unsigned char* t) { return std::string(reinterpret_cast<const char*>(t + 1), t[0]); }

void set_text(unsigned char* dst, const std::string& s) {
    dst[0] = static_cast<unsigned char>(s.size());
    std::memcpy(dst + 1, s.data(), s.size());
}

}  // namespace

TEST(TextButton, SendsItsCommandOnceOnThePress) {
    struct Row {
        const char* what;
        int32_t command;
        int8_t frameStyle;
        size_t sent;
        int16_t invalidBottom, invalidRight;
    } rows[] = {
        {"a command is sent once, pressed during the call", 42, 2, 1, 40, 120},
        {"frame style 7: the rectangle and 5 pixels right and below", 42, 7, 1, 45, 125},
        {"command 0: pressed look, nothing sent", 0, 2, 0, 40, 120},
    };
    for (const Row& row : rows) {
        e_uiallinfos rec = record(kItemTextButton, Rect{20, 20, 40, 120}, 3);
        rec.command = row.command;
        rec.info.frameStyle = row.frameStyle;
        ControlFixture f(rec);
        char payload = 'p';
        f.set.SetCallBackCmdptr(record_command, &payload);
        gSent = Commands{};
        gSent.set = &f.set;
        f.click({30, 50}, {{30, 50}, {31, 52}});
        EXPECT_EQ(gSent.sent.size(), row.sent) << row.what;
        if (row.sent) {
            EXPECT_EQ(gSent.sent[0], row.command) << row.what;
            EXPECT_EQ(gSent.data[0], &payload) << row.what;
            EXPECT_EQ(gSent.highlightDuringCall, 1) << row.what;
        }
        EXPECT_EQ(f.item()->info.displayVariant, 0) << row.what;  // a text button shows its own text
        EXPECT_EQ(f.item()->info.highlight, 0) << row.what;
        EXPECT_TRUE(f.owner.drag.empty()) << row.what;  // waited for the release
        ASSERT_FALSE(f.owner.invalidated.empty()) << row.what;
        EXPECT_EQ(f.owner.invalidated.back().bottom, row.invalidBottom) << row.what;
        EXPECT_EQ(f.owner.invalidated.back().right, row.invalidRight) << row.what;
    }
}

TEST(TextButton, ACommandThatClosesTheWindowEndsTheClick) {
    e_uiallinfos rec = record(kItemTextButton, Rect{20, 20, 40, 120}, 0);
    rec.command = 7;
    ControlFixture f(rec);
    f.set.SetCallBackCmdptr(record_command, nullptr);
    gSent = Commands{};
    gSent.set = &f.set;
    gSent.closeWindow = true;
    f.click({30, 50}, {{30, 50}});
    EXPECT_EQ(gSent.sent.size(), 1u);
    EXPECT_TRUE(f.set.items.empty());
    gSent = Commands{};
}

TEST(TextButton, HoverOnlyWithACommand) {
    for (int32_t command : {0, 9}) {
        e_uiallinfos rec = record(kItemTextButton, Rect{20, 20, 40, 120}, 0);
        rec.command = command;
        rec.info.transparency = 1;
        ControlFixture f(rec);
        const Rect before = f.set.redrawRect;
        f.item()->PreHilite(&f.set);
        if (command) {
            // A see-through button repaints the area grown by 2 and 4.
            EXPECT_EQ(f.set.redrawRect.top, 18);
            EXPECT_EQ(f.set.redrawRect.left, 18);
            EXPECT_EQ(f.set.redrawRect.bottom, 44);
            EXPECT_EQ(f.set.redrawRect.right, 124);
        } else {
            EXPECT_TRUE(same_rect(f.set.redrawRect, before));
        }
        EXPECT_EQ(f.item()->info.highlight, 0);
    }
}

TEST(Checkbox, ClicksByVariant) {
    struct Row {
        const char* what;
        uint8_t variant;
        int16_t entries;
        int16_t start;
        int16_t clickH;
        std::vector<int16_t> values;  // after each click
    } rows[] = {
        {"variant 0 toggles", 0, 0, 0, 30, {1, 0, 1}},
        {"variant 0: any nonzero value turns 0", 0, 0, 5, 30, {0, 1}},
        {"variant 1 with 3 entries cycles", 1, 3, 0, 30, {1, 2, 0, 1}},
        {"variant 1 with 1 entry toggles", 1, 1, 0, 30, {1, 0}},
        {"variant 1 with 0 entries toggles", 1, 0, 0, 30, {1, 0}},
        {"variant 1 from a negative value", 1, 3, -4, 30, {0, 1}},
        {"selector: 60 of 100 pixels with 4 entries", 4, 4, 0, 80, {2}},
        {"selector: the last pixel", 4, 4, 0, 119, {3}},
        {"selector: the first pixel", 4, 4, 3, 20, {0}},
        {"selector without entries: 0", 5, 0, 3, 100, {0}},
    };
    for (const Row& row : rows) {
        ControlFixture f(record(kItemCheckbox, Rect{20, 20, 40, 120}, row.variant, row.entries));
        int16_t v = row.start;
        f.set.SetuitemDataPointer(0, reinterpret_cast<char*>(&v));
        for (int16_t want : row.values) {
            f.click({30, row.clickH});
            EXPECT_EQ(v, want) << row.what;
        }
        EXPECT_EQ(f.item()->info.changed, 0) << row.what;
    }
    // A selector without width does nothing; no variable, nothing happens.
    ControlFixture f(record(kItemCheckbox, Rect{20, 20, 40, 20}, 4, 4));
    int16_t v = 1;
    f.set.SetuitemDataPointer(0, reinterpret_cast<char*>(&v));
    f.item()->Act(&f.set, Point{30, 20});
    EXPECT_EQ(v, 1);
    ControlFixture g(record(kItemCheckbox, Rect{20, 20, 40, 120}, 0));
    g.click({30, 30});
    g.set.Drawuitem(0);
}

TEST(Checkbox, ShowsTheCrossWhenSet) {
    const uint8_t saved[4] = {gAppInfos.uiColour[0], gAppInfos.uiColour[1], gAppInfos.uiColour[2], gAppInfos.uiColour[3]};
    const uint8_t ui[4] = {255, 250, 0, 250};
    std::memcpy(gAppInfos.uiColour, ui, 4);
    for (int16_t value : {0, 1}) {
        e_uiallinfos rec = record(kItemCheckbox, Rect{20, 20, 40, 160}, 0);
        rec.info.frameStyle = 0;
        ControlFixture f(rec);
        int16_t v = value;
        f.set.SetuitemDataPointer(0, reinterpret_cast<char*>(&v));
        f.item()->Draw(&f.set);
        // The box is 20 × 20 at the left; its diagonal crosses (30, 30).
        const uint32_t c = rgb_at(f.owner.probe, 30, 30);
        const int red = int(c >> 16), green = int((c >> 8) & 0xFF);
        EXPECT_EQ(red - green > 100, value == 1) << value << " " << std::hex << c;
    }
    std::memcpy(gAppInfos.uiColour, saved, 4);
}

// A box without a label in an item narrower than a box (the document
// window's 12 × 12 lock boxes): its cross, in the interface colour, stays
// inside the item, at scale 1 and on a target of scale 2.
TEST(Checkbox, ABoxNarrowerThanItsLabelBoxKeepsItsCrossInside) {
    const uint8_t saved[4] = {gAppInfos.uiColour[0], gAppInfos.uiColour[1], gAppInfos.uiColour[2], gAppInfos.uiColour[3]};
    const uint8_t ui[4] = {255, 250, 0, 250};
    std::memcpy(gAppInfos.uiColour, ui, 4);
    const Rect item{20, 40, 32, 52};
    for (int scale : {1, 2}) {
        for (uint8_t frame : {0, 2}) {
            SCOPED_TRACE("scale " + std::to_string(scale) + ", frame " + std::to_string(frame));
            e_uiallinfos rec = record(kItemCheckbox, item, 0);
            rec.info.frameStyle = frame;
            ControlFixture f(rec);
            cairo_surface_set_device_scale(f.owner.probe.surface, scale, scale);
            int16_t v = 1;
            f.set.SetuitemDataPointer(0, reinterpret_cast<char*>(&v));
            f.item()->Draw(&f.set);
            int inside = 0, outside = 0;
            for (int y = 0; y < 100 * scale; ++y)
                for (int x = 0; x < 100 * scale; ++x) {
                    const uint32_t c = rgb_at(f.owner.probe, x, y);
                    if (int(c >> 16) - int((c >> 8) & 0xFF) <= 100) continue;  // not the cross
                    const bool in = x >= item.left * scale && x < item.right * scale && y >= item.top * scale &&
                                    y < item.bottom * scale;
                    ++(in ? inside : outside);
                }
            EXPECT_GT(inside, 0);
            EXPECT_EQ(outside, 0);
        }
    }
    std::memcpy(gAppInfos.uiColour, saved, 4);
}

TEST(RadioButtons, ADragStoresTheLastCellTouched) {
    // Three entries in one column over (20, 20, 80, 120): cells 20 high from y = 21.
    struct Row {
        const char* what;
        int16_t start;
        std::vector<Point> path;  // the click, then the drag
        bool bound;
        int16_t stored;
    } rows[] = {
        {"across three cells, released outside", 0, {{25, 50}, {45, 50}, {65, 50}, {200, 200}}, true, 2},
        {"a click on a cell", 0, {{45, 50}}, true, 1},
        {"a value naming no cell is kept when no cell is touched", 9, {{79, 50}, {200, 200}}, true, 9},
        {"a value naming no cell is written once a cell is touched", 9, {{79, 50}, {65, 50}}, true, 2},
        {"without a variable: tracked, nothing stored", 0, {{25, 50}, {65, 50}}, false, 0},
    };
    for (const Row& row : rows) {
        e_uiallinfos rec = record(kItemRadioButtons, Rect{20, 20, 81, 120}, 0, 3);
        ControlFixture f(rec);
        int16_t v = row.start;
        if (row.bound) f.set.SetuitemDataPointer(0, reinterpret_cast<char*>(&v));
        std::vector<Point> drag(row.path.begin() + 1, row.path.end());
        f.click(row.path[0], drag);
        EXPECT_EQ(v, row.bound ? row.stored : row.start) << row.what;
        EXPECT_EQ(f.item()->info.redrawPending, 1) << row.what;
    }
}

TEST(RadioButtons, EntriesAndLayout) {
    // Fewer than 2 entries become 2.
    ControlFixture f(record(kItemRadioButtons, Rect{0, 0, 40, 100}, 0, 0));
    EXPECT_EQ(f.as<uitem_radiobuttons>()->entries, 2);
    f.set.SetuitemEntries(0, -3);
    f.item()->Draw(&f.set);
    EXPECT_EQ(f.as<uitem_radiobuttons>()->entries, 2);
    // A text list of 12 entries in 4 columns runs column by column.
    e_uiallinfos rec = record(kItemRadioButtons, Rect{0, 0, 62, 202}, 4, 12);
    rec.info.placement = 5;  // four columns
    ControlFixture g(rec);
    auto* radio = g.as<uitem_radiobuttons>();
    const BoxArray grid = radio->grid(&g.set);
    ASSERT_EQ(grid.columns, 4);
    const Rect first = radio->cell(grid, 0), second = radio->cell(grid, 1);
    EXPECT_EQ(second.left, first.left);
    EXPECT_GT(second.top, first.top);
    const Point inSecond = {int16_t(second.top + 1), int16_t(second.left + 1)};
    EXPECT_EQ(radio->hit(grid, inSecond), 1);
    // Variant 0 with 3 entries draws the texts of entries 1 to 3 of its list.
    e_uiallinfos withList = record(kItemRadioButtons, Rect{0, 0, 62, 202}, 0, 3);
    withList.info.resourceNumber = 1138;
    withList.info.colour2 = {255, 255, 255, 255};
    withList.textStyle = {12, 1, 0, 0};
    ControlFixture h(withList);
    int16_t v = 1;
    h.set.SetuitemDataPointer(0, reinterpret_cast<char*>(&v));
    record_drawing_helpers(true);
    h.item()->Draw(&h.set);
    std::vector<int> lengths;
    for (const DrawingHelperCall& call : drawing_helper_calls())
        if (call.helper == "EDrawText") lengths.push_back(call.values[0]);
    record_drawing_helpers(false);
    // "Sample size", "16 bits", "24 bits": entries 1, 2 and 3 of list 1138.
    EXPECT_EQ(lengths, (std::vector<int>{11, 7, 7}));
}

TEST(EditText, TypingReplacesTheShownText) {
    struct Row {
        const char* what;
        std::string start;
        std::string keys;
        std::string shown;
        int taken;
    } rows[] = {
        {"x, y after the focus", "abc", "xy", "xy", 2},
        {"Backspace first edits the shown text", "abc", "\b", "ab", 1},
        {"'.' and '-' are ignored", "abc", ".-", "abc", 0},
        {"accepted punctuation", "", "a *#&%/", "a *#&%/", 7},
        {"an empty text stays empty", "", "\b", "", 0},
        {"Backspace on a text longer than the buffer: its first 30",
         std::string(40, 'q'), "\b", std::string(30, 'q'), 1},
        {"the 32nd character replaces the 31st", "", std::string(31, 'a') + "b", std::string(30, 'a') + "b", 32},
    };
    for (const Row& row : rows) {
        ControlFixture f(record(kItemEditText, Rect{10, 10, 30, 200}, 0));
        unsigned char bound[256] = {};
        set_text(bound, row.start);
        f.set.SetuitemDataPointer(0, reinterpret_cast<char*>(bound));
        f.click({20, 50});
        int taken = 0;
        for (char k : row.keys) taken += f.set.Key(static_cast<signed char>(k));
        EXPECT_EQ(text_of(bound), row.shown) << row.what;
        EXPECT_EQ(taken, row.taken) << row.what;
        EXPECT_EQ(f.item()->info.changed, row.taken ? 1 : 0) << row.what;
    }
}

namespace {
int gDialogRuns = 0;
int gDialogAnswer = 1;
int edit_in_dialog(unsigned char* text) {
    ++gDialogRuns;
    set_text(text, std::string(80, 'z'));
    return gDialogAnswer;
}
}  // namespace

TEST(EditText, ControlClickEditsACopyInTheStringDialog) {
    auto* saved = gStringDialogHook;
    gStringDialogHook = edit_in_dialog;
    for (int answer : {1, 2}) {
        ControlFixture f(record(kItemEditText, Rect{10, 10, 30, 200}, 0));
        unsigned char bound[256] = {};
        set_text(bound, "abc");
        f.set.SetuitemDataPointer(0, reinterpret_cast<char*>(bound));
        gDialogRuns = 0;
        gDialogAnswer = answer;
        gAppInfos.controlKey = 1;
        f.click({20, 50});
        gAppInfos.controlKey = 0;
        EXPECT_EQ(gDialogRuns, 1);
        // Confirmed: at most 63 characters come back; cancelled: the text is kept.
        EXPECT_EQ(text_of(bound), answer == 1 ? std::string(63, 'z') : std::string("abc"));
        EXPECT_EQ(f.item()->info.changed, answer == 1 ? 1 : 0);
    }
    gStringDialogHook = saved;
}

TEST(Checkbox, PicturesByVariantAndValue) {
    ItemPictures pictures;
    for (int n : {600, 601, 602, 604, 606}) pictures.picture(n);
    struct Row {
        const char* what;
        uint8_t variant;
        int16_t resource;
        int16_t value;
        uint32_t colour;  // at (30, 30); 0 nothing drawn
    } rows[] = {
        {"variant 1: resource + value", 1, 600, 2, rim_colour(602)},
        {"variant 1: an icon counts down", 1, -3, 2, icon_colour(5)},
        {"variant 2: the picture while set", 2, 604, 1, rim_colour(604)},
        {"variant 2: nothing while clear", 2, 604, 0, 0},
        {"variant 3: icon 1 when set", 3, 0, 1, icon_colour(1)},
        {"variant 4: value + resource", 4, 600, 1, rim_colour(601)},
        {"a negative variant as variant 4", 255, 600, 6, rim_colour(606)},
    };
    for (const Row& row : rows) {
        e_uiallinfos rec = record(kItemCheckbox, Rect{20, 20, 50, 50}, row.variant);
        rec.info.frameStyle = 0;
        rec.info.colourScheme = 6;
        rec.info.resourceNumber = row.resource;
        ControlFixture f(rec);
        int16_t v = row.value;
        f.set.SetuitemDataPointer(0, reinterpret_cast<char*>(&v));
        f.item()->Draw(&f.set);
        EXPECT_EQ(rgb_at(f.owner.probe, row.variant == 3 ? 22 : 30, 30), row.colour) << row.what;
    }
}

TEST(EditText, ABoundStringOverSixtyThreeShowsItsFirstSixtyThree) {
    ControlFixture f(record(kItemEditText, Rect{10, 10, 30, 290}, 0));
    unsigned char bound[256] = {};
    set_text(bound, std::string(200, 'w'));
    f.set.SetuitemDataPointer(0, reinterpret_cast<char*>(bound));
    record_drawing_helpers(true);
    f.item()->Draw(&f.set);
    int shown = -1;
    for (const DrawingHelperCall& call : drawing_helper_calls())
        if (call.helper == "EDrawText") shown = call.values[0];
    record_drawing_helpers(false);
    EXPECT_EQ(shown, 63);
    EXPECT_EQ(bound[0], 200);
}
