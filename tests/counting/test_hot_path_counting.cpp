// The render's row workers allocate nothing and take no lock. This program
// replaces the global allocation functions, the malloc family and
// pthread_mutex_lock with counting versions; a thread counts only between
// the first and the last block it evaluates, so thread start-up and exit are
// not counted. Built only without sanitizers, whose interceptors replace
// the same functions.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "colour/pixel_buffer.h"
#include "engine/compiled_trees.h"
#include "engine/eval_fixture.h"
#include "engine/handler_messages.h"
#include "engine/node_services.h"
#include "engine/render_job.h"
#include "platform/numeric.h"

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
std::atomic<long> gAllocations{0};
std::atomic<long> gLocks{0};
thread_local bool tArmed = false;
inline void note_allocation() {
    if (tArmed) gAllocations.fetch_add(1, std::memory_order_relaxed);
}
using LockFn = int (*)(pthread_mutex_t*);
LockFn real_lock() {
    static LockFn fn = reinterpret_cast<LockFn>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    return fn;
}
}  // namespace

extern "C" {
void* malloc(size_t n) {
    note_allocation();
    return __libc_malloc(n);
}
void* calloc(size_t a, size_t b) {
    note_allocation();
    return __libc_calloc(a, b);
}
void* realloc(void* p, size_t n) {
    note_allocation();
    return __libc_realloc(p, n);
}
void free(void* p) {
    note_allocation();
    __libc_free(p);
}
void* memalign(size_t a, size_t n) {
    note_allocation();
    return __libc_memalign(a, n);
}
void* aligned_alloc(size_t a, size_t n) {
    note_allocation();
    return __libc_memalign(a, n);
}
int posix_memalign(void** out, size_t a, size_t n) {
    note_allocation();
    *out = __libc_memalign(a, n);
    return *out ? 0 : 12;
}
int pthread_mutex_lock(pthread_mutex_t* m) {
    if (tArmed) gLocks.fetch_add(1, std::memory_order_relaxed);
    return real_lock()(m);
}
}

void* operator new(size_t n) {
    note_allocation();
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    note_allocation();
    return __libc_malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept {
    note_allocation();
    __libc_free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

using namespace evalfix;

namespace {

constexpr int kWidth = 100, kHeight = 6, kBands = 4;
double gLastY;

// Arms the counting in its thread at its first block and disarms it after
// the last block of its band (the last row, the band's last column block).
struct ArmWork {
    double lastX[kLanes];
};
void eval_arm(gfunc* n, short lane) {
    tArmed = true;
    eval_pattern(n, lane);
}
void eval_disarm(gfunc* n, short lane) {
    eval_pattern(n, lane);
    const double* X = n->world->lanes[lane].masterInputs[0];
    const double* Y = n->world->lanes[lane].masterInputs[1];
    if (Y[0] == gLastY && X[0] == work_as<ArmWork>(n)->lastX[lane]) tArmed = false;
}

// A holder of one inner tree, run through its evaluation list.
void holder_handler(gfunc* n, short msg, double*, double*, double*) {
    if (msg != kMsgCompile) return;
    prepareCTin2(n->world, n->innerTree, n, 0);
    prepareCTout(n->innerTree, n);
    prepare_evallist(n->innerTree, work_as<sfuncEvalList>(n));
}
void holder_eval(gfunc* n, short lane) {
    KV_run_evallist(n->innerTree, work_as<sfuncEvalList>(n), lane);
    for (int k = 0; k < kBlock; ++k) n->lanes[lane].outputs[0][k] = n->innerTree->channels[lane][0][k];
}

// A looper: runs its body three times with its inputs redirected to its own outputs.
struct LooperWork {
    sfuncEvalList list;
};
void looper_handler(gfunc* n, short msg, double*, double*, double*) {
    if (msg != kMsgCompile) return;
    sfuncEvalList& list = work_as<LooperWork>(n)->list;
    list.count = 0;
    for (int i = 0; i < n->tree->count; ++i)
        if (n->tree->nodes[i].loopFlags > 1) list.index[list.count++] = int16_t(i);
}
void looper_eval(gfunc* n, short lane) {
    eval_pattern(n, lane);
    const sfuncEvalList& list = work_as<LooperWork>(n)->list;
    for (int i = 0; i < list.count; ++i) {
        gfunc* body = &n->tree->nodes[list.index[i]];
        double* saved[2] = {};
        Set2inNewInputsTo(lane, body, n->lanes[lane].outputs[0], n->lanes[lane].outputs[1], saved);
        for (int it = 0; it < 3; ++it) {
            n->tree->loopCounters[lane] = int16_t(it + 1);
            body->eval(body, lane);
        }
        Restore2inInputs(lane, body, saved);
    }
}

// A picture input read through its descriptor.
void picture_handler(gfunc* n, short msg, double*, double*, double*) {
    if (msg == kMsgPrepare) prepare_pictmovie_input(n, work_as<pictinfos>(n));
}
void picture_eval(gfunc* n, short lane) {
    const pictinfos* info = work_as<pictinfos>(n);
    const uint32_t* px = static_cast<const uint32_t*>(info->base);
    for (int k = 0; k < kBlock; ++k) {
        const int x = int(std::abs(int64_t(sat_trunc_i32(n->lanes[lane].inputs[0][k] * 3))) % info->width);
        n->lanes[lane].outputs[0][k] = (px[x] & 255) * kByteToColour;
    }
}

}  // namespace

TEST(HotPath, RowWorkersNeitherAllocateNorLock) {
    real_lock();  // resolved before anything is counted
    Shaders shaders;
    TestWorld w;
    init_world(w.get());
    AccessPix picture{};
    ASSERT_TRUE(QZ_AllocateRenderBuffer(&picture, 16, 1, 32));
    for (int i = 0; i < 16; ++i) static_cast<uint32_t*>(picture.base)[i] = uint32_t(i * 13);
    w->inputs[2].pix = picture;
    w->inputs[2].kind = kKindBorrowedPicture;

    auto inner = std::make_unique<smalltree>();
    gfunc* in = add(inner.get(), kF21, 1, 0, eval_sum);
    in->selectors[0] = 14;
    in->selectors[1] = 15;
    add(inner.get(), kF21, 1, 1, eval_pattern, 1, in);

    gfunc* arm = add(w.get(), kF21, 1, 0, eval_arm);
    gfunc* pict = add(w.get(), kF21, 30, 0, picture_eval);
    pict->handler = picture_handler;
    pict->slot = 2;
    gfunc* looper = add(w.get(), kF23, 44, 0, looper_eval, 14);
    looper->handler = looper_handler;
    gfunc* body = add(w.get(), kF21, 1, 1, eval_pattern, 1, looper, arm);
    gfunc* memory = add(w.get(), kF33, 30, 2, eval_pattern, 14, body, pict);
    gfunc* holder = add(w.get(), kF21, kHolderId, 3, holder_eval, 1, memory, arm);
    holder->handler = holder_handler;
    holder->innerTree = inner.get();
    gfunc* last = add(w.get(), kF21, 1, 4, eval_disarm, 1, holder, pict);

    KV_SetRenderBands(kBands);
    AccessPix out{};
    ASSERT_TRUE(QZ_AllocateRenderBuffer(&out, kWidth, kHeight, 32));
    renderjob jobs[kRenderJobs] = {};
    SetUpRender(w.get(), &jobs[0], nullptr, nullptr, nullptr);
    jobs[0].picture = &out;
    findRenderMetrics(&jobs[0], 1);
    gLastY = jobs[0].yOrigin - (kHeight - 1) * jobs[0].yStep;
    const int width = kWidth / kBands;
    for (int b = 0; b < kBands; ++b) {
        const int start = b * width, end = b == kBands - 1 ? kWidth : start + width;
        const int lastBlock = start + (end - 1 - start) / kBlock * kBlock;
        work_as<ArmWork>(last)->lastX[b] = jobs[0].xOrigin + double(lastBlock) * jobs[0].xStep;
    }
    gAllocations = 0;
    gLocks = 0;
    ASSERT_EQ(KV_MultiProcRender(jobs, 0), kRenderFinished);
    EXPECT_FALSE(tArmed);  // band 0 reached its last block
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(gLocks.load(), 0);
    EXPECT_EQ(work_as<LooperWork>(looper)->list.count, 2);
    EXPECT_NE(static_cast<uint32_t*>(out.base)[kWidth * kHeight - 1], 0u);

    // The counting works: an allocation inside an armed thread is seen.
    tArmed = true;
    void* volatile probe = std::malloc(4);
    std::free(probe);
    tArmed = false;
    EXPECT_EQ(gAllocations.load(), 2);
    QZ_DisposeAccessPix(&out);
    QZ_DisposeAccessPix(&picture);
}
