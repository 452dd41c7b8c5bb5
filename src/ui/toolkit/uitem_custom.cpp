// Custom items: the owner's procedure draws them (message 1), takes their
// clicks (0) and hover (10); the item adds its fill, frame and clipping.
#include <cstring>

#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/shared_item_drawing.h"
#include "ui/toolkit/uitem.h"

namespace {

// Variants 1 and 2 keep the procedure inside the frame.
bool clips(const e_uiteminfos& info) { return info.displayVariant == 1 || info.displayVariant == 2; }

// The procedure is called whether or not there is a context, so clicks still reach it when nothing
// can be drawn; only the clipping depends on one.
void call_procedure(uitem* item, cairo_t* ctx, Rect inner, short message, Point* p) {
    if (ctx && clips(item->info)) {
        BeginClip(ctx, &inner);
        item->procedure(&item->info, item->data, message, p);
        EndClip(ctx);
    } else {
        item->procedure(&item->info, item->data, message, p);
    }
}

}  // namespace

uitem_custom::uitem_custom(const e_uiallinfos& rec) : uitem(rec) {
    // Both pointers start empty whatever the record holds. Until the owner sets them, Draw paints
    // just fill and frame, and clicks and hover are ignored.
    procedure = nullptr;
    data = nullptr;
    info.transparency = 0;
}

void uitem_custom::SetDefaults() {
    static const unsigned char text[] = "\006Custom";
    std::memcpy(info.text, text, sizeof text - 1);
}

void uitem_custom::Draw(uiset* set) {
    cairo_t* ctx = set->context();
    if (!ctx) return;
    const uint8_t v = info.displayVariant;
    // The fill covers the whole item, frame area included, so it has to come before the frame is
    // drawn.
    if ((v == 1 || v == 3) && info.frameStyle <= 6 && set->drawMode == 1 && !empty_rect(info.rect)) {
        cairo_save(ctx);
        cairo_set_antialias(ctx, CAIRO_ANTIALIAS_NONE);
        fill_rect(ctx, info.rect, info.colour1);
        cairo_restore(ctx);
    }
    const Rect inner = set->drauibounds(&info, info.rect, info.frameStyle);
    if (procedure && data) call_procedure(this, ctx, inner, 1, nullptr);
}

void uitem_custom::Act(uiset* set, Point p) {
    if (!procedure || !data) return;
    const Rect inner = set->getuibounds(&info, info.rect, info.frameStyle);
    // The procedure may write to the point it is given; the change ends with this call.
    Point at = p;
    call_procedure(this, set->context(), inner, 0, &at);
}

void uitem_custom::Idle(uiset*, Point p) {
    // Hover goes only to variants 4 and up, which are also called without clipping when they draw.
    if (info.displayVariant < 4 || !procedure || !data) return;
    Point at = p;
    procedure(&info, data, 10, &at);
}
