#include "editor/window_input.h"

#include <chrono>
#include <thread>

#include "platform/app_infos.h"
#include "platform/millisecond_clock.h"
#include "ui/toolkit/edoc.h"

namespace {

constexpr short kOptionKey = 58;
// How long a wait for a key sleeps between two looks.
constexpr auto kKeyWaitStep = std::chrono::milliseconds(5);

}  // namespace

bool WindowInput::button(Point* where) { return w_ && w_->Edoc::ButtonTrue(where); }

bool WindowInput::key(short k) {
    if (w_ && w_->host && w_->host->pollEvents()) clickSeen_ = true;
    return isPressed(k) != 0;
}

bool WindowInput::clicked() {
    const bool now = w_ && w_->host && w_->host->pollEvents();
    const bool seen = now || clickSeen_;
    clickSeen_ = false;
    return seen;
}

double WindowInput::millis() { return GetMillisecondTime(); }

bool WindowInput::option() { return gAppInfos.optionKey || isPressed(kOptionKey); }

bool WindowInput::shift() { return gAppInfos.shiftKey || isPressed(kKeyCapsLock); }

void WindowInput::idle() { std::this_thread::sleep_for(kKeyWaitStep); }
