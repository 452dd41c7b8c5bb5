/*
 * Turns string lists into a tree of menu records, and menu answers back into 16-bit values.
 * build_popup_menu reads the top list and passes its texts to fill_entry; a text naming another
 * list leads to build_sub_menu, which calls fill_entry again. The path vector travels through this
 * recursion and ends it, holding the lists from the top down to the one being built.
 */
#include "ui/toolkit/popup_menu_model.h"

#include <algorithm>

#include "platform/string_list.h"

PopMResult PopMResult_of(int16_t value) {
    // Through uint16_t, because a sub-menu list above 127 makes the value negative: −14334 is
    // 0xC802 and splits into list 200, entry 2.
    const auto bits = static_cast<uint16_t>(value);
    return {static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits & 255)};
}

uint32_t popup_check_mask(int32_t value) { return value >= 0 && value < 32 ? uint32_t(1) << value : 0; }

StringListReader shipped_string_lists() {
    return [](short list, short index, std::string* out) {
        // A Pascal string: the length byte comes first, so 256 bytes hold the longest text of 255
        // characters.
        unsigned char text[256];
        if (!GetIndString(text, list, index)) return false;
        out->assign(reinterpret_cast<const char*>(text + 1), text[0]);
        return true;
    };
}

int popup_list_count(const StringListReader& read, short list) {
    std::string text;
    // Five digits at most keep n below 100000, so the sum below cannot overflow; the cap then
    // makes it fit a short.
    if (!read(list, 1, &text) || text.empty() || text.size() > 5) return 0;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return std::min(n, 32767);
}

namespace {

// The sub-menu list a text names by its ending "NNN_", or 0.
int sub_list_of(const std::string& text) {
    // "Size012_" gives 12. With exactly four characters the whole text is the marker, and the
    // entry's shown text becomes empty.
    const size_t n = text.size();
    if (n < 4 || text[n - 1] != '_') return 0;
    int s = 0;
    for (size_t k = n - 4; k < n - 1; ++k) {
        if (text[k] < '0' || text[k] > '9') return 0;
        s = s * 10 + (text[k] - '0');
    }
    return s == 0 ? -1 : s;  // "000_" is a marker with no list
}

bool sub_menu_allowed(int s, const std::vector<short>& path) {
    // A list above 255 could not be told apart in the value's sub-menu byte.
    if (s <= 0 || s > 255 || (s >= 178 && s <= 182)) return false;
    // The path already holds the top list, so its size is 1 for the first sub-menu level and 8 for
    // the eighth, the last one allowed.
    if (static_cast<int>(path.size()) > kPopMenuDepth) return false;
    return std::find(path.begin(), path.end(), static_cast<short>(s)) == path.end();
}

void build_sub_menu(PopMenuRecord* menu, const StringListReader& read, short s, const PopMResult* current,
                    std::vector<short>& path);

// Fills one entry from its text; item is its 1-based place in its menu.
void fill_entry(PopMenuEntry* entry, std::string text, short menuNumber, int item, const StringListReader& read,
                const PopMResult* current, std::vector<short>& path) {
    // Item 3 of list 12 gets 12 × 256 + 3 = 3075, which popup_value_of_answer turns into the value
    // 3074.
    entry->code = menuNumber * 256 + item;
    const int s = sub_list_of(text);
    // The −1 of "000_" also loses its four characters here, but gets no sub-menu.
    if (s != 0) {
        text.resize(text.size() - 4);
        if (s > 0 && sub_menu_allowed(s, path)) {
            entry->subMenu = std::make_unique<PopMenuRecord>();
            build_sub_menu(entry->subMenu.get(), read, static_cast<short>(s), current, path);
        }
        if (menuNumber == 0 && current && s > 0 && current->subMenu == s) entry->checked = true;
    }
    entry->text = std::move(text);
}

void build_sub_menu(PopMenuRecord* menu, const StringListReader& read, short s, const PopMResult* current,
                    std::vector<short>& path) {
    menu->list = s;
    path.push_back(s);
    // Entry 1 of a sub-menu list holds its count, so item 1 is read from entry 2.
    const int count = popup_list_count(read, s);
    for (int item = 1; item <= count; ++item) {
        std::string text;
        if (!read(s, static_cast<short>(item + 1), &text)) break;
        PopMenuEntry entry;
        fill_entry(&entry, std::move(text), s, item, read, current, path);
        if (current && current->subMenu == s && current->entry + 1 == item) entry.checked = true;
        menu->entries.push_back(std::move(entry));
    }
    // Popped so that a sibling entry may name the same list again; only a list inside itself is
    // refused.
    path.pop_back();
}

}  // namespace

bool build_popup_menu(PopMenuRecord* out, const StringListReader& read, short listId, short count,
                      const PopMResult* current, uint32_t checkMask, uint32_t disableMask) {
    out->list = 0;
    out->entries.clear();
    const int n = count < 0 ? -int(count) : count;
    // A count of −5 reads entries 2 to 6 and still numbers them 1 to 5, so codes and masks do not
    // depend on the sign.
    const int first = count < 0 ? 2 : 1;
    std::vector<short> path{listId};
    for (int i = 1; i <= n; ++i) {
        std::string text;
        if (!read(listId, static_cast<short>(first + i - 1), &text)) break;
        PopMenuEntry entry;
        // Asked before fill_entry takes the text away.
        const bool namesSub = sub_list_of(text) != 0;
        fill_entry(&entry, std::move(text), 0, i, read, current, path);
        if (!namesSub && current && current->subMenu == 0 && current->entry == i - 1) entry.checked = true;
        // Shifting a 32-bit one by 32 or more is undefined, so later entries must not reach the
        // masks.
        if (i <= 32) {
            if (checkMask & (uint32_t(1) << (i - 1))) entry.checked = true;
            if (disableMask & (uint32_t(1) << (i - 1))) entry.greyed = true;
        }
        out->entries.push_back(std::move(entry));
    }
    return !out->entries.empty();
}

bool popup_value_of_answer(int32_t answer, int16_t* value) {
    const int32_t item = answer & 255;
    const int32_t sub = (answer >> 8) & 255;
    if (answer <= 0 || item < 1 || item > 128) return false;
    *value = static_cast<int16_t>(sub * 256 + item - 1);
    return true;
}

std::string popup_closed_text(const std::string& label, const std::string& choice, int variant) {
    if (variant < 0) return choice.substr(0, 62);
    std::string text = label;
    if (label.size() > 1) text += " : ";
    text += choice;
    if (text.size() > 62) text.resize(62);
    return text;
}
