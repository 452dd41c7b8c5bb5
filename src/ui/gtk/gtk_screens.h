// The running display as the interface sees it: its monitors (the primary
// one, else the first, is the main screen, its top the work area's top) and
// the depth of its visual.
#pragma once

#include <gio/gio.h>

#include "ui/toolkit/screen_devices.h"

// The monitors of the default GDK display; false without a display.
bool gtk_screen_devices(ScreenDevices* out);
// The depth in bits of the default screen's system visual (24 without one).
int gtk_screen_visual_depth();
// Installs both as the toolkit's screen hooks.
void ui_gtk_install_screens();

// Before the display opens: takes over the scale GDK_SCALE asks for, so that
// it can be lowered (GDK gives a scale from its variable precedence).
void ui_gtk_take_asked_scale();
// Once the display is open: the main screen's scale is the one asked (or
// the display's own), lowered until a window of width × height units (its
// frame and menu bar included) fits the work area whole.
void ui_gtk_fit_window_scale(int width, int height);
// What a program this one starts is given: GDK_SCALE as this one was given
// it. The caller unrefs it.
GAppLaunchContext* ui_gtk_launch_context();
