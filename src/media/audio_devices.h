// Audio devices: the input set-up of live sound input, the list of input
// devices and their channel names for the master-input dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "media/audio_backend.h"
#include "media/sound_files.h"

inline constexpr int kChannelMapEntries = 16;
inline constexpr int kInputDeviceListMax = 12;
inline constexpr int kInputBlockFrames = 1024;
inline constexpr int32_t kInputBlockBytes = kInputBlockFrames * 4;

// Alerts of the alert list.
inline constexpr short kMessageNoAudioDevice = 8;
inline constexpr short kMessageInputDeviceRefused = 10;
inline constexpr short kMessageInputDeviceDead = 11;
inline constexpr short kMessageInputRateRefused = 12;

struct AudioBuffer {
    int32_t channels;
    int32_t bytes;
    float* data;
};

struct AudioBufferList {
    int32_t count;  // 1 or 2
    AudioBuffer buffers[2];
};

// The input set-up of live sound input.
struct RecordSetup {
    int32_t channelMap[kChannelMapEntries];  // entries 0 and 1: the device channels taken as left and right
    int32_t channelMapCount;                 // entries the unit uses; 0: no map (a mono device)
    int32_t device;                          // 0: the system's default input
    AudioStreamDescription format;           // as the unit delivers samples to the program
    AudioBufferList buffers;
    AudioInputProc callback;
    void* context;                           // the set-up itself
    float left[kInputBlockFrames];
    float right[kInputBlockFrames];
};

// An input unit: the set-up it was given and, once initialised, its stream.
struct AudioInputUnit {
    int32_t device = 0;
    long frames = 0;
    int channels = 0;   // device channels opened
    RecordSetup* setup = nullptr;
    std::unique_ptr<AudioStream> stream;
};

struct InputDeviceList {
    int32_t count;  // 0..12
    int32_t ids[kInputDeviceListMax];
    unsigned char names[kInputDeviceListMax][256];  // length-prefixed
    int16_t channels[kInputDeviceListMax];
};

// Tells the user why sound cannot be had: `why` as the back-end said it,
// or, when it said nothing, that no audio device was found.
void alert_no_sound(const std::string& why);

// Opens an input unit; false when the audio system cannot be used.
bool CreateDefaultAU(AudioInputUnit* unit);

// Sets the unit up for input with the set-up (see the steps): 0, or a
// negative status after the alert of the step that failed.
int DefaultAU_Record_Setup(AudioInputUnit* unit, RecordSetup* s, long frames, bool nooutput);

// Opens and starts the unit's input stream (the device channels up to the
// higher of the two mapped ones, capped by the device): 0 or negative.
int DefaultAU_Record_Start(AudioInputUnit* unit);

// Stops and closes the unit's stream.
void DefaultAU_Record_Stop(AudioInputUnit* unit);

// The input devices (at most 12); the list is left as it was when the
// devices cannot be read.
void BuildInputDeviceList(InputDeviceList* list);

// Names of the device's input channels 1..count (at most 16), "channel N"
// for those without one.
void BuildChannelList(int32_t device, long count, unsigned char names[][256]);
