// Editor items: a hosted editor, either an object with its own operations
// or a record over a nested container, drawn inside the item's frame and
// fed its clicks, keys and hover.
#include <cstring>

#include "ui/toolkit/edoc.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/shared_item_drawing.h"
#include "ui/toolkit/uitem.h"

void uitem_xeditor::SetDefaults() {
    static const unsigned char text[] = "\014CustomEditor";
    // Copies the length byte, octal 14 for twelve, and the twelve characters, without the C
    // terminator.
    std::memcpy(info.text, text, sizeof text - 1);
}

void uitem_xeditor::redrawFrame(uiset* set) {
    if (info.frameStyle > 0 && set->context()) set->drauibounds(&info, info.rect, info.frameStyle);
}

void uitem_xeditor::Draw(uiset* set) {
    cairo_t* ctx = set->context();
    if (!ctx) return;
    // The variant modulo 4 picks two independent options: 1 fills the background and clips, 2 only
    // clips, 3 only fills, 0 does neither. Variant 5 therefore acts like 1.
    const int look = info.displayVariant % 4;
    if ((look == 1 || look == 3) && !empty_rect(info.rect))
        fill_rect(ctx, info.rect, info.colour1);
    if (objectForm() && delegateObject) {
        // A hosted object is drawn before the frame, so the frame lies on top. For a record the
        // frame comes first, because its inside is the clip for the nested container.
        delegateObject->Draw(&set->redrawRect);
        set->drauibounds(&info, info.rect, info.frameStyle);
        return;
    }
    Rect inner = set->drauibounds(&info, info.rect, info.frameStyle);
    // Without an editor to host, the item still shows its frame.
    if (objectForm() || !delegateRecord || !delegateRecord->nested) return;
    const bool clip = look == 1 || look == 2;
    if (clip) BeginClip(ctx, &inner);
    delegateRecord->nested->Draw(&set->redrawRect);
    if (clip) EndClip(ctx);
}

void uitem_xeditor::Act(uiset*, Point p) {
    if (objectForm()) {
        if (delegateObject) delegateObject->Act(p);
    } else if (delegateRecord && delegateRecord->act) {
        delegateRecord->act(delegateRecord, p);
    }
}

// Both idle time and hover arrive here. The redraw mark is set even when no editor took the call.
void uitem_xeditor::forwardIdle(Point p) {
    if (objectForm()) {
        if (delegateObject) delegateObject->Idle(p);
    } else if (delegateRecord && delegateRecord->idle) {
        delegateRecord->idle(delegateRecord, p);
    }
    info.redrawPending = 1;
}

void uitem_xeditor::Idle(uiset*, Point p) { forwardIdle(p); }

void uitem_xeditor::PreHilite(uiset* set) {
    Edoc* window = set->owner ? set->owner->window() : nullptr;
    // Hover brings no point of its own, so the window's last mouse position is used, or 0, 0 when
    // there is no window.
    forwardIdle(window ? window->lastMouse : Point{});
}

// Keys are taken only while the item is selected, since select sets the highlight and deselect
// clears it. An object's answer is returned as it is; a record's is reduced to 0 or 1 and also
// stored in the set's keyResult.
int uitem_xeditor::Key(uiset* set, signed char key) {
    if (info.highlight == 0) return 0;
    if (objectForm()) {
        if (!delegateObject) return 0;
        if (key == 3) {
            delegateObject->Refresh();
            return 0;
        }
        return delegateObject->Key(key);
    }
    EditorRecord* record = delegateRecord;
    if (!record) return 0;
    if (key == 3) {
        uiset* nested = record->nested;
        if (!nested || nested->focus < 0) return 0;
        if (uitem* focused = nested->Getuitem(nested->focus)) {
            // The typing buffers of both the nested and the outer set are emptied before the
            // focused field is redrawn.
            nested->emptyTypingBuffer();
            set->emptyTypingBuffer();
            nested->Drawuitemptr(focused);
            if (set->owner) set->owner->Refresh();
        }
        // The outer set is told 1 here although the function itself returns 0.
        set->keyResult = 1;
        return 0;
    }
    // Answers of 0, 1 and 2 count as handled; a negative or larger one does not. A record without
    // a key function gets -1 and so reports the key as not handled.
    const int16_t code = record->key ? record->key(set->owner ? set->owner->window() : nullptr, key, record) : -1;
    const int result = code >= 0 && code <= 2 ? 1 : 0;
    set->keyResult = int16_t(result);
    return result;
}

void uitem_xeditor::select(uiset* set) {
    info.highlight = 1;
    redrawFrame(set);
    if (objectForm() || !delegateRecord) return;
    delegateRecord->focus = 1;
    if (uiset* nested = delegateRecord->nested) {
        // The nested focus is cleared before a number field is looked for, so it stays at -1 when
        // none is found.
        nested->focus = -1;
        uitem* field = nullptr;
        const short n = nested->GetNextNumberItem(&field);
        if (n >= 0) nested->Selectitem(field, n, 0);
    }
}

// Undoes select in both forms: the highlight goes first so the frame is redrawn unselected, then a
// record's nested items and focus flag are cleared.
void uitem_xeditor::deselect(uiset* set) {
    info.highlight = 0;
    redrawFrame(set);
    if (objectForm() || !delegateRecord) return;
    if (delegateRecord->nested) delegateRecord->nested->Unselectall();
    delegateRecord->focus = 0;
}
