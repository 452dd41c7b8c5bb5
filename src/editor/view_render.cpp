#include "editor/view_render.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "editor/document_items.h"
#include "editor/document_window.h"
#include "editor/editor_commands.h"
#include "editor/key_icons_later.h"
#include "platform/app_infos.h"
#include "platform/file_refs.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "ui/toolkit/dialog_frame.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/event_loop_hooks.h"
#include "ui/toolkit/program_messages.h"
#include "ui/toolkit/window_host.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }

// A render shorter than this takes no events: the clicks and keys meanwhile
// wait for it and then reach the window, as they always have.
constexpr auto kQuietTime = std::chrono::milliseconds(500);
// Past this the help line shows the render's progress, renewed at this pace.
constexpr auto kProgressAfter = std::chrono::seconds(3);
constexpr auto kProgressPace = std::chrono::milliseconds(500);
// The command that shows the shared text on the help line.
constexpr int32_t kShowMessageCommand = 504;

struct Running {
    Edoc* window = nullptr;    // whose events are taken
    IB_MainDoc* doc = nullptr; // the document window, whose help line shows the progress
    WindowRenderKind kind = WindowRenderKind::kView;
    Clock::time_point start{}, shown{};
    unsigned presses = 0;     // presses seen when the render began
    unsigned escapes = 0;     // and presses of Escape
    unsigned keyPresses = 0;  // and presses of any key
    unsigned held = 0;        // input held for the windows when it began
    int rowsDone = 0, rows = 0;
    bool progressShown = false;
    bool byCommand = false;   // stopped by a command
    bool byInput = false;     // stopped by a click or a key meant for a window
};

// A command kept with a copy of its data (a file handed over, or the bytes
// a message carried: the wheel's notches, a selector).
struct KeptCommand {
    int32_t command = 0;
    bool general = false;
    std::optional<frefinfos> file;
    std::array<uint8_t, kOpcodeDataBytes> bytes{};
    enum class Data : uint8_t { kNone, kFile, kBytes } kind = Data::kNone;
    void* data() {
        switch (kind) {
        case Data::kFile: return &*file;
        case Data::kBytes: return bytes.data();
        case Data::kNone: break;
        }
        return nullptr;
    }
};

// Everything that keeps the windows answering while they render, and the
// windows it waits on (cleared when a window goes).
struct RenderKeeping {
    Running running;
    std::vector<KeptCommand> kept;
    bool runnerScheduled = false;
    // The view render stopped by a command goes on once the commands have run.
    bool viewResumes = false;
    // The window laid out again once the render has ended.
    IB_MainDoc* layoutKept = nullptr;
    // The window whose view render is asked for at the next top-level idle turn.
    IB_MainDoc* viewDoc = nullptr;
    bool viewScheduled = false;
    // The window whose view render Escape stopped: it waits for the user.
    IB_MainDoc* stoppedView = nullptr;
    // The view render stopped by input meant for a window starts again
    // once that input has reached it.
    bool viewAfterInput = false;
};
RenderKeeping gKeeping;

// Copies the data of a command that comes with data while a render runs:
// a file record, or the bytes its message carried (a command that reads no
// bytes gets zeros, as from a message that sent none).
void keep_data(int32_t command, const void* data, KeptCommand* k) {
    if (!data) return;
    if (command == kCommandOpenFile || command == kCommandOpenFileSpec) {
        k->file = *static_cast<const frefinfos*>(data);
        k->kind = KeptCommand::Data::kFile;
        return;
    }
    const size_t n = std::min(command_data_bytes(command), k->bytes.size());
    std::memcpy(k->bytes.data(), data, n);
    k->kind = KeptCommand::Data::kBytes;
}

// Commands that touch neither the world nor the view: answered at once.
bool answered_at_once(int32_t command) {
    return command == 0 || command == cmd("madj") || command == kShowMessageCommand || command == cmd("StoP");
}

IB_MainDoc* current_document() { return dynamic_cast<IB_MainDoc*>(gCurDoc); }

bool input_waiting() { return gInputWaiting && gInputWaiting(); }

void run_kept_commands() {
    RenderKeeping& k = gKeeping;
    k.runnerScheduled = false;
    if (IB_MainDoc* doc = current_document(); doc && doc == k.layoutKept) doc->ResizeUI(doc->portBounds);
    k.layoutKept = nullptr;
    std::vector<KeptCommand> kept;
    kept.swap(k.kept);
    for (KeptCommand& c : kept) {
        void* data = c.data();
        // The way a command takes when it comes (the window's own entry,
        // which marks what it changed in the document and the title).
        if (c.general) DoGeneralCommand(c.command, data);
        else if (IB_MainDoc* doc = current_document()) IB_MainDoc_Command(doc, c.command, static_cast<char*>(data));
    }
    if (k.viewResumes) {
        k.viewResumes = false;
        if (IB_MainDoc* doc = current_document(); doc && doc->needsRender) schedule_view_render(doc);
    }
}

void schedule_runner() {
    RenderKeeping& k = gKeeping;
    if (k.runnerScheduled) return;
    k.runnerScheduled = true;
    if (gTopLevelIdleHook) gTopLevelIdleHook(run_kept_commands);
    else if (gIdleHook) gIdleHook(run_kept_commands);
    else k.runnerScheduled = false;
}

void show_progress(Running& r, Clock::time_point now) {
    if ((r.kind != WindowRenderKind::kView && r.kind != WindowRenderKind::kDragPreview &&
         r.kind != WindowRenderKind::kPlayFrame) ||
        !r.doc)
        return;
    if (now - r.start < kProgressAfter || (r.progressShown && now - r.shown < kProgressPace)) return;
    r.shown = now;
    r.progressShown = true;
    const int percent = r.rows > 0 ? std::clamp(r.rowsDone * 100 / r.rows, 0, 99) : 0;
    const int seconds = int(std::chrono::duration_cast<std::chrono::seconds>(now - r.start).count());
    unsigned char text[256];
    render_progress_text(percent, seconds, text);
    r.doc->ShowHelpText(text);
    r.doc->flush();
}

// The renders whose window's clicks and keys wait for them (and stop them).
bool holds_input(WindowRenderKind kind) {
    return kind == WindowRenderKind::kView || kind == WindowRenderKind::kKeyIcon ||
           kind == WindowRenderKind::kDialogStill;
}

// A dialog whose loop was asked to end (its close box, Escape): its still
// stops, and the dialog goes once it has.
bool dialog_ending(Edoc* window) {
    const auto* dialog = dynamic_cast<const IBbasedlog*>(window);
    return dialog && dialog->modalEnding();
}

void run_scheduled_view_render() {
    RenderKeeping& k = gKeeping;
    k.viewScheduled = false;
    IB_MainDoc* doc = current_document();
    // The window may have gone (or another come) since it asked.
    if (!doc || doc != k.viewDoc) return;
    if (!doc->needsRender || doc->busy || doc->followingClick || window_render_running()) return;
    // Commands kept during an earlier render run first (a render started
    // now would hold them until it ends); the view follows them. So does
    // the input held for the window, and the keyframe icons (each has a
    // small budget: the view's render may run for as long as the document
    // asks).
    if (k.runnerScheduled) {
        k.viewResumes = true;
        return;
    }
    if (key_icons_due() || input_waiting() || (gOutsideRequestsWaiting && gOutsideRequestsWaiting())) {
        schedule_view_render(doc);
        return;
    }
    const int result = doc->RenderView();
    // Finished, the view shows the picture. Stopped by a command, it goes on
    // after the command; by input meant for the window, once the window has
    // it; by Escape, it waits for the user.
    if (result == kRenderFinished) {
        doc->invalidate(doc->viewRect);
        // The render's preparation gives unset inlets their inputs: the
        // tree view then draws their links to the input matrix.
        if (doc->items) doc->items->Invaluitem(kItemTreeView);
    } else if (k.viewAfterInput) {
        k.viewAfterInput = false;
        schedule_view_render(doc);
    } else if (!k.viewResumes) {
        k.stoppedView = doc;
        // The view shows what was rendered before the stop, the rest blank or
        // earlier: said until the next render.
        unsigned char text[256];
        utf8_to_mac_roman("The view is unfinished: its render was stopped. A click or a key in the window renders it.",
                          text);
        doc->ShowMessage(text, true);
    }
}

}  // namespace

bool window_render_running() { return gKeeping.running.window != nullptr; }

bool commands_kept_for_after_render() { return gKeeping.runnerScheduled; }

namespace {

InnerLoop loop_of(WindowRenderKind kind) {
    if (kind == WindowRenderKind::kDialogStill) return InnerLoop::kDialogStill;
    return holds_input(kind) ? InnerLoop::kViewRender : InnerLoop::kOtherRender;
}

// A request from outside (Quit, a file, a command) ends the render; the
// view renders again once the request has run.
void stop_for_request() {
    Running& r = gKeeping.running;
    if (!r.window) return;
    r.byCommand = true;
    KV_StopRender();
}

}  // namespace

WindowRenderScope::WindowRenderScope(Edoc* window, WindowRenderKind kind)
    : loop_(loop_of(kind), window, stop_for_request) {
    Running& r = gKeeping.running;
    r = Running{};
    r.window = window;
    r.doc = dynamic_cast<IB_MainDoc*>(window);
    r.kind = kind;
    r.start = Clock::now();
    r.presses = gPressesSeen ? gPressesSeen() : 0;
    r.escapes = gEscapePressesSeen ? gEscapePressesSeen() : 0;
    r.keyPresses = gKeyPressesSeen ? gKeyPressesSeen(nullptr) : 0;
    r.held = gInputHeld ? gInputHeld() : 0;
    if (holds_input(kind) && gHoldInputHook) gHoldInputHook(true);
}

WindowRenderScope::~WindowRenderScope() {
    RenderKeeping& k = gKeeping;
    const Running ended = k.running;
    k.running = Running{};
    if (holds_input(ended.kind) && gHoldInputHook) gHoldInputHook(false);
    if (ended.progressShown && ended.doc) {
        ended.doc->ShowDocumentMessage();
        ended.doc->flush();
    }
    if (ended.kind != WindowRenderKind::kView) return;
    if (ended.byCommand) {
        // The view goes on once the commands kept and the requests that
        // stopped it have run.
        k.viewResumes = true;
        schedule_runner();
    }
    if (ended.byInput) k.viewAfterInput = true;
}

bool WindowRenderScope::stopped_by_command() const {
    const Running& r = gKeeping.running;
    return r.byCommand || r.byInput;
}

bool WindowRenderScope::stopped_by_request() const { return gKeeping.running.byCommand; }

int window_render_abort(renderjob* job, int row) {
    Running& r = gKeeping.running;
    if (!r.window) return gAppInfos.abortWord.load() != 0;
    if (row >= 0 && job && job->picture) {
        r.rowsDone = std::max(r.rowsDone, row + 1);
        r.rows = int(job->picture->height);
    }
    const Clock::time_point now = Clock::now();
    // A dialog's still takes the events from the start: the dialog it
    // stands in paints and answers at once.
    if (r.kind != WindowRenderKind::kDialogStill && now - r.start < kQuietTime)
        return gAppInfos.abortWord.load() != 0;
    // The events that wait: commands arriving now are kept and stop the
    // render (keep_command_for_after_render); clicks and keys meant for the
    // windows are held for them and stop it, Escape stops it for good.
    const bool down = r.window->host && r.window->host->pollEvents();
    // Escape counted, not only looked at: a tap pressed and released within
    // one poll is over when the key table is read.
    const bool escaped = gEscapePressesSeen && gEscapePressesSeen() != r.escapes;
    if (escaped || isPressed(kKeyEscape) || (isPressed(kKeyCommand) && isPressed(kKeyPeriod))) KV_StopRender();
    if (r.kind == WindowRenderKind::kDialogStill && dialog_ending(r.window)) KV_StopRender();
    if (holds_input(r.kind)) {
        const bool clicked = gPressesSeen && gPressesSeen() != r.presses;
        const bool held = gInputHeld && gInputHeld() != r.held;
        if (clicked || held) {
            r.byInput = true;
            KV_StopRender();
        }
    }
    // A drag's preview is of the place the pointer was: once it has moved
    // on (or the button is up) the drag looks again, its knob or view
    // following the pointer at once rather than after a preview that may
    // take minutes, and a new preview starts from where it now is.
    if (r.kind == WindowRenderKind::kDragPreview && (!down || r.doc->host->pointerMovedOn())) KV_StopRender();
    // A play's frame is rendered whole unless a press came: the play looks
    // at it between frames, and a frame that takes seconds is not waited for.
    if (r.kind == WindowRenderKind::kPlayFrame) {
        const bool clicked = gPressesSeen && gPressesSeen() != r.presses;
        const bool keyed = gKeyPressesSeen && gKeyPressesSeen(nullptr) != r.keyPresses;
        if (clicked || keyed) KV_StopRender();
    }
    if (gAppInfos.abortWord.load() == 0) show_progress(r, now);
    return gAppInfos.abortWord.load() != 0;
}

bool keep_command_for_after_render(int32_t command, void* data, bool general) {
    if (!window_render_running() || answered_at_once(command)) return false;
    // The loops' rule: a command that may run now (none while a render runs,
    // whatever opened over it) is not kept.
    if (inner_loop_answer_now(loop_request_of_command(command)) == LoopAnswer::kRunNow) return false;
    KeptCommand k;
    k.command = command;
    k.general = general;
    keep_data(command, data, &k);
    gKeeping.kept.push_back(std::move(k));
    gKeeping.running.byCommand = true;
    KV_StopRender();
    schedule_runner();
    return true;
}

bool keep_layout_for_after_render(IB_MainDoc* doc) {
    if (!window_render_running()) return false;
    gKeeping.layoutKept = doc;
    gKeeping.running.byCommand = true;
    KV_StopRender();
    schedule_runner();
    return true;
}

void view_render_may_resume(IB_MainDoc* doc) {
    if (!doc || gKeeping.stoppedView != doc) return;
    gKeeping.stoppedView = nullptr;
    // The unfinished view renders again, whatever the click or key does.
    if (doc->needsRender) schedule_view_render(doc);
}

void schedule_view_render(IB_MainDoc* doc) {
    RenderKeeping& k = gKeeping;
    if (!doc || !gTopLevelIdleHook || k.stoppedView == doc) return;
    k.viewDoc = doc;
    if (k.viewScheduled) return;
    k.viewScheduled = true;
    gTopLevelIdleHook(run_scheduled_view_render);
}

void forget_window_renders(IB_MainDoc* doc) {
    RenderKeeping& k = gKeeping;
    if (k.layoutKept == doc) k.layoutKept = nullptr;
    if (k.viewDoc == doc) k.viewDoc = nullptr;
    if (k.stoppedView == doc) k.stoppedView = nullptr;
    forget_key_icons(doc);
}

void render_progress_text(int percent, int seconds, unsigned char* out) {
    char text[128];
    const int n = std::snprintf(text, sizeof text, "Rendering the view: %d %% after %d s (Escape stops it)", percent,
                                seconds);
    const size_t len = std::min<size_t>(size_t(std::max(n, 0)), 255);
    out[0] = uint8_t(len);
    std::memcpy(out + 1, text, len);
}
