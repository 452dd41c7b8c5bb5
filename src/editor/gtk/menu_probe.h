// What the editor's probe reports of the menus as the document window shows
// them, for the tests that choose menu items with the pointer.
#pragma once

#include <gtk/gtk.h>

#include <cstdio>

// Writes "menu TOP LEFT BOTTOM RIGHT LABEL" for each title of the window's
// menu bar and "menuitem TOP LEFT BOTTOM RIGHT TITLE\tLABEL" for each item of
// its menus (root coordinates in screen pixels; all 0 while not on the
// screen).
void probe_menus(FILE* f, GtkWindow* window);
