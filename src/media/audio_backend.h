// The audio hardware as the sound code sees it: the devices with their input
// channels, one stereo output stream of non-interleaved floats, and input
// streams that deliver the chosen channels. PortAudio stands behind it in
// the programs; the tests install a fake that needs no device.
//
// Device ids are PortAudio's device index + 1; 0 names the default device.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AudioDevice {
    int32_t id = 0;
    std::string name;
    int inputChannels = 0;
    int outputChannels = 0;
    bool interleavedInput = false;  // the device's own input format interleaves its channels
};

// Fills left and right (frames floats each) on the audio thread.
using AudioOutputProc = void (*)(void* context, float* left, float* right, long frames);
// Receives `count` channels of frames floats each on the audio thread.
using AudioInputProc = void (*)(void* context, const float* const* channels, int count, long frames);

class AudioStream {
public:
    virtual ~AudioStream() = default;
    // 0 or a negative status. Stop returns once no callback runs any more.
    virtual int start() = 0;
    virtual int stop() = 0;
    // Why the last start or stop failed, as the user is told it.
    virtual std::string failure() const { return {}; }
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // 0 when the audio system can be used, else a negative status.
    virtual int initialise() = 0;
    // The devices; 0, or a negative status with the list left alone.
    virtual int devices(std::vector<AudioDevice>* out) = 0;
    // The default input and output devices' ids, 0 when there is none.
    virtual int32_t defaultInput() = 0;
    virtual int32_t defaultOutput() = 0;
    // Why the last initialise, device list or stream opening failed, as the
    // user is told it; empty when nothing failed or the back-end cannot say.
    virtual std::string failure() { return {}; }
    // Why no sound can play here, found by opening what a play opens (the
    // library, the default output device); empty when sound can play.
    virtual std::string outputUnusable();
    // The name of a device's input channel (from 1), empty when it has none.
    virtual std::string inputChannelName(int32_t device, int channel) = 0;
    // 0 when the device can deliver `channels` input channels at the rate.
    virtual int checkInput(int32_t device, int channels, double rate) = 0;
    // Streams, null with *status negative on failure. Output: stereo,
    // `frames` per callback. Input: `channels` non-interleaved channels.
    virtual std::unique_ptr<AudioStream> openOutput(int32_t device, double rate, long frames, AudioOutputProc proc,
                                                    void* context, int* status) = 0;
    virtual std::unique_ptr<AudioStream> openInput(int32_t device, int channels, double rate, long frames,
                                                   AudioInputProc proc, void* context, int* status) = 0;
};

// Installs a back-end (null: PortAudio's) and returns the one before.
AudioBackend* SetAudioBackend(AudioBackend* backend);
// The back-end in use.
AudioBackend& audio_backend();
// PortAudio's back-end, whatever is installed.
AudioBackend& portaudio_backend();

// What is said when the sound library cannot be loaded: its file, the
// package that brings it, and what the loader said.
std::string sound_library_missing_text(const std::string& loaderSays);

// Keeps PortAudio's library out of this run: its initialise fails with `why`.
void refuse_sound_library(const std::string& why);

// Said when the default output device is none.
inline constexpr const char* kNoOutputDeviceText = "no sound output device was found";

// The device of an id: id 0 is the default device, else the id's own.
const AudioDevice* find_audio_device(const std::vector<AudioDevice>& list, int32_t id);
