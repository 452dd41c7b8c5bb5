// Every dialog opens with its top-left corner at the last dialog position of
// the preferences and leaves its own corner there when it closes.
#pragma once

#include <cstdint>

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

struct sfuncSystem;

// The dialogs on the world and the render settings of the preferences:
// opened at the remembered position, run, their position kept.
template <class Dialog>
int run_settings_dialog(sfuncSystem* world, uint8_t* renderSettings) {
    Dialog dialog;
    show_at_dialog_position(dialog);
    dialog.world = world;
    dialog.settings = renderSettings;
    const int result = dialog.Run();
    keep_dialog_position(dialog);
    return result;
}
