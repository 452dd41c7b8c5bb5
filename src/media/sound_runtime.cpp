#include "media/sound_runtime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "engine/core/pm_input_services.h"
#include "engine/core/world.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/evaluation/render_entry.h"
#include "media/audio_devices.h"
#include "platform/app_infos.h"
#include "platform/message_boxes.h"

IBAUgraph* gIBAUgraphPeek = nullptr;

namespace {

constexpr long kPreviewChunk = 1024;  // frames the preview loop reads at a time

double application_rate() { return gAppInfos.sampleRate; }

uint32_t samples_at(double samples) {
    if (!(samples > 0)) return 0;
    if (samples >= double(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
    return uint32_t(samples);
}

}  // namespace

uint32_t samples_of_ms(double ms) { return samples_at(ms * application_rate() / 1000.0); }

// ---- the ring ------------------------------------------------------------

bool SoundRing::allocate() {
    if (!left_) {
        left_.reset(new (std::nothrow) float[kFrames]);
        right_.reset(new (std::nothrow) float[kFrames]);
    }
    reset();
    return left_ && right_;
}

void SoundRing::reset() {
    head_.store(0);
    tail_.store(0);
    finished.store(false);
}

uint32_t SoundRing::pending() const { return uint32_t(head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire)); }
uint32_t SoundRing::space() const { return kFrames - pending(); }

void SoundRing::push(const float* left, const float* right, uint32_t frames) {
    const uint64_t head = head_.load(std::memory_order_relaxed);
    frames = std::min(frames, space());
    for (uint32_t i = 0; i < frames; ++i) {
        const uint32_t at = uint32_t((head + i) % kFrames);
        left_[at] = left[i];
        right_[at] = right[i];
    }
    head_.store(head + frames, std::memory_order_release);
}

uint32_t SoundRing::pop(float* left, float* right, uint32_t frames) {
    if (!left_) return 0;
    const uint64_t tail = tail_.load(std::memory_order_relaxed);
    frames = std::min(frames, uint32_t(head_.load(std::memory_order_acquire) - tail));
    for (uint32_t i = 0; i < frames; ++i) {
        const uint32_t at = uint32_t((tail + i) % kFrames);
        left[i] = left_[at];
        right[i] = right_[at];
    }
    tail_.store(tail + frames, std::memory_order_release);
    return frames;
}

// ---- notifications -------------------------------------------------------

void memplaycallbak(IBAUgraph* rt, long frames, float* left, float* right) {
    const uint32_t end = rt->endSample.load(std::memory_order_acquire);
    const uint32_t play = rt->playPosition.load(std::memory_order_relaxed);
    if (!rt->memLeft || play >= end || frames <= 0) return;
    const uint32_t n = uint32_t(std::min<int64_t>(frames, int64_t(end) - play));
    // The worker may still be writing further on: what it has not reached yet plays as silence.
    std::memcpy(left, rt->memLeft.get() + play, n * sizeof(float));
    std::memcpy(right, rt->memRight.get() + play, n * sizeof(float));
    // The position advances by the slice the output is set to, whatever was asked.
    rt->playPosition.store(play + uint32_t(kOutputSlice), std::memory_order_relaxed);
}

void diskplaycallbak(IBAUgraph* rt, long frames, float* left, float* right) {
    if (frames <= 0) return;
    const uint32_t got = rt->ring.pop(left, right, uint32_t(frames));
    if (got < uint32_t(frames) && rt->ring.finished.load(std::memory_order_acquire)) rt->playing.store(0);
    rt->renderPosition.fetch_add(uint32_t(frames), std::memory_order_relaxed);
}

void IBAUgraph::output_callback(void* context, float* left, float* right, long frames) {
    auto* rt = static_cast<IBAUgraph*>(context);
    std::fill_n(left, frames, 0.0f);
    std::fill_n(right, frames, 0.0f);
    switch (rt->notify.load(std::memory_order_acquire)) {
        case SoundNotify::kMemory: memplaycallbak(rt, frames, left, right); break;
        case SoundNotify::kDisk: diskplaycallbak(rt, frames, left, right); break;
        default: break;
    }
}

// ---- the graph -----------------------------------------------------------

IBAUgraph::IBAUgraph() = default;

IBAUgraph::~IBAUgraph() {
    stopTask();
    if (output) output->stop();
    output.reset();
    if (privateWorld) {
        // The private world owns its compiled-tree copies and input frames.
        arb_Clear(privateWorld.get(), 1, 1);
        for (PMinput& input : privateWorld->inputs) clear_PMinput(&input);
    }
    if (gIBAUgraphPeek == this) gIBAUgraphPeek = nullptr;
}

bool IBAUgraph::Create(Edoc* w, const int32_t* dev) {
    clearbuffers();
    output.reset();
    window = w;
    notify.store(SoundNotify::kNone);
    renderPosition.store(0);
    playPosition.store(0);
    ready = 0;
    soundFileFlag = 0;
    asyncWrite = 0;
    reRender.store(0);
    preview.reset();
    // The audio system is opened when a sound is first played, not here: a
    // run that plays none never loads or probes the sound libraries.
    graphMade = false;
    ratePending = 1;
    device = dev ? *dev : 0;
    gIBAUgraphPeek = this;
    return true;
}

void IBAUgraph::RebuildGraph() {
    if (output) output->stop();
    output.reset();
    ratePending = 0;  // the stream is opened at the application's rate
    playing.store(0);
    ready = 0;
    if (!graphMade) {
        const int status = audio_backend().initialise();
        graphMade = status == 0;
        if (!graphMade) {
            alert_no_sound(audio_backend().failure());
            return;
        }
    }
    int status = -1;
    output = audio_backend().openOutput(device, application_rate(), kOutputSlice, output_callback, this, &status);
    if (!output) {
        alert_no_sound(audio_backend().failure());
        return;
    }
    notify.store(SoundNotify::kMemory);
    ready = 1;
}

void IBAUgraph::stopTask() {
    if (!task_.joinable()) return;
    stop_.store(true);
    task_.join();
    stop_.store(false);
}

void IBAUgraph::waitTask() {
    if (task_.joinable()) task_.join();
}

void IBAUgraph::StartPlay(double fromms, double toms) {
    if (!ready) RebuildGraph();
    if (!ready) return;
    // A worker still mixing is stopped: a mix it leaves unfinished keeps the
    // re-render flag and is mixed again below.
    stopTask();
    if (reRender.load() || !memLeft) MixToMemory(fromms, toms);
    else renderPosition.store(samples_of_ms(fromms));
    if (memLeft) {
        playing.store(1);
        playPosition.store(samples_of_ms(fromms));
        // A stream that did not start (its device busy, its thread not run
        // in time on a loaded machine) is said; the play goes on silent.
        if (output && output->start() != 0) {
            playing.store(0);
            alert_no_sound(output->failure());
        }
    }
}

void IBAUgraph::StopPlay() {
    stopTask();
    if (output) output->stop();
    playing.store(0);
    preview.reset();
    source.reset();
}

void IBAUgraph::ensure_render_buffers() {
    if (!interleave) interleave.reset(new (std::nothrow) float[kInterleaveFloats]());
    if (!renderBuffer) renderBuffer.reset(new (std::nothrow) float[kRenderFloats]());
}

void IBAUgraph::open_source() {
    if (sourceMode > 1 && soundFileFlag && !source) source = AUlowfile_Open(&sourceInfos, application_rate());
}

void IBAUgraph::MixToMemory(double fromms, double toms) {
    if (!render) return;
    stopTask();
    // The buffers hold the sound from its start to the end time and one block
    // more, in whole blocks: rendering from a later time writes inside them.
    const uint32_t blocks = samples_at((samples_at(toms * application_rate() / 1000.0) + 1024.0) / 1024.0);
    const uint64_t end = uint64_t(blocks) * 1024u;
    if (memLeft && memSize >= end) {
        if (!reRender.load()) return;
    } else {
        // The audio thread reads the buffers: it must be done with them first.
        if (output) output->stop();
        playing.store(0);
        reRender.store(1);
        memLeft.reset();
        memRight.reset();
        memSize = 0;
        endSample.store(0);
        if (end <= kMaxMixSamples) {
            memLeft.reset(new (std::nothrow) float[size_t(end)]());
            memRight.reset(new (std::nothrow) float[size_t(end)]());
        }
        if (!memLeft || !memRight) {
            memLeft.reset();
            memRight.reset();
            do_AlertUser_dlog(kAlertLayout, kMessageNoSoundMemory, nullptr);
            return;
        }
        memSize = uint32_t(end);
    }
    endSample.store(uint32_t(end), std::memory_order_release);
    ensure_render_buffers();
    open_source();
    renderPosition.store(std::min(samples_of_ms(fromms), uint32_t(end)));
    taskActive_.store(true);
    task_ = std::thread([this] { run_task(); });
}

void IBAUgraph::run_task() {
    const uint32_t end = endSample.load();
    bool complete = true;
    for (;;) {
        const uint32_t pos = renderPosition.load(std::memory_order_relaxed);
        if (pos >= end) break;
        if (stop_.load(std::memory_order_relaxed)) {
            complete = false;
            break;
        }
        const long frames = long(std::min<uint32_t>(uint32_t(kOutputSlice), end - pos));
        render(this, frames, memLeft.get() + pos, memRight.get() + pos);
        // A callback that cannot advance (fewer frames than it works in) ends the mix.
        if (renderPosition.load(std::memory_order_relaxed) <= pos) break;
    }
    if (complete) reRender.store(0);
    source.reset();
    taskActive_.store(false);
}

void IBAUgraph::clearbuffers() {
    stopTask();
    if (output) output->stop();
    playing.store(0);
    interleave.reset();
    renderBuffer.reset();
    memLeft.reset();
    memRight.reset();
    memSize = 0;
    endSample.store(0);
    source.reset();
}

void IBAUgraph::PlayFile(sdDocInfos* s) {
    if (!ready) RebuildGraph();
    const SoundNotify kept = notify.load();
    stopTask();
    const int status = AUfile_OpenDual(s, &preview, double(samples_at(application_rate())));
    std::unique_ptr<float[]> chunk;
    if (status == 0 && preview && ring.allocate()) {
        chunk.reset(new (std::nothrow) float[size_t(kPreviewChunk) * 4]);
        if (!chunk) preview.reset();
    } else {
        preview.reset();
    }
    const int channels = std::max<int>(s->channels, 1);
    int64_t read = 0;
    // Reads what fits into the ring; marks the ring finished at the end of the file.
    auto fill = [&] {
        if (!preview || ring.finished.load()) return;
        while (ring.space() >= uint32_t(kPreviewChunk)) {
            float* frames = chunk.get();
            float* left = frames + kPreviewChunk * 2;
            float* right = left + kPreviewChunk;
            const long got = read_sound_frames(preview.get(), read, frames, kPreviewChunk);
            if (got <= 0) {
                ring.finished.store(true);
                return;
            }
            for (long i = 0; i < got; ++i) {
                left[i] = frames[i * channels];
                right[i] = frames[i * channels + (channels > 1 ? 1 : 0)];
            }
            ring.push(left, right, uint32_t(got));
            read += got;
        }
    };
    if (preview) {
        if (output) output->stop();
        notify.store(SoundNotify::kDisk);
        if (ready) {
            renderPosition.store(0);
            fill();
            playing.store(1);
            if (output->start() != 0) {
                playing.store(0);
                alert_no_sound(output->failure());
            }
        }
    }
    auto button = [] { return gMouseButtonDown && gMouseButtonDown(); };
    while (button()) {
        if (!playing.load()) break;
        fill();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    while (playing.load() && !button()) {
        fill();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (output) output->stop();
    playing.store(0);
    preview.reset();
    source.reset();
    if (kept != SoundNotify::kNone) notify.store(kept);
}

void IBAUgraph::offline_startRender() {
    // A mix still running would move the render position and read the
    // source beside this render: it is stopped first, as everywhere else.
    stopTask();
    ensure_render_buffers();
    open_source();
    renderPosition.store(0);
}

void IBAUgraph::offline_endRender() { source.reset(); }
