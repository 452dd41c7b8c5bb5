// The save dialog of sound: its custom area, two boxes whose pop-ups choose
// the file's kind and sample size. They draw with cairo into the dialog's
// custom area and pop their menus through the dialogs' pop-up; the dialogs
// themselves are the interface's. The open dialog, whose preview shows
// interface pictures, is the interface's (ui/toolkit/sound_open_dialog.h).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "media/sound_files.h"
#include "platform/geometry.h"

// The light grey box and the black text the sound dialogs' areas are drawn
// with.
void sound_dialog_box(cairo_t* cr, Rect r);
void sound_dialog_text(cairo_t* cr, double x, double y, const std::string& text);

// The save dialog's custom-area procedure, working on the record that
// AUfile_Put gives it: mode 0 draws the boxes, mode 1 handles a click at the
// dialog's last click point; item holds the dialog's file name, which gets
// the chosen kind's ending.
int32_t mySoundPutHookProc(OSType type, const FSRef* item, Rect area, int16_t mode);

// The save dialog with that custom area for the record: 1 with the chosen
// folder and name stored, 0 when cancelled.
int sound_save_dialog(sdDocInfos* s);

// The two boxes of the save dialog's area and what a click at (x, y) does:
// the format box pops the kinds (string list 1137), the sample box the sizes
// (1138 or 1139); the choice is applied and the name gets its ending.
Rect sound_put_format_box(Rect area);
Rect sound_put_size_box(Rect area);
void sound_put_click(sdDocInfos* s, Rect area, int x, int y);
void sound_put_draw(cairo_t* cr, Rect area, const sdDocInfos* s);
