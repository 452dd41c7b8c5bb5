/*
 * Keeps the background colour; the setter copies it and needs a non-null pointer.
 */
#include "platform/drawing_state.h"

DrawingState gDrawingState = {{65535, 65535, 65535}};

void RGBBackColor(const RGBColor16* colour) { gDrawingState.backColor = *colour; }
