// Check boxes on a 16-bit variable: a box with a cross, a picture per
// state, a picture shown while set, a labelled icon, or a horizontal
// selector whose click position chooses the value.
#include <algorithm>
#include <cstring>

#include "ui/toolkit/cell_grid.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/item_marks.h"
#include "ui/toolkit/shared_item_drawing.h"
#include "ui/toolkit/uitem.h"

namespace {

NumberRef short_variable(char* data) { return {data, kValueI16}; }

// A picture number outside the 16-bit numbers names no picture.
void draw_picture(ItemOwner* owner, Rect r, int picture) {
    if (picture < -32768 || picture > 32767) return;
    EDraw_PictItem(owner, r, short(picture), nullptr, 0);
}

}  // namespace

void uitem_checkbox::SetDefaults() {
    static const unsigned char text[] = "\010checkbox";
    info.frameStyle = 1;
    textStyle.faceEffect = 0;
    textStyle.placement = 0;
    info.rect.bottom = int16_t(info.rect.top + 16);
    info.rect.right = int16_t(info.rect.left + 128);
    std::memcpy(info.text, text, sizeof text - 1);
}

void uitem_checkbox::Draw(uiset* set) {
    cairo_t* ctx = set->context();
    if (!ctx || empty_rect(info.rect)) return;
    if (set->owner) set->owner->resetTextFont();
    const int value = data ? int(short_variable(data).get()) : 0;
    const int8_t variant = int8_t(info.displayVariant);
    switch (variant) {
        case 0:
        case 3: {
            Rect label = set->drauibounds(&info, info.rect, info.frameStyle);
            if (variant == 3 && info.colourScheme < 6) fill_rect(ctx, label, set->workColours.face);
            const short right = label.right;
            Rect box;
            Get_LabelLeft_Boxes(&label, &box);
            // An item narrower than the box (a box without a label) keeps
            // its box, and the mark in it, inside itself.
            box.right = std::min(box.right, right);
            if (variant == 0) {
                Rect inside = box;
                Draw_HollowBounds(ctx, &set->workColours, &inside);
                if (value != 0) CrossBox(ctx, box);
            } else {
                draw_picture(set->owner, box, value >= 1 ? -1 : 0);
            }
            normalcolor colour;
            GetTextColor(&colour, set, &info);
            if (!empty_rect(label)) EDrawText(ctx, info.text, &label, &textStyle, nullptr, colour);
            return;
        }
        case 1: {
            const Rect inner = set->drauibounds(&info, info.rect, info.frameStyle);
            const int res = info.resourceNumber;
            draw_picture(set->owner, inner, res > 0 ? res + value : res - value);
            return;
        }
        case 2:
            set->getmaincolors(&info);
            if (value != 0) draw_picture(set->owner, info.rect, info.resourceNumber);
            return;
        default: draw_picture(set->owner, info.rect, value + info.resourceNumber); return;
    }
}

void uitem_checkbox::Act(uiset* set, Point p) {
    if (!data) return;
    const NumberRef ref = short_variable(data);
    const int value = int(ref.get());
    if (info.displayVariant < 4) {
        if (info.displayVariant == 1) {
            const int n = entries > 1 ? entries : 2;
            ref.set(((value + 1) % n + n) % n);
        } else {
            ref.set(value == 0 ? 1 : 0);
        }
        if (info.displayVariant == 2 || info.displayVariant == 3) {
            set->invalidate(info.rect);
            info.redrawPending = 1;
        } else {
            set->Drawuitemptr(this);
            if (set->owner && set->context()) set->owner->flush();
        }
        return;
    }
    // The selector: the click's place along the item chooses the value.
    const int width = info.rect.right - info.rect.left;
    if (width <= 0) return;
    const int64_t n = std::max<int>(entries, 1);
    const int64_t chosen = std::clamp<int64_t>(n * (p.h - info.rect.left) / width, 0, n - 1);
    ref.set(double(chosen));
    set->invalidate(info.rect);
}
