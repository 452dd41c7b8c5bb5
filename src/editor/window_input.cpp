#include "editor/window_input.h"

#include <chrono>
#include <thread>

#include "platform/app_infos.h"
#include "platform/inner_loops.h"
#include "platform/millisecond_clock.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/event_loop_hooks.h"

namespace {

// How long a wait for a key sleeps between two looks.
constexpr auto kKeyWaitStep = std::chrono::milliseconds(5);

}  // namespace

// The drag follows its press through the window's one tracking helper,
// which ends it where the button was released (a quick click may be over
// before the loop first looks). Quit or the window closing end it here.
bool WindowInput::button(Point* where) {
    if (!w_) return false;
    if (ended()) {
        if (where) *where = w_->lastMouse;
        return false;
    }
    return w_->Edoc::ButtonTrue(where);
}

WindowInput::WindowInput(Edoc* window) : w_(window) {
    // A press from before the loop (the one that started it) asks nothing of it.
    if (w_ && w_->host) w_->host->pollEvents();
    presses_ = gPressesSeen ? gPressesSeen() : 0;
    keyPresses_ = gKeyPressesSeen ? gKeyPressesSeen(nullptr) : 0;
}

// Key tests leave the presses to the click test: a quick click (pressed and
// released between two looks) still stops what runs. A key is down, or was
// the last one pressed since the last look: a tap over before the loop
// looked (a frame's render took its events meanwhile) still counts, once.
bool WindowInput::key(short k) {
    if (w_ && w_->host) w_->host->pumpEvents();
    if (isPressed(k)) return true;
    if (gKeyPressesSeen) {
        short last = kNoKeyTapped;
        const unsigned presses = gKeyPressesSeen(&last);
        if (presses != keyPresses_) {
            keyPresses_ = presses;
            tapped_ = last;
        }
    }
    if (tapped_ != k) return false;
    tapped_ = kNoKeyTapped;
    return true;
}

// A press the windows took since the last look is a click, whoever looked at
// the events meanwhile: a frame's render polls them too, and a quick click it
// took (pressed and released within the frame) was otherwise lost.
bool WindowInput::clicked() {
    if (ended()) return true;
    const bool down = w_ && w_->host && w_->host->pollEvents();
    const unsigned presses = gPressesSeen ? gPressesSeen() : presses_;
    const bool pressedSince = presses != presses_;
    presses_ = presses;
    return down || pressedSince;
}

// The loop was asked to end (Quit), or its window closes: it ends at this
// look, and the window is destroyed once it has returned.
bool WindowInput::ended() const { return inner_loop_end_asked() || (w_ && w_->closing()); }

double WindowInput::millis() { return GetMillisecondTime(); }

bool WindowInput::option() { return option_held(); }

bool WindowInput::shift() { return gAppInfos.shiftKey || isPressed(kKeyCapsLock); }

void WindowInput::idle() { std::this_thread::sleep_for(kKeyWaitStep); }
