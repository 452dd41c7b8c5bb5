/*
 * Lets a test watch and steer the running browser through actions on the GTK program and one text
 * file. The probe action writes the state of the current browser window as lines of a key and its
 * values, while hold and release pass straight to that window's pager. Sound goes to a backend
 * whose output thread pulls samples at the pace of a device and adds them to shared counters,
 * which the probe action reads. The backend has to be installed before the program starts its
 * sound.
 */
#include "browser/gtk/browser_probe.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "browser/browser_window.h"
#include "engine/core/world.h"
#include "media/audio_backend.h"
#include "media/sound_runtime.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/toolkit/event_loop_hooks.h"
#include "ui/toolkit/item_container.h"

namespace {

using namespace browser;

// Read from the environment at each call; a variable set to nothing counts as not set.
const char* probe_file() {
    const char* path = std::getenv("KORVANE_BROWSER_PROBE");
    return path && *path ? path : nullptr;
}

std::vector<int32_t> gCommands;

// ---- A sound output that plays nowhere ----

struct Played {
    std::atomic<int> starts{0};
    std::atomic<long> frames{0};
    std::atomic<int> peak{0};  // the largest |sample| × 1000
};
// Shared by all outputs and never reset, so the figures add up over the whole run. The members are
// atomic because output threads write them while on_probe reads them.
Played gPlayed;

// Pulls the output as a device would, in real time, and counts it.
class CountingOutput final : public AudioStream {
public:
    // The rate divides the frame count and the frame count sizes the buffers, so neither may be
    // zero or less.
    CountingOutput(double rate, long frames, AudioOutputProc proc, void* context)
        : rate_(rate > 0 ? rate : 44100.0), frames_(std::max(1L, frames)), proc_(proc), context_(context) {}
    // Destroying a std::thread that is still joinable ends the program, so the thread is joined
    // first.
    ~CountingOutput() override { stop(); }
    int start() override {
        // A second start must join the earlier thread, since assigning over a joinable one ends
        // the program.
        stop();
        ++gPlayed.starts;
        // Set before the thread exists; otherwise its loop could find false and end at once.
        running_ = true;
        thread_ = std::thread([this] {
            const size_t n = static_cast<size_t>(frames_);
            std::vector<float> left(n), right(n);
            // The time one buffer lasts: 441 frames at 44100 per second give 10 ms.
            const auto step = std::chrono::duration<double>(double(frames_) / rate_);
            auto next = std::chrono::steady_clock::now();
            while (running_) {
                proc_(context_, left.data(), right.data(), frames_);
                float most = 0;
                for (size_t k = 0; k < n; ++k) most = std::max({most, std::fabs(left[k]), std::fabs(right[k])});
                int peak = gPlayed.peak.load();
                // The limit keeps the product within an int: a sample of 0.5 counts as 500, and
                // anything above 1000 as 1000000.
                const int now = int(std::lround(std::min(most, 1000.0f) * 1000));  // samples are within ±1
                // A failed exchange reloads peak, so the loop ends once this value is stored or a
                // larger one is found there.
                while (now > peak && !gPlayed.peak.compare_exchange_weak(peak, now)) {
                }
                gPlayed.frames += frames_;
                // Moves on from the previous due time, not from now, so the time spent in proc_
                // does not add up to a drift.
                next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(step);
                std::this_thread::sleep_until(next);
            }
        });
        return 0;
    }
    int stop() override {
        // The loop looks at the flag once per buffer, so the join can wait for the rest of one.
        // Calling this from proc_ would make the thread join itself.
        running_ = false;
        if (thread_.joinable()) thread_.join();
        return 0;
    }

private:
    double rate_;
    long frames_;
    AudioOutputProc proc_;
    void* context_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

// Offers a single stereo output, whose id 1 is also the default, and refuses inputs with -1.
class CountingBackend final : public AudioBackend {
public:
    int initialise() override { return 0; }
    int devices(std::vector<AudioDevice>* out) override {
        *out = {AudioDevice{1, "Probe output", 0, 2, false}};
        return 0;
    }
    int32_t defaultInput() override { return 0; }
    int32_t defaultOutput() override { return 1; }
    std::string inputChannelName(int32_t, int) override { return {}; }
    int checkInput(int32_t, int, double) override { return -1; }
    std::unique_ptr<AudioStream> openOutput(int32_t, double rate, long frames, AudioOutputProc proc, void* context,
                                            int* status) override {
        if (status) *status = 0;
        return std::make_unique<CountingOutput>(rate, frames, proc, context);
    }
    std::unique_ptr<AudioStream> openInput(int32_t, int, double, long, AudioInputProc, void*, int* status) override {
        if (status) *status = -1;
        return nullptr;
    }
};

// ---- The actions ----

void put_rect(FILE* f, const char* key, int n, Rect r, int x, int y) {
    // Written as top, left, bottom, right. With x 100 and y 200, a box of 10, 20, 30, 60 comes out
    // as 210 120 230 160.
    std::fprintf(f, "%s %d %d %d %d %d\n", key, n, r.top + y, r.left + x, r.bottom + y, r.right + x);
}

void on_probe(GSimpleAction*, GVariant*, gpointer) {
    const char* path = probe_file();
    auto* w = dynamic_cast<IB_MainDoc*>(gCurDoc);
    // When the current window is no browser window nothing is written, and a file from an earlier
    // probe stays as it was.
    if (!path || !w || !w->pager) return;
    // Kept beside the final file so that the rename stays within one file system and replaces it
    // in one step.
    const std::string part = std::string(path) + ".part";
    FILE* f = std::fopen(part.c_str(), "w");
    if (!f) return;
    const ThumbnailPager& p = *w->pager;
    std::fprintf(f, "folder %d %d\n", p.selected_folder(), int(p.folders().size()));
    std::fprintf(f, "current %s\n", p.current().c_str());
    std::fprintf(f, "page %d %d %d\n", p.page_start(), p.document_count(), p.rendered());
    std::fprintf(f, "selected %d %d %d\n", p.selected(), p.preview().slot, p.preview().valid ? 1 : 0);
    std::fprintf(f, "renders %d\n", w->mainRenders);
    std::fprintf(f, "clicks %u %u\n", w->slotClicks, w->handedOff);
    std::fprintf(f, "presses %u %u\n", gKeyPressesSeen ? gKeyPressesSeen(nullptr) : 0u, gPressesSeen ? gPressesSeen() : 0u);
    std::fprintf(f, "playing %d\n", w->playing ? 1 : 0);
    std::fprintf(f, "fullscreen %d %u\n", int(w->fullScreen.state), w->fullScreen.shown);
    const auto* graph = gKorvaneWorld ? static_cast<const IBAUgraph*>(gKorvaneWorld->audioGraph) : nullptr;
    std::fprintf(f, "sound %d %ld %d %u %u %u\n", gPlayed.starts.load(), gPlayed.frames.load(), gPlayed.peak.load(),
                 graph ? graph->length : 0u, graph ? graph->renderPosition.load() : 0u,
                 graph ? graph->endSample.load() : 0u);
    // The list is not emptied, so each probe repeats the commands since the start.
    for (int32_t c : gCommands) std::fprintf(f, "command %d\n", int(c));
    // Where the screen shows the content, from the window system itself.
    int x = w->windowLeft, y = w->windowTop;
    // A canvas has no GDK window until it is realized; until then the window's own place serves as
    // the origin.
    if (GtkWidget* canvas = edoc_gtk_canvas(w); canvas && gtk_widget_get_window(canvas))
        gdk_window_get_origin(gtk_widget_get_window(canvas), &x, &y);
    // Gives the place the window holds for itself, then the origin used for the boxes below, so a
    // test can compare the two.
    std::fprintf(f, "window %d %d %d %d\n", w->windowTop, w->windowLeft, y, x);
    for (int i = 0; i < kPageSlots; ++i) put_rect(f, "slot", i, w->thumbnailRects[i], x, y);
    put_rect(f, "preview", 0, w->previewRect, x, y);
    if (w->items)
        for (short n = 0; n < w->items->count; ++n) put_rect(f, "item", n, w->items->GetuitemBox(n), x, y);
    std::fprintf(f, "status %s\n", w->status.c_str());
    // A file chooser on the screen: its title and the folder it shows.
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next) {
        // The list of top-level windows includes hidden ones; only a mapped chooser counts.
        if (!GTK_IS_FILE_CHOOSER(l->data) || !gtk_widget_get_mapped(GTK_WIDGET(l->data))) continue;
        gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(l->data));
        const char* title = gtk_window_get_title(GTK_WINDOW(l->data));
        // A tab parts the two, since a title may contain spaces.
        std::fprintf(f, "chooser %s\t%s\n", title ? title : "", folder ? folder : "");
        g_free(folder);
    }
    // Frees the list alone; the windows in it still belong to GTK.
    g_list_free(windows);
    // Closing writes out what is still buffered, so it must come before the rename that shows the
    // file to the reader.
    std::fclose(f);
    std::rename(part.c_str(), path);
}

void on_hold(GSimpleAction*, GVariant* parameter, gpointer) {
    // Reading an int32 is right because the action is declared with parameter type "i" in
    // browser_probe_install.
    if (auto* w = dynamic_cast<IB_MainDoc*>(gCurDoc); w && w->pager && parameter)
        w->pager->hold_after(g_variant_get_int32(parameter));
}

void on_release(GSimpleAction*, GVariant*, gpointer) {
    if (auto* w = dynamic_cast<IB_MainDoc*>(gCurDoc); w && w->pager) w->pager->release();
}

}  // namespace

bool browser_probe_wanted() { return probe_file() != nullptr; }

void browser_probe_install_sound() {
    // Static because SetAudioBackend is given its address, which must stay valid after this
    // function returns.
    static CountingBackend backend;
    SetAudioBackend(&backend);
}

void browser_probe_install(GtkApplication* app) {
    const GActionEntry entries[] = {
        {"probe", on_probe, nullptr, nullptr, nullptr, {}},
        {"hold", on_hold, "i", nullptr, nullptr, {}},
        {"release", on_release, nullptr, nullptr, nullptr, {}},
    };
    g_action_map_add_action_entries(G_ACTION_MAP(app), entries, G_N_ELEMENTS(entries), nullptr);
}

void browser_probe_note_command(int32_t command) {
    // Without a probe file the list would only grow unread. The caller, app_command, leaves out
    // "madj" before it gets here.
    if (probe_file()) gCommands.push_back(command);
}
