// Interface pictures: a number above 0 names the picture file "rim" + number
// in the resources; 0 or less names icon −number of the 16 picture sheets
// (sheet k / 64, at most 15; cell k mod 64, 8 × 8 cells of 32 × 32 pixels).
// Placement modes: 0 at the rectangle's top-left corner, clipped to it; 1
// the same, moved right (down) by half the slack when the horizontal
// (vertical) slack is above 2; 2 scaled to fill the rectangle; 3 at the
// corner, not clipped (the cached-picture helper takes 3 as 0). Empty or
// inverted rectangles, missing or undecodable pictures and sheets too small
// for their cell draw nothing.
#pragma once

#include <cairo.h>

#include "platform/app_infos.h"
#include "ui/toolkit/item_owner.h"
#include "ui/toolkit/item_records.h"

// Where icon k of the picture sheets lies: its sheet and the top-left corner
// of its 32 × 32 cell there (a sheet is 8 × 8 cells, 256 × 256 pixels).
struct SheetCell {
    int sheet, x, y;
};
inline constexpr int kSheetIconSide = 32;
inline constexpr int kSheetIcons = 64;
inline constexpr int kSheetIconsPerRow = 8;
inline constexpr int kSheetSide = kSheetIconSide * kSheetIconsPerRow;
inline SheetCell sheet_cell(int k) {
    const int cell = k % kSheetIcons;
    return {k / kSheetIcons < kPictureSheets ? k / kSheetIcons : kPictureSheets - 1,
            (cell % kSheetIconsPerRow) * kSheetIconSide, (cell / kSheetIconsPerRow) * kSheetIconSide};
}

// The picture sheets drawn at twice the size ("rlist000@2x" ..), for
// screens of scale 2 or more; null where there is none.
extern cairo_surface_t* gFinePictureSheets[kPictureSheets];

// The picture file "rim" + number from the resources (any of the picture
// endings), or null; the caller releases it. At a scale of 2 or more, the
// picture "rim" + number + "@2x" drawn at twice the size is taken where
// there is one, with a device scale of 2 (its size in units unchanged).
cairo_surface_t* QZ_LoadUIImage(short picture, int scale = 1);

// The icon's cell of its sheet, width × height pixels from its top-left
// corner (each at most 32), as an image of its own; null when the sheet is
// missing or does not hold the whole cut. At a scale of 2 or more it is cut
// from the sheet drawn at twice the size where there is one (device scale 2).
cairo_surface_t* sheet_icon(short picture, int width, int height, int scale = 1);

// Draws an interface picture in the owner's context with the style (null:
// as it is) and the placement mode; an icon into a rectangle smaller than 32
// pixels shows its top-left part.
void EDraw_PictItem(ItemOwner* owner, Rect r, short picture, uiPictStyle* style, short placement);

// Draws the cached picture, or the picture of that number ("rim" + number,
// or a sheet icon for 0 or less) loaded when there is none, and returns what was drawn (null when nothing could be loaded); the caller
// keeps and releases it.
cairo_surface_t* EDraw_MemPictItem(cairo_t* ctx, Rect r, short picture, const uiPictStyle* style, short placement,
                                   cairo_surface_t* cache);

// "rim" + number at its natural size, its top-left corner at the point.
void Draw_UICGPict(cairo_t* ctx, const Point* where, short picture);

// "rim" + number scaled into r, in the current port (current_port.h).
void DrawUIPict(Rect r, short picture);
