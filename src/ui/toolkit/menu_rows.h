// A program's menus as constant tables, answered through the menu-table
// procedure: item 0 is the menu (its row count and title), item n its row n.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "ui/toolkit/app_menus.h"
#include "ui/toolkit/program_messages.h"

struct MenuTextRow {
    int32_t command;
    const char* text;        // Mac Roman: \xC9 is the ellipsis
    int16_t modifiers = 0;   // held with the key besides Control (1 Shift)
};

struct MenuTextTable {
    const char* title;
    const MenuTextRow* rows;
    int16_t count;
};

template <size_t n>
constexpr MenuTextTable menu_table_of(const char* title, const MenuTextRow (&rows)[n]) {
    return {title, rows, int16_t(n)};
}

// One answer: the command and its text as a Pascal string, cut to the
// longest text an item holds.
inline void put_menu_item(AppMenus* m, int32_t command, const unsigned char* text, size_t length) {
    length = std::min<size_t>(length, kLongestItemText);
    m->itemCommand = command;
    m->itemText[0] = uint8_t(length);
    std::memcpy(m->itemText + 1, text, length);
}

inline void put_menu_item(AppMenus* m, int32_t command, const char* text) {
    put_menu_item(m, command, reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}

// Item 0 gives the row count and the title, items 1..count their rows;
// other items are left unanswered.
inline void answer_menu_table(AppMenus* m, const MenuTextTable& t, int16_t item) {
    if (item == 0) put_menu_item(m, t.count, t.title);
    else if (item >= 1 && item <= t.count) {
        put_menu_item(m, t.rows[item - 1].command, t.rows[item - 1].text);
        if (t.rows[item - 1].modifiers) m->itemModifiers = t.rows[item - 1].modifiers;
    }
}

// The answered row hands the document to an outside program: when that
// program is not installed here, its text says so (its command key kept),
// so the greyed item tells why it cannot be chosen.
inline void note_missing_program(AppMenus* m, OSType signature) {
    if (OutsideProgramInstalled(signature)) return;
    std::string text(reinterpret_cast<const char*>(m->itemText + 1), m->itemText[0]);
    const size_t n = text.size();
    const bool key = n >= 2 && text[n - 2] == '/';
    std::string name = text.substr(0, key ? n - 2 : n);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    name += " (not installed)";
    if (key) name.append(" ").append(text, n - 2, 2);
    put_menu_item(m, m->itemCommand, name.c_str());
}
