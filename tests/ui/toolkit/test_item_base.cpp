// The item interface's defaults and the overrides of the built classes, the
// opacity rules, deselecting, and the plain text item's drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "item_pictures_fixture.h"
#include "toolkit_fixture.h"
#include "ui/toolkit/item_frames.h"

namespace {

// Reads a length-prefixed string: byte 0 is the count and the characters follow, with no
// terminator needed.
std::string pascal(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

constexpr uint32_t kBackground = 0x000000;

// Pixels of the probe inside r that are not the background.
int ink_in(CairoProbe& p, Rect r) {
    // Edges are half-open, so right and bottom are not counted, and an empty rectangle gives 0.
    // Each comparison adds 0 or 1.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += rgb_at(p, x, y) != kBackground;
    return n;
}

// The container is given a pointer to the owner, so the owner is declared first and therefore
// destroyed last.
struct TextItemFixture {
    FakeOwner owner{200, 120};
    uiset set;
    explicit TextItemFixture(e_uiallinfos rec) {
        fill_container(&set, {rec}, &owner);
    }
    uitem* item() { return set.items[0].get(); }
    // The rectangle the item draws into (frame style 0: all of it).
    Rect inner() { return set.drauibounds(&item()->info, item()->info.rect, item()->info.frameStyle); }
};

// Builds a text item whose colour 2 is near-white (0xFAFAFA), which stands out on the black probe.
// The text is stored with its length in front and without its terminator, so it must fit the
// record's text field with one byte to spare.
e_uiallinfos text_record(uint8_t variant, Rect r, const char* text = "") {
    e_uiallinfos rec = item_record(kItemText, r);
    rec.info.frameStyle = 0;
    rec.info.displayVariant = variant;
    rec.info.colour2 = {255, 250, 250, 250};
    rec.textStyle = {14, 1, 0, 0};
    rec.info.text[0] = uint8_t(std::strlen(text));
    std::memcpy(rec.info.text + 1, text, std::strlen(text));
    return rec;
}

}  // namespace

// A bare item is the base class itself and shows the defaults; the other rows go through
// make_item, which picks the class by kind. Of these classes, just the picture button reports its
// command as its opcode, and just the text item offers a text style.
TEST(ItemBase, SlotDefaultsAndOverridesPerClass) {
    struct Row {
        const char* what;
        bool bare;
        uint8_t kind;
        int32_t command;
        int32_t opcode;
        bool hasTextStyle;
        const char* defaultText;
        int frameAfterDefaults;    // −1: unchanged
        int variantAfterDefaults;  // −1: unchanged
    };
    const Row rows[] = {
        {"bare item", true, kItemBox, 9, 0, false, "Box", -1, -1},
        {"box", false, kItemBox, 9, 0, false, "Box", -1, 3},
        {"text", false, kItemText, 9, 0, true, "text item", 1, 0},
        {"picture button", false, kItemPictButton, 9, 9, false, "Pict", -1, -1},
        {"box of an unknown kind", false, 15, 9, 0, false, "Box", -1, 3},
    };
    for (const Row& row : rows) {
        e_uiallinfos rec = item_record(row.kind, Rect{0, 0, 20, 20});
        rec.command = row.command;
        // Frame style 4 and variant 7 are markers that no row expects as a new value, so -1 in the
        // table can mean "still the marker". The box, for example, keeps frame style 4 while its
        // variant goes from 7 to 3.
        rec.info.frameStyle = 4;
        rec.info.displayVariant = 7;
        std::unique_ptr<uitem> item = row.bare ? std::make_unique<uitem>(rec) : make_item(&rec);
        uiset set;
        EXPECT_EQ(item->Key(&set, 'a'), 0) << row.what;
        EXPECT_EQ(item->GetOpcode(), row.opcode) << row.what;
        EXPECT_EQ(item->GetTinf() != nullptr, row.hasTextStyle) << row.what;
        EXPECT_EQ(item->GetNinf(), nullptr) << row.what;
        item->SetDefaults();
        EXPECT_EQ(pascal(item->info.text), row.defaultText) << row.what;
        EXPECT_EQ(item->info.frameStyle, row.frameAfterDefaults < 0 ? 4 : row.frameAfterDefaults) << row.what;
        EXPECT_EQ(item->info.displayVariant, row.variantAfterDefaults < 0 ? 7 : row.variantAfterDefaults) << row.what;
        // make_item turns a kind above 14 into kind 0, so 15 ends as a box. A bare item never
        // passes through make_item and is not checked.
        if (!row.bare) {
            EXPECT_EQ(int(item->info.kind), row.kind > 14 ? 0 : int(row.kind)) << row.what;
        }
    }
}

// By the common rule, frame style 7 and above is opaque whatever the transparency, style 6 is not,
// and lower styles are opaque only at transparency 0. The classes depart from this as the table's
// groups say; variant 3 of the box and variants 0, 1 and 4 of the picture button still follow it.
TEST(ItemBase, OpacityRulesAtTheirBorders) {
    struct Row {
        uint8_t kind;
        bool bare;
        int8_t frame;
        uint8_t transparency, variant;
        bool opaque;
    };
    const Row rows[] = {
        // the common rule
        {kItemBox, true, 6, 0, 0, false}, {kItemBox, true, 7, 1, 0, true}, {kItemBox, true, 9, 1, 0, true},
        {kItemBox, true, 2, 0, 0, true}, {kItemBox, true, 2, 1, 0, false}, {kItemCustom, false, 5, 1, 0, false},
        // text: frame style 7 and above only
        {kItemText, false, 6, 0, 0, false}, {kItemText, false, 0, 0, 0, false}, {kItemText, false, 7, 1, 0, true},
        // picture button: variants 2 and 3 never
        {kItemPictButton, false, 2, 0, 2, false}, {kItemPictButton, false, 9, 0, 3, false},
        {kItemPictButton, false, 7, 1, 1, true}, {kItemPictButton, false, 6, 0, 0, false},
        {kItemPictButton, false, 5, 1, 4, false}, {kItemPictButton, false, 5, 0, 4, true},
        // box: variant 0 always, except frame style 6
        {kItemBox, false, 6, 0, 0, false}, {kItemBox, false, 2, 1, 0, true}, {kItemBox, false, 2, 1, 3, false},
        {kItemBox, false, 2, 0, 3, true}, {kItemBox, false, 7, 1, 3, true},
    };
    for (const Row& row : rows) {
        e_uiallinfos rec = item_record(row.kind, Rect{0, 0, 20, 20});
        std::unique_ptr<uitem> item = row.bare ? std::make_unique<uitem>(rec) : make_item(&rec);
        // These are set on the finished item, so nothing the class does to its record while being
        // built can change the row.
        item->info.frameStyle = row.frame;
        item->info.transparency = row.transparency;
        item->info.displayVariant = row.variant;
        EXPECT_EQ(item->isopaque(), row.opaque) << "kind " << int(row.kind) << " frame " << int(row.frame)
                                                << " transparency " << int(row.transparency) << " variant "
                                                << int(row.variant);
    }
}

TEST(ItemBase, DeselectDrawsOnlyInTheCurrentLayers) {
    for (const bool current : {true, false}) {
        FakeOwner owner(60, 60);
        uiset set;
        e_uiallinfos rec = item_record(kItemBox, Rect{10, 10, 40, 40}, current ? 1 : 2);
        rec.info.displayVariant = 3;
        rec.info.colour1 = {255, 0, 200, 0};
        fill_container(&set, {rec}, &owner);
        // State 0's mask is filled with layer 1 alone, so the item in layer 1 is current and the
        // one in layer 2 is not.
        set.layered = 1;
        set.currentState = 0;
        std::memset(set.masks[0], 1, 4);
        // A starting value that differs from the -1 left by a drawing deselect, so an unchanged 1
        // shows that the drawing branch was not taken.
        set.drawMode = 1;
        uitem* item = set.items[0].get();
        item->info.highlight = 1;
        item->deselect(&set);
        // The highlight goes in both cases; just the drawing depends on the layer.
        EXPECT_EQ(item->info.highlight, 0);
        EXPECT_EQ(set.drawMode, current ? -1 : 1);
        EXPECT_EQ(rgb_at(owner.probe, 25, 25), current ? 0x00C800u : kBackground) << current;
    }
}

TEST(TextItem, OwnTextIsDrawnWithoutBackgroundInTheTextColour) {
    TextItemFixture f(text_record(0, Rect{10, 10, 50, 190}, "Hello"));
    f.item()->Draw(&f.set);
    const Rect inner = f.inner();
    // A loose lower bound, so the test does not hang on the exact shapes of a font.
    EXPECT_GT(ink_in(f.owner.probe, inner), 20);
    // No background: the corners of the inner rectangle stay as they were.
    EXPECT_EQ(rgb_at(f.owner.probe, inner.left, inner.top), kBackground);
    EXPECT_EQ(rgb_at(f.owner.probe, inner.right - 1, inner.bottom - 1), kBackground);
}

TEST(TextItem, TextColourByHighlight) {
    // The UI colour is shared by the whole program, so it is kept here and put back after the
    // loops.
    const uint8_t saved[4] = {gAppInfos.uiColour[0], gAppInfos.uiColour[1], gAppInfos.uiColour[2], gAppInfos.uiColour[3]};
    gAppInfos.uiColour[0] = 255;
    gAppInfos.uiColour[1] = 255;
    gAppInfos.uiColour[2] = 0;
    gAppInfos.uiColour[3] = 0;
    for (const uint8_t highlight : {0, 1, 2}) {
        for (const uint8_t variant : {0, 2}) {
            TextItemFixture f(text_record(variant, Rect{10, 10, 50, 190}, "MMMM"));
            // The item's own text and the shared buffer hold the same letters, so the ink is the
            // same whichever of them a variant reads. The 5 bytes are the length and four
            // characters.
            std::memcpy(gAppInfos.textBuffer, "\004MMMM", 5);
            f.item()->info.highlight = highlight;
            f.item()->Draw(&f.set);
            // Fully covered pixels show the colour: the near-white colour 2 or the red UI colour.
            int red = 0, white = 0;
            for (int y = 10; y < 50; ++y)
                for (int x = 10; x < 190; ++x) {
                    red += rgb_at(f.owner.probe, x, y) == 0xFF0000u;
                    white += rgb_at(f.owner.probe, x, y) == 0xFAFAFAu;
                }
            // Highlight 2 switches to the UI colour, while 0 and 1 both keep colour 2. Checking
            // both counts proves that the colours are never mixed in one drawing.
            EXPECT_EQ(red > 0, highlight == 2) << "highlight " << int(highlight) << " variant " << int(variant);
            EXPECT_EQ(white > 0, highlight != 2) << "highlight " << int(highlight) << " variant " << int(variant);
        }
    }
    std::memcpy(gAppInfos.uiColour, saved, 4);
}

// The list number travels in resourceNumber and the index, counted from 1, in classWord. A string
// that is found is left in the shared buffer and drawn; an unknown list or an index past the end
// draws nothing.
TEST(TextItem, ListStringsGoThroughTheSharedBuffer) {
    struct Row {
        short list, index;
        const char* buffer;  // null: missing, nothing drawn
    };
    const Row rows[] = {{1101, 2, "x squared "}, {1101, 1, "Math tools"}, {9999, 1, nullptr}, {1101, 400, nullptr}};
    for (const Row& row : rows) {
        e_uiallinfos rec = text_record(1, Rect{10, 10, 50, 190});
        rec.info.resourceNumber = row.list;
        rec.info.classWord = row.index;
        TextItemFixture f(rec);
        // Old text is put in the buffer first. Were it drawn when the lookup fails, the expected 0
        // pixels of ink would not hold.
        std::memcpy(gAppInfos.textBuffer, "\005stale", 6);
        f.item()->Draw(&f.set);
        if (row.buffer) {
            EXPECT_EQ(pascal(gAppInfos.textBuffer), row.buffer) << row.list << " " << row.index;
            EXPECT_GT(ink_in(f.owner.probe, f.inner()), 20) << row.list << " " << row.index;
        } else {
            EXPECT_EQ(ink_in(f.owner.probe, f.inner()), 0) << row.list << " " << row.index;
        }
    }
}

// The icon begins 2 units in from the left and is a square that follows the item's height up to
// the 32 of a sheet cell: a height of 10 gives a side of 11, a height of 60 gives 32.
TEST(TextItem, IconVariantSizesItsIconAndStartsTheTextAfterIt) {
    ItemPictures pictures;
    pictures.picture(500);
    struct Row {
        short resource;
        int height;
        int side;
        uint32_t colour;
    };
    const Row rows[] = {
        {-3, 10, 11, icon_colour(3)},
        {-3, 60, 32, icon_colour(3)},
        {500, 60, 32, rim_colour(500)},
    };
    for (const Row& row : rows) {
        e_uiallinfos rec = text_record(3, Rect{10, 10, int16_t(10 + row.height), 190}, "WWWWWW");
        rec.info.resourceNumber = row.resource;
        TextItemFixture f(rec);
        f.item()->Draw(&f.set);
        const Rect inner = f.inner();
        ASSERT_EQ(inner.bottom - inner.top, row.height);
        const int x0 = inner.left + 2, y0 = inner.top;
        EXPECT_EQ(rgb_at(f.owner.probe, x0 + row.side / 2, y0 + row.side / 2 - 1), row.colour) << row.resource;
        if (row.resource <= 0) {
            // Icons scale without smoothing: the square's own corners, nothing beside it.
            EXPECT_EQ(rgb_at(f.owner.probe, x0, y0), row.colour) << row.height;
            // A side of 11 in an item 10 high loses its last row, so the lowest visible row is the
            // smaller of the two, less 1.
            EXPECT_EQ(rgb_at(f.owner.probe, x0 + row.side - 1, y0 + std::min(row.side, row.height) - 1), row.colour);
            EXPECT_EQ(rgb_at(f.owner.probe, x0 - 1, y0), kBackground);
            EXPECT_NE(rgb_at(f.owner.probe, x0 + row.side, y0), row.colour);
        }
        // A numbered picture is kept in the item after drawing; an icon, cut from its sheet, is
        // not.
        EXPECT_EQ(f.item()->info.cachedPicture != nullptr, row.resource > 0);
        if (row.height == 60) {
            // No text ink between the icon and left + 34; some after it.
            EXPECT_EQ(ink_in(f.owner.probe, Rect{inner.top, int16_t(x0 + row.side), inner.bottom, int16_t(inner.left + 34)}), 0);
            // Text begins at left + 34, which is the margin of 2 plus the full side of 32.
            EXPECT_GT(ink_in(f.owner.probe, Rect{inner.top, int16_t(inner.left + 34), inner.bottom, inner.right}), 20);
        }
        f.set.Killuiset();
    }
}

// A click on a text item drops what was being typed, both the length and the buffer's own length
// byte, so unfinished typing cannot reach another item.
TEST(TextItem, ActEmptiesTheTypingBufferAndClearsChanged) {
    TextItemFixture f(text_record(0, Rect{10, 10, 50, 190}, "x"));
    f.set.typingLength = 3;
    std::memcpy(f.set.typingBuffer, "\003abc", 4);
    f.item()->info.changed = 1;
    f.item()->Act(&f.set, Point{20, 20});
    EXPECT_EQ(f.set.typingLength, 0);
    EXPECT_EQ(f.set.typingBuffer[0], 0);
    EXPECT_EQ(f.item()->info.changed, 0);
}
