// Pop-up items: the closed look by display variant, and on a click a
// string-list menu, a grid of pictures or a custom list drawn by the
// owner's procedure, each writing the choice into the bound 16-bit variable.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "effects/effect_catalogue.h"
#include "platform/app_infos.h"
#include "ui/toolkit/cell_grid.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/interface_pictures.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/popup_menus.h"
#include "ui/toolkit/popup_window_rules.h"
#include "ui/toolkit/screen_devices.h"
#include "ui/toolkit/shared_item_drawing.h"
#include "ui/toolkit/temp_window.h"
#include "ui/toolkit/uitem.h"

namespace {

// These pop-up items draw a closed look, open a menu on a click and turn the result into a 16-bit
// value. The signed display variant decides the path in both Draw and Act: string list, grid of
// pictures, or list painted by the item's procedure. The two window menus share one course: size a
// grid, show a temporary window, paint the cells, then follow the pointer until release or escape.
// A negative result from them means no choice, and Act then leaves the bound variable alone.
// DirectPopUp opens the same menus for a caller's variable through a short-lived item.
PopUpMenuRunner gMenuRunner = nullptr;

// Display variants are signed: 255 is −1.
int variant_of(const e_uiteminfos& info) { return int8_t(info.displayVariant); }

// The sum is clamped before it is narrowed to 16 bits: 32000 + 1000 stays at 32767 instead of
// wrapping to a negative position. Without a window the point is returned unchanged, so it is then
// taken as global already.
Point to_screen(const uiset* set, Point p) {
    Edoc* window = set->owner ? set->owner->window() : nullptr;
    if (!window) return p;
    return {int16_t(std::clamp(p.v + window->windowTop, -32768, 32767)),
            int16_t(std::clamp(p.h + window->windowLeft, -32768, 32767))};
}

bool inside(Point p, Rect r) { return r.top <= p.v && p.v < r.bottom && r.left <= p.h && p.h < r.right; }

// Cells count away from zero, so resource 100 with cell 3 gives 103, while −100 gives −103. At the
// ends of the 16-bit range the last number repeats instead of wrapping round.
short picture_of_cell(short resource, int i) {
    const int n = resource >= 0 ? resource + i : resource - i;
    return short(std::clamp(n, -32768, 32767));
}

}  // namespace

void set_popup_menu_runner(PopUpMenuRunner runner) { gMenuRunner = runner; }

// The reader is made on the first call and handed out by reference, so assigning to the result
// changes the lists for every later lookup through this function.
StringListReader& popup_string_lists() {
    static StringListReader reader = shipped_string_lists();
    return reader;
}

// Returns 0 for no choice: a count of zero, a menu that can't be built, no runner set, or an
// answer outside 1 to 65535. Answers from 32768 up come back as negative shorts, so callers must
// cast to uint16_t before reading them.
short DoPopUpDirectMenu(short listID, short count, const PopMResult* current, unsigned long checkMask,
                        unsigned long disableMask) {
    PopMenuRecord menu;
    if (count == 0 || !build_popup_menu(&menu, popup_string_lists(), listID, count, current, uint32_t(checkMask),
                                        uint32_t(disableMask)))
        return 0;
    const int32_t answer = gMenuRunner ? gMenuRunner(menu) : 0;
    return answer > 0 && answer < 65536 ? short(uint16_t(answer)) : 0;
}

// The record's kindWord2 is kept as the disable mask, which Act hands to the string-list menu.
// ActDirect passes 0 in its place.
uitem_popmenu::uitem_popmenu(const e_uiallinfos& rec)
    : uitem_text(rec),
      entries(rec.entries),
      kindByte1(rec.kindByte1),
      kindByte2(rec.kindByte2),
      kindWord1(rec.kindWord1),
      disableMask(rec.kindWord2) {}

void uitem_popmenu::SetDefaults() {
    // The leading \012 is octal for 10, the length byte of the ten letters that follow. The copy
    // takes eleven bytes and leaves out the closing zero.
    static const unsigned char text[] = "\012PopUpMenus";
    info.frameStyle = 2;
    info.rect = Rect{info.rect.top, info.rect.left, int16_t(info.rect.top + 16), int16_t(info.rect.left + 128)};
    std::memcpy(info.text, text, sizeof text - 1);
}

// Copying the bytes puts no alignment demand on the char pointer. An unbound item reads as 0.
int16_t uitem_popmenu::value() const {
    int16_t v = 0;
    if (data) std::memcpy(&v, data, sizeof v);
    return v;
}

void uitem_popmenu::Draw_textpopItem(uiset* set, Rect* inner, short v) {
    cairo_t* ctx = set->context();
    if (!ctx || empty_rect(*inner)) return;
    // In any state but 1, the face colour at alpha 102 of 255 is laid over what is already there,
    // and neither text nor arrow is drawn. Scheme 6 skips even that veil.
    if (info.state != 1) {
        if (info.colourScheme != 6) fill_rect(ctx, *inner, normalcolor{102, set->workColours.face.red,
                                                                         set->workColours.face.green,
                                                                         set->workColours.face.blue});
        return;
    }
    BeginClip(ctx, inner);
    // A length-prefixed string: byte 0 holds the length, which is why list texts are cut to 255
    // bytes to fit the 256.
    unsigned char choice[256] = {0};
    const PopMResult code = PopMResult_of(v);
    // A code without a submenu is a plain entry of the string list. Value 0 reads string 2 and
    // value 3 reads string 5, so string 1 never shows as a choice; a negative value leaves the
    // choice empty. Other codes get their name from the effect catalogue.
    if (code.subMenu == 0) {
        std::string text;
        if (v >= 0 && popup_string_lists()(info.resourceNumber, short(v + 2), &text)) {
            choice[0] = uint8_t(std::min<size_t>(text.size(), 255));
            std::memcpy(choice + 1, text.data(), choice[0]);
        }
    } else {
        CIFilter_GetFilterEffectName(code.subMenu, code.entry, choice);
    }
    normalcolor colour;
    if (info.highlight > 0) colour = application_colour();
    else GetTextColor(&colour, set, &info);
    const std::string label(reinterpret_cast<const char*>(info.text + 1), info.text[0]);
    const std::string shown = popup_closed_text(label, std::string(reinterpret_cast<const char*>(choice + 1), choice[0]),
                                                variant_of(info));
    unsigned char text[64];
    text[0] = uint8_t(shown.size());
    std::memcpy(text + 1, shown.data(), shown.size());
    normalcolor background = set->workColours.face;
    EDrawText(ctx, text, inner, &textStyle, info.colourScheme == 6 ? nullptr : &background, colour);
    const normalcolor edge = set->workColours.edge;
    // Each channel lies halfway between text and edge colour: 255 and 101 give 178.
    const normalcolor arrow{255, uint8_t((colour.red + edge.red) / 2), uint8_t((colour.green + edge.green) / 2),
                            uint8_t((colour.blue + edge.blue) / 2)};
    // The arrow's box is moved down by four and so reaches below the inner area; the clip begun
    // above cuts off whatever falls there.
    Draw_DownArrow(ctx, Rect{int16_t(inner->top + 4), int16_t(inner->right - 9), int16_t(inner->bottom + 4), inner->right},
                   info.frameStyle, arrow);
    EndClip(ctx);
}

void uitem_popmenu::Draw(uiset* set) {
    cairo_t* ctx = set->context();
    if (!ctx || empty_rect(info.rect) || info.state == 2) return;
    Rect inner = set->drauibounds(&info, info.rect, info.frameStyle);
    const short v = value();
    const int variant = variant_of(info);
    uiPictStyle& style = set->pictStyle;
    // Variant 255 arrives here as −1 and so takes the text look along with 0.
    if (variant <= 0) {
        Draw_textpopItem(set, &inner, v);
    } else if (variant == 1) {
        style.state = uint8_t(set->GetAltHilit(info.highlight, info.colourScheme, info.state));
        EDraw_PictItem(set->owner, inner, info.resourceNumber, &style, 0);
    } else if (variant == 4) {
        if (procedure) {
            // The procedure gets a copy of the rectangle, so changing it can't move the item.
            Rect r = info.rect;
            listProc()(set->owner ? set->owner->window() : nullptr, this, &r, v, 8, nullptr);
        }
        const normalcolor colour = info.highlight > 0 ? application_colour() : normalcolor{255, 170, 170, 170};
        Draw_DownArrow(ctx, Rect{int16_t(info.rect.top + 4), int16_t(info.rect.right - 9), int16_t(info.rect.bottom + 4),
                                 info.rect.right},
                       info.frameStyle, colour);
    } else {
        style.state = uint8_t(set->GetAltHilit(info.highlight, info.colourScheme, info.state));
        // The closed look is the picture of the current value: resource 500 with value 2 shows
        // 502, the same picture that cell 2 has in the opened grid.
        EDraw_PictItem(set->owner, inner, picture_of_cell(info.resourceNumber, v), &style, 0);
    }
}

// Without a bound variable the click does nothing at all. Otherwise each branch sets chosen and
// result, and the common end stores the value or reports that nothing was chosen.
void uitem_popmenu::Act(uiset* set, Point p) {
    if (!data) return;
    const int16_t v = value();
    const int variant = variant_of(info);
    bool chosen = false;
    int16_t result = v;
    // The flush puts the lit look on the screen before the menu takes over the pointer.
    auto light = [&] {
        info.highlight = 1;
        set->Drawuitemptr(this);
        if (set->owner) set->owner->flush();
    };
    if (variant <= 1) {
        // In state 0 no menu opens, and the click ends as one that chose nothing.
        if (info.state != 0) {
            light();
            const int count = popup_list_count(popup_string_lists(), info.resourceNumber);
            const PopMResult current = PopMResult_of(v);
            const short answer = DoPopUpDirectMenu(info.resourceNumber, short(-count), &current,
                                                   popup_check_mask(v), disableMask);
            // The cast undoes the narrowing of the answer: 40000 comes back as −25536 and is read
            // as 40000 again.
            chosen = popup_value_of_answer(uint16_t(answer), &result);
        }
    } else if (variant == 4) {
        light();
        set->getmaincolors(&info);
        if (procedure) {
            const short r = UserPopUpDlog(set, &info.rect, Point{int16_t(p.v + 8), int16_t(p.h + 8)},
                                          info.resourceNumber, v, 4, set->optionClick);
            chosen = r >= 0;
            result = r;
        }
    } else {
        // Points hold v before h. The grid opens level with the item's top, eight to the right of
        // the click; with command and option both held it opens eight below the click instead.
        Point corner{info.rect.top, int16_t(p.h + 8)};
        if (gAppInfos.commandKey && gAppInfos.optionKey) corner.v = int16_t(p.v + 8);
        info.highlight = 1;
        set->getmaincolors(&info);
        const short r = PopUpDlog(set, &info.rect, corner, info.resourceNumber, v, short(variant), set->optionClick);
        chosen = r >= 0;
        result = r;
    }
    // Only a real choice touches the variable. Otherwise lastActed becomes −1, so the owner's set
    // no longer names an item as the last one acted on.
    if (chosen) std::memcpy(data, &result, sizeof result);
    else set->lastActed = -1;
    info.highlight = 0;
    set->invalidate(info.rect);
    info.redrawPending = 1;
}

// Returns the cell lit last, or −1 after escape or a release that chooses nothing. The by-value
// current doubles as the tracked cell, so the caller's variable is untouched during tracking.
short uitem_popmenu::PopUpDlog(uiset* set, Rect* item, Point where, short resource, short current, short variant,
                               short) {
    const Point global = to_screen(set, where);
    IBPopUpdlog pop(10, gBlack);
    const Point cell = popup_grid_cell(*item, variant);
    BoxArray grid{};
    Point size{0, 0};
    Get_AutoBoxmatrix(&size, &grid, int8_t(info.placement), entries, cell.h, cell.v);
    pop.SetWindowShow(&global, short(size.h + 3), short(size.v + 3));
    // Variant 3 draws its cells with the item's own text style, so the placement is zeroed for the
    // grid and put back after tracking, ahead of both returns. A new early exit in between would
    // have to restore it too.
    const short savedAlignment = textStyle.placement;
    textStyle.placement = 0;
    // A copy, so the states set for single cells don't stay behind in the set's shared style.
    uiPictStyle style = set->pictStyle;
    auto drawCell = [&](short i, bool selected) {
        Rect r;
        Get_matrixBox(&r, &grid, i);
        Draw_ArrayBounds(&pop, &info, &set->workColours, r, selected);
        if (variant == 3) {
            Draw_PictnTextItem(&pop, &info, set, r, &textStyle, resource, i, selected);
        } else {
            style.state = selected ? 3 : 0;
            EDraw_PictItem(&pop, r, picture_of_cell(resource, i), &style, 0);
        }
    };
    for (short i = 0; i < grid.count; ++i) drawCell(i, i == current);
    pop.flush();
    Point m = where;
    pop.lastMouse = Point{-1, -1};
    const PopUpEscapeWatch escape;
    pop.WaitButtonTrue(&m);
    // Only the old and the new cell are redrawn. The old one is checked first because the starting
    // value may name no cell, such as 12 in a grid of nine. Between cells the last one stays lit.
    auto follow = [&](Point at) {
        const short hit = Hit_matrixBox(&grid, at);
        if (hit >= 0 && hit != current) {
            if (current >= 0 && current < grid.count) drawCell(current, false);
            drawCell(hit, true);
            current = hit;
        }
    };
    follow(m);
    while (!escape.escaped() && pop.NextPointer(&m) != 0) follow(m);
    // The pointer may have moved by the time the loop ends, so the final position is followed once
    // more before the result is read.
    follow(m);
    textStyle.placement = savedAlignment;
    if (escape.escaped() || popup_release_chooses_nothing(m, Point{pop.portHeight(), pop.portWidth()})) return -1;
    return current;
}

// The procedure does the list's sizing and drawing, told apart by a message number. It is asked
// for the total (14), the cell (7) and the window size (17) before the window is shown, because
// the layout depends on all three. After that, 1 and 6 draw plain and chosen cells, 18 and 19
// serve the information area, 13 the scroll strips, and 9 follows the release.
short uitem_popmenu::UserPopUpDlog(uiset* set, Rect* item, Point where, short resource, short current, short,
                                   short notify) {
    (void)resource;
    PopUpListProc proc = listProc();
    if (!proc) return -1;
    const Point global = to_screen(set, where);
    IBPopUpdlog pop(10, info.colour1);
    Edoc* window = &pop;
    // Here entries is the number of cells on show and total the length of the whole list. Starting
    // them equal means a procedure that ignores message 14 gets a list that just fills its cells.
    int32_t total = entries;
    proc(window, this, nullptr, current, 14, &total);
    Rect cellRect = *item;
    proc(window, this, &cellRect, current, 7, &total);
    total = custom_list_total(total, entries);
    cellRect = custom_list_cell(cellRect);
    const Rect screen = FWhichDevice(global);
    // A list taller than its screen takes more columns: it never runs off it
    // (the grid's cells have a pixel between them, the window a frame).
    const int layoutMode = popup_mode_to_fit(short(int8_t(info.placement)), entries,
                                             short(cellRect.bottom - cellRect.top + 1),
                                             short(screen.bottom - screen.top - 32));
    // The sign of the mode carries the direction and its size the mode itself: −3 is laid out as
    // mode 3, numbered down the columns. Drawing and hit testing both follow this flag; if they
    // differed, the pointer would light another cell than the one under it.
    const bool byColumns = layoutMode < 0;
    BoxArray grid{};
    Point size{0, 0};
    Get_AutoBoxmatrix(&size, &grid, short(std::abs(layoutMode)), entries, short(cellRect.right - cellRect.left),
                      short(cellRect.bottom - cellRect.top));
    Point enlarged = size;
    proc(window, this, nullptr, current, 17, &enlarged);
    enlarged = custom_list_enlarged(enlarged, size,
                                    Point{int16_t(screen.bottom - screen.top), int16_t(screen.right - screen.left)});
    const CustomListLayout layout = custom_list_layout(size, enlarged, total, entries);
    pop.SetWindowShow(&global, layout.window.h, layout.window.v);
    // The whole grid moves down to where the layout wants it: a gridTop of 18 puts every cell 16
    // lower. Hit tests use the moved grid as well.
    const int shift = layout.gridTop - 2;
    const BoxArray shown{grid.count, grid.left, int16_t(grid.top + shift), grid.cellWidth, grid.cellHeight, grid.columns};
    auto cellBox = [&](short i) {
        Rect r;
        if (byColumns) Get_matrixVBox(&r, &shown, i);
        else Get_matrixBox(&r, &shown, i);
        return r;
    };
    auto hitCell = [&](Point p) { return byColumns ? Hit_VmatrixBox(&shown, p) : Hit_matrixBox(&shown, p); };
    // The entry in a cell is the cell's number plus this offset: cell 3 at offset 20 is entry 23.
    // The selection is kept as an entry, not a cell.
    int32_t offset = 0;
    int32_t selected = current;
    auto drawCell = [&](short i) {
        Rect r = cellBox(i);
        const bool chosen = i + offset == selected;
        Draw_ArrayBounds(window, &info, &set->workColours, r, chosen);
        // The procedure takes a 16-bit index, so larger ones are capped at 32767 instead of
        // turning negative.
        proc(window, this, &r, short(std::min<int32_t>(i + offset, 32767)), chosen ? 6 : 1, nullptr);
    };
    auto drawInformation = [&](short index) {
        if (!layout.information) return;
        Rect r = layout.informationArea;
        proc(window, this, &r, index, 18, nullptr);
    };
    auto drawAll = [&] {
        for (short i = 0; i < shown.count; ++i) drawCell(i);
    };
    drawAll();
    drawInformation(-1);
    if (layout.scrolling) {
        Rect strips{2, 2, layout.lowerStrip, int16_t(enlarged.h + 2)};
        proc(window, this, &strips, -1, 13, nullptr);
    }
    pop.flush();
    Point m = where;
    pop.lastMouse = Point{-1, -1};
    const PopUpEscapeWatch escape;
    pop.WaitButtonTrue(&m);
    const short columns = std::max<short>(1, grid.columns);
    auto follow = [&](Point at) {
        // Scrolling can change both offset and selection, so all cells are repainted before the
        // pointer is tested against the new offset.
        if (custom_list_scroll(layout, at.v, columns, entries, total, &offset, &selected)) drawAll();
        const short hit = hitCell(at);
        if (hit >= 0 && hit + offset != selected) {
            // Turns the old entry back into a cell. It may have scrolled out of view, hence the
            // range check before it is redrawn.
            const int32_t old = selected - offset;
            selected = hit + offset;
            if (old >= 0 && old < shown.count) drawCell(short(old));
            drawCell(hit);
            drawInformation(short(std::min<int32_t>(selected, 32767)));
        } else if (hit < 0 && layout.information && inside(at, layout.informationArea)) {
            Rect r = layout.informationArea;
            proc(window, this, &r, short(std::min<int32_t>(selected, 32767)), 19, &at);
        }
    };
    // Over a scroll strip the list scrolls on while the pointer rests there.
    auto step = [&](Point* at) {
        if (custom_list_scrolls_at(layout, at->v, columns, entries, total, offset))
            return pop.ButtonTrueRepeating(at, kCustomListScrollMilliseconds) != 0;
        return pop.NextPointer(at) != 0;
    };
    follow(m);
    while (!escape.escaped() && step(&m)) follow(m);
    if (escape.escaped()) return -1;
    // Unlike the picture grid, the answer comes from the cell under the release point and not from
    // the entry lit last.
    const short under = hitCell(m);
    const int16_t result = custom_list_answer(under, offset, false, false);
    // Message 9 goes out before the release is tested for choosing nothing, so its result may
    // differ from the one returned. With no cell under the pointer the rectangle is empty.
    if (notify) {
        Rect last = under >= 0 ? cellBox(under) : Rect{};
        proc(window, this, &last, result, 9, nullptr);
    }
    const bool nothing = popup_release_chooses_nothing(m, Point{pop.portHeight(), pop.portWidth()});
    // From here on info is this local flag and hides the item's own record.
    const bool info = layout.information && inside(m, layout.informationArea);
    return custom_list_answer(under, offset, nothing, info);
}

// Works on the caller's value and never on the bound data. A cancelled menu writes −1, but a
// string list in a state other than 1, or variant 4 without a procedure, leaves the value as it
// was.
void uitem_popmenu::ActDirect(uiset* set, Point where, short* v) {
    const int variant = variant_of(info);
    const Point corner{int16_t(where.v + 8), int16_t(where.h + 8)};
    if (variant <= 1) {
        if (info.state != 1) return;
        const int count = popup_list_count(popup_string_lists(), info.resourceNumber);
        const short answer = DoPopUpDirectMenu(info.resourceNumber, short(-count), nullptr, popup_check_mask(*v), 0);
        int16_t result;
        *v = popup_value_of_answer(uint16_t(answer), &result) ? result : -1;
    } else if (variant == 4) {
        if (procedure) *v = UserPopUpDlog(set, &info.rect, corner, info.resourceNumber, *v, 4, 0);
    } else {
        *v = PopUpDlog(set, &info.rect, corner, info.resourceNumber, *v, short(variant), 0);
    }
}

int DirectPopUp(uiset* set, e_uiallinfos* record, char frame, char placement, Rect r, Point where,
                int16_t* variable, PopUpListProc procedure) {
    if (!variable) return 0;
    record->info.kind = kItemPopMenu;
    record->info.frameStyle = int8_t(frame);
    record->info.placement = uint8_t(placement);
    record->info.highlight = 1;
    record->info.text[0] = 0;
    // ActDirect opens string lists in state 1 only, so the caller's record is switched to it
    // whatever it held.
    record->info.state = 1;
    record->info.redrawPending = 0;
    record->info.rect = r;
    record->kindByte1 = 0;
    record->kindByte2 = 1;
    uitem_popmenu item(*record);
    item.info.highlight = 1;
    item.procedure = popup_list_proc_as_item_proc(procedure);
    item.data = reinterpret_cast<char*>(variable);
    // The menu works on a copy, so cancelling leaves the caller's variable intact. As −1 stands
    // for cancelled, it can't be delivered as a choice.
    short value = *variable;
    item.ActDirect(set, where, &value);
    if (value == -1) return 0;
    const bool changed = value != *variable;
    *variable = value;
    // With option held, choosing the value already set also returns 1: picking 3 when the variable
    // holds 3 gives 0 without the key and 1 with it.
    return changed || gAppInfos.optionKey ? 1 : 0;
}
