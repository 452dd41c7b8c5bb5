// Live sound analysis: the input device's blocks of 1,024 samples, received
// on the audio input thread, become eight octave bands by correlation with
// one period of a sine and a cosine over windows of 1,024, 512, … 8 samples;
// a second routine folds the bands into four values.
#pragma once

#include <atomic>
#include <cstdint>

#include "media/audio_devices.h"

inline constexpr int kSoundBands = 8;

struct SoundAnalysis {
    double bands[2 * kSoundBands];  // band k: cosine part at 2k, sine part at 2k + 1
    double values[4];
    double held[4];
    std::atomic<int32_t> running;
    RecordSetup setup;
    // Odd while the audio thread writes a new set of bands: a reader that
    // sees it change reads again, so it never mixes two blocks' bands.
    std::atomic<uint32_t> bandsVersion;
};

// The record of the program, null until initSoundRecord.
extern SoundAnalysis* gAnalysisPeek;

// Makes the record: the channel map 0..15, not running. Returns 1.
int initSoundRecord();

// Starts live input from the device (0 default) with its channels
// firstchannel and firstchannel + 1 as left and right. With no audio device
// the user is told and live input stays off.
void doSoundRecord_Start(int32_t device, long firstchannel);
void doSoundRecord_stop();

// The input callback: the set-up as context, the device's channels.
void MyRecordAnalysis(void* context, const float* const* channels, int count, long frames);

// The bands of one block (right null for mono).
void doSoundRecord_OctavesBands(double* bands, const float* left, const float* right, short channels);

// values[j] = gain × √(C(2j)² + S(2j)² + 0.5 (C(2j+1)² + S(2j+1)²)).
void ConvertTo4Analysis(const double* bands, double* values, double gain);

// A copy of the bands as the audio thread last wrote them, all of one
// block; false (out untouched) when none could be had.
bool read_sound_bands(double out[2 * kSoundBands]);
// Writes a new set of bands for the readers (the audio thread's side).
void publish_sound_bands(const double bands[2 * kSoundBands]);
