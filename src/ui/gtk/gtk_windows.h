// The GTK side of the window classes: each Edoc gets a GtkWindow holding a
// KvCanvas (a GtkDrawingArea that shows the Edoc's port), whose GDK events
// become WindowEvents in content coordinates. Installs the hooks the window
// classes ask for: window making, displays, idle tasks, text direction.
#pragma once

#include <gtk/gtk.h>

class Edoc;

// Starts GTK on the X11 backend and installs the hooks. Without an X display
// it says so on standard error and exits with status 1.
void ui_gtk_start(int* argc, char*** argv);
// Installs the hooks after GTK has started elsewhere (tests).
void ui_gtk_install();

// Handles the events that wait, as a loop that polls the keys and the button
// needs: clicks, keys and drawing are not handed to the windows meanwhile
// (while a render holds input, the clicks and keys wait for them instead:
// gtk_held_input.h), the key table and the pointer follow them. Also the
// renders' event fetch.
void ui_gtk_poll_events();
// True inside such a poll.
bool ui_gtk_polling();
// True while a modal window of ours waits for its answer.
bool ui_gtk_modal_open();
// The modal window in front: the innermost of ours, or a modal window of
// GTK's own shown over it (a file chooser, the question a chooser asks);
// null when none is open. It keeps the front and the keyboard.
GtkWindow* ui_gtk_front_modal();

// The GtkWindow of an Edoc made through GTK, or null.
GtkWindow* edoc_gtk_window(Edoc* doc);
// Its KvCanvas.
GtkWidget* edoc_gtk_canvas(Edoc* doc);

// The window a dialog about to open belongs to: the active one, else the
// first shown window that is not itself a dialog (a chooser that just closed
// may leave none active). A dialog made transient for it stands above it
// under a window manager. Null when no window is shown.
GtkWindow* ui_gtk_dialog_parent();

// The width a window needs for its whole title in a window manager's title
// bar: the title in bold, with room for the bar's icon and buttons.
int ui_gtk_title_width(GtkWindow* window);
// Widens the window (a dialog sized by a small content) to that width, so
// that the window manager does not cut its title.
void ui_gtk_make_room_for_title(GtkWindow* window);

// The widget of that id (its name in a GtkBuilder file) inside the widget,
// the widget itself included; null when there is none.
GtkWidget* ui_gtk_find_named(GtkWidget* root, const char* id);
