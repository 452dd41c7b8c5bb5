// Picture buttons: what each display variant draws at each highlight and
// the style it hands the picture helper; the click with the scripted
// pointer, the command on the press, the hover look.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "item_pictures_fixture.h"
#include "toolkit_fixture.h"

namespace {

constexpr uint32_t kBackground = 0x000000;
const Rect kButton = {20, 20, 60, 60};

struct ButtonFixture {
    ItemPictures pictures;
    FakeOwner owner{100, 100};
    uiset set;
    explicit ButtonFixture(uint8_t variant, short resource = -3, int32_t command = 5) {
        e_uiallinfos rec = item_record(kItemPictButton, kButton);
        rec.info.frameStyle = 0;
        rec.info.displayVariant = variant;
        rec.info.resourceNumber = resource;
        rec.command = command;
        fill_container(&set, {rec}, &owner);
    }
    uitem* button() { return set.items[0].get(); }
    uint32_t centre() { return rgb_at(owner.probe, 40, 40); }
};

// The command callback's record.
struct CommandLog {
    std::vector<int32_t> commands;
    std::vector<char*> data;
    int highlightDuringCall = -1;
    size_t pointerStepsLeft = 0;
    uiset* set = nullptr;
    bool killSet = false;
    bool closeWindow = false;
};
CommandLog gCommands;

int16_t log_command(Edoc*, int32_t command, char* data) {
    gCommands.commands.push_back(command);
    gCommands.data.push_back(data);
    if (gCommands.set) {
        gCommands.highlightDuringCall = gCommands.set->items.empty() ? -1 : gCommands.set->items[0]->info.highlight;
        gCommands.pointerStepsLeft = static_cast<FakeOwner*>(gCommands.set->owner)->drag.size();
        // A command that closes its window empties the container.
        if (gCommands.killSet) gCommands.set->Killuiset();
        // One that deletes it later leaves the container whole until then.
        if (gCommands.closeWindow) static_cast<FakeOwner*>(gCommands.set->owner)->closingNow = true;
    }
    return 0;
}

}  // namespace

TEST(PictButton, DrawsByVariantAndHighlight) {
    const uint8_t savedUi[4] = {gAppInfos.uiColour[0], gAppInfos.uiColour[1], gAppInfos.uiColour[2], gAppInfos.uiColour[3]};
    const uint8_t ui[4] = {255, 10, 20, 30};
    std::memcpy(gAppInfos.uiColour, ui, 4);
    struct Row {
        uint8_t variant, highlight;
        int16_t classWord;
        uint8_t transparency;
        int state;        // the style's state after the drawing; −1 nothing drawn
        int hilitMode;    // −1: not checked
        uint32_t colour;  // at the centre; 1: any ink
    };
    const Row rows[] = {
        {0, 0, 0, 0, 0, -1, icon_colour(3)},
        {0, 1, 0, 1, 3, 1, 1},
        {0, 2, 0, 0, 2, 1, 1},
        {0, 0, 1, 0, 3, 1, 1},  // class word 1: pressed whatever the highlight
        {1, 0, 0, 0, 0, -1, icon_colour(3)},
        {1, 1, 0, 0, 0, -1, icon_colour(4)},  // the next icon while pressed
        {1, 2, 0, 0, 1, -1, 1},               // hovered: dimmed
        {2, 0, 0, 0, -1, -1, kBackground},
        {2, 1, 0, 0, 0, -1, icon_colour(3)},
        {2, 2, 0, 0, 1, -1, 1},
        {3, 0, 0, 0, -1, -1, kBackground},
        {4, 0, 0, 1, 3, 1, 1},
        {4, 2, 0, 0, 3, 1, 1},
        {5, 1, 0, 0, -1, -1, kBackground},
    };
    for (const Row& row : rows) {
        ButtonFixture f(row.variant);
        f.button()->info.highlight = row.highlight;
        f.button()->info.classWord = row.classWord;
        f.button()->info.transparency = row.transparency;
        f.set.pictStyle.state = 77;
        f.button()->Draw(&f.set);
        const std::string what = "variant " + std::to_string(row.variant) + " highlight " +
                                 std::to_string(row.highlight) + " class word " + std::to_string(row.classWord);
        if (row.state < 0) {
            EXPECT_EQ(f.set.pictStyle.state, 77) << what;
        } else {
            EXPECT_EQ(f.set.pictStyle.state, row.state) << what;
        }
        if (row.hilitMode >= 0) {
            EXPECT_EQ(f.set.pictStyle.hilitMode, row.hilitMode) << what;
        }
        EXPECT_EQ(f.set.pictStyle.maskFlag, row.transparency) << what;
        if (row.colour == 1) {
            EXPECT_NE(f.centre(), kBackground) << what;
        } else {
            EXPECT_EQ(f.centre(), row.colour) << what;
        }
        if (row.variant == 4) {
            // The red tint is for the drawing only: the UI colour is back after it.
            EXPECT_EQ(f.set.pictStyle.tintRed, 10) << what;
            EXPECT_EQ(f.set.pictStyle.tintGreen, 20) << what;
            EXPECT_EQ(f.set.pictStyle.tintBlue, 30) << what;
        }
    }
    std::memcpy(gAppInfos.uiColour, savedUi, 4);
}

TEST(PictButton, NextPictureStopsAtTheEndsOfTheNumbers) {
    // 32767's next is no picture at all, never the icon the 16-bit wrap would name.
    ButtonFixture f(1, 32767);
    f.button()->info.highlight = 1;
    f.button()->Draw(&f.set);
    EXPECT_EQ(f.centre(), kBackground);
    f.button()->info.highlight = 0;
    f.set.SetuitemResID(0, -5);
    f.button()->info.highlight = 2;
    f.button()->Draw(&f.set);
    EXPECT_NE(f.centre(), kBackground);  // icon 6, dimmed
}

TEST(PictButton, VariantZeroLoadsItsPictureOnce) {
    ButtonFixture f(0, 600);
    f.pictures.picture(600);
    f.button()->Draw(&f.set);
    ASSERT_NE(f.button()->info.cachedPicture, nullptr);
    f.pictures.remove(600);
    cairo_set_source_rgb(f.owner.probe.cr, 0, 0, 0);
    cairo_paint(f.owner.probe.cr);
    f.button()->Draw(&f.set);
    EXPECT_EQ(rgb_at(f.owner.probe, 25, 25), rim_colour(600));
}

TEST(PictButton, VariantThreeHighlightsTheWindowUnderIt) {
    struct Row {
        Rect r;
        bool drawn;
    };
    const Row rows[] = {
        {Rect{20, 20, 60, 60}, true},
        {Rect{80, 80, 140, 140}, true},       // cut to the surface
        {Rect{200, 200, 240, 240}, false},    // wholly outside
        {Rect{60, 60, 20, 20}, false},        // inverted
    };
    for (const Row& row : rows) {
        ButtonFixture f(3);
        f.button()->info.rect = row.r;
        f.button()->info.highlight = 1;
        // Left half red, right half green under the button.
        cairo_set_source_rgb(f.owner.probe.cr, 0.8, 0, 0);
        cairo_rectangle(f.owner.probe.cr, 0, 0, 50, 100);
        cairo_fill(f.owner.probe.cr);
        cairo_set_source_rgb(f.owner.probe.cr, 0, 0.8, 0);
        cairo_rectangle(f.owner.probe.cr, 50, 0, 50, 100);
        cairo_fill(f.owner.probe.cr);
        f.set.pictStyle.state = 77;
        f.button()->Draw(&f.set);
        EXPECT_EQ(f.set.pictStyle.state, row.drawn ? 3 : 77) << row.r.top;
        if (row.r.top == 20 && row.drawn) {
            // Drawn back in place: red stays left of x = 50, green right of it.
            const uint32_t left = rgb_at(f.owner.probe, 45, 40), right = rgb_at(f.owner.probe, 55, 40);
            EXPECT_GT(left >> 16 & 255, left >> 8 & 255);
            EXPECT_GT(right >> 8 & 255, right >> 16 & 255);
        }
    }
}

TEST(PictButton, ClickSendsTheCommandOnThePressAndEndsByWhereTheButtonIsReleased) {
    struct Row {
        int32_t command;
        std::vector<Point> drag;
        int highlight;  // after the click
        bool called;
    };
    const Row rows[] = {
        {5, {{30, 30}, {35, 35}}, 2, true},
        {5, {{30, 30}, {90, 90}}, 0, true},
        {5, {}, 2, true},                         // released at once, at the click point
        {5, {{59, 59}}, 2, true},                 // last pixel inside
        {5, {{60, 40}}, 0, true},                 // bottom edge is outside
        {0, {{30, 30}}, 2, true},                 // opcode 0 works
        {-1, {{30, 30}}, 0, false},               // a negative opcode is inert
    };
    char data = 'd';
    for (const Row& row : rows) {
        ButtonFixture f(0, -3, row.command);
        f.set.SetCallBackCmdptr(log_command, &data);
        gCommands = {};
        gCommands.set = &f.set;
        f.owner.drag = row.drag;
        f.set.Act(Point{30, 30});
        uitem* b = f.button();
        EXPECT_EQ(b->info.highlight, row.highlight) << row.command << " " << row.drag.size();
        ASSERT_EQ(gCommands.commands.size(), row.called ? 1u : 0u);
        if (!row.called) {
            EXPECT_TRUE(f.owner.invalidated.empty());
            continue;
        }
        EXPECT_EQ(gCommands.commands[0], row.command);
        EXPECT_EQ(gCommands.data[0], &data);
        EXPECT_EQ(gCommands.highlightDuringCall, 1);
        EXPECT_EQ(gCommands.pointerStepsLeft, row.drag.size());  // before the release
        EXPECT_TRUE(f.owner.drag.empty());
        ASSERT_FALSE(f.owner.invalidated.empty());
        EXPECT_TRUE(same_rect(f.owner.invalidated.back(), kButton));
        EXPECT_EQ(b->info.redrawPending, 1);
        EXPECT_GE(f.owner.flushes, 1);
    }
}

TEST(PictButton, ACommandThatEmptiesTheContainerEndsTheClick) {
    ButtonFixture f(0);
    f.set.SetCallBackCmdptr(log_command, nullptr);
    gCommands = {};
    gCommands.set = &f.set;
    gCommands.killSet = true;
    f.owner.drag = {{30, 30}};
    f.set.Act(Point{30, 30});
    EXPECT_EQ(gCommands.commands.size(), 1u);
    EXPECT_TRUE(f.set.items.empty());
    // The pointer was not waited for and nothing more was marked.
    EXPECT_EQ(f.owner.drag.size(), 1u);
    EXPECT_TRUE(f.owner.invalidated.empty());
}

TEST(PictButton, ACommandThatClosesTheWindowEndsTheClick) {
    ButtonFixture f(0);
    f.set.SetCallBackCmdptr(log_command, nullptr);
    gCommands = {};
    gCommands.set = &f.set;
    gCommands.closeWindow = true;
    f.owner.drag = {{30, 30}};
    f.set.Act(Point{30, 30});
    EXPECT_EQ(gCommands.commands.size(), 1u);
    // No wait for the release (its events could run the deletion) and
    // nothing marked in the closing window.
    EXPECT_EQ(f.owner.drag.size(), 1u);
    EXPECT_TRUE(f.owner.invalidated.empty());
    EXPECT_EQ(f.button()->info.redrawPending, 0);
}

TEST(PictButton, LeavingTheHoverLeavesNothingOfTheHoverLook) {
    // A picture with transparent corners: the hover look (its highlight
    // image) paints them, the plain look does not.
    ButtonFixture f(0, 600);
    f.button()->info.colourScheme = 0;
    cairo_surface_t* disc = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 30, 30);
    cairo_t* c = cairo_create(disc);
    cairo_arc(c, 15, 15, 10, 0, 6.3);
    cairo_set_source_rgb(c, 0, 0.6, 0.2);
    cairo_fill(c);
    cairo_destroy(c);
    cairo_surface_write_to_png(disc, f.pictures.folder.file("rim600.png").c_str());
    cairo_surface_destroy(disc);
    const Rect whole{0, 0, 100, 100};
    f.set.Draw(&whole);
    auto pixels = [&] {
        std::vector<uint32_t> all;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) all.push_back(f.owner.probe.at(x, y));
        return all;
    };
    const std::vector<uint32_t> plain = pixels();
    f.set.PreHilite(Point{22, 22});
    ASSERT_NE(pixels(), plain);  // the hover look is shown
    f.set.PreHilite(Point{90, 90});
    EXPECT_EQ(f.set.hovered, -1);
    EXPECT_EQ(pixels(), plain);
}

TEST(PictButton, SetOpcodeKeepsTheDataWhenGivenNone) {
    ButtonFixture f(0);
    char data = 'x';
    uitem* b = f.button();
    b->SetOpcode(12, &data);
    b->SetOpcode(13, nullptr);
    EXPECT_EQ(b->GetOpcode(), 13);
    EXPECT_EQ(static_cast<uitem_pictButton*>(b)->opcodeData, &data);
}

TEST(PictButton, PreHiliteDrawsTheHoverLookThenLeavesItPlain) {
    ButtonFixture f(2);
    f.button()->PreHilite(&f.set);
    EXPECT_NE(f.centre(), kBackground);
    EXPECT_EQ(f.set.pictStyle.state, 1);
    EXPECT_EQ(f.button()->info.highlight, 0);
}
