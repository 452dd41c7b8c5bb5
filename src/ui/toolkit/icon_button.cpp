/*
 * Draws a dialog view's picture according to its highlight and ends dialogs on certain keys and
 * commands. THView_look turns the highlight into a picture offset, tint, placement and cache
 * choice, and Draw carries that out through EDraw_MemPictItem. The event procedure is separate
 * from the drawing and works on the dialog alone.
 */
#include "ui/toolkit/icon_button.h"

#include <cmath>

#include "colour/drawing.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "ui/toolkit/temp_window.h"

// The record owns its cached picture, so it must not be copied while it holds one.
THView::~THView() {
    if (cached) cairo_surface_destroy(cached);
}

THViewLook THView_look(int32_t command, int highlight) {
    // A view without a command is no button and keeps the plain, centred look whatever highlight
    // is passed.
    if (command == 0) highlight = 0;
    switch (highlight) {
    case 0: return {0, 0, 1, true};
    case 2: return {1, 2, 0, false};
    case 255: return {0, 1, 0, true};
    default: return {1, 0, 0, false};
    }
}

void THView::Draw(cairo_t* ctx, Rect r, int highlight) {
    if (!hasPicture) return;  // a view without a picture number shows nothing
    const THViewLook look = THView_look(command, highlight);
    uiPictStyle style{};
    if (look.tintState) {
        style.tintRed = gAppInfos.uiColour[1];
        style.tintGreen = gAppInfos.uiColour[2];
        style.tintBlue = gAppInfos.uiColour[3];
        style.maskFlag = 1;
        style.state = uint8_t(look.tintState);
    }
    // The highlighted look is the next picture: "rim" + (n + 1) for a file,
    // the next icon of its sheet (number n − 1) for a sheet icon.
    const short n = short(picture > 0 ? picture + look.pictureOffset : picture - look.pictureOffset);
    // Looks that use the cache have picture offset 0, so cached holds the normal picture and not a
    // highlighted one; the others are loaded and released within this call.
    if (look.cached) {
        cached = EDraw_MemPictItem(ctx, r, n, look.tintState ? &style : nullptr, look.placement, cached);
    } else if (cairo_surface_t* once = EDraw_MemPictItem(ctx, r, n, look.tintState ? &style : nullptr, look.placement,
                                                         nullptr)) {
        cairo_surface_destroy(once);
    }
}

int16_t THView::HitTest(Rect bounds, float x, float y) {
    // The right and bottom edges lie outside, so views that share an edge are not both hit.
    hitPart = (x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom) ? 1 : 0;
    return hitPart;
}

int32_t XHVEventHandlerProc(IBbasedlog* dialog, WindowEvent& e) {
    if (e.kind == WindowEventKind::KeyDown || e.kind == WindowEventKind::KeyRepeat) {
        gAppInfos.commandKey = isPressed(55);
        gAppInfos.optionKey = isPressed(58);
        if (e.character == 3 || e.character == 27) {
            dialog->answer = e.character == 3 ? 1 : 0;
            dialog->QuitAppModalLoopForWindow();
            return 0;
        }
        return kEventNotHandled;
    }
    if (e.kind == WindowEventKind::Command) {
        // Commands are compared as four-character codes; the blanks in 'ok  ' are part of the
        // code.
        if (e.command == int32_t(fourcc("not!")) || e.command == int32_t(fourcc("ok  "))) {
            dialog->answer = e.command == int32_t(fourcc("ok  ")) ? 1 : 0;
            dialog->QuitAppModalLoopForWindow();
            return 0;
        }
    }
    return kEventNotHandled;
}
