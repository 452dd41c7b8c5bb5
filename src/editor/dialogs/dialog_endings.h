// How the editor's dialogs end from their command procedures: 'ok  ' quits
// the modal loop with the answer the frame already holds, the close box
// quits it as Cancel.
#pragma once

#include <cstdint>

#include "platform/four_char_code.h"
#include "ui/toolkit/dialog_frame.h"

// True when the command was one of the two (the loop is then ended).
inline bool end_dialog_command(IBbasedlog* dialog, int32_t command) {
    const bool close = command == int32_t(fourcc("clos"));
    if (!dialog || (command != int32_t(fourcc("ok  ")) && !close)) return false;
    if (close) dialog->answer = 2;
    dialog->QuitAppModalLoopForWindow();
    return true;
}
