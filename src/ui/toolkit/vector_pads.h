// The arithmetic of multi-vector items without a window: their geometry,
// bar painting with its gap fill, one bar's shape, the colour bars, the
// disk pad, pointer offsets to light directions and the lit-sphere pad's
// marks. Degenerate areas and ranges do nothing rather than divide by zero.
#pragma once

#include <cstdint>

#include "colour/palette.h"
#include "ui/toolkit/item_records.h"

class Edoc;

// The vector area of display variant `variant` in the inner rectangle, and
// (variants 4 to 6) the number line of its bottom 14 pixels.
Rect multivector_area(Rect inner, short variant, Rect* numberLine);
// The centre of an area, in integers.
Point multivector_centre(Rect area);
// True when an area has width and height.
bool multivector_area_usable(Rect area);

// The elements of one bar-painting step, first to last inclusive, to redraw.
struct BarSpan {
    int first = 0;
    int last = -1;
};

// Integer bars 0..maximum (M < 1 or an unusable area: nothing).
// Index of x (n bars over the area, clamped) and value of y (clamped).
int intbar_index(Rect area, int n, int x);
int intbar_value(Rect area, int maximum, int y);
bool intbar_click_inside(Rect area, Point p);
// One step of a drag at p: element i takes the value; the gap from the
// previous element (−1 for none) is filled on the straight line. Writes
// the element into *index and *changed (its value differed), updates
// *previous, and answers the elements to redraw.
BarSpan intbars_step(int16_t* values, int n, int maximum, Rect area, Point p, int* previous, int* index,
                     bool* changed);

// Real bars 0..1, the same over doubles (value steps of 1/1024).
int realbar_index(Rect area, int n, int x);
BarSpan realbars_step(double* values, int n, Rect area, Point p, int* previous, int* index);

// The shape of bar i of n for a gauge value 0..1024.
struct BarShape {
    double x, width;   // the column, at least 1 wide
    double top, bottom;
};
BarShape bar_shape(Rect area, int value, int i, int n);
// The guide lines of a colour scheme: none up to 2, quarters to 6, eighths above.
int bar_guide_divisions(int scheme);
// A bar-colour procedure: fills red, green, blue, alpha for element index
// whose value (0..1) value points to.
using BarColourProc = void (*)(Edoc* owner, float* rgba, short index, double* value);
// The bar colour of element i of colour bars: red, green, blue in turn.
void RGBArrayColorProc(Edoc* owner, float* rgba, short index, double* value);

// Colour bars: each byte × 4, and back (÷ 4, clamped to a byte).
void colour_bar_values(normalcolor c, int16_t out[3]);
void colour_bar_bytes(const int16_t in[3], normalcolor* c);

// Disk pad: the vector for a pointer at p (offset in half-widths, kept in
// the unit disk, × maximum; (0, 0) at the centre), and the arm's end for a
// vector at scale pixels per unit (length = maximum reaches 0.85 radius).
bool disk_vector(Rect area, Point p, double maximum, float vector[2]);
void disk_arm_end(Point centre, double scale, const float vector[2], double* x, double* y);

// A pointer offset to a light direction within radius r; with Option held
// the vector moves a fifth of the way.
void uDXDY2Vector(double dx, double dy, float* vector, double r, bool option);

// The lit-sphere pad's parts under a click.
enum class LitSpherePart { Sphere, Colour, Brillance, Specular, None };
LitSpherePart lit_sphere_part(Point click, Point centre, double r);
// The brillance and specular drags (clamped to 1..40 and 0..1); a NaN start
// counts as 1 for the brillance and 0 for the specular amount.
double brillance_drag(double start, int clickV, int pointerV);
double specular_drag(double start, int clickV, int pointerV);
