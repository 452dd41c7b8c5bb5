// Scrollers: stand-alone sliders on a bound variable, as a scroll bar with
// arrow buttons, a slider drawn from pictures, or a plain rail.
#include <algorithm>
#include <cmath>

#include "platform/app_infos.h"
#include "platform/numeric.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/item_marks.h"
#include "ui/toolkit/shared_item_drawing.h"
#include "ui/toolkit/slider_tracking.h"
#include "ui/toolkit/uitem.h"

namespace {

// The pictures of the picture look.
constexpr short kLeftArrowPicture = 753, kRightArrowPicture = 754, kRailBeforePicture = 755,
                kRailAfterPicture = 756, kKnobPicture = 757, kLeftPressedPicture = 758, kRightPressedPicture = 759;
// Width picture_parts sets aside at each end, so the rail and its pictures start where the arrow
// boxes stop.
constexpr int kPictureArrowWidth = 22;
// Step of one arrow press on a non-integer variable. It does not scale with the limits: a range of
// 0 to 1 takes 200 presses from end to end.
constexpr double kRealArrowStep = 0.005;

// The sums are made as int, so 255 + 255 does not wrap before the halving. Alpha is 255 whatever
// the inputs hold. Mixed with white, a channel of 100 gives 177.
normalcolor average(normalcolor a, normalcolor b) {
    return {255, uint8_t((a.red + b.red) / 2), uint8_t((a.green + b.green) / 2), uint8_t((a.blue + b.blue) / 2)};
}

// Puts a square arrow box at each end, centred on the middle height, with the rail between them.
// For a rect 128 wide and 16 high at left 0, s is 16, the rail runs from 16 to 112, and the knob
// gets 82 pixels of travel starting at 23. The 7 pixels kept free at each end leave room for the
// knob, which DrawHRailBox draws 4 pixels to each side of its position.
ScrollerParts scroll_bar_parts(Rect r) {
    const int s = std::clamp(r.bottom - r.top, 8, 24);
    const int mid = (r.top + r.bottom) / 2;
    const int16_t top = int16_t(mid - s / 2), bottom = int16_t(mid - s / 2 + s);
    ScrollerParts parts;
    parts.leftBox = {top, r.left, bottom, int16_t(r.left + s)};
    parts.rightBox = {top, int16_t(r.right - s), bottom, r.right};
    const Rect rail = {int16_t(r.top + 3), int16_t(r.left + s), int16_t(r.bottom - 3), int16_t(r.right - s)};
    parts.rail = {rail, (rail.right - rail.left) - 14, r.left + s + 7};
    return parts;
}

// The picture look's parts over r: arrows 22 pixels wide at both ends.
ScrollerParts picture_parts(Rect r) {
    ScrollerParts parts;
    parts.leftBox = {r.top, r.left, r.bottom, int16_t(r.left + kPictureArrowWidth)};
    parts.rightBox = {r.top, int16_t(r.right - kPictureArrowWidth), r.bottom, r.right};
    const Rect track = {r.top, int16_t(r.left + kPictureArrowWidth), r.bottom, int16_t(r.right - kPictureArrowWidth)};
    // The start of 25 is the arrow's 22 pixels plus 3, half the width of the 6 pixel knob, and the
    // travel is 6 shorter than the track. For a rect 128 wide at left 0 the knob's middle can go
    // from 25 to 103, so at the far end its picture stops at 106, where the right arrow begins.
    parts.rail = {track, (r.right - kPictureArrowWidth) - (r.left + kPictureArrowWidth) - 6, r.left + 25};
    return parts;
}

}  // namespace

// The knob argument is an x in the same coordinates as r, not a distance along it. The order
// matters: background, then the filled part up to the knob, then the knob over the end of the
// fill.
void DrawHRailBox(cairo_t* ctx, Rect r, const uiWorkColor* colours, short knob, short style) {
    if (!ctx || !colours || empty_rect(r)) return;
    if (style > 1) EPaintEmbossRect(ctx, r, colours->face, 1);
    else fill_rect(ctx, r, colours->face);
    // The fill stays one pixel inside the left and right edges. With the knob at the far left the
    // rect comes out empty and is skipped.
    const Rect filled = {int16_t(r.top + 2), int16_t(r.left + 1), int16_t(r.bottom - 2),
                         int16_t(std::min<int>(knob, r.right - 1))};
    if (!empty_rect(filled)) fill_rect(ctx, filled, colours->bar);
    EPaintEmbossRect(ctx, Rect{r.top, int16_t(knob - 4), r.bottom, int16_t(knob + 4)}, colours->face, 0);
}

// Only the bottom and right are set, measured from the current top and left, so the item must be
// placed before this is called.
void uitem_scroller::SetDefaults() {
    info.frameStyle = 1;
    info.rect.bottom = int16_t(info.rect.top + 16);
    info.rect.right = int16_t(info.rect.left + 128);
}

// Handles a press for the two looks that have arrows. A rail press is followed by followRail,
// whose position is returned. An arrow press returns pos unchanged and reports 1 for left or 2 for
// right through result, leaving the step itself to Act. A press elsewhere changes nothing.
int32_t uitem_scroller::trackLook(uiset* set, const ScrollerParts& parts, int32_t pos, int optionShift,
                                  short* result) {
    if (point_in(mouse, parts.rail.track)) return followRail(set, parts.rail, pos, optionShift);
    const short arrow = point_in(mouse, parts.leftBox) ? 1 : point_in(mouse, parts.rightBox) ? 2 : 0;
    if (!arrow) return pos;
    // Drawn pressed at once and kept so while held.
    pressedArrow = int8_t(arrow);
    // This comes back through the mode 1 drawing, which reads pressedArrow, so the field has to be
    // set first. The flush then shows the pressed arrow before Act starts to wait.
    set->Drawuitemptr(this);
    if (set->context() && set->owner) set->owner->flush();
    *result = arrow;
    return pos;
}

// Mode 1 draws and returns pos as it came; any other mode treats the stored mouse point as a
// press.
int32_t uitem_scroller::Do_ScrollItem(uiset* set, Rect r, int32_t pos, short mode, short* result) {
    *result = 0;
    cairo_t* ctx = set->context();
    // The work colours belong to the set, not to this item, so the item's own fill colour is put
    // in on each run.
    set->workColours.bar = info.colour2;
    const ScrollerParts parts = scroll_bar_parts(r);
    if (mode == 1) {
        if (!ctx) return pos;
        const normalcolor arrows = average(set->workColours.face, normalcolor{255, 255, 255, 255});
        const normalcolor pressed = application_colour();
        DrawArrow(ctx, parts.leftBox, pressedArrow == 1 ? pressed : arrows, 1);
        DrawArrow(ctx, parts.rightBox, pressedArrow == 2 ? pressed : arrows, 2);
        DrawHRailBox(ctx, parts.rail.track, &set->workColours, short(knob_x(parts.rail, pos)), info.frameStyle);
        return pos;
    }
    return trackLook(set, parts, pos, 9, result);
}

// Works like Do_ScrollItem, with pictures for the parts. The picture style is the set's own, so
// the fields this look depends on are written before it is used.
int32_t uitem_scroller::Do_pictScrollItem(uiset* set, Rect r, int32_t pos, short mode, short* result) {
    *result = 0;
    const ScrollerParts parts = picture_parts(r);
    uiPictStyle& style = set->pictStyle;
    style.shadowFlag = 0;
    // The sense is turned round: an item state of 0 gives picture state 1, and a nonzero one gives
    // 0.
    style.state = info.state == 0 ? 1 : 0;
    ItemOwner* owner = set->owner;
    if (mode == 1) {
        if (!set->context()) return pos;
        const int knob = knob_x(parts.rail, pos);
        EDraw_PictItem(owner, parts.leftBox, pressedArrow == 1 ? kLeftPressedPicture : kLeftArrowPicture, &style, 0);
        EDraw_PictItem(owner, parts.rightBox, pressedArrow == 2 ? kRightPressedPicture : kRightArrowPicture, &style, 0);
        // Two rail pictures meet at the knob's middle; the knob is drawn last and covers the seam.
        EDraw_PictItem(owner, Rect{r.top, parts.leftBox.right, r.bottom, int16_t(knob)}, kRailBeforePicture, &style, 2);
        EDraw_PictItem(owner, Rect{r.top, int16_t(knob), r.bottom, parts.rightBox.left}, kRailAfterPicture, &style, 2);
        EDraw_PictItem(owner, Rect{r.top, int16_t(knob - 3), r.bottom, int16_t(knob + 3)}, kKnobPicture, &style, 0);
        return pos;
    }
    return trackLook(set, parts, pos, 10, result);
}

// This look has no arrows, so result stays 0 and Act stops after the rail has been followed. The
// rail is worked out from the whole item rect, since no frame is drawn around it.
int32_t uitem_scroller::Do_RedScrollItem(uiset* set, int32_t pos, short mode, short* result) {
    *result = 0;
    const RailGeometry rail = rail_geometry(info.rect);
    if (mode == 1) {
        cairo_t* ctx = set->context();
        if (ctx && !empty_rect(rail.track))
            set->DrawRedRailBox(ctx, rail.track, &set->workColours, short(knob_x(rail, pos)), info.displayVariant,
                                info.colourScheme, info.state);
        return pos;
    }
    if (!point_in(mouse, rail.track)) return pos;
    return followRail(set, rail, pos, 10);
}

// Shared by Draw (mode 1) and Act (mode 0), so drawing and hit testing use the same rect and look.
// Variants of 0 or less give the scroll bar, 2 the pictures, and 1 or anything above 2 the plain
// rail.
int32_t uitem_scroller::run(uiset* set, short mode, short* result) {
    *result = 0;
    const int8_t variant = int8_t(info.displayVariant);
    Rect r;
    if (variant <= 0) {
        // Drawing needs the frame painted as well as its inside; tracking needs only the inside.
        r = mode == 1 ? set->drauibounds(&info, info.rect, info.frameStyle) : frame_inside(&info, info.rect, info.frameStyle);
    } else {
        set->getmaincolors(&info);
        r = info.rect;
    }
    // A bound variable of a type the item does not know: the frame only.
    if (data && !variable().bound()) return 0;
    // An item without data passes the check above and is still drawn, at the position worked out
    // here.
    const int32_t pos = scroller_position(variable(), range());
    if (variant <= 0) return Do_ScrollItem(set, r, pos, mode, result);
    if (variant == 2) return Do_pictScrollItem(set, r, pos, mode, result);
    return Do_RedScrollItem(set, pos, mode, result);
}

void uitem_scroller::Draw(uiset* set) {
    if (!set->context() || empty_rect(info.rect)) return;
    short result;
    run(set, 1, &result);
}

void uitem_scroller::Act(uiset* set, Point p) {
    info.changed = 0;
    if (!variable().bound()) return;
    mouse = p;
    short result = 0;
    run(set, 0, &result);
    // A zero result means that no arrow was hit: the press was on the rail or beside the parts,
    // and there is no step to make.
    if (result == 0) return;
    const NumberRef ref = variable();
    const double before = ref.get();
    const int sign = result == 1 ? -1 : 1;
    if (ref.integer()) {
        store_integer(ref, before + sign, minimum, maximum);
    } else {
        double v = before + sign * kRealArrowStep;
        // The limits count only when maximum is above minimum. This also keeps std::clamp from
        // being called with reversed bounds, which is undefined.
        if (maximum > minimum) v = std::clamp(v, double(minimum), double(maximum));
        ref.set(v);
    }
    // Compares what the variable now holds, not what was asked for. At a maximum of 1, a right
    // press tries 1.005, is held at 1, and leaves changed at 0.
    if (ref.get() != before) info.changed = 1;
    // One call makes one step. The arrow keeps its pressed look until this returns; then
    // pressedArrow is cleared before the redraw is requested, or the arrow would be drawn pressed
    // again.
    wait_next_event(set, p);
    pressedArrow = 0;
    set->invalidate(info.rect);
    info.redrawPending = 1;
}
