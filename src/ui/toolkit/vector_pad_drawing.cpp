/*
 * Paints gauge bars, the disk pad and the lit-sphere pad with cairo, and runs the mouse loops that
 * change their values. Positions and values come from helpers such as bar_shape, realbars_step,
 * disk_vector and lit_sphere_part, so the code here mainly paints and polls. The tracking loops
 * write straight into the caller's arrays, redraw from them and ask the owner for the next pointer
 * position until the button is let go. Bars poll the owner directly, while the two pads go through
 * pad_drag_step. Without an owner a loop ends after its first step at the latest.
 */
#include "ui/toolkit/vector_pad_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "colour/drawing.h"
#include "effects/decoration.h"
#include "platform/app_infos.h"
#include "platform/numeric.h"
#include "ui/toolkit/colour_popup.h"
#include "ui/toolkit/colour_popup_model.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/item_frames.h"

namespace {

void fill_box(cairo_t* ctx, double x, double y, double w, double h, double r, double g, double b, double a) {
    // Written as a negated test so that a NaN size is refused along with zero and negative ones.
    if (!(w > 0) || !(h > 0)) return;
    cairo_set_source_rgba(ctx, r, g, b, a);
    cairo_rectangle(ctx, x, y, w, h);
    cairo_fill(ctx);
}

double channel(uint8_t c) { return c / 255.0; }
// Bound floats are drawn with NaN as 0.
float drawn(float f) { return std::isnan(f) ? 0.0f : f; }

Edoc* window_of(const uiset* set) { return set->owner ? set->owner->window() : nullptr; }

void fill_face(uiset* set, Rect area) {
    if (cairo_t* ctx = set->context()) fill_rect(ctx, area, set->workColours.face);
}

// A drag shown in the floating text display: value from the start by the
// pointer's rise, drawn and labelled at each step.
template <typename Step>
void labelled_drag(uiset* set, Point click, Step step) {
    // Each step must leave its label in the shared text buffer, which is what the floating display
    // shows next. The pointer is polled before the first step, so a press released at once runs no
    // step and leaves the value as it was.
    Edoc* window = window_of(set);
    DChangeCursor(133);
    if (window) window->PopTextDisplayCreate(nullptr);
    Point p = click;
    while (set->owner && pad_drag_step(set->owner, &p)) {
        step(p);
        if (window) window->PopTextDisplay(gAppInfos.textBuffer, normalcolor{255, 255, 128, 0});
    }
    if (window) window->PopTextDisplayKill();
    // Puts the cursor back after the 133 set at the start; the loop has no early exit that would
    // skip this.
    DChangeCursor(0);
}

}  // namespace

bool pad_drag_step(ItemOwner* owner, Point* p) {
    if (!owner) return false;
    // Either way p is passed on by pointer and the caller reads the new position from it.
    if (Edoc* w = owner->window()) return w->PortButtonCallBack(p) != 0;
    return owner->ButtonTrue(p);
}

// Paints one element only, so callers loop over the elements they need. The part above the bar is
// filled with the face colour, which wipes a taller bar left from an earlier draw.
void Draw_VecGge_int(ItemOwner* owner, const normalcolor colours[4], Rect area, int value, int i, int n,
                     BarColourProc procedure, short scheme) {
    cairo_t* ctx = owner ? owner->context() : nullptr;
    if (!ctx || n < 1 || !multivector_area_usable(area)) return;
    cairo_save(ctx);
    // Antialiasing is off so that neighbouring bars keep hard edges; the restore at the end brings
    // the old setting back.
    cairo_set_antialias(ctx, CAIRO_ANTIALIAS_NONE);
    const BarShape s = bar_shape(area, value, i, n);
    const normalcolor face = colours[0];
    fill_box(ctx, s.x, area.top, s.width, s.top - area.top, channel(face.red), channel(face.green), channel(face.blue), 1);
    float rgba[4] = {float(channel(colours[3].red)), float(channel(colours[3].green)), float(channel(colours[3].blue)), 1};
    if (procedure) {
        // The divisor is 1023, as in bar_shape, so a value of 1024 hands the procedure slightly
        // more than 1. The procedure may replace all four components, alpha included, and any NaN
        // it leaves is painted as 0.
        double t = value / 1023.0;
        procedure(owner->window(), rgba, short(i), &t);
    }
    fill_box(ctx, s.x, s.top, s.width, s.bottom - s.top, drawn(rgba[0]), drawn(rgba[1]), drawn(rgba[2]), drawn(rgba[3]));
    const int divisions = bar_guide_divisions(scheme);
    if (divisions > 0) {
        const double h = area.bottom - area.top;
        cairo_set_source_rgba(ctx, uint8_t(face.red + 32) / 255.0, uint8_t(face.green + 32) / 255.0,
                              uint8_t(face.blue + 32) / 255.0, 1);
        cairo_set_line_width(ctx, 1);
        // With 4 divisions and an area 100 high, the lines lie 25, 50 and 75 pixels above the
        // bar's bottom. They cross the whole area, not just this element.
        for (int k = 1; k < divisions; ++k) {
            const double y = s.bottom - k * h / divisions;
            cairo_move_to(ctx, area.left, y);
            cairo_line_to(ctx, area.right, y);
        }
        cairo_stroke(ctx);
    }
    cairo_restore(ctx);
}

int Do_realvec(double count, ItemOwner* owner, const normalcolor colours[4], Rect area, double* values,
               Point* click) {
    // The count arrives as a double, and converting NaN to int would be undefined, so NaN is taken
    // as 2. Smaller counts are raised to 2 as well, so values must hold at least two elements.
    const int n = std::isnan(count) ? 2 : int(std::clamp(count, 2.0, 32767.0));
    if (!values || !multivector_area_usable(area)) return 0;
    auto draw = [&](int i) {
        // NaN is shown as an empty bar, but the array keeps it until a drag sets that element.
        const double v = std::isnan(values[i]) ? 0.0 : values[i];
        Draw_VecGge_int(owner, colours, area, std::clamp(sat_trunc_i32(v * 1024), 0, 1024), i, n, nullptr, 0);
    };
    if (!click) {
        for (int i = 0; i < n; ++i) draw(i);
        return 0;
    }
    // A previous index of -1 tells realbars_step that this is the first step and there is no gap
    // to fill.
    int previous = -1, index = 0;
    Point p = *click;
    do {
        // A fast drag can jump over elements. The step fills those in and returns the whole span,
        // so each changed bar is redrawn.
        const BarSpan span = realbars_step(values, n, area, p, &previous, &index);
        for (int e = span.first; e <= span.last; ++e) draw(e);
        if (owner) owner->flush();
    } while (owner && owner->ButtonTrue(&p));
    return index;
}

void uDrawDiskVec(uiset* set, Rect area, const float vector[2], double scale) {
    cairo_t* ctx = set->context();
    const int w = area.right - area.left;
    if (!ctx || w <= 0 || area.bottom <= area.top) return;
    const Point c = multivector_centre(area);
    const normalcolor face = set->workColours.face, fourth = set->workColours.bar, edge = set->workColours.edge;
    cairo_save(ctx);
    // cairo_save does not cover the path, and an arc is joined by a line to any current point, so
    // leftovers are cleared first.
    cairo_new_path(ctx);
    // The radius comes from the width alone; an area lower than it is wide gets a disk that
    // reaches past its top and bottom.
    cairo_arc(ctx, c.h, c.v, w / 2.0, 0, 2 * std::numbers::pi);
    cairo_set_source_rgba(ctx, channel(face.red) * 0.25, channel(face.green) * 0.5, channel(face.blue), channel(face.alpha));
    cairo_fill(ctx);
    double x, y;
    disk_arm_end(c, scale, vector, &x, &y);
    cairo_set_source_rgba(ctx, channel(fourth.red), channel(fourth.green), channel(fourth.blue), channel(fourth.alpha));
    cairo_set_line_width(ctx, 1.5);
    cairo_move_to(ctx, c.h, c.v);
    cairo_line_to(ctx, x, y);
    cairo_stroke(ctx);
    cairo_new_path(ctx);
    cairo_arc(ctx, x, y, 3, 0, 2 * std::numbers::pi);
    cairo_set_source_rgba(ctx, channel(edge.red), channel(edge.green), channel(edge.blue), channel(edge.alpha));
    // Keeps the path so that the same circle can be outlined by the stroke below.
    cairo_fill_preserve(ctx);
    cairo_set_source_rgba(ctx, channel(fourth.red), channel(fourth.green), channel(fourth.blue), channel(fourth.alpha));
    cairo_set_line_width(ctx, 1);
    cairo_stroke(ctx);
    cairo_restore(ctx);
}

void uActDiskVec(uiset* set, Rect area, float vector[2], double k, double maximum, Point click) {
    if (!(k > 0) || !std::isfinite(k) || !multivector_area_usable(area)) return;
    // Pixels per unit: with k of 1/50 and a maximum of 2 this is 25, so a full vector spans 50
    // pixels before the arm is shortened for drawing. A maximum of 0 or less gives scale 0 and an
    // arm that stays at the centre.
    const double scale = maximum > 0 ? 1.0 / (k * maximum) : 0.0;
    Point p = click, last{-32768, -32768};
    do {
        // In a do loop, continue goes to the condition, so the pointer is still polled and only
        // the needless redraw is skipped. The starting value of last lets an ordinary first click
        // through.
        if (p.v == last.v && p.h == last.h) continue;
        last = p;
        if (!disk_vector(area, p, maximum, vector)) return;
        fill_face(set, area);
        uDrawDiskVec(set, area, vector, scale);
    } while (pad_drag_step(set->owner, &p));
}

// Paints the three corner marks, then the sphere over them. The corners match the parts that
// lit_sphere_part reports: specular top left, colour top right, brillance bottom right.
void uDrawLitSphereColor(uiset* set, Rect area, float light[4], const float colour[4], double radius) {
    cairo_t* ctx = set->context();
    if (!ctx || !multivector_area_usable(area)) return;
    // This writes to the caller's array, which is why light is not const here: drawing also lifts
    // a value below 1 to 1.
    if (!(light[3] >= 1)) light[3] = 1;  // NaN too
    const double w = area.right - area.left, s = 0.2 * w;
    const double x0 = area.left + 0.5, y0 = area.top + 0.5, x1 = area.right - 0.5, y1 = area.bottom - 0.5;
    // Draws a right-angled triangle with its corner at cx, cy. The signs of dx and dy point its
    // legs into the area.
    auto mark = [&](double cx, double cy, double dx, double dy, const float rgba[4]) {
        cairo_new_path(ctx);
        cairo_move_to(ctx, cx, cy);
        cairo_line_to(ctx, cx + dx, cy);
        cairo_line_to(ctx, cx, cy + dy);
        cairo_close_path(ctx);
        // The copy is owned here and must be destroyed after the emboss. The current path is
        // cleared so that it does not join what is drawn next.
        cairo_path_t* path = cairo_copy_path(ctx);
        cairo_new_path(ctx);
        QZMPath_fillEmboss(ctx, path, rgba);
        cairo_path_destroy(path);
    };
    const float dark[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const float shown[4] = {drawn(colour[0]), drawn(colour[1]), drawn(colour[2]), 1.0f};
    cairo_save(ctx);
    mark(x0, y0, s, s, dark);
    const float specularGrey = std::clamp(drawn(colour[3]), 0.0f, 1.0f);
    QZ8_paintOval(ctx, FloatRect{float(x0 + 5 - 3), float(y0 + 5 - 3), float(s - 10), float(s - 10)}, specularGrey);
    mark(x1, y0, -s, s, shown);
    mark(x1, y1, -s, -s, dark);
    // A higher brillance gives a smaller spot. With an area 100 wide, s is 20: brillance 1 gives
    // an inset of 3.6 and a spot of 12.8, brillance 40 an inset of 7.5 and a spot of 5.
    const double inset = 0.1 * light[3] + 3.5;
    QZ8_paintOval(ctx,
                  FloatRect{float(x1 - s + inset + 3.5), float(y1 - s + inset + 3.5), float(s - 2 * inset),
                            float(s - 2 * inset)},
                  0.6f);
    cairo_restore(ctx);
    const float direction[3] = {drawn(light[0]), drawn(light[1]), drawn(light[2])};
    CIEffect_DrawLightSphere(ctx, EffectRectF{float(area.left), float(area.top), float(2 * radius), float(2 * radius)},
                             direction, shown, light[3]);
}

// Decides once, from the first click, which part is being changed; the drag then stays with that
// part wherever the pointer goes.
void uActLitSphereColor(uiset* set, Rect area, float light[4], float colour[4], double radius, Point click) {
    if (!multivector_area_usable(area) || !(radius > 0)) return;
    const Point centre = multivector_centre(area);
    auto redraw = [&] {
        fill_face(set, area);
        uDrawLitSphereColor(set, area, light, colour, radius);
    };
    switch (lit_sphere_part(click, centre, radius)) {
        case LitSpherePart::Sphere: {
            DChangeCursor(128);
            Point p = click, last{-32768, -32768};
            do {
                if (p.v == last.v && p.h == last.h) continue;
                last = p;
                // The offset is halved, so the pointer at the sphere's rim tilts the light by 45
                // degrees and only twice that distance reaches 90. It is taken from pointer to
                // centre, so a pointer on the right gives a negative x.
                uDXDY2Vector((centre.h - p.h) * 0.5, (centre.v - p.v) * 0.5, light, radius, gAppInfos.optionKey != 0);
                redraw();
            } while (pad_drag_step(set->owner, &p));
            DChangeCursor(0);
            return;
        }
        case LitSpherePart::Colour: {
            // The colour passes through bytes for the popup, so the three floats come back as
            // multiples of 1/255 even if nothing was picked. The specular value in colour[3] is
            // left alone.
            normalcolor c = colour_of_floats(colour);
            ColorPopUpDlog(window_of(set), nullptr, click, &c, 1100);
            colour[0] = float(c.red / 255.0);
            colour[1] = float(c.green / 255.0);
            colour[2] = float(c.blue / 255.0);
            redraw();
            if (set->owner) set->owner->flush();
            return;
        }
        case LitSpherePart::Brillance: {
            // Kept from the press, so each step is worked out from the start and the total rise;
            // adding to the current value would make the change pile up.
            const double start = light[3];
            labelled_drag(set, click, [&](Point p) {
                light[3] = float(brillance_drag(start, click.v, p.v));
                redraw();
                static const unsigned char label[] = "\011Brillance";
                SetParamString_percent(label, int32_t(light[3]));
            });
            return;
        }
        case LitSpherePart::Specular: {
            const double start = colour[3];
            labelled_drag(set, click, [&](Point p) {
                colour[3] = float(specular_drag(start, click.v, p.v));
                redraw();
                static const unsigned char label[] = "\010Specular";
                // Specular runs from 0 to 1 and is scaled to a percentage here, while brillance is
                // passed to its label as it is.
                SetParamString_percent(label, int32_t(colour[3] * 100));
            });
            return;
        }
        case LitSpherePart::None: return;
    }
}
