// Where the document window's items go: the render view sized from the
// movie, the panels placed from the view's edges, the tree view from the
// tree's levels, and the whole centred in the window, at construction and
// on every resize.
#include <algorithm>

#include "editor/document_hooks.h"
#include "editor/document_items.h"
#include "editor/document_window.h"
#include "engine/core/tree.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "ui/toolkit/item_container.h"

namespace {

// Item n moved by (dh, dv), keeping its size.
void move_item(uiset* set, short n, int dh, int dv) {
    Rect r = set->GetuitemBox(n);
    r = Rect{int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv), int16_t(r.right + dh)};
    set->SetuitemBox(n, r);
}

// Item n starting at x, keeping its size.
void place_left(uiset* set, short n, int x) { move_item(set, n, x - set->GetuitemBox(n).left, 0); }

// Item n spanning x from left to right, keeping its height.
void span_x(uiset* set, short n, int left, int right) {
    Rect r = set->GetuitemBox(n);
    r.left = int16_t(left);
    r.right = int16_t(right);
    set->SetuitemBox(n, r);
}

// Item n spanning y from top to bottom, keeping its width.
void span_y(uiset* set, short n, int top, int bottom) {
    Rect r = set->GetuitemBox(n);
    r.top = int16_t(top);
    r.bottom = int16_t(bottom);
    set->SetuitemBox(n, r);
}

int centre_x(Rect r) { return (r.left + r.right) / 2; }

// The room kept right of the tree view when the whole is centred.
constexpr int kTreeViewMargin = 7;
// The box around the view row (Center, Zoom, +, -, Animation).
constexpr short kViewRowBox = 55;

}  // namespace

smalltree* current_edit_tree() {
    if (gCurstree && gCurstreeEdit) return gCurstree;
    return gKorvaneWorld;
}

void IB_MainDoc::UIGrow() {
    resizeMainView();
    if (!items) {
        // Without a layout the view alone is centred in the window.
        const int16_t w = int16_t(viewRect.right - viewRect.left), h = int16_t(viewRect.bottom - viewRect.top);
        const int16_t left = int16_t((portWidth() - w) / 2);
        const int16_t top = int16_t(std::max(0, (portHeight() - h) / 2));
        viewRect = Rect{top, left, int16_t(top + h), int16_t(left + w)};
        return;
    }
    // Back where the layout put everything: the centring below then never
    // starts from an earlier size's placement (the tree view's width
    // depends on the room right of the view, the height of the whole on
    // where the rows under the view went).
    const Rect placed = items->GetuitemBox(kItemRenderView);
    items->Offsetuitems(int16_t(layoutViewCorner.h - placed.left), int16_t(layoutViewCorner.v - placed.top));
    viewRect = items->GetuitemBox(kItemRenderView);
    items->layoutRect = portBounds;
    UIalignToMainview();
    // Then the whole centred in the window, with a margin right of the tree
    // view: a later placement of the tree view alone (its levels changed)
    // then finds the room it had and keeps its width.
    items->CompTotalBox();
    const int right = std::max<int>(items->bounds.right, items->GetuitemBox(kItemTreeView).right + kTreeViewMargin);
    items->Offsetuitems(int16_t((portWidth() - items->bounds.left - right) / 2),
                        int16_t((portHeight() - items->bounds.top - items->bounds.bottom) / 2));
    items->CompTotalBox();
    viewRect = items->GetuitemBox(kItemRenderView);
    if (gDocumentHooks.updateScroller) gDocumentHooks.updateScroller(this);
}

void IB_MainDoc::UIalignToMainview() {
    if (!items) return;
    uiset* s = items;
    const Rect v = s->GetuitemBox(kItemRenderView);
    // The column of tools beside the view.
    for (short n : {1, 2, 3, 11}) place_left(s, n, v.right + 6);
    for (short n : {27, 28, 29}) place_left(s, n, v.right + 14);
    for (short n = 12; n <= 23; ++n) place_left(s, n, v.right + (n == 16 ? 29 : n >= 13 && n <= 15 ? 27 : 26));
    place_left(s, kItemParameterOptions, v.right + 26);
    place_left(s, kItemEnvelopes, v.right + 68);
    // The palette row, by its first box's right edge.
    const int paletteDh = v.right + 38 - s->GetuitemBox(kItemPaletteBox).right;
    for (short n = 48; n <= 53; ++n) move_item(s, n, paletteDh, 0);
    // The rows under the view start at its left edge and end at its right,
    // whatever its width: the transport row, the view row and the help
    // line, then the keyframe strip and the file buttons, all down by as
    // much as the view's bottom moved.
    const Rect transport = s->GetuitemBox(kItemTransportBox);
    const int dh = v.left - transport.left, dv = v.bottom + 7 - transport.top;
    for (short n = 56; n <= 64; ++n) move_item(s, n, dh, dv);
    for (short n : {55, 65, 66, 67, 68, 69, 71}) move_item(s, n, 0, dv);
    for (short n : {5, 6, 7, 8, 9, 33, 34, 35, 36, 37, 38, 39}) move_item(s, n, 0, dv);
    for (short n : {short(kItemTransportBox), kViewRowBox, short(kItemHelpLine)}) span_x(s, n, v.left, v.right + 2);
    // The scrub slider has the layout's width unless the row is too narrow
    // for it: then it gives up the difference, and the time field after it
    // keeps its width and its place inside the row.
    const Rect scrub = s->GetuitemBox(kItemRandomPathTime), time = s->GetuitemBox(kItemDuration);
    const int gap = time.left - scrub.right, room = v.right - 2 - gap - (time.right - time.left) - scrub.left;
    const int scrubRight = scrub.left + std::max(0, std::min<int>(layoutScrubWidth, room));
    span_x(s, kItemRandomPathTime, scrub.left, scrubRight);
    place_left(s, kItemDuration, scrubRight + gap);

    const short t = updateArbreLayout();
    const Rect tree = s->GetuitemBox(kItemTreeView);
    const int buttonsDh = centre_x(tree) - centre_x(s->GetuitemBox(kItemTreeButtons));
    for (short n : {4, 40, 41, 42}) move_item(s, n, buttonsDh, 0);
    // The parameter panel spans the tree view's width.
    for (short n = 24; n <= 26; ++n) span_x(s, n, v.right + 30, t - 17);
    span_x(s, kItemMode, v.right + 122, t - 13);
    span_x(s, kItemOption, v.right + 38, t - 13);
    for (short n = 30; n <= 32; ++n) span_x(s, n, t - 17, t - 5);
}

short IB_MainDoc::updateArbreLayout() {
    if (!items) return 0;
    uiset* s = items;
    const Rect v = s->GetuitemBox(kItemRenderView);
    const smalltree* tree = current_edit_tree();
    const int levels = tree ? tree->outputLevel + 1 : 1;
    const int bottom = s->GetuitemBox(kItemTreeButtons).top + 3;
    const int top = bottom - tree_view_height(levels);
    const int left = v.right + 64;
    const int right = left + std::min(420, portBounds.right - 12 - left);
    s->SetuitemBox(kItemTreeView, Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)});
    // The backdrop, 280 × 400 on the tree view's centre line.
    s->invalidate(s->GetuitemBox(kItemTreeBackdrop));
    const int mid = (left + right) / 2;
    s->SetuitemBox(kItemTreeBackdrop, Rect{int16_t(top - 58), int16_t(mid - 140), int16_t(top + 342), int16_t(mid + 140)});
    // The three tree menus above it, centred on the edit menu.
    span_y(s, kItemEditTree, top - 36, top - 13);
    span_y(s, kItemInsert, top - 16, top + 7);
    span_y(s, kItemReplace, top - 27, top - 4);
    const int dh = mid - centre_x(s->GetuitemBox(kItemEditTree));
    for (short n : {kItemEditTree, kItemInsert, kItemReplace}) move_item(s, n, dh, 0);
    // Insert at the frame's right edge and Mutate in its top right corner,
    // both inside it at every width of the window (the tree view is wider
    // than its frame in a large window).
    const Rect frame = s->GetuitemBox(kItemTreeBackdrop);
    constexpr int kInset = 6;
    move_item(s, kItemInsert, frame.right - kInset - s->GetuitemBox(kItemInsert).right, 0);
    s->invalidate(s->GetuitemBox(kItemMutations));
    const Rect mutate = s->GetuitemBox(kItemMutations);
    move_item(s, kItemMutations, frame.right - kInset - mutate.right, frame.top + kInset - mutate.top);
    s->invalidate(s->GetuitemBox(kItemMutations));
    return short(right);
}
