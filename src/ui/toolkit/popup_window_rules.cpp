/*
 * Works out the sizes, layout, scrolling and answers of pop-up windows from plain numbers; the one
 * state kept here is a count of Escape presses. For a custom list, the bounded total and enlarged
 * size go into custom_list_layout. custom_list_scroll then reads that layout and moves an offset
 * owned by the caller, which custom_list_answer adds to the cell under the pointer.
 */
#include "ui/toolkit/popup_window_rules.h"

#include <algorithm>

#include "platform/app_infos.h"

Point popup_grid_cell(Rect item, short variant) {
    const int w = variant == 3 ? 200 : item.right - item.left + 1;
    const int h = item.bottom - item.top + 1;
    // Point takes v before h, so the height comes first. The clamp precedes the narrowing to 16
    // bits, which could otherwise wrap to a negative size.
    return {int16_t(std::clamp(h, 0, 32767)), int16_t(std::clamp(w, 0, 32767))};
}

bool popup_release_chooses_nothing(Point p, Point windowSize) {
    if (p.h < 0 || p.v < 0) return true;
    return p.h < windowSize.h && p.v >= windowSize.v;
}

bool popup_escape_held() { return gAppInfos.keys[kKeyEscape] != 0; }

namespace {
unsigned gEscapePresses = 0;
}  // namespace

void popup_note_escape_press() { ++gEscapePresses; }
unsigned popup_escape_presses() { return gEscapePresses; }

bool popup_release_keeps_open(double secondsSinceOpening) { return secondsSinceOpening < 0.3; }

// Negative entries count as 0; the lower bound can then never pass the upper one, which std::clamp
// requires.
int32_t custom_list_total(int32_t asked, short entries) { return std::clamp<int32_t>(asked, std::max<short>(entries, 0), 32767); }

Rect custom_list_cell(Rect asked) {
    Rect r = asked;
    if (r.right - r.left < 4) r.right = int16_t(std::min(r.left + 4, 32767));
    if (r.bottom - r.top < 4) r.bottom = int16_t(std::min(r.top + 4, 32767));
    return r;
}

short popup_mode_to_fit(short mode, short entries, short cellHeight, short height) {
    if ((mode != 1 && mode < 3) || entries < 1 || cellHeight < 1 || height < 1) return mode;
    const int columns = mode == 1 ? 1 : mode - 1;
    const int rowsThatFit = std::max(1, height / int(cellHeight));
    const int rows = (entries + columns - 1) / columns;
    if (rows <= rowsThatFit) return mode;
    // With 50 entries in mode 1, cells 20 high and 400 pixels, 20 rows fit, so 3 columns are
    // needed and the mode becomes 4. More rows than fit means that more columns are needed than
    // the mode has, so the result never has fewer.
    const int needed = (entries + rowsThatFit - 1) / rowsThatFit;
    return short(std::min(int(entries), needed) + 1);
}

Point custom_list_enlarged(Point asked, Point gridSize, Point screenSize) {
    // When the grid is larger than the screen, the grid's size wins.
    auto bound = [](int16_t a, int16_t low, int16_t high) { return int16_t(std::max(low, std::min(a, std::max(low, high)))); };
    return {bound(asked.v, gridSize.v, screenSize.v), bound(asked.h, gridSize.h, screenSize.h)};
}

CustomListLayout custom_list_layout(Point gridSize, Point enlarged, int32_t total, short entries) {
    CustomListLayout l;
    l.scrolling = total > entries;
    l.information = enlarged.v > gridSize.v;
    // Scrolling moves the information area down by 14. A grid 100 high, enlarged to 150, puts it
    // at 117 to 164, the lower strip at 169 and the window's height at 181.
    const int shift = l.scrolling ? 14 : 0;
    if (l.information)
        l.informationArea = {int16_t(gridSize.v + 3 + shift), 2, int16_t(enlarged.v + shift), int16_t(enlarged.h + 2)};
    if (!l.scrolling) {
        l.window = {int16_t(enlarged.v + 3), int16_t(enlarged.h + 3)};
        return l;
    }
    const int height = l.information ? enlarged.v : gridSize.v;
    l.gridTop = 2 + 16;
    l.window = {int16_t(std::min(height + 31, 32767)), int16_t(enlarged.h + 3)};
    l.lowerStrip = int16_t(std::min(height + 19, 32767));
    return l;
}

bool custom_list_scroll(const CustomListLayout& layout, int16_t v, short columns, short entries, int32_t total,
                        int32_t* offset, int32_t* current) {
    if (!layout.scrolling || columns < 1) return false;
    if (v < 14 && *offset >= columns) {
        *offset -= columns;
        *current -= columns;
        return true;
    }
    // Moves by whole rows, so the last step may show places past the total: 10 entries, 6 shown in
    // 3 columns, end at offset 6.
    if (v >= layout.lowerStrip && *offset + entries < total) {
        *offset += columns;
        *current += columns;
        return true;
    }
    return false;
}

bool custom_list_scrolls_at(const CustomListLayout& layout, int16_t v, short columns, short entries, int32_t total,
                            int32_t offset) {
    // The step runs on this local and on the by-value offset, so the caller's list does not move.
    int32_t current = 0;
    return custom_list_scroll(layout, v, columns, entries, total, &offset, &current);
}

int16_t custom_list_answer(short cellUnderPointer, int32_t offset, bool releaseChoosesNothing,
                           bool inInformationArea) {
    if (releaseChoosesNothing) return -1;
    if (inInformationArea) return kPopUpInformationArea;
    if (cellUnderPointer < 0) return -1;
    // Without the cap a large index would wrap to a negative number and read as no choice.
    return int16_t(std::min<int32_t>(cellUnderPointer + offset, 32767));
}
