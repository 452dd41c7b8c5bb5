// The parameter clipboard: every parameter triple of the main tree (held
// compiled trees included, in traversal order), the view's centre and half
// width and the palette, copied and pasted as a whole.
#pragma once

#include <cstdint>

#include "colour/palette.h"
#include "engine/core/handler_messages.h"

struct sfuncSystem;

struct ParameterClipboard {
    uint16_t filled = 0;   // 1 once something was copied
    uint16_t count = 0;    // triples stored, at most kParamListMax
    double centreX = 0.0, centreY = 0.0, halfWidth = 0.0;
    cpalette palette{};
    double triples[kParamListMax][kParams]{};
};
ParameterClipboard& parameter_clipboard();

// Copies the world's parameters, view and palette into the clipboard.
void KVarb_CopyParameters(sfuncSystem* world, ParameterClipboard& clipboard);
// Pastes them over every node of the main tree in the same order, up to the
// stored count; the view becomes the stored square unless keepView (Option
// held). 0 when the clipboard is empty (nothing changes), else 1.
int KVarb_PasteParameters(sfuncSystem* world, const ParameterClipboard& clipboard, bool keepView);
