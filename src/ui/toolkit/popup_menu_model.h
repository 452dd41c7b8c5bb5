// The string-list pop-up menu as a record the GTK side turns into a menu:
// texts, sub-menus, check marks and greyed entries, and the value codes
// that travel between the menu and the 16-bit variable of a pop-up item
// (sub-menu list × 256 + entry − 1, the sub-menu part 0 for the top list).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The entry to check: the sub-menu list (0 for the top list) and the
// 0-based entry.
struct PopMResult {
    uint8_t subMenu;
    uint8_t entry;
};

// Split from the variable's bits, never read through its memory.
PopMResult PopMResult_of(int16_t value);
// The check mask of a value: one bit for 0 ≤ value < 32, else none.
uint32_t popup_check_mask(int32_t value);

// Reads item `index` (1-based) of string list `list` as Mac Roman bytes;
// false when the item does not exist.
using StringListReader = std::function<bool(short list, short index, std::string* out)>;
// The reader over the shipped string lists (GetIndString).
StringListReader shipped_string_lists();

// The count in entry 1 of a list: decimal digits, at least 1; anything else
// (no entry, not a number, below 1) gives 0.
int popup_list_count(const StringListReader& read, short list);

struct PopMenuRecord;

struct PopMenuEntry {
    std::string text;  // Mac Roman, shown literally
    bool checked = false;
    bool greyed = false;
    // Menu number × 256 + item: what choosing this entry answers (the top
    // menu counts as 0).
    int32_t code = 0;
    std::unique_ptr<PopMenuRecord> subMenu;  // null when the entry has none
};

// An entry whose text is "-" (or "(-", greyed) is a dividing line: it keeps
// its place in the numbering but is drawn as a line and cannot be chosen.
inline bool popup_entry_is_separator(const PopMenuEntry& e) { return e.text == "-" || e.text == "(-"; }

struct PopMenuRecord {
    short list = 0;  // 0 for the top menu
    std::vector<PopMenuEntry> entries;
};

// Sub-menus nest at most this deep below the top menu.
inline constexpr int kPopMenuDepth = 8;

// Builds the menu of list `listId`: with count n < 0 entries 2 to |n| + 1
// (entry 1 holds the count), with n > 0 entries 1 to n, in both cases only
// the entries present. A text ending in three digits and '_' names a
// sub-menu list s (its four characters are not shown): lists 178 to 182,
// lists already on the path and lists deeper than kPopMenuDepth get none.
// current (may be null) names the entry to check; the masks check and grey
// entries 1 to 32. False (and an empty record) when there is no entry.
bool build_popup_menu(PopMenuRecord* out, const StringListReader& read, short listId, short count,
                      const PopMResult* current, uint32_t checkMask, uint32_t disableMask);

// What a menu answer (menu number × 256 + item, 0 for none) means for the
// variable: chosen for items 1 to 128, the value sub × 256 + item − 1.
bool popup_value_of_answer(int32_t answer, int16_t* value);

// The closed look's text: the label, " : " when the label has more than one
// character, then the choice, cut to 62 characters in all; variant −1 the
// choice alone.
std::string popup_closed_text(const std::string& label, const std::string& choice, int variant);
