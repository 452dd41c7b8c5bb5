// The loops that run inside the program's main one (a modal dialog, a file
// chooser, a message box, a pop-up menu, a drag, a play, a render, an
// export), each recorded for as long as it runs, and the one rule every
// mechanism that may run something meanwhile asks: the requests from
// outside (Quit, a file handed over, a menu command or a message), the
// input held for the windows, the commands kept during a render and the
// tasks that wait for the top level. Deciding it in one place keeps them
// from disagreeing: a request either waits until the loops have ended and
// then runs, in order, or is answered by the loop (Quit stops a play,
// cancels a chooser or a dialog, asks before it stops an export), which
// then ends; an export that would begin while a Quit waits or runs ends
// before it begins, asking nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

class Edoc;

enum class InnerLoop : uint8_t {
    kModalDialog,
    kFileChooser,
    kMessageBox,
    kNotice,          // a message with OK alone, the About box: nothing is asked of the user
    kPopupMenu,
    kDrag,            // the pointer followed until the button is released
    kPlay,            // an animation played in the window
    kFullScreenPlay,  // the same in the full-screen window
    kViewRender,      // the view's render: clicks and keys stop it and wait for it
    kDialogStill,     // a dialog's still: clicks and keys stop it and wait for it;
                      // a request is answered as the loop under it answers it
    kOtherRender,     // a drag's preview or the full-screen picture: its own loop reads the input
    kPictureRead,     // a picture file being read: clicks and keys wait for it, Quit stops it
    kExport,
    kUnnamed,         // an event handled inside a loop that is not recorded
};

enum class LoopRequest : uint8_t {
    kQuit,      // the Quit action, the quit message, a log-out
    kClose,     // a document window's close box (Alt+F4, Ctrl+W): with the last window the program ends
    kOpenFile,  // a file handed over by a second start or a companion program
    kCommand,   // a menu command or a message
    kInput,     // a click, a drag, a key meant for a window
    kIdleTask,  // a task that waits for the top level (a deletion, a later render)
};

enum class LoopAnswer : uint8_t {
    kRunNow,
    kWait,         // until the loop has ended, then in order
    kEndLoop,      // the loop is asked to end (stopped, cancelled); the request runs after it
    kAskLoop,      // the loop asks the user whether it may end (an export), as its Cancel would
};

// The rule: what the request gets while these loops run (the outermost
// first). The innermost loop decides; once it has ended, the next one. A
// window's close is answered as Quit. `innermostQuitsOwn`: the innermost
// loop that answers (a dialog's still answers as its dialog) is a Quit's
// own (or a close's): opened while one ran (its save question), by a loop
// that asks whether it may end for one (an export's question), or inside
// such a loop. A Quit ends every window that awaits the user's answer as
// its Cancel would, but for those: they wait for the user's answer.
LoopAnswer inner_loop_answer(LoopRequest request, std::span<const InnerLoop> loops, bool innermostQuitsOwn = false);

// What a menu command or a program message is to the loops: 'quit' a Quit,
// 'clos' a window's close, the rest a command.
LoopRequest loop_request_of_command(int32_t command);
// Quit or a window's close: the loops answer it as soon as it arrives,
// whatever waits before it.
bool is_quit_request(LoopRequest request);

// True while a Quit or a window's close waits for the loops or runs.
bool quit_waits_or_runs();

// What the request gets now, from the loops recorded (an event handled in
// a nested dispatch that no loop recorded counts as an unnamed loop).
LoopAnswer inner_loop_answer_now(LoopRequest request);

// True when no loop runs: a request may run now.
bool inner_loops_idle();

// Records a loop for its scope. `end` ends the loop when a request asks it
// to (cancels a chooser, stops a render); a loop without one looks at
// end_asked() itself. `window` is the window the loop reads, which is not
// destroyed before the loop has ended.
class InnerLoopScope {
public:
    explicit InnerLoopScope(InnerLoop kind, Edoc* window = nullptr, std::function<void()> end = {});
    ~InnerLoopScope();
    InnerLoopScope(const InnerLoopScope&) = delete;
    InnerLoopScope& operator=(const InnerLoopScope&) = delete;
    // True once a request asked this loop to end (or its window is closing).
    bool end_asked() const;
    // The request that asked it (a loop that asks the user names it).
    LoopRequest end_asked_for() const;
    // A loop that would ask the user whether a Quit may end it (an export)
    // does not begin while a Quit or a window's close waits or runs: the
    // window that began it was ended by that Quit, or what the Quit ended
    // (the export's own settings, answered Cancel) let it go on. It ends at
    // once, as its Cancel would, before it has written anything, and asks
    // nothing: the Quit goes on. True for such a loop (end_asked() is too).
    bool ended_before_begun() const;

private:
    uint32_t id_;
};

// Asks the innermost loop to end for the request (once); its end function
// runs. Answer kAskLoop the same way: the loop asks its question at its
// next look.
void inner_loop_ask_end(LoopRequest asker);
// True while a dialog, a chooser or a message box is open (a drag may run
// inside it): the input held for the windows under it waits for its end,
// and what comes meanwhile is its own.
bool inner_loop_has_own_windows();
// True when the innermost loop was asked to end.
bool inner_loop_end_asked();
// True while a loop reads the window: closing it waits for that loop.
bool inner_loop_holds_window(const Edoc* window);
// True while a loop of that kind runs (the probe's report of a play).
bool inner_loop_running(InnerLoop kind);
// True when the innermost loop was recorded for this window: its modal
// loop is that loop, not one more.
bool inner_loop_innermost_is(const Edoc* window);
// The loop that asked the user (an export) was told to go on: the request
// that asked it (a Quit, or a window's close) is dropped, and that one
// alone: another that came meanwhile asks in its turn.
void inner_loop_end_refused();

// Hands a request to those that wait for the loops (the interface
// library's queue): it runs when the rule lets it, the loops that end for
// it asked to; `subject` names what it acts on, by which it is folded into
// one of the same (waiting_requests.h). Without a queue it runs at once
// where the rule lets it; elsewhere nothing could run it later: it is
// dropped.
void inner_loop_request(LoopRequest request, std::string subject, std::function<void()> run);

// Set by the interface library: its queue of waiting requests, the depth
// of the dispatch (above 1 inside any nested loop), whether a Quit (or a
// window's close) runs now (what opens meanwhile is its own) or waits,
// called when
// a loop opens (a waiting Quit answers it) and ends (waiting requests look
// again), and when a loop's question about ending was answered No (with
// the request that asked).
extern void (*gLoopRequestHook)(LoopRequest request, std::string subject, std::function<void()> run);
extern int (*gDispatchDepthHook)();
extern bool (*gQuitRunningHook)();
// Whether a Quit (or a window's close) waits for the loops to end.
extern bool (*gQuitWaitingHook)();
extern void (*gInnerLoopOpenedHook)();
extern void (*gInnerLoopEndedHook)();
extern void (*gInnerLoopEndRefusedHook)(LoopRequest asked);
// True while requests from outside wait for the loops to end: nothing that
// could run long (a view render) starts before them.
extern bool (*gOutsideRequestsWaiting)();
