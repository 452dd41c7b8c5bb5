// The editor's keyframe commands: adding, inserting, replacing, deleting and
// extrapolating keyframes, the camera-path clipboard, a parameter shifted or
// ramped across every keyframe, the view or palette written into every
// keyframe, and the key icons of the strip under the render view.
#pragma once

#include <cstdint>

#include "engine/animation/camera_path.h"
#include "engine/core/node.h"

class IB_MainDoc;
struct gfunc;
struct sfuncSystem;

// The copied camera path: one camera per used keyframe, in key order.
struct CameraClipboard {
    keycam points[kMaxKeys] = {};
    int32_t count = 0;  // 0: empty
};
extern CameraClipboard gScrapcameras;

// The strip's commands, Add/Replace/Delete Keyframe, copy and paste of the
// camera path, insert in-between and guess next. Only 1167 reads key (the
// key to insert after, the current key as the window passes it); the rest
// act on the current key. 0 nothing done, 1 or 2 something changed (2 also
// asks the window to bring its keyframe items up to date).
inline constexpr int32_t kStripLeft = 1188, kStripRight = 1189;
inline constexpr int32_t kCopyCameraPath = 1165, kPasteCameraPath = 1166;
inline constexpr int32_t kInsertInBetween = 1167, kGuessNextKey = 1168;
// Every keyframe deleted, as a Shift-click on Delete Keyframe does.
inline constexpr int32_t kDeleteAllKeys = 1177;
int KVAnim_Commands(IB_MainDoc* document, sfuncSystem* world, short key, int32_t command);

// Appends a keyframe of the current state and brings it into the strip;
// its index, or −1 (with a beep) when all 16 are in use.
int KVAnim_AddKey(IB_MainDoc* document, sfuncSystem* world);

// Inserts a keyframe after key k, holding the state halfway between keys k
// and k + 1. 0 (nothing stored) when all 16 are in use or k is not a key
// that has one after it; 1 when done.
int KVAnim_InsertKey(sfuncSystem* world, short k);

// Writes the current state into key k, appending when k is at or past the
// key count; with 16 keys nothing is appended (a beep). The current key
// becomes k. 1 when written.
int KVAnim_ReplaceKey(IB_MainDoc* document, sfuncSystem* world, short k, short withIcon);

// Deletes key k, or every key with Shift held (their icons released).
void KVAnim_deleteKey(IB_MainDoc* document, sfuncSystem* world, short k);

// Parameter which (0..2) of the node in every used keyframe: set to its
// current value (shift) or ramped over the slider range from the first
// keyframe to the last (ramp).
void KVAnim_ShiftParams(gfunc* node, short which);
void KVAnim_RampParams(gfunc* node, short which);

// The current view, zoom or palette written into every used keyframe.
void KVAnim_ShiftView(IB_MainDoc* document, sfuncSystem* world);
void KVAnim_ShiftZoom(IB_MainDoc* document, sfuncSystem* world);
void KVAnim_replacepalettes(IB_MainDoc* document, sfuncSystem* world);

// Every key's icon released: the strip shows grey cells until the keys'
// icons are rendered again.
void KVAnim_releaseIcons(sfuncSystem* world);

// Renders key k's icon, or every key's when k < 0; slots without a key
// lose their pixels. The document is left showing exactly what it showed.
void KVAnim_buildIcons(IB_MainDoc* document, sfuncSystem* world, short k);

// Installs these into the document window's hooks.
void install_anim_commands();
