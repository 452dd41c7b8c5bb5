/*
 * Draws an entry of a pop-up list of names or the closed pop-up, and answers the list's request
 * for the entry size.
 */
#include "editor/dialogs/name_list_popup.h"

#include "ui/toolkit/edoc.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/shared_item_drawing.h"
#include "ui/toolkit/uitem.h"

namespace {

constexpr short kEntryWidth = 180, kEntryHeight = 18;
constexpr normalcolor kEntry{255, 0x33, 0x33, 0x33}, kEntryLit{255, 0, 0, 0x40};
constexpr normalcolor kClosedLit{255, 0x22, 0x22, 0x22}, kName{255, 0xAA, 0xAA, 0xAA};

// The background is filled before the name is tested, so an empty name still leaves a clean entry.
void draw_name(cairo_t* ctx, Rect r, normalcolor background, normalcolor colour, const unsigned char* name) {
    fill_rect(ctx, r, background);
    if (!name || name[0] == 0) return;
    e_uitextinfos style{12, 1, 1, 0};
    EDrawText(ctx, name, &r, &style, &background, colour);
}

}  // namespace

void name_list_entry(Edoc* window, uitem* item, Rect* r, short message, const unsigned char* name) {
    if (!r || !item) return;
    // Answered before a context is needed, so it works without a window. A rectangle at top 40,
    // left 10 gets bottom 58 and right 190.
    if (message == 7) {
        *r = Rect{r->top, r->left, int16_t(r->top + kEntryHeight), int16_t(r->left + kEntryWidth)};
        item->info.placement = 1;
        return;
    }
    cairo_t* ctx = window ? window->context() : nullptr;
    if (!ctx) return;
    if (message == 1 || message == 6) {
        // Starting one pixel lower fills 17 of the 18 rows and leaves a line between entries.
        const Rect e{int16_t(r->top + 1), r->left, r->bottom, r->right};
        draw_name(ctx, e, message == 6 ? kEntryLit : kEntry, message == 6 ? application_colour() : kName, name);
    } else if (message == 8) {
        const bool lit = item->info.highlight > 0;
        const Rect e{int16_t(r->top + 2), int16_t(r->left + 2), int16_t(r->bottom - 2), int16_t(r->right - 2)};
        draw_name(ctx, e, lit ? kClosedLit : kEntry, lit ? application_colour() : kName, name);
    }
}
