/*
 * Draws the strip of keyframe icons and handles clicks on it. keysCustomproc works out the grid
 * from the item's rectangle both for drawing and for clicks, so a cell is hit where it is drawn.
 * Drawing and clicking both add firstVisibleKey to the cell to get the key. A click replaces,
 * deletes, adds or selects a key, then marks the strip and the render view for redrawing, unless
 * the replacing or adding failed.
 */
#include "editor/key_strip.h"

#include "colour/pixel_buffer.h"
#include "editor/anim_commands.h"
#include "editor/document_hooks.h"
#include "editor/document_items.h"
#include "editor/document_window.h"
#include "editor/key_icons_later.h"
#include "engine/animation/animation_time.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "engine/evaluation/render_entry.h"
#include "platform/app_infos.h"
#include "ui/toolkit/item_container.h"

namespace {

constexpr double kEmptyGrey = 0.333, kOutlineGrey = 0.2667;

double animation_position(const AnimationRecord& a, int k) {
    // Spreads the keys evenly over 0 to 1: with 5 keys, k = 2 gives 2 / 4 = 0.5. The test for
    // fewer than two keys avoids a division by zero.
    return a.keyCount < 2 ? double(k) : double(k) / double(a.keyCount - 1);
}

}  // namespace

BoxArray key_strip_grid(Rect itemRect) {
    BoxArray grid{};
    Get_matrixParams(&grid, 2, kStripCells, itemRect);
    return grid;
}

void Keyframe_DrawIcons(cairo_t* ctx, const sfuncSystem* world, const BoxArray* grid, short cell) {
    if (!ctx || !world || !grid || cell < 0 || cell >= kStripCells) return;
    const AnimationRecord& a = world->anim;
    const int k = a.firstVisibleKey + cell;
    Rect r{};
    Get_matrixBox(&r, grid, cell);
    r = Rect{int16_t(r.top + 1), int16_t(r.left + 1), int16_t(r.bottom - 1), int16_t(r.right - 1)};
    const double w = r.right - r.left, h = r.bottom - r.top;
    cairo_save(ctx);
    cairo_set_antialias(ctx, CAIRO_ANTIALIAS_NONE);
    // The range tests must come before the array accesses, since k can lie past the last key.
    const bool shown = k >= 0 && k < a.keyCount && k < kMaxKeys && a.keys[k].used && a.icons[k].base;
    if (shown) {
        QZ_DrawAccessPix(&a.icons[k], ctx, FloatRect{float(r.left), float(r.top), float(w), float(h)});
    } else {
        cairo_set_source_rgb(ctx, kEmptyGrey, kEmptyGrey, kEmptyGrey);
        cairo_rectangle(ctx, r.left, r.top, w, h);
        cairo_fill(ctx);
    }
    if (k == a.currentKey) {
        const uint8_t* c = gAppInfos.uiColour;
        // The colour's first byte is its alpha.
        cairo_set_source_rgba(ctx, c[1] / 255.0, c[2] / 255.0, c[3] / 255.0, c[0] / 255.0);
    } else {
        cairo_set_source_rgb(ctx, kOutlineGrey, kOutlineGrey, kOutlineGrey);
    }
    cairo_set_line_width(ctx, 1.0);
    // Half a pixel in, the one-pixel line falls on whole pixels inside the cell: for a cell 32
    // wide from 1, it runs from 1.5 to 32.5 and covers 1 to 33.
    cairo_rectangle(ctx, r.left + 0.5, r.top + 0.5, w - 1.0, h - 1.0);
    cairo_stroke(ctx);
    cairo_restore(ctx);
}

void key_strip_click(IB_MainDoc* window, sfuncSystem* world, short cell, bool command, bool option) {
    if (!window || !world || cell < 0 || cell >= kStripCells) return;
    AnimationRecord& a = world->anim;
    const short k = short(a.firstVisibleKey + cell);
    if (window->items) window->items->lastActed = -1;
    // Command is tested first, so it wins when option is held too.
    if (command) {
        KVarb_storeUndo(world, 7);
        if (!KVAnim_ReplaceKey(window, world, k, 1)) return;
        window->MarkModified();
        if (gDocumentHooks.remix) gDocumentHooks.remix(world);
        window->animPosition = animation_position(a, a.currentKey);
    } else if (option) {
        KVarb_storeUndo(world, 7);
        KVAnim_deleteKey(window, world, k);
        window->MarkModified();
        if (gDocumentHooks.remix) gDocumentHooks.remix(world);
    } else if (k >= a.keyCount) {
        // A plain click on a cell past the last key adds one key; from here on the returned index
        // i counts, not the clicked k.
        KVarb_storeUndo(world, 7);
        const int i = KVAnim_AddKey(window, world);
        if (i < 0) return;
        if (!render_key_icons_later(window, world, short(i))) {
            RenderTarget target{window->ctx};
            Anim_buildKeyframeIcon(target.context ? &target : nullptr, world, short(i));
        }
        window->MarkModified();
        if (gDocumentHooks.remix) gDocumentHooks.remix(world);
        window->animPosition = i < 2 ? 0.0 : 1.0;
    } else {
        KVarb_storeUndo(world, 2);
        // Choosing a key moves the time to it and asks for a render; unlike the other branches,
        // this one neither calls MarkModified nor remixes.
        const double t = Anim_selectKey(world, k);
        a.time = t;
        window->animPosition = t;
        window->previewShown = 0;
        a.currentKey = k;
        window->needsRender = 1;
    }
    if (window->items) {
        window->items->Invaluitem(kItemKeyStrip);
        window->items->Invaluitem(kItemRenderView);
    }
}

void keysCustomproc(e_uiteminfos* item, char* data, short message, Point* where) {
    // The item's data must be the IB_MainDoc pointer itself, as this cast adjusts nothing.
    auto* window = reinterpret_cast<IB_MainDoc*>(data);
    sfuncSystem* world = gKorvaneWorld;
    if (!item || !window || !world) return;
    const BoxArray grid = key_strip_grid(item->rect);
    if (message == 1) {
        if (cairo_t* ctx = window->context())
            for (short c = 0; c < kStripCells; ++c) Keyframe_DrawIcons(ctx, world, &grid, c);
        return;
    }
    if (message != 0 || !where) return;
    const short cell = Hit_matrixBox(&grid, *where);
    if (cell < 0) return;
    key_strip_click(window, world, cell, gAppInfos.commandKey != 0, gAppInfos.optionKey != 0);
}
