// The drawing and mouse tracking of multi-vector items' pads: one bar of a
// gauge, real bars, the disk pad and the lit-sphere pad. Drags follow the
// pointer through the owner window's button callback, which lets the window
// redraw (a preview, say) before each step.
#pragma once

#include "colour/palette.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/vector_pads.h"

// One bar (value 0..1024) of element i of n in area: face above it, the
// fourth colour or the procedure's below, guide lines by scheme.
void Draw_VecGge_int(ItemOwner* owner, const normalcolor colours[4], Rect area, int value, int i, int n,
                     BarColourProc procedure, short scheme);

// Real bars 0..1: drawn when click is null (answers 0), else tracked from
// the click until the release (answers the last element set).
int Do_realvec(double count, ItemOwner* owner, const normalcolor colours[4], Rect area, double* values,
               Point* click);

// The disk pad at scale pixels per unit, and its tracking from the click.
void uDrawDiskVec(uiset* set, Rect area, const float vector[2], double scale);
void uActDiskVec(uiset* set, Rect area, float vector[2], double k, double maximum, Point click);

// The lit-sphere pad: light (x, y, z, brillance) and colour (red, green,
// blue, specular); its tracking by the part clicked.
void uDrawLitSphereColor(uiset* set, Rect area, float light[4], const float colour[4], double radius);
void uActLitSphereColor(uiset* set, Rect area, float light[4], float colour[4], double radius, Point click);

// One step of a pad drag: the owner window's button callback when there is
// a window, else the owner's own; false once released.
bool pad_drag_step(ItemOwner* owner, Point* p);
