// The document window's commands that edit the tree, the view, the palette
// and the keyframes, and those that open the document's dialogs. The window's
// command procedure hands them here once its own rows (files, edit menu,
// mouse-driven commands) have passed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "colour/palette.h"

class IB_MainDoc;
struct gfunc;
struct sfuncSystem;

// The dialogs these commands open, each installed by the dialog's own part;
// while one is missing its command acts as if the dialog was cancelled.
struct DocumentDialogs {
    // The preferences: 0 cancelled, 1 nothing to redo, 3 the window must be
    // laid out again, any other positive value the document must be redone.
    short (*preferences)(IB_MainDoc* window) = nullptr;
    // The master-input settings of the world: true on OK.
    bool (*masterInputs)(sfuncSystem* world) = nullptr;
    // The mutations of the document: true when one was kept.
    bool (*mutations)(IB_MainDoc* window, sfuncSystem* world) = nullptr;
    // The animation and camera set-up: true on OK.
    bool (*animationSetup)(sfuncSystem* world) = nullptr;
    // The picture and movie inputs: true on OK.
    bool (*inputMovieSetup)(sfuncSystem* world) = nullptr;
    // The palette pop-up (Shift also writes it into every keyframe): true when one was chosen.
    bool (*choosePalette)(IB_MainDoc* window, cpalette* palette) = nullptr;
    // The gradient editor on the palette: true on OK.
    bool (*gradientEditor)(cpalette* palette) = nullptr;
    // The string entry on a compiled tree's name (length-prefixed, in a
    // buffer of capacity bytes, 256 so any entry fits): true on OK.
    bool (*editName)(unsigned char* name, int capacity) = nullptr;
};
extern DocumentDialogs gDocumentDialogs;

// What '9' inserts after the node: with Option a component of as many
// outputs as the node's family has (1..4; 5 for any other family), else 0
// (as many as the node).
int insert_after_outputs(const gfunc* node, bool option);

// The 74-byte "send to" message: 'liil' and the document's file as the old
// 70-byte file form (volume 0, folder 0, then the name, at most 63 bytes).
inline constexpr size_t kSendToMessageBytes = 74;
void send_to_message(const unsigned char* name, uint8_t out[kSendToMessageBytes]);
