// Buttons drawn from pictures: they light under the pointer, show pressed
// while clicked and send their command to the owner on the press.
#include <algorithm>
#include <cstring>

#include "colour/drawing.h"
#include "platform/app_infos.h"
#include "ui/toolkit/interface_pictures.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/uitem.h"

namespace {

bool inside(Point p, Rect r) { return r.top <= p.v && p.v < r.bottom && r.left <= p.h && p.h < r.right; }

// The picture shown while highlighted: the next one away from zero. Past
// the ends of the 16-bit numbers there is none (0 means none here: 32767's
// next must not wrap round to an icon).
bool next_picture(int picture, short* out) {
    const int next = picture >= 0 ? picture + 1 : picture - 1;
    if (next > 32767 || next < -32768) return false;
    *out = short(next);
    return true;
}

// The window's own pixels under r, cut to its surface; null when nothing of
// r lies on it. Drawn back with the highlight style, the button lights
// whatever lies beneath it.
cairo_surface_t* capture_under(cairo_t* ctx, Rect r, Rect* captured) {
    cairo_surface_t* target = cairo_get_target(ctx);
    double x0, y0, x1, y1;
    cairo_clip_extents(ctx, &x0, &y0, &x1, &y1);
    const int scale = QZ_targetScale(ctx);
    if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE) {
        int w = 0, h = 0;
        QZ_imageUnits(target, &w, &h);
        x0 = std::max(x0, 0.0);
        y0 = std::max(y0, 0.0);
        x1 = std::min(x1, double(w));
        y1 = std::min(y1, double(h));
    }
    const int left = std::max(int(r.left), int(x0)), top = std::max(int(r.top), int(y0));
    const int right = std::min(int(r.right), int(x1)), bottom = std::min(int(r.bottom), int(y1));
    if (right <= left || bottom <= top) return nullptr;
    cairo_surface_flush(target);
    // Taken at the target's own scale, pixel for pixel.
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, (right - left) * scale, (bottom - top) * scale);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    cairo_surface_set_device_scale(image, scale, scale);
    cairo_t* copy = cairo_create(image);
    cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(copy, target, -left, -top);
    cairo_paint(copy);
    cairo_destroy(copy);
    *captured = Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
    return image;
}

}  // namespace

uitem_pictButton::uitem_pictButton(const e_uiallinfos& rec) : uitem(rec), opcode(rec.command) { info.classWord = 0; }

void uitem_pictButton::SetOpcode(int32_t command, char* commandData) {
    opcode = command;
    if (commandData) opcodeData = commandData;
}

void uitem_pictButton::SetDefaults() {
    static const unsigned char text[] = "\004Pict";
    std::memcpy(info.text, text, sizeof text - 1);
}

bool uitem_pictButton::isopaque() {
    if (info.frameStyle == 6 || info.displayVariant == 2 || info.displayVariant == 3) return false;
    if (info.frameStyle > 6) return true;
    return info.transparency == 0;
}

void uitem_pictButton::Draw(uiset* set) {
    cairo_t* ctx = set->context();
    if (!ctx || empty_rect(info.rect)) return;
    uiPictStyle& style = set->pictStyle;
    style.maskFlag = info.transparency != 0 ? 1 : 0;
    const short lit = info.classWord == 1 ? 1 : info.highlight;
    const short picture = info.resourceNumber;
    switch (info.displayVariant) {
        case 0: {
            const Rect inner = set->drauibounds(&info, info.rect, info.frameStyle);
            style.state = uint8_t(set->GetAltHilit(lit, info.colourScheme, info.state));
            if (empty_rect(inner)) return;
            if (picture > 0)
                info.cachedPicture = EDraw_MemPictItem(ctx, inner, picture, &style, info.placement, info.cachedPicture);
            else
                EDraw_PictItem(set->owner, inner, picture, &style, info.placement);
            return;
        }
        case 1: {
            const Rect inner = set->drauibounds(&info, info.rect, info.frameStyle);
            style.state = lit == 2 || info.state == 0 ? 1 : 0;
            short shown = picture;
            if (lit > 0 && !next_picture(picture, &shown)) return;
            EDraw_PictItem(set->owner, inner, shown, &style, 0);
            return;
        }
        case 2:
            if (lit == 0) return;
            style.state = lit == 2 ? 1 : 0;
            EDraw_PictItem(set->owner, info.rect, picture, &style, 0);
            return;
        case 3: {
            if (lit == 0) return;
            Rect captured;
            cairo_surface_t* image = capture_under(ctx, info.rect, &captured);
            if (!image) return;
            style.state = uint8_t(set->GetAltHilit(lit, info.colourScheme, info.state));
            QZdraw_image(ctx, image, captured.left, captured.top, &style);
            cairo_surface_destroy(image);
            return;
        }
        case 4: {
            style.tintRed = 255;
            style.tintGreen = 0;
            style.tintBlue = 0;
            style.hilitMode = 1;
            style.state = 3;
            EDraw_PictItem(set->owner, info.rect, picture, &style, 0);
            const normalcolor ui = application_colour();
            style.tintRed = ui.red;
            style.tintGreen = ui.green;
            style.tintBlue = ui.blue;
            return;
        }
        default: return;
    }
}

void uitem_pictButton::Act(uiset* set, Point p) {
    if (opcode < 0) return;
    info.highlight = 1;
    set->Drawuitemptr(this);
    if (set->owner && set->context()) set->owner->flush();
    if (set->commandProc) {
        set->commandProc(set->owner ? set->owner->window() : nullptr, opcode, opcodeData);
        // The command may have emptied the container (then this button is
        // gone) or closed the window (then waiting for the release would let
        // its deletion run under us): nothing more of either is touched.
        if (!item_still_held(set, this)) return;
    }
    Point at = p;
    if (set->owner)
        while (set->owner->ButtonTrue(&at)) {
        }
    info.highlight = inside(at, info.rect) ? 2 : 0;
    set->invalidate(info.rect);
    info.redrawPending = 1;
}

void uitem_pictButton::PreHilite(uiset* set) {
    info.highlight = 2;
    set->Drawuitemptr(this);
    info.highlight = 0;
}
