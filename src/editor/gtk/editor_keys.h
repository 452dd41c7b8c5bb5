// The standard keys the menu table lacks: Shift+Ctrl+S saves as (while Save
// As is enabled) and Ctrl+W closes the current window.
#pragma once

#include <gtk/gtk.h>

void install_editor_keys(GtkApplication* app);
