// The browser window's model without its window: the folder buttons, the
// page of thumbnails, the selection, and the worker thread that reads and
// renders each document off the main thread.
//
// The worker owns a second full world for the thumbnails and reads the
// selected document into the program's world for the preview (the preview
// goes before any thumbnail). Every listing starts a new generation: what
// the worker finishes for an older one is dropped, so an old page never
// paints on a new one. Results wait in an outbox until the main thread takes
// them; `wake` tells it (from the worker) that there is something to take.
// The worker shows nothing: its message boxes and beeps are recorded.
//
// The render core takes one render at a time in the whole process and its
// abort word is global: the workers of every window take turns at it, and
// whoever else renders (play, full screen) pauses every worker first. A
// render the core still refuses because another one holds it is done again
// once the core is free; it never marks its document.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "browser/browser_world.h"
#include "browser/folder_listing.h"
#include "platform/message_boxes.h"

namespace browser {

enum class SlotState : uint8_t { kEmpty, kWaiting, kDrawn, kBroken };

struct Slot {
    std::string path;  // empty for a slot beyond the page's documents
    SlotState state = SlotState::kEmpty;
    Picture picture;
    std::string reason;  // why a broken document could not be shown
    Failure failure = Failure::kNone;
};

// The preview of the selected document: its picture, or none while it
// renders and once it failed (then `failure` says why); `valid` says
// whether the world holds the selection.
struct Preview {
    int slot = -1;
    bool valid = false;
    bool waiting = false;
    Picture picture;
    std::string reason;
    Failure failure = Failure::kNone;
    soundsettings sound{};
};

// What the worker recorded instead of showing.
struct WorkerRecord {
    int beeps = 0;
    int boxes = 0;
};

class ThumbnailPager {
public:
    // world: the program's world, which receives the selected document.
    ThumbnailPager(sfuncSystem* world, std::function<void()> wake);
    ~ThumbnailPager();  // stops and joins the worker first
    ThumbnailPager(const ThumbnailPager&) = delete;
    ThumbnailPager& operator=(const ThumbnailPager&) = delete;

    // ---- The folder model (main thread) ----
    // Browses root: it becomes the root and current folder.
    void init(const std::string& root);
    // Lists the current folder's document folders (≤ 22) and selects the first.
    void set_dir();
    // Lists the page of the selected folder; with descend, a folder whose
    // documents all lie one level down is entered.
    void set_folder(bool descend);
    // Folder button b: selects it and lists its first page.
    void folder_button(int b);
    // False (the caller beeps) when the page holds fewer than 32 documents.
    bool next_page();
    void previous_page();
    // False at the root (the caller asks for a folder to browse).
    bool parent_folder();

    const std::string& root() const { return root_; }
    const std::string& current() const { return current_; }
    const std::vector<std::string>& folders() const { return folders_; }
    int selected_folder() const { return selectedFolder_; }
    int page_start() const { return pageStart_; }
    int document_count() const { return documentCount_; }
    const Slot& slot(int i) const { return slots_[size_t(i)]; }
    uint64_t generation() const { return generation_.load(); }

    // ---- Thumbnails ----
    // The sizes of a thumbnail slot and of the preview area: a change
    // renders the page anew.
    void set_sizes(int slotWidth, int slotHeight, int previewWidth, int previewHeight);
    // Stops the page's rendering (Escape): finished slots stay, the rest wait.
    void stop();
    // Slots of the page drawn or broken so far.
    int rendered() const;

    // ---- Selection and preview ----
    int selected() const { return selected_; }
    bool holds_document(int s) const { return s >= 0 && s < documentCount_; }
    // Selects slot s (any number: slots past the page hold nothing). True
    // when its preview was asked for; nothing happens for the selected slot,
    // and an empty one is only selected.
    bool select(int s);
    const Preview& preview() const { return preview_; }
    // The program's world, which every window's preview reads into, holds
    // this window's selection as its preview read it (another window's
    // preview or a read on the main thread since replaced it).
    bool world_holds_selection() const;
    // The main thread read a document into the world.
    static void world_replaced();

    // Takes the worker's results for the current page and selection; returns
    // the slots they changed (-1 for the preview).
    std::vector<int> take_results();

    // ---- Older documents ----
    // The page's documents written by an older version that still reads.
    std::vector<std::string> older_documents() const;
    // Has the worker read and write each of them back in the current format.
    void rewrite(const std::vector<std::string>& paths);
    int rewritten() const { return rewritten_.load(); }

    // ---- The worker ----
    // A render on the main thread (play, full screen): every window's worker
    // stops its current document (done again later) until the matching
    // resume; returns once none renders. Pauses nest.
    void pause();
    void resume();
    // Stops this worker for good after its current document (its window closes).
    void halt();
    // Tests: the worker holds after n more thumbnails until release.
    void hold_after(int n);
    void release();
    // Waits until the worker has nothing left to do or is held (tests,
    // benchmarks); false when the seconds passed first.
    bool wait_idle(double seconds);
    WorkerRecord recorded() const;

private:
    enum class JobKind : uint8_t { kThumbnail, kPreview, kRewrite };
    struct Job {
        JobKind kind;
        uint64_t generation;
        int slot;
        std::string path;
        int width, height;
    };
    struct Result {
        JobKind kind;
        uint64_t generation;
        int slot;
        bool ok;
        Picture picture;
        std::string reason;
        soundsettings sound;
        Failure failure;
    };
    class Recorder;

    void new_page(std::vector<std::string> documents);
    void queue_page();
    void ask_preview();
    bool current(const Job& job) const;
    void run();
    Result work(const Job& job);
    void stand_aside(bool aside);
    void wait_not_running();
    bool idle_locked() const;
    bool held_locked() const;
    bool stopped_locked() const { return paused_ || aside_; }

    sfuncSystem* world_;
    std::unique_ptr<sfuncSystem> second_;
    std::function<void()> wake_;

    // Main thread.
    std::string root_, current_;
    std::vector<std::string> folders_;
    int selectedFolder_ = 0;
    int pageStart_ = 0;
    int documentCount_ = 0;
    int selected_ = 0;
    int slotWidth_ = 0, slotHeight_ = 0;
    int previewWidth_ = 0, previewHeight_ = 0;
    std::array<Slot, kPageSlots> slots_;
    Preview preview_;

    // Shared with the worker.
    std::atomic<uint64_t> generation_{1};
    std::atomic<uint64_t> previewGeneration_{1};
    std::atomic<bool> cancel_{false};
    std::atomic<int> rewritten_{0};
    mutable std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    std::optional<Job> previewJob_;
    std::optional<Job> running_;
    std::vector<Result> outbox_;
    bool quit_ = false;
    bool paused_ = false;  // halted: its window closes
    bool aside_ = false;   // a render on the main thread runs
    int holdAt_ = -1;  // thumbnails posted at which the worker holds; -1 none
    int posted_ = 0;   // thumbnails posted
    std::unique_ptr<Recorder> recorder_;
    std::thread worker_;
};

}  // namespace browser
