// Window-layout files: whatever the bytes, a layout is refused or read into
// items of kinds 0 to 14 with texts of at most 63 characters and number
// limits that are numbers, and the container then draws, lays out, tabs and
// hit-tests them without a fault.
#include <cairo.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ui/toolkit/item_container.h"
#include "ui/toolkit/layout_file.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uiset set;
    if (!set.ReadLayoutBytes({data, size})) {
        check(set.items.empty() && set.count == 0);
        return 0;
    }
    check(set.count >= 0 && size_t(set.count) == set.items.size());
    for (const auto& item : set.items) {
        check(item->info.kind < kItemKinds);
        check(item->info.text[0] <= kItemTextMax);
        if (kItemKindTable[item->info.kind].numberLimits) {
            check(std::isfinite(kind_word_float(item->record.kindWord1)));
            check(std::isfinite(kind_word_float(item->record.kindWord2)));
        }
    }
    // One surface for the whole run: cairo keeps freed contexts for reuse,
    // which a context per input would show as a leak to check every time.
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    static cairo_t* ctx = cairo_create(surface);
    cairo_save(ctx);
    ContextOwner owner(ctx);
    set.owner = &owner;
    const Rect whole = {0, 0, 64, 64};
    set.Draw(&whole);
    set.Draw(nullptr);
    set.layoutRect = set.bounds;
    static const Rect windows[] = {{0, 0, 64, 64}, {0, 0, 0, 0}, {-32768, -32768, 32767, 32767}, {10, 10, 5, 5},
                                   {-4, 300, 2000, -7}};
    for (const Rect& r : windows)
        for (short mode = -1; mode <= 3; ++mode) set.ResizeUI(r, mode, nullptr);
    set.Draw(&whole);
    for (int k = 0; k < 3; ++k) set.Key(9);
    set.Key('5');
    set.Key(3);
    set.Key(13);
    for (const Point p : {Point{0, 0}, Point{32, 32}, Point{-5, 70}}) {
        uitem* out = nullptr;
        set.GetHit(p, &out);
        set.Act(p);
        set.PreHilite(p);
    }
    set.Unselectall();
    set.owner = nullptr;
    cairo_restore(ctx);
    return 0;
}
