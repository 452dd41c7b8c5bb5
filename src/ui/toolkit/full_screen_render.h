// The full-screen render of a program's window: a black window without a
// frame over the work area of the monitor that holds the window, the world
// rendered into it antialiased, then shown until a click. While it renders,
// a line at its foot says how far it is and what stops it: Escape,
// Ctrl+period or a click on it stop the render, and the window goes at once.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/toolkit/temp_window.h"

class Edoc;
struct sfuncSystem;

// The black window over the work area of the window's monitor, shown, its
// context open; null when none could be made.
std::unique_ptr<IBPopUpdlog> open_full_screen(const Edoc& window);

// What the window shows of it: 1 while the render runs, 2 while the
// picture waits for the click that closes it, 3 while an animation plays in
// it, else 0; and how many were opened.
struct FullScreenShow {
    int16_t state = 0;
    uint32_t shown = 0;
};

struct renderjob;

// A render into the full-screen window for its scope (the Full render, or
// one frame of a full-screen play): full_screen_abort then stops it on
// Escape, Ctrl+period or a press on the window; `progress` shows the line
// of how far it is at the window's foot.
class FullScreenRendering {
public:
    FullScreenRendering(IBPopUpdlog& pop, int rows, bool progress);
    ~FullScreenRendering();
    FullScreenRendering(const FullScreenRendering&) = delete;
    FullScreenRendering& operator=(const FullScreenRendering&) = delete;
    // The person stopped the render (a key or a press; not Quit).
    bool stopAsked() const;
};

// The full-screen renders' abort check, the one place that decides what
// stops them: fetches the events that wait, then stops on Escape,
// Ctrl+period or a click on the full-screen window. The render calls it
// between blocks too, so a picture whose rows take minutes still stops at once.
int full_screen_abort(renderjob* job, int row);

// Renders the world full screen for the window; the render's result
// (kRenderRefused when no window or picture could be had).
int full_screen_render(const Edoc& window, sfuncSystem* world, FullScreenShow* show);
