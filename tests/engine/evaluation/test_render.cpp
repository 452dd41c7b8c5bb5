#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <unistd.h>

#include "colour/cairo_probe.h"
#include "colour/pixel_buffer.h"
#include "platform/app_infos.h"
#include "engine/eval_fixture.h"
#include "engine/evaluation/compiled_trees.h"
#include "engine/evaluation/render_job.h"
#include "platform/error_report.h"

using namespace evalfix;

namespace {

constexpr uint32_t kSentinel = 0x13579BDFu;
constexpr uint16_t kSentinel16 = 0x9BDF;

struct Picture {
    AccessPix p{};
    Picture(unsigned w, unsigned h, int depth) {
        QZ_AllocateRenderBuffer(&p, w, h, depth);
        fill();
    }
    ~Picture() { QZ_DisposeAccessPix(&p); }
    void fill() {
        if (p.depth == 32) std::fill_n(static_cast<uint32_t*>(p.base), size_t(p.width) * p.height, kSentinel);
        else std::fill_n(static_cast<uint16_t*>(p.base), size_t(p.width) * p.height, kSentinel16);
    }
    std::vector<uint8_t> bytes() const {
        const uint8_t* b = static_cast<const uint8_t*>(p.base);
        return {b, b + size_t(p.rowBytes) * p.height};
    }
    uint32_t at(int x, int y) const { return static_cast<const uint32_t*>(p.base)[y * p.width + x]; }
};

// Restores the band count and the application state after each test.
struct RenderTest : ::testing::Test {
    int bands = KV_RenderBands();
    Shaders shaders;
    ~RenderTest() override {
        KV_SetRenderBands(bands);
        gAppInfos.abortWord.store(0);
        gAppInfos.appActive = 0;
        std::memset(gAppInfos.keys, 0, sizeof gAppInfos.keys);
    }
};

// A non-smooth tree: a one-input node on X, a pattern node, a sum as master.
void build_pattern_tree(sfuncSystem* w) {
    init_world(w);
    gfunc* a = add(w, kF11, 1, 0, eval_sum);
    gfunc* b = add(w, kF21, 1, 0, eval_pattern);
    add(w, kF21, 2, 1, eval_pattern, 1, a, b);
}

void geographic(const double* h, uint32_t* px) {
    for (int k = 0; k < kBlock; ++k) px[k] = 0xFF000000u | (uint32_t(std::fabs(h[k]) * 31.0) & 255u) << 8 | 0x40;
}

int render(sfuncSystem* w, AccessPix* p, int antialias, const std::vector<uint16_t>& split = {},
           AbortCheckProc check = nullptr) {
    renderjob jobs[kRenderJobs] = {};
    SetUpRender(w, &jobs[0], nullptr, nullptr, check);
    jobs[0].picture = p;
    findRenderMetrics(&jobs[0], 1);
    w->structureChanged = 1;
    if (split.empty()) return KV_MultiProcRender(jobs, antialias);
    return KV_MultiProcRenderSplit(jobs, antialias, split.data(), int(split.size()));
}

// Evaluation calls per lane, counted by a component (each lane by its own band).
int gCalls[kLanes];
void eval_counting(gfunc* n, short lane) {
    ++gCalls[lane];
    eval_pattern(n, lane);
}

}  // namespace

TEST_F(RenderTest, PicturesAreBitIdenticalForEverySplit) {
    gColourShaders.geographic = geographic;
    struct Mode { const char* name; int depth; int antialias; int16_t colourIndex; };
    const Mode modes[] = {
        {"plain", 32, 0, 0}, {"antialiased", 32, 1, 0}, {"relief", 32, 0, 14}, {"heights", 16, 1, 0},
    };
    struct Split { int bands; std::vector<uint16_t> ends; };
    const Split splits[] = {
        {2, {}}, {3, {}}, {8, {}}, {0, {33, 67, 101}}, {0, {1, 2, 45, 46, 99, 101}}, {0, {97, 101}},
    };
    for (const Mode& m : modes) {
        TestWorld w;
        build_pattern_tree(w.get());
        w->colorFuncIndex = m.colourIndex;
        KV_SetRenderBands(1);
        Picture reference(101, 37, m.depth);
        ASSERT_EQ(render(w.get(), &reference.p, m.antialias), kRenderFinished);
        for (const Split& s : splits) {
            Picture pic(101, 37, m.depth);
            if (s.bands) KV_SetRenderBands(s.bands);
            EXPECT_EQ(render(w.get(), &pic.p, m.antialias, s.ends), kRenderFinished);
            EXPECT_EQ(pic.bytes(), reference.bytes()) << m.name << " bands " << s.bands << " / " << s.ends.size();
        }
    }
}

TEST_F(RenderTest, SeamsLeaveNoSentinelAndNoColumnTwice) {
    struct Case { unsigned width; int bands; std::vector<uint16_t> ends; std::vector<int> widths; int antialias; };
    const Case cases[] = {
        {31, 8, {}, {31}, 0},                  // too narrow to split
        {32, 4, {}, {8, 8, 8, 8}, 0},
        {100, 3, {}, {33, 33, 34}, 0},
        {101, 0, {33, 67, 101}, {33, 34, 34}, 0},
        {100, 3, {}, {33, 33, 34}, 1},
        {77, 0, {9, 10, 77}, {9, 1, 67}, 1},
    };
    for (const Case& c : cases) {
        TestWorld w;
        init_world(w.get());
        add(w.get(), kF21, 1, 0, eval_counting);
        if (c.bands) KV_SetRenderBands(c.bands);
        Picture pic(c.width, 5, 32);
        std::fill(std::begin(gCalls), std::end(gCalls), 0);
        EXPECT_EQ(render(w.get(), &pic.p, c.antialias, c.ends), kRenderFinished);
        for (int y = 0; y < 5; ++y)
            for (unsigned x = 0; x < c.width; ++x) ASSERT_NE(pic.at(x, y), kSentinel) << x << "," << y;
        // The workers share the bands' rows: together they evaluate each
        // band's blocks once, and no lane beyond the band count is used.
        int blocks = 0, calls = 0;
        for (int cols : c.widths)  // plain: one block per 8 columns; antialiased: two blocks per 4 columns
            blocks += c.antialias ? 2 * ((cols + 3) / 4) : (cols + 7) / 8;
        for (int lane = 0; lane < kLanes; ++lane) {
            calls += gCalls[lane];
            if (lane >= int(c.widths.size())) {
                EXPECT_EQ(gCalls[lane], 0) << "width " << c.width << " lane " << lane;
            }
        }
        EXPECT_EQ(calls, 5 * blocks) << "width " << c.width;
    }
}

namespace {
// Sub-sample m of a row and sub-row n give distinct bytes in all four channels.
void colour_by_subsample(gfunc*, short lane, sfuncSystem* w, uint32_t* px) {
    for (int k = 0; k < kBlock; ++k) {
        const int m = int(std::lround(w->lanes[lane].masterInputs[0][k]));
        const int n = int(std::lround(-w->lanes[lane].masterInputs[1][k]));
        px[k] = uint32_t((m * 7 + n * 3) & 255) << 24 | uint32_t((m * 5 + n) & 255) << 16 |
                uint32_t((m + n * 11) & 255) << 8 | uint32_t((m * 13 + n * 101) & 255);
    }
}
}  // namespace

TEST_F(RenderTest, SupersamplesAverageAllFourBytes) {
    TestWorld w;
    init_world(w.get());
    add(w.get(), kF21, 1, 0, eval_pattern);
    w->colorFunc = colour_by_subsample;
    KV_SetRenderBands(1);
    Picture pic(8, 3, 32);
    renderjob jobs[kRenderJobs] = {};
    SetUpRender(w.get(), &jobs[0], nullptr, nullptr, nullptr);
    jobs[0].picture = &pic.p;
    jobs[0].xStep = jobs[0].yStep = 2.0;  // half steps of 1: sub-sample indices are the coordinates
    ASSERT_EQ(KV_MultiProcRender(jobs, 1), kRenderFinished);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 8; ++c) {
            uint32_t expect = 0;
            for (int s = 0; s < 32; s += 8) {
                unsigned sum = 0;
                for (int dm = 0; dm < 2; ++dm)
                    for (int dn = 0; dn < 2; ++dn) {
                        uint32_t v;
                        gfunc dummy{};
                        sfuncSystem* wp = w.get();
                        wp->lanes[7].masterInputs[0][0] = 2 * c + dm;
                        wp->lanes[7].masterInputs[1][0] = -(2 * r + dn);
                        uint32_t block[kBlock];
                        colour_by_subsample(&dummy, 7, wp, block);
                        v = block[0];
                        sum += (v >> s) & 255u;
                    }
                expect |= (sum >> 2) << s;
            }
            EXPECT_EQ(pic.at(c, r), expect) << c << "," << r;
        }
}

TEST_F(RenderTest, HeightPicturesAlwaysTakeTheHeightWorker) {
    TestWorld w;
    init_world(w.get());
    add(w.get(), kF21, 1, 0, eval_constant)->params[0] = 1.0;
    KV_SetRenderBands(1);
    Picture pic(12, 4, 16);
    pic.p.width = 10;  // two spare heights per row must stay untouched
    EXPECT_EQ(render(w.get(), &pic.p, 0), kRenderFinished);
    const uint16_t* h = static_cast<uint16_t*>(pic.p.base);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 10; ++c) EXPECT_EQ(h[r * 12 + c], 4095);
        EXPECT_EQ(h[r * 12 + 10], kSentinel16);
        EXPECT_EQ(h[r * 12 + 11], kSentinel16);
    }
}

TEST_F(RenderTest, BadInputRendersNothing) {
    enum Fault { kEmpty, kTooMany, kFlatX, kFlatY, kNoPicture, kNoBase, kDepth8, kShortRows, kZeroSide };
    for (int f = kEmpty; f <= kZeroSide; ++f) {
        TestWorld w;
        build_pattern_tree(w.get());
        Picture pic(16, 4, 32);
        AccessPix* p = &pic.p;
        AccessPix copy = pic.p;
        switch (f) {
            case kEmpty: w->count = 0; break;
            case kTooMany: w->count = 33; break;
            case kFlatX: w->viewX1 = w->viewX0; break;
            case kFlatY: w->viewY1 = w->viewY0; break;
            case kNoPicture: p = nullptr; break;
            case kNoBase: copy.base = nullptr; p = &copy; break;
            case kDepth8: copy.depth = 8; p = &copy; break;
            case kShortRows: copy.rowBytes = 60; p = &copy; break;
            case kZeroSide: copy.height = 0; p = &copy; break;
        }
        renderjob jobs[kRenderJobs] = {};
        SetUpRender(w.get(), &jobs[0], nullptr, nullptr, nullptr);
        jobs[0].picture = p;
        jobs[0].xStep = jobs[0].yStep = 0.1;
        w->structureChanged = 1;
        KV_clear_error();
        EXPECT_EQ(KV_MultiProcRender(jobs, 0), kRenderRefused) << f;
        EXPECT_NE(KV_last_error().find("not rendered: "), std::string::npos) << f;  // and says why
        EXPECT_EQ(jobs[0].columnEnd, 0) << f;
        EXPECT_EQ(w->structureChanged, 1) << f;  // not even prepared
        for (int i = 0; i < 64; ++i) ASSERT_EQ(static_cast<uint32_t*>(pic.p.base)[i], kSentinel) << f;
    }
}

namespace {
std::atomic<int> gStarted{0};
int gStopRow = -1;
double gStopY = 0;
// Holds each row it evaluates until the abort word is set: another thread's
// cancel then always comes while the render has rows to go, however the
// scheduler orders the threads.
std::atomic<bool> gHoldUntilCancelled{false};
// Sets the abort word on the row whose y is gStopY.
void eval_stopper(gfunc* n, short lane) {
    gStarted.store(1);
    if (gStopRow >= 0 && n->lanes[lane].inputs[1][0] == gStopY) gAppInfos.abortWord.store(1);
    while (gHoldUntilCancelled.load() && gAppInfos.abortWord.load() == 0) std::this_thread::yield();
    eval_pattern(n, lane);
}

// Every band's columns: rows 0..k complete, the rest untouched; returns the
// fewest complete rows of any band.
int check_rows_complete_or_untouched(const Picture& pic, const std::vector<int>& bandStarts) {
    int fewest = pic.p.height;
    for (size_t b = 0; b < bandStarts.size(); ++b) {
        const int from = bandStarts[b], to = b + 1 < bandStarts.size() ? bandStarts[b + 1] : pic.p.width;
        int complete = 0;
        bool ended = false;
        for (int r = 0; r < pic.p.height; ++r) {
            int done = 0;
            for (int c = from; c < to; ++c) done += pic.at(c, r) != kSentinel;
            EXPECT_TRUE(done == 0 || done == to - from) << "band " << b << " row " << r;
            if (done == 0) ended = true;
            else EXPECT_FALSE(ended) << "band " << b << " row " << r << " after an untouched row";
            if (done && !ended) ++complete;
        }
        fewest = std::min(fewest, complete);
    }
    return fewest;
}
}  // namespace

TEST_F(RenderTest, AComponentCancelsAtAKnownRow) {
    TestWorld w;
    init_world(w.get());
    add(w.get(), kF21, 1, 0, eval_stopper);
    KV_SetRenderBands(4);
    Picture pic(64, 40, 32);
    renderjob jobs[kRenderJobs] = {};
    SetUpRender(w.get(), &jobs[0], nullptr, nullptr, nullptr);
    jobs[0].picture = &pic.p;
    jobs[0].xStep = jobs[0].yStep = 0.5;
    jobs[0].yOrigin = 0.0;
    gStopRow = 6;
    gStopY = -3.0;  // row 6
    const int result = KV_MultiProcRender(jobs, 0);
    gStopRow = -1;
    EXPECT_NE(result, kRenderFinished);
    const std::vector<uint8_t> after = pic.bytes();
    const int fewest = check_rows_complete_or_untouched(pic, {0, 16, 32, 48});
    EXPECT_LT(fewest, 40);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(pic.bytes(), after);  // nothing changes after return
}

TEST_F(RenderTest, AnotherThreadCancels) {
    TestWorld w;
    init_world(w.get());
    add(w.get(), kF21, 1, 0, eval_stopper);
    KV_SetRenderBands(3);
    Picture pic(300, 2000, 32);
    gStarted.store(0);
    // The canceller waits for the render's first row, which waits for it.
    gHoldUntilCancelled.store(true);
    std::thread canceller([] {
        while (!gStarted.load()) std::this_thread::yield();
        gAppInfos.abortWord.store(1);
    });
    const int result = render(w.get(), &pic.p, 0);
    canceller.join();
    gHoldUntilCancelled.store(false);
    EXPECT_NE(result, kRenderFinished);
    check_rows_complete_or_untouched(pic, {0, 100, 200});
    EXPECT_EQ(pic.at(0, 1999), kSentinel);
}

TEST_F(RenderTest, BandZeroShowsProgressEvery128Rows) {
    for (int bands : {1, 4}) {
        for (unsigned rows : {127u, 128u}) {
            TestWorld w;
            build_pattern_tree(w.get());
            KV_SetRenderBands(bands);
            Picture pic(bands == 1 ? 8 : 32, rows, 32);
            CairoProbe probe(8, 8, 0xFF000000u);
            RenderTarget target{probe.cr};
            const Rect dest{0, 0, 8, 8};
            renderjob jobs[kRenderJobs] = {};
            SetUpRender(w.get(), &jobs[0], &target, &dest, nullptr);
            jobs[0].picture = &pic.p;
            findRenderMetrics(&jobs[0], 1);
            ASSERT_EQ(KV_MultiProcRender(jobs, 0), kRenderFinished);
            // With several workers: once 128 rows are finished in every band.
            EXPECT_EQ(probe.at(3, 3) != 0xFF000000u, rows == 128u) << rows << " rows, bands " << bands;
        }
    }
}

namespace {
std::vector<int> gCheckedRows;
int gAbortAtCall = -1;
// Records the progress rows it is called with; sets the abort word on call gAbortAtCall.
std::atomic<bool> gCallerChecked{false};
int recording_check(renderjob*, int row) {
    gCheckedRows.push_back(row);
    if (int(gCheckedRows.size()) - 1 == gAbortAtCall) gAppInfos.abortWord.store(1);
    gCallerChecked.store(true);
    return 0;
}

// Waits until flag is set: a worker held back this way lets another worker
// take its pieces first however loaded the machine. The minute only guards
// against a flag that is never set (the step it waits for never came): the
// test then fails saying so, and no later hold waits again.
std::atomic<bool> gHoldRanOut{false};
void hold_until(const std::atomic<bool>& flag) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!flag.load() && !gHoldRanOut.load()) {
        if (std::chrono::steady_clock::now() > until) {
            if (!gHoldRanOut.exchange(true))
                ADD_FAILURE() << "a worker held back for a minute and the step it waited for never came";
            return;
        }
        std::this_thread::yield();
    }
}

// The other workers hold their first pieces until the caller's worker has
// made its first check, so they cannot finish the whole picture before the
// abort it sets is seen.
std::thread::id gCallerThread;
void eval_after_first_check(gfunc* n, short lane) {
    if (std::this_thread::get_id() != gCallerThread) hold_until(gCallerChecked);
    eval_pattern(n, lane);
}

void build_gated_tree(sfuncSystem* w) {
    init_world(w);
    gfunc* a = add(w, kF11, 1, 0, eval_sum);
    gfunc* b = add(w, kF21, 1, 0, eval_after_first_check);
    add(w, kF21, 2, 1, eval_pattern, 1, a, b);
}
}  // namespace

namespace {
// The keyboard check of a real render; the other workers start their pieces
// only once it has run, so a loaded machine cannot let them finish the
// picture before the caller's worker reads the keys.
int escape_check_then_release(renderjob* job, int row) {
    const int stop = KVeventabort(job, row);
    gCallerChecked.store(true);
    return stop;
}
}  // namespace

TEST_F(RenderTest, EscapeStopsAnAntialiasedRenderCommandAloneDoesNot) {
    struct Case { std::vector<short> keys; bool active; bool stops; };
    const Case cases[] = {
        {{kKeyEscape}, true, true},
        {{kKeyCommand, kKeyPeriod}, true, true},
        {{kKeyCommand}, true, false},
        {{kKeyEscape}, false, false},  // another program is in front
    };
    for (const Case& c : cases) {
        TestWorld w;
        build_gated_tree(w.get());
        KV_SetRenderBands(2);
        gCallerChecked.store(false);
        gCallerThread = std::this_thread::get_id();
        Picture pic(64, 200, 32);
        std::memset(gAppInfos.keys, 0, sizeof gAppInfos.keys);
        for (short k : c.keys) gAppInfos.keys[k] = 1;
        gAppInfos.appActive = c.active;
        const int result = render(w.get(), &pic.p, 1, {}, escape_check_then_release);
        if (c.stops) {
            EXPECT_EQ(result, 1);
            const int fewest = check_rows_complete_or_untouched(pic, {0, 32});
            EXPECT_LE(fewest, 64);
            EXPECT_EQ(pic.at(0, 199), kSentinel);
        } else {
            EXPECT_EQ(result, kRenderFinished);
            EXPECT_NE(pic.at(63, 199), kSentinel);
        }
    }
}

TEST_F(RenderTest, EveryWorkerReportsProgressAndStops) {
    struct Mode { const char* name; int depth; int antialias; };
    const Mode modes[] = {{"plain", 32, 0}, {"antialiased", 32, 1}, {"heights", 16, 1}};
    for (const Mode& m : modes) {
        TestWorld w;
        build_pattern_tree(w.get());
        for (int bands : {1, 3, 8}) {
            KV_SetRenderBands(bands);
            Picture pic(40, 200, m.depth);
            gCheckedRows.clear();
            gAbortAtCall = -1;
            ASSERT_EQ(render(w.get(), &pic.p, m.antialias, {}, recording_check), kRenderFinished);
            // The rows' worth of pieces done: 1, 65, 129, ... in order, some skipped
            // when other workers ran ahead (a small picture may even be done by
            // them before the caller's worker starts); one worker reports every one.
            for (size_t i = 0; i < gCheckedRows.size(); ++i) {
                EXPECT_EQ(gCheckedRows[i] % 64, 1) << m.name << " " << bands;
                if (i) {
                    EXPECT_GT(gCheckedRows[i], gCheckedRows[i - 1]) << m.name << " " << bands;
                }
            }
            if (!gCheckedRows.empty()) {
                EXPECT_LE(gCheckedRows.back(), 200);
            }
            if (bands == 1) {
                EXPECT_EQ(gCheckedRows, (std::vector<int>{1, 65, 129, 193})) << m.name;
            }

            // The check's abort word stops every worker within a row.
            TestWorld gated;
            build_gated_tree(gated.get());
            Picture stopped(40, 2000, m.depth);
            gCheckedRows.clear();
            gAbortAtCall = 0;
            gCallerChecked.store(false);
            gCallerThread = std::this_thread::get_id();
            EXPECT_EQ(render(gated.get(), &stopped.p, m.antialias, {}, recording_check), 1) << m.name << " " << bands;
            EXPECT_EQ(gCheckedRows.size(), 1u);
            if (m.depth == 32) {
                EXPECT_EQ(stopped.at(39, 1999), kSentinel) << m.name << " " << bands;
            } else {
                EXPECT_EQ(static_cast<const uint16_t*>(stopped.p.base)[size_t(stopped.p.width) * 2000 - 1], kSentinel16);
            }
        }
    }
    gAbortAtCall = -1;
}

namespace {
int gInnerResult = 0;
void eval_reenter(gfunc* n, short lane) {
    renderjob jobs[kRenderJobs] = {};
    Picture pic(8, 1, 32);
    jobs[0].world = n->world;
    jobs[0].picture = &pic.p;
    gInnerResult = KV_MultiProcRender(jobs, 0);
    eval_pattern(n, lane);
}
}  // namespace

TEST_F(RenderTest, ARenderDuringARenderIsRefused) {
    TestWorld w;
    init_world(w.get());
    add(w.get(), kF21, 1, 0, eval_reenter);
    KV_SetRenderBands(1);
    Picture pic(8, 1, 32);
    gInnerResult = 0;
    EXPECT_EQ(render(w.get(), &pic.p, 0), kRenderFinished);
    EXPECT_EQ(gInnerResult, kRenderRefused);
}

namespace {
bool refuse_odd_bands(std::thread* thread, renderjob* job) {
    if (job->bandIndex % 2) return false;
    *thread = std::thread(RTask, job);
    return true;
}
}  // namespace

TEST_F(RenderTest, BandsWhoseThreadCannotStartAreRenderedByTheOthers) {
    TestWorld w;
    init_world(w.get());
    add(w.get(), kF21, 1, 0, eval_counting);
    KV_SetRenderBands(4);
    Picture pic(64, 3, 32);
    std::fill(std::begin(gCalls), std::end(gCalls), 0);
    const BandStartProc saved = gStartBandThread;
    gStartBandThread = refuse_odd_bands;
    EXPECT_EQ(render(w.get(), &pic.p, 0), kRenderFinished);
    gStartBandThread = saved;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_NE(pic.at(x, y), kSentinel);
    // Every block once, only in the lanes of the workers that run.
    EXPECT_EQ(gCalls[0] + gCalls[2], 4 * 3 * 2);
    EXPECT_EQ(gCalls[1], 0);
    EXPECT_EQ(gCalls[3], 0);
}

namespace {
// The kernel's thread of each lane in the last render. The caller's lane
// holds back until lane 1 has run, so the other worker always takes a piece.
pid_t gLaneThread[kLanes];
std::atomic<bool> gLaneOneRan{false};
void eval_recording_thread(gfunc* n, short lane) {
    gLaneThread[lane] = gettid();
    if (lane == 1) gLaneOneRan.store(true);
    if (lane == 0) hold_until(gLaneOneRan);
    eval_pattern(n, lane);
}
}  // namespace

// A worker's thread is started once, not for every picture: the second
// render's band 1 runs on the same kernel thread as the first's.
TEST_F(RenderTest, BandWorkersAreKeptBetweenRenders) {
    TestWorld w;
    init_world(w.get());
    add(w.get(), kF21, 1, 0, eval_recording_thread);
    KV_SetRenderBands(2);
    pid_t first = 0;
    for (int pass = 0; pass < 2; ++pass) {
        Picture pic(64, 8, 32);
        std::fill(std::begin(gLaneThread), std::end(gLaneThread), 0);
        gLaneOneRan.store(false);
        ASSERT_EQ(render(w.get(), &pic.p, 0), kRenderFinished);
        if (gLaneThread[0]) {
            EXPECT_EQ(gLaneThread[0], gettid());
        }
        ASSERT_NE(gLaneThread[1], 0);
        EXPECT_NE(gLaneThread[1], gettid());
        if (pass == 0) {
            first = gLaneThread[1];
        } else {
            EXPECT_EQ(gLaneThread[1], first);
        }
    }
}

TEST_F(RenderTest, BandCountsAreClamped) {
    KV_SetRenderBands(0);
    EXPECT_EQ(KV_RenderBands(), 1);
    KV_SetRenderBands(12);
    EXPECT_EQ(KV_RenderBands(), 8);
}

TEST_F(RenderTest, MetricsOnATableOfSizes) {
    struct Case { unsigned w, h; double step, xo, yo; };
    const Case cases[] = {
        {200, 100, 2 * M_PI / 100, -2 * M_PI, M_PI},
        {100, 200, 2 * M_PI / 100, -M_PI, 2 * M_PI},
        {64, 64, 2 * M_PI / 64, -M_PI, M_PI},
    };
    for (const Case& c : cases) {
        TestWorld w;
        build_pattern_tree(w.get());
        AccessPix p{};
        p.width = uint16_t(c.w);
        p.height = uint16_t(c.h);
        renderjob job{};
        job.world = w.get();
        job.picture = &p;
        w->pixelAspect = 3.0;
        findRenderMetrics(&job, 2);
        EXPECT_DOUBLE_EQ(job.xStep, c.step);
        EXPECT_DOUBLE_EQ(job.yStep, c.step);
        EXPECT_DOUBLE_EQ(job.xOrigin, c.xo);
        EXPECT_DOUBLE_EQ(job.yOrigin, c.yo);
        EXPECT_EQ(w->pixelAspect, 1.0);
        EXPECT_DOUBLE_EQ(w->lanes[7].pixelScale, 2.0 * c.h / (2 * M_PI));
    }
    struct Movie { VideoFrameFormat f; int w, h; double aspect, xs, ys; };
    const Movie movies[] = {
        {{640, 480, 720, 480}, 720, 480, 720.0 / 640, 2 * M_PI / 480 * 640 / 720, 2 * M_PI / 480},
        {{100, 100, 100, 100}, 50, 25, 1.0, 2 * M_PI / 50, 2 * M_PI / 25},
    };
    for (const Movie& m : movies) {
        TestWorld w;
        build_pattern_tree(w.get());
        renderjob job{};
        job.world = w.get();
        MapRenderMetrics(&job, &m.f, m.w, m.h);
        EXPECT_DOUBLE_EQ(w->pixelAspect, m.aspect);
        EXPECT_DOUBLE_EQ(job.xStep, m.xs);
        EXPECT_DOUBLE_EQ(job.yStep, m.ys);
        EXPECT_DOUBLE_EQ(w->lanes[0].pixelScale, m.h / (2 * M_PI));
    }
    // A zero-size format maps nothing.
    TestWorld w;
    build_pattern_tree(w.get());
    renderjob job{};
    job.world = w.get();
    job.xStep = 7.0;
    const VideoFrameFormat empty{0, 480, 720, 480};
    MapRenderMetrics(&job, &empty, 720, 480);
    EXPECT_EQ(job.xStep, 7.0);
}

namespace {
// A millisecond a block: a render of minutes for a deadline of milliseconds.
void eval_slow(gfunc* n, short lane) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    eval_pattern(n, lane);
}
}  // namespace

TEST_F(RenderTest, ADeadlineStopsEveryRenderPathAsAnAbortDoes) {
    struct Case {
        int depth, antialias, bands;
    } cases[] = {{32, 0, 1}, {32, 0, 4}, {32, 1, 1}, {32, 1, 4}, {16, 0, 1}, {16, 0, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " bits, antialias " + std::to_string(c.antialias) + ", " +
                     std::to_string(c.bands) + " bands");
        TestWorld w;
        init_world(w.get());
        add(w.get(), kF21, 1, 0, eval_slow);
        KV_SetRenderBands(c.bands);
        Picture pic(64, 200, c.depth);
        renderjob jobs[kRenderJobs] = {};
        SetUpRender(w.get(), &jobs[0], nullptr, nullptr, nullptr);
        jobs[0].picture = &pic.p;
        jobs[0].xStep = jobs[0].yStep = 0.5;
        KV_SetRenderDeadline(&jobs[0], 0.02);
        KV_clear_error();
        EXPECT_EQ(KV_MultiProcRender(jobs, c.antialias), kRenderDeadlinePassed);
        // The unwritten last row below shows the stop: a render that never
        // looked at its deadline would have written it.
        EXPECT_EQ(KV_last_error(), "stopped: the picture took longer than 0.02 s");
        EXPECT_EQ(gAppInfos.abortWord.load(), kRenderDeadlinePassed);
        // Every band stopped long before its last row.
        const uint8_t* last = static_cast<const uint8_t*>(pic.p.base) + size_t(pic.p.rowBytes) * 199;
        for (int x = 0; x < 64; ++x) {
            if (c.depth == 32) ASSERT_EQ(reinterpret_cast<const uint32_t*>(last)[x], kSentinel) << x;
            else ASSERT_EQ(reinterpret_cast<const uint16_t*>(last)[x], kSentinel16) << x;
        }
    }
}

TEST_F(RenderTest, AFarDeadlineChangesNothingAndCanBeRemoved) {
    TestWorld w;
    build_pattern_tree(w.get());
    KV_SetRenderBands(3);
    renderjob jobs[kRenderJobs] = {};
    // Supersampled, and plain with a last block cut short: without a deadline
    // the plain rows take their whole blocks in one call, with one block by block.
    struct Case { int antialias; unsigned width; };
    for (const Case c : {Case{1, 48}, Case{0, 53}}) {
        Picture plain(c.width, 20, 32), timed(c.width, 20, 32);
        ASSERT_EQ(render(w.get(), &plain.p, c.antialias), kRenderFinished);
        SetUpRender(w.get(), &jobs[0], nullptr, nullptr, nullptr);
        jobs[0].picture = &timed.p;
        findRenderMetrics(&jobs[0], 1);
        w->structureChanged = 1;
        KV_SetRenderDeadline(&jobs[0], 3600);
        EXPECT_EQ(jobs[0].deadlineSeconds, 3600);
        ASSERT_EQ(KV_MultiProcRender(jobs, c.antialias), kRenderFinished);
        EXPECT_EQ(timed.bytes(), plain.bytes()) << "antialias " << c.antialias;
    }
    for (double none : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
        KV_SetRenderDeadline(&jobs[0], 3600);
        KV_SetRenderDeadline(&jobs[0], none);
        EXPECT_EQ(jobs[0].deadline, std::chrono::steady_clock::time_point{}) << none;
    }
}

namespace {

std::vector<int> gBlockRows;
int stop_at_first_check(renderjob*, int row) {
    gBlockRows.push_back(row);
    gAppInfos.abortWord.store(1);
    return 1;
}
int never_stop(renderjob*, int) { return 0; }

int render_with_block_checks(sfuncSystem* w, AccessPix* p, int antialias, bool blockChecks, AbortCheckProc check) {
    renderjob jobs[kRenderJobs] = {};
    SetUpRender(w, &jobs[0], nullptr, nullptr, check);
    jobs[0].picture = p;
    jobs[0].blockChecks = blockChecks;
    findRenderMetrics(&jobs[0], 1);
    w->structureChanged = 1;
    return KV_MultiProcRender(jobs, antialias);
}

}  // namespace

// With block checks the caller's worker is asked between blocks, so a row
// whose blocks take long stops within it; without them the first check
// comes only after the row.
TEST_F(RenderTest, BlockChecksStopWithinARow) {
    struct Case { bool blockChecks; bool rowFinished; };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.blockChecks);
        TestWorld w;
        init_world(w.get());
        add(w.get(), kF21, 1, 0, eval_slow);
        KV_SetRenderBands(1);
        // A row of 256 blocks (eval_slow) takes a quarter of a second.
        Picture pic(2048, 4, 32);
        gBlockRows.clear();
        EXPECT_EQ(render_with_block_checks(w.get(), &pic.p, 0, c.blockChecks, stop_at_first_check), 1);
        ASSERT_FALSE(gBlockRows.empty());
        EXPECT_EQ(gBlockRows.front(), c.blockChecks ? kCheckBetweenBlocks : 1);
        EXPECT_EQ(pic.at(2047, 0) != kSentinel, c.rowFinished);
        EXPECT_EQ(pic.at(0, 3), kSentinel);
    }
}

// Every worker stops between blocks once the abort word is set: the rows
// after the ones being worked on stay untouched.
TEST_F(RenderTest, BlockChecksStopEveryWorker) {
    TestWorld w;
    init_world(w.get());
    add(w.get(), kF21, 1, 0, eval_slow);
    KV_SetRenderBands(4);
    // Each band's row takes 8 ms (eval_slow), the picture half a second.
    Picture pic(256, 64, 32);
    gBlockRows.clear();
    EXPECT_EQ(render_with_block_checks(w.get(), &pic.p, 0, true, stop_at_first_check), 1);
    for (int x = 0; x < 256; ++x) ASSERT_EQ(pic.at(x, 63), kSentinel) << x;
}

// Block checks change where the render may stop, never the picture.
TEST_F(RenderTest, BlockChecksKeepThePicture) {
    struct Mode { const char* name; int depth; int antialias; };
    for (const Mode& m : {Mode{"plain", 32, 0}, Mode{"antialiased", 32, 1}, Mode{"heights", 16, 1}}) {
        SCOPED_TRACE(m.name);
        TestWorld w;
        build_pattern_tree(w.get());
        KV_SetRenderBands(3);
        Picture plain(101, 70, m.depth), checked(101, 70, m.depth);
        ASSERT_EQ(render_with_block_checks(w.get(), &plain.p, m.antialias, false, nullptr), kRenderFinished);
        ASSERT_EQ(render_with_block_checks(w.get(), &checked.p, m.antialias, true, never_stop), kRenderFinished);
        EXPECT_EQ(plain.bytes(), checked.bytes());
    }
}

namespace {

// A holder's shape: each block runs an inner tree kNestedPasses times (a
// fifth of a millisecond a pass) and its value says whether every pass ran
// (4) or fewer (1).
constexpr int kNestedPasses = 1000;
std::atomic<int> gNestedPasses{0};
int gLanePasses[kLanes];
struct Nested {
    std::unique_ptr<smalltree> inner = std::make_unique<smalltree>();
    sfuncEvalList list{};
};
Nested* gNested = nullptr;
void eval_inner_pass(gfunc*, short lane) {
    ++gLanePasses[lane];
    gNestedPasses.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}
void eval_nesting(gfunc* n, short lane) {
    gLanePasses[lane] = 0;
    for (int r = 0; r < kNestedPasses; ++r) KV_run_evallist(gNested->inner.get(), &gNested->list, lane);
    for (double& v : n->lanes[lane].outputs[0]) v = gLanePasses[lane] == kNestedPasses ? 4.0 : 1.0;
}
int gPassesAtStop = -1;
// Stops the render once its workers are inside their first blocks, then
// counts the passes begun: every pass counted after that began after the
// stop (a count read before it would miss those the workers began while
// this thread waited to stop them).
int stop_within_the_blocks(renderjob*, int) {
    if (gAppInfos.abortWord.load() != 0) return 1;
    if (gNestedPasses.load() < 4) return 0;
    KV_StopRender();
    gPassesAtStop = gNestedPasses.load();
    return 1;
}

}  // namespace

// A stop asked while the workers are deep in blocks whose nested runs take
// a fifth of a second each (a holder's passes): an export's render, whose
// stopped picture is thrown away, ends each block at the pass it is in; a
// render that keeps what it had rendered (the view's) finishes the blocks
// under way whole, and never keeps one cut short. Outside a render a word
// left set cuts nothing.
TEST_F(RenderTest, AnExportsStopEndsTheNestedRunsOfTheBlocksUnderWay) {
    struct Case { const char* name; int depth, antialias, bands; bool withinBlocks; };
    const Case cases[] = {{"export, plain, one band", 32, 0, 1, true},
                          {"export, plain, four bands", 32, 0, 4, true},
                          {"export, antialiased, four bands", 32, 1, 4, true},
                          {"export, heights, four bands", 16, 1, 4, true},
                          {"view, plain, four bands", 32, 0, 4, false},
                          {"view, heights, one band", 16, 1, 1, false}};
    Nested nested;
    add(nested.inner.get(), kF21, 1, 0, eval_inner_pass);
    nested.list.count = 1;
    gNested = &nested;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        init_world(w.get());
        gfunc* constant = add(w.get(), kF21, 1, 0, eval_constant);
        constant->params[0] = 4.0;
        KV_SetRenderBands(c.bands);
        Picture whole(64, 8, c.depth), stopped(64, 8, c.depth);
        const auto render_watched = [&](Picture* p, AbortCheckProc check) {
            renderjob jobs[kRenderJobs] = {};
            SetUpRender(w.get(), &jobs[0], nullptr, nullptr, check);
            jobs[0].picture = &p->p;
            jobs[0].blockChecks = true;
            jobs[0].stopWithinBlocks = c.withinBlocks;
            findRenderMetrics(&jobs[0], 1);
            w->structureChanged = 1;
            return KV_MultiProcRender(jobs, c.antialias);
        };
        ASSERT_EQ(render_watched(&whole, never_stop), kRenderFinished);
        constant->eval = eval_nesting;
        gNestedPasses.store(0);
        gPassesAtStop = -1;
        EXPECT_EQ(render_watched(&stopped, stop_within_the_blocks), 1);
        ASSERT_GE(gPassesAtStop, 4);
        const int after = gNestedPasses.load() - gPassesAtStop;
        if (c.withinBlocks) {
            // At most the pass each worker was in when the stop came.
            EXPECT_LE(after, c.bands);
            continue;
        }
        // The blocks under way ran on to their last pass.
        EXPECT_GT(after, kNestedPasses - gPassesAtStop - c.bands);
        const std::vector<uint8_t> a = whole.bytes(), b = stopped.bytes();
        Picture untouched(64, 8, c.depth);
        const std::vector<uint8_t> none = untouched.bytes();
        const size_t pixel = size_t(c.depth / 8);
        int cutShort = 0;
        for (size_t k = 0; k < b.size(); k += pixel)
            cutShort += !std::equal(&b[k], &b[k] + pixel, &a[k]) && !std::equal(&b[k], &b[k] + pixel, &none[k]);
        EXPECT_EQ(cutShort, 0) << "pixels of blocks cut short were kept";
    }
    // The word left set by the last render: an evaluation outside a render
    // runs every pass.
    ASSERT_NE(gAppInfos.abortWord.load(), 0);
    TestWorld w;
    init_world(w.get());
    gfunc* n = add(w.get(), kF21, 1, 0, eval_nesting);
    eval_nesting(n, 0);
    EXPECT_EQ(gLanePasses[0], kNestedPasses);
    gNested = nullptr;
}

// Between blocks Escape is tested on every check, not only on the rows
// with row mod 16 = 1.
TEST_F(RenderTest, TheEscapeCheckTestsEveryCheckBetweenBlocks) {
    struct Case { int row; bool tested; };
    gAppInfos.appActive = 1;
    gAppInfos.keys[kKeyEscape] = 1;
    for (const Case c : {Case{1, true}, Case{17, true}, Case{2, false}, Case{64, false}, Case{kCheckBetweenBlocks, true}}) {
        gAppInfos.abortWord.store(0);
        EXPECT_EQ(KVeventabort(nullptr, c.row), c.tested ? 1 : 0) << c.row;
        EXPECT_EQ(gAppInfos.abortWord.load(), c.tested ? 1 : 0) << c.row;
    }
}

namespace {

// A picture too narrow to split renders in one band, whatever the bands
// set; the thumbnail's deadline shares its work seconds over the same count.
TEST(RenderBands, APictureTooNarrowToSplitRendersInOneBand) {
    const int kept = KV_RenderBands();
    KV_SetRenderBands(8);
    const struct {
        int width, bands;
    } rows[] = {{0, 1}, {1, 1}, {kMinSplitWidth - 1, 1}, {kMinSplitWidth, 8}, {4096, 8}};
    for (const auto& r : rows) EXPECT_EQ(KV_RenderBandsFor(r.width), r.bands) << r.width;
    KV_SetRenderBands(kept);
}

}  // namespace
