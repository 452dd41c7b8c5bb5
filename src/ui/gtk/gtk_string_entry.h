// The string entry: a small modal window of the "Dialogs" file ("DlogET")
// with one text field ('TEDT') and the buttons 'ok  ' and 'not!', in which
// the user edits one line of at most 255 Mac Roman characters. Return,
// keypad Enter and 'ok  ' confirm, Escape, 'not!' and the close box cancel.
// Characters Mac Roman cannot hold are refused as they are typed or pasted
// (one beep); newlines and tabs become spaces.
#pragma once

#include <gtk/gtk.h>

#include "ui/toolkit/dialog_frame.h"

class XGetStringDlog_dlog : public IBbasedlog {
public:
    XGetStringDlog_dlog(short layout, const char* windowName);
    GtkWidget* field = nullptr;  // null when the window lacks it
};

// Edits the length-prefixed Mac Roman text: 1 when confirmed, the edited
// text then in `text`; 0 when cancelled or when the window or its field is
// missing, `text` unchanged. keepEmpty ≠ 0 starts with an empty field; a
// title (UTF-8) replaces the window's.
int do_XGetStringDlog_dlog(unsigned char* text, long keepEmpty, const char* title);

// Makes the entry the toolkit's text-field editor (Alt-click on a text field).
void ui_gtk_install_string_entry();
