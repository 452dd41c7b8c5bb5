// The custom pop-up lists of names in the editor's dialogs (the input
// devices and channels of the master inputs, the inlets of the connection
// chooser): entries 180 × 18 in one column, grey 0x33 with grey 0xAA names,
// dark blue with names in the interface colour when highlighted; the closed
// pop-up inset by 2 on grey 0x33 (0x22 highlighted).
#pragma once

#include "platform/geometry.h"

class Edoc;
class uitem;

// Answers the list messages 7 (entry size), 1 and 6 (an entry, plain and
// highlighted) and 8 (the closed pop-up) for an entry of that name
// (length-prefixed; null or empty draws the background only).
void name_list_entry(Edoc* window, uitem* item, Rect* r, short message, const unsigned char* name);
