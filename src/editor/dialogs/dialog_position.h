// Every dialog opens with its top-left corner at the last dialog position of
// the preferences and leaves its own corner there when it closes.
#pragma once

#include "editor/editor_prefs.h"
#include "ui/toolkit/dialog_frame.h"

inline void show_at_dialog_position(IBbasedlog& dialog) {
    dialog.ShowCenterOffsetDialog(gPrefs.dialogLeft, gPrefs.dialogTop);
    dialog.openContext();
}

inline void keep_dialog_position(const IBbasedlog& dialog) {
    gPrefs.dialogTop = dialog.windowTop;
    gPrefs.dialogLeft = dialog.windowLeft;
}
