// Window-layout files: the header and record conversion, the kind table,
// refusal of damaged files, and the text source round trip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "colour/colour_word.h"
#include "colour/drawing.h"
#include "layout_tool.h"
#include "platform/app_infos.h"
#include "platform/error_report.h"
#include "platform/temp_folder.h"
#include "test_paths.h"
#include "ui/toolkit/toolkit_fixture.h"

namespace {

uint32_t word_of(float f) {
    uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

LayoutSource one_item_source(const LayoutSourceItem& item, int version = 2) {
    LayoutSource s;
    s.version = version;
    s.items.push_back(item);
    return s;
}

// The record the reader makes of one item, and the item it builds.
struct Read {
    e_uiallinfos record;
    uitem* item;
};

Read read_one(uiset* set, const LayoutSourceItem& it, int version = 2) {
    const std::vector<uint8_t> file = write_layout_file(one_item_source(it, version));
    EXPECT_EQ(set->ReadLayoutBytes(file), 1);
    return {set->items[0]->record, set->items[0].get()};
}

std::vector<uint8_t> fixture(const char* name) {
    std::ifstream in(std::string(KORVANE_TEST_FIXTURES) + "/ui/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(LayoutFile, HeaderFieldsAndInitialState) {
    LayoutSource s;
    s.name = "Panel";
    s.first = 77;
    s.version = 2;
    s.width = 320;
    s.height = 240;
    s.layered = 1;
    s.texture = 5;
    s.bounds[0] = 1, s.bounds[1] = 2, s.bounds[2] = 3, s.bounds[3] = 4;
    for (int m = 0; m < 4; ++m)
        for (int k = 0; k < 4; ++k) s.masks[m][k] = uint8_t(10 * m + k);
    for (int c = 0; c < 5; ++c) s.colours[c][0] = uint8_t(c * 7), s.colours[c][1] = uint8_t(c + 1);
    LayoutSourceItem it;
    it.kind = kItemNumber;
    s.items.push_back(it);
    uiset set;
    ASSERT_EQ(set.ReadLayoutBytes(write_layout_file(s)), 1);
    EXPECT_EQ(set.firstWord, 77);
    EXPECT_EQ(set.count, 1);
    EXPECT_EQ(set.layered, 1);
    EXPECT_EQ(set.contentWidth, 320);
    EXPECT_EQ(set.contentHeight, 240);
    EXPECT_TRUE(same_rect(set.bounds, Rect{1, 2, 3, 4}));
    EXPECT_EQ(set.texturePreset, 5);
    EXPECT_EQ(set.name[0], 5);
    EXPECT_EQ(std::memcmp(set.name + 1, "Panel", 5), 0);
    for (int m = 0; m < 4; ++m)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(set.masks[m][k], 10 * m + k);
    const uint8_t later[4][4] = {{0, 5, 255, 255}, {0, 6, 255, 255}, {0, 7, 255, 255}, {0, 8, 255, 255}};
    EXPECT_EQ(std::memcmp(set.masks[4], later, 16), 0);
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(set.uiColours[c].alpha, 255) << "colour " << c;
        EXPECT_EQ(set.uiColours[c].red, c + 1);
    }
    EXPECT_EQ(set.currentState, 0);
    EXPECT_EQ(set.focus, -1);
    EXPECT_EQ(set.lastActed, -1);
    EXPECT_EQ(set.hovered, -1);
    EXPECT_EQ(set.drawMode, 1);
    EXPECT_EQ(set.typingLength, 0);
    EXPECT_EQ(set.items[0]->info.state, 1);
    EXPECT_EQ(set.items[0]->info.highlight, 0);
}


// The content size is the window's least size: a layout asking for more than
// the screen's work area (or less than nothing) gets what fits.
TEST(LayoutFile, TheContentSizeIsHeldWithinTheWorkArea) {
    struct Case {
        int16_t width, height;
        int16_t wantWidth, wantHeight;
    };
    // Without a display the main screen is 1920 x 1080.
    const Case cases[] = {{1282, 664, 1282, 664},
                          {8000, 8000, 1920, 1080},
                          {32767, 32767, 1920, 1080},
                          {-32768, -1, 0, 0}};
    for (const Case& c : cases) {
        LayoutSource s;
        s.version = 2;
        s.width = c.width;
        s.height = c.height;
        s.items.push_back(LayoutSourceItem{});
        uiset set;
        ASSERT_EQ(set.ReadLayoutBytes(write_layout_file(s)), 1);
        EXPECT_EQ(set.contentWidth, c.wantWidth) << c.width;
        EXPECT_EQ(set.contentHeight, c.wantHeight) << c.height;
    }
}
TEST(LayoutFile, RecordConversionTable) {
    struct Row {
        const char* what;
        int version;
        LayoutSourceItem in;
        int kind, scheme, variant, valueType, entries, classWord;
        int32_t command;
    };
    auto item = [](int kind, int variant, int scheme, int type, int entries, int32_t command) {
        LayoutSourceItem it;
        it.kind = kind, it.variant = variant, it.scheme = scheme, it.valueType = type, it.entries = entries;
        it.command = command;
        return it;
    };
    const Row rows[] = {
        {"kind 15 becomes a box and keeps its scheme", 2, item(15, 0, 5, 0, 0, 0), 0, 5, 0, 0, 0, 0, 0},
        {"kind 255 becomes a box", 2, item(255, 0, 4, 0, 0, 0), 0, 4, 0, 0, 0, 0, 0},
        {"a box of variant 0 takes scheme 2", 2, item(0, 0, 5, 0, 0, 0), 0, 2, 0, 0, 0, 0, 0},
        {"a box of variant 1 keeps its scheme", 2, item(0, 1, 5, 0, 0, 0), 0, 5, 1, 0, 0, 0, 0},
        {"radio buttons with 0 entries get 2", 2, item(7, 0, 3, 0, 0, 0), 7, 3, 0, 0, 2, 0, 0},
        {"radio buttons with 1 entry get 2", 2, item(7, 0, 3, 0, 1, 0), 7, 3, 0, 0, 2, 0, 0},
        {"radio buttons with 5 entries keep 5", 2, item(7, 0, 3, 0, 5, 0), 7, 3, 0, 0, 5, 0, 0},
        {"negative entries read as none, then 2", 2, item(7, 0, 3, 0, -3, 0), 7, 3, 0, 0, 2, 0, 0},
        {"negative entries of a pop-up read as 0", 2, item(8, 0, 3, 0, -3, 0), 8, 3, 0, 0, 0, 0, 0},
        {"multi-vector entries at least 2", 2, item(12, 0, 3, 0, 1, 0), 12, 3, 0, 0, 2, 0, 0},
        {"gradation: class word -1, entries at least 2", 2, item(13, 0, 3, 0, 0, 0), 13, 3, 0, 0, 2, -1, 0},
        {"version 1 number field, byte 5 = 7", 1, item(11, 7, 3, 0, 0, 0), 11, 3, 2, 1, 0, 0, 0},
        {"version 1 number field, byte 5 = -4", 1, item(11, 252, 3, 0, 0, 0), 11, 3, 255, -1, 0, 0, 0},
        {"version 1 editor, byte 5 = 6", 1, item(14, 6, 3, 0, 0, 0), 14, 3, 2, 0, 0, 0, 0},
        {"version 1 text keeps byte 5, type from it", 1, item(1, 5, 3, 0, 0, 0), 1, 3, 5, 2, 0, 0, 0},
        {"version 0 converts as version 1", 0, item(11, 7, 3, 0, 0, 0), 11, 3, 2, 1, 0, 0, 0},
        {"negative version converts as version 1", -3, item(14, 6, 3, 0, 0, 0), 14, 3, 2, 0, 0, 0, 0},
        {"version 2, byte 8 = 0xFF", 2, item(5, 9, 3, -1, 0, 0), 5, 3, 9, -1, 0, 0, 0},
        {"a text keeps no command", 2, item(1, 0, 3, 0, 0, 1234), 1, 3, 0, 0, 0, 0, 0},
        {"a text button keeps its command", 2, item(2, 0, 3, 0, 0, 1234), 2, 3, 0, 0, 0, 0, 1234},
        {"a picture button keeps its command", 2, item(4, 0, 3, 0, 0, -9), 4, 3, 0, 0, 0, 0, -9},
        {"a pop-up keeps no command", 2, item(8, 0, 3, 0, 0, 1234), 8, 3, 0, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        uiset set;
        const Read r = read_one(&set, row.in, row.version);
        const e_uiteminfos& info = r.item->info;
        EXPECT_EQ(info.kind, row.kind) << row.what;
        EXPECT_EQ(info.colourScheme, row.scheme) << row.what;
        EXPECT_EQ(info.displayVariant, row.variant) << row.what;
        EXPECT_EQ(r.record.valueType, row.valueType) << row.what;
        EXPECT_EQ(r.record.entries, row.entries) << row.what;
        EXPECT_EQ(info.classWord, row.classWord) << row.what;
        const int32_t command = row.kind == 2 || row.kind == 4 ? r.item->GetOpcode() : r.record.command;
        EXPECT_EQ(command, row.command) << row.what;
        EXPECT_EQ(info.state, 1) << row.what;
        EXPECT_EQ(info.highlight, 0) << row.what;
        EXPECT_EQ(info.cachedPicture, nullptr) << row.what;
    }
}

TEST(LayoutFile, NumberFieldsTakeTheirForcedLook) {
    for (int version : {1, 2}) {
        LayoutSourceItem it;
        it.kind = kItemNumber;
        std::memcpy(it.colour1, "\x01\x02\x03\x04", 4);
        std::memcpy(it.colour2, "\x05\x06\x07\x08", 4);
        it.style[1] = 9;
        uiset set;
        const Read r = read_one(&set, it, version);
        const normalcolor c1 = r.item->info.colour1, c2 = r.item->info.colour2;
        EXPECT_EQ(colour_word(c1), 0xFF000028u);
        EXPECT_EQ(colour_word(c2), 0xFFC0C0C0u);
        EXPECT_EQ(r.record.textStyle.family, 1);
    }
}

TEST(LayoutFile, TextsAreCutTo63AndFieldsEditTheirOwnText) {
    LayoutSourceItem it;
    it.kind = kItemEditText;
    it.text = std::string(200, 'x');
    uiset set;
    const Read r = read_one(&set, it);
    EXPECT_EQ(r.item->info.text[0], 63);
    auto* field = static_cast<uitem_editText*>(r.item);
    EXPECT_EQ(field->textPointer, field->info.text);
}

TEST(LayoutFile, NumberLimitsThatAreNotNumbersBecome0And1) {
    struct Row {
        int kind;
        float min, max;
        float wantMin, wantMax;
    };
    const float inf = INFINITY, nan = NAN;
    const Row rows[] = {
        {5, nan, inf, 0, 1}, {6, -inf, 2, 0, 2}, {11, 3, nan, 3, 1}, {12, nan, nan, 0, 1}, {13, 1, -inf, 1, 1},
    };
    for (const Row& row : rows) {
        LayoutSourceItem it;
        it.kind = row.kind;
        it.words[0] = word_of(row.min), it.words[1] = word_of(row.max);
        uiset set;
        const Read r = read_one(&set, it);
        EXPECT_EQ(kind_word_float(r.record.kindWord1), row.wantMin) << "kind " << row.kind;
        EXPECT_EQ(kind_word_float(r.record.kindWord2), row.wantMax) << "kind " << row.kind;
    }
    // Other kinds keep their words as they are.
    LayoutSourceItem box;
    box.kind = kItemCustom;
    box.words[0] = 0x7FC00000u;
    uiset set;
    EXPECT_EQ(read_one(&set, box).record.kindWord1, 0x7FC00000u);
}

TEST(LayoutFile, KindTableMatchesTheItemKinds) {
    struct Typed {
        const char* className;
        int leastEntries, classWord;
        bool keepsCommand, numberLook, editsOwnText;
    };
    // kind: class, entries raised to, class word, command kept, number look, own text
    const Typed typed[kItemKinds] = {
        {"uitem_Box", 0, 0, false, false, false},          {"uitem_text", 0, 0, false, false, false},
        {"uitem_textButton", 0, 0, true, false, false},    {"uitem_editText", 0, 0, false, false, true},
        {"uitem_pictButton", 0, 0, true, false, false},    {"uitem_scroller", 0, 0, false, false, false},
        {"uitem_checkbox", 0, 0, false, false, false},     {"uitem_radiobuttons", 2, 0, false, false, false},
        {"uitem_popmenu", 0, 0, false, false, false},      {"uitem_colorpop", 0, 0, false, false, false},
        {"uitem_custom", 0, 0, false, false, false},       {"uitem_number", 0, 0, false, true, false},
        {"uitem_multivector", 2, 0, false, false, false},  {"uitem_cgradation", 2, -1, false, false, false},
        {"uitem_xeditor", 0, 0, false, false, false},
    };
    for (int k = 0; k < kItemKinds; ++k) {
        const ItemKindRow& row = kItemKindTable[k];
        EXPECT_EQ(row.kind, k);
        EXPECT_STREQ(row.className, typed[k].className);
        EXPECT_EQ(row.leastEntries, typed[k].leastEntries) << k;
        EXPECT_EQ(row.classWord, typed[k].classWord) << k;
        EXPECT_EQ(row.keepsCommand, typed[k].keepsCommand) << k;
        EXPECT_EQ(row.numberLook, typed[k].numberLook) << k;
        EXPECT_EQ(row.editsOwnText, typed[k].editsOwnText) << k;
        EXPECT_EQ(row.numberLimits, k == 5 || k == 6 || k == 11 || k == 12 || k == 13) << k;
        EXPECT_EQ(row.dropsCommandData, k == kItemPopMenu) << k;
    }
}

TEST(LayoutFile, DamagedFilesAreRefusedAndLeaveTheContainerAsItWas) {
    const std::vector<uint8_t> good = fixture("demo.layout");
    ASSERT_GT(good.size(), kLayoutHeaderBytes);
    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> shortHeader(good.begin(), good.begin() + 139);
    std::vector<uint8_t> negative = good;
    negative[2] = 0xFF, negative[3] = 0xFE;
    std::vector<uint8_t> tooMany = good;
    tooMany[3] = uint8_t(tooMany[3] + 1);
    std::vector<uint8_t> cutRecord(good.begin(), good.end() - 1);
    const Row rows[] = {
        {"a header under 140 bytes", shortHeader},
        {"an empty file", {}},
        {"a negative item count", negative},
        {"more items than records", tooMany},
        {"a last record cut short", cutRecord},
    };
    for (const Row& row : rows) {
        uiset set;
        ASSERT_EQ(set.ReadLayoutBytes(good), 1);
        set.focus = 3;
        KV_clear_error();
        EXPECT_EQ(set.ReadLayoutBytes(row.bytes), 0) << row.what;
        EXPECT_FALSE(KV_last_error().empty()) << row.what;
        EXPECT_EQ(set.count, 36) << row.what;
        EXPECT_EQ(set.items.size(), 36u) << row.what;
        EXPECT_EQ(set.focus, 3) << row.what;
    }
    // A header alone is a layout without items.
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 140);
    headerOnly[2] = headerOnly[3] = 0;
    uiset set;
    EXPECT_EQ(set.ReadLayoutBytes(headerOnly), 1);
    EXPECT_EQ(set.count, 0);
}

TEST(LayoutFile, CreateReadsUIAndTheLayoutNumberFromTheResourcesFolder) {
    TempFolder folder;
    const FSRef saved = gAppInfos.resourcesFolder;
    gAppInfos.resourcesFolder = FSRef{folder.path().string()};
    const std::vector<uint8_t> good = fixture("demo.layout");
    folder.write("UI_128", good);
    std::vector<uint8_t> small(good.begin(), good.begin() + 140 + 120);
    small[2] = 0, small[3] = 1;
    folder.write("UI_7", small);
    FakeOwner owner;
    uiset set;
    EXPECT_EQ(set.Create(128, &owner), 1);
    EXPECT_EQ(set.count, 36);
    EXPECT_EQ(set.owner, &owner);
    EXPECT_EQ(set.Create(7, &owner), 1);
    EXPECT_EQ(set.count, 1);
    // A missing layout changes nothing.
    KV_clear_error();
    EXPECT_EQ(set.Create(9, &owner), 0);
    EXPECT_NE(KV_last_error().find("UI_9"), std::string::npos);
    EXPECT_EQ(set.count, 1);
    // A damaged one neither.
    folder.write("UI_10", std::vector<uint8_t>(good.begin(), good.begin() + 100));
    EXPECT_EQ(set.Create(10, &owner), 0);
    EXPECT_EQ(set.count, 1);
    gAppInfos.resourcesFolder = saved;
}

TEST(LayoutFile, SourceFileSourceRoundTrip) {
    std::ifstream in(std::string(KORVANE_TEST_FIXTURES) + "/../../tools/demo/demo.layout.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    LayoutSource source;
    std::string error;
    ASSERT_TRUE(parse_layout_source(text, &source, &error)) << error;
    const std::vector<uint8_t> file = write_layout_file(source);
    EXPECT_EQ(file, fixture("demo.layout"));
    LayoutSource back;
    ASSERT_TRUE(read_layout_source(file, &back, &error)) << error;
    const std::string printed = print_layout_source(back);
    EXPECT_EQ(printed, print_layout_source(source));
    LayoutSource again;
    ASSERT_TRUE(parse_layout_source(printed, &again, &error)) << error;
    EXPECT_EQ(write_layout_file(again), file);
    // Every kind, in order.
    uiset set;
    ASSERT_EQ(set.ReadLayoutBytes(file), 1);
    for (int k = 0; k < kItemKinds; ++k) EXPECT_EQ(set.items[size_t(k)]->info.kind, k);
}

TEST(LayoutFile, SourceErrorsNameTheirLine) {
    const char* bad[] = {
        "item kind 1\n",                                          // no layout statement
        "layout \"x\"\nitem kind 300\n",                          // kind out of byte range
        "layout \"x\"\nitem frame\n",                             // a field without its number
        "layout \"x\"\nitem colour1 1 2 3\n",                     // three bytes of four
        "layout \"x\"\nitem text \"open\n",                       // unclosed text
        "layout \"x\"\nwindow 3\n",                               // unknown statement
        "layout \"x\"\nmask 4 0 0 0 0\n",                         // only masks 0..3 are in the file
    };
    for (const char* text : bad) {
        LayoutSource s;
        std::string error;
        EXPECT_FALSE(parse_layout_source(text, &s, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// A 1,032-byte layout whose item claims 6682 × 6682 pixels with a drop
// shadow: drawn in its 200 × 120 window, the shadow is worked out for what
// the window shows (it once blurred a mask of the whole claim, for seconds).
TEST(LayoutFile, AHugeShadowedItemCostsWhatTheWindowShows) {
    const std::vector<uint8_t> bytes = fixture("shadow-blur-1032.layout");
    ASSERT_EQ(bytes.size(), 1032u);
    uiset set;
    ASSERT_TRUE(set.ReadLayoutBytes(bytes));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 120);
    cairo_t* ctx = cairo_create(surface);
    {
        ContextOwner owner(ctx);
        set.owner = &owner;
        const Rect whole = {0, 0, 120, 200};
        set.layoutRect = whole;
        const ShadowMaskBox box = shadow_mask_box(26, 40, 6682 - 26, 6682 - 40, 5.5, 5.0, 10, 9, 0, 0, 200, 120);
        EXPECT_LE(box.width, 200 + 2 * 9);
        EXPECT_LE(box.height, 120 + 2 * 9);
        // What the drawing itself worked out: a few masks of about the
        // window's size, never one of the whole claim (44 million pixels).
        const uint64_t before = shadow_mask_pixels();
        set.Draw(&whole);
        EXPECT_GT(shadow_mask_pixels(), before);  // the shadow was drawn
        EXPECT_LT(shadow_mask_pixels() - before, uint64_t(8 * (200 + 64) * (120 + 64)));
        set.owner = nullptr;
    }
    cairo_destroy(ctx);
    cairo_surface_destroy(surface);
}
