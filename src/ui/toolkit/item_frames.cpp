/*
 * Draws the frames, value rails and picture rows of window items and works out the colours for
 * them. uiset::getmaincolors mixes the set's palette with the item's own colours into workColours,
 * and drauibounds then paints the frame style with them. Draw_PictnTextItem reads workColours as
 * it finds them, so they must be current by then. GetAltHilit leaves part of its answer in
 * pictStyle, which the same row drawing hands to the picture code. The frame functions return the
 * rectangle left for the content.
 */
#include "ui/toolkit/item_frames.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "colour/colour_blend.h"
#include "colour/colour_gradient.h"
#include "platform/app_infos.h"
#include "platform/string_list.h"
#include "ui/toolkit/shared_item_drawing.h"

namespace {

// Colour records are written alpha first, so the 255 makes the mix opaque whatever alpha a and b
// had. The sums are made as int and cannot overflow a byte; halves round down, 255 and 0 giving
// 127.
normalcolor average(normalcolor a, normalcolor b) {
    return {255, uint8_t((a.red + b.red) / 2), uint8_t((a.green + b.green) / 2), uint8_t((a.blue + b.blue) / 2)};
}

// Three quarters of the way to c: ((x + c) / 2 + c) / 2 per channel.
normalcolor three_quarters(normalcolor x, normalcolor c) { return average(average(x, c), c); }

// Nothing stops the sides from crossing: a rectangle from 0 to 3 inset by 2 gets top 2 and bottom
// 1. Drawing code has to test for that.
Rect inset(Rect r, int n) {
    return {int16_t(r.top + n), int16_t(r.left + n), int16_t(r.bottom - n), int16_t(r.right - n)};
}

Rect shrunk(Rect r, int top, int left, int bottom, int right) {
    return {int16_t(r.top + top), int16_t(r.left + left), int16_t(r.bottom - bottom), int16_t(r.right - right)};
}

// Writes red first and alpha last, unlike the record, because this is the order the round-box
// helpers are given.
void float_colour(normalcolor c, float out[4]) {
    out[0] = c.red / 255.0f;
    out[1] = c.green / 255.0f;
    out[2] = c.blue / 255.0f;
    out[3] = c.alpha / 255.0f;
}

// Only the origin moves; width and height stay whole. With offset 0.5, left 10 and right 20 become
// a box from 10.5 to 20.5.
FloatRect half_pixel_box(Rect r, float offset) {
    return {r.left + offset, r.top + offset, float(r.right - r.left), float(r.bottom - r.top)};
}

// A crisp one-pixel outline just inside r.
void outline(cairo_t* ctx, Rect r, normalcolor c) {
    cairo_save(ctx);
    set_colour(ctx, c);
    cairo_set_line_width(ctx, 1.0);
    // A line of width 1 is centred on its path, so the half pixel makes it cover whole pixels. For
    // left 10 and right 20 the path runs from 10.5 to 19.5 and the line covers 10 to 20, never
    // leaving r.
    cairo_rectangle(ctx, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
    cairo_stroke(ctx);
    cairo_restore(ctx);
}

}  // namespace

// These amounts must follow the frames drauibounds paints: a thicker frame there needs a larger
// amount here, or content will overlap it. Style 2 turns {0, 0, 20, 40} into {3, 3, 18, 38}.
Rect frame_inside(const e_uiteminfos* item, Rect r, short style) {
    switch (style) {
        case 1:
        case 7:
        case 10: return inset(r, 1);
        case 2: return shrunk(r, 3, 3, 2, 2);
        case 3:
        case 13: return shrunk(r, 2, 2, 1, 1);
        case 4:
        case 5:
        case 8:
        case 11:
        case 12: return inset(r, 2);
        case 6: return item->kind == kItemCustom ? r : shrunk(r, 1, 1, 2, 2);
        default: return r;
    }
}

void set_colour(cairo_t* ctx, normalcolor c, double opacity) {
    cairo_set_source_rgba(ctx, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0 * opacity);
}

void fill_rect(cairo_t* ctx, Rect r, normalcolor c) {
    // cairo accepts a negative width or height and would fill the mirrored area, so crossed
    // rectangles are turned away here.
    if (r.top >= r.bottom || r.left >= r.right) return;
    cairo_save(ctx);
    // cairo_save does not cover the current path; one left by the caller would be filled as well.
    cairo_new_path(ctx);
    set_colour(ctx, c);
    cairo_rectangle(ctx, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(ctx);
    cairo_restore(ctx);
}

normalcolor application_colour() {
    return {gAppInfos.uiColour[0], gAppInfos.uiColour[1], gAppInfos.uiColour[2], gAppInfos.uiColour[3]};
}

// Starts from palette entries 2, 3 and 4, mixes in the item's colours by kind or scheme, then
// fades an inactive item or tints a highlighted one. The bar colour is left as it was.
void uiset::getmaincolors(const e_uiteminfos* item, short) {
    const normalcolor* c = uiColours;
    uiWorkColor& w = workColours;
    w.face = c[2];
    w.edge = c[3];
    w.relief = c[4];
    const int scheme = item->colourScheme;
    if (is_field_kind(item->kind)) {
        w.face = average(item->colour1, c[1]);
    } else {
        switch (scheme) {
            case 0:
                // The early return skips the fading and tinting below, so highlight shows in the
                // edge alone: colour2 when highlighted, otherwise the same entry as the face,
                // which makes the edge blend in.
                if (item->kind == kItemEditor) {
                    w.edge = item->highlight ? item->colour2 : c[2];
                    return;
                }
                break;
            case 1:
            case 4:
            case 8:
                w.face = average(item->colour1, c[0]);
                w.edge = average(item->colour2, c[0]);
                break;
            case 2:
            case 5:
            case 9:
                // These schemes take the item's colours unmixed. The face is made opaque, while
                // the edge keeps the alpha of colour2.
                w.face = item->colour1;
                w.face.alpha = 255;
                w.edge = item->colour2;
                break;
            case 6:
                w.edge = average(w.edge, c[0]);
                break;
            // Schemes 3 and 7 end up here with the palette colours; in this function they matter
            // only in the highlight step below.
            default:
                break;
        }
    }
    // Inactive is tested before highlight, so an inactive item never gets the tint. Face and edge
    // go further towards entry 2 than the relief: a channel of 0 facing 200 becomes 150 in the
    // face but 100 in the relief.
    if (item->state == 0) {
        w.face = three_quarters(w.face, c[2]);
        w.edge = three_quarters(w.edge, c[2]);
        w.relief = average(w.relief, c[2]);
    } else if (item->highlight) {
        if (is_field_kind(item->kind)) {
            // Alpha comes first, so this is an opaque dark blue. GetTextColor pairs it with white
            // text for fields whose state is 1.
            w.face = {255, 0, 0, 127};
        } else if (scheme > 6) {
            // The face is copied first so that the blend does not read its source from the record
            // it writes to.
            const normalcolor from = w.face, app = application_colour();
            PColorLERP(&w.face, &from, &app, 0.25);
        } else if (scheme >= 3 && scheme <= 5) {
            const normalcolor face = w.face, relief = w.relief;
            CconstAdd(&face, -32, &w.face);
            CconstAdd(&relief, -16, &w.relief);
        }
    }
}

// Refreshes workColours before painting, and they stay set for later drawing with the same set.
// Without a context it returns r unshrunk and leaves workColours alone. A style with no case
// paints nothing and also returns r whole.
Rect uiset::drauibounds(const e_uiteminfos* item, Rect r, short style) {
    cairo_t* ctx = context();
    if (!ctx) return r;
    getmaincolors(item, 0);
    const uiWorkColor& w = workColours;
    const normalcolor c3 = uiColours[3];
    // State −1 does not count as active here although getmaincolors fades only state 0, so such an
    // item gets the weaker embossing in unfaded colours.
    const bool active = item->state == 1;
    // An empty or upside-down rectangle draws nothing.
    if (r.top >= r.bottom || r.left >= r.right) return frame_inside(item, r, style);
    switch (style) {
        case 1:
            cairo_set_antialias(ctx, CAIRO_ANTIALIAS_NONE);
            outline(ctx, r, w.face);
            cairo_set_antialias(ctx, CAIRO_ANTIALIAS_DEFAULT);
            break;
        case 2: {
            // The green byte of entry 4 serves all three channels, so the line is a neutral grey
            // whatever tint the entry has.
            const uint8_t grey = uiColours[4].green;
            cairo_save(ctx);
            set_colour(ctx, {255, grey, grey, grey}, 0.4);
            cairo_set_line_width(ctx, 1.0);
            cairo_rectangle(ctx, r.left + 0.75, r.top + 0.75, r.right - r.left, r.bottom - r.top);
            cairo_stroke(ctx);
            cairo_restore(ctx);
            cEmbossRect(active ? 0.75 : 0.4, ctx, inset(r, 1), w.relief, c3);
            cEmbossRect(active ? 0.4 : 0.2, ctx, inset(r, 2), w.relief, c3);
            break;
        }
        case 3:
            // The same two colours as in style 2 in the opposite order, which exchanges the lit
            // and the dark sides.
            cEmbossRect(active ? 0.75 : 0.4, ctx, inset(r, 1), c3, w.relief);
            break;
        case 4:
            cEmbossRect(active ? 1.0 : 0.4, ctx, inset(r, 1), w.relief, w.edge);
            cEmbossRect(active ? 0.75 : 0.4, ctx, inset(r, 2), w.relief, c3);
            break;
        case 5: {
            float colour[4];
            float_colour(w.edge, colour);
            QZ_frameRoundBox(ctx, half_pixel_box(r, 0.5f), 6, 1, colour);
            break;
        }
        case 6: {
            // The helper gets a copy of r, and what it leaves there is the answer; this is the one
            // drawn style that does not return frame_inside.
            Rect out = r;
            cShadowRect(&out, ctx, frame_inside(item, r, 6), w.face);
            return out;
        }
        case 7:
            fill_rect(ctx, r, w.face);
            break;
        case 8: {
            float colour[4];
            float_colour(w.face, colour);
            QZ_paintRoundBox(ctx, half_pixel_box(r, 0.5f), 6, colour);
            break;
        }
        case 9: {
            // One colour per row; the map has its own buffer, as tall as the item.
            const int height = r.bottom - r.top;
            if (height <= 0) break;
            std::vector<normalcolor> map(static_cast<size_t>(height));
            const normalcolor ends[2] = {item->colour1, w.face};
            // For an item 20 high the map has 20 entries and 19, the index of the last, is passed.
            Buildgradation_CMAP(map.data(), ends, 2, short(height - 1), false);
            // Only the rows and columns inside the clip are painted.
            double x0, y0, x1, y1;
            cairo_clip_extents(ctx, &x0, &y0, &x1, &y1);
            // The outer ends are held to the 16-bit range before the cast, since converting a
            // double too large for int is undefined. Rounding goes outward so partly covered rows
            // are painted too: a clip from 12.3 to 30.2 gives rows 12 up to, but not including,
            // 31.
            const int top = std::max<int>(r.top, int(std::floor(std::max(y0, -32768.0))));
            const int bottom = std::min<int>(r.bottom, int(std::ceil(std::min(y1, 32767.0))));
            const int left = std::max<int>(r.left, int(std::floor(std::max(x0, -32768.0))));
            const int right = std::min<int>(r.right, int(std::ceil(std::min(x1, 32767.0))));
            // Skipping top − r.top entries keeps each row's colour the same however little is
            // repainted: with r.top 10 and top 12, the first painted row uses entry 2.
            if (top < bottom && left < right)
                QZ_fillboxGradientV(ctx, Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)},
                                    map.data() + (top - r.top));
            break;
        }
        case 10:
            cairo_set_antialias(ctx, CAIRO_ANTIALIAS_NONE);
            outline(ctx, r, w.edge);
            fill_rect(ctx, inset(r, 1), w.face);
            cairo_set_antialias(ctx, CAIRO_ANTIALIAS_DEFAULT);
            break;
        case 11: {
            float face[4], edge[4];
            float_colour(w.face, face);
            float_colour(w.edge, edge);
            // Style 8 paints with the face's own alpha; here both colours are forced opaque, so a
            // see-through colour2 cannot weaken the outline.
            face[3] = edge[3] = 1.0f;
            QZ_paintRoundBox(ctx, half_pixel_box(r, 0.5f), 6, face);
            QZ_frameRoundBox(ctx, half_pixel_box(r, 0.5f), 6, 1, edge);
            break;
        }
        case 12:
            EPaintEmbossRect(ctx, r, w.face, 0);
            break;
        case 13: {
            cEmbossRect(0.75, ctx, inset(r, 1), c3, w.relief);
            const Rect inside = shrunk(r, 2, 2, 1, 1);
            fill_rect(ctx, inside, w.face);
            break;
        }
        default:
            break;
    }
    return frame_inside(item, r, style);
}

// Not interchangeable with frame_inside. Style 1 loses only its right and bottom pixels here but
// one on every side there, and style 0 is inset by 2 here but left whole there.
Rect uiset::getuibounds(const e_uiteminfos*, Rect r, short style) const {
    switch (style) {
        case 1: return shrunk(r, 0, 0, 1, 1);
        case 3: return shrunk(r, 2, 2, 1, 1);
        case 6: return shrunk(r, 1, 1, 2, 2);
        case 7:
        case 10:
        case 11: return inset(r, 1);
        default: return inset(r, 2);
    }
}

void GetTextColor(normalcolor* out, const uiset* set, const e_uiteminfos* item) {
    *out = item->colour2;
    const uint8_t k = item->kind;
    // White needs state 1, so an inactive item falls through to the faded colour even when
    // highlighted. With a null set there is no palette to fade towards and the text keeps colour2.
    if (item->highlight && item->state == 1 && (k == kItemTextButton || is_field_kind(k))) {
        *out = {255, 255, 255, 255};
    } else if (set && item->state == 0) {
        *out = average(item->colour2, set->uiColours[0]);
    }
}

// Answers 1 for inactive, 0 for unpressed or scheme 1, and 2 or 3 for pressed. State 0 leaves
// pictStyle untouched, and an answer of 0 sets only shadowFlag, so hilitMode then keeps its
// earlier value.
short uiset::GetAltHilit(short pressed, short scheme, short state) {
    if (state == 0) return 1;
    pictStyle.shadowFlag = scheme == 2 ? 1 : 0;
    if (pressed == 0 || scheme == 1) return 0;
    // Indexed by scheme, and not in step with it: scheme 6 gives mode 5 but scheme 7 gives 3.
    static const uint8_t effect[10] = {0, 0, 0, 1, 2, 4, 5, 3, 6, 7};
    pictStyle.hilitMode = scheme >= 0 && scheme <= 9 ? effect[scheme] : 0;
    return pressed == 2 ? 2 : 3;
}

// The inside rectangle is the same with or without a context, so it can be measured without
// painting. The colours are read only for styles 2 to 5, and styles 2 to 4 ignore
// useApplicationColour.
Rect Draw_ArrayBounds(ItemOwner* owner, const e_uiteminfos* item, const uiWorkColor* colours, Rect r,
                      bool useApplicationColour) {
    const int style = item->frameStyle;
    cairo_t* ctx = owner ? owner->context() : nullptr;
    const normalcolor line = useApplicationColour ? application_colour() : item->colour2;
    Rect inside;
    if (style == 0) return inset(r, 1);
    if (style >= 2 && style <= 4) inside = shrunk(r, 3, 3, 2, 2);
    else inside = inset(r, 2);
    if (!ctx || r.top >= r.bottom || r.left >= r.right) return inside;
    cairo_set_antialias(ctx, CAIRO_ANTIALIAS_NONE);
    if (style >= 2 && style <= 4) {
        cEmbossRect(1.0, ctx, shrunk(r, 2, 2, 1, 1), colours->edge, colours->relief);
    } else if (style == 5) {
        float colour[4];
        float_colour(useApplicationColour ? application_colour() : colours->edge, colour);
        const Rect in1 = inset(r, 1);
        QZ_frameRoundBox(ctx, {r.left + 1.5f, r.top + 1.5f, float(in1.right - in1.left), float(in1.bottom - in1.top)},
                         6, 1, colour);
    } else {
        outline(ctx, inset(r, 1), line);
    }
    cairo_set_antialias(ctx, CAIRO_ANTIALIAS_DEFAULT);
    return inside;
}

// Paints a rail along the bottom of r, with position as an x in window pixels. State 2 draws
// nothing, state 0 only a faint groove, state 1 the filled rail with its thumb, and state −1 the
// rail without a thumb.
void uiset::DrawRedRailBox(cairo_t* ctx, Rect r, uiWorkColor*, short position, short variant, short style,
                           signed char state) {
    if (!ctx || state == 2 || r.top >= r.bottom || r.left >= r.right) return;
    const int t = variant > 2 ? 3 : 1;
    // The rail ends 2 pixels above the bottom. With bottom 100, variant 1 fills row 97 inside a
    // groove from 96 to 98; variant 3 fills rows 95 to 97 inside one from 94 to 98.
    const int y0 = (r.bottom - 2) - t;
    const uint8_t alpha = state == 0 ? 80 : 255;
    cHollowEmbossRect(ctx, r.left, short(y0 - 1), r.right, short(r.bottom - 2), {alpha, 0, 0, 0},
                      {alpha, 72, 72, 72});
    const short x0 = short(r.left + 1), x1 = r.right;
    auto band = [&](int from, int to, normalcolor c) {
        fill_rect(ctx, Rect{short(y0), short(from), short(y0 + t), short(to)}, c);
    };
    if (state != 0) {
        static const normalcolor redYellowGreen[3] = {{255, 255, 0, 0}, {255, 255, 255, 0}, {255, 0, 255, 0}};
        static const normalcolor blackWhite[2] = {{255, 0, 0, 0}, {255, 255, 255, 255}};
        static const normalcolor darkGreys[2] = {{255, 17, 17, 17}, {255, 68, 68, 68}};
        static const normalcolor blackCyanRed[3] = {{255, 0, 0, 0}, {255, 0, 255, 255}, {255, 255, 0, 0}};
        static const normalcolor blackGrey[2] = {{255, 0, 0, 0}, {255, 136, 136, 136}};
        static const normalcolor darkRedRed[2] = {{255, 64, 0, 0}, {255, 255, 0, 0}};
        switch (style) {
            case 1: PAINTGRADLINE(ctx, x0, x1, short(y0), short(t), 3, redYellowGreen); break;
            case 2: PAINTGRADLINE(ctx, x0, x1, short(y0), short(t), 2, blackWhite); break;
            case 3: PAINTGRADLINE(ctx, x0, x1, short(y0), short(t), 2, darkGreys); break;
            case 4: PAINTGRADLINE(ctx, x0, x1, short(y0), short(t), 3, blackCyanRed); break;
            case 5:
                if (state == 1) {
                    PAINTGRADLINE(ctx, x0, x1, short(y0), short(t), 2, blackGrey);
                    // Painted after the full-length grey, which would otherwise cover the part up
                    // to position.
                    PAINTGRADLINE(ctx, x0, position, short(y0), short(t), 2, darkRedRed);
                } else if (state == -1) {
                    band(x0, x1, {255, 68, 68, 68});
                }
                break;
            default: {
                const normalcolor fillColour = style == 7   ? normalcolor{255, 0, 255, 0}
                                               : style == 8 ? normalcolor{255, 0, 0, 255}
                                                            : normalcolor{255, 255, 0, 0};
                band(x0, position, fillColour);
                // With position 50 the first band ends before column 50 and this one starts at 51;
                // neither paints the column between. A position at or before x0 makes the first
                // band empty, which fill_rect ignores.
                band(position + 1, x1, {255, 16, 16, 16});
                break;
            }
        }
    }
    if (state == 1) DrawTinyThumb(ctx, position, short(y0), variant);
}

// The item is used as scratch space: with a textStyle its text is overwritten by the row's string,
// and its highlight is cleared in any case. A caller that needs either must keep a copy.
void Draw_PictnTextItem(ItemOwner* owner, e_uiteminfos* item, uiset* set, Rect row, e_uitextinfos* textStyle,
                        short base, short index, bool highlighted) {
    cairo_t* ctx = owner ? owner->context() : nullptr;
    const int width = item->rect.right - item->rect.left;
    // The cell stops one pixel short of the row's bottom, which keeps the outlines of neighbouring
    // rows apart.
    const Rect cell = {row.top, row.left, short(row.bottom - 1), short(row.left + width)};
    // Numbers run away from zero: index 2 gives 502 for base 500 and −502 for base −500.
    const short picture = short(base < 0 ? base - index : base + index);
    EDraw_PictItem(owner, cell, picture, set ? &set->pictStyle : nullptr, 0);
    const normalcolor face = set ? set->workColours.face : normalcolor{255, 255, 255, 255};
    if (ctx) {
        cairo_set_antialias(ctx, CAIRO_ANTIALIAS_NONE);
        outline(ctx, cell, highlighted ? application_colour() : face);
        cairo_set_antialias(ctx, CAIRO_ANTIALIAS_DEFAULT);
    }
    if (textStyle) {
        unsigned char text[256];
        GetIndString(text, base, short(index + 1));
        // The list string can hold 255 characters, but the item's text has room for 63 after its
        // length byte.
        const int n = text[0] > kItemTextMax ? kItemTextMax : text[0];
        item->text[0] = uint8_t(n);
        for (int i = 1; i <= n; ++i) item->text[i] = text[i];
        Rect textRect = {row.top, short(cell.right + 2), row.bottom, row.right};
        normalcolor background, colour;
        if (highlighted) {
            background = {255, 16, 16, 64};
            colour = application_colour();
        } else {
            background = face;
            colour = item->state == 0 && set ? average(item->colour2, set->uiColours[0]) : item->colour2;
        }
        if (ctx) fill_rect(ctx, textRect, background);
        // Moved only after the fill, so the background still covers the full row height.
        textRect.top = short(textRect.top + 1);
        EDrawText(ctx, item->text, &textRect, textStyle, nullptr, colour);
    }
    item->highlight = 0;
}
