// Input that comes while a long render polls the events: the press that
// stops the render, its drag and release, and the keys typed meanwhile are
// held, and reach the windows in order once the render has ended, as if it
// had not been running. Escape and Command-period, which stop the render,
// and the modifiers the poll's key table reads go through while nothing is
// held.
#pragma once

// Whether input is held is the loops' rule (inner_loops.h): while a view
// render is the innermost loop. A render that may hold calls this with on
// as it starts (the events then pass here) and off as it ends (the held
// input then goes to the windows).
void ui_gtk_hold_input(bool on);
// The presses (buttons, keys, wheel notches) held so far.
unsigned ui_gtk_input_held();
// True while held input waits to reach the windows.
bool ui_gtk_input_waiting();
// A loop ended: held input looks again whether it may reach the windows.
void ui_gtk_hand_held_input();
