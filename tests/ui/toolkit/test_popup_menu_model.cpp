// String-list pop-up menus as records: entries by count, sub-menus and
// their limits, check marks and greys from the masks, value codes.
#include <gtest/gtest.h>

#include <map>

#include "ui/toolkit/popup_menu_model.h"

namespace {

using Lists = std::map<short, std::vector<std::string>>;

// Hands out texts the way build_popup_menu and popup_list_count ask for them, with indices counted
// from 1. An unknown list or an index outside 1 to its size answers false and leaves *out alone.
// The lambda holds the map by reference, so the map must outlive the reader.
StringListReader reader(const Lists& lists) {
    return [&lists](short list, short index, std::string* out) {
        auto it = lists.find(list);
        if (it == lists.end() || index < 1 || index > short(it->second.size())) return false;
        *out = it->second[size_t(index - 1)];
        return true;
    };
}

std::vector<std::string> texts(const PopMenuRecord& m) {
    std::vector<std::string> t;
    for (const auto& e : m.entries) t.push_back(e.text);
    return t;
}

}  // namespace

TEST(PopupMenuModel, EntriesByCountAndSign) {
    // Entry 1 of list 3 says "3" although four texts follow it, so the rows show that the count
    // argument decides how many entries are taken, not the stored number.
    const Lists lists{{3, {"3", "one", "two", "three", "four"}}, {4, {"x", "y"}}};
    struct Case { short list, count; std::vector<std::string> expected; };
    const Case cases[] = {
        {3, -3, {"one", "two", "three"}},         // entry 1 holds the count
        {3, 2, {"3", "one"}},                      // positive: from entry 1
        {3, -9, {"one", "two", "three", "four"}},  // only the entries present
        {4, -5, {"y"}},
        {99, -3, {}},                              // no such list: no menu
    };
    for (const Case& c : cases) {
        PopMenuRecord m;
        // The function answers true exactly when the row expects entries, so the empty row also
        // checks the false result.
        EXPECT_EQ(build_popup_menu(&m, reader(lists), c.list, c.count, nullptr, 0, 0), !c.expected.empty());
        EXPECT_EQ(texts(m), c.expected) << c.list << " " << c.count;
    }
}

TEST(PopupMenuModel, CountOfEntryOne) {
    const Lists lists{{1, {"3"}}, {2, {"abc"}}, {3, {"0"}}, {4, {"-2"}}, {5, {""}}, {6, {"99999999"}}, {7, {"40"}}};
    // Only a plain number in range counts: "abc", "0", "-2", the empty text and "99999999" all
    // give 0, while "40" gives 40.
    const int expected[] = {3, 0, 0, 0, 0, 0, 40};
    for (short list = 1; list <= 7; ++list) EXPECT_EQ(popup_list_count(reader(lists), list), expected[list - 1]) << list;
    EXPECT_EQ(popup_list_count(reader(lists), 8), 0);
}

TEST(PopupMenuModel, SubMenusAndTheirLimits) {
    Lists lists{{10, {"4", "Blur120_", "Glow180_", "Tone182_", "Plain"}},
                {120, {"2", "Soft", "Hard"}},
                {180, {"1", "never"}}};
    PopMenuRecord m;
    // The entry half counts from 0, so {120, 1} means the second text of list 120, "Hard".
    const PopMResult current{120, 1};
    ASSERT_TRUE(build_popup_menu(&m, reader(lists), 10, -4, &current, 0, 0));
    // The three digits and the underscore are cut from the text, as "Blur120_" becomes "Blur".
    // This holds for 180 and 182 too, though they get no sub-menu.
    EXPECT_EQ(texts(m), (std::vector<std::string>{"Blur", "Glow", "Tone", "Plain"}));
    ASSERT_TRUE(m.entries[0].subMenu);
    EXPECT_TRUE(m.entries[0].checked);  // the current choice lies in its sub-menu
    // List 180 does exist in the map, so its number is what refuses it, not a missing list.
    EXPECT_FALSE(m.entries[1].subMenu);  // 178 to 182 carry no sub-menu
    EXPECT_FALSE(m.entries[2].subMenu);
    const PopMenuRecord& sub = *m.entries[0].subMenu;
    EXPECT_EQ(sub.list, 120);
    EXPECT_EQ(texts(sub), (std::vector<std::string>{"Soft", "Hard"}));
    EXPECT_FALSE(sub.entries[0].checked);
    EXPECT_TRUE(sub.entries[1].checked);
    int16_t value = 0;
    // An answer is one more than the value it stands for, which leaves 0 free to mean that nothing
    // was chosen.
    ASSERT_TRUE(popup_value_of_answer(sub.entries[1].code, &value));
    EXPECT_EQ(value, 30721);  // 120 × 256 + 1
    EXPECT_EQ(PopMResult_of(value).subMenu, 120);
    EXPECT_EQ(PopMResult_of(value).entry, 1);
}

TEST(PopupMenuModel, SubMenuCyclesAndDepthEnd) {
    // 20 → 21 → 20 again: the list already on the path gets none.
    Lists lists{{20, {"1", "a021_"}}, {21, {"1", "b020_"}}};
    PopMenuRecord m;
    ASSERT_TRUE(build_popup_menu(&m, reader(lists), 20, -1, nullptr, 0, 0));
    ASSERT_TRUE(m.entries[0].subMenu);
    EXPECT_EQ(m.entries[0].subMenu->entries[0].text, "b");
    EXPECT_FALSE(m.entries[0].subMenu->entries[0].subMenu);

    // A chain 30 → 31 → … stops after eight levels; a list above 255 gets none.
    Lists chain;
    // The leading 0 makes the number three digits long, as in "n031_". Lists 30 to 44 could nest
    // fourteen sub-menus, so the depth limit ends the chain and not a lack of lists.
    for (short s = 30; s < 45; ++s) chain[s] = {"1", "n0" + std::to_string(s + 1) + "_"};
    chain[50] = {"1", "big300_"};
    chain[300] = {"1", "x"};
    ASSERT_TRUE(build_popup_menu(&m, reader(chain), 30, -1, nullptr, 0, 0));
    int depth = 0;
    // Counts the sub-menus below the top menu, not the top menu itself.
    for (const PopMenuRecord* at = &m; at->entries[0].subMenu; at = at->entries[0].subMenu.get()) ++depth;
    EXPECT_EQ(depth, kPopMenuDepth);
    ASSERT_TRUE(build_popup_menu(&m, reader(chain), 50, -1, nullptr, 0, 0));
    EXPECT_FALSE(m.entries[0].subMenu);
}

TEST(PopupMenuModel, MasksCoverEntriesOneToThirtyTwo) {
    Lists lists{{5, {"40"}}};
    for (int k = 1; k <= 40; ++k) lists[5].push_back("e" + std::to_string(k));
    PopMenuRecord m;
    // The first mask sets checks and the second greys, with bit 0 for the first entry shown. The
    // grey mask 5 has bits 0 and 2 set, which greys entries 0 and 2.
    ASSERT_TRUE(build_popup_menu(&m, reader(lists), 5, -40, nullptr, 0xFFFFFFFFu, 5));
    ASSERT_EQ(m.entries.size(), 40u);
    EXPECT_TRUE(m.entries[0].greyed);
    EXPECT_FALSE(m.entries[1].greyed);
    EXPECT_TRUE(m.entries[2].greyed);
    EXPECT_TRUE(m.entries[31].checked);
    EXPECT_FALSE(m.entries[32].checked);  // after the 32nd: never from the masks
    EXPECT_EQ(m.entries[2].code, 3);
}

TEST(PopupMenuModel, ValueCodes) {
    struct Case { int32_t value; uint32_t mask; };
    // Values 0 to 31 give the bit of that number, and anything else gives an empty mask, including
    // the sub-menu value 30721.
    const Case masks[] = {{0, 1u}, {31, 0x80000000u}, {32, 0}, {-1, 0}, {-200, 0}, {30721, 0}};
    for (const Case& c : masks) EXPECT_EQ(popup_check_mask(c.value), c.mask) << c.value;
    // As 16 bits, -1 is 0xFFFF, so both the sub-menu byte and the entry byte read 255.
    const PopMResult negative = PopMResult_of(-1);
    EXPECT_EQ(negative.subMenu, 255);
    EXPECT_EQ(negative.entry, 255);

    struct Answer { int32_t answer; bool chosen; int16_t value; };
    const Answer answers[] = {{0, false, 7}, {3, true, 2}, {128, true, 127}, {129, false, 7},
                              {120 * 256 + 2, true, 30721}, {-5, false, 7}};
    for (const Answer& a : answers) {
        // The 7 must survive a refused answer. 128 is the last top-level answer taken, giving 127,
        // and 129 is refused.
        int16_t v = 7;
        EXPECT_EQ(popup_value_of_answer(a.answer, &v), a.chosen) << a.answer;
        EXPECT_EQ(v, a.value) << a.answer;
    }
}

TEST(PopupMenuModel, ClosedText) {
    struct Case { std::string label, choice; int variant; std::string expected; };
    const Case cases[] = {
        {"Mode", "Soft", 0, "Mode : Soft"},
        {"M", "Soft", 0, "MSoft"},  // a one-character label runs into the text
        {"Mode", "Soft", -1, "Soft"},
        {std::string(40, 'a'), std::string(40, 'b'), 0, std::string(40, 'a') + " : " + std::string(19, 'b')},
    };
    // The last row keeps all 40 letters of the label, 3 for the separator and 19 of the choice, 62
    // characters in all. Variant -1 leaves the label out.
    for (const Case& c : cases) EXPECT_EQ(popup_closed_text(c.label, c.choice, c.variant), c.expected);
}
