// The document window's own pop-ups: the parameters-options menu, the
// structure presets' list procedure, and the mode lists the mode pop-up
// reads with their count.
#include <gtest/gtest.h>

#include <map>
#include <vector>
#include <string>

#include "editor/document_popups.h"
#include "ui/toolkit/popup_menus.h"
#include "ui/toolkit/uitem.h"

namespace {

// What the last menu checked, entry by entry.
std::vector<bool> gChecked;
int32_t gAnswer = 0;

// Runs in place of a real pop-up once set_popup_menu_runner has installed it: it notes each
// entry's check mark in order, then returns gAnswer as the item picked. gChecked is emptied first,
// so it holds the marks of one menu only.
int32_t answer_menu(const PopMenuRecord& menu) {
    gChecked.clear();
    for (const PopMenuEntry& e : menu.entries) gChecked.push_back(e.checked);
    return gAnswer;
}

}  // namespace

TEST(DocumentPopUps, TheParameterOptionsMenuChecksTheOptionAndAnswersItsItem) {
    set_popup_menu_runner(answer_menu);
    // Options count from 0 and answers from 1. In the row {3, 5, 5} the fourth entry must carry
    // the check while item 5 comes back as 5; an answer of 0 comes back as 0.
    const struct {
        short option;
        int32_t answer;
        short want;
    } rows[] = {{0, 1, 1}, {3, 5, 5}, {4, 7, 7}, {2, 0, 0}};
    for (const auto& r : rows) {
        gAnswer = r.answer;
        EXPECT_EQ(parameter_options_menu(nullptr, r.option), r.want) << r.option;
        ASSERT_EQ(gChecked.size(), 7u);
        for (size_t k = 0; k < 7; ++k) EXPECT_EQ(gChecked[k], int(k) == r.option) << r.option << " " << k;
    }
    set_popup_menu_runner(nullptr);
}

TEST(DocumentPopUps, ModeListsReadTheirCountWhereTheyHoldTheNameOfTheirModes) {
    const std::map<short, std::vector<std::string>> lists = {
        {2101, {"Math tools", "x - y", "y - x", "x * y"}},  // a mode list with its name first
        {4403, {"2", "Branching", "Bushy", "never read"}},  // a mode list with its count
        {133, {"Split", "Add Similar"}},                    // not a mode list
    };
    // The inner reader counts entries from 1 and answers false, leaving the text alone, for an
    // unknown list or an index past its end.
    const StringListReader read = mode_lists_counted([&](short list, short index, std::string* out) {
        auto it = lists.find(list);
        if (it == lists.end() || index < 1 || size_t(index) > it->second.size()) return false;
        *out = it->second[size_t(index - 1)];
        return true;
    });
    // List 2101 holds its name and three modes, so entry 1 reads "3"; list 4403 already begins
    // with "2", which stands although three strings follow it. List 133 keeps its first string.
    const struct {
        short list, index;
        bool found;
        const char* text;
    } rows[] = {
        {2101, 1, true, "3"}, {2101, 2, true, "x - y"}, {4403, 1, true, "2"},
        {133, 1, true, "Split"}, {3101, 1, false, ""},
    };
    for (const auto& r : rows) {
        std::string text;
        EXPECT_EQ(read(r.list, r.index, &text), r.found) << r.list << " " << r.index;
        if (r.found) {
            EXPECT_EQ(text, r.text) << r.list << " " << r.index;
        }
    }
    EXPECT_EQ(popup_list_count(read, 2101), 3);
}

TEST(DocumentPopUps, ThePresetsEntriesAre192By18InTwoColumns) {
    e_uiallinfos record{};
    uitem item(record);
    // Right and bottom start at 0, so the 192 by 18 measured below can only come from the
    // procedure.
    Rect cell{100, 50, 0, 0};
    myPresetsPop(nullptr, &item, &cell, 0, 7, nullptr);
    EXPECT_EQ(cell.bottom - cell.top, 18);
    EXPECT_EQ(cell.right - cell.left, 192);
    EXPECT_EQ(int8_t(item.info.placement), -3);
}
