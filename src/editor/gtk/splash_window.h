// The splash window: the program's name over the default picture, shown at
// a plain start and by About. It closes when its time is up, on Return or
// Escape, or on a click; its timer goes with it.
#pragma once

// Shows the splash for that many seconds (0: it closes at once).
void show_splash_window(int seconds);
// The splash window showing now, or null (tests).
struct _GtkWidget;
_GtkWidget* splash_window();
