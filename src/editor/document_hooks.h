// What the document window asks of the parts of the editor that are not
// here yet (the parameter panel, the keyframe strip, the tree view, the
// shader icons, the sound mix): each a procedure that does nothing until
// its part installs it. Tests install counting ones.
#pragma once

#include <string>

#include "ui/toolkit/uitem.h"

class IB_MainDoc;
struct gfunc;
struct sfuncSystem;

struct DocumentHooks {
    // Reloads the parameter panel from the selected node.
    void (*updateScroller)(IB_MainDoc* window) = nullptr;
    // Follows a drag of slider 0..2.
    void (*contentScroller)(IB_MainDoc* window, int slider) = nullptr;
    // Rebuilds the keyframe icons.
    void (*buildKeyIcons)(IB_MainDoc* window, sfuncSystem* world) = nullptr;
    // Writes the current palette into every keyframe.
    void (*replacePalettes)(sfuncSystem* world) = nullptr;
    // Reloads the slider values from the selected node's parameters.
    void (*reloadSliders)(IB_MainDoc* window) = nullptr;
    // Writes the value of pop-up 72 or 73 back into the selected node.
    void (*writePopUp)(IB_MainDoc* window, short item) = nullptr;
    // Ramps parameter 0..2 of the node across the keyframes (Command), or
    // shifts it by the same amount in every keyframe (Shift).
    void (*rampParams)(gfunc* node, short parameter) = nullptr;
    void (*shiftParams)(gfunc* node, short parameter) = nullptr;
    // Tells the audio graph to mix the document's sound again.
    void (*remix)(sfuncSystem* world) = nullptr;
    // The item procedures of the keyframe strip, the tree view and the shader icons.
    ItemProc keyStrip = nullptr;
    ItemProc treeView = nullptr;
    ItemProc shaderIcons = nullptr;
    // What the tree view says of the point (Mac Roman), for the help line.
    std::string (*treeViewHover)(IB_MainDoc* window, Point where) = nullptr;
    // The full text of parameter 0..2 of the selected node (Mac Roman).
    std::string (*parameterText)(IB_MainDoc* window, int parameter) = nullptr;
    // Tells the user, without holding them up, what opening the document
    // left out or mended (UTF-8 lines): shown once the window shows it.
    void (*openNotice)(IB_MainDoc* window, const std::string& text) = nullptr;
};
extern DocumentHooks gDocumentHooks;
