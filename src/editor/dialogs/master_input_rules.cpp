/*
 * Moves the master-input settings between the preferences, the world and a dialog's fields,
 * scaling and limiting them on the way. load_master_fields decodes raw bytes of
 * gPrefs.renderSettings and copies the world's mode and values; store_master_fields writes them
 * back, partly through the preference setters and partly straight into those bytes. The mode,
 * tempo and scale functions work on their arguments alone, so they need no loaded fields.
 */
#include "editor/dialogs/master_input_rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/doc_files.h"
#include "editor/editor_prefs.h"
#include "editor/master_inputs.h"
#include "engine/core/world.h"
#include "platform/byte_stream.h"
#include "platform/numeric.h"

namespace {

// Where the live input lies in the render settings of the preferences: the
// device id, the channel, the device's channel count and the list entry.
constexpr size_t kDeviceId = 156, kChannel = 160, kChannelCount = 162, kDeviceIndex = 164;
constexpr int16_t kLargestGainField = 1000, kLargestSmoothing = 99;
constexpr float kValueRange = 16, kCycleRange = 60;

// Points straight into the shared preferences without a range check: offset plus size must stay
// inside renderSettings.
uint8_t* settings_at(size_t offset) { return gPrefs.renderSettings + offset; }

uint32_t read_u32(size_t offset) { return ByteReader(settings_at(offset), 4).u32(); }
int16_t read_i16(size_t offset) { return ByteReader(settings_at(offset), 2).i16(); }
void write_bytes(size_t offset, const ByteWriter& w) {
    std::memcpy(settings_at(offset), w.data().data(), w.data().size());
}
void write_u32(size_t offset, uint32_t v) {
    ByteWriter w;
    w.u32(v);
    write_bytes(offset, w);
}
void write_i16(size_t offset, int16_t v) {
    ByteWriter w;
    w.i16(v);
    write_bytes(offset, w);
}

// The analysis gain and smoothing as stored, finite or not.
double stored_double(size_t offset) {
    // The bits are copied instead of casting the pointer, which keeps to the aliasing and
    // alignment rules. NaN and infinity pass through; gain_field_of and smoothing_percent_of
    // replace them.
    const uint64_t bits = ByteReader(gPrefs.renderSettings + offset, 8).u64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
double stored_gain() { return stored_double(kRenderSoundSettings + 80); }
double stored_smoothing() { return stored_double(kRenderSoundSettings + 72); }

// The count is capped at kInputDeviceListMax, so a count above the list's limit cannot let a
// larger index through. A null list holds nothing.
bool list_holds(const InputDeviceList* devices, int16_t index) {
    return devices && devices->count > 0 && index >= 0 && index < std::min(devices->count, kInputDeviceListMax);
}

}  // namespace

MasterModeLook master_mode_look(int16_t mode, int16_t audioSource) {
    switch (mode) {
    case kModeConstant:
        return {{"time (%)", "time (sec)", "constant", "constant", "constant", "constant"},
                0, false, false, true, -kValueRange, kValueRange};
    case kModeAudio:
        return {{"time (%)", "time (sec)", "Audio bass", "Audio medium l", "Audio medium h", "Audio high"},
                int16_t(audioSource == 0 ? 1 : 2), false, false, true, -kValueRange, kValueRange};
    case kModeTimeCycles:
        return {{"time (sec)", "Step 32 ", "Saw Cycle", "Saw Cycle", "Saw Cycle", "Saw Cycle"},
                3, false, true, true, 0, kCycleRange};
    case kModeCompanion:
        return {{"constant", "time (sec)", "SV Slope", "SV Elevation", "SV View/Sun x/Jitter rnd value",
                 "SV View/Sun y"},
                0, true, false, false, -kValueRange, kValueRange};
    default:
        return {{nullptr, nullptr, "constant", "constant", "constant", "constant"},
                -1, false, true, true, -kValueRange, kValueRange};
    }
}

// The default 0.009765625 × 10240 gives 100; a gain of 0.2 gives 2048 and is cut to 1000. The
// product saturates before the clamp, so a huge gain cannot overflow.
int16_t gain_field_of(double gain) {
    if (!std::isfinite(gain)) gain = kDefaultAnalysisGain;
    return int16_t(std::clamp(sat_trunc_i32(gain * 10240.0), 0, int(kLargestGainField)));
}

double gain_of_field(int16_t field) { return field * 0.1 / 1024.0; }

// 0.25 gives 25; 1.0 gives 100 and is cut to 99.
int16_t smoothing_percent_of(double smoothing) {
    if (!std::isfinite(smoothing)) smoothing = kDefaultAnalysisSmoothing;
    return int16_t(std::clamp(sat_trunc_i32(smoothing * 100.0), 0, int(kLargestSmoothing)));
}

double smoothing_of_percent(int16_t percent) { return percent * 0.01; }

int16_t prefs_master_device_index() { return read_i16(kDeviceIndex); }
int16_t prefs_master_channel() { return read_i16(kChannel); }
uint32_t prefs_master_device_id() { return read_u32(kDeviceId); }
int16_t prefs_master_channel_count() { return read_i16(kChannelCount); }

// The cap matches the rows of the dialog's channelNames table; a negative count becomes 0.
long offered_channels(long count) { return std::clamp<long>(count, 0, kMaxChannelNames); }

void load_master_fields(MasterInputFields* f, const sfuncSystem* world, const InputDeviceList* devices) {
    if (!f) return;
    f->deviceIndex = prefs_master_device_index();
    f->channelIndex = prefs_master_channel();
    // A negative index is replaced even without a list; a positive one is checked only when there
    // is a list.
    if (f->deviceIndex < 0 || (devices && !list_holds(devices, f->deviceIndex))) f->deviceIndex = 0;
    // Without a list up to 16 channels count as valid, so a stored channel is kept. For a listed
    // device with 2 channels, a stored channel 5 becomes 0.
    const long channels = list_holds(devices, f->deviceIndex) ? offered_channels(devices->channels[f->deviceIndex])
                                                              : long(kMaxChannelNames);
    if (f->channelIndex < 0 || f->channelIndex >= std::max(channels, 1L)) f->channelIndex = 0;
    f->audioSource = prefs_audio_source();
    f->gainField = gain_field_of(stored_gain());
    f->smoothingPercent = smoothing_percent_of(stored_smoothing());
    if (!world) return;
    f->mode = world->masterInputMode;
    for (int k = 0; k < 6; ++k) f->values[k] = world->masterSettings[k];
    if (f->mode == kModeTimeCycles) f->tempo = f->values[1] * 60.0;
}

void enter_time_cycles(double values[6]) {
    for (int k = 1; k < 6; ++k)
        if (values[k] == 0.0) values[k] = 1.0;
}

// With B at 1 and C at 0.5, a tempo of 120 makes B 2 and the ratio 2, so C becomes 1. A tempo that
// is not finite changes nothing.
void apply_tempo(double values[6], double tempo) {
    if (!std::isfinite(tempo)) return;
    const double next = tempo / 60.0, old = values[1];
    if (std::isfinite(old) && old > 0) {
        const double ratio = next / old;
        for (int k = 2; k < 6; ++k) values[k] *= ratio;
    }
    values[1] = next;
}

void store_master_fields(const MasterInputFields& f, sfuncSystem* world, const InputDeviceList* devices) {
    if (world) {
        world->masterInputMode = f.mode;
        for (int k = 0; k < 6; ++k) world->masterSettings[k] = f.values[k];
    }
    // Read, changed and written back whole, so the other sound settings keep their values.
    soundsettings sound = prefs_sound_settings();
    sound.playWithDocument = f.audioSource != 0 ? 1 : 0;
    set_prefs_sound_settings(sound);
    set_prefs_audio_gain(gain_of_field(f.gainField));
    set_prefs_audio_smoothing(smoothing_of_percent(f.smoothingPercent));
    write_i16(kDeviceIndex, f.deviceIndex);
    write_i16(kChannel, f.channelIndex);
    if (list_holds(devices, f.deviceIndex)) {
        write_u32(kDeviceId, uint32_t(devices->ids[f.deviceIndex]));
        write_i16(kChannelCount, devices->channels[f.deviceIndex]);
    }
}
