/*
 * Gives every item operation a plain fallback, so a derived class overrides just what it needs:
 * many do nothing, and the queries answer 0 or null. Drawing puts down a frame and a face, and
 * deselecting clears the highlight and redraws through the virtual Draw, so a derived look is
 * kept.
 */
#include "ui/toolkit/uitem.h"

#include <algorithm>
#include <cstring>

#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_frames.h"

uitem::uitem(const e_uiallinfos& rec) : info(rec.info), record(rec) {}

void uitem::Killuitem() {
    if (info.cachedPicture) cairo_surface_destroy(info.cachedPicture);
    info.cachedPicture = nullptr;
}

void uitem::Draw(uiset* set) {
    // The frame comes before the test, so colour scheme 6 still gets its frame but no face.
    const Rect inner = set->drauibounds(&info, info.rect, info.frameStyle);
    cairo_t* ctx = set->context();
    if (!ctx || info.colourScheme == 6) return;
    fill_rect(ctx, inner, set->workColours.face);
}

void uitem::Act(uiset*, Point) {}
int uitem::Key(uiset*, signed char) { return 0; }
void uitem::Idle(uiset*, Point) {}
void uitem::PreHilite(uiset*) {}
void uitem::SetTFontlook(signed char, signed char, signed char) {}
void uitem::SetTstyle(signed char) {}
void uitem::SetDefaults() {
    // A length byte of 3, then the letters; the copy takes 4 bytes and leaves out the closing
    // zero.
    static const unsigned char box[] = "\003Box";
    std::memcpy(info.text, box, sizeof box - 1);
}
void uitem::SetResID(short resource) { info.resourceNumber = resource; }
void uitem::SetEntries(short) {}
void uitem::Setminmax(float, float) {}
int32_t uitem::GetOpcode() { return 0; }
void uitem::SetOpcode(int32_t, char*) {}
void uitem::SetDataPointer(char*) {}
e_uitextinfos* uitem::GetTinf() { return nullptr; }
void* uitem::GetNinf() { return nullptr; }

void uitem::deselect(uiset* set) {
    info.highlight = 0;
    if (set->isinlayer(info.layer)) {
        set->drawMode = -1;
        if (set->context()) Draw(set);
    }
}

void uitem::select(uiset*) { info.highlight = 1; }

bool uitem::isopaque() {
    // Style 6 is see-through even at transparency 0; higher styles count as opaque whatever the
    // transparency.
    if (info.frameStyle == 6) return false;
    if (info.frameStyle > 6) return true;
    return info.transparency == 0;
}

void uitem::Msg(char*, short, short, short) {}

bool item_still_held(const uiset* set, const uitem* item) {
    // A closing window is deleted once control returns to the event loop,
    // which waiting for the release would do: count its items as gone.
    if (set->owner && set->owner->closing()) return false;
    return std::any_of(set->items.begin(), set->items.end(), [item](const auto& held) { return held.get() == item; });
}
