// The audio back-end over PortAudio: device index + 1 is the device id, and
// every stream carries non-interleaved 32-bit floats.
//
// PortAudio is loaded when sound is first asked for, never at start: a run
// that plays no sound loads no sound library. Its start probes every host
// API; JACK's is asked only where a JACK server answers (jack_guard.cpp).
#include <dlfcn.h>
#include <portaudio.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include "media/audio_backend.h"

namespace {

constexpr const char* kPortAudioLibrary = "libportaudio.so.2";

// PortAudio's functions, from the library loaded on demand: each name here
// is the library's with its "Pa_" left off.
#define KORVANE_PORTAUDIO_FUNCTIONS(F)                                                                      \
    F(Initialize) F(GetDeviceCount) F(GetDeviceInfo) F(GetDefaultInputDevice) F(GetDefaultOutputDevice)    \
    F(IsFormatSupported) F(OpenStream) F(StartStream) F(StopStream) F(AbortStream) F(CloseStream)         \
    F(IsStreamActive) F(IsStreamStopped) F(GetErrorText)

struct PortAudioLibrary {
    void* handle = nullptr;
#define KORVANE_PORTAUDIO_POINTER(name) decltype(&Pa_##name) name = nullptr;
    KORVANE_PORTAUDIO_FUNCTIONS(KORVANE_PORTAUDIO_POINTER)
#undef KORVANE_PORTAUDIO_POINTER
};
PortAudioLibrary pa;

// Loads the library and finds its functions: false, with what the loader
// said in *why, when it cannot be had.
bool load_portaudio(std::string* why) {
    if (pa.handle) return true;
    void* h = dlopen(kPortAudioLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* said = dlerror();
        *why = said ? said : "";
        return false;
    }
    PortAudioLibrary l;
    l.handle = h;
    bool all = true;
#define KORVANE_PORTAUDIO_BIND(name) \
    all = all && (l.name = reinterpret_cast<decltype(l.name)>(dlsym(h, "Pa_" #name))) != nullptr;
    KORVANE_PORTAUDIO_FUNCTIONS(KORVANE_PORTAUDIO_BIND)
#undef KORVANE_PORTAUDIO_BIND
    if (!all) {
        *why = "a function is missing from it";
        dlclose(h);
        return false;
    }
    pa = l;
    return true;
}

class PortAudioStream : public AudioStream {
public:
    PortAudioStream(PaStream* stream) : stream_(stream) {}
    ~PortAudioStream() override {
        if (stream_) {
            pa.AbortStream(stream_);
            pa.CloseStream(stream_);
        }
    }
    int start() override {
        if (pa.IsStreamActive(stream_) == 1) return 0;
        return said(pa.StartStream(stream_), "the sound output did not start");
    }
    int stop() override {
        if (pa.IsStreamStopped(stream_) == 1) return 0;
        return said(pa.StopStream(stream_), "the sound output did not stop");
    }
    std::string failure() const override { return failure_; }

private:
    int said(PaError error, const char* what) {
        if (error == paNoError) return 0;
        failure_ = std::string(what) + " (" + pa.GetErrorText(error) + ")";
        return -1;
    }
    PaStream* stream_;
    std::string failure_;
};

struct OutputContext {
    AudioOutputProc proc;
    void* context;
};
struct InputContext {
    AudioInputProc proc;
    void* context;
    int channels;
};

int output_callback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                    PaStreamCallbackFlags, void* user) {
    auto* c = static_cast<OutputContext*>(user);
    float** out = static_cast<float**>(output);
    c->proc(c->context, out[0], out[1], long(frames));
    return paContinue;
}

int input_callback(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
                   PaStreamCallbackFlags, void* user) {
    auto* c = static_cast<InputContext*>(user);
    if (input) c->proc(c->context, static_cast<const float* const*>(input), c->channels, long(frames));
    return paContinue;
}

// A stream with the context its callback reads, which must outlive it.
template <class Context>
class OwningStream : public PortAudioStream {
public:
    OwningStream(PaStream* s, std::unique_ptr<Context> c) : PortAudioStream(s), context_(std::move(c)) {}

private:
    std::unique_ptr<Context> context_;
};

// ALSA and JACK print every failed probe of a machine without sound (some
// sixty lines at each start) on standard error; the program says once, in
// its window, that sound is off. Their handlers are found in whatever the
// PortAudio library brought in, so neither is linked for this alone.
void silent_alsa(const char*, int, const char*, int, const char*, ...) {}
void silent_jack(const char*) {}

// Without a server running, JACK would try to start one. Set while the
// program is loading, before it has threads: GLib's read the environment at
// any moment, and a change under them crashes them.
[[maybe_unused]] const bool gJackStartsNoServer = setenv("JACK_NO_START_SERVER", "1", 0) == 0;

void quiet_sound_libraries() {
    using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using JackHandler = void (*)(const char*);
    if (auto set = reinterpret_cast<int (*)(AlsaHandler)>(dlsym(pa.handle, "snd_lib_error_set_handler")))
        set(silent_alsa);
    for (const char* name : {"jack_set_error_function", "jack_set_info_function"})
        if (auto set = reinterpret_cast<void (*)(JackHandler)>(dlsym(pa.handle, name))) set(silent_jack);
}

PaDeviceIndex index_of(int32_t id, bool input) {
    if (id == 0) return input ? pa.GetDefaultInputDevice() : pa.GetDefaultOutputDevice();
    if (id < 0 || id > pa.GetDeviceCount()) return paNoDevice;
    return PaDeviceIndex(id - 1);
}

class PortAudioBackend : public AudioBackend {
public:
    int initialise() override {
        std::lock_guard<std::mutex> hold(mutex_);
        if (initialised_) return 0;
        if (!refused_.empty()) {
            failure_ = refused_;
            return -1;
        }
        std::string why;
        if (!load_portaudio(&why)) {
            failure_ = sound_library_missing_text(why);
            return -1;
        }
        quiet_sound_libraries();
        const PaError error = pa.Initialize();
        initialised_ = error == paNoError;
        if (!initialised_) failure_ = std::string("the sound library did not start (") + pa.GetErrorText(error) + ")";
        return initialised_ ? 0 : -1;
    }
    std::string failure() override {
        std::lock_guard<std::mutex> hold(mutex_);
        return failure_;
    }
    void refuse(const std::string& why) {
        std::lock_guard<std::mutex> hold(mutex_);
        if (!initialised_) refused_ = why;
    }
    int devices(std::vector<AudioDevice>* out) override {
        if (initialise() != 0) return -1;
        const int count = pa.GetDeviceCount();
        if (count < 0) return -1;
        std::vector<AudioDevice> list;
        for (int i = 0; i < count; ++i) {
            const PaDeviceInfo* info = pa.GetDeviceInfo(i);
            if (!info) continue;
            AudioDevice d;
            d.id = i + 1;
            d.name = info->name ? info->name : "";
            d.inputChannels = std::max(info->maxInputChannels, 0);
            d.outputChannels = std::max(info->maxOutputChannels, 0);
            list.push_back(std::move(d));
        }
        *out = std::move(list);
        return 0;
    }
    int32_t defaultInput() override {
        if (initialise() != 0) return 0;
        const PaDeviceIndex i = pa.GetDefaultInputDevice();
        return i == paNoDevice ? 0 : i + 1;
    }
    int32_t defaultOutput() override {
        if (initialise() != 0) return 0;
        const PaDeviceIndex i = pa.GetDefaultOutputDevice();
        return i == paNoDevice ? 0 : i + 1;
    }
    // The default output opened as a play opens it, and closed unstarted.
    std::string outputUnusable() override {
        if (initialise() != 0) return failure();
        int status = -1;
        auto silent = [](void*, float*, float*, long) {};
        if (!openOutput(0, 44100, 1024, silent, nullptr, &status)) return failure();
        return {};
    }
    // PortAudio knows no channel names.
    std::string inputChannelName(int32_t, int) override { return {}; }
    int checkInput(int32_t device, int channels, double rate) override {
        if (initialise() != 0) return -1;
        PaStreamParameters in{};
        if (!parameters(device, channels, true, &in)) return -1;
        return pa.IsFormatSupported(&in, nullptr, rate) == paFormatIsSupported ? 0 : -1;
    }
    std::unique_ptr<AudioStream> openOutput(int32_t device, double rate, long frames, AudioOutputProc proc,
                                            void* context, int* status) override {
        *status = -1;
        if (initialise() != 0) return nullptr;
        PaStreamParameters out{};
        if (!parameters(device, 2, false, &out)) return refused(kNoOutputDeviceText);
        auto c = std::make_unique<OutputContext>(OutputContext{proc, context});
        PaStream* s = nullptr;
        if (const PaError error =
                pa.OpenStream(&s, nullptr, &out, rate, (unsigned long)frames, paClipOff, output_callback, c.get());
            error != paNoError)
            return refused(std::string("the sound output device could not be opened (") + pa.GetErrorText(error) +
                           ")");
        *status = 0;
        return std::make_unique<OwningStream<OutputContext>>(s, std::move(c));
    }
    std::unique_ptr<AudioStream> openInput(int32_t device, int channels, double rate, long frames,
                                           AudioInputProc proc, void* context, int* status) override {
        *status = -1;
        if (initialise() != 0) return nullptr;
        PaStreamParameters in{};
        if (!parameters(device, channels, true, &in)) return nullptr;
        auto c = std::make_unique<InputContext>(InputContext{proc, context, in.channelCount});
        PaStream* s = nullptr;
        if (pa.OpenStream(&s, &in, nullptr, rate, (unsigned long)frames, paClipOff, input_callback, c.get()) !=
            paNoError)
            return nullptr;
        *status = 0;
        return std::make_unique<OwningStream<InputContext>>(s, std::move(c));
    }

private:
    std::unique_ptr<AudioStream> refused(const std::string& why) {
        std::lock_guard<std::mutex> hold(mutex_);
        failure_ = why;
        return nullptr;
    }
    // The stream parameters of the device, its channel count capped by the device.
    static bool parameters(int32_t device, int channels, bool input, PaStreamParameters* p) {
        const PaDeviceIndex i = index_of(device, input);
        if (i == paNoDevice) return false;
        const PaDeviceInfo* info = pa.GetDeviceInfo(i);
        if (!info) return false;
        const int most = input ? info->maxInputChannels : info->maxOutputChannels;
        if (most < 1) return false;
        p->device = i;
        p->channelCount = std::clamp(channels, 1, most);
        p->sampleFormat = paFloat32 | paNonInterleaved;
        p->suggestedLatency = input ? info->defaultLowInputLatency : info->defaultLowOutputLatency;
        p->hostApiSpecificStreamInfo = nullptr;
        // The output is always stereo: a mono device is refused rather than given half.
        return input || most >= 2 || channels <= most;
    }

    std::mutex mutex_;
    bool initialised_ = false;
    std::string failure_;
    std::string refused_;  // the library is not to be loaded in this run
};

std::atomic<AudioBackend*> gInstalled{nullptr};

PortAudioBackend& the_portaudio_backend() {
    static PortAudioBackend backend;
    return backend;
}

}  // namespace

AudioBackend& portaudio_backend() { return the_portaudio_backend(); }

void refuse_sound_library(const std::string& why) { the_portaudio_backend().refuse(why); }

AudioBackend* SetAudioBackend(AudioBackend* backend) { return gInstalled.exchange(backend); }

AudioBackend& audio_backend() {
    AudioBackend* b = gInstalled.load();
    return b ? *b : portaudio_backend();
}

const AudioDevice* find_audio_device(const std::vector<AudioDevice>& list, int32_t id) {
    for (const AudioDevice& d : list)
        if (d.id == id) return &d;
    return nullptr;
}

std::string sound_library_missing_text(const std::string& loaderSays) {
    std::string text = std::string("the sound library ") + kPortAudioLibrary +
                       " could not be loaded (it comes with the package libportaudio2)";
    if (!loaderSays.empty()) text += ": " + loaderSays;
    return text;
}
