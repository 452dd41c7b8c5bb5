// Every dialog opens with its top-left corner at the last dialog position of
// the preferences and leaves its own corner there when it closes.
#pragma once

#include <cstdint>

#include "editor/editor_prefs.h"
#include "ui/toolkit/dialog_frame.h"
#include "ui/toolkit/twindow.h"

// Where a dialog of that size opens: the kept dialog position; while none
// was kept (the preferences' first value), centred on the front document
// window, not at a fixed place of the screen.
inline Point dialog_place(int width, int height) {
    const EditorPrefs first;
    if ((gPrefs.dialogTop != first.dialogTop || gPrefs.dialogLeft != first.dialogLeft) || !gCurDoc)
        return Point{gPrefs.dialogTop, gPrefs.dialogLeft};
    return Point{int16_t(gCurDoc->windowTop + (gCurDoc->portHeight() - height) / 2),
                 int16_t(gCurDoc->windowLeft + (gCurDoc->portWidth() - width) / 2)};
}

inline void show_at_dialog_position(IBbasedlog& dialog) {
    const Point at = dialog_place(dialog.portWidth(), dialog.portHeight());
    dialog.ShowCenterOffsetDialog(at.h, at.v);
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
