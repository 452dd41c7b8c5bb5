/*
 * Produces stereo samples either by evaluating a private copy of the world along a path through
 * its view or by reading a sound file. Korvane_SoundSetup copies the world and fixes length and
 * step, KV_soundprepare rewinds, and the render callback then splits each request into sub-blocks
 * that are evaluated eight samples at a time. Korvane_SoundLoad switches the same callback to a
 * file and starts the mix into memory. Position, phase and source mode live in the runtime, so the
 * mix worker is stopped before they or the private world are changed.
 */
#include "media/tree_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <numbers>
#include <string>

#include "colour/pixel_buffer.h"
#include "engine/animation/animation_time.h"
#include "engine/core/family_groups.h"
#include "engine/core/pm_input_services.h"
#include "engine/core/world.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/evaluation/block_evaluation.h"
#include "media/sound_files.h"
#include "platform/app_infos.h"
#include "platform/error_report.h"
#include "platform/file_refs.h"
#include "platform/mac_roman.h"
#include "platform/numeric.h"
#include "treefiles/document_file.h"
#include "platform/math_constants.h"

double gfsintable[kSoundTableSize];
double gfcostable[kSoundTableSize];

namespace {


// Output gains of the family groups.
constexpr double kGainOne = 0.0975;
// Halved and halved again as more outputs are combined into a sample. With kGainOne an output of
// 10 becomes 0.975, and beyond about 10.26 the sample is clipped.
constexpr double kGainThree = 0.04875;
constexpr double kGainFour = 0.024375;

// fDIRECTsound tests these groups from five outputs down to two, so a type that is in two of them
// is handled by the first; family 14 is therefore read like the five-output families.
constexpr FamilyGroup kFiveOutputSound = families_with_outputs(5) | family_bits({14});
constexpr FamilyGroup kFourOutputSound = families_with_outputs(4);
constexpr FamilyGroup kThreeOutputSound = families_with_outputs(3);
constexpr FamilyGroup kTwoOutputSound = families_with_outputs(2);

// Clipped to −1 … 1; not a number is silence, an empty sample full scale.
inline float clip(double v) {
    // Tested before the clamp, which would hand a NaN through unchanged; infinities do end up at
    // −1 or 1.
    if (!(v == v)) return 0.0f;
    return float(std::clamp(v, -1.0, 1.0));
}

double application_rate() { return gAppInfos.sampleRate; }

// The frame of the input slot's current picture, owned by the slot: the
// sound never shares a buffer that the main world rewrites.
void own_current_frame(PMinput* input) {
    AccessPix from = input->pix;
    // The slot still points at the main world's buffer after the copy. It is emptied without
    // freeing anything, and stays empty if the picture has no size or the allocation fails.
    input->pix.base = nullptr;
    input->pix.context = nullptr;
    input->kind = 0;
    if (!from.base || from.width == 0 || from.height == 0) return;
    AccessPix copy{};
    if (!QZ_AllocateRenderBuffer(&copy, from.width, from.height, from.depth)) return;
    // The two buffers may pad their rows differently, so rows are copied one by one and no longer
    // than the shorter row.
    const size_t rowBytes = size_t(std::min(copy.rowBytes, from.rowBytes));
    for (int y = 0; y < from.height; ++y)
        std::memcpy(static_cast<uint8_t*>(copy.base) + size_t(y) * size_t(copy.rowBytes),
                    static_cast<const uint8_t*>(from.base) + size_t(y) * size_t(from.rowBytes), rowBytes);
    copy.flip = from.flip;
    copy.alpha = from.alpha;
    copy.format = from.format;
    input->pix = copy;
    input->kind = kKindOwnedPicture;
}

// Fills n samples along the path from phase, eight at a time; the samples of
// a last partial block are taken from a scratch block, so nothing beyond n is
// written. Returns phase + n × step.
double fill_path(sfuncSystem* world, double step, double phase, long n, float* left, float* right) {
    // With n = 20 two whole blocks fill samples 0 to 15, and a third goes to the scratch block, of
    // which 4 samples are used.
    long i = 0;
    double at = phase;
    for (; i + kBlock <= n; i += kBlock) at = newsoundevaluate(world, step, at, left + i, right + i);
    if (i < n) {
        alignas(32) float l[kBlock], r[kBlock];
        newsoundevaluate(world, step, at, l, r);
        std::copy_n(l, n - i, left + i);
        std::copy_n(r, n - i, right + i);
    }
    // Computed from n, not from the evaluator's return value, which after a partial block would be
    // up to seven samples too far.
    return phase + double(n) * step;
}

// The frame may be fractional, since callers derive it from a sample position. The time is set
// before the parameter lists are worked out.
void set_time(sfuncSystem* world, double frame) {
    const short word = world->anim.mode;
    Anim_SetTime_fromframe(world, word != 0, frame);
    Anim_Paramlists(world, word, 1, kBlock, 0);
}

}  // namespace

// Entry 1024 is a quarter turn, so the sine there is 1. Entry 4096 would repeat entry 0 and is
// left out.
void build_sound_tables() {
    for (int k = 0; k < kSoundTableSize; ++k) {
        const double a = 2 * std::numbers::pi * k / kSoundTableSize;
        gfsintable[k] = std::sin(a);
        gfcostable[k] = std::cos(a);
    }
}

void sound_runtime_init(IBAUgraph* rt, Edoc* window, const int32_t* device) {
    if (!rt->privateWorld) rt->privateWorld = std::make_unique<sfuncSystem>();
    rt->Create(window, device);
    // Set after Create, which clears the record and would wipe them.
    rt->render = KV_soundCallback;
    rt->sourceMode = 0;
}

IBAUgraph* Korvane_SoundInit(Edoc* window, bool tables, const int32_t* device) {
    // Lives for the whole run, as the world it belongs to.
    auto* rt = new IBAUgraph;
    sound_runtime_init(rt, window, device);
    if (tables) build_sound_tables();
    if (gKorvaneWorld) {
        gKorvaneWorld->audioGraph = rt;
        gKorvaneWorld->soundRuntime = rt;
    }
    return rt;
}

void Korvane_SoundSetup(sfuncSystem* world, KVSoundruntime* rt, int16_t pitchNote) {
    // The private world is overwritten: no mix may be reading it.
    rt->stopTask();
    // This changes the caller's world, before the copy, so both agree. Zero settings become 1 only
    // when the mode is switched; a zero set later in mode 2 is kept.
    if (world->masterInputMode != 2) {
        world->masterInputMode = 2;
        for (int i = 1; i <= 5; ++i)
            if (world->masterSettings[i] == 0.0) world->masterSettings[i] = 1.0;
    }
    world->paramsChanged = 1;
    if (!rt->privateWorld) rt->privateWorld = std::make_unique<sfuncSystem>();
    sfuncSystem* copy = rt->privateWorld.get();
    arb_Clear(copy, 1, 1);
    arb_Copy(world, copy);
    // The copy ends before the block length, which the sound takes from the main world.
    copy->samplesPerCall = std::clamp<int32_t>(world->samplesPerCall, 0, kBlock);
    // Must follow arb_Copy, which brings in the slots that are replaced here.
    for (PMinput& input : copy->inputs)
        if (input.kind != 0) own_current_frame(&input);
    const double rate = application_rate();
    const AnimationRecord& anim = world->anim;
    double samples = 0;
    // 250 frames at 25 per second and 44100 Hz give 441000 samples. Without a usable frame rate
    // the length stays 0, and NewSoundprocStereo then delivers silence.
    if (anim.frameRate > 0 && std::isfinite(anim.frameRate)) samples = std::trunc(rate * anim.frameCount / anim.frameRate);
    const uint32_t length = samples > 0 ? uint32_t(std::min(samples, double(std::numeric_limits<uint32_t>::max()))) : 0;
    rt->length = length;
    rt->endSample.store(length);
    rt->pitchNote = pitchNote;
    // Note 0 is 110 Hz and each 12 notes double it. At 44100 Hz that is about 400.9 samples per
    // period, so a view 4 wide gives a step of about 0.00998: the phase covers the view's width
    // once per period.
    rt->step = (world->viewX1 - world->viewX0) / (rate / (std::exp(pitchNote * std::numbers::ln2 / 12) * 220 * 0.5));
    rt->sourceMode = 1;
    rt->reRender.store(1);
}

void KV_soundprepare(KVSoundruntime* rt) {
    rt->stopTask();
    sfuncSystem* world = rt->privateWorld.get();
    // Position and phase go back together: the animation time is taken from the one and the place
    // on the path from the other.
    rt->renderPosition.store(0);
    rt->phase = 0.0;
    if (!world) return;
    world->paramsChanged = 1;
    set_time(world, 0);
    if (world->anim.mode < 1) rt->reRender.store(1);
}

namespace {

// A document's sound file is held to the rules of its picture inputs: its
// stored name (the file's path below the folder) names a regular file inside
// the document's folder, found without a search of other folders; anything
// else is skipped with a message naming it.
bool resolve_in_folder(FSRef* file, const FSRef& folder) {
    // The slash keeps a sibling such as "/a/docs" from passing as a part of "/a/doc". For "/a/doc"
    // the file "/a/doc/snd/x.wav" is looked up as "snd/x.wav", while "/b/x.wav" is reduced to
    // "x.wav".
    const std::string prefix = folder.path + "/";
    const bool below = file->path.compare(0, prefix.size(), prefix) == 0;
    const std::string name =
        below ? file->path.substr(prefix.size()) : std::filesystem::path(file->path).filename().string();
    unsigned char stored[256];
    HFS_2_PSTRING(name, stored);
    frefinfos found{};
    // Cleared so that an empty error after a failed lookup means nothing has been reported yet;
    // only then is the general warning given. On failure *file is left as it was.
    KV_clear_error();
    if (!App_resolveSFile(&folder, stored, InputFileKind{kSoundTypes, ""}, &found)) {
        if (KV_last_error().empty())
            KV_report_warning("The sound file \"" + visible_name(name) + "\" cannot be found beside the document.");
        return false;
    }
    *file = FSRef{frefinfos_path(&found)};
    return true;
}

// A length as a user reads it: "100 min", "2 min 5.5 s", "10 s".
std::string length_text(double seconds) {
    // Rounding to tenths comes before the split into minutes: 59.96 s becomes 600 tenths and reads
    // "1 min", not "60 s".
    const double tenths = std::round(seconds * 10);
    const long minutes = long(tenths / 600);
    const double rest = (tenths - double(minutes) * 600) / 10;
    char s[32];
    std::snprintf(s, sizeof s, "%g s", rest);
    if (minutes == 0) return s;
    const std::string text = std::to_string(minutes) + " min";
    return rest > 0 ? text + " " + s : text;
}

}  // namespace

double sound_file_used_seconds(double fileSeconds, double animationSeconds) {
    // Written as a negation so that NaN also gives 0. A file of 900 s with no animation length
    // gives 600, a file of 5 s with an animation of 12 s gives 5.
    if (!(fileSeconds > 0)) return 0;
    const double wanted = animationSeconds > 0 ? std::min(animationSeconds, kMaxSoundFileSeconds) : kMaxSoundFileSeconds;
    return std::min(fileSeconds, wanted);
}

int Korvane_SoundLoad(KVSoundruntime* rt, FSRef* file, const FSRef* folder, double animationSeconds) {
    if (!file || file->path.empty()) return 0;
    if (folder && !folder->path.empty() && !resolve_in_folder(file, *folder)) return 0;
    // The worker must have ended before the source it may be reading is closed. The returns above
    // leave the runtime untouched; a failure from here on leaves it without an open source.
    rt->stopTask();
    rt->source.reset();
    sdDocInfos infos{};
    if (Get_SoundFileInfos(file, &infos, false) <= 0 || !(infos.rate > 0)) return 0;
    rt->sourceInfos = infos;
    rt->soundFileFlag = 1;
    rt->reRender.store(1);
    rt->sourceMode = 2;
    // Only the part that is played is mixed (the file is resampled as it is
    // read): a few bytes of silence may claim hours.
    const double fileSeconds = infos.length / infos.rate;
    const double used = sound_file_used_seconds(fileSeconds, animationSeconds);
    if (used < fileSeconds) {
        std::string name;
        PSTRING_2_HFS(infos.file.name, &name);
        // An animation of exactly 600 s or more is also reported as the bound, since both limits
        // then give the same used length.
        const bool bound = used >= kMaxSoundFileSeconds;
        KV_report_warning("The sound file \"" + visible_name(name) + "\" lasts " + length_text(fileSeconds) + ": only its first " +
                          length_text(used) + " are used, " +
                          (bound ? "the longest part of a sound file that is mixed." : "the length of the animation."));
    }
    // Comes last because the mix runs through the render callback, which needs the source mode and
    // the file's infos set above.
    rt->MixToMemory(0, used * 1000.0);
    return 1;
}

void KV_soundCallback(KVSoundruntime* rt, long frames, float* left, float* right) {
    if (frames <= 0) return;
    if (rt->sourceMode > 1) {
        const uint32_t at = rt->renderPosition.load(std::memory_order_relaxed);
        float* buffer = rt->interleave.get();
        bool read = false;
        const long n = std::min(frames, kSoundBlockFrames);
        if (rt->source && buffer) {
            // Cleared first, so frames the reader leaves unwritten are silent and do not repeat
            // the previous chunk.
            std::fill_n(buffer, kInterleaveFloats / 2, 0.0f);
            read = AUfile_loadchunk(rt->source.get(), &rt->sourceInfos, at, buffer, buffer + kInterleaveFloats / 2, n);
        }
        // Stereo frames lie as left, right pairs; a file with one channel is copied to both sides
        // below.
        if (read && rt->sourceInfos.channels > 1) {
            for (long i = 0; i < n; ++i) {
                left[i] = buffer[2 * i];
                right[i] = buffer[2 * i + 1];
            }
        } else if (read) {
            std::copy_n(buffer, n, left);
            std::copy_n(buffer, n, right);
        } else {
            std::fill_n(left, n, 0.0f);
            std::fill_n(right, n, 0.0f);
        }
        // The position moves on even when the read failed, so the result is silence in that place
        // and not a stalled sound.
        rt->renderPosition.store(at + uint32_t(frames), std::memory_order_relaxed);
        return;
    }
    // A request of 1024 frames becomes eight sub-blocks of 128, so animated parameters are updated
    // every 128 samples. The cap keeps n within kOutputSlice, the size of the work buffers.
    const long n = std::min(frames, 8 * kOutputSlice) / 8;
    for (int k = 0; k < 8; ++k) NewSoundprocStereo(rt, n, left + k * n, right + k * n);
}

// Each sub-block is rendered twice over the same stretch of path, with the parameters of the
// previous sub-block's time and with those of its own, and faded from the first to the second. A
// change of parameters therefore causes no step in the signal.
void NewSoundprocStereo(KVSoundruntime* rt, long n, float* left, float* right) {
    if (n <= 0) return;
    n = std::min(n, kOutputSlice);
    sfuncSystem* world = rt->privateWorld.get();
    const uint32_t p = rt->renderPosition.load(std::memory_order_relaxed);
    const uint32_t L = rt->length;
    // A path that cannot be travelled gives silence.
    const bool silent = !world || !std::isfinite(rt->step) || !std::isfinite(rt->phase);
    const double r = world && application_rate() > 0 ? world->anim.frameRate / application_rate() : 0;
    // At position 0 there is no earlier sub-block, so the sound fades in from silence.
    if (silent || p == 0 || p >= L) {
        std::fill_n(left, n, 0.0f);
        std::fill_n(right, n, 0.0f);
    } else {
        // At 25 frames per second and 44100 Hz, p = 1024 and n = 128 give frame 0.508 here and
        // 0.580 in the second pass. The phase returned by this pass is dropped, so both start at
        // the same point.
        set_time(world, double(int64_t(p) - n) * r);
        fill_path(world, rt->step, rt->phase, n, left, right);
    }
    float* wl = rt->work[0];
    float* wr = rt->work[1];
    // The sub-block that reaches the end gets silence as its second half and so fades out. The sum
    // is taken in 64 bits because a position near the 32-bit limit would wrap.
    if (!silent && uint64_t(p) + uint64_t(n) < L) {
        set_time(world, double(p) * r);
        rt->phase = fill_path(world, rt->step, rt->phase, n, wl, wr);
    } else {
        std::fill_n(wl, n, 0.0f);
        std::fill_n(wr, n, 0.0f);
    }
    for (long i = 0; i < n; ++i) {
        const double t = double(i) / double(n);
        // The weight runs from 0 towards 1 with a flat slope at both ends; halfway t = 0.5 gives
        // 0.5.
        const double w = (3 - 2 * t) * t * t;
        left[i] = float(left[i] + w * (wl[i] - left[i]));
        right[i] = float(right[i] + w * (wr[i] - right[i]));
    }
    rt->renderPosition.store(p + uint32_t(n), std::memory_order_relaxed);
}

// Writes kBlock samples to each side whatever the caller needs, so both buffers must have that
// room. At phase 0 the circle, of radius π/2, starts at (cx + π/2, cy).
double newsoundevaluate(sfuncSystem* world, double step, double phase, float* left, float* right) {
    double* X = world->lanes[0].masterInputs[0];
    double* Y = world->lanes[0].masterInputs[1];
    const double cx = (world->viewX0 + world->viewX1) * 0.5;
    const double cy = (world->viewY0 + world->viewY1) * 0.5;
    const bool circle = world->soundPathMode == 0;
    for (int i = 0; i < kBlock; ++i) {
        if (circle) {
            X[i] = cx + kHalfPi * TableSin(&world->tables, phase + kHalfPi);
            Y[i] = cy + kHalfPi * TableSin(&world->tables, phase);
        } else {
            X[i] = world->viewX0 + phase;
            Y[i] = cy;
        }
        phase += step;
    }
    world->loopCounters[0] = 0;
    KV_tree_pass(world, 0);
    // Clamped so that an index out of range still names an element of the node array.
    const int master = std::clamp<int>(world->masterIndex, 0, kMaxNodes - 1);
    fDIRECTsound(&world->nodes[master], left, right);
    return phase;
}

// The number of outputs of the node's type decides which ones become left and right; a type in
// none of the groups gives output 1 on both sides.
void fDIRECTsound(gfunc* node, float* left, float* right) {
    const LaneSlot& s = node->lanes[0];
    const double* o1 = s.outputs[0];
    const double* o2 = s.outputs[1];
    const double* o3 = s.outputs[2];
    const double* o4 = s.outputs[3];
    const int16_t type = node->type;
    if (in_group(kFiveOutputSound, type)) {
        for (int k = 0; k < kBlock; ++k) {
            left[k] = clip(o3[k] * kGainOne);
            right[k] = clip(o4[k] * kGainOne);
        }
    } else if (in_group(kFourOutputSound, type)) {
        for (int k = 0; k < kBlock; ++k) {
            // The difference of outputs 3 and 4 is taken from both sides: 20, 4, 6, 2 gives d = 4,
            // hence left 16 × 0.024375 = 0.39 and right 0.
            const double d = o3[k] - o4[k];
            left[k] = clip((o1[k] - d) * kGainFour);
            right[k] = clip((o2[k] - d) * kGainFour);
        }
    } else if (in_group(kThreeOutputSound, type)) {
        for (int k = 0; k < kBlock; ++k) {
            left[k] = clip((o1[k] - 0.75 * o3[k]) * kGainThree);
            right[k] = clip((o2[k] - 0.75 * o3[k]) * kGainThree);
        }
    } else if (in_group(kTwoOutputSound, type)) {
        for (int k = 0; k < kBlock; ++k) {
            left[k] = clip(o1[k] * kGainOne);
            right[k] = clip(o2[k] * kGainOne);
        }
    } else {
        for (int k = 0; k < kBlock; ++k) left[k] = right[k] = clip(o1[k] * kGainOne);
    }
}
