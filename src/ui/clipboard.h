// Putting a picture on the system clipboard.
#pragma once

#include <cairo.h>

#include "platform/geometry.h"

// Puts the image on the clipboard as a one-page PDF whose page is r's size
// ("application/pdf") and as PNG ("image/png"). Returns 1 when the
// clipboard took it; otherwise beeps once and returns 0.
int QZ_CopyImageToClipboard(cairo_surface_t* image, Rect r);

// Gives the item toolkit's fields the system clipboard's text.
void ui_install_text_clipboard();
