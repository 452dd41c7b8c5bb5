#include "media/sound_analysis.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "media/sound_runtime.h"
#include "media/tree_sound.h"
#include "platform/app_infos.h"
#include "platform/message_boxes.h"

SoundAnalysis* gAnalysisPeek = nullptr;

namespace {

// The input unit of live sound; one at a time.
AudioInputUnit gInputUnit;

constexpr int kBandReadAttempts = 1000;

// The bands are read without a lock: each double is written whole.
void store_band(double* at, double v) { std::atomic_ref<double>(*at).store(v, std::memory_order_relaxed); }

bool any_input_device() {
    std::vector<AudioDevice> list;
    if (audio_backend().devices(&list) != 0) return false;
    return std::any_of(list.begin(), list.end(), [](const AudioDevice& d) { return d.inputChannels > 0; });
}

}  // namespace

int initSoundRecord() {
    static SoundAnalysis record{};
    gAnalysisPeek = &record;
    for (int i = 0; i < kChannelMapEntries; ++i) record.setup.channelMap[i] = i;
    record.running.store(0);
    if (gfcostable[0] != 1.0) build_sound_tables();
    return 1;
}

void doSoundRecord_Start(int32_t device, long firstchannel) {
    if (!gAnalysisPeek) initSoundRecord();
    SoundAnalysis* a = gAnalysisPeek;
    a->running.store(0);
    DefaultAU_Record_Stop(&gInputUnit);
    // Without a device there is no live input; the program goes on without it.
    if (!CreateDefaultAU(&gInputUnit) || !any_input_device()) {
        alert_no_sound(audio_backend().failure());
        return;
    }
    RecordSetup& s = a->setup;
    const int32_t first = int32_t(std::clamp<long>(firstchannel, 0, kChannelMapEntries - 2));
    s.device = device;
    s.channelMap[0] = first;
    s.channelMap[1] = first + 1;
    std::fill(std::begin(a->values), std::end(a->values), 0.0);
    SetAudioFormat(&s.format, 4, 1, double(int32_t(std::clamp(gAppInfos.sampleRate, 0.0, 1e9))));
    s.buffers.count = 2;
    s.buffers.buffers[0] = {int32_t(s.format.channels), kInputBlockBytes, s.left};
    s.buffers.buffers[1] = {int32_t(s.format.channels), kInputBlockBytes, s.right};
    s.callback = MyRecordAnalysis;
    s.context = &s;
    if (DefaultAU_Record_Setup(&gInputUnit, &s, kInputBlockFrames, true) != 0) return;
    if (DefaultAU_Record_Start(&gInputUnit) == 0) a->running.store(1);
}

void doSoundRecord_stop() {
    if (gAnalysisPeek) gAnalysisPeek->running.store(0);
    DefaultAU_Record_Stop(&gInputUnit);
    // The graph is rebuilt before the next playback.
    if (gIBAUgraphPeek) gIBAUgraphPeek->ready = 0;
}

void MyRecordAnalysis(void* context, const float* const* channels, int count, long frames) {
    auto* s = static_cast<RecordSetup*>(context);
    if (frames <= 0 || count < 1 || !gAnalysisPeek) return;
    const long n = std::min<long>(frames, kInputBlockFrames);
    const int l = std::clamp(s->channelMap[0], 0, count - 1);
    const int r = std::clamp(s->channelMap[1], 0, count - 1);
    std::copy_n(channels[l], n, s->left);
    std::copy_n(channels[r], n, s->right);
    const short stereo = s->format.channels == 2 ? 2 : 1;
    double bands[2 * kSoundBands];
    doSoundRecord_OctavesBands(bands, s->left, stereo == 2 ? s->right : nullptr, stereo);
    publish_sound_bands(bands);
}

void publish_sound_bands(const double bands[2 * kSoundBands]) {
    if (!gAnalysisPeek) return;
    std::atomic<uint32_t>& version = gAnalysisPeek->bandsVersion;
    // Odd while the bands are written; the acquire keeps the writes after it.
    const uint32_t v = version.fetch_add(1, std::memory_order_acquire);
    for (int i = 0; i < 2 * kSoundBands; ++i) store_band(&gAnalysisPeek->bands[i], bands[i]);
    version.store(v + 2, std::memory_order_release);
}

void doSoundRecord_OctavesBands(double* bands, const float* left, const float* right, short channels) {
    const bool stereo = right && channels == 2;
    for (int k = 0; k < kSoundBands; ++k) {
        const int n = kInputBlockFrames >> k;
        const int step = 4 << k;
        double C = 0, S = 0;
        for (int i = 0; i < n; ++i) {
            const float x = stereo ? (left[i] + right[i]) * 0.5f : left[i];
            C += x * gfcostable[i * step];
            S += x * gfsintable[i * step];
        }
        const double gain = 6.5 * double(1 << k);
        store_band(&bands[2 * k], C * gain);
        store_band(&bands[2 * k + 1], S * gain);
    }
}

void ConvertTo4Analysis(const double* bands, double* values, double gain) {
    for (int j = 0; j < 4; ++j) {
        const double* b = bands + 4 * j;
        values[j] = gain * std::sqrt(b[0] * b[0] + b[1] * b[1] + 0.5 * (b[2] * b[2] + b[3] * b[3]));
    }
}

bool read_sound_bands(double out[2 * kSoundBands]) {
    if (!gAnalysisPeek) return false;
    std::atomic<uint32_t>& version = gAnalysisPeek->bandsVersion;
    // A block comes every 1,024 samples and is written in far less time:
    // a few tries find a quiet moment. Should none come, out is left as it was.
    double copy[2 * kSoundBands];
    for (int attempt = 0; attempt < kBandReadAttempts; ++attempt) {
        const uint32_t before = version.load(std::memory_order_acquire);
        for (int i = 0; i < 2 * kSoundBands; ++i)
            copy[i] = std::atomic_ref<double>(gAnalysisPeek->bands[i]).load(std::memory_order_relaxed);
        // The version read by a release read-modify-write, so that the copies
        // cannot move after it (a fence would do the same, but the thread
        // sanitizer does not follow fences).
        const uint32_t after = version.fetch_add(0, std::memory_order_release);
        if ((before & 1u) == 0 && after == before) {
            std::copy(copy, copy + 2 * kSoundBands, out);
            return true;
        }
        std::this_thread::yield();
    }
    return false;
}
