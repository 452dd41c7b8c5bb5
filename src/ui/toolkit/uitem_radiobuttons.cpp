// Radio groups on a 16-bit variable: entries laid out as a grid of cells,
// drawn as radio buttons with texts, framed pictures, one picture over an
// image of all choices, nothing, or a list of rounded rows.
#include <algorithm>
#include <cstring>

#include "colour/drawing.h"
#include "platform/string_list.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/interface_pictures.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/shared_item_drawing.h"
#include "ui/toolkit/uitem.h"

namespace {

// Radio groups divide their rectangle into a grid of cells and show one of them as chosen. Draw
// and Act both raise the entry count to the minimum and work the grid out afresh, so that what is
// painted and what is hit agree. While the button is down, the tracked cell replaces the stored
// value in Draw, and the variable is written once after the release. The display variant selects
// how the cells look, and in the rounded list the colour scheme selects the shape of each row.
constexpr int kLeastEntries = 2;

NumberRef short_variable(char* data) { return {data, kValueI16}; }

// The result is opaque whatever the alphas of the two colours, and halves are rounded down: 255
// and 100 give 177.
normalcolor average(normalcolor a, normalcolor b) {
    return {255, uint8_t((a.red + b.red) / 2), uint8_t((a.green + b.green) / 2), uint8_t((a.blue + b.blue) / 2)};
}

void paint_round_box(cairo_t* ctx, Rect r, normalcolor c) {
    const float colour[4] = {c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, c.alpha / 255.0f};
    QZ_paintRoundBox(ctx, FloatRect{float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top)}, 6,
                     colour);
}

}  // namespace

// The row drawing tests the procedure for null to choose between its own swatch and the
// procedure's, so it has to start out null.
uitem_chooser::uitem_chooser(const e_uiallinfos& rec) : uitem_number(rec) { procedure = nullptr; }

uitem_radiobuttons::uitem_radiobuttons(const e_uiallinfos& rec) : uitem_chooser(rec) {
    entries = std::max<int16_t>(entries, kLeastEntries);
}

// The count is stored as given. Draw and Act raise it later, so setting 1 still shows two cells.
void uitem_radiobuttons::SetEntries(short count) { entries = count; }

void uitem_radiobuttons::SetDefaults() {
    static const unsigned char text[] = "\005Radio";
    textStyle.placement = 0;
    info.colourScheme = 6;
    info.frameStyle = 0;
    info.placement = 1;
    info.rect.bottom = int16_t(info.rect.top + 34);
    std::memcpy(info.text, text, sizeof text - 1);
    entries = 2;
    procedure = nullptr;
}

// Frame styles below 6 use the full rectangle, the others what drauibounds leaves inside the
// frame. Nothing is cached, so a changed rectangle or entry count takes effect at the next call.
BoxArray uitem_radiobuttons::grid(uiset* set) {
    Rect area;
    if (info.frameStyle < 6) {
        set->getmaincolors(&info);
        area = info.rect;
    } else {
        area = set->drauibounds(&info, info.rect, info.frameStyle);
    }
    // One unit comes off each side: the default height of 34 leaves 32 for the cells.
    area = {int16_t(area.top + 1), int16_t(area.left + 1), int16_t(area.bottom - 1), int16_t(area.right - 1)};
    // Variant 0 always uses mode 1 and ignores the item's placement.
    const short mode = info.displayVariant == 0 ? 1 : short(info.placement);
    BoxArray g;
    Get_matrixParams(&g, mode, entries, area);
    return g;
}

// The text list of more than three columns runs column by column.
static bool by_columns(const uitem_radiobuttons* item, const BoxArray& g) {
    return item->info.displayVariant == 4 && g.columns > 3;
}

// Must choose its direction by the same test as hit, or a click would pick another cell than the
// one drawn there.
Rect uitem_radiobuttons::cell(const BoxArray& g, short i) const {
    Rect r;
    if (by_columns(this, g)) Get_matrixVBox(&r, &g, i);
    else Get_matrixBox(&r, &g, i);
    return r;
}

short uitem_radiobuttons::hit(const BoxArray& g, Point p) const {
    return by_columns(this, g) ? Hit_VmatrixBox(&g, p) : Hit_matrixBox(&g, p);
}

void Draw_RadioItem(uiset* set, e_uiteminfos* item, e_uitextinfos* style, Rect* cell, short listID, short index,
                    bool chosen) {
    cairo_t* ctx = set->context();
    if (!ctx || !cell) return;
    // Centres the 16-unit button in the cell's height: a cell from 10 to 40 has its middle at 25,
    // so the button runs from 17 to 33.
    const int16_t top = int16_t((cell->top + cell->bottom) / 2 - 8);
    EDraw_PictItem(set->owner, Rect{top, cell->left, int16_t(top + 16), int16_t(cell->left + 16)}, chosen ? -3 : -2,
                   nullptr, 0);
    unsigned char text[256];
    // Strings count from 1 and cells from 0, so cell 0 reads string 1. If the string can't be
    // read, the button drawn above stands without a text.
    if (!GetIndString(text, listID, short(index + 1))) return;
    Rect r = {cell->top, int16_t(cell->left + 16), cell->bottom, cell->right};
    normalcolor colour;
    if (chosen) colour = application_colour();
    else GetTextColor(&colour, set, item);
    if (!empty_rect(r)) EDrawText(ctx, text, &r, style, nullptr, colour);
}

void uitem_radiobuttons::DrawPictitem(uiset* set, BoxArray* g, short index, short framed, bool chosen) {
    uiPictStyle& style = set->pictStyle;
    style.state = uint8_t(set->GetAltHilit(chosen ? 1 : 0, info.colourScheme, info.state));
    style.maskFlag = info.transparency != 0 ? 1 : 0;
    const Rect r = cell(*g, index);
    // Only colour schemes below 3 give the chosen cell a different frame; in the others it shows
    // in the picture's state alone.
    const Rect inner = framed ? Draw_ArrayBounds(set->owner, &info, &set->workColours, r,
                                                 chosen && info.colourScheme < 3)
                              : r;
    const int res = info.resourceNumber;
    // Pictures count away from zero: 200 with index 2 gives 202, −200 gives −202. A resource of 0
    // counts downwards. Numbers beyond the 16-bit range draw nothing, since narrowing them would
    // wrap to another picture.
    const int picture = res > 0 ? res + index : res - index;
    if (picture >= -32768 && picture <= 32767) EDraw_PictItem(set->owner, inner, short(picture), &style, 1);
}

// The colour scheme paints the row's background and any icon or swatch, and moves textLeft past
// it. The text is drawn last, on top, in the same way for all schemes.
void uitem_radiobuttons::Draw_RadioTlistItem(uiset* set, Rect* cellRect, short index, signed char chosen) {
    cairo_t* ctx = set->context();
    if (!ctx || !cellRect) return;
    Rect c = *cellRect;
    int textLeft = c.left + 4;
    const int mid = (c.top + c.bottom) / 2;
    const normalcolor ui0 = set->uiColours[0];
    switch (info.colourScheme) {
        case 1: {
            c.right = int16_t(c.right - 1);
            paint_round_box(ctx, c, chosen ? info.colour1 : ui0);
            const Rect icon = {int16_t(mid - 7), c.left, int16_t(mid + 9), int16_t(c.left + 16)};
            uiPictStyle& style = set->pictStyle;
            style.hilitMode = 0;
            style.state = chosen ? 3 : 0;
            if (info.resourceNumber > 0)
                info.cachedPicture = EDraw_MemPictItem(ctx, icon, info.resourceNumber, &style, 0, info.cachedPicture);
            else
                EDraw_PictItem(set->owner, icon, info.resourceNumber, &style, 0);
            textLeft = icon.right + 1;
            break;
        }
        case 2: {
            normalcolor box = info.colour1;
            // In this scheme rows not chosen are painted halfway between the item's colour and the
            // first interface colour.
            if (!chosen) box = average(info.colour1, ui0);
            paint_round_box(ctx, c, box);
            const Rect swatch = {int16_t(mid - 8), int16_t(c.left + 2), int16_t(mid + 8), int16_t(c.left + 18)};
            if (!procedure) {
                paint_round_box(ctx, swatch, chosen ? application_colour() : info.colour1);
            } else {
                // The procedure is given the item record and no separate rectangle, so the swatch
                // stands in for info.rect during the call. Without putting the old one back, the
                // next grid would be laid out inside the swatch.
                const Rect saved = info.rect;
                info.rect = swatch;
                procedure(&info, reinterpret_cast<char*>(set->owner ? set->owner->window() : nullptr), index, nullptr);
                info.rect = saved;
            }
            textLeft = swatch.right + 1;
            break;
        }
        case 3: break;
        default: paint_round_box(ctx, c, chosen ? info.colour1 : ui0); break;
    }
    unsigned char text[256];
    // The number that picks the icon in scheme 1 names the string list here. A row without a
    // string keeps its background and icon.
    if (!GetIndString(text, info.resourceNumber, short(index + 1))) return;
    normalcolor colour;
    if (chosen) colour = application_colour();
    else GetTextColor(&colour, set, &info);
    Rect r = {c.top, int16_t(textLeft), c.bottom, c.right};
    if (!empty_rect(r)) EDrawText(ctx, text, &r, &textStyle, nullptr, colour);
}

void uitem_radiobuttons::DrawAllitems(uiset* set, BoxArray* g, short chosen) {
    switch (info.displayVariant) {
        case 0:
            for (short i = 0; i < entries; ++i) {
                Rect r = cell(*g, i);
                Draw_RadioItem(set, &info, &textStyle, &r, info.resourceNumber, i, i == chosen);
            }
            return;
        case 1:
            // The frames drawn by DrawPictitem take their colours from workColours, so the edge
            // has to be set before the first cell.
            set->workColours.edge = info.colour2;
            for (short i = 0; i < entries; ++i) DrawPictitem(set, g, i, 1, i == chosen);
            return;
        case 2:
            // A value naming no cell shows none.
            if (chosen >= 0 && chosen < entries) EDraw_PictItem(set->owner, cell(*g, chosen), info.resourceNumber,
                                                                 nullptr, 0);
            return;
        case 4:
            for (short i = 0; i < entries; ++i) {
                Rect r = cell(*g, i);
                Draw_RadioTlistItem(set, &r, i, i == chosen ? 1 : 0);
            }
            return;
        default: return;
    }
}

// The tracked cell comes before the variable, which is how a press shows its choice before
// anything is stored.
void uitem_radiobuttons::Draw(uiset* set) {
    if (!set->context() || empty_rect(info.rect)) return;
    entries = std::max<int16_t>(entries, kLeastEntries);
    BoxArray g = grid(set);
    // Without a variable no cell is chosen but the one being touched.
    const short chosen = tracking_ ? trackedCell_ : data ? short(short_variable(data).get()) : short(-1);
    DrawAllitems(set, &g, chosen);
}

void uitem_radiobuttons::Act(uiset* set, Point p) {
    entries = std::max<int16_t>(entries, kLeastEntries);
    const BoxArray g = grid(set);
    const Rect whole = info.rect;
    if (info.frameStyle > 5) set->DrawFlush(&whole);
    short current = data ? short(short_variable(data).get()) : short(-1);
    bool touched = false;
    Point at = p;
    // The body runs at least once, so the first point counts even when there is no owner to ask
    // about the button.
    do {
        const short under = hit(g, at);
        // In this loop continue jumps to the condition, so the button is still polled and the
        // point refreshed.
        if (under < 0) continue;
        touched = true;
        if (under == current) continue;
        current = under;
        tracking_ = true;
        trackedCell_ = under;
        // Redrawn only when the cell changes, and not in variant 3, which has nothing to draw.
        if (info.displayVariant != 3) set->DrawFlush(&whole);
    } while (set->owner && set->owner->ButtonTrue(&at));
    // Ends the override, so that later drawing reads the variable again.
    tracking_ = false;
    info.redrawPending = 1;
    set->invalidate(whole);
    // Released outside every cell: the last cell touched. A group without a
    // variable has nowhere to store it; one whose value names no cell keeps
    // it unless a cell was touched.
    if (data && touched) short_variable(data).set(current);
}
