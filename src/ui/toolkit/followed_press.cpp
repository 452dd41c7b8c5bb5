/*
 * Keeps two places for one press: the latest recorded and the last given to the loop. Window
 * events write the first; next() copies it to the second, so moves between two looks fold into one
 * step.
 */
#include "ui/toolkit/followed_press.h"

namespace {

bool same_place(Point a, Point b) { return a.h == b.h && a.v == b.v; }

}  // namespace

unsigned FollowedPress::press(const void* window, Point at) {
    window_ = window;
    ++number_;
    ended_ = told_ = false;
    at_ = given_ = at;
    return number_;
}

void FollowedPress::moved(const void* window, Point at) {
    if (window == window_ && !ended_) at_ = at;
}

void FollowedPress::released(const void* window, Point at) {
    if (window != window_ || ended_) return;
    at_ = at;
    ended_ = true;
}

bool FollowedPress::end(const void* window) {
    if (!window_ || ended_ || (window && window != window_)) return false;
    ended_ = true;
    return true;
}

void FollowedPress::endWhereGiven(const void* window) {
    if (window != window_) return;
    ended_ = true;
    // With both places equal, next() skips kPlace and answers kEnded.
    at_ = given_;
}

void FollowedPress::handled(unsigned number) {
    // A number from an earlier press must not end a newer one.
    if (number == number_ && ended_) told_ = true;
}

void FollowedPress::forget(const void* window) {
    if (window != window_) return;
    window_ = nullptr;
    // A null window now matches window_, so told_ must be true to keep follows() false.
    ended_ = told_ = true;
}

FollowedPress::Step FollowedPress::next(const void* window, Point* where) {
    if (window != window_) return Step::kEnded;
    if (told_) {
        if (where) *where = at_;
        return Step::kEnded;
    }
    if (waiting(window)) return Step::kWait;
    // The last place seen, moves folded: a drag that looked late goes
    // straight to where the pointer is, or where the button came up.
    if (!same_place(at_, given_)) {
        // Pressed at h 5 and released at h 9, the loop gets kPlace at 9, then kEnded at 9.
        given_ = at_;
        if (where) *where = at_;
        return Step::kPlace;
    }
    told_ = true;
    if (where) *where = at_;
    return Step::kEnded;
}

bool FollowedPress::waiting(const void* window) const {
    return window == window_ && !told_ && !ended_ && same_place(at_, given_);
}
