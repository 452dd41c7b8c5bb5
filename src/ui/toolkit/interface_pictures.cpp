/*
 * Finds interface pictures by number and paints them into cairo contexts. Positive numbers go to
 * QZ_LoadUIImage, which reads a file, and the others to sheet_icon, which cuts a cell out of a
 * loaded sheet; both return a surface the caller owns. The drawing functions pick one of the two,
 * place the image and release it, except EDraw_MemPictItem, which leaves it with its caller as a
 * cache.
 */
#include "ui/toolkit/interface_pictures.h"

#include <algorithm>
#include <string>

#include "colour/picture_files.h"
#include "platform/app_infos.h"
#include "platform/mac_roman.h"
#include "platform/number_text.h"
#include "ui/toolkit/current_port.h"
#include "ui/toolkit/shared_item_drawing.h"

namespace {

bool is_empty(Rect r) { return r.right <= r.left || r.bottom <= r.top; }

bool is_image(cairo_surface_t* s) {
    return s && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE;
}

// Draws the image into r by the placement mode; `unclippedCorner` is whether
// mode 3 draws unclipped (the uncached helper) or as mode 0 (the cached one).
void draw_placed(cairo_t* ctx, cairo_surface_t* image, Rect r, const uiPictStyle* style, short placement,
                 bool unclippedCorner) {
    if (placement == 2) {
        QZdrawfit_image(ctx, r, image, style);
        return;
    }
    if (placement == 3 && unclippedCorner) {
        QZdraw_image(ctx, image, r.left, r.top, style);
        return;
    }
    int x = r.left, y = r.top;
    if (placement == 1) {
        int w = 0, h = 0;
        QZ_imageUnits(image, &w, &h);
        // A 32-unit image in a 40-unit rectangle has slack 8 and moves by 4. Slack of 2 or less,
        // negative slack included, leaves it at the corner, where the clip cuts what is too large.
        const int slackX = (r.right - r.left) - w;
        const int slackY = (r.bottom - r.top) - h;
        if (slackX > 2) x += slackX >> 1;
        if (slackY > 2) y += slackY >> 1;
    }
    cairo_save(ctx);
    if (unclippedCorner) cairo_set_antialias(ctx, CAIRO_ANTIALIAS_NONE);
    cairo_new_path(ctx);
    cairo_rectangle(ctx, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(ctx);
    QZdraw_image(ctx, image, float(x), float(y), style);
    cairo_restore(ctx);
}

}  // namespace

cairo_surface_t* gFinePictureSheets[kPictureSheets] = {};

cairo_surface_t* QZ_LoadUIImage(short picture, int scale) {
    // On a screen of scale 2 or more, the picture drawn for it when there is one.
    if (scale >= 2) {
        frefinfos f{};
        HFS_2_PSTRING("rim" + std::to_string(picture) + "@2x", f.name);
        cairo_surface_t* image = QZ_lookforImageFile(&f, true);
        if (is_image(image)) {
            // With device scale 2 a 64-pixel image measures 32 units, so callers place it as they
            // place the plain one.
            cairo_surface_set_device_scale(image, 2, 2);
            return image;
        }
        // A surface in an error state is released here, and the plain file below is tried instead.
        if (image) cairo_surface_destroy(image);
    }
    frefinfos f{};
    const unsigned char rim[] = "\x03rim";
    // Copies the length byte and the three letters; ConcatNumber then appends the number to this
    // length-prefixed string.
    std::copy(rim, rim + 4, f.name);
    ConcatNumber(f.name, picture);
    cairo_surface_t* image = QZ_lookforImageFile(&f, true);
    if (image && !is_image(image)) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    return image;
}

cairo_surface_t* sheet_icon(short picture, int width, int height, int scale) {
    if (picture > 0 || width < 1 || height < 1) return nullptr;
    // Negated as an int, because -32768 has no positive counterpart in a short.
    const int k = -int(picture);
    const SheetCell at = sheet_cell(k);
    // The sheet drawn at twice the size, for screens of scale 2 or more.
    cairo_surface_t* fine = scale >= 2 ? gFinePictureSheets[at.sheet] : nullptr;
    const int s = is_image(fine) ? 2 : 1;
    cairo_surface_t* sheet = s == 2 ? fine : gAppInfos.pictureSheets[at.sheet];
    if (!is_image(sheet)) return nullptr;
    // For picture -70, k is 70: sheet 1, cell 6, so x = 192 and y = 0. On the sheet of twice the
    // size the cut starts at x = 384 and is up to 64 pixels wide.
    const int x = at.x * s, y = at.y * s;
    width = std::min(width, kSheetIconSide) * s;
    height = std::min(height, kSheetIconSide) * s;
    if (x + width > cairo_image_surface_get_width(sheet) || y + height > cairo_image_surface_get_height(sheet))
        return nullptr;
    cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* c = cairo_create(icon);
    // SOURCE copies the sheet's pixels with their alpha instead of blending them.
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(c, sheet, -x, -y);
    cairo_paint(c);
    cairo_destroy(c);
    // Cairo keeps a failed creation as a status on the surface, so one check after the drawing
    // covers the steps above.
    if (cairo_surface_status(icon) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(icon);
        return nullptr;
    }
    cairo_surface_set_device_scale(icon, s, s);
    return icon;
}

void EDraw_PictItem(ItemOwner* owner, Rect r, short picture, uiPictStyle* style, short placement) {
    record_drawing_helper("EDraw_PictItem", r, picture, placement, style ? style->state : 0);
    cairo_t* ctx = owner ? owner->context() : nullptr;
    if (!ctx || is_empty(r)) return;
    const int scale = QZ_targetScale(ctx);
    // An icon is cut to the rectangle's size, so a sheet icon is not scaled up by placement 2
    // beyond what its cut holds.
    cairo_surface_t* image = picture <= 0 ? sheet_icon(picture, r.right - r.left, r.bottom - r.top, scale)
                                          : QZ_LoadUIImage(picture, scale);
    if (!image) return;
    draw_placed(ctx, image, r, style, placement, true);
    cairo_surface_destroy(image);
}

cairo_surface_t* EDraw_MemPictItem(cairo_t* ctx, Rect r, short picture, const uiPictStyle* style, short placement,
                                   cairo_surface_t* cache) {
    // A given cache is used without looking at the picture number, so the caller must drop it when
    // the number changes.
    cairo_surface_t* image = cache;
    if (!image && picture > 0) image = QZ_LoadUIImage(picture, QZ_targetScale(ctx));
    else if (!image && !is_empty(r)) image = sheet_icon(picture, r.right - r.left, r.bottom - r.top, QZ_targetScale(ctx));
    if (is_image(image) && ctx && !is_empty(r)) draw_placed(ctx, image, r, style, placement, false);
    return image;
}

void Draw_UICGPict(cairo_t* ctx, const Point* where, short picture) {
    if (!ctx || !where) return;
    cairo_surface_t* image = QZ_LoadUIImage(picture, QZ_targetScale(ctx));
    if (!image) return;
    QZdraw_image(ctx, image, where->h, where->v, nullptr);
    cairo_surface_destroy(image);
}

void DrawUIPict(Rect r, short picture) {
    ItemOwner* port = GetPort();
    cairo_t* ctx = port ? port->context() : nullptr;
    if (!ctx || is_empty(r)) return;
    cairo_surface_t* image = QZ_LoadUIImage(picture, QZ_targetScale(ctx));
    if (!image) return;
    QZdrawfit_image(ctx, r, image, nullptr);
    cairo_surface_destroy(image);
}
