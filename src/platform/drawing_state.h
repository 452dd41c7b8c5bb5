// The drawing state that the drawing primitives read: the current
// background colour, kept as the 16-bit colour it was set to.
#pragma once

#include "platform/color16.h"

struct DrawingState {
    RGBColor16 backColor;
};

// The one drawing state of the program (main thread only); white at start.
extern DrawingState gDrawingState;

// Sets the background colour of the drawing state.
void RGBBackColor(const RGBColor16* colour);
