// The renders the user waits on in the document window (the view's full
// render, the drag preview, the full-screen picture) and the stills of the
// set-up dialogs leave the program answering whatever the document asks of
// it.
//
// The view's full render runs when the event loop is idle at its top level,
// never inside the window's drawing. Each of these renders takes an abort
// check that, once the render has run a moment (a normal document is done
// by then and behaves as before), fetches the events that wait: Escape and
// Command-period stop it; a click or a key meant for a window stops the
// view's render (and a keyframe icon's) and reaches the window once it has
// ended, as if it had not been running, the view then rendering again; the
// drag preview stops when the button is released; and a command that
// arrives meanwhile (a menu, Quit, closing, a file handed over, a message)
// stops it and is kept to run once the render has ended. A render that
// runs past a few seconds shows its progress on the help line.
#pragma once

#include <cstdint>

#include "engine/evaluation/render_job.h"
#include "platform/inner_loops.h"

class Edoc;
class IB_MainDoc;

// The kinds of render and what stops them besides Escape and commands.
enum class WindowRenderKind : uint8_t {
    kView,        // a click or a key stops it; progress on the help line
    kDragPreview, // the button released stops it; progress on the help line
    kPlayFrame,   // a play's frame in the window: a press of a key or a button
                  // stops it (the play looks at what it was); progress on the
                  // help line
    kFullScreen,  // its own window shows its rows
    kKeyIcon,     // a keyframe's icon: a click or a key stops it; no progress shown
    kDialogStill, // a set-up dialog's still: a click or a key stops it, and so
                  // does the dialog's end; the still shows what it has
};

// True while such a render runs (its events are being fetched).
bool window_render_running();

// Marks the render of the window as running for the scope of one render:
// the abort check below reads it. Nested renders are refused by the render
// core, so one at a time.
class WindowRenderScope {
public:
    // The window whose events the render takes: the document window, or
    // for a still the dialog that shows it.
    WindowRenderScope(Edoc* window, WindowRenderKind kind);
    ~WindowRenderScope();
    WindowRenderScope(const WindowRenderScope&) = delete;
    WindowRenderScope& operator=(const WindowRenderScope&) = delete;
    // True when the render was stopped by a command, a click or a key rather
    // than by Escape (the command or the input goes first; the view is
    // rendered again after it).
    bool stopped_by_command() const;
    // True when a command or a request from outside stopped it (not input).
    bool stopped_by_request() const;

private:
    InnerLoopScope loop_;  // a request from outside stops the render and runs after it
};

// The abort check of these renders (see above); 1 once the render must stop.
int window_render_abort(renderjob* job, int row);

// Called first by the command procedures: while such a render runs, the
// command is kept (with a copy of its data) to run once the event loop is
// back at its top level, and the render is stopped. True when kept; the
// caller then answers at once (`general`: it came through the program's
// command procedure, else through the window's). Its data is kept: a file
// record, or the bytes a message carries for it.
bool keep_command_for_after_render(int32_t command, void* data, bool general);
// True while commands so kept wait to run: no render starts before them.
bool commands_kept_for_after_render();

// A new layout while such a render runs would free the buffers it draws
// into: the render is stopped and the window laid out again once it has
// ended. True when kept for later.
bool keep_layout_for_after_render(IB_MainDoc* doc);

// Renders the window's view at the next top-level idle turn, when it is due
// and nothing else renders then. A view render stopped by Escape stays due
// but waits until the user acts in the window again (a click, a key, a
// command, a new layout): drawing the window alone does not start it.
void schedule_view_render(IB_MainDoc* doc);
// The user acted in the window: a stopped view render may start again.
void view_render_may_resume(IB_MainDoc* doc);
// The window goes: nothing of the renders refers to it any more.
void forget_window_renders(IB_MainDoc* doc);

// The help line's text while a render runs past a few seconds: how far it
// got, how long it has run and how to stop it.
void render_progress_text(int percent, int seconds, unsigned char* out /* 256 bytes */);
