// What reaches the program from outside (a file handed over, a menu command
// activated over the session bus, a message of a companion program) while
// it waits in a loop of its own: a modal dialog, a file chooser, a popup
// menu, a drag that tracks the pointer. Run there, a file handed over would
// replace the document under the dialog that is editing it, and Quit would
// close it. Such a request waits until that loop has ended, then runs, in
// the order the requests came. A loop that polls the events (a render, an
// export) is not one, unless a dialog is open under it: the program's own
// keeping of commands answers there.
#pragma once

#include <functional>

// True when a request from outside may run now.
bool ui_gtk_outside_request_may_run();

// Runs the request now when it may, else once it may (after those waiting).
void ui_gtk_run_outside_request(std::function<void()> request);
