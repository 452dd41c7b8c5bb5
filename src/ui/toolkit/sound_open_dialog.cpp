/*
 * Runs the open dialog for sound files and supplies the preview drawn inside it.
 * MASTER_SOUNDFILE_GET sets up the shared gIOdata record, hands it mySoundDrawPreviewHookProc and
 * waits for the answer. The preview procedure gets its drawing context, click point and redraw
 * function from that same record, so it depends on the dialog having filled them in. It describes
 * the file anew on each call and then either draws or, for a click, plays.
 */
#include "ui/toolkit/sound_open_dialog.h"

#include <cairo.h>

#include "media/sound_file_dialogs.h"
#include "media/sound_file_writing.h"
#include "media/sound_runtime.h"
#include "platform/file_access.h"
#include "platform/file_dialog.h"
#include "platform/file_search.h"
#include "ui/toolkit/interface_pictures.h"

namespace {

constexpr int kPlaySide = 32;

bool inside(Rect r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void draw_play_picture(cairo_t* cr, Rect area, short picture) {
    if (!cr) return;
    const Rect r = sound_play_picture_rect(area);
    sound_dialog_box(cr, r);
    const Point at{r.top, r.left};
    Draw_UICGPict(cr, &at, picture);
}

}  // namespace

int MASTER_SOUNDFILE_GET(FSRef* out) {
    SetUpNavUserDatas(kSoundTypeAiff);
    GetSupportedCoreAudioTypes();
    gIOdata.preview = mySoundDrawPreviewHookProc;
    gIOdata.prompt = "Open Sound file...";
    // The caller's file sets the starting place, so out is read here as well as written at the
    // end.
    if (out) xSetDefaultLocfSS(out, true);
    FSRef chosen;
    const int answered = xMASTER_FILE_GET(&chosen, 0);
    // Cleared before the answer is looked at, so a cancelled dialog does not leave this preview to
    // the next user of gIOdata.
    gIOdata.preview = nullptr;
    if (!answered) return 0;
    if (out) *out = chosen;
    return 1;
}

Rect sound_play_picture_rect(Rect area) {
    // Between the three lines of text and the dialog's two buttons at the
    // strip's right end (favourite_button_rect starts 72 pixels from it).
    const int16_t top = int16_t(area.top + 16), left = int16_t(area.right - 76 - kPlaySide);
    return Rect{top, left, int16_t(top + kPlaySide), int16_t(left + kPlaySide)};
}

int32_t mySoundDrawPreviewHookProc(OSType, const FSRef* item, Rect area, int16_t mode) {
    auto* cr = reinterpret_cast<cairo_t*>(gIOdata.previewContext);
    if (!item || item->path.empty()) return 0;
    sdDocInfos s{};
    s.ref = *item;
    const bool described = AUfile_GetInfos(&s, false) == 0;
    if (mode == 1) {
        const Rect button = sound_play_picture_rect(area);
        // A file that could not be described is not played, even when the click is on the
        // picture's place.
        if (!described || !inside(button, gIOdata.clickX, gIOdata.clickY)) return 0;
        // Each picture is shown as it is drawn: the playing one for as long
        // as the sound plays.
        if (gIOdata.previewRedraw) gIOdata.previewRedraw(button);
        // The context is read from gIOdata again instead of using cr, so a context replaced during
        // previewRedraw is the one drawn on.
        draw_play_picture(reinterpret_cast<cairo_t*>(gIOdata.previewContext), area, kPlayingPicture);
        if (gIOdata.previewRedraw) gIOdata.previewRedraw(button);
        if (gIBAUgraphPeek) gIBAUgraphPeek->PlayFile(&s);
        draw_play_picture(reinterpret_cast<cairo_t*>(gIOdata.previewContext), area, kPlayPicture);
        return 0;
    }
    if (!cr) return 0;
    sound_dialog_box(cr, area);
    // The box is already drawn by now, so an unreadable file shows an empty strip instead of the
    // previous file's text.
    if (!described) return 0;
    s.file.type = xFile_getType(item);
    const SoundPreviewText t = sound_preview_text(&s);
    sound_dialog_text(cr, area.left + 6, area.top + 14, t.format);
    sound_dialog_text(cr, area.left + 6, area.top + 30, t.rate);
    sound_dialog_text(cr, area.left + 6, area.top + 46, t.bits);
    draw_play_picture(cr, area, kPlayPicture);
    return 0;
}
