#include "engine/evaluation/render_job.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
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

namespace {
bool start_band_thread(std::thread* thread, renderjob* job) {
    try {
        *thread = std::thread(RTask, job);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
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

// True once the job's deadline has passed, which then sets the abort word
// so that every band stops; false at once for a job without one.
bool deadline_passed(const renderjob* job) {
    if (job->deadline == std::chrono::steady_clock::time_point{} || std::chrono::steady_clock::now() < job->deadline)
        return false;
    int expected = 0;
    gAppInfos.abortWord.compare_exchange_strong(expected, kRenderDeadlinePassed);
    return true;
}

// The abort check of every render loop, at the end of each row. A job with
// a deadline also looks at the clock before each block: one row of a
// document whose work multiplies can take far longer than any budget.
bool aborted(const renderjob* job) {
    return gAppInfos.abortWord.load(std::memory_order_relaxed) != 0 || deadline_passed(job);
}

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

void RW_Render(renderjob* job) {
    sfuncSystem* world = job->world;
    const short lane = lane_of(job);
    uint32_t block[kBlock];
    for (int r = 0; r < job->rowEnd; ++r) {
        const double y = job->yOrigin - r * job->yStep;
        uint32_t* row = row_of<uint32_t>(job, r);
        for (int c = job->columnStart; c < job->columnEnd; c += kBlock) {
            if (deadline_passed(job)) break;
            KV_set_block_coordinates(world, lane, job->xOrigin, job->xStep, c, y);
            if (c + kBlock <= job->columnEnd) {
                KVcolor_evaluate_filled(world, lane, row + c);
                continue;
            }
            // The last block of a band that is not a multiple of 8 wide.
            KVcolor_evaluate_filled(world, lane, block);
            std::copy_n(block, job->columnEnd - c, row + c);
        }
        if (aborted(job)) break;
        if (job->target) FullScreenproc(job, r);
    }
}

namespace {

uint16_t average4(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    return static_cast<uint16_t>((a + b + c + d) >> 2);
}

// The two supersampling workers: each pixel is the average of a 2×2 block of
// sub-samples. Sub-sample k of pixel column c lies at sub-column 2c + k.
// Colour pictures fetch events for the abort check only when there is one;
// height maps fetch them every 64 rows of band 0 regardless.
template <typename Pixel, void (*Evaluate)(smalltree*, short, Pixel*), bool kAlwaysFetchEvents>
void supersample_rows(renderjob* job) {
    sfuncSystem* world = job->world;
    const short lane = lane_of(job);
    const double half = job->xStep / 2;
    Pixel a[kBlock], b[kBlock];
    for (int r = job->rowStart; r < job->rowEnd; ++r) {
        const double y = job->yOrigin - r * job->yStep;
        Pixel* row = row_of<Pixel>(job, r);
        for (int c = job->columnStart; c < job->columnEnd; c += kBlock / 2) {
            if (deadline_passed(job)) break;
            KV_set_block_coordinates(world, lane, job->xOrigin, half, 2 * int64_t(c), y);
            Evaluate(world, lane, a);
            KV_set_block_coordinates(world, lane, job->xOrigin, half, 2 * int64_t(c), y - half);
            Evaluate(world, lane, b);
            for (int j = 0; j < kBlock / 2 && c + j < job->columnEnd; ++j)
                row[c + j] = average4(a[2 * j], a[2 * j + 1], b[2 * j], b[2 * j + 1]);
        }
        if (r % 64 == 1 && job->bandIndex == 0 && (kAlwaysFetchEvents || job->abortCheck)) {
            if (gFetchEventsHook) gFetchEventsHook();
            if (job->abortCheck) job->abortCheck(job, r);
        }
        if (aborted(job)) break;
        if (job->target) FullScreenproc(job, r);
    }
}

}  // namespace

void RW_AArender(renderjob* job) { supersample_rows<uint32_t, KVcolor_evaluate_filled, false>(job); }

void RW_AAHMrender(renderjob* job) { supersample_rows<uint16_t, KVheightmap_evaluate_filled, true>(job); }

int RTask(renderjob* job) {
    if (job->world) run_worker(job);
    std::atomic_ref<int16_t>(job->busy).store(0);
    return 0;
}

int KVeventabort(renderjob*, int row) {
    if (!gAppInfos.appActive || row % 16 != 1) return 0;
    if (isPressed(kKeyEscape) || (isPressed(kKeyCommand) && isPressed(kKeyPeriod))) {
        gAppInfos.abortWord.store(1);
        return 1;
    }
    return 0;
}

void FullScreenproc(renderjob* job, int row) {
    if (row % 128 != 127 || job->bandIndex != 0 || !job->target || !job->target->context) return;
    // Only band 0's own columns: the other bands are still writing theirs.
    const Rect& d = job->destination;
    const AccessPix* p = job->picture;
    const Rect src{0, int16_t(job->columnStart), int16_t(p->height), int16_t(job->columnEnd)};
    const double sx = p->width ? double(d.right - d.left) / p->width : 0.0;
    const Rect dst{d.top, int16_t(d.left + job->columnStart * sx), d.bottom, int16_t(d.left + job->columnEnd * sx)};
    QZ_CopyBitsToContext(job->target->context, p, &src, dst);
    cairo_surface_flush(cairo_get_target(job->target->context));
}

int KV_MultiProcRenderSplit(renderjob* jobs, int antialias, const uint16_t* ends, int bands) {
    bool expected = false;
    if (!gRendering.compare_exchange_strong(expected, true)) {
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
    std::thread threads[kMaxBands];
    if (bands > 1) {
        job0.columnEnd = std::min<uint16_t>(ends[0], p->width);
        for (int i = 1; i < bands; ++i) {
            jobs[i] = job0;
            jobs[i].columnStart = jobs[i - 1].columnEnd;
            jobs[i].columnEnd = i == bands - 1 ? p->width : std::max(jobs[i].columnStart, std::min(ends[i], p->width));
            jobs[i].bandIndex = i;
            // A band without a thread is rendered below by the calling thread, in its own lane.
            jobs[i].task = gStartBandThread(&threads[i], &jobs[i]) ? 1 : 0;
        }
    }
    run_worker(&job0);
    for (int i = 1; i < bands; ++i) {
        if (jobs[i].task) threads[i].join();
        else RTask(&jobs[i]);
    }
    std::atomic_ref<int16_t>(job0.busy).store(0);
    gRendering.store(false);
    const int result = gAppInfos.abortWord.load();
    if (result == kRenderDeadlinePassed) KV_report_error(render_deadline_message(&job0));
    return result;
}

int KV_MultiProcRender(renderjob* jobs, int antialias) {
    const AccessPix* p = jobs[0].picture;
    int bands = KV_RenderBands();
    uint16_t ends[kMaxBands] = {};
    if (p && p->width >= kMinSplitWidth && bands > 1) {
        const int width = p->width / bands;
        for (int i = 0; i < bands; ++i) ends[i] = static_cast<uint16_t>(i == bands - 1 ? p->width : (i + 1) * width);
    } else {
        bands = 1;
    }
    return KV_MultiProcRenderSplit(jobs, antialias, ends, bands);
}
