// The master-input dialog's arithmetic, without a window: what each mode
// shows, the fields it edits (loaded from the world and the preferences,
// stored back), the time-cycle tempo and the gain and smoothing scales.
#pragma once

#include <array>
#include <cstdint>

#include "media/audio_devices.h"

struct sfuncSystem;

inline constexpr short kMasterInputsLayout = 1034;
inline constexpr double kDefaultAnalysisGain = 0.009765625;  // shown as 100
inline constexpr double kDefaultAnalysisSmoothing = 0.25;   // shown as 25 %
inline constexpr int kMaxChannelNames = 16;

// Master-input modes.
enum : int16_t { kModeConstant = 0, kModeAudio = 1, kModeTimeCycles = 2, kModeCompanion = 3 };

// What a mode shows: the texts of items 5, 8, 11, 14, 17, 20 (null: the item
// keeps its text), the layer state (−1: left as it is), which of value A
// (item 2), value B (item 6) and values C, D (items 9, 12) are shown, and
// the range of the values (items 9..18, and 6 in time cycles).
struct MasterModeLook {
    std::array<const char*, 6> texts;
    int16_t state;
    bool showA, showB, showCD;
    float lo, hi;
};
MasterModeLook master_mode_look(int16_t mode, int16_t audioSource);

// The dialog's fields.
struct MasterInputFields {
    double values[6] = {};  // A..F
    int16_t mode = 0;
    int16_t deviceIndex = 0;
    int16_t channelIndex = 0;
    int16_t audioSource = 0;  // 0 live input device, 1 sound file
    int16_t smoothingPercent = 25;
    int16_t gainField = 100;
    double tempo = 60;  // value B × 60
};

// The gain field (gain × 10240 within 0..1,000; 100 for a gain that is not
// finite) and back (field × 0.1 / 1024).
int16_t gain_field_of(double gain);
double gain_of_field(int16_t field);
// Smoothing in per cent (within 0..99; 25 for one that is not finite) and back.
int16_t smoothing_percent_of(double smoothing);
double smoothing_of_percent(int16_t percent);

// Loads the fields from the preferences and the world (values, mode, and in
// time cycles the tempo); a device index or channel the list does not
// hold becomes 0 when a list is given.
void load_master_fields(MasterInputFields* f, const sfuncSystem* world, const InputDeviceList* devices);

// Entering time cycles: values B..F equal to 0 become 1, so that no saw wave
// or step counter stands still.
void enter_time_cycles(double values[6]);

// A new tempo: B becomes tempo / 60 and C..F keep their relation to it.
// Over an old B that is 0 or below or not finite C..F are kept.
void apply_tempo(double values[6], double tempo);

// Stores the fields: the world's mode and values; the preferences' audio
// source, gain, smoothing, device index and channel, and the device id and
// channel count of the chosen entry when the list holds it (else those two
// keep their preference values).
void store_master_fields(const MasterInputFields& f, sfuncSystem* world, const InputDeviceList* devices);

// The channels offered for a device of `count` input channels: at most 16.
long offered_channels(long count);

// Preferences fields of the master inputs.
int16_t prefs_master_device_index();
int16_t prefs_master_channel();
uint32_t prefs_master_device_id();
int16_t prefs_master_channel_count();
