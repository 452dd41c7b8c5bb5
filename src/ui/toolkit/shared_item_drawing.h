// Drawing helpers the items share beyond their frames: relief edges and
// boxes, text in a style, gradient bands, the rail thumb, interface
// pictures and textured backgrounds.
//
// Until their own drawing lands, each draws the plain form its callers rely
// on (or nothing) and, while recording is on, records its call, so the
// frames that use them can be checked call by call.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "ui/toolkit/item_owner.h"
#include "ui/toolkit/interface_pictures.h"  // EDraw_PictItem
#include "ui/toolkit/item_records.h"

// One-pixel edges: left and top in topLeft, right (at x = right) and bottom
// (at y = bottom) in bottomRight, at the given alpha.
void cEmbossRect(double alpha, cairo_t* ctx, Rect r, normalcolor bottomRight, normalcolor topLeft);
// The same four edges, each colour with its own alpha.
void cHollowEmbossRect(cairo_t* ctx, short left, short top, short right, short bottom, normalcolor topLeft,
                       normalcolor bottomRight);
// An embossed box filled with the colour, raised or sunken.
void EPaintEmbossRect(cairo_t* ctx, Rect r, normalcolor fill, char sunken);
// r filled with the colour and a drop shadow; out receives r.
void cShadowRect(Rect* out, cairo_t* ctx, Rect r, normalcolor colour);
// Saves the context's state and clips to r; EndClip restores it. An
// EndClip without a BeginClip on that context does nothing.
void BeginClip(cairo_t* ctx, Rect* r);
void EndClip(cairo_t* ctx);
// A filled 5 × 5 triangle pointing down at (right − 6, middle − 2), opaque;
// the style is not used.
void Draw_DownArrow(cairo_t* ctx, Rect r, short style, normalcolor colour);
// r filled with background when given; the text in the style and colour.
void EDrawText(cairo_t* ctx, const unsigned char* text, Rect* r, e_uitextinfos* style, normalcolor* background,
               normalcolor colour);
// Columns x0 to x1 − 1 of the band (y, height) in a gradient through the colours.
void PAINTGRADLINE(cairo_t* ctx, short x0, short x1, short y, short height, short count, const normalcolor* colours);
// The small thumb of a value rail at (x, y).
void DrawTinyThumb(cairo_t* ctx, short x, short y, short variant);
// A textured background: the effects' texture preset 0..3, tinted, over rect.
void ui_draw_texture_preset(cairo_t* ctx, short preset, const float tint[4], Rect rect, float amount);

// A recorded helper call: its name and its numbers in argument order.
struct DrawingHelperCall {
    std::string helper;
    Rect r;
    double alpha;
    normalcolor colours[2];
    int values[4];
};
// Calls are recorded only while recording is on; turning it on or off
// empties the record.
void record_drawing_helpers(bool on);
// The calls recorded since recording was last turned on.
std::vector<DrawingHelperCall>& drawing_helper_calls();
// Records a helper's call and its numbers while recording is on.
void record_drawing_helper(const char* helper, Rect r, int v0 = 0, int v1 = 0, int v2 = 0);
