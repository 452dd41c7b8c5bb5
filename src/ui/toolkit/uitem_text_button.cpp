// Push buttons with a text: pressed look at once, the command sent to the
// owner on the press, the hover look while the pointer is over them.
#include <cstring>

#include "ui/toolkit/item_container.h"
#include "ui/toolkit/uitem.h"

uitem_textButton::uitem_textButton(const e_uiallinfos& rec) : uitem_text(rec), opcode(rec.command) {
    info.displayVariant = 0;
}

void uitem_textButton::SetOpcode(int32_t command, char* commandData) {
    opcode = command;
    if (commandData) opcodeData = commandData;
}

void uitem_textButton::SetDefaults() {
    static const unsigned char text[] = "\007 Button";
    info.frameStyle = 0;
    info.colourScheme = 6;
    textStyle.faceEffect = 4;
    std::memcpy(info.text, text, sizeof text - 1);
}

void uitem_textButton::Act(uiset* set, Point p) {
    info.highlight = 1;
    set->Drawuitemptr(this);
    ItemOwner* owner = set->owner;
    if (owner && set->context()) owner->flush();
    if (opcode != 0 && set->commandProc) {
        set->commandProc(owner ? owner->window() : nullptr, opcode, opcodeData);
        // The command may have closed the window or emptied the container:
        // then this button is gone and nothing of it may be touched.
        if (!item_still_held(set, this)) return;
    }
    // Without a command the press only shows; the button is let go with the
    // mouse like any other, so it does not stay drawn pressed.
    info.highlight = 0;
    if (owner && set->context()) owner->flush();
    Point at = p;
    if (owner)
        while (owner->ButtonTrue(&at)) {
        }
    Rect r = info.rect;
    if (info.frameStyle > 5) {
        r.bottom = int16_t(r.bottom + 5);
        r.right = int16_t(r.right + 5);
    }
    set->invalidate(r);
    info.redrawPending = 1;
}

void uitem_textButton::PreHilite(uiset* set) {
    if (opcode == 0) return;
    info.highlight = 2;
    if (!isopaque()) {
        const Rect grown = {int16_t(info.rect.top - 2), int16_t(info.rect.left - 2), int16_t(info.rect.bottom + 4),
                            int16_t(info.rect.right + 4)};
        set->Draw(&grown);
    } else {
        uitem_text::Draw(set);
    }
    info.highlight = 0;
}
