// The audio graph and the sound runtime: one stereo output stream whose
// callback writes silence and then lets the installed notification replace
// it, either with samples from two memory buffers that hold the whole sound
// (rendered ahead by a worker thread) or with a file being previewed. The
// same object holds the state of sound rendering, and for sound made from a
// tree the private copy of the world.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "media/audio_backend.h"
#include "media/sound_files.h"

class Edoc;
class ExportFeedback;
class ExportWritten;
struct sfuncSystem;
class IBAUgraph;
using KVSoundruntime = IBAUgraph;

// Produces the next frames into left and right and advances the render position.
using SoundRenderProc = void (*)(IBAUgraph* rt, long frames, float* left, float* right);

inline constexpr long kOutputSlice = 1024;      // frames per output callback
inline constexpr int kInterleaveFloats = 4096;  // 16 KB
inline constexpr int kRenderFloats = 2048;      // 8 KB: left, then right
// The longest sound mixed into memory: about 100 minutes at 44.1 kHz.
inline constexpr uint32_t kMaxMixSamples = uint32_t(1) << 28;
inline constexpr short kMessageNoSoundMemory = 14;

enum class SoundNotify : int { kNone = 0, kMemory = 1, kDisk = 2 };

// A single-producer single-consumer ring of stereo frames: the preview's wait
// loop fills it, the audio thread empties it, neither waits for the other.
class SoundRing {
public:
    static constexpr uint32_t kFrames = 16384;
    bool allocate();
    void reset();
    // Frames that fit / wait.
    uint32_t space() const;
    uint32_t pending() const;
    void push(const float* left, const float* right, uint32_t frames);
    uint32_t pop(float* left, float* right, uint32_t frames);
    std::atomic<bool> finished{false};  // the producer reached the end of the file

private:
    std::unique_ptr<float[]> left_, right_;
    std::atomic<uint64_t> head_{0}, tail_{0};
};

class IBAUgraph {
public:
    IBAUgraph();
    ~IBAUgraph();
    IBAUgraph(const IBAUgraph&) = delete;
    IBAUgraph& operator=(const IBAUgraph&) = delete;

    // Clears the record and keeps the output device (0 default); true. The
    // audio system is opened by the first RebuildGraph.
    bool Create(Edoc* window, const int32_t* device);
    // Opens the audio system the first time (said in an alert when it cannot
    // be used: nothing will play), then the output stream at the
    // application's rate.
    void RebuildGraph();
    void StartPlay(double fromms, double toms = 0);
    void StopPlay();
    void MixToMemory(double fromms, double toms);
    // Writes the sound from sample 0 (fromms has no lasting effect) to a new
    // file of the output record: AIFF 16-bit stereo at the application's rate
    // in the application's folder under `name` (when given) unless the save
    // dialog (ask) chooses otherwise. The feedback shows "Rendering Audio n";
    // its answer or an abort cancels the file. 1 when the file is in place,
    // told to `written` when given.
    int MixToFile(double fromms, const unsigned char* name, bool ask, ExportFeedback* feedback = nullptr,
                  ExportWritten* written = nullptr);
    void clearbuffers();
    // Modal preview of a sound file: returns when it ends or on a click.
    void PlayFile(sdDocInfos* s);
    void offline_startRender();
    void offline_endRender();
    // Stops the memory-mix worker when one runs and waits for it.
    void stopTask();
    // Waits for the memory-mix worker to finish its mix.
    void waitTask();
    bool taskRunning() const { return task_.joinable() && taskActive_.load(); }

    // The output callback (silence, then the notification), public for the back-ends' tests.
    static void output_callback(void* context, float* left, float* right, long frames);

    Edoc* window = nullptr;
    int32_t device = 0;
    bool graphMade = false;
    std::unique_ptr<AudioStream> output;
    std::atomic<SoundNotify> notify{SoundNotify::kNone};
    SoundRenderProc render = nullptr;
    std::atomic<uint32_t> renderPosition{0};
    std::atomic<uint32_t> playPosition{0};
    int16_t ratePending = 1;
    int16_t ready = 0;
    std::atomic<int16_t> playing{0};
    int16_t soundFileFlag = 0;
    int16_t asyncWrite = 0;
    std::atomic<int16_t> reRender{0};
    SoundFilePtr preview;  // the file being previewed
    SoundFilePtr source;   // the source sound, open while rendering
    AudioStreamDescription client{};
    sdDocInfos outputInfos{};
    sdDocInfos sourceInfos{};
    std::unique_ptr<float[]> interleave;    // kInterleaveFloats
    std::unique_ptr<float[]> renderBuffer;  // kRenderFloats
    std::atomic<uint32_t> endSample{0};
    std::unique_ptr<float[]> memLeft, memRight;
    uint32_t memSize = 0;  // floats in each memory buffer
    SoundRing ring;

    // Sound made from a tree.
    double phase = 0;
    double step = 0;
    uint32_t length = 0;
    int16_t sourceMode = 0;  // 0 none, 1 tree, 2 sound file
    int16_t pitchNote = 0;
    float work[2][kOutputSlice] = {};
    std::unique_ptr<sfuncSystem> privateWorld;

private:
    void run_task();
    void ensure_render_buffers();
    void open_source();
    std::thread task_;
    std::atomic<bool> taskActive_{false};
    std::atomic<bool> stop_{false};
};

// The runtime of the program (set by Create).
extern IBAUgraph* gIBAUgraphPeek;

// Render notifications, on the audio thread, after the silence is written.
void memplaycallbak(IBAUgraph* rt, long frames, float* left, float* right);
void diskplaycallbak(IBAUgraph* rt, long frames, float* left, float* right);

// Samples of a time in milliseconds at the application's rate, truncated;
// 0 for a negative or undefined time, capped at 32 bits.
uint32_t samples_of_ms(double ms);
