// Colour swatches: the bound colour with an optional opacity strip; a click
// picks a colour through the colour pop-up, a press on the strip drags the
// opacity.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/app_infos.h"
#include "ui/toolkit/colour_popup.h"
#include "ui/toolkit/colour_popup_model.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/uitem.h"

namespace {

// Float channels drawn: NaN as 0, kept in 0..1.
double shown(float f) { return std::isnan(f) ? 0.0 : std::clamp(double(f), 0.0, 1.0); }

void fill_rgb(cairo_t* ctx, Rect r, double red, double green, double blue, double alpha) {
    if (empty_rect(r)) return;
    // The save and restore pair keeps the caller's source colour from being replaced by this fill.
    cairo_save(ctx);
    cairo_set_source_rgba(ctx, red, green, blue, alpha);
    cairo_rectangle(ctx, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(ctx);
    cairo_restore(ctx);
}

void fill_grey(cairo_t* ctx, Rect r, double level) { fill_rgb(ctx, r, level, level, level, 1.0); }

}  // namespace

void uitem_colorpop::SetDefaults() {
    // The first byte is the length in octal, so five letters follow it. Copying sizeof minus one
    // leaves out the C terminator: six bytes reach info.text.
    static const unsigned char text[] = "\005color";
    std::memcpy(info.text, text, sizeof text - 1);
}

void uitem_colorpop::Draw(uiset* set) {
    cairo_t* ctx = set->context();
    if (!ctx || info.state == 2 || empty_rect(info.rect)) return;
    const Rect inner = set->drauibounds(&info, info.rect, info.frameStyle);
    const int variant = info.displayVariant;
    // A colour is read only from bound data in state 1; otherwise the swatch falls back to the
    // face colour and rgb is still filled in.
    const bool showsColour = data && info.state == 1;
    double rgb[3], opacity = 0;
    if (showsColour && variant == 2) {
        float f[4];
        std::memcpy(f, data, sizeof f);
        rgb[0] = shown(f[0]), rgb[1] = shown(f[1]), rgb[2] = shown(f[2]);
        opacity = shown(f[3]);
    } else if (showsColour) {
        normalcolor c;
        std::memcpy(&c, data, sizeof c);
        rgb[0] = c.red / 255.0, rgb[1] = c.green / 255.0, rgb[2] = c.blue / 255.0;
        opacity = c.alpha / 255.0;
    } else {
        const normalcolor f = set->workColours.face;
        rgb[0] = f.red / 255.0, rgb[1] = f.green / 255.0, rgb[2] = f.blue / 255.0;
    }
    // An item in state 1 without data paints the face colour at full strength; the remaining
    // states that get this far paint it at 0.4.
    const double alpha = showsColour || info.state == 1 ? 1.0 : 0.4;
    if (variant == 0) {
        fill_rgb(ctx, inner, rgb[0], rgb[1], rgb[2], alpha);
        return;
    }
    fill_rgb(ctx, colour_swatch_part(inner), rgb[0], rgb[1], rgb[2], alpha);
    // Opacity appears as a grey level, black for none and white for full: an alpha byte of 128
    // gives about 0.5. Variants from 3 up, and items showing no colour, get a black strip.
    fill_grey(ctx, colour_strip_part(inner), variant >= 3 || !showsColour ? 0.0 : opacity);
}

void uitem_colorpop::Act(uiset* set, Point p) {
    const Rect inner = set->drauibounds(&info, info.rect, info.frameStyle);
    if (!data) return;
    Edoc* owner = set->owner ? set->owner->window() : nullptr;
    DChangeCursor(136);
    const Point place{info.rect.bottom, info.rect.left};
    const short picture = short(1100 + info.colourScheme);
    const int variant = info.displayVariant;
    if (variant == 0) {
        // This variant lets the pop-up work on the bound bytes themselves. The others edit a local
        // copy, which is stored back further down.
        ColorPopUpDlog(owner, &inner, place, reinterpret_cast<normalcolor*>(data), picture);
    } else {
        normalcolor working;
        float floats[4];
        if (variant == 2) {
            std::memcpy(floats, data, sizeof floats);
            working = colour_of_floats(floats);
        } else {
            std::memcpy(&working, data, sizeof working);
        }
        if (!colour_click_on_strip(inner, p.h)) {
            const Rect swatch = colour_swatch_part(inner);
            ColorPopUpDlog(owner, &swatch, place, &working, picture);
        } else {
            // Each step is computed from this starting alpha and the whole distance from the
            // press, not from the previous step, so rounding does not pile up during the drag.
            const uint8_t start = working.alpha;
            DChangeCursor(133);
            if (owner) owner->PopTextDisplayCreate(&info.rect);
            Point at = p;
            // ButtonTrue refreshes the point while the button is held. Without an owner the loop
            // is skipped.
            while (set->owner && set->owner->ButtonTrue(&at)) {
                const OpacityDrag d = opacity_drag(start, p.v, at.v);
                working.alpha = d.alpha;
                info.changed = 1;
                // Only the strip is painted during the drag. The bound colour keeps its old value
                // until release, so a redraw of the whole item would still show the old opacity.
                if (cairo_t* ctx = set->context()) fill_grey(ctx, colour_strip_part(inner), d.alpha / 255.0);
                static const unsigned char label[] = "\007Opacity";
                SetParamString_percent(label, d.percent);
                if (owner) owner->PopTextDisplay(gAppInfos.textBuffer, normalcolor{255, 255, 128, 0});
            }
            if (owner) owner->PopTextDisplayKill();
            DChangeCursor(0);
        }
        // The working copy goes back in the form it was read from: four floats for variant 2, four
        // colour bytes otherwise. This must come before the final redraw, which reads data again.
        if (variant == 2) {
            colour_to_floats(working, floats);
            std::memcpy(data, floats, sizeof floats);
        } else {
            std::memcpy(data, &working, sizeof working);
        }
    }
    DChangeCursor(0);
    set->Drawuitemptr(this);
}
