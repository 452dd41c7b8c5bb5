#include "ui/toolkit/field_editing.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/mac_roman.h"
#include "platform/sys_beep.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/number_values.h"
#include "ui/toolkit/uitem.h"

TextClipboard gTextClipboard;

namespace {

uitem_editText* as_text(uitem* item) {
    return item && item->info.kind == kItemEditText ? dynamic_cast<uitem_editText*>(item) : nullptr;
}

uitem_number* as_number(uitem* item) {
    return item && item->info.kind == kItemNumber ? dynamic_cast<uitem_number*>(item) : nullptr;
}

// A character a number's typing keeps: digits, a point (and, pasted, a
// comma) and a minus in front.
bool number_character(unsigned char c, bool first, bool comma) {
    return std::isdigit(c) || c == '.' || (comma && c == ',') || (c == '-' && first);
}

void copy_pstring(unsigned char* dst, const unsigned char* src, int most) {
    const int n = std::min<int>(src[0], most);
    dst[0] = static_cast<unsigned char>(n);
    std::memmove(dst + 1, src + 1, size_t(n));
}

// What the field shows: the text, the digits being typed, or the value.
void shown_text(const uiset* set, uitem* item, unsigned char out[256]) {
    out[0] = 0;
    if (uitem_editText* t = as_text(item)) {
        if (t->textPointer) copy_pstring(out, t->textPointer, 255);
    } else if (uitem_number* n = as_number(item)) {
        const NumberRef ref = n->variable();
        if (set->typingLength > 0) copy_pstring(out, set->typingBuffer, set->typingLength);
        else if (ref.bound()) number_field_text(ref.get(), ref.integer(), n->valueFormat, n->info.state, false, out);
    }
}

// The shown text becomes the typing, so that the caret can move in it; a
// number keeps only what its typing reads (digits, point, leading minus).
void start_typing_from_shown(uiset* set, uitem* item) {
    unsigned char shown[256];
    shown_text(set, item, shown);
    if (as_text(item)) {
        copy_pstring(set->typingBuffer, shown, kTypedTextMax);
    } else {
        int n = 0;
        for (int k = 1; k <= shown[0] && n < kTypedNumberMax; ++k) {
            const unsigned char c = shown[k];
            if (number_character(c, n == 0, false)) set->typingBuffer[++n] = c;
        }
        set->typingBuffer[0] = static_cast<unsigned char>(n);
    }
    set->typingLength = set->typingBuffer[0];
    set->typingTail = 0;
}

void put_on_clipboard(const unsigned char* text) {
    if (!gTextClipboard.put) return;
    std::string utf8;
    mac_roman_to_utf8(text, &utf8);
    gTextClipboard.put(utf8);
}

// The clipboard's text as the field would have it typed: one line, Mac
// Roman, at most a field's worth; the characters Mac Roman lacks are
// refused with a beep, as typing them is. A number field takes only the
// characters of a number.
std::string clipboard_characters(bool number) {
    if (!gTextClipboard.get) return {};
    std::string utf8 = gTextClipboard.get();
    std::replace_if(utf8.begin(), utf8.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    bool lacked = false;
    const std::string letters = mac_roman_letters(utf8, &lacked);
    if (lacked) SysBeep(1);
    std::string out;
    for (size_t k = 0; k < letters.size() && k < 255; ++k) {
        const char c = letters[k];
        if (!number) out += c;
        else if (number_character(static_cast<unsigned char>(c), out.empty(), true))
            out += c;
    }
    return out;
}

}  // namespace

FieldEdit field_edit_of_key(int16_t keyCode, unsigned char character, bool command) {
    if (keyCode == kHomeKeyCode) return FieldEdit::Start;
    if (keyCode == kEndKeyCode) return FieldEdit::End;
    if (!command) return FieldEdit::None;
    switch (std::tolower(character)) {
    case 'a': return FieldEdit::SelectAll;
    case 'c': return FieldEdit::Copy;
    case 'x': return FieldEdit::Cut;
    case 'v': return FieldEdit::Paste;
    case 'z': return FieldEdit::Undo;
    default: return FieldEdit::None;
    }
}

bool insert_typed(uiset* set, int most, unsigned char c) {
    if (set->typingLength >= most) return false;
    const int tail = std::clamp<int>(set->typingTail, 0, set->typingLength);
    const int at = set->typingLength - tail + 1;
    std::memmove(set->typingBuffer + at + 1, set->typingBuffer + at, size_t(tail));
    set->typingBuffer[at] = c;
    ++set->typingLength;
    set->typingBuffer[0] = static_cast<unsigned char>(set->typingLength);
    return true;
}

bool erase_before_caret(uiset* set) {
    const int tail = std::clamp<int>(set->typingTail, 0, set->typingLength);
    const int before = set->typingLength - tail;
    if (before <= 0) return false;
    std::memmove(set->typingBuffer + before, set->typingBuffer + before + 1, size_t(tail));
    --set->typingLength;
    set->typingBuffer[0] = static_cast<unsigned char>(set->typingLength);
    return true;
}

void uiset::noteFieldUndo() {
    if (!valid(focus) || undoField == focus) return;
    uitem* item = items[size_t(focus)].get();
    if (uitem_editText* t = as_text(item)) {
        if (!t->textPointer) return;
        copy_pstring(undoText, t->textPointer, 255);
    } else if (uitem_number* n = as_number(item)) {
        if (!n->variable().bound()) return;
        undoValue = n->variable().get();
    } else {
        return;
    }
    undoField = focus;
}

int uiset::EditFocusedField(FieldEdit edit) {
    if (edit == FieldEdit::None || !valid(focus)) return 0;
    uitem* item = items[size_t(focus)].get();
    uitem_editText* text = as_text(item);
    uitem_number* number = as_number(item);
    if (item->info.state != 1) return 0;
    if (!(text && text->textPointer) && !(number && number->variable().bound())) return 0;
    bool changed = false;
    switch (edit) {
    case FieldEdit::None: return 0;
    case FieldEdit::SelectAll:
        // The next character typed replaces the whole text.
        emptyTypingBuffer();
        break;
    case FieldEdit::Copy:
    case FieldEdit::Cut: {
        unsigned char shown[256];
        shown_text(this, item, shown);
        put_on_clipboard(shown);
        if (edit == FieldEdit::Copy) return 1;
        noteFieldUndo();
        emptyTypingBuffer();
        if (text) {
            text->textPointer[0] = 0;
            changed = true;
        } else {
            // A number field cannot be empty: it reads 0, and the next
            // digit typed replaces it.
            changed = number->Key(this, '0') != 0;
            emptyTypingBuffer();
        }
        break;
    }
    case FieldEdit::Paste: {
        const std::string typed = clipboard_characters(number != nullptr);
        if (typed.empty()) return 1;
        noteFieldUndo();
        // Each character goes through the field's own typing, which takes
        // or refuses it as it would a key.
        for (char c : typed) changed = item->Key(this, static_cast<signed char>(c)) != 0 || changed;
        break;
    }
    case FieldEdit::Undo: {
        // Back to what the field held before its first edit since it got the
        // focus; a second Undo does the edits again.
        if (undoField != focus) {
            SysBeep(1);
            return 1;
        }
        if (text) {
            unsigned char now[256];
            copy_pstring(now, text->textPointer, 255);
            copy_pstring(text->textPointer, undoText, kItemTextMax);
            copy_pstring(undoText, now, 255);
        } else {
            const double now = number->variable().get();
            number->variable().set(undoValue);
            undoValue = now;
        }
        emptyTypingBuffer();
        changed = true;
        break;
    }
    case FieldEdit::Start:
    case FieldEdit::End:
        if (typingLength == 0) start_typing_from_shown(this, item);
        typingTail = edit == FieldEdit::Start ? typingLength : 0;
        break;
    }
    item->info.highlight = 1;
    if (changed) {
        item->info.changed = 1;
        lastActed = focus;
    }
    Drawuitemptr(item);
    if (owner) {
        if (context()) owner->flush();
        if (changed)
            if (Edoc* window = owner->window()) window->CallbackDraw();
    }
    return 1;
}
