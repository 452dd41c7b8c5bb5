// Event-loop timers on GLib's main loop.
#pragma once

// Makes the toolkit's event-loop timers GLib timeouts.
void ui_gtk_install_timers();
