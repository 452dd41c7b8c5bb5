// The previews of the open dialogs: a document or a compiled-tree file
// rendered into a 64 × 64 square of the dialog's custom area. Each preview
// is read and rendered in a world of its own, so the document, the
// clipboards, undo and the sound runtime's copy of the world never change.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "platform/file_dialog.h"

// The preview square: 64 × 64 centred in the area.
Rect preview_square(Rect area);

// Renders the document file, or the compiled-tree file of that type as a
// one-node tree holding it, into the square of the context. True when the
// file was read and drawn.
bool draw_document_preview(const FSRef& file, cairo_t* context, Rect square);
bool draw_compiled_tree_preview(OSType type, const FSRef& file, cairo_t* context, Rect square);
// Renders the world as it would be with the compiled-tree file loaded into
// the selected node of the tree in edit. True when drawn.
bool draw_node_with_compiled_tree(OSType type, const FSRef& file, cairo_t* context, Rect square);

// The open dialogs' preview procedures (mode 0 draws into
// gIOdata.previewContext): documents and compiled trees ('st' types), and
// the compiled-tree dialog of a node. 1 when they drew.
int32_t myPreviewHookProc(OSType fileType, const FSRef* file, Rect area, int16_t message);
int32_t myPreviewsmalltree(OSType fileType, const FSRef* file, Rect area, int16_t message);
