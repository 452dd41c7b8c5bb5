#include "editor/master_inputs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/analog_commands.h"
#include "editor/doc_files.h"
#include "editor/editor_prefs.h"
#include "engine/animation/animation_time.h"
#include "engine/core/world.h"
#include "media/audio_devices.h"
#include "media/sound_analysis.h"
#include "media/sound_runtime.h"
#include "media/tree_sound.h"
#include "platform/app_infos.h"
#include "platform/byte_stream.h"
#include "platform/millisecond_clock.h"
#include "platform/numeric.h"

namespace {

// Where the live-input device and its first channel lie in the render settings.
constexpr size_t kLiveDevice = 156;
// The analysis smoothing and gain, read as stored: the sound settings' own
// reader would put other defaults in place of values that are not finite.
constexpr size_t kSmoothing = kRenderSoundSettings + 72, kGain = kRenderSoundSettings + 80;
constexpr int kWindowStep = 512;
// The gain a broken preferences file falls back on (the dialog shows it as 100).
constexpr double kUnsetGain = 0.009765625;
constexpr long kStopTicks = 3;

bool audio_mode(const sfuncSystem* world) { return world && world->masterInputMode == 1; }

IBAUgraph* graph_of(sfuncSystem* world) {
    return world->audioGraph ? static_cast<IBAUgraph*>(world->audioGraph) : gIBAUgraphPeek;
}

// The document's sound from its start to its end, in milliseconds: the part
// of a sound file the animation uses, a sound tree over the animation.
double whole_sound_ms(const sfuncSystem* world, const IBAUgraph* graph) {
    if (graph->sourceMode > 1 && graph->soundFileFlag && graph->sourceInfos.rate > 0)
        return 1000.0 * sound_file_used_seconds(graph->sourceInfos.length / graph->sourceInfos.rate,
                                                animation_seconds(world->anim));
    const double rate = gAppInfos.sampleRate;
    return rate > 0 ? graph->length / (rate / 1000.0) : 0.0;
}

void window_values(const float* left, const float* right, double gain, double values[4]) {
    double bands[2 * kSoundBands] = {};
    doSoundRecord_OctavesBands(bands, left, right, 2);
    ConvertTo4Analysis(bands, values, gain);
}

double stored_double(size_t offset) {
    ByteReader in(gPrefs.renderSettings + offset, 8);
    return in.f64();
}

void store_double(size_t offset, double v) {
    ByteWriter out;
    out.f64(v);
    std::memcpy(gPrefs.renderSettings + offset, out.data().data(), 8);
}

}  // namespace

double prefs_audio_smoothing() {
    const double s = stored_double(kSmoothing);
    return std::isfinite(s) ? std::clamp(s, 0.0, 1.0) : 0.0;
}

double prefs_audio_gain() {
    const double g = stored_double(kGain);
    return std::isfinite(g) ? g : kUnsetGain;
}

void set_prefs_audio_smoothing(double s) { store_double(kSmoothing, s); }

void set_prefs_audio_gain(double g) { store_double(kGain, g); }

int16_t prefs_audio_source() { return prefs_load_sound_with_document() ? 1 : 0; }

void mixed_sound_maxima(const float* left, const float* right, uint32_t count, double rate, double seconds,
                        bool exact, double gain, double maxima[4]) {
    std::fill(maxima, maxima + 4, 0.0);
    if (gfcostable[0] != 1.0) build_sound_tables();
    if (!left || !right || !(rate > 0)) return;
    const int64_t at = sat_trunc_i32(seconds * rate);
    const int64_t first = exact ? at : at - kWindowStep;
    const int64_t last = exact ? at : at + kWindowStep;
    for (int64_t p = first; p <= last; p += kWindowStep) {
        int64_t start = p;
        // The three windows fall on multiples of 512, the nearest one at or before p + 256.
        if (!exact) start = (p + kWindowStep / 2) >= 0 ? (p + kWindowStep / 2) / kWindowStep * kWindowStep
                                                      : -int64_t(kWindowStep);
        // A window that starts before the sound or runs past its end reads memory that is not the sound.
        if (start < 0 || start + kInputBlockFrames > int64_t(count)) continue;
        double values[4];
        window_values(left + start, right + start, gain, values);
        for (int b = 0; b < 4; ++b) maxima[b] = std::max(maxima[b], values[b]);
    }
}

void smooth_bands(sfuncSystem* world, const double target[4], double smoothing) {
    const double w = 1.0 - 0.975 * smoothing;
    for (int b = 0; b < 4; ++b) world->soundBands[b] += (target[b] - world->soundBands[b]) * w;
}

void KVAnim_StartMasterInputs(sfuncSystem* world, MovieRender* movie) {
    if (!audio_mode(world)) return;
    std::fill(world->soundBands, world->soundBands + 4, 0.0);
    IBAUgraph* graph = graph_of(world);
    if (prefs_audio_source() != 0) {
        if (!graph) return;
        if (!movie) graph->StartPlay(0.0, whole_sound_ms(world, graph));
        else if (graph->ready && (graph->memSize == 0 || graph->reRender.load())) {
            graph->MixToMemory(0.0, whole_sound_ms(world, graph));
            // The frames read the mix: it must be whole before the first.
            graph->waitTask();
        }
        return;
    }
    if (movie) return;
    ByteReader in(gPrefs.renderSettings + kLiveDevice, 6);
    const int32_t device = int32_t(in.u32());
    const int16_t channel = int16_t(in.u16());
    doSoundRecord_Start(device, std::max<int16_t>(channel, 0));
}

void KVAnim_readMasterInputs(sfuncSystem* world, double seconds, bool exact) {
    if (!audio_mode(world)) return;
    const double s = prefs_audio_smoothing(), g = prefs_audio_gain();
    if (prefs_audio_source() != 0) {
        IBAUgraph* graph = graph_of(world);
        if (!graph || graph->memSize == 0) return;
        double maxima[4];
        mixed_sound_maxima(graph->memLeft.get(), graph->memRight.get(), graph->memSize, gAppInfos.sampleRate, seconds,
                           exact, g, maxima);
        smooth_bands(world, maxima, s);
        return;
    }
    if (!gAnalysisPeek || !gAnalysisPeek->running.load()) return;
    double bands[2 * kSoundBands] = {};
    if (!read_sound_bands(bands)) return;
    double values[4];
    ConvertTo4Analysis(bands, values, g);
    smooth_bands(world, values, s);
}

void KVAnim_StopMasterInputs(sfuncSystem* world) {
    if (!audio_mode(world)) return;
    if (prefs_audio_source() != 0) {
        if (IBAUgraph* graph = graph_of(world)) graph->StopPlay();
        doDelay(kStopTicks);
        return;
    }
    doSoundRecord_stop();
}

void install_master_inputs() {
    gMasterInputHooks.start = [](sfuncSystem* world) { KVAnim_StartMasterInputs(world, nullptr); };
    gMasterInputHooks.stop = KVAnim_StopMasterInputs;
    gMasterInputHooks.read = [](sfuncSystem* world, double seconds) { KVAnim_readMasterInputs(world, seconds, false); };
}
