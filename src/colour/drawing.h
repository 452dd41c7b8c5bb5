// Drawing helpers that give the interface its look, on cairo (text through
// pangocairo): contexts with the origin at the top-left corner, gradient
// boxes, rounded and shadowed boxes, embossed shapes, arrows, ovals, fuzzy
// lines, text in a compact 4-byte style, and interface images drawn plain,
// dimmed or highlighted. Colours are RGBA floats 0 to 1. Main thread only.
//
// Contexts are y-down, so shadow offsets that the interface states for a
// y-up platform are turned here: (5.5, −5.0) falls right and below.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "colour/palette.h"
#include "platform/float_rect.h"
#include "platform/geometry.h"

// An interface item's display record.
struct ItemDisplay {
    uint8_t first;      // not read here
    uint8_t tintRed;    // the highlight tint, 0 to 255
    uint8_t tintGreen;
    uint8_t tintBlue;
    uint8_t maskFlag;   // highlight confined to the image's own shape
    uint8_t shadowFlag; // draw with a drop shadow
    uint8_t hilitMode;  // 0 to 7
    uint8_t state;      // 0 normal, 1 dimmed, 2 highlight under a half-strength image, 3+ highlighted
};

// The 4-byte text style of an interface item.
struct TextStyle {
    int8_t size;        // points
    uint8_t family;     // taken modulo 8
    uint8_t faceEffect; // face in bits 0-1 (regular, bold, italic, bold italic), effect in bits 2-3
    uint8_t placement;  // modulo 3: left, centred, right; below 3 centres the line vertically
};

// The text-box style record read by QZ_SetTextDrawStyle.
struct TextBoxStyle {
    int16_t mode;            // 0 fill, 1 outline, other fill and outline
    float lineWidth;
    uint8_t dashKind;        // 2 to 5 select a dash pattern, others solid
    const float* fillColor;  // 4 floats
    const float* strokeColor;
};

// The part of a shadow's mask worth working out, in the context's units:
// the shape's box (x, y, w, h) grown by `pad`, cut to what the clip
// (cx1, cy1)–(cx2, cy2) shows of the shadow drawn at offset (dx, dy), plus
// the blur's `reach` around that. Empty (width or height 0) when nothing
// shows or the numbers are not finite.
struct ShadowMaskBox {
    double x = 0, y = 0;  // the mask's top-left corner, before the offset
    int width = 0, height = 0;
};
ShadowMaskBox shadow_mask_box(double x, double y, double w, double h, double dx, double dy, int pad, int reach,
                              double cx1, double cy1, double cx2, double cy2);
// The pixels of every shadow mask worked out so far (all threads): what the
// shadows have cost, for a look before and after a drawing.
uint64_t shadow_mask_pixels();

// Contexts and paths.
cairo_t* QZ_OpenContext(cairo_surface_t* port);
void QZ_CloseContext(cairo_surface_t* port, cairo_t* ctx);
// Four corner brackets of the given length; release with cairo_path_destroy.
cairo_path_t* QZMpath_RectCorners(double x0, double y0, double x1, double y1, double length);
// Adds the arrow triangle, scaled to r, rotated by angle, centred on r, to the current path.
void QZpath_Arrow(cairo_t* ctx, FloatRect r, float angle);

// Filled and stroked shapes.
void QZ_paintRoundBox(cairo_t* ctx, FloatRect r, float radius, const float colour[4]);
void QZ_frameRoundBox(cairo_t* ctx, FloatRect r, float radius, int lineWidth, const float colour[4]);
void QZ_paintOval(cairo_t* ctx, FloatRect r, const float colour[4]);
void QZ8_paintOval(cairo_t* ctx, FloatRect r, float grey);
void QZ_paintShadowedRect(cairo_t* ctx, FloatRect r, const float colour[4]);
void QZMPath_fillEmboss(cairo_t* ctx, const cairo_path_t* path, const float colour[4]);
void QZ_drawFuzzyLine(cairo_t* ctx, float x0, float y0, float x1, float y1, int passes, const float colour[4]);
// The alpha of stroke k (passes down to 1) of a fuzzy line of that many passes.
float fuzzy_pass_alpha(int k, int passes);
// Row k (column k) of the rectangle in table entry k; the table has one
// entry per row (column).
void QZ_fillboxGradientV(cairo_t* ctx, Rect r, const normalcolor* table);
void QZ_fillboxGradientH(cairo_t* ctx, Rect r, const normalcolor* table);

// Text. The string is length-prefixed Mac Roman.
void QZ_drawString(cairo_t* ctx, const TextStyle* style, const unsigned char* text, Rect r, const float colour[4]);
// Where QZ_drawString starts the line: x and the baseline y.
void QZ_stringOrigin(cairo_t* ctx, const TextStyle* style, const unsigned char* text, Rect r, double* x, double* y);
// The advance of the string in the style.
double QZ_stringAdvance(cairo_t* ctx, const TextStyle* style, const unsigned char* text);
void QZ_SetTextDrawStyle(cairo_t* ctx, const TextBoxStyle* style);

// Images.
// An image's size in drawing units: its pixels over its device scale (a
// picture made for a screen of scale 2 holds twice the pixels of its size).
void QZ_imageUnits(cairo_surface_t* image, int* width, int* height);
// Screen pixels per drawing unit of the context's target, 1 to 4.
int QZ_targetScale(cairo_t* ctx);
void QZdraw_image(cairo_t* ctx, cairo_surface_t* image, float x, float y, const ItemDisplay* display);
void QZdrawfit_image(cairo_t* ctx, Rect r, cairo_surface_t* image, const ItemDisplay* display);
// A new highlighted version of the image (ARGB32), or null.
cairo_surface_t* QZ_BuildHilitimage(float width, float height, cairo_surface_t* image, const ItemDisplay* display);

// Pixel procedures over 32-bit pixels; value is the address of the ItemDisplay.
void gw_hilit(int width, int height, void* first, int32_t rowBytes, long value, int depth);
void gw_alphapremul(int width, int height, void* first, int32_t rowBytes, long value, int depth);
