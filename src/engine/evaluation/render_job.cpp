#include "engine/evaluation/render_job.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <system_error>
#include <thread>

#include "colour/pixel_buffer.h"
#include "platform/app_infos.h"
#include "engine/evaluation/block_evaluation.h"
#include "engine/evaluation/evaluation_preparation.h"
#include "engine/core/world.h"
#include "platform/error_report.h"

EventFetchProc gFetchEventsHook = nullptr;

constinit thread_local bool render_job_detail::tRowMayStopWithin = false;

namespace {

// Workers 1..7 are kept from one render to the next, each asleep on its own
// word until a render hands it a job: starting threads for every frame cost
// the caller tens of microseconds per worker (more on a busy machine) before
// its own first piece, which short frames of an animation feel.
struct alignas(64) KeptWorker {
    renderjob* job = nullptr;   // written before state is raised
    std::atomic<int> state{0};  // 1 from the hand-over until the job is finished
    bool started = false;       // only the rendering thread uses it (renders never overlap)
};
KeptWorker gKeptWorkers[kMaxBands];

[[noreturn]] void kept_worker_loop(KeptWorker* w) {
    for (;;) {
        w->state.wait(0, std::memory_order_acquire);
        RTask(w->job);
        w->state.store(0, std::memory_order_release);
        w->state.notify_one();
    }
}

// Hands the job to its band's kept worker, starting that worker's thread on
// first use; the std::thread is left empty.
bool start_band_thread(std::thread*, renderjob* job) {
    const int band = job->bandIndex;
    if (band < 1 || band >= kMaxBands) return false;
    KeptWorker& w = gKeptWorkers[band];
    if (!w.started) {
        try {
            std::thread(kept_worker_loop, &w).detach();
        } catch (const std::system_error&) {
            return false;
        }
        w.started = true;
    }
    w.job = job;
    w.state.store(1, std::memory_order_release);
    w.state.notify_one();
    return true;
}

// Waits until band's worker has finished: a thread of its own is joined,
// a kept worker waited for.
void finish_band(std::thread& thread, int band) {
    if (thread.joinable()) {
        thread.join();
        return;
    }
    std::atomic<int>& state = gKeptWorkers[band].state;
    while (state.load(std::memory_order_acquire) != 0) state.wait(1, std::memory_order_acquire);
}

}  // namespace

BandStartProc gStartBandThread = start_band_thread;

namespace {

int default_bands() {
    const unsigned n = std::thread::hardware_concurrency();
    return std::clamp<int>(n == 0 ? 1 : int(n), 1, kMaxBands);
}

std::atomic<int> gBands{default_bands()};
std::atomic<bool> gRendering{false};

short lane_of(const renderjob* job) { return static_cast<short>(std::clamp(job->bandIndex & 0xFFFF, 0, kLanes - 1)); }

bool aborted() { return gAppInfos.abortWord.load(std::memory_order_relaxed) != 0; }

// True once the job's deadline has passed, which then sets the abort word
// so that every worker stops; false at once for a job without one.
bool deadline_passed(const renderjob* job) {
    if (job->deadline == std::chrono::steady_clock::time_point{} || std::chrono::steady_clock::now() < job->deadline)
        return false;
    int expected = 0;
    gAppInfos.abortWord.compare_exchange_strong(expected, kRenderDeadlinePassed);
    return true;
}

// The abort check of the row loops, after each row. A job with a deadline
// also looks at the clock before each block: one row of a document whose
// work multiplies can take far longer than any budget.
bool aborted(const renderjob* job) { return aborted() || deadline_passed(job); }

template <typename T>
T* row_of(const renderjob* job, int row) {
    return reinterpret_cast<T*>(static_cast<uint8_t*>(job->picture->base) + ptrdiff_t(row) * job->picture->rowBytes);
}

uint32_t average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8)
        out |= (((a >> s & 255u) + (b >> s & 255u) + (c >> s & 255u) + (d >> s & 255u)) >> 2) << s;
    return out;
}

void run_worker(renderjob* job) {
    if (job->picture->depth == 16) RW_AAHMrender(job);
    else if (job->antialias) RW_AArender(job);
    else RW_Render(job);
}

}  // namespace

std::string render_refusal_reason(const renderjob* job) {
    const AccessPix* p = job ? job->picture : nullptr;
    if (!p || !p->base || p->width == 0 || p->height == 0) return "the picture has no pixels";
    if ((p->depth != 32 && p->depth != 16) || int64_t(p->rowBytes) < int64_t(p->width) * (p->depth / 8))
        return "the picture's pixel layout cannot be rendered into";
    const sfuncSystem* w = job->world;
    if (!w) return "there is no world to render";
    if (w->count < 1 || w->count > kMaxNodes) return "the tree has " + std::to_string(w->count) + " nodes";
    if (!(w->viewX1 != w->viewX0 && w->viewY1 != w->viewY0)) return "the view has no width or no height";
    return {};
}

void KV_SetRenderDeadline(renderjob* job, double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        job->deadline = {};
        job->deadlineSeconds = 0;
        return;
    }
    using namespace std::chrono;
    // Beyond a year is no deadline anyone waits for; the cap keeps the sum in range.
    const double capped = std::min(seconds, 3.2e7);
    job->deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(capped));
    job->deadlineSeconds = seconds;
}

std::string render_deadline_message(const renderjob* job) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", job->deadlineSeconds);
    return std::string("stopped: the picture took longer than ") + seconds + " s";
}

void KV_SetRenderBands(int bands) { gBands.store(std::clamp(bands, 1, kMaxBands)); }
int KV_RenderBands() { return gBands.load(); }

int KV_RenderBandsFor(int width) { return width < kMinSplitWidth ? 1 : KV_RenderBands(); }

void SetUpRender(sfuncSystem* world, renderjob* job, RenderTarget* target, const Rect* destination,
                 AbortCheckProc abortCheck) {
    job->world = world;
    job->target = target;
    job->abortCheck = abortCheck;
    if (destination) job->destination = *destination;
}

void findRenderMetrics(renderjob* job, int factor) {
    sfuncSystem* world = job->world;
    const AccessPix* p = job->picture;
    if (!world || !p || p->width == 0 || p->height == 0 || world->viewY1 == world->viewY0) return;
    const double w = p->width, h = p->height;
    world->pixelAspect = 1.0;
    for (LaneRecord& lane : world->lanes) lane.pixelScale = factor * h / (world->viewY1 - world->viewY0);
    const double step = (world->viewX1 - world->viewX0) / std::min(w, h);
    job->xStep = job->yStep = step;
    job->xOrigin = (world->viewX0 + world->viewX1) / 2 - w / 2 * step;
    job->yOrigin = (world->viewY0 + world->viewY1) / 2 + h / 2 * step;
}

void MapRenderMetrics(renderjob* job, const VideoFrameFormat* f, int width, int height) {
    sfuncSystem* world = job->world;
    if (!world || !f || width < 1 || height < 1 || f->displayWidth < 1 || f->displayHeight < 1 ||
        f->storageWidth < 1 || f->storageHeight < 1 || world->viewY1 == world->viewY0)
        return;
    const double dw = f->displayWidth, dh = f->displayHeight;
    world->pixelAspect = (f->storageWidth / dw) / (f->storageHeight / dh);
    const double s = (world->viewX1 - world->viewX0) / std::min(dw, dh);
    job->yOrigin = (world->viewY0 + world->viewY1) / 2 + dh / 2 * s;
    job->xOrigin = (world->viewX0 + world->viewX1) / 2 - dw / 2 * s;
    job->xStep = s * dw / width;
    job->yStep = s * dh / height;
    for (LaneRecord& lane : world->lanes) lane.pixelScale = height / (world->viewY1 - world->viewY0);
}

namespace {

uint16_t average4(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    return static_cast<uint16_t>((a + b + c + d) >> 2);
}

void check_abort(renderjob* job, int row);

// The calling thread takes its turn at the abort check while the workers
// render, at most once per interval.
void check_between_blocks(const renderjob* band) {
    thread_local std::chrono::steady_clock::time_point last{};
    const auto now = std::chrono::steady_clock::now();
    if (now - last < kBlockCheckInterval) return;
    last = now;
    check_abort(const_cast<renderjob*>(band), kCheckBetweenBlocks);
}

// Between blocks: a job with a deadline looks at the clock; one with block
// checks also stops once the abort word is set.
bool stop_between_blocks(const renderjob* band) {
    if (band->blockChecks && aborted()) return true;
    return deadline_passed(band);
}

// One row of a band's columns, one sample per pixel, evaluated in lane.
void plain_row(const renderjob* band, short lane, int r) {
    sfuncSystem* world = band->world;
    const double y = band->yOrigin - r * band->yStep;
    uint32_t* row = row_of<uint32_t>(band, r);
    uint32_t block[kBlock];
    int c = band->columnStart;
    // Without a deadline or block checks nothing is checked between blocks:
    // the whole blocks of the row go in one call.
    if (band->deadline == std::chrono::steady_clock::time_point{} && !band->blockChecks) {
        const int blocks = std::max(0, (band->columnEnd - c) / kBlock);
        KVcolor_evaluate_blocks(world, lane, band->xOrigin, band->xStep, c, blocks, y, row + c);
        c += blocks * kBlock;
    }
    for (; c < band->columnEnd; c += kBlock) {
        if (stop_between_blocks(band)) break;
        if (c + kBlock <= band->columnEnd) {
            KVcolor_evaluate_at(world, lane, band->xOrigin, band->xStep, c, y, row + c);
            continue;
        }
        // The last block of a band that is not a multiple of 8 wide.
        KVcolor_evaluate_at(world, lane, band->xOrigin, band->xStep, c, y, block);
        std::copy_n(block, band->columnEnd - c, row + c);
    }
}

// One row of a band's columns supersampled: each pixel is the average of a
// 2×2 block of sub-samples. Sub-sample k of pixel column c lies at
// sub-column 2c + k.
template <typename Pixel, void (*Evaluate)(smalltree*, short, double, double, int64_t, double, Pixel*)>
void supersampled_row(const renderjob* band, short lane, int r) {
    sfuncSystem* world = band->world;
    const double half = band->xStep / 2;
    const double y = band->yOrigin - r * band->yStep;
    Pixel* row = row_of<Pixel>(band, r);
    Pixel a[kBlock], b[kBlock];
    for (int c = band->columnStart; c < band->columnEnd; c += kBlock / 2) {
        if (stop_between_blocks(band)) break;
        Evaluate(world, lane, band->xOrigin, half, 2 * int64_t(c), y, a);
        Evaluate(world, lane, band->xOrigin, half, 2 * int64_t(c), y - half, b);
        for (int j = 0; j < kBlock / 2 && c + j < band->columnEnd; ++j)
            row[c + j] = average4(a[2 * j], a[2 * j + 1], b[2 * j], b[2 * j + 1]);
    }
}

using RowProc = void (*)(const renderjob* band, short lane, int r);

// One row on this thread: within a render whose stopped picture is thrown
// away, the nested runs of its blocks look at the stop too
// (render_block_stopping).
void run_row(RowProc row, const renderjob* band, short lane, int r) {
    render_job_detail::tRowMayStopWithin = band->blockChecks && band->stopWithinBlocks;
    row(band, lane, r);
    render_job_detail::tRowMayStopWithin = false;
}

// The row worker a job takes: heights always supersampled, colour as asked.
RowProc row_proc_of(const renderjob* job) {
    if (job->picture->depth == 16) return supersampled_row<uint16_t, KVheightmap_evaluate_at>;
    if (job->antialias) return supersampled_row<uint32_t, KVcolor_evaluate_at>;
    return plain_row;
}

// Fetches events and calls the abort check, as the caller's worker does
// every 64 rows of progress. Height maps fetch events even without a check.
// A job with block checks leaves the events to its abort check, which knows
// when the window may take them.
void check_abort(renderjob* job, int row) {
    if (job->picture->depth == 16 || job->abortCheck) {
        if (gFetchEventsHook && !job->blockChecks) gFetchEventsHook();
        if (job->abortCheck) job->abortCheck(job, row);
    }
}

// A job rendered alone, row by row in its own lane.
void render_rows(renderjob* job, int firstRow) {
    const RowProc row = row_proc_of(job);
    const short lane = lane_of(job);
    for (int r = firstRow; r < job->rowEnd; ++r) {
        run_row(row, job, lane, r);
        if (r % 64 == 1 && job->bandIndex == 0) check_abort(job, r);
        if (aborted(job)) break;
        if (job->target) FullScreenproc(job, r);
    }
}

// The pieces of one render: piece p is row rowStart + p / bands of band
// p % bands. Workers take pieces in order from one counter, so once every
// taken piece is finished, each band's finished rows are the first ones.
struct PieceQueue {
    renderjob* bands = nullptr;
    int bandCount = 1;
    int64_t total = 0;
    RowProc row = nullptr;
    alignas(64) std::atomic<int64_t> next{0};
    // Per worker, each on its own cache line, so finishing a piece writes
    // no line another worker writes. piece: none of the worker's unfinished
    // pieces lies below this, so every piece below all of these and below
    // next is finished (kIdle: the worker has ended or never started).
    // done: the pieces the worker has finished.
    struct alignas(64) Slot {
        std::atomic<int64_t> piece{0};
        std::atomic<int64_t> done{0};
    };
    Slot working[kMaxBands];
    // Progress already reported by the caller's worker, in rows.
    int checkedRow = -1;
    // The caller only watches (block checks): worker 0 runs on a thread of
    // its own and leaves the reports to the caller.
    bool callerWatches = false;
    int shownRows = 0;
};
constexpr int64_t kIdle = INT64_MAX;

// Set while a render runs (renders never overlap): the workers' RTask finds its queue here.
std::atomic<PieceQueue*> gQueue{nullptr};

int64_t finished_prefix(const PieceQueue& q) {
    int64_t low = q.next.load(std::memory_order_acquire);
    for (int i = 0; i < q.bandCount; ++i) low = std::min(low, q.working[i].piece.load(std::memory_order_acquire));
    return std::min(low, q.total);
}

int64_t pieces_done(const PieceQueue& q) {
    int64_t done = 0;
    for (int i = 0; i < q.bandCount; ++i) done += q.working[i].done.load(std::memory_order_relaxed);
    return done;
}

// The picture on the target every 128 rows that are finished in every band.
// `taken` bounds the finished pieces from above (no more than were taken can
// be finished): below the next 128 rows the workers' slots are not read.
void show_progress(PieceQueue& q, int64_t taken) {
    renderjob* job = q.bands;
    if (!job->target) return;
    if (std::min(taken, q.total) / q.bandCount / 128 <= q.shownRows / 128) return;
    const int complete = int(finished_prefix(q) / q.bandCount);
    if (complete / 128 > q.shownRows / 128) {
        q.shownRows = complete;
        renderjob whole = *job;
        whole.columnStart = 0;
        whole.columnEnd = job->picture->width;
        FullScreenproc(&whole, job->rowStart + complete / 128 * 128 - 1);
    }
}

// The abort check's row for `done` pieces: every 64 rows' worth of pieces
// (−1 before the first).
int check_row(const PieceQueue& q, int64_t done) {
    const int rowsDone = int(done * (q.bands->rowEnd - q.bands->rowStart) / q.total);
    return rowsDone >= 2 ? (rowsDone - 2) / 64 * 64 + 1 : -1;
}

// The caller's worker reports progress as a fraction of the pieces done: the
// abort check every 64 rows' worth of pieces, and the picture as rows finish.
// The workers' counts are summed only once `taken` (a bound from above)
// reaches the next check.
void report_progress(PieceQueue& q, int64_t taken) {
    renderjob* job = q.bands;
    if (check_row(q, std::min(taken, q.total)) > q.checkedRow) {
        const int row = check_row(q, pieces_done(q));
        if (row > q.checkedRow) {
            q.checkedRow = row;
            check_abort(job, job->rowStart + row);
        }
    }
    show_progress(q, taken);
}

void work_pieces(PieceQueue& q, int worker, short lane) {
    PieceQueue::Slot& mine = q.working[worker];
    int64_t done = 0;
    for (;;) {
        const int64_t p = q.next.fetch_add(1, std::memory_order_relaxed);
        if (p >= q.total) break;
        const renderjob* band = &q.bands[p % q.bandCount];
        run_row(q.row, band, lane, band->rowStart + int(p / q.bandCount));
        // Pieces are taken in order, so the next one this worker takes is above p.
        mine.piece.store(p + 1, std::memory_order_release);
        mine.done.store(++done, std::memory_order_relaxed);
        if (worker == 0 && !q.callerWatches) report_progress(q, q.next.load(std::memory_order_relaxed));
        if (aborted(band)) break;
    }
    mine.piece.store(kIdle, std::memory_order_release);
}

}  // namespace

void RW_Render(renderjob* job) { render_rows(job, 0); }

void RW_AArender(renderjob* job) { render_rows(job, job->rowStart); }

void RW_AAHMrender(renderjob* job) { render_rows(job, job->rowStart); }

int RTask(renderjob* job) {
    PieceQueue* q = gQueue.load(std::memory_order_acquire);
    if (q && job >= q->bands && job < q->bands + q->bandCount) work_pieces(*q, int(job - q->bands), lane_of(job));
    else if (job->world) run_worker(job);
    std::atomic_ref<int16_t>(job->busy).store(0);
    return 0;
}

void KV_StopRender() {
    int running = 0;
    gAppInfos.abortWord.compare_exchange_strong(running, 1);
}

int KVeventabort(renderjob*, int row) {
    if (!gAppInfos.appActive || (row != kCheckBetweenBlocks && row % 16 != 1)) return 0;
    if (isPressed(kKeyEscape) || (isPressed(kKeyCommand) && isPressed(kKeyPeriod))) {
        KV_StopRender();
        return 1;
    }
    return 0;
}

void FullScreenproc(renderjob* job, int row) {
    if (row % 128 != 127 || job->bandIndex != 0 || !job->target || !job->target->context) return;
    // Only the job's columns down to this row: the rest may still be being written.
    const Rect& d = job->destination;
    const AccessPix* p = job->picture;
    const int rows = std::min<int>(row + 1, p->height);
    const Rect src{0, int16_t(job->columnStart), int16_t(rows), int16_t(job->columnEnd)};
    const double sx = p->width ? double(d.right - d.left) / p->width : 0.0;
    const double sy = p->height ? double(d.bottom - d.top) / p->height : 0.0;
    const Rect dst{d.top, int16_t(d.left + job->columnStart * sx), int16_t(d.top + rows * sy),
                   int16_t(d.left + job->columnEnd * sx)};
    QZ_CopyBitsToContext(job->target->context, p, &src, dst);
    cairo_surface_flush(cairo_get_target(job->target->context));
}

namespace {
thread_local bool tRefusedBusy = false;
}  // namespace

bool KV_RenderRefusedBusy() { return tRefusedBusy; }

int KV_MultiProcRenderSplit(renderjob* jobs, int antialias, const uint16_t* ends, int bands) {
    bool expected = false;
    tRefusedBusy = !gRendering.compare_exchange_strong(expected, true);
    if (tRefusedBusy) {
        KV_report_error("The picture was not rendered: another render is running.");
        return kRenderRefused;
    }
    renderjob& job0 = jobs[0];
    if (const std::string why = render_refusal_reason(&job0); !why.empty()) {
        KV_report_error("The picture was not rendered: " + why + ".");
        gRendering.store(false);
        return kRenderRefused;
    }
    gAppInfos.abortWord.store(0);
    AccessPix* p = job0.picture;
    job0.columnStart = 0;
    job0.columnEnd = p->width;
    job0.rowStart = 0;
    job0.rowEnd = p->height;
    job0.bandIndex = 0;
    job0.task = 0;
    job0.busy = 1;
    job0.antialias = static_cast<int16_t>(antialias);
    KV_prepare_evaluation(job0.world, 1);
    p->alpha = (job0.world->alphaOutput && p->depth == 32) ? 4 : 0;

    bands = std::clamp(bands, 1, kMaxBands);
    if (p->width < kMinSplitWidth) bands = 1;
    if (bands > 1) {
        job0.columnEnd = std::min<uint16_t>(ends[0], p->width);
        for (int i = 1; i < bands; ++i) {
            jobs[i] = job0;
            jobs[i].columnStart = jobs[i - 1].columnEnd;
            jobs[i].columnEnd = i == bands - 1 ? p->width : std::max(jobs[i].columnStart, std::min(ends[i], p->width));
            jobs[i].bandIndex = i;
        }
    }

    // Band i's record also names worker i, which evaluates in lane i; the
    // workers share every band's rows, so a slow core or a costly region
    // does not leave the others waiting.
    PieceQueue queue;
    queue.bands = jobs;
    queue.bandCount = bands;
    queue.total = int64_t(bands) * (job0.rowEnd - job0.rowStart);
    queue.row = row_proc_of(&job0);
    gQueue.store(&queue, std::memory_order_release);
    std::thread threads[kMaxBands];
    for (int i = 1; i < bands; ++i) {
        // A worker whose thread cannot start is simply absent: the others take its pieces.
        jobs[i].task = gStartBandThread(&threads[i], &jobs[i]) ? 1 : 0;
        if (!jobs[i].task) {
            queue.working[i].piece.store(kIdle, std::memory_order_release);
            jobs[i].busy = 0;
        }
    }
    // With block checks the caller only watches: worker 0's pieces go to a
    // thread of their own, so that the caller takes its abort check (which
    // may fetch events) at once whatever one block of the document costs.
    std::thread workerZero;
    if (job0.blockChecks) {
        queue.callerWatches = true;
        try {
            workerZero = std::thread(work_pieces, std::ref(queue), 0, short(0));
        } catch (const std::system_error&) {
            queue.callerWatches = false;
        }
    }
    if (!queue.callerWatches) work_pieces(queue, 0, 0);
    // The calling thread keeps reporting progress (and taking the abort
    // check) while the other workers finish their last pieces; with nothing
    // to report it just waits.
    const bool reports = job0.abortCheck || job0.target || (p->depth == 16 && gFetchEventsHook) || job0.blockChecks;
    while (reports) {
        bool running = false;
        for (int i = queue.callerWatches ? 0 : 1; i < bands; ++i)
            running |= queue.working[i].piece.load(std::memory_order_acquire) != kIdle;
        if (!running) break;
        // After a stop too: the blocks under way may take seconds each.
        if (job0.blockChecks) check_between_blocks(&job0);
        if (!aborted()) report_progress(queue, queue.next.load(std::memory_order_relaxed));
        std::this_thread::sleep_for(queue.callerWatches ? std::chrono::microseconds(1000) : std::chrono::microseconds(100));
    }
    if (workerZero.joinable()) workerZero.join();
    for (int i = 1; i < bands; ++i)
        if (jobs[i].task) finish_band(threads[i], i);
    // Rows the last workers finished after the caller's last look, with the
    // abort check the caller owes for them: a caller kept off the processor
    // while the other workers took every piece would otherwise end the
    // render without a single check, ignoring a stop asked meanwhile.
    if (!aborted()) report_progress(queue, queue.total);
    gQueue.store(nullptr, std::memory_order_release);
    std::atomic_ref<int16_t>(job0.busy).store(0);
    gRendering.store(false);
    const int result = gAppInfos.abortWord.load();
    if (result == kRenderDeadlinePassed) KV_report_error(render_deadline_message(&job0));
    return result;
}

int KV_MultiProcRender(renderjob* jobs, int antialias) {
    const AccessPix* p = jobs[0].picture;
    int bands = p ? KV_RenderBandsFor(p->width) : 1;
    uint16_t ends[kMaxBands] = {};
    if (bands > 1) {
        const int width = p->width / bands;
        for (int i = 0; i < bands; ++i) ends[i] = static_cast<uint16_t>(i == bands - 1 ? p->width : (i + 1) * width);
    } else {
        bands = 1;
    }
    return KV_MultiProcRenderSplit(jobs, antialias, ends, bands);
}
