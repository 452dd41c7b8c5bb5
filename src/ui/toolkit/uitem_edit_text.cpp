// Editable text fields: a bound length-prefixed string, replaced by what is
// typed after the field gets the focus; Control-click edits it in the
// string dialog.
#include <algorithm>
#include <cstring>

#include "platform/app_infos.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/field_editing.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/shared_item_drawing.h"
#include "ui/toolkit/uitem.h"

namespace {

bool accepted(unsigned char c) {
    return (c >= 47 && c <= 122) || c == ' ' || c == '*' || c == '#' || c == '&' || c == '%';
}

// Copies at most `most` characters of the length-prefixed text.
void copy_clipped(unsigned char* dst, const unsigned char* src, int most) {
    const int n = std::min<int>(src[0], most);
    dst[0] = static_cast<unsigned char>(n);
    std::memmove(dst + 1, src + 1, size_t(n));
}

}  // namespace

uitem_editText::uitem_editText(const e_uiallinfos& rec) : uitem_text(rec), textPointer(info.text) {}

void uitem_editText::SetDefaults() {
    static const unsigned char text[] = "\011edit text";
    info.frameStyle = 3;
    info.displayVariant = 0;
    std::memcpy(info.text, text, sizeof text - 1);
}

void uitem_editText::Draw(uiset* set) {
    Rect inner;
    normalcolor colour;
    if (!drawFrame(set, &inner, &colour)) return;
    // A bound string longer than an item's text shows its first 63 characters.
    unsigned char shown[kItemTextMax + 1] = {};
    if (textPointer) copy_clipped(shown, textPointer, kItemTextMax);
    normalcolor background = set->workColours.face;
    const bool plain = info.frameStyle > 5 || info.colourScheme == 6;
    EDrawText(set->context(), shown, &inner, &textStyle, plain ? nullptr : &background, colour);
}

void uitem_editText::Act(uiset* set, Point p) {
    uitem_text::Act(set, p);
    if (!gAppInfos.controlKey || !gStringDialogHook || !textPointer) return;
    unsigned char copy[256];
    std::memcpy(copy, textPointer, size_t(textPointer[0]) + 1);
    if (gStringDialogHook(copy) != 1) return;
    copy_clipped(textPointer, copy, kItemTextMax);
    info.changed = 1;
    set->invalidate(info.rect);
    info.redrawPending = 1;
}

int uitem_editText::Key(uiset* set, signed char key) {
    info.changed = 0;
    if (!textPointer) return 0;
    const unsigned char c = static_cast<unsigned char>(key);
    unsigned char* typed = set->typingBuffer;
    if (accepted(c) && set->typingTail > 0) {
        // Typed at the caret Home left inside the text.
        if (!insert_typed(set, kTypedTextMax, c)) return 0;
    } else if (accepted(c)) {
        // A character past the last place replaces the last one.
        if (set->typingLength < kTypedTextMax) ++set->typingLength;
        typed[set->typingLength] = c;
    } else if (c == 8) {
        // The first Backspace edits the shown text, as much as the buffer holds.
        if (set->typingLength == 0) {
            copy_clipped(typed, textPointer, kTypedTextMax);
            set->typingLength = typed[0];
        }
        if (!erase_before_caret(set)) return 0;
    } else {
        return 0;
    }
    typed[0] = static_cast<unsigned char>(set->typingLength);
    copy_clipped(textPointer, typed, kTypedTextMax);
    info.changed = 1;
    set->Drawuitemptr(this);
    if (set->owner) {
        if (set->context()) set->owner->flush();
        if (Edoc* window = set->owner->window()) window->CallbackDraw();
    }
    return 1;
}
