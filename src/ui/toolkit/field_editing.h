// The editing keys of the containers' own text and number fields. Such a
// field has no selection of its own: once it has the focus its whole text
// counts as selected and typing replaces it; typed characters go in at the
// caret, which stays after them unless Home moved it to the start.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/toolkit/item_container.h"

// Characters a field's typing buffer takes: a text field's, a number field's.
constexpr int kTypedTextMax = 31;
constexpr int kTypedNumberMax = 15;

// The key codes of Home and End.
constexpr int16_t kHomeKeyCode = 115;
constexpr int16_t kEndKeyCode = 119;

// The editing key a key press names: Command (Ctrl) with A, C, X, V or Z,
// Home and End; None for any other.
FieldEdit field_edit_of_key(int16_t keyCode, unsigned char character, bool command);

// The system clipboard's text (UTF-8), set up by the windowing side; without
// it copying keeps nothing and pasting finds nothing.
struct TextClipboard {
    std::function<void(const std::string&)> put;
    std::function<std::string()> get;
};
extern TextClipboard gTextClipboard;

// Typing-buffer steps at the caret: c goes in before the characters after
// the caret (false when the buffer already holds most); the character
// before the caret goes (false when there is none).
bool insert_typed(uiset* set, int most, unsigned char c);
bool erase_before_caret(uiset* set);
