// The picture and movie inputs of picture nodes: the pop-up of the world's
// eight input slots, and opening a picture or movie file into a slot.
#pragma once

#include <cstdint>

#include "platform/file_dialog.h"
#include "platform/file_refs.h"
#include "platform/geometry.h"
#include "ui/toolkit/item_records.h"
#include "ui/toolkit/uitem.h"

class Edoc;
class uiset;
struct gfunc;
struct sfuncSystem;

// The open dialog of the picture inputs (the picture and movie types, the
// prompt "Open Pict or Movie..."): 1 with the chosen file, 0 when
// cancelled. Tests replace it.
extern int (*gPictureInputDialog)(frefinfos* chosen);

// Whether the node is a picture component (f21 30, 31, 34; f23 0, 1, 34;
// f24 42, 59) reading the slot.
bool node_uses_slot(const gfunc* node, short slot);

// The slot pop-up at the mouse: 1 when the node or a slot changed.
short PMChooseInput(uiset* set, sfuncSystem* world, gfunc* node);
// Asks for a file and opens it into the slot (a negative slot counts as 0),
// giving the node the slot. Cancel keeps the slot as it was (an empty slot
// shows the default picture); a file that cannot be opened is told in an
// alert and keeps it too. 1 when the slot or the node changed.
short open_externalinput(sfuncSystem* world, gfunc* node, short slot);
// Draws the entries of the slot pop-up (200 × 49 each).
void myInputPopUp(Edoc* window, uitem* item, Rect* cell, short slot, short message, void* data);
// The open dialog's preview: 1 for a click (message 1) in the 64 × 64
// square centred in the area; it draws no preview.
int32_t myPreviewGrafikHookProc(OSType type, const FSRef* file, Rect area, int16_t message);
