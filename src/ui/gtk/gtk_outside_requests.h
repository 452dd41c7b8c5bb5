// What reaches the program from outside (Quit asked by a desktop session, a
// file handed over, a menu command, a message of a companion program) runs
// when the rule of the loops inside the main one lets it (inner_loops.h):
// at once at the top level; else it waits, in order, until the loops have
// ended, those that end for it (a play, a render, a dialog or a chooser for
// Quit) asked to. A Quit (or a window's close) is answered by the loops as soon as it
// arrives, whatever waits before it, and by each loop that opens while it
// waits; it runs in its turn. Requests that repeat one that waits (Quit,
// the same file) or runs (the same file) are folded into it, and the
// waiting ones are bounded; a Quit is never dropped but by the user's own
// answer to the question it asked.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/inner_loops.h"

// At most this many requests wait, Quits aside; more are dropped.
inline constexpr size_t kMostWaitingRequests = 64;

// Runs the request now when the rule lets it, else once it does (after
// those waiting). A request whose fold key is not empty is dropped while
// one of the same key waits or runs (a Quit only while one waits); every
// Quit has the same key, and so has every close that names no window.
void ui_gtk_run_outside_request(LoopRequest kind, std::string foldKey, std::function<void()> request);
// A menu command or a message, never folded.
inline void ui_gtk_run_outside_request(std::function<void()> request) {
    ui_gtk_run_outside_request(LoopRequest::kCommand, {}, std::move(request));
}
// The requests waiting now.
size_t ui_gtk_outside_requests_waiting();
// Installs the hooks the loops' record calls.
void ui_gtk_install_outside_requests();
