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

bool draw_still_preview(Edoc* dialog, sfuncSystem* world, Rect item, int ax, int ay) {
    if (!world || !fill_preview_inset(dialog, item)) return false;
    RenderTarget target{dialog->ctx};
    Korvane_previewMovie(&target, world, -1, preview_inset(item), unsigned(ax > 0 ? ax : 0), unsigned(ay > 0 ? ay : 0));
    return true;
}

void play_preview(Edoc* dialog, sfuncSystem* world, short mode, Rect item, int first, int last,
                  const VideoFormatRecord& format) {
    if (!world || !fill_preview_inset(dialog, item)) return;
    dialog->flush();
    const AnimatedState kept = keep_animated_state(world);
    RenderTarget target{dialog->ctx};
    Korvane_previewMovieIO(&target, world, mode, preview_inset(item), first, last, &format);
    restore_animated_state(world, kept);
}
