// Number fields: a bound 16-bit, 32-bit, double or float variable shown as
// text, edited by typing, by vertical drags in the field, by the arrows of
// integer fields and by the slider most of them carry beside the field.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "colour/drawing.h"
#include "platform/app_infos.h"
#include "platform/numeric.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/layout_file.h"
#include "ui/toolkit/shared_item_drawing.h"
#include "ui/toolkit/slider_tracking.h"
#include "ui/toolkit/uitem.h"

namespace {

constexpr short kVerticalDragCursor = 133;
constexpr float kQuarterTurn = 1.5707963f;

normalcolor average(normalcolor a, normalcolor b) {
    return {255, uint8_t((a.red + b.red) / 2), uint8_t((a.green + b.green) / 2), uint8_t((a.blue + b.blue) / 2)};
}


// Vertical drags in a real field: the coarse step left of the middle, the
// fine one right of it; moving up increases.
void act_real_field(uiset* set, uitem_number* item, Rect inner, Point click) {
    const NumberRef ref = item->variable();
    NumberRange range = item->range();
    // field_drag receives the range by pointer and may alter it. The minimum is copied back to the
    // item so that later calls to range() start from the same limit.
    const FieldDrag drag = field_drag(ref.type, &range, gAppInfos.optionKey != 0);
    item->minimum = range.min;
    // The half is chosen once, at the press, and holds for the whole drag. In a field from 10 to
    // 110, a press at 60 is coarse and one at 61 is fine.
    const bool fine = click.h > (inner.left + inner.right) / 2;
    const double start = ref.get();
    double last = start;
    Point at = click;
    DChangeCursor(kVerticalDragCursor);
    while (set->owner && set->owner->ButtonTrue(&at)) {
        // Polling goes on until the button is released even if the drag writes nothing, so the
        // press is used up here.
        if (!drag.writes) continue;
        ref.set(field_drag_value(drag, start, click.v - at.v, fine));
        // The value is read back because storing it may round it. Comparing stored values avoids
        // redraws for movements the variable cannot show.
        const double stored = ref.get();
        if (stored == last) continue;
        last = stored;
        item->info.changed = 1;
        item->redraw(set);
    }
}

// A click in an integer field: an arrow steps by one; at its limit, or
// between the arrows, the value follows a vertical drag, one unit a pixel.
void act_int_field(uiset* set, uitem_number* item, Rect inner, Point click) {
    if (!point_in(click, inner)) return;
    const NumberRef ref = item->variable();
    const int32_t start = sat_trunc_i32(ref.get());
    if (item->integerArrows()) {
        // The arrow zones are sized from the field's height. In a very narrow field where they
        // overlap, the left one wins.
        const int zone = arrow_zone(inner.bottom - inner.top);
        const short which = click.h < inner.left + zone ? 1 : click.h >= inner.right - zone ? 2 : 0;
        if (which) {
            // The step is added as a double, so going past the largest 32-bit integer cannot
            // overflow before the limit is applied.
            const int32_t v = limit_integer(double(start) + (which == 1 ? -1 : 1), item->minimum, item->maximum, ref.type);
            // Kept while held, so that a redraw of the window shows it too.
            item->pressedArrow = int8_t(which);
            Draw_intItemArrows(set, inner, which);
            // Flushed now so that the pressed arrow is on screen before the wait below.
            if (set->owner && set->context()) set->owner->flush();
            if (v != start) {
                ref.set(v);
                item->info.changed = 1;
                wait_next_event(set, click);
                // Cleared before the invalidated field is drawn again, or the arrow would still
                // look pressed.
                item->pressedArrow = 0;
                set->invalidate(inner);
                item->info.redrawPending = 1;
                return;
            }
            item->pressedArrow = 0;
        }
    }
    DChangeCursor(kVerticalDragCursor);
    int32_t last = start;
    bool lastMoved = false;
    Point at = click;
    while (set->owner && set->owner->ButtonTrue(&at)) {
        // The distance counts from the press, upwards positive: starting at 10 and moving from row
        // 200 to row 185 gives 25, then the limits apply.
        const int32_t v = limit_integer(double(start) + (click.v - at.v), item->minimum, item->maximum, ref.type);
        lastMoved = v != last;
        if (!lastMoved) continue;
        ref.set(v);
        last = v;
        item->redraw(set);
    }
    // A drag that ends on its starting value still counts as a change if its last poll moved the
    // value there; otherwise it does not.
    item->info.changed = last != start || lastMoved ? 1 : 0;
    DChangeCursor(0);
}

}  // namespace

// extras acts as two flags: 1 adds the arrows, 2 adds the label that Draw puts over the slider,
// and 3 has both.
bool uitem_number::integerArrows() const { return extras == 1 || extras == 3; }

uitem_number::uitem_number(const e_uiallinfos& rec)
    : uitem_text(rec),
      entries(rec.entries),
      valueFormat(rec.kindByte1),
      extras(rec.kindByte2),
      minimum(kind_word_float(rec.kindWord1)),
      maximum(kind_word_float(rec.kindWord2)),
      valueType(rec.valueType) {
    // With no data bound, Draw, Act and Key all return early, so an item may exist before its
    // variable does.
    data = nullptr;
    procedure = nullptr;
    // The remainder is taken on the signed value and keeps its sign: 4 becomes 1, while 255 reads
    // as -1, stays -1 and is stored as 255 again.
    textStyle.placement = uint8_t(int8_t(textStyle.placement) % 3);
}

// Sets the limits only: their order is not checked, and the bound value is neither clamped nor
// redrawn.
void uitem_number::Setminmax(float min, float max) {
    minimum = min;
    maximum = max;
}

// The limits and the value type are left as they are, so a caller that needs particular ones must
// set them itself.
void uitem_number::SetDefaults() {
    info.displayVariant = 0;
    info.frameStyle = 3;
    info.colourScheme = 2;
    info.text[0] = 0;
    valueFormat = 0;
    extras = 0;
}

// Variants from 4 up have no slider: the field takes the whole item and the slider comes back
// empty.
void uitem_number::parts(Rect* field, Rect* slider) const {
    if (info.displayVariant < 4) {
        split_number_item(info.rect, info.placement, field, slider);
    } else {
        *field = info.rect;
        *slider = Rect{};
    }
}

void uitem_number::redraw(uiset* set) {
    const Rect r = info.rect;
    set->DrawFlush(&r);
}

// Mode 1 draws and returns 1 even when there was nothing to draw on. Any other mode tracks the
// mouse and returns 1 only if the press was on the track, which tells Act whether to go on to the
// field.
int uitem_number::Scroller(uiset* set, Rect slider, Rect, char* variable, short mode, short scheme) {
    const NumberRef ref{variable, valueType};
    const RailGeometry rail = rail_geometry(slider);
    const int32_t pos = slider_position(ref, range());
    if (mode == 1) {
        cairo_t* ctx = set->context();
        if (!ctx || empty_rect(rail.track)) return 1;
        // Fills workColours for this item, so it must come before the rail is drawn with them.
        set->getmaincolors(&info);
        set->DrawRedRailBox(ctx, rail.track, &set->workColours, short(knob_x(rail, pos)), info.displayVariant, scheme,
                            info.state);
        return 1;
    }
    // The press is read from the mouse member, not from an argument, so Act has to store it first.
    if (!point_in(mouse, rail.track)) return 0;
    followRail(set, rail, pos, 9);
    return 1;
}

int32_t uitem_number::followRail(uiset* set, const RailGeometry& rail, int32_t pos, int optionShift) {
    // A rail without length moves nothing.
    if (rail.length <= 0) return pos;
    const NumberRef ref = variable();
    int32_t last = pos;
    track_slider(set->owner, mouse, std::min(pos, kPositionEnd), knob_x(rail, pos), rail.length, optionShift,
                 [&](int32_t p) {
                     // Recorded before the write is tried, so the returned position is the last
                     // one the mouse reached even if the variable refused it.
                     last = p;
                     NumberRange r = range();
                     const double before = ref.get();
                     if (!write_position(ref, &r, p)) return;
                     // write_position may adjust the range it is given; keeping its minimum lets
                     // the next step and the redraw use the same scale.
                     minimum = r.min;
                     // Neighbouring positions can store the same integer. Those steps do not mark
                     // a change, though the item is still redrawn.
                     if (ref.get() != before) info.changed = 1;
                     redraw(set);
                 });
    return last;
}

void uitem_number::Draw(uiset* set) {
    cairo_t* ctx = set->context();
    if (!data || !ctx || empty_rect(info.rect)) return;
    if (set->owner) set->owner->resetTextFont();
    // A value type the item does not know: its frame only.
    if (!variable().bound()) {
        set->drauibounds(&info, info.rect, info.frameStyle);
        return;
    }
    Rect field, slider;
    parts(&field, &slider);
    if (info.displayVariant < 4) {
        Scroller(set, slider, field, data, 1, info.colourScheme);
        if ((extras == 2 || extras == 3) && set->drawMode != -1) {
            // The label leaves out the lowest 8 pixels of the item: a height of 20 leaves 12 for
            // the text, and an item no higher than 8 gets none.
            Rect label = {info.rect.top, slider.left, int16_t(info.rect.bottom - 8), slider.right};
            e_uitextinfos style = {11, textStyle.family, 2, 0};
            if (!empty_rect(label)) EDrawText(ctx, info.text, &label, &style, nullptr, normalcolor{180, 128, 128, 128});
        }
    }
    drawvarpointervalue(set, this, data);
}

void uitem_number::Act(uiset* set, Point p) {
    if (!data) return;
    // Digits typed earlier are dropped on a click, so the next key starts a new number.
    set->emptyTypingBuffer();
    info.changed = 0;
    if (!variable().bound()) return;
    mouse = p;
    Rect field, slider;
    parts(&field, &slider);
    // The slider has first claim on the press; a 0 means it fell off the track and belongs to the
    // field.
    if (info.displayVariant < 4 && Scroller(set, slider, field, data, 0, info.colourScheme)) {
        set->invalidate(info.rect);
        info.redrawPending = 1;
        DChangeCursor(0);
        return;
    }
    // Act needs only the inner rectangle here. It is computed from the field part, so arrow zones
    // and the coarse and fine halves do not extend over the slider.
    const Rect inner = frame_inside(&info, field, info.frameStyle);
    if (variable().integer()) act_int_field(set, this, inner, p);
    else act_real_field(set, this, inner, p);
    // A change made in the field also moves the knob, so items with a slider are redrawn whole.
    if (info.displayVariant < 4) {
        set->invalidate(info.rect);
        info.redrawPending = 1;
    }
    DChangeCursor(0);
}

int uitem_number::Key(uiset* set, signed char key) {
    if (info.state != 1 || !data || !variable().bound()) return 0;
    const NumberRef ref = variable();
    // Cleared first because the conversion reports through it: 0 afterwards means the key was not
    // used and the variable stays untouched.
    set->keyResult = 0;
    double v = ref.integer() ? double(char2int32(set, char(key), sat_trunc_i32(ref.get())))
                             : char2double(set, char(key), ref.get());
    if (set->keyResult == 0) return 0;
    NumberRange r = range();
    // A value that is not a number, or beyond what the variable holds, is
    // refused: the variable keeps its value.
    if (!limit_typed(valueType, &r, &v)) {
        set->keyResult = 0;
        return 0;
    }
    // limit_typed may have changed the range, and the item keeps the minimum the value was checked
    // against.
    minimum = r.min;
    ref.set(v);
    set->Drawuitemptr(this);
    info.changed = 1;
    set->lastActed = set->focus;
    if (set->keyResult == 2 && set->owner) set->owner->Refresh();
    return 1;
}

// ---- The field ----------------------------------------------------------------

namespace {

void draw_field_text(uiset* set, uitem_number* item, Rect* inner, double value, bool integer) {
    cairo_t* ctx = set->context();
    if (!ctx || !inner || empty_rect(*inner)) return;
    // State 0 shows no number: the field is covered with the face colour at half its alpha, 255
    // becoming 127.
    if (item->info.state == 0) {
        normalcolor face = set->workColours.face;
        face.alpha = uint8_t(face.alpha / 2);
        fill_rect(ctx, *inner, face);
        return;
    }
    unsigned char text[256];
    // The typing buffer belongs to the whole set, so the highlight is checked too; otherwise other
    // fields would be drawn as if they were being typed in.
    const bool typing = set->typingLength > 0 && item->info.highlight != 0;
    number_field_text(value, integer, item->valueFormat, item->info.state, typing, text);
    if (text[0] == 0) return;
    normalcolor colour;
    GetTextColor(&colour, set, &item->info);
    EDrawText(ctx, text, inner, &item->textStyle, nullptr, colour);
}

}  // namespace

void Draw_FloatItem(uiset* set, uitem_number* item, Rect* inner, double value) {
    draw_field_text(set, item, inner, value, false);
}

void Draw_intItem(uiset* set, uitem_number* item, Rect* inner, int32_t value) {
    // A double holds every 32-bit integer exactly, so integers can share the drawing path of real
    // values.
    draw_field_text(set, item, inner, double(value), true);
}

void Draw_intItemArrows(uiset* set, Rect inner, short which) {
    cairo_t* ctx = set->context();
    if (!ctx || empty_rect(inner)) return;
    const int mid = (inner.top + inner.bottom) / 2;
    // A pressed arrow shows in the application's UI colour.
    const normalcolor normal = average(set->workColours.face, set->workColours.edge);
    // With 0 both arrows are drawn in the normal colour; with 1 or 2 only that arrow is drawn, in
    // the application's colour.
    const normalcolor colour = which == 0 ? normal : application_colour();
    auto arrow = [&](int left, float angle) {
        cairo_save(ctx);
        cairo_new_path(ctx);
        QZpath_Arrow(ctx, FloatRect{float(left), float(mid - 2), 5.0f, 5.0f}, angle);
        set_colour(ctx, normalcolor{255, colour.red, colour.green, colour.blue});
        cairo_fill(ctx);
        cairo_restore(ctx);
    };
    if (which == 0 || which == 1) arrow(inner.left + 1, -kQuarterTurn);
    // The box is 5 pixels wide, so starting 6 before the edge leaves one pixel free, as on the
    // left: an edge at 100 gives 94 to 99.
    if (which == 0 || which == 2) arrow(inner.right - 6, kQuarterTurn);
}

void drawvarpointervalue(uiset* set, uitem_number* item, char* data) {
    Rect field, slider;
    item->parts(&field, &slider);
    Rect inner = set->drauibounds(&item->info, field, item->info.frameStyle);
    const NumberRef ref{data, item->valueType};
    if (!ref.bound()) return;
    if (ref.integer()) {
        Draw_intItem(set, item, &inner, sat_trunc_i32(ref.get()));
        if (item->integerArrows()) {
            Draw_intItemArrows(set, inner, 0);
            // Drawn after the normal pair so that it covers the arrow already there. This keeps a
            // held arrow marked when the window is redrawn.
            if (item->pressedArrow) Draw_intItemArrows(set, inner, item->pressedArrow);
        }
    } else {
        Draw_FloatItem(set, item, &inner, ref.get());
    }
}
