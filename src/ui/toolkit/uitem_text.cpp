// Plain text items: their own text, a string of a list, the shared text
// buffer, or an icon followed by the text.
#include <algorithm>
#include <cstring>
#include <string>

#include "colour/drawing.h"

#include "platform/app_infos.h"
#include "platform/string_list.h"
#include "ui/toolkit/interface_pictures.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/shared_item_drawing.h"
#include "ui/toolkit/text_drawing.h"
#include "ui/toolkit/text_fitting.h"
#include "ui/toolkit/uitem.h"

namespace {

// The shared text buffer drawn in the item's font, the colour at full opacity.
void draw_shared_text(cairo_t* ctx, const e_uitextinfos* style, Rect r, normalcolor colour) {
    fontspec spec;
    atsu_tinfos2fontspec(style, nullptr, &spec);
    const float fill[4] = {colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, 1.0f};
    // The spec is given the local array, so the drawing has to happen before this function
    // returns.
    spec.fillColor = fill;
    // The last two values are width and height, not the right and bottom edges.
    const FloatRect box = {float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top)};
    atsu_draw(ctx, &spec, gAppInfos.textBuffer, &box);
}

// A text longer than an item's record, on one line: whole when it fits,
// else cut between words with an ellipsis.
bool draw_long_text(cairo_t* ctx, e_uitextinfos* style, const std::string& text, Rect r, normalcolor colour) {
    const double room = r.right - r.left;
    // Writes a length byte followed by the characters, cut at 255, so out must have room for 256
    // bytes.
    const auto pascal = [](const std::string& s, unsigned char* out) {
        out[0] = uint8_t(std::min<size_t>(s.size(), 255));
        std::memcpy(out + 1, s.data(), out[0]);
    };
    // Each candidate is measured in the item's own font. The size test is needed because pascal
    // cuts at 255: a text of 300 characters would otherwise be judged by the width of its first
    // 255.
    const std::string shown = fit_between_words(text, kMacRomanEllipsis, [&](const std::string& s) {
        unsigned char p[256];
        pascal(s, p);
        return s.size() <= 255 && QZ_stringAdvance(ctx, style, p) <= room;
    });
    unsigned char p[256];
    pascal(shown, p);
    EDrawText(ctx, p, &r, style, nullptr, colour);
    // True when the text had to be shortened; Draw keeps the answer in longTextShortened.
    return shown != text;
}

}  // namespace

uitem_text::uitem_text(const e_uiallinfos& rec) : uitem(rec), textStyle(rec.textStyle) {}

// Font and style are stored as unsigned bytes, so a font of -1 is kept as 255.
void uitem_text::SetTFontlook(signed char size, signed char font, signed char style) {
    textStyle.size = size;
    textStyle.family = static_cast<uint8_t>(font);
    textStyle.faceEffect = static_cast<uint8_t>(style);
}
void uitem_text::SetTstyle(signed char style) { textStyle.faceEffect = static_cast<uint8_t>(style); }
e_uitextinfos* uitem_text::GetTinf() { return &textStyle; }
// Subclasses rely on this: a text button that is not opaque redraws its surroundings through the
// set for the hover look, while an opaque one just draws itself.
bool uitem_text::isopaque() { return info.frameStyle >= 7; }
void uitem_text::Act(uiset* set, Point) {
    set->emptyTypingBuffer();
    info.changed = 0;
}

void uitem_text::SetDefaults() {
    static const unsigned char text[] = "\011text item";
    info.frameStyle = 1;
    info.displayVariant = 0;
    // Copies the length byte and its nine characters but not the C terminator, ten bytes in all.
    std::memcpy(info.text, text, sizeof text - 1);
}

// The shared start of drawing a text item. The outputs may be used only when it returns true; on
// false, the frame may already have been painted if only its inside turned out empty.
bool uitem_text::drawFrame(uiset* set, Rect* inner, normalcolor* colour) {
    if (!set->context() || empty_rect(info.rect)) return false;
    *inner = set->drauibounds(&info, info.rect, info.frameStyle);
    if (empty_rect(*inner)) return false;
    // Highlight 2 is the hover look a text button sets around its own redraw.
    if (info.highlight == 2) *colour = application_colour();
    else GetTextColor(colour, set, &info);
    return true;
}

void uitem_text::Draw(uiset* set) {
    Rect inner;
    normalcolor colour;
    if (!drawFrame(set, &inner, &colour)) return;
    cairo_t* ctx = set->context();
    switch (info.displayVariant) {
        case 1:
            // A missing list or string leaves nothing to show.
            if (!GetIndString(gAppInfos.textBuffer, info.resourceNumber, info.classWord)) return;
            // The string was fetched into the shared text buffer, so drawing this variant replaces
            // whatever the buffer held.
            draw_shared_text(ctx, &textStyle, inner, colour);
            return;
        // Shows what the buffer holds at the moment of drawing; the item keeps no copy.
        case 2: draw_shared_text(ctx, &textStyle, inner, colour); return;
        case 3: {
            // The icon is square, one pixel more than the inner height and at most 32: an inner
            // height of 16 gives 17, one of 50 gives 32.
            const int side = std::min(inner.bottom - inner.top + 1, 32);
            const Rect icon = {inner.top, int16_t(inner.left + 2), int16_t(inner.top + side),
                               int16_t(inner.left + 2 + side)};
            // Only positive numbers use the picture cache. The picture returned is kept in the
            // item and handed back at the next draw.
            if (info.resourceNumber <= 0)
                EDraw_PictItem(set->owner, icon, info.resourceNumber, nullptr, 2);
            else
                info.cachedPicture = EDraw_MemPictItem(ctx, icon, info.resourceNumber, nullptr, 2, info.cachedPicture);
            Rect rest = inner;
            rest.left = icon.right;
            // An item too narrow for anything beside the icon shows the icon alone.
            if (!empty_rect(rest)) EDrawText(ctx, info.text, &rest, &textStyle, nullptr, colour);
            return;
        }
        default:
            // A long text takes the place of the record's own text, but only in this default look.
            if (!longText.empty()) {
                longTextShortened = draw_long_text(ctx, &textStyle, longText, inner, colour);
                return;
            }
            EDrawText(ctx, info.text, &inner, &textStyle, nullptr, colour);
            return;
    }
}
