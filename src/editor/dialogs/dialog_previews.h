// The previews the set-up dialogs show in their items: the item's
// rectangle inset by 2 pixels, filled with dark grey, with one still of the
// world at an aspect, or the animation played there.
#pragma once

#include "colour/access_pix.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/video_format.h"
#include "platform/geometry.h"

class Edoc;
class IBbasedlog;
struct sfuncSystem;

// The rectangle a preview is drawn in: the item's, 2 pixels in.
Rect preview_inset(Rect item);
// Fills the inset with the grey; false without a context.
bool fill_preview_inset(Edoc* dialog, Rect item);

// One still of the world of aspect ax : ay fitted into an item's inset,
// rendered as the document window's view is: never inside the dialog's
// drawing, but once the dialog's loop is idle, taking the events meanwhile
// (the window redraws every item whenever any part of it changes).
// The dialog paints at once and answers while it renders: a click or a key
// stops the render, reaches the dialog once it has ended, and the still
// renders again after it; OK, Cancel, Escape, the close box and Quit are
// taken at once. A reduced still shows first, then the whole one, which is
// kept until what it shows changes; a still stopped by Command-period says
// so. Without an event loop (no idle hook) it renders as it is drawn.
class DialogStill {
public:
    DialogStill() = default;
    ~DialogStill();
    DialogStill(const DialogStill&) = delete;
    DialogStill& operator=(const DialogStill&) = delete;

    // What the still shows changed: it renders again.
    void drop();
    // Draws the item: the still when finished, else the grey with what it
    // has so far, the render asked for at the next idle turn.
    void draw(IBbasedlog* dialog, sfuncSystem* world, Rect item, int ax, int ay);
    // The stills finished so far.
    int finished() const { return finished_; }
    // Whether the still shown is finished, of aspect ax : ay.
    bool shows(int ax, int ay) const { return state_ == State::kDone && fits_ && ax_ == ax && ay_ == ay; }

    // Renders the still that waits for it, if any (the idle task).
    static void render_due();

private:
    enum class State : uint8_t { kIdle, kDue, kRendering, kStopped, kDone };
    void ask();
    void retry_later();
    void render();
    void paint();
    void show_now();
    void release();

    State state_ = State::kIdle;
    IBbasedlog* dialog_ = nullptr;
    sfuncSystem* world_ = nullptr;
    Rect item_{};
    int ax_ = 0, ay_ = 0;
    PlayerFit fit_{};
    bool fits_ = false;
    bool stale_ = false;          // dropped while it rendered
    bool afterRequests_ = false;  // stopped by requests from outside: renders once they have run
    AccessPix reduced_{}, whole_{};
    int finished_ = 0;
    void* timer_ = nullptr;
};

// The grey, then the frames first..last played in the inset as a movie of
// the format shows them, until Escape, a click or the last frame. What the
// playing changes of the animated state is put back afterwards.
void play_preview(Edoc* dialog, sfuncSystem* world, short mode, Rect item, int first, int last,
                  const VideoFormatRecord& format);
