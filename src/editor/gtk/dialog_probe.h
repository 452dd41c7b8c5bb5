// What the editor's probe reports of the windows open over the document
// window (its dialogs and their pop-ups), for the screenshot tests: each
// dialog's title, the pop-ups that show nothing and the GTK labels wider
// than their place. Main thread.
#pragma once

#include <cstdio>

// Writes "dialog TITLE" for each dialog on the screen, "dialogitem N TOP LEFT
// BOTTOM RIGHT" for its items (root coordinates in window units) and
// "dialogcancel TOP LEFT BOTTOM RIGHT" for its Cancel button, "emptypopup TITLE\tITEM"
// for each of its shown pop-up items that draws no text, "emptycombo TITLE"
// for a GTK combo box without entries and "cutlabel TITLE\tTEXT" for a GTK
// label whose text is wider or taller than the label; for a file chooser
// "dialogfilter NAME" for each filter (the one in use first) and
// "dialogshows NAME" for each file of its folder the one in use lists,
// with "chooserselected PATH" for each file it selects.
void probe_dialogs(FILE* f);
