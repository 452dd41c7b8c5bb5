#include "editor/key_icons_later.h"

#include <bitset>

#include "editor/animated_state.h"
#include "editor/document_items.h"
#include "editor/document_window.h"
#include "editor/view_render.h"
#include "engine/animation/animation_time.h"
#include "engine/core/world.h"
#include "engine/evaluation/render_entry.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/event_loop_hooks.h"
#include "ui/toolkit/item_container.h"

namespace {

std::bitset<kMaxKeys> gDue;
IB_MainDoc* gDoc = nullptr;
bool gScheduled = false;

bool key_in_use(const AnimationRecord& a, int k) { return k >= 0 && k < a.keyCount && k < kMaxKeys && a.keys[k].used; }

void render_next_icon();

void schedule() {
    if (gScheduled || !gTopLevelIdleHook) return;
    gScheduled = true;
    gTopLevelIdleHook(render_next_icon);
}

void render_next_icon() {
    gScheduled = false;
    IB_MainDoc* doc = dynamic_cast<IB_MainDoc*>(gCurDoc);
    sfuncSystem* world = gKorvaneWorld;
    // The window may have gone (or another come) since.
    if (!doc || doc != gDoc || !world) {
        gDue.reset();
        return;
    }
    // A render of the window (or a click followed, or input held for the
    // window while a render ran) goes first; the icons come after.
    const bool inputWaiting = gInputWaiting && gInputWaiting();
    if (window_render_running() || commands_kept_for_after_render() || inputWaiting || doc->busy ||
        doc->followingClick) {
        schedule();
        return;
    }
    short k = 0;
    while (k < kMaxKeys && !gDue.test(size_t(k))) ++k;
    if (k == kMaxKeys) return;
    gDue.reset(size_t(k));
    AnimationRecord& a = world->anim;
    if (key_in_use(a, k)) {
        const AnimatedState kept = keep_animated_state(world);
        Anim_selectKey(world, k);
        RenderTarget target{doc->ctx};
        // An icon stopped (its budget spent, Escape, a command) stays
        // unfinished: an icon takes milliseconds unless the document's work
        // multiplies, and then no budget finishes it.
        {
            const WindowRenderScope scope(doc, WindowRenderKind::kKeyIcon);
            Anim_buildKeyframeIcon(target.context ? &target : nullptr, world, k, doc->renderAbortCheck);
        }
        restore_animated_state(world, kept);
        world->structureChanged = 1;
        if (doc->items) doc->items->Invaluitem(kItemKeyStrip);
    }
    if (gDue.any()) schedule();
}

}  // namespace

bool render_key_icons_later(IB_MainDoc* doc, const sfuncSystem* world, short k) {
    if (!doc || doc->renderAbortCheck != window_render_abort || !gTopLevelIdleHook || world != gKorvaneWorld)
        return false;
    if (k >= kMaxKeys) return true;
    if (gDoc != doc) gDue.reset();
    gDoc = doc;
    if (k < 0) gDue.set();
    else gDue.set(size_t(k));
    schedule();
    return true;
}

bool key_icons_due() { return gDue.any(); }

void forget_key_icons(const IB_MainDoc* doc) {
    if (gDoc != doc) return;
    gDoc = nullptr;
    gDue.reset();
}
