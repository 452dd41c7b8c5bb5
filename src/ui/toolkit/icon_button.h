// The icon-button view of nib dialogs, apart from its toolkit: the record of
// one view, which picture and picture style each highlight shows, the cached
// picture drawing, and the event procedure that ends a nib dialog by key or
// command. The GTK widget (KvTHView) calls these.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "ui/toolkit/dialog_frame.h"
#include "ui/toolkit/interface_pictures.h"  // EDraw_MemPictItem

struct THView {
    void* view = nullptr;                // the platform view this record belongs to
    int32_t picture = 0;                 // 'idxx': normal "rim" + n, highlighted "rim" + (n + 1);
                                         // 0 or less: sheet icon −n, highlighted icon −n + 1
    int32_t command = 0;                 // 'hcmd': non-zero makes the view a button
    cairo_surface_t* cached = nullptr;   // the normal picture once loaded
    int16_t hitPart = 0;                 // 1 inside, 0 outside at the latest hit test
    bool hasPicture = false;             // 'idxx' was given

    ~THView();
    // Draws the look of the highlight (0 none, 2 hover, 255 inactive, others
    // pressed) into the rectangle.
    void Draw(cairo_t* ctx, Rect r, int highlight);
    int16_t HitTest(Rect bounds, float x, float y);
};

// What a highlight shows: picture n or n + 1, tinted in the UI colour in
// picture state (0 none), centred or at the corner, from the cache or loaded
// for the one drawing.
struct THViewLook {
    int pictureOffset;
    int tintState;  // 0 untinted, else the picture state with the UI colour as tint
    short placement;
    bool cached;
};
THViewLook THView_look(int32_t command, int highlight);

// The event procedure of nib dialogs: Enter (3) and the command 'ok  ' end
// with answer 1, Escape and 'not!' with 0; Command and Option flags follow
// the keyboard at each key. Other events are not handled, so Return reaches
// the focused text field.
int32_t XHVEventHandlerProc(IBbasedlog* dialog, WindowEvent& event);
