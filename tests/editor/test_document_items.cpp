// The document window's layout and items: the shipped layout files are
// the ones their sources make, every item gets its command, procedure and
// variable, and hovering an item gives its help text and cursor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <iterator>
#include <string>
#include <vector>

#include "document_window_fixture.h"
#include "layout_tool.h"
#include "platform/four_char_code.h"
#include "platform/string_list.h"

namespace {

// Checks stored data against the code that uses it: layout files byte for byte, item wiring by
// address, hover texts row by row. Tests on the LaidOutWindow fixture use its open document, while
// the plain ones call free functions without it. Hovering is tested first as a function from an
// item number and a HoverFacts record to a text and cursor, then through Idle down to the help
// line's stored text. One regular expression serves the last two tests, on the hover texts and on
// the string files.
constexpr int32_t c(const char (&code)[5]) { return int32_t(fourcc(code)); }

// Binary mode keeps the bytes as stored, line ends included, which the byte comparison of layouts
// needs. A file that cannot be opened gives an empty string, not an error.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(DocumentLayoutFiles, TheShippedFilesAreMadeFromTheirSources) {
    for (const char* number : {"128", "1024", "1025", "1029", "1030", "1031", "1035", "1056", "1057", "1058", "1059", "1100", "1124"}) {
        SCOPED_TRACE(number);
        const std::string folder = resources_folder();
        LayoutSource source;
        std::string error;
        // A source that does not parse ends the whole test, since there is nothing to build from
        // it; a byte mismatch below is reported and the remaining numbers still run.
        ASSERT_TRUE(parse_layout_source(read_text(folder + "/layouts/" + number + ".layout.txt"), &source, &error))
            << error;
        const std::string shipped = read_text(folder + "/UI_" + number);
        const std::vector<uint8_t> made = write_layout_file(source);
        EXPECT_EQ(std::vector<uint8_t>(shipped.begin(), shipped.end()), made)
            << "remake it with korvane-layout make (see the source's first lines)";
    }
}

TEST_F(LaidOutWindow, EveryItemOfTheLayoutHasItsCommandProcedureAndVariable) {
    uiset* s = doc->items;
    ASSERT_EQ(s->count, kDocumentItems);
    const struct {
        short item;
        int32_t command;
    } commands[] = {
        {5, c("open")},  {6, c("sava")},  {7, c("rndS")},  {9, c("rndr")},  {10, c("evol")}, {11, 54},
        {12, 1179},      {17, 55},        {21, 59},        {22, 1164},      {23, 1170},      {27, 1185},
        {29, 1187},      {34, 1188},      {36, c("kf40")}, {37, c("kf42")}, {38, c("kf41")}, {40, c("o134")},
        {41, c("o136")}, {42, c("o135")}, {43, c("popt")}, {44, 1171},      {45, c("stis")}, {46, c("sted")},
        {50, c("o119")}, {53, c("o120")}, {54, c("pcur")}, {57, c("kply")}, {62, c("r115")}, {64, 1178},
        {65, c("rset")}, {66, c("zoOM")}, {68, c("o131")}, {69, 1169},
    };
    for (const auto& row : commands) {
        // The command is checked in both places, the function of the item number and the opcode
        // stored in the live item. Item 11 has to give 54 both ways.
        EXPECT_EQ(document_item_command(row.item), row.command) << row.item;
        EXPECT_EQ(s->Getuitem(row.item)->GetOpcode(), row.command) << "item " << row.item;
    }
    // Items that only move or show carry no command.
    for (short n : {0, 1, 2, 3, 48, 55, 56, 70, 71}) EXPECT_EQ(document_item_command(n), 0) << n;

    EXPECT_EQ(s->Getuitem(kItemRenderView)->procedure, &myMainViewProc);
    for (short n : {kItemKeyStrip, kItemTreeView, kItemShaderIcons})
        EXPECT_NE(s->Getuitem(n)->procedure, nullptr) << "item " << n;
    EXPECT_EQ(s->Getuitem(kItemTreeView)->info.displayVariant, 4);
    for (short k = 0; k < 3; ++k) {
        // Comparing addresses, not values, shows that the item is bound to the document's own
        // variable; a copy with an equal value would fail. With k = 1 the three lines pair item 25
        // with sliderValue[1], 31 with lockValue[1] and 14 with shadingColours[1].
        EXPECT_EQ(s->Getuitem(short(24 + k))->data, reinterpret_cast<char*>(&doc->sliderValue[k]));
        EXPECT_EQ(s->Getuitem(short(30 + k))->data, reinterpret_cast<char*>(&doc->lockValue[k]));
        EXPECT_EQ(s->Getuitem(short(13 + k))->data, reinterpret_cast<char*>(&gKorvaneWorld->shadingColours[k]));
    }
    EXPECT_EQ(s->Getuitem(kItemMode)->data, reinterpret_cast<char*>(&doc->modeValue));
    EXPECT_EQ(s->Getuitem(kItemOption)->data, reinterpret_cast<char*>(&doc->optionValue));
    EXPECT_EQ(s->Getuitem(kItemSoundTree)->data, reinterpret_cast<char*>(&gKorvaneWorld->soundMode));
    EXPECT_EQ(s->Getuitem(kItemRandomPathTime)->data, reinterpret_cast<char*>(&gKorvaneWorld->randomPathTime));
    EXPECT_EQ(s->Getuitem(kItemPalette)->data, reinterpret_cast<char*>(gKorvaneWorld->tables.palette.colours));
    EXPECT_EQ(s->Getuitem(kItemParameterOptions)->info.resourceNumber, 1260);
    EXPECT_EQ(s->Getuitem(kItemTreeBackdrop)->info.resourceNumber, 1320);
}

// The flags combine: item 8 keeps its movie text with Option alone or a sound tree alone, and
// turns to the sound file text when both are set. Item 33 gives three texts, for no modifier,
// Command and Option.
TEST(DocumentItemHover, TextsAndCursorsByItemModifiersAndDocument) {
    struct Row {
        short item;
        bool option, command, shift, control, soundTree;
        int keys;
        std::string text;
        short cursor;
    };
    unsigned char deleteText[256], similarText[256];
    GetIndString(deleteText, 143, 6);
    GetIndString(similarText, 133, 2);
    // GetIndString fills a Pascal string, with the length in byte 0 and the letters from byte 1,
    // so the length is passed instead of relying on a terminator.
    const std::string fromList143(reinterpret_cast<char*>(deleteText + 1), deleteText[0]);
    const std::string fromList133(reinterpret_cast<char*>(similarText + 1), similarText[0]);
    // An empty entry would make its row expect an empty text, and the row could then pass without
    // showing that the list was read.
    ASSERT_FALSE(fromList143.empty());
    ASSERT_FALSE(fromList133.empty());
    const Row rows[] = {
        {8, false, false, false, false, false, 0, "Save Quicktime Movie (x)", 0},
        {8, true, false, false, false, false, 0, "Save Quicktime Movie (x)", 0},
        {8, true, false, false, false, true, 0, "Save sound file (x)", 0},
        {8, false, false, false, false, true, 0, "Save Quicktime Movie (x)", 0},
        {9, true, false, false, false, true, 0, "Save sound file (x)", 0},
        {9, true, false, false, false, false, 0, "Save Picture", 0},
        {7, true, false, false, false, false, 0, "Full screen animation preview (a)", 0},
        {7, false, false, false, false, false, 0, "Render full screen (v) ", 0},
        {54, false, false, false, false, false, 0, "Edit Parameter", 0},
        {54, false, false, false, false, false, 2, "Keyframes Parameters ", 0},
        {33, false, false, false, false, false, 0, "Select keyframe", 0},
        {33, false, true, false, false, false, 0, "Replace keyframe", 132},
        {33, true, false, false, false, false, 0, "Delete keyframe", 134},
        {50, true, false, false, false, false, 0, "Delete colors", 134},
        {50, false, false, false, false, false, 0, "Choose colors", 0},
        {52, true, false, false, false, false, 0, "Gradient saturation", 131},
        {53, false, false, false, false, false, 0, "Gradient contrast", 131},
        {38, false, false, true, false, false, 0, "Clear All keyframes", 0},
        {16, false, false, false, false, true, 0, "Choose Sound mode", 0},
        {28, false, true, false, false, false, 0, "Ramp Parameter", 0},
        {28, false, false, false, true, false, 0, "Reset Parameter", 0},
        {25, false, false, false, true, false, 0, "Reset Parameter", 0},
        {25, false, false, false, false, false, 0, "the parameter", 0},
        {18, false, false, false, false, false, 0, fromList143, 0},
        {21, false, false, false, false, false, 0, fromList133, 0},
        {66, false, false, false, false, false, 0, "Zoom in/out", 131},
        {69, false, false, false, false, false, 0, "Animation & Camera Setup\xC9 (Ctrl+E)", 0},
        {64, false, false, false, false, false, 0, "Duration 0:24:00", 131},
        {70, true, false, false, false, false, 0, "", 0},
        {-1, false, false, false, false, false, 0, "", 0},
    };
    for (const Row& r : rows) {
        HoverFacts f;
        f.option = r.option;
        f.command = r.command;
        f.shift = r.shift;
        f.control = r.control;
        f.soundTree = r.soundTree;
        f.keyCount = r.keys;
        // 600 frames at 25 a second make 24 seconds with no frames over, hence the "Duration
        // 0:24:00" expected for item 64.
        f.frameCount = 600;
        f.frameRate = 25.0;
        f.parameterText = "the parameter";
        const ItemHover h = document_item_hover(r.item, f);
        EXPECT_EQ(h.text, r.text) << "item " << r.item;
        EXPECT_EQ(h.cursor, r.cursor) << "item " << r.item;
    }
    HoverFacts odd;
    odd.frameCount = 100;
    // Comparisons with NaN are false, so a test such as rate <= 0 does not catch it, and
    // converting NaN to an integer is undefined. The expected text is a zero duration although
    // there are 100 frames.
    odd.frameRate = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(document_item_hover(64, odd).text, "Duration 0:00:00");
}

TEST_F(LaidOutWindow, HoveringAnItemWritesTheHelpLine) {
    const Rect r = box(kItemEnvelopes);
    // The text depends on the key count: in the table above, item 54 reads "Edit Parameter" with
    // no keys and "Keyframes Parameters " with two.
    gKorvaneWorld->anim.keyCount = 0;
    doc->Idle(Point{int16_t(r.top + 2), int16_t(r.left + 2)});
    const unsigned char* line = doc->items->Getuitem(kItemHelpLine)->info.text;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(line + 1), line[0]), "Edit Parameter");
}

}  // namespace

namespace {

// True when the text names a key of another platform ("cmd-F", "⌘E",
// "Option-click") instead of Ctrl, Alt and Shift.
bool names_foreign_key(const std::string& text) {
    // The literal is raw, so the regex engine itself reads the hex escapes, the UTF-8 bytes of the
    // Command sign. After command, option or opt there must be a separator and then click, drag,
    // key or a single character that ends its word: "Option-click" matches, "Parameters options"
    // does not. Being static, the expression is compiled once for thousands of calls.
    static const std::regex foreign(R"((\bcmd\b|\xE2\x8C\x98|\b(command|option|opt)[-+ ](click|drag|key|[a-z0-9.](\b|$))))",
                                    std::regex::icase);
    return std::regex_search(text, foreign);
}

TEST(DocumentItemHover, EveryTextNamesTheKeysOfThisPlatform) {
    // The matcher is tried on known phrases first, because one that matched nothing would let the
    // loop below pass.
    ASSERT_TRUE(names_foreign_key("Mutations Dialog (cmd-F)"));
    ASSERT_TRUE(names_foreign_key("Option-click to delete"));
    ASSERT_FALSE(names_foreign_key("Parameters options"));
    // The range goes past both ends of the item numbers used above: 82 numbers by 32 flag sets
    // make 2624 texts.
    for (short item = -1; item <= 80; ++item)
        for (int bits = 0; bits < 32; ++bits) {
            HoverFacts f;
            // One bit per flag gives each combination once; bits = 17, for example, is Option with
            // a sound tree.
            f.option = bits & 1;
            f.command = bits & 2;
            f.shift = bits & 4;
            f.control = bits & 8;
            f.soundTree = bits & 16;
            const std::string text = document_item_hover(item, f).text;
            EXPECT_FALSE(names_foreign_key(text)) << "item " << item << ": " << text;
        }
    // The keys the help line names are those of the menu.
    EXPECT_NE(document_item_hover(10, {}).text.find("(Ctrl+F)"), std::string::npos);
    EXPECT_NE(document_item_hover(69, {}).text.find("(Ctrl+E)"), std::string::npos);
}

TEST(ShippedStringLists, NoEntryNamesTheKeysOfAnotherPlatform) {
    const std::filesystem::path folder = std::filesystem::path(resources_folder()) / "strings";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            EXPECT_FALSE(names_foreign_key(line)) << entry.path().filename() << ":" << n << ": " << line;
    }
    // Guards against a pass over an empty or nearly empty folder, where the loop would have
    // checked next to nothing: at least eleven entries are needed.
    EXPECT_GT(files, 10);
}

}  // namespace
