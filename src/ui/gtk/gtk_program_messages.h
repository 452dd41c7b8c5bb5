// Messages between the programs over the session bus. Each program is a
// GtkApplication whose id comes from its creator code; it exports the
// actions "opcd" and "opcf" (parameter "ay") and takes files through
// "open". Sends never wait for an answer and never start a program.
#pragma once

#include <gtk/gtk.h>

#include "platform/four_char_code.h"

// The application id of a creator code, null for programs we do not know.
const char* program_application_id(OSType signature);
// The executable a program has beside ours, null when unknown.
const char* program_executable_name(OSType signature);

// Adds the message actions and the "open" handler to the application, and
// installs the bus launcher for OpenApplication and OpenEfileSelection and
// the screen-depth check of the start-up.
void ui_gtk_install_messages(GtkApplication* app);

// Sends an 'opcd' block to a running program: 0, or kErrNoProgram when none
// with the signature runs.
int SendAppOpcode(const void* data, long size, OSType signature);
