// What reaches the program from outside (Quit asked by a desktop session, a
// file handed over, a menu command, a message of a companion program) runs
// when the rule of the loops inside the main one lets it (inner_loops.h):
// at once at the top level; else it waits, in order, until the loops have
// ended, those that end for it (a play, a render, a dialog or a chooser for
// Quit) asked to. A Quit (or a window's close) is answered by the loops as
// soon as it arrives, whatever waits before it, and by each loop that opens
// while it waits; it runs in its turn.
//
// What a person asked is never dropped: a Quit, a close, a file handed
// over and a menu command wait whatever waits before them, and a repeat
// of one that waits (the same file, the same command, any Quit) or runs
// (the same file, the same command) is folded into it, which bounds them
// by what there is to ask. Messages of other programs, which any program
// may send by the thousand, are bounded on their own: past the bound they
// are dropped, and once the waiting requests have run an alert says how
// many were.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/inner_loops.h"

// At most this many program messages wait (a quit message aside, which is
// a Quit); more are dropped.
inline constexpr size_t kMostWaitingMessages = 64;

// Runs the request now when the rule lets it, else once it does (after
// those waiting). A request whose fold key is not empty is dropped while
// one of the same key waits or runs (a Quit only while one waits); every
// Quit has the same key, and so has every close that names no window.
void ui_gtk_run_outside_request(LoopRequest kind, std::string foldKey, std::function<void()> request);
// A message of another program: a Quit when it is the quit message, else
// one of the bounded messages, never folded.
void ui_gtk_run_program_message(LoopRequest kind, std::function<void()> request);
// The requests waiting now.
size_t ui_gtk_outside_requests_waiting();
// The program messages dropped that no alert has told of yet.
size_t ui_gtk_program_messages_dropped();
// Installs the hooks the loops' record calls.
void ui_gtk_install_outside_requests();
