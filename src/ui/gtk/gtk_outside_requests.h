// What reaches the program from outside (Quit asked by a desktop session, a
// file handed over, a menu command, a message of a companion program) runs
// when the rule of the loops inside the main one lets it (inner_loops.h):
// at once at the top level; else it waits, in order, until the loops have
// ended, those that end for it (a play, a render, a dialog or a chooser for
// Quit) asked to. A Quit (or a window's close) is answered by the loops as
// soon as it arrives, whatever waits before it, and by each loop that opens
// while it waits; it runs in its turn.
//
// How a request is folded into one of the same and how many of its kind
// may wait is the rule of waiting_requests.h: a Quit, a close and a file
// fold, a command and a message run as many times as they were asked. What
// was dropped past its kind's bound, and the files handed over that could
// not be opened, are said once the waiting requests have run, in one alert
// (and on the standard error; only there when a Quit waits, which would
// close the alert unread).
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
// Requests that came together (the files of one hand-over): all wait
// before the first runs, so that what they leave undone is said at once.
void ui_gtk_run_outside_requests(LoopRequest kind,
                                 std::vector<std::pair<std::string, std::function<void()>>> requests);
// A message of another program: a Quit when it is the quit message, else
// one of the bounded messages.
void ui_gtk_run_program_message(LoopRequest kind, std::function<void()> request);
// A file handed over could not be opened (there is no such file): said
// with the others once the waiting requests have run.
void ui_gtk_say_file_not_opened(std::string path);
// The requests waiting now.
size_t ui_gtk_outside_requests_waiting();
// The program messages dropped that nothing has told of yet.
size_t ui_gtk_program_messages_dropped();
// Installs the hooks the loops' record calls.
void ui_gtk_install_outside_requests();
