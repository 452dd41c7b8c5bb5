// The cursors on GTK: each number stands for a cursor of the theme named
// after the kind of action it marks; no cursor pictures are shipped.
#pragma once

#include <gdk/gdk.h>

// The CSS cursor name of the number (0 the arrow: "default"), null when the
// number names no cursor.
const char* cursor_css_name(short number);
// The cursor shown for the number on the default display (null for the
// arrow, which is every window's own), or null when there is none.
GdkCursor* gtk_cursor_for_number(short number);
// Shows the cursor of the number over every window of the program; false
// when the number names no cursor, and then nothing changes.
bool gtk_set_cursor(short number);
// How many times the cursor was set (for the checks that it is not set
// again needlessly).
int gtk_cursor_changes();
// Installs gtk_set_cursor as the toolkit's cursor hook.
void ui_gtk_install_cursors();
