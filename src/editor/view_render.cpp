#include "editor/view_render.h"

#include <algorithm>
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
    IB_MainDoc* doc = nullptr;
    WindowRenderKind kind = WindowRenderKind::kView;
    Clock::time_point start{}, shown{};
    unsigned presses = 0;     // presses seen when the render began
    int rowsDone = 0, rows = 0;
    bool progressShown = false;
    bool byCommand = false;   // stopped by a command or a click
};
Running gRunning;

// A command kept with a copy of its data (a file handed over, the wheel's
// notches, a selector).
struct KeptCommand {
    int32_t command = 0;
    bool general = false;
    std::optional<frefinfos> file;
    long notches = 0;
    int16_t selector = 0;
    enum class Data : uint8_t { kNone, kFile, kNotches, kSelector } kind = Data::kNone;
    void* data() {
        switch (kind) {
        case Data::kFile: return &*file;
        case Data::kNotches: return &notches;
        case Data::kSelector: return &selector;
        case Data::kNone: break;
        }
        return nullptr;
    }
};
std::vector<KeptCommand> gKept;
bool gRunnerScheduled = false;
// The view render stopped by a command goes on once the commands have run.
bool gViewResumes = false;
// The window is laid out again once the render has ended.
IB_MainDoc* gLayoutKept = nullptr;

IB_MainDoc* gViewDoc = nullptr;
bool gViewScheduled = false;
// The window whose view render Escape or a click stopped.
IB_MainDoc* gStoppedView = nullptr;

// Copies the data of a command that comes with data while a render runs;
// false when its data is not known.
bool keep_data(int32_t command, const void* data, KeptCommand* k) {
    if (!data) return true;
    if (command == kCommandOpenFile || command == kCommandOpenFileSpec) {
        k->file = *static_cast<const frefinfos*>(data);
        k->kind = KeptCommand::Data::kFile;
    } else if (command == cmd("MWdx") || command == cmd("MWdy")) {
        k->notches = *static_cast<const long*>(data);
        k->kind = KeptCommand::Data::kNotches;
    } else if (command == cmd("mtxH")) {
        k->selector = *static_cast<const int16_t*>(data);
        k->kind = KeptCommand::Data::kSelector;
    } else {
        return false;
    }
    return true;
}

// Commands that touch neither the world nor the view: answered at once.
bool answered_at_once(int32_t command) {
    return command == 0 || command == cmd("madj") || command == kShowMessageCommand || command == cmd("StoP");
}

IB_MainDoc* current_document() { return dynamic_cast<IB_MainDoc*>(gCurDoc); }

void run_kept_commands() {
    gRunnerScheduled = false;
    if (IB_MainDoc* doc = current_document(); doc && doc == gLayoutKept) doc->ResizeUI(doc->portBounds);
    gLayoutKept = nullptr;
    std::vector<KeptCommand> kept;
    kept.swap(gKept);
    for (KeptCommand& k : kept) {
        void* data = k.data();
        if (k.general) DoGeneralCommand(k.command, data);
        else if (IB_MainDoc* doc = current_document()) doc->DoDocCommand(k.command, static_cast<char*>(data));
    }
    if (gViewResumes) {
        gViewResumes = false;
        if (IB_MainDoc* doc = current_document(); doc && doc->needsRender) schedule_view_render(doc);
    }
}

void schedule_runner() {
    if (gRunnerScheduled) return;
    gRunnerScheduled = true;
    if (gTopLevelIdleHook) gTopLevelIdleHook(run_kept_commands);
    else if (gIdleHook) gIdleHook(run_kept_commands);
    else gRunnerScheduled = false;
}

void stop_render(bool byCommand) {
    int expected = 0;
    gAppInfos.abortWord.compare_exchange_strong(expected, 1);
    if (byCommand) gRunning.byCommand = true;
}

void show_progress(Running& r, Clock::time_point now) {
    if ((r.kind != WindowRenderKind::kView && r.kind != WindowRenderKind::kDragPreview) || !r.doc) return;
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

void run_scheduled_view_render() {
    gViewScheduled = false;
    IB_MainDoc* doc = current_document();
    // The window may have gone (or another come) since it asked.
    if (!doc || doc != gViewDoc) return;
    if (!doc->needsRender || doc->busy || doc->followingClick || window_render_running()) return;
    // Commands kept during an earlier render run first (a render started
    // now would hold them until it ends); the view follows them.
    if (gRunnerScheduled) {
        gViewResumes = true;
        return;
    }
    // The keyframe icons come first (each has a small budget): the view's
    // render may run for as long as the document asks.
    if (key_icons_due()) {
        schedule_view_render(doc);
        return;
    }
    const int result = doc->RenderView();
    // Finished, the view shows the picture. Stopped by a command, it goes on
    // after the command; by Escape or a click, it waits for the user.
    if (result == kRenderFinished) {
        doc->invalidate(doc->viewRect);
        // The render's preparation gives unset inlets their inputs: the
        // tree view then draws their links to the input matrix.
        if (doc->items) doc->items->Invaluitem(kItemTreeView);
    } else if (!gViewResumes) {
        gStoppedView = doc;
    }
}

}  // namespace

bool window_render_running() { return gRunning.doc != nullptr; }

bool commands_kept_for_after_render() { return gRunnerScheduled; }

WindowRenderScope::WindowRenderScope(IB_MainDoc* doc, WindowRenderKind kind) {
    gRunning = Running{};
    gRunning.doc = doc;
    gRunning.kind = kind;
    gRunning.start = Clock::now();
    gRunning.presses = gPressesSeen ? gPressesSeen() : 0;
}

WindowRenderScope::~WindowRenderScope() {
    Running ended = gRunning;
    gRunning = Running{};
    if (ended.progressShown && ended.doc) {
        static const unsigned char kBlank[] = "\001 ";
        ended.doc->ShowHelpText(kBlank);
        ended.doc->flush();
    }
    if (ended.byCommand && ended.kind == WindowRenderKind::kView && !gKept.empty()) gViewResumes = true;
}

bool WindowRenderScope::stopped_by_command() const { return gRunning.byCommand; }

int window_render_abort(renderjob* job, int row) {
    Running& r = gRunning;
    if (!r.doc) return gAppInfos.abortWord.load() != 0;
    if (row >= 0 && job && job->picture) {
        r.rowsDone = std::max(r.rowsDone, row + 1);
        r.rows = int(job->picture->height);
    }
    const Clock::time_point now = Clock::now();
    if (now - r.start < kQuietTime) return gAppInfos.abortWord.load() != 0;
    // The events that wait: commands arriving now are kept and stop the
    // render (keep_command_for_after_render); clicks and keys are not handed
    // to the windows, the key table and the press count follow them.
    const bool down = r.doc->host && r.doc->host->pollEvents();
    if (isPressed(kKeyEscape) || (isPressed(kKeyCommand) && isPressed(kKeyPeriod))) stop_render(false);
    const bool clicked = gPressesSeen && gPressesSeen() != r.presses;
    if (r.kind == WindowRenderKind::kView && clicked) stop_render(true);
    if (r.kind == WindowRenderKind::kDragPreview && !down) stop_render(false);
    if (gAppInfos.abortWord.load() == 0) show_progress(r, now);
    return gAppInfos.abortWord.load() != 0;
}

bool keep_command_for_after_render(int32_t command, void* data, bool general) {
    if (!window_render_running() || answered_at_once(command)) return false;
    KeptCommand k;
    k.command = command;
    k.general = general;
    // A command whose data is not known cannot be kept: it is dropped.
    if (!keep_data(command, data, &k)) {
        stop_render(true);
        return true;
    }
    gKept.push_back(std::move(k));
    stop_render(true);
    schedule_runner();
    return true;
}

bool keep_layout_for_after_render(IB_MainDoc* doc) {
    if (!window_render_running()) return false;
    gLayoutKept = doc;
    stop_render(true);
    schedule_runner();
    return true;
}

void view_render_may_resume(IB_MainDoc* doc) {
    if (gStoppedView == doc) gStoppedView = nullptr;
}

void schedule_view_render(IB_MainDoc* doc) {
    if (!doc || !gTopLevelIdleHook || gStoppedView == doc) return;
    gViewDoc = doc;
    if (gViewScheduled) return;
    gViewScheduled = true;
    gTopLevelIdleHook(run_scheduled_view_render);
}

void render_progress_text(int percent, int seconds, unsigned char* out) {
    char text[128];
    const int n = std::snprintf(text, sizeof text, "Rendering the view: %d %% after %d s (Escape stops it)", percent,
                                seconds);
    const size_t len = std::min<size_t>(size_t(std::max(n, 0)), 255);
    out[0] = uint8_t(len);
    std::memcpy(out + 1, text, len);
}
