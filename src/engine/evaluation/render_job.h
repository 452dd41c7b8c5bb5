// Render jobs and the multiprocessor render: the picture is split into
// vertical bands of columns and each band into rows; up to eight workers
// (worker 0 on the calling thread) take these pieces in order from one
// shared counter, worker i evaluating in lane i, and every worker stops at
// the end of its piece once the abort word is set.
#pragma once

#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "colour/access_pix.h"
#include "platform/app_infos.h"
#include "platform/geometry.h"

struct sfuncSystem;
struct renderjob;

// Where progress and results are shown: the window's drawing context, and
// optionally what puts a finished frame of the players on the screen (a
// window shows its port only when the event loop gets its turn).
struct RenderTarget {
    cairo_t* context;
    void (*frameShown)(void* owner) = nullptr;
    void* owner = nullptr;
};

using AbortCheckProc = int (*)(renderjob* job, int row);
// Fetches pending events on the main thread (installed by the UI).
using EventFetchProc = void (*)();
extern EventFetchProc gFetchEventsHook;

// Starts worker i running RTask(&jobs[i]); false when it cannot be started
// (the other workers then take its pieces). A worker given a thread in
// *thread is joined; the default keeps its workers between renders and
// leaves *thread empty.
using BandStartProc = bool (*)(std::thread* thread, renderjob* job);
extern BandStartProc gStartBandThread;

struct renderjob {
    sfuncSystem* world;
    RenderTarget* target;     // null: no progress shown
    AccessPix* picture;
    AbortCheckProc abortCheck;  // called by the calling thread's worker as rows complete; null for none
    Rect destination;         // top, left, bottom, right on the target
    double xStep;             // view units per pixel
    double yStep;
    double xOrigin;           // view x of column 0
    double yOrigin;           // view y of row 0; y decreases downwards
    uint16_t columnStart, columnEnd;
    uint16_t rowStart, rowEnd;
    int32_t bandIndex;        // low 16 bits: the band's lane
    int32_t task;             // 1 while the band has a thread of its own
    int16_t busy;             // 1 while the band runs; written through std::atomic_ref
    int16_t antialias;
    // Past this time the render stops as an abort does (kRenderDeadlinePassed);
    // the clock's epoch (the default) sets no deadline. See KV_SetRenderDeadline.
    std::chrono::steady_clock::time_point deadline{};
    double deadlineSeconds = 0;  // the budget the deadline was set from, for the message
    // Set on jobs[0] for a render someone waits on: every worker stops
    // between blocks once the abort word is set, and the calling thread
    // renders nothing itself: it calls the abort check (with row
    // kCheckBetweenBlocks) every kBlockCheckInterval while the workers
    // render, so that it answers at once and a document whose rows take
    // minutes still stops at once. Events are then left to the abort check
    // (the render fetches none itself).
    bool blockChecks = false;
    // Set on jobs[0] with blockChecks for a render whose picture is thrown
    // away once stopped (an export's): the stop also ends the nested runs
    // of the blocks under way (render_block_stopping), leaving their pixels
    // unfinished. A render that shows what it had rendered before its stop
    // (the view's) finishes the blocks under way instead.
    bool stopWithinBlocks = false;
};

// The row an abort check is given between blocks.
inline constexpr int kCheckBetweenBlocks = -1;
inline constexpr std::chrono::milliseconds kBlockCheckInterval{10};

inline constexpr int kRenderJobs = 8;
inline constexpr int kMaxBands = 8;
inline constexpr int kMinSplitWidth = 32;  // narrower pictures render in one band

// Results of a render: 0 finished, the abort word when cancelled.
inline constexpr int kRenderFinished = 0;
inline constexpr int kRenderRefused = -1;  // bad input or a render already running: nothing rendered
// The abort word a render sets when its deadline passes (Escape sets 1).
inline constexpr int kRenderDeadlinePassed = 124;

// Gives the job a deadline `seconds` from now (wall-clock), checked wherever
// the abort word is; 0 or less, or not finite, removes it. A document is
// free to ask for more work than anyone can wait for, so renders nobody
// watches (command line, thumbnails, previews, fuzzing) set one.
void KV_SetRenderDeadline(renderjob* job, double seconds);

// "stopped: the picture took longer than N s" for the job's budget.
std::string render_deadline_message(const renderjob* job);

// Why a render with this job would be refused, empty when it would run:
// the world or picture it cannot use.
std::string render_refusal_reason(const renderjob* job);

// The number of bands a render uses (clamped to 1..8); the default is the
// number of processors, at most 8.
void KV_SetRenderBands(int bands);
int KV_RenderBands();
// The bands a render of a picture that wide uses: one for a picture
// narrower than kMinSplitWidth, KV_RenderBands() otherwise.
int KV_RenderBandsFor(int width);

void SetUpRender(sfuncSystem* world, renderjob* job, RenderTarget* target, const Rect* destination,
                 AbortCheckProc abortCheck);

// Maps the job's picture onto the world's view with square pixels.
void findRenderMetrics(renderjob* job, int factor);

// The frame shape of a movie format: display and storage sizes.
struct VideoFrameFormat {
    int32_t displayWidth, displayHeight;
    int32_t storageWidth, storageHeight;
};

// Maps a width × height frame of a movie format onto the world's view.
void MapRenderMetrics(renderjob* job, const VideoFrameFormat* format, int width, int height);

// Renders the whole picture into jobs[0].picture (jobs has room for eight).
// Returns 0 when finished, the abort word when cancelled (kRenderDeadlinePassed
// when jobs[0]'s deadline passed, the message then reported through
// KV_report_error), kRenderRefused when the input is unusable (nothing is
// rendered then; the reason is reported).
int KV_MultiProcRender(renderjob* jobs, int antialias);

// Whether the calling thread's last render was refused only because another
// render held the core: nothing is wrong with its input, and it renders once
// that render has ended.
bool KV_RenderRefusedBusy();

// The same with the bands' column ends given: band i covers columns
// ends[i−1] .. ends[i]−1, the last end being the picture width.
int KV_MultiProcRenderSplit(renderjob* jobs, int antialias, const uint16_t* ends, int bands);

void RW_Render(renderjob* job);
void RW_AArender(renderjob* job);
void RW_AAHMrender(renderjob* job);
int RTask(renderjob* job);

// A job rendered alone (outside a multiprocessor render) goes row by row in
// its lane; band 0 calls the abort check on rows with row mod 64 = 1.
// Inside a render RTask(&jobs[i]) is worker i taking its share of the pieces.

// Stops the render that runs, as Escape does, at its next look at the abort
// word; a render already stopped (a deadline) keeps the reason it stopped
// for. A render that starts later clears the word.
void KV_StopRender();

// True on a thread that evaluates a block of a render that stops within
// its blocks (stopWithinBlocks) once that render's stop was asked: the
// block's nested runs (a holder's passes, a loop's rounds) then end at
// once, so that an export of a document whose every block nests minutes of
// work stops as soon as any other. False on any other thread and between
// rows, whatever the abort word holds: a word left set by a render that
// has ended cuts no other evaluation short (a sound's). Cheap: the
// holders' and loops' every run asks it.
namespace render_job_detail {
// Set while this thread evaluates a row of a render that stops within its blocks.
extern constinit thread_local bool tRowMayStopWithin;
}  // namespace render_job_detail
inline bool render_block_stopping() {
    return render_job_detail::tRowMayStopWithin && gAppInfos.abortWord.load(std::memory_order_relaxed) != 0;
}

// Sets the abort word when Escape, or Command with period, is held while
// this program is active (tested on rows with row mod 16 = 1, and between
// blocks). The render
// calls it with the rows' worth of pieces done so far, on rows with row mod
// 64 = 1: the row is the render's progress.
int KVeventabort(renderjob* job, int row);

// Shows the job's columns of rows 0 .. row on the target when row mod 128 is
// 127 and the job is band 0. The render calls it with whole-width jobs as
// each 128 rows are finished in every band.
void FullScreenproc(renderjob* job, int row);
