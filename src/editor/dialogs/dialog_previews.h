// The previews the set-up dialogs show in their items: the item's
// rectangle inset by 2 pixels, filled with dark grey, with one still of the
// world at an aspect, or the animation played there.
#pragma once

#include <functional>

#include "engine/evaluation/video_format.h"
#include "platform/geometry.h"
#include "ui/toolkit/kept_picture.h"

class Edoc;
struct sfuncSystem;

// The rectangle a preview is drawn in: the item's, 2 pixels in.
Rect preview_inset(Rect item);
// Fills the inset with the grey; false without a context.
bool fill_preview_inset(Edoc* dialog, Rect item);
// Draws a preview of an item: the kept picture, or, when the owner dropped
// it, the grey and what render draws over it, kept for the next time (the
// window redraws every item whenever any part of it changes, and a preview
// is rendered again only when what it shows changed). True when rendered.
bool draw_kept_preview(Edoc* dialog, KeptPicture* kept, Rect item, const std::function<void(cairo_t*, Rect inset)>& render);
// One still of the world of aspect ax : ay fitted into the inset that way.
bool draw_still_preview(Edoc* dialog, KeptPicture* kept, sfuncSystem* world, Rect item, int ax, int ay);
// The grey, then the frames first..last played in the inset as a movie of
// the format shows them, until Escape, a click or the last frame. What the
// playing changes of the animated state is put back afterwards.
void play_preview(Edoc* dialog, sfuncSystem* world, short mode, Rect item, int first, int last,
                  const VideoFormatRecord& format);
