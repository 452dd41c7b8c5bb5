// What reaches the program from outside (Quit asked by a desktop session, a
// file handed over, a menu command, a message of a companion program) runs
// when the rule of the loops inside the main one lets it (inner_loops.h):
// at once at the top level (what came over the bus once its call has been
// answered); else it waits, in order, until the loops have
// ended, those that end for it (a play, a render, a dialog or a chooser for
// Quit) asked to. A Quit (or a window's close) is answered by the loops as
// soon as it arrives, whatever waits before it, and by each loop that opens
// while it waits; it runs in its turn.
//
// How a request is folded into one of the same and how many of its kind
// may wait is the rule of waiting_requests.h: a Quit, a close and a file
// fold, a command and a message run as many times as they were asked; each
// kind holds at most what its fields can. What was dropped past its kind's
// bound, and the files handed over that could not be opened, are said once
// the waiting requests have run, in one alert (and on the standard error;
// only there when a Quit waits, which would close the alert unread); what
// was refused for its size, on the standard error alone.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/inner_loops.h"
#include "platform/waiting_requests.h"

// Runs the request now when the rule lets it, else once it does (after
// those waiting), unless its rule folds or drops it. `subject` names what
// it acts on: the window closed (empty: the current one), the file opened,
// the command asked.
void ui_gtk_run_outside_request(LoopRequest kind, std::string subject, std::function<void()> request);
// Whether a request of that kind carrying `bytes` is larger than its kind
// can hold (waiting_requests.h): refused then, and said in one line with
// the rest once the waiting requests have run. Asked where it arrives,
// before its bytes are copied.
bool ui_gtk_refuses_outside_request(LoopRequest kind, bool message, size_t bytes);
// A request that came over the session bus: what it acts on, the bytes it
// carries (its block, else its subject), what it does.
struct OutsideRequest {
    std::string subject;
    size_t bytes = 0;
    std::function<void()> run;
};
// Requests that came over the bus in one call (the files of one Open, a
// program message: `message`, a Quit when it is the quit message): they
// wait, and none runs before the call that brought them has been answered,
// so that its caller never waits for what they open (an alert about a
// file, a dialog). All wait before the first runs, so that what they leave
// undone is said at once.
void ui_gtk_take_bus_requests(LoopRequest kind, bool message, std::vector<OutsideRequest> requests);
// A file handed over could not be opened (there is no such file): said
// with the others once the waiting requests have run.
void ui_gtk_say_file_not_opened(std::string path);
// The requests waiting now.
size_t ui_gtk_outside_requests_waiting();
// The program messages dropped that nothing has told of yet.
size_t ui_gtk_program_messages_dropped();
// Installs the hooks the loops' record calls.
void ui_gtk_install_outside_requests();
