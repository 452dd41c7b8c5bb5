// Starting and ending the interface library: the application record, the
// interface pictures, and the check that the screen can show the interface.
#pragma once

#include <cstdint>

#include "platform/app_infos.h"

// The depth in bits of the screen the program shows on, set by the GTK layer;
// without it the screen counts as deep enough.
extern int (*gScreenDepthHook)();

inline constexpr int kStartCannotShow = -1;

// Fills the application record, keeps the interface colour and loads the
// interface pictures. Returns 1 when the program was started to open files
// (they arrive afterwards as 'ofsr' commands), else 0. On a screen of fewer
// than 24 bits it shows message 7 of the alert list, releases what it
// loaded and returns kStartCannotShow: the program then exits with status 1.
int init_EUILIB(AppCommandProc proc, OSType signature, const uint8_t uiColour[4], int32_t singleDocument,
                bool openingFiles);

// Loads "rlist000" .. "rlist960" (steps of 64) into the 16 picture sheets and
// "rimhilit.tif" as the highlight picture, from the folder; a picture that is
// missing leaves its slot null.
void load_interface_pictures(const FSRef& folder);

// Releases the picture sheets. The highlight picture stays: drawing code may
// still hold it until the program ends.
void Kill_EUILIB();
