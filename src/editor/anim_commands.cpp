/*
 * Edits the keyframes held in world->anim and keeps the strip position, the current key and the
 * key icons in step with them. KVAnim_Commands is the dispatcher: a branch that changes keys has
 * an undo record stored before its first change and sets a non-zero result, which triggers one
 * rebuild of the icons at the end. That rebuild goes through gDocumentHooks and does nothing until
 * install_anim_commands has run. Rendering an icon steps the world to its key, which is why
 * KVAnim_buildIcons keeps and restores the animated state around its loop.
 */
#include "editor/anim_commands.h"

#include <algorithm>

#include "colour/pixel_buffer.h"
#include "editor/animated_state.h"
#include "editor/document_hooks.h"
#include "editor/document_window.h"
#include "editor/editor_commands.h"
#include "editor/key_icons_later.h"
#include "editor/key_strip.h"
#include "engine/animation/animation_time.h"
#include "engine/animation/keyframe_store.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "engine/evaluation/render_entry.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/sys_beep.h"

CameraClipboard gScrapcameras;

namespace {

constexpr int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }
// Together with the span of 8 this stops the strip at keys 7 to 15, the last of the 16 slots.
constexpr int16_t kLastFirstVisible = 7;
// The strip shows the first visible key and the eight after it.
constexpr int kStripSpan = 8;

// The range tests come before the array read, so callers may pass an index such as k + 1 that lies
// past the last slot and get false.
bool key_in_use(const AnimationRecord& a, int k) { return k >= 0 && k < a.keyCount && k < kMaxKeys && a.keys[k].used; }

void scroll_right(AnimationRecord& a) {
    // Without keys the first shown key stays where it was, within 0..7.
    if (a.keyCount <= 0) {
        a.firstVisibleKey = std::clamp<int16_t>(a.firstVisibleKey, 0, kLastFirstVisible);
        return;
    }
    // The first shown key stops at 7 or at the last key, whichever is smaller: with 3 keys, 1
    // becomes 2 and a further step leaves it at 2. KVAnim_AddKey takes an unchanged value as its
    // sign to stop scrolling.
    a.firstVisibleKey = int16_t(std::min({a.firstVisibleKey + 1, int(kLastFirstVisible), a.keyCount - 1}));
}

// The world of a node (nodes not yet bound to one belong to the document's).
sfuncSystem* node_world(gfunc* node) { return !node ? nullptr : node->world ? node->world : gKorvaneWorld; }

void rebuild_icons(IB_MainDoc* document, sfuncSystem* world) {
    if (gDocumentHooks.buildKeyIcons) gDocumentHooks.buildKeyIcons(document, world);
}

void release_icon(AnimationRecord& a, int j) {
    QZ_DisposeAccessPix(&a.icons[j]);
    // Slots are released repeatedly, used or not, so the record is emptied to keep a later call
    // from finding the disposed pixels.
    a.icons[j] = AccessPix{};
}

// Every keyframe goes: no keys, no icons, the strip at its start.
void delete_all_keys(sfuncSystem* world) {
    AnimationRecord& a = world->anim;
    KVAnim_releaseIcons(world);
    // Clears the whole array, not just the first keyCount slots, so no stale used flag survives.
    for (int j = 0; j < kMaxKeys; ++j) a.keys[j].used = 0;
    a.currentKey = 0;
    a.keyCount = 0;
    // The count is held both here and in the animation record, and the two must be reset together.
    world->keyCount = 0;
    a.firstVisibleKey = 0;
}

void render_icon(IB_MainDoc* document, sfuncSystem* world, short k) {
    // A non-zero answer means the icon is left to be rendered later, so nothing is drawn now.
    if (render_key_icons_later(document, world, k)) return;
    RenderTarget target{document ? document->ctx : nullptr};
    Anim_buildKeyframeIcon(target.context ? &target : nullptr, world, k);
}

// Replace Keyframe: the current key rewritten, or a key added when there is none to rewrite.
void replace_current(IB_MainDoc* document, sfuncSystem* world) {
    AnimationRecord& a = world->anim;
    if (a.keyCount > 0 && a.currentKey >= 0 && a.currentKey < a.keyCount) {
        Anim_Write_KeyFrame(world, a.currentKey);
        render_icon(document, world, a.currentKey);
        // The time follows the key's place among the intervals: key 2 of 5 gives 2 / 4 = 0.5, and
        // a lone key gives 0.
        a.time = a.keyCount >= 2 ? double(a.currentKey) / double(a.keyCount - 1) : double(a.currentKey);
        return;
    }
    KVAnim_AddKey(document, world);
}

int paste_camera_path(sfuncSystem* world) {
    const int points = std::clamp(gScrapcameras.count, 0, int(kMaxKeys));
    if (points == 0) return 0;
    // One undo record for the whole paste: Undo gives back the document as it was before it.
    KVarb_storeUndo(world, 7);
    AnimationRecord& a = world->anim;
    if (a.keyCount <= 0)
        for (int i = 0; i < points; ++i) Anim_Add_KeyFrame(world);
    // Missing keys are extrapolated one at a time: 5 points on 3 keys ask for 2 more. After a
    // failed guess the points without a key are dropped by the bound below.
    while (a.keyCount < points)
        if (!Anim_GuessNext_KeyFrame(world)) break;
    for (int i = 0; i < points && i < a.keyCount; ++i) store_camera(&a.keys[i], gScrapcameras.points[i]);
    return 1;
}

}  // namespace

int KVAnim_AddKey(IB_MainDoc* document, sfuncSystem* world) {
    (void)document;
    if (!world) return -1;
    world->structureChanged = 1;
    AnimationRecord& a = world->anim;
    if (a.keyCount >= kMaxKeys || !Anim_Add_KeyFrame(world)) {
        SysBeep(1);
        return -1;
    }
    a.currentKey = int16_t(a.keyCount - 1);
    while (a.currentKey - a.firstVisibleKey > kStripSpan) {
        const int16_t before = a.firstVisibleKey;
        scroll_right(a);
        if (a.firstVisibleKey == before) break;
    }
    return a.currentKey;
}

int KVAnim_InsertKey(sfuncSystem* world, short k) {
    if (!world) return 0;
    AnimationRecord& a = world->anim;
    const int n = a.keyCount;
    // A key before the first, or one with no key after it, has nothing to lie between.
    if (n >= kMaxKeys || k < 0 || k + 1 >= n) return 0;
    KVarb_storeUndo(world, 7);
    Anim_Start(world, 1);
    // Keys are spread evenly over 0..1, so halfway after key 1 of 5 is 1.5 / 4 = 0.375. The world
    // is brought to that time before the insertion because the write at k + 1 stores the current
    // state.
    const double t = n >= 2 ? (k + 0.5) / double(n - 1) : k + 0.5;
    Anim_SetTime_fromlerp(world, t);
    a.currentFrame = t * a.frameCount;
    Anim_Paramlists(world, 1, 0, 8, 1);
    if (!Anim_insert_KeyFrame(world, short(k + 1), 1)) return 0;
    Anim_Write_KeyFrame(world, short(k + 1));
    return 1;
}

int KVAnim_ReplaceKey(IB_MainDoc* document, sfuncSystem* world, short k, short withIcon) {
    if (!world || k < 0) return 0;
    AnimationRecord& a = world->anim;
    if (k >= a.keyCount) {
        // At 16 keys the click past the last key must not write a seventeenth.
        if (a.keyCount >= kMaxKeys || !Anim_Add_KeyFrame(world)) {
            SysBeep(1);
            return 0;
        }
        k = short(a.keyCount - 1);
    } else {
        Anim_Write_KeyFrame(world, k);
    }
    a.currentKey = k;
    if (withIcon) render_icon(document, world, k);
    return 1;
}

void KVAnim_deleteKey(IB_MainDoc* document, sfuncSystem* world, short k) {
    if (!world) return;
    if (gAppInfos.shiftKey) {
        delete_all_keys(world);
        return;
    }
    AnimationRecord& a = world->anim;
    if (a.keyCount <= 0 || k < 0 || k >= a.keyCount) return;
    Anim_delete_KeyFrame(world, k);
    KVAnim_buildIcons(document, world, -1);
    // The index is kept on an existing key: deleting key 4 of 5 leaves 4 keys and selects 3, while
    // deleting the only key gives min(0, -1), raised to 0.
    a.currentKey = int16_t(std::max(0, std::min<int>(k, a.keyCount - 1)));
}

void KVAnim_ShiftParams(gfunc* node, short which) {
    sfuncSystem* world = node_world(node);
    // A null node yields a null world, so this test also covers the node before it is
    // dereferenced.
    if (!world || which < 0 || which >= kParams) return;
    const AnimationRecord& a = world->anim;
    for (int j = 0; j < a.keyCount && j < kMaxKeys; ++j)
        if (a.keys[j].used) node->keyParams[j][which] = node->params[which];
    world->paramsChanged = 1;
}

void KVAnim_RampParams(gfunc* node, short which) {
    sfuncSystem* world = node_world(node);
    if (!world || which < 0 || which >= kParams) return;
    const AnimationRecord& a = world->anim;
    const int n = std::clamp<int>(a.keyCount, 0, kMaxKeys);
    for (int j = 0; j < n; ++j) {
        if (!a.keys[j].used) continue;
        // The key's value passes through the node, since the handler converts between parameters
        // and slider positions. The slider of the chosen parameter is replaced, and only that
        // parameter is written back to the key.
        node->params[which] = node->keyParams[j][which];
        double s[kParams] = {};
        SendHandlerMessage(node, kMsgReadSliders, &s[0], &s[1], &s[2]);
        // The position comes from the key's index: 5 keys give 0, 0.25, 0.5, 0.75 and 1, and a
        // lone key gives 0.
        s[which] = n < 2 ? double(j) : double(j) / double(n - 1);
        SendHandlerMessage(node, kMsgSetFromSliders, &s[0], &s[1], &s[2]);
        node->keyParams[j][which] = node->params[which];
    }
    world->paramsChanged = 1;
}

void KVAnim_ShiftView(IB_MainDoc* document, sfuncSystem* world) {
    if (!world) return;
    AnimationRecord& a = world->anim;
    const keycam c = view_camera(world);
    for (int j = 0; j < a.keyCount && j < kMaxKeys; ++j)
        if (a.keys[j].used) store_camera(&a.keys[j], c);
    KVAnim_buildIcons(document, world, -1);
}

void KVAnim_ShiftZoom(IB_MainDoc* document, sfuncSystem* world) {
    if (!world) return;
    AnimationRecord& a = world->anim;
    const keycam c = view_camera(world);
    for (int j = 0; j < a.keyCount && j < kMaxKeys; ++j)
        if (a.keys[j].used) a.keys[j].halfWidth = c.z;
    KVAnim_buildIcons(document, world, -1);
}

void KVAnim_replacepalettes(IB_MainDoc* document, sfuncSystem* world) {
    if (!world) return;
    AnimationRecord& a = world->anim;
    for (int j = 0; j < a.keyCount && j < kMaxKeys; ++j)
        if (a.keys[j].used) a.keys[j].palette = world->tables.palette;
    KVAnim_buildIcons(document, world, -1);
}

void KVAnim_releaseIcons(sfuncSystem* world) {
    if (!world) return;
    for (int j = 0; j < kMaxKeys; ++j) release_icon(world->anim, j);
}

void KVAnim_buildIcons(IB_MainDoc* document, sfuncSystem* world, short k) {
    if (!world) return;
    AnimationRecord& a = world->anim;
    // Slots without a key are emptied first, even when k names a single key or the rendering is
    // put off.
    for (short j = 0; j < kMaxKeys; ++j)
        if (!key_in_use(a, j)) {
            release_icon(a, j);
            a.keys[j].used = 0;
        }
    world->structureChanged = 1;
    if (render_key_icons_later(document, world, k)) return;
    const AnimatedState kept = keep_animated_state(world);
    for (short j = 0; j < kMaxKeys; ++j)
        if (key_in_use(a, j) && (k < 0 || k == j)) {
            Anim_selectKey(world, j);
            render_icon(document, world, j);
        }
    restore_animated_state(world, kept);
}

int KVAnim_Commands(IB_MainDoc* document, sfuncSystem* world, short key, int32_t command) {
    if (!world) return 0;
    AnimationRecord& a = world->anim;
    int result = 0;
    switch (command) {
    case kStripLeft:
        a.firstVisibleKey = int16_t(std::max(a.firstVisibleKey - 1, 0));
        // Scrolling changes no keyframe, so it returns before the icon rebuild and stores no undo
        // record.
        return 2;
    case kStripRight:
        scroll_right(a);
        return 2;
    case kCopyCameraPath: {
        int n = 0;
        // Cameras are packed without gaps: with keys 0 and 2 used they land in points 0 and 1.
        for (int k = 0; k < a.keyCount && k < kMaxKeys; ++k)
            if (a.keys[k].used) gScrapcameras.points[n++] = key_camera(a.keys[k]);
        gScrapcameras.count = n;
        gEditorClipboards.cameraEntries = n;
        return 0;
    }
    case kPasteCameraPath:
        result = paste_camera_path(world);
        break;
    case kInsertInBetween: {
        // After the last key the new one goes between the last two.
        short k = key;
        // With key 4 of 5 there is no key 5, so k becomes 3 and the new key falls between 3 and 4.
        // With a lone key k becomes -1, which KVAnim_InsertKey refuses.
        if (!key_in_use(a, k + 1)) --k;
        result = KVAnim_InsertKey(world, k) ? 2 : 0;
        break;
    }
    case kGuessNextKey:
        if (a.keyCount >= kMaxKeys) return 0;
        KVarb_storeUndo(world, 7);
        result = Anim_GuessNext_KeyFrame(world) ? 2 : 0;
        break;
    default:
        if (command == cmd("kf40")) {
            KVarb_storeUndo(world, 7);
            KVAnim_AddKey(document, world);
            a.time = a.keyCount >= 2 ? 1.0 : 0.0;
            result = 2;
        } else if (command == cmd("kf41") || command == kDeleteAllKeys) {
            KVarb_storeUndo(world, 7);
            if (gAppInfos.shiftKey || command == kDeleteAllKeys) {
                delete_all_keys(world);
            } else if (a.keyCount > 0) {
                const int c = a.currentKey;
                Anim_delete_KeyFrame(world, short(c));
                a.currentKey = int16_t(std::max(0, std::min(c, a.keyCount - 1)));
            }
            result = 2;
        } else if (command == cmd("kf42")) {
            KVarb_storeUndo(world, 7);
            replace_current(document, world);
            result = 1;
        }
        break;
    }
    if (result != 0) rebuild_icons(document, world);
    return result;
}

void install_anim_commands() {
    gDocumentHooks.buildKeyIcons = [](IB_MainDoc* document, sfuncSystem* world) {
        KVAnim_buildIcons(document, world, -1);
    };
    // No document comes with this hook, so the icons are rebuilt with a null one and a null render
    // target.
    gDocumentHooks.replacePalettes = [](sfuncSystem* world) { KVAnim_replacepalettes(nullptr, world); };
    gDocumentHooks.rampParams = KVAnim_RampParams;
    gDocumentHooks.shiftParams = KVAnim_ShiftParams;
    gDocumentHooks.keyStrip = keysCustomproc;
}
