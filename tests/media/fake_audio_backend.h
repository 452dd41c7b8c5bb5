// A stand-in for the audio hardware, installed for the lifetime of the
// object. Its streams run their callbacks on a thread of their own as often,
// and with as many frames, as the test asks, record the output and feed
// input blocks; the device list can be empty, long, unnamed or interleaved.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "media/audio_backend.h"

class FakeAudioBackend;

class FakeAudioStream : public AudioStream {
public:
    FakeAudioStream(FakeAudioBackend* owner, bool input) : owner_(owner), input_(input) {}
    ~FakeAudioStream() override;
    int start() override;
    int stop() override {
        running_ = false;
        if (auto_.joinable()) auto_.join();
        started = false;
        return 0;
    }

    // Output: runs count callbacks of frames frames on the stream's thread,
    // appending what they wrote to left and right.
    void run(int count, long frames) {
        std::thread t([&] {
            for (int i = 0; i < count; ++i) call_output(frames);
        });
        t.join();
    }
    // Input: delivers one block of the given channels on the stream's thread.
    void feed(const std::vector<std::vector<float>>& channels, long frames) {
        std::thread t([&] {
            std::vector<const float*> p;
            for (const auto& c : channels) p.push_back(c.data());
            inputProc(inputContext, p.data(), int(p.size()), frames);
        });
        t.join();
    }

    AudioOutputProc outputProc = nullptr;
    AudioInputProc inputProc = nullptr;
    void* outputContext = nullptr;
    void* inputContext = nullptr;
    int32_t device = 0;
    int channels = 0;
    double rate = 0;
    long frames = 0;
    bool started = false;
    std::vector<float> left, right;
    // Output callbacks run so far: a test may read it while the stream runs
    // (left and right only once it has stopped).
    std::atomic<int> callbacks{0};

private:
    void call_output(long n) {
        std::vector<float> l(size_t(n), 7.0f), r(size_t(n), 7.0f);
        outputProc(outputContext, l.data(), r.data(), n);
        left.insert(left.end(), l.begin(), l.end());
        right.insert(right.end(), r.begin(), r.end());
        ++callbacks;
    }
    FakeAudioBackend* owner_;
    bool input_;
    std::thread auto_;
    std::atomic<bool> running_{false};
};

class FakeAudioBackend : public AudioBackend {
public:
    FakeAudioBackend() {
        previous_ = SetAudioBackend(this);
        list = {AudioDevice{1, "Fake Duplex", 2, 2, false}};
    }
    ~FakeAudioBackend() override { SetAudioBackend(previous_); }

    // The device list; devices(0 inputs) count as not alive for input.
    std::vector<AudioDevice> list;
    bool usable = true;
    bool listReadable = true;
    bool rateAccepted = true;
    int32_t defaultIn = 1;
    int32_t defaultOut = 1;
    std::map<std::pair<int32_t, int>, std::string> channelNames;
    // Output callbacks each started stream runs by itself, with a short pause between.
    int autoCallbacks = 0;
    long autoFrames = 1024;

    std::vector<FakeAudioStream*> outputs, inputs;  // streams now open

    // Makes the list n stereo input devices "Device 1" … "Device n".
    void make_devices(int n) {
        list.clear();
        for (int i = 1; i <= n; ++i) list.push_back(AudioDevice{i, "Device " + std::to_string(i), 2, 2, false});
    }
    FakeAudioStream* output() { return outputs.empty() ? nullptr : outputs.back(); }
    FakeAudioStream* input() { return inputs.empty() ? nullptr : inputs.back(); }

    int initialise() override { return usable ? 0 : -1; }
    int devices(std::vector<AudioDevice>* out) override {
        if (!usable || !listReadable) return -1;
        *out = list;
        return 0;
    }
    int32_t defaultInput() override { return usable && !list.empty() ? defaultIn : 0; }
    int32_t defaultOutput() override { return usable && !list.empty() ? defaultOut : 0; }
    std::string inputChannelName(int32_t device, int channel) override {
        auto it = channelNames.find({device, channel});
        return it == channelNames.end() ? std::string() : it->second;
    }
    int checkInput(int32_t, int, double) override { return rateAccepted ? 0 : -1; }
    std::unique_ptr<AudioStream> openOutput(int32_t device, double rate, long frames, AudioOutputProc proc,
                                            void* context, int* status) override {
        *status = -1;
        if (!usable || list.empty()) return nullptr;
        auto s = std::make_unique<FakeAudioStream>(this, false);
        s->device = device;
        s->rate = rate;
        s->frames = frames;
        s->channels = 2;
        s->outputProc = proc;
        s->outputContext = context;
        outputs.push_back(s.get());
        *status = 0;
        return s;
    }
    std::unique_ptr<AudioStream> openInput(int32_t device, int channels, double rate, long frames,
                                           AudioInputProc proc, void* context, int* status) override {
        *status = -1;
        if (!usable || list.empty()) return nullptr;
        auto s = std::make_unique<FakeAudioStream>(this, true);
        s->device = device;
        s->rate = rate;
        s->frames = frames;
        s->channels = channels;
        s->inputProc = proc;
        s->inputContext = context;
        inputs.push_back(s.get());
        *status = 0;
        return s;
    }

    void forget(FakeAudioStream* s) {
        std::erase(outputs, s);
        std::erase(inputs, s);
    }

private:
    AudioBackend* previous_ = nullptr;
};

inline FakeAudioStream::~FakeAudioStream() {
    stop();
    owner_->forget(this);
}

inline int FakeAudioStream::start() {
    if (started) return 0;
    started = true;
    if (!input_ && owner_->autoCallbacks > 0) {
        running_ = true;
        const int count = owner_->autoCallbacks;
        const long n = owner_->autoFrames;
        auto_ = std::thread([this, count, n] {
            for (int i = 0; i < count && running_; ++i) {
                call_output(n);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    return 0;
}
