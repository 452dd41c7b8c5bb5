#pragma once

#include <cstdint>

#include "platform/four_char_code.h"
#include "ui/toolkit/dialog_frame.h"

// The commands that end an editor dialog: 'ok  ' ends its modal loop with
// the answer the frame set, the close box ends it as Cancel. True when the
// command was one of them.
inline bool end_dialog_command(IBbasedlog* dialog, int32_t command) {
    const bool close = command == int32_t(fourcc("clos"));
    if (!close && command != int32_t(fourcc("ok  "))) return false;
    if (close) dialog->answer = 2;
    dialog->QuitAppModalLoopForWindow();
    return true;
}
