// The press of the mouse button that a drag follows, as its loop sees it.
// Every loop that follows a pressed pointer (an item's drag, a slider with a
// preview, the view's pan and zoom, a dialog's amount drag, a wait for the
// release) reads its steps here, so each ends the same way: where the
// button was released, never where the pointer went afterwards. The window
// records the events as they come, in whatever loop handles them (a slow
// preview's poll may take the last moves and the release before the drag
// looks again); the loop is given what it has not seen yet.
#pragma once

#include <cstdint>

#include "ui/toolkit/item_records.h"

class FollowedPress {
public:
    // What a loop is given at its next look.
    enum class Step {
        kWait,      // nothing new: wait for the next pointer event
        kPlace,     // a place of the drag (the button down, or where it ended)
        kEnded,     // the drag is over (its end place already given)
    };

    // A press a window takes (its click starts whatever follows it); the
    // press before it, if any, is forgotten. Its number, for `handled`.
    unsigned press(const void* window, Point at);
    // The pointer moved, or the button was released, over the window of the
    // press followed; nothing for another window or once it has ended.
    void moved(const void* window, Point at);
    void released(const void* window, Point at);
    // Ends the drag where the pointer is, as a release there would: Escape
    // (whichever window has the press), another window taking the pointer
    // from that one. True when a drag was under way.
    bool end(const void* window = nullptr);
    // Ends the window's drag where its loop last was, with no step more
    // (Quit, the window closing: the loop must touch nothing more).
    void endWhereGiven(const void* window);
    // The click of that press has been handled. Released by then, any loop
    // that followed it is over, and a later loop on the window (one a key
    // started) follows no press; still down, a loop may follow it yet.
    void handled(unsigned number);
    // The window goes: nothing of it is followed any more.
    void forget(const void* window);

    // True while a loop may still follow the window's press (any window's,
    // without one): the drag is not over.
    bool follows(const void* window) const { return window == window_ && !told_; }
    bool following() const { return window_ && !told_; }
    // The next step for a loop following the pointer over that window, and
    // the place that goes with it.
    Step next(const void* window, Point* where);
    // True while the window's press is down and its loop has seen every
    // place: the loop waits for the next pointer event.
    bool waiting(const void* window) const;

private:
    const void* window_ = nullptr;
    unsigned number_ = 0;
    bool ended_ = false;   // released, or ended otherwise
    bool told_ = true;     // the loop was told the drag is over
    Point at_ = {};        // the latest place, then where it ended
    Point given_ = {};     // the place the loop was last given
};
