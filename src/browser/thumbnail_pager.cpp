/*
 * Keeps a page of document slots and one preview on the main thread, while a worker thread of its
 * own renders them. Listing a folder or selecting a slot raises a generation number and leaves
 * jobs under mutex_; run() takes them one at a time, a waiting preview first, and posts to
 * outbox_, which take_results() applies to the slots and the preview. Both ends compare
 * generations, so results for an earlier page or selection are dropped. The render core's state is
 * shared by the pagers of the whole process, and pause() sets all their workers aside until the
 * matching resume().
 */
#include "browser/thumbnail_pager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <utility>

#include "engine/core/world.h"
#include "engine/editing/tree_lifecycle.h"
#include "platform/app_infos.h"
#include "platform/sys_beep.h"
#include "treefiles/document_file.h"
#include "treefiles/tree_file_form.h"

namespace fs = std::filesystem;

namespace browser {

namespace {

// Set by run() for its own thread and null on the others, so the hook finds the right counter
// without an argument.
thread_local std::atomic<int>* tBeeps = nullptr;

void record_beep(short) {
    if (tBeeps) tBeeps->fetch_add(1);
}

// The process's render core, which takes one render at a time: every
// window's worker renders only with the turn, and the main thread's renders
// set every worker aside (main thread: the list and the count).
struct RenderCore {
    std::mutex turn;
    // Not owned: a pager enters in its constructor and leaves in its destructor.
    std::vector<ThumbnailPager*> pagers;
    int pauses = 0;
    // Whose preview the program's world holds, and of which selection.
    std::atomic<const ThumbnailPager*> worldReader{nullptr};
    // Means something only together with worldReader, because each pager counts its generations
    // from 1 and two windows can reach the same number.
    std::atomic<uint64_t> worldRead{0};
};

RenderCore& render_core() {
    static RenderCore core;
    return core;
}

// How long a worker refused by a busy core waits before it asks again.
constexpr auto kBusyRetry = std::chrono::milliseconds(50);

}  // namespace

// The worker's message boxes: counted, never shown; a warning answers Cancel.
class ThumbnailPager::Recorder : public MessageBoxes {
public:
    void alert(short, const std::string&) override { boxes.fetch_add(1); }
    bool warning(short, const std::string&, bool) override {
        boxes.fetch_add(1);
        return false;
    }
    // Atomic because recorded() reads the counts while the worker may be adding to them.
    std::atomic<int> boxes{0};
    std::atomic<int> beeps{0};
};

ThumbnailPager::ThumbnailPager(sfuncSystem* world, std::function<void()> wake)
    : world_(world), second_(make_second_world(world)), wake_(std::move(wake)), recorder_(std::make_unique<Recorder>()) {
    // A window opened during a pause starts with its worker set aside, and resume() reaches it
    // through the list. The thread starts last, once the members that run() uses are in place.
    aside_ = render_core().pauses > 0;
    render_core().pagers.push_back(this);
    worker_ = std::thread([this] { run(); });
}

// The worker is joined before the second world is killed, since a thumbnail or rewrite may still
// be using it. The join can last as long as another window's render when the worker is blocked on
// the turn.
ThumbnailPager::~ThumbnailPager() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        cancel_ = true;
    }
    work_.notify_all();
    worker_.join();
    std::erase(render_core().pagers, this);
    if (second_) Korvane_kill(second_.get());
}

// ---- The folder model ----

void ThumbnailPager::init(const std::string& root) {
    root_ = current_ = root;
    selected_ = 0;
    documentCount_ = 0;
    set_dir();
    set_folder(false);
}

void ThumbnailPager::set_dir() {
    // A folder that holds documents itself is its own first button: its
    // documents show, not only those of its sub-folders.
    const bool holds = !list_documents(current_, 0, 1).empty();
    // One button fewer is asked for when the folder itself takes the first place, so inserting it
    // keeps the row within kFolderButtons.
    folders_ = list_document_folders(current_, holds ? kFolderButtons - 1 : kFolderButtons);
    if (holds) folders_.insert(folders_.begin(), current_);
    selectedFolder_ = 0;
    pageStart_ = 0;
}

void ThumbnailPager::set_folder(bool descend) {
    selected_ = 0;
    std::vector<std::string> documents;
    if (!folders_.empty() && selectedFolder_ < int(folders_.size())) {
        documents = list_documents(folders_[size_t(selectedFolder_)], pageStart_, kPageSlots);
        // Enters the empty folder and lists its first sub-folder. The inner call passes false, so
        // one click goes down one level at most, even if that listing is empty too.
        if (documents.empty() && descend) {
            current_ = folders_[size_t(selectedFolder_)];
            set_dir();
            set_folder(false);
            return;
        }
    }
    new_page(std::move(documents));
}

void ThumbnailPager::folder_button(int b) {
    if (b < 0 || b >= int(folders_.size())) return;
    selectedFolder_ = b;
    pageStart_ = 0;
    set_folder(true);
}

bool ThumbnailPager::next_page() {
    if (folders_.empty()) return true;
    // A short page is taken as the last. A full page may be the last as well: with exactly
    // kPageSlots documents the next page comes up empty.
    if (documentCount_ < kPageSlots) return false;
    pageStart_ += kPageSlots;
    set_folder(false);
    return true;
}

void ThumbnailPager::previous_page() {
    if (folders_.empty()) return;
    pageStart_ = std::max(0, pageStart_ - kPageSlots);
    set_folder(false);
}

bool ThumbnailPager::parent_folder() {
    std::error_code ec;
    // equivalent() gives false when it fails, for instance on a folder that is gone; the plain
    // comparison of the paths then still stops at the root.
    if (fs::equivalent(current_, root_, ec) || current_ == root_) return false;
    current_ = fs::path(current_).parent_path().string();
    set_dir();
    set_folder(false);
    return true;
}

void ThumbnailPager::new_page(std::vector<std::string> documents) {
    {
        // The worker checks the generation and posts under this same mutex, so after this block it
        // can't post a thumbnail of the old page. Those already in the outbox fail the check in
        // take_results(). Rewrites stay queued.
        std::lock_guard lock(mutex_);
        generation_.fetch_add(1);
        std::erase_if(queue_, [](const Job& j) { return j.kind == JobKind::kThumbnail; });
        if (running_ && running_->kind == JobKind::kThumbnail) cancel_ = true;
    }
    documentCount_ = int(documents.size());
    for (int i = 0; i < kPageSlots; ++i) {
        Slot& s = slots_[size_t(i)];
        // Slots past the new count are cleared too: going from 32 documents to 5 must leave no old
        // pictures in the other 27.
        s = Slot{};
        if (i < documentCount_) {
            s.path = std::move(documents[size_t(i)]);
            s.state = SlotState::kWaiting;
        }
    }
    queue_page();
    // The page's first document is selected and previewed.
    ask_preview();
}

void ThumbnailPager::queue_page() {
    // Until set_sizes() has given a size nothing is queued and the slots stay waiting; set_sizes()
    // then lists the same paths again.
    if (slotWidth_ < 1 || slotHeight_ < 1) return;
    {
        std::lock_guard lock(mutex_);
        // Each job carries its own copy of the path and size, so the worker has no need to read
        // slots_, which belongs to the main thread.
        for (int i = 0; i < documentCount_; ++i)
            if (slots_[size_t(i)].state == SlotState::kWaiting)
                queue_.push_back(
                    Job{JobKind::kThumbnail, generation_.load(), i, slots_[size_t(i)].path, slotWidth_, slotHeight_});
    }
    work_.notify_all();
}

void ThumbnailPager::ask_preview() {
    // Raised before the early return below, so a preview still running is dropped at its end even
    // when there is no document or no area for a new one.
    previewGeneration_.fetch_add(1);
    preview_.slot = selected_;
    preview_.valid = false;
    // Whatever comes, the picture of another document is no longer the preview.
    preview_.picture = Picture{};
    preview_.reason.clear();
    preview_.failure = Failure::kNone;
    if (!holds_document(selected_) || previewWidth_ < 1 || previewHeight_ < 1) {
        preview_.waiting = false;
        std::lock_guard lock(mutex_);
        previewJob_.reset();
        return;
    }
    preview_.waiting = true;
    {
        std::lock_guard lock(mutex_);
        // There is one place for a waiting preview, not a queue: stepping quickly over five
        // documents replaces the request each time, and those the worker hadn't started are not
        // read.
        previewJob_ = Job{JobKind::kPreview, previewGeneration_.load(), selected_, slots_[size_t(selected_)].path,
                          previewWidth_, previewHeight_};
        if (running_ && running_->kind == JobKind::kPreview) cancel_ = true;
    }
    work_.notify_all();
}

// ---- Thumbnails ----

void ThumbnailPager::set_sizes(int slotWidth, int slotHeight, int previewWidth, int previewHeight) {
    const bool slots = slotWidth != slotWidth_ || slotHeight != slotHeight_;
    const bool previewChanged = previewWidth != previewWidth_ || previewHeight != previewHeight_;
    slotWidth_ = slotWidth;
    slotHeight_ = slotHeight;
    previewWidth_ = previewWidth;
    previewHeight_ = previewHeight;
    if (slots) {
        std::vector<std::string> documents;
        // The paths are copied out first because new_page() clears the slots that hold them.
        for (int i = 0; i < documentCount_; ++i) documents.push_back(slots_[size_t(i)].path);
        const int selected = selected_;
        new_page(std::move(documents));
        selected_ = selected;
    }
    if (slots || previewChanged) ask_preview();
}

// The generation stays as it is, so thumbnails already in the outbox are still accepted. A waiting
// preview and queued rewrites are not touched.
void ThumbnailPager::stop() {
    std::lock_guard lock(mutex_);
    std::erase_if(queue_, [](const Job& j) { return j.kind == JobKind::kThumbnail; });
    if (running_ && running_->kind == JobKind::kThumbnail) cancel_ = true;
}

// Broken slots count as finished: 30 drawn and 2 broken give 32.
int ThumbnailPager::rendered() const {
    return int(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) {
        return s.state == SlotState::kDrawn || s.state == SlotState::kBroken;
    }));
}

// ---- Selection and preview ----

bool ThumbnailPager::select(int s) {
    if (s == selected_) return false;
    selected_ = s;
    // The preview keeps its earlier slot number here, so world_holds_selection() answers false
    // while an empty slot is selected.
    if (!holds_document(s)) return false;
    ask_preview();
    return true;
}

std::vector<int> ThumbnailPager::take_results() {
    std::vector<Result> results;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that the worker isn't held up while the results are applied.
        results.swap(outbox_);
    }
    std::vector<int> changed;
    for (Result& r : results) {
        // current() looks at the kind and generation alone, so the rest of this job is filler. A
        // rewrite's result passes the check but matches neither branch below and changes nothing.
        if (!current(Job{r.kind, r.generation, r.slot, {}, 0, 0})) continue;
        if (r.kind == JobKind::kThumbnail) {
            Slot& s = slots_[size_t(r.slot)];
            s.state = r.ok ? SlotState::kDrawn : SlotState::kBroken;
            s.picture = std::move(r.picture);
            s.reason = std::move(r.reason);
            s.failure = r.failure;
            changed.push_back(r.slot);
        } else if (r.kind == JobKind::kPreview) {
            preview_.waiting = false;
            preview_.valid = r.ok;
            preview_.reason = std::move(r.reason);
            preview_.failure = r.failure;
            // A document that cannot be shown leaves no picture: never another document's.
            preview_.picture = std::move(r.picture);
            if (r.ok) preview_.sound = r.sound;
            changed.push_back(-1);
        }
    }
    return changed;
}

// The reader is loaded before the generation, the reverse of the order in which work() stores
// them: whoever sees this pager as reader also sees the generation that goes with it.
bool ThumbnailPager::world_holds_selection() const {
    const RenderCore& core = render_core();
    return preview_.valid && preview_.slot == selected_ && core.worldReader.load() == this &&
           core.worldRead.load() == previewGeneration_.load();
}

void ThumbnailPager::world_replaced() { render_core().worldReader = nullptr; }

// ---- Older documents ----

std::vector<std::string> ThumbnailPager::older_documents() const {
    std::vector<std::string> older;
    for (int i = 0; i < documentCount_; ++i) {
        const int version = document_version(slots_[size_t(i)].path);
        if (version >= kFirstReadableVersion && version < kLastDocumentVersion) older.push_back(slots_[size_t(i)].path);
    }
    return older;
}

// Pushing to the front in reverse keeps the given order: for A, B the queue gets B, then A before
// it. A waiting preview still goes ahead of them.
void ThumbnailPager::rewrite(const std::vector<std::string>& paths) {
    {
        std::lock_guard lock(mutex_);
        // Before the thumbnails: they then show what was written.
        for (auto it = paths.rbegin(); it != paths.rend(); ++it)
            queue_.push_front(Job{JobKind::kRewrite, generation_.load(), -1, *it, 0, 0});
    }
    work_.notify_all();
}

// ---- The worker ----

bool ThumbnailPager::current(const Job& job) const {
    // A rewrite the user asked for is done whatever was listed since.
    if (job.kind == JobKind::kRewrite) return true;
    // Two counters, so that a new selection drops the old preview but lets the page's thumbnails
    // go on.
    return job.generation == (job.kind == JobKind::kPreview ? previewGeneration_.load() : generation_.load());
}

bool ThumbnailPager::idle_locked() const { return !running_ && !previewJob_ && queue_.empty(); }

bool ThumbnailPager::held_locked() const { return holdAt_ >= 0 && posted_ >= holdAt_; }

void ThumbnailPager::stand_aside(bool aside) {
    {
        std::lock_guard lock(mutex_);
        aside_ = aside;
        // Only asks for the stop; wait_not_running() tells when the job has ended. A rewrite that
        // has begun doesn't look at cancel_ and runs to its end.
        if (aside && running_) cancel_ = true;
    }
    work_.notify_all();
}

void ThumbnailPager::wait_not_running() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return !running_; });
}

void ThumbnailPager::pause() {
    RenderCore& core = render_core();
    // Every worker is told to stop before any is waited for. Otherwise the wait for one could last
    // through the render of another that holds the turn.
    if (core.pauses++ == 0)
        for (ThumbnailPager* p : core.pagers) p->stand_aside(true);
    for (ThumbnailPager* p : core.pagers) p->wait_not_running();
    // The workers' stopped renders leave the shared abort word set.
    gAppInfos.abortWord.store(0);
}

void ThumbnailPager::resume() {
    RenderCore& core = render_core();
    // Only the outermost resume frees the workers: after two pauses the first resume leaves the
    // count at 1. A resume without a pause does nothing.
    if (core.pauses > 0 && --core.pauses == 0)
        for (ThumbnailPager* p : core.pagers) p->stand_aside(false);
}

void ThumbnailPager::halt() {
    {
        std::lock_guard lock(mutex_);
        // Unlike aside_, nothing sets this back, so jobs still queued here are not taken up again.
        paused_ = true;
        if (running_) cancel_ = true;
    }
    wait_not_running();
    gAppInfos.abortWord.store(0);
}

void ThumbnailPager::hold_after(int n) {
    std::lock_guard lock(mutex_);
    // Counted from what was already posted: with 5 posted, n = 2 holds at 7. While held, the
    // worker takes no previews or rewrites either.
    holdAt_ = posted_ + std::max(0, n);
}

void ThumbnailPager::release() {
    {
        std::lock_guard lock(mutex_);
        holdAt_ = -1;
    }
    work_.notify_all();
}

bool ThumbnailPager::wait_idle(double seconds) {
    std::unique_lock lock(mutex_);
    // Queued work doesn't prevent a true answer when the worker is held, paused or set aside,
    // since it would not start that work.
    return idle_.wait_for(lock, std::chrono::duration<double>(seconds),
                          [&] { return !running_ && (idle_locked() || held_locked() || stopped_locked()); });
}

WorkerRecord ThumbnailPager::recorded() const { return {recorder_->beeps.load(), recorder_->boxes.load()}; }

void ThumbnailPager::run() {
    SetThreadMessageBoxes(recorder_.get());
    SetThreadBeepHook(record_beep);
    tBeeps = &recorder_->beeps;
    std::unique_lock lock(mutex_);
    for (;;) {
        // On quit the remaining jobs are left undone. Otherwise a preview or a queued job wakes
        // the worker only when it is neither stopped nor held.
        work_.wait(lock, [&] { return quit_ || (!stopped_locked() && !held_locked() && (previewJob_ || !queue_.empty())); });
        if (quit_) break;
        Job job;
        if (previewJob_) {
            job = std::move(*previewJob_);
            previewJob_.reset();
        } else {
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Set under the same lock that clears cancel_: a stop asked for from here on sees running_
        // and hits this job, while one meant for the job before can't carry over.
        running_ = job;
        cancel_ = false;
        lock.unlock();
        std::optional<Result> result;
        if (current(job)) {
            // A render only with the turn; a pause or a new page that came
            // while another window's worker had it leaves nothing to do.
            std::unique_lock turn(render_core().turn, std::defer_lock);
            // Taken without mutex_, so the main thread can still queue and cancel while this
            // worker waits for its turn. A rewrite doesn't render and needs no turn.
            if (job.kind != JobKind::kRewrite) turn.lock();
            if (!cancel_.load()) result = work(job);
        }
        lock.lock();
        running_.reset();
        bool posted = false;
        const bool stopped = result && result->failure == Failure::kStopped;
        const bool busy = result && result->failure == Failure::kCoreBusy;
        if (!result || stopped || busy) {
            // Stopped for a render elsewhere, or refused while one ran: done
            // again once it has ended. Stopped for a new page or selection: dropped.
            if ((busy || stopped_locked()) && !quit_ && current(job)) {
                if (job.kind == JobKind::kPreview) {
                    // A newer preview request, if one came meanwhile, wins over the interrupted
                    // one.
                    if (!previewJob_) previewJob_ = std::move(job);
                } else {
                    // To the front, so that an interrupted thumbnail keeps its place in the page's
                    // order.
                    queue_.push_front(std::move(job));
                }
            }
            // Gives up the lock while it waits. The predicate is quit_ alone, so new jobs don't
            // cut the 50 ms short but closing the window does.
            if (busy) work_.wait_for(lock, kBusyRetry, [&] { return quit_; });
        } else if (current(job)) {
            if (job.kind == JobKind::kThumbnail) ++posted_;
            outbox_.push_back(std::move(*result));
            posted = true;
        }
        idle_.notify_all();
        if (posted && wake_) {
            // wake_ runs unlocked, since a callback that reached take_results() from here would
            // otherwise block on mutex_.
            lock.unlock();
            wake_();
            lock.lock();
        }
    }
    tBeeps = nullptr;
    SetThreadBeepHook(nullptr);
    SetThreadMessageBoxes(nullptr);
}

ThumbnailPager::Result ThumbnailPager::work(const Job& job) {
    Result r{job.kind, job.generation, job.slot, false, Picture{}, {}, soundsettings{}, Failure::kNone};
    switch (job.kind) {
    case JobKind::kThumbnail:
        r.ok = read_and_render(second_.get(), job.path, job.width, job.height, RenderKind::kThumbnail, nullptr,
                               &cancel_, &r.picture, &r.reason, &r.failure);
        // The worker's world holds nothing between two documents.
        Korvane_kill(second_.get());
        break;
    case JobKind::kPreview:
        // Cleared before the read, because the world stops holding the earlier document as soon as
        // reading starts. After a failed or stopped preview it stays null.
        render_core().worldReader = nullptr;
        r.ok = read_and_render(world_, job.path, job.width, job.height, RenderKind::kPreview, &r.sound, &cancel_,
                               &r.picture, &r.reason, &r.failure);
        if (r.ok) {
            // The generation is stored before the reader; the other way round,
            // world_holds_selection() could pair this pager with an older number.
            render_core().worldRead = job.generation;
            render_core().worldReader = this;
        }
        break;
    case JobKind::kRewrite:
        // A document that can't be read or written is skipped: the result is ok either way, and
        // rewritten_ alone tells how many succeeded.
        if (read_document(second_.get(), job.path, &r.sound, &r.reason) && rewrite_document(second_.get(), job.path, r.sound))
            rewritten_.fetch_add(1);
        Korvane_kill(second_.get());
        r.ok = true;
        break;
    }
    return r;
}

}  // namespace browser
