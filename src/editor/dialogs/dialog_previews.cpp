#include "editor/dialogs/dialog_previews.h"

#include "editor/animated_state.h"
#include "engine/core/world.h"
#include "engine/evaluation/render_entry.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/item_frames.h"

namespace {

constexpr normalcolor kPreviewGrey{255, 34, 34, 34};  // 0.1333

}  // namespace

Rect preview_inset(Rect item) {
    return Rect{int16_t(item.top + 2), int16_t(item.left + 2), int16_t(item.bottom - 2), int16_t(item.right - 2)};
}

bool fill_preview_inset(Edoc* dialog, Rect item) {
    if (!dialog || !dialog->ctx) return false;
    fill_rect(dialog->ctx, preview_inset(item), kPreviewGrey);
    return true;
}

bool draw_kept_preview(Edoc* dialog, KeptPicture* kept, Rect item, const std::function<void(cairo_t*, Rect)>& render) {
    if (!dialog || !dialog->ctx || !kept) return false;
    const Rect inset = preview_inset(item);
    bool rendered = false;
    kept->draw(dialog->ctx, inset, [&](cairo_t* c) {
        fill_rect(c, inset, kPreviewGrey);
        render(c, inset);
        rendered = true;
    });
    return rendered;
}

bool draw_still_preview(Edoc* dialog, KeptPicture* kept, sfuncSystem* world, Rect item, int ax, int ay) {
    if (!world) return false;
    return draw_kept_preview(dialog, kept, item, [&](cairo_t* c, Rect inset) {
        RenderTarget target{c};
        Korvane_previewMovie(&target, world, -1, inset, unsigned(ax > 0 ? ax : 0), unsigned(ay > 0 ? ay : 0));
    });
}

void play_preview(Edoc* dialog, sfuncSystem* world, short mode, Rect item, int first, int last,
                  const VideoFormatRecord& format) {
    if (!world || !fill_preview_inset(dialog, item)) return;
    // The click that asked for it would stop the playing at once.
    Point at = dialog->lastMouse;
    while (dialog->ButtonTrue(&at, true)) {
    }
    dialog->flush();
    const AnimatedState kept = keep_animated_state(world);
    RenderTarget target{dialog->ctx};
    Korvane_previewMovieIO(&target, world, mode, preview_inset(item), first, last, &format);
    restore_animated_state(world, kept);
}
