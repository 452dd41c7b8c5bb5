/*
 * Lets a long picture read be stopped: begin opens an inner-loop scope and holds input, look
 * fetches events and answers whether to stop, end undoes begin. All three share the one gReading,
 * so a second read begun before end would overwrite the first.
 */
#include "ui/toolkit/picture_read_answers.h"

#include <optional>

#include "colour/picture_read_watch.h"
#include "engine/evaluation/render_job.h"
#include "platform/app_infos.h"
#include "platform/inner_loops.h"
#include "ui/toolkit/event_loop_hooks.h"

namespace {

struct Reading {
    std::optional<InnerLoopScope> loop;
    unsigned escapes = 0;  // Escape presses seen when the read began
    bool stopAsked = false;
};
Reading gReading;

unsigned escapes_seen() { return gEscapePressesSeen ? gEscapePressesSeen() : 0; }

void begin() {
    gReading.stopAsked = false;
    gReading.escapes = escapes_seen();
    gReading.loop.emplace(InnerLoop::kPictureRead, nullptr, [] { gReading.stopAsked = true; });
    if (gHoldInputHook) gHoldInputHook(true);
}

bool look() {
    if (gFetchEventsHook) gFetchEventsHook();
    // The count catches a press already released between two looks, the key state one still held.
    // stopAsked then stays set until the next begin.
    if (escapes_seen() != gReading.escapes || isPressed(kKeyEscape) ||
        (isPressed(kKeyCommand) && isPressed(kKeyPeriod)))
        gReading.stopAsked = true;
    return gReading.stopAsked;
}

void end() {
    gReading.loop.reset();
    if (gHoldInputHook) gHoldInputHook(false);
}

}  // namespace

void install_picture_read_answers() { set_picture_read_watch(PictureReadWatch{begin, look, end}); }
