// The rules of the grid and custom-list pop-up windows that do not need a
// window: cell sizes, the release rule, the quick-release rule, the custom
// list's layout with its scroll strips and information area, its scrolling
// and its answer.
#pragma once

#include <cstdint>

#include "ui/toolkit/item_records.h"

// The answer of a pop-up released in its information area.
inline constexpr int16_t kPopUpInformationArea = 4095;

// A grid pop-up's cell: the item's size + 1 each way; 200 wide for variant 3
// (pictures with texts).
Point popup_grid_cell(Rect item, short variant);

// True when a release at p (window coordinates) chooses nothing: left of or
// above the window, or below it within its width. To the right counts.
bool popup_release_chooses_nothing(Point p, Point windowSize);

// True while Escape is held: a pop-up run it reaches ends with no choice.
bool popup_escape_held();

// The platform layer counts each press of Escape, so that a press and
// release between two pointer events still ends a pop-up.
void popup_note_escape_press();
unsigned popup_escape_presses();

// Escape for one pop-up run: pressed since the run began, or held now.
class PopUpEscapeWatch {
public:
    PopUpEscapeWatch() : start_(popup_escape_presses()) {}
    bool escaped() const { return popup_escape_held() || popup_escape_presses() != start_; }

private:
    unsigned start_;
};

// A release this soon after opening leaves the window open until the next press.
bool popup_release_keeps_open(double secondsSinceOpening);

// The grid layout mode (Get_AutoBoxmatrix) for a list of `entries` cells of
// cellHeight that must stand within `height` pixels: a one-column list (1)
// or one of n columns (n + 1) gets as many columns as it needs to fit; the
// other modes, and lists that fit, keep theirs.
short popup_mode_to_fit(short mode, short entries, short cellHeight, short height);

// What the owner's procedure may ask for, brought into bounds: the total
// between entries and 32767, cells at least 4 × 4, the enlarged size
// between the grid's size and the screen's.
int32_t custom_list_total(int32_t asked, short entries);
Rect custom_list_cell(Rect asked);
Point custom_list_enlarged(Point asked, Point gridSize, Point screenSize);

struct CustomListLayout {
    bool scrolling = false;
    bool information = false;
    int16_t gridTop = 2;     // the grid's top edge in the window
    Point window{0, 0};      // the window's size
    Rect informationArea{0, 0, 0, 0};
    int16_t lowerStrip = 0;  // where the lower scroll strip begins (scrolling only)
};

// The layout for a grid of gridSize, the size the procedure enlarged it to,
// and total entries shown `entries` at a time.
CustomListLayout custom_list_layout(Point gridSize, Point enlarged, int32_t total, short entries);

// One scrolling step with the pointer at window height v: up one row in
// the top 14 pixels when a row is hidden above, down one row from the lower
// strip while entries are hidden below. True when the list moved.
bool custom_list_scroll(const CustomListLayout& layout, int16_t v, short columns, short entries, int32_t total,
                        int32_t* offset, int32_t* current);

// True when the pointer at window height v would scroll the list; while it
// is held there the list goes on scrolling at this pace.
bool custom_list_scrolls_at(const CustomListLayout& layout, int16_t v, short columns, short entries, int32_t total,
                            int32_t offset);
inline constexpr int kCustomListScrollMilliseconds = 50;

// The answer at the release: the cell under the pointer + offset; −1 by the
// release rule, and over no cell (scrolled or not); 4095 in the information area.
int16_t custom_list_answer(short cellUnderPointer, int32_t offset, bool releaseChoosesNothing,
                           bool inInformationArea);
