// The running display as the interface sees it: its monitors (the primary
// one, else the first, is the main screen, its top the work area's top) and
// the depth of its visual.
#pragma once

#include "ui/toolkit/screen_devices.h"

// The monitors of the default GDK display; false without a display.
bool gtk_screen_devices(ScreenDevices* out);
// The depth in bits of the default screen's system visual (24 without one).
int gtk_screen_visual_depth();
// Installs both as the toolkit's screen hooks.
void ui_gtk_install_screens();
