// The audio master inputs during playback and movie export: the four band
// values of the world follow the document's own sound (mixed into memory)
// or the live input, smoothed reading by reading.
#pragma once

#include <cstdint>

struct MovieRender;
struct sfuncSystem;

// The preferences' analysis smoothing within 0..1 (not finite: 0) and gain
// (not finite: 0.009765625); the preferences file is not to be trusted with either.
double prefs_audio_smoothing();
double prefs_audio_gain();
void set_prefs_audio_smoothing(double s);
void set_prefs_audio_gain(double g);
// 0 the live input, else the document's own sound.
int16_t prefs_audio_source();

// The largest band values of the windows read at `seconds` of a sound of
// `count` samples per channel at `rate`: exact, the one window at seconds ×
// rate; else three, 512 samples apart, each moved to a multiple of 512.
// Only windows wholly inside the sound are read; none leaves the maxima 0.
void mixed_sound_maxima(const float* left, const float* right, uint32_t count, double rate, double seconds,
                        bool exact, double gain, double maxima[4]);

// Each of the world's bands moves towards its target by the share
// 1 − 0.975 × smoothing.
void smooth_bands(sfuncSystem* world, const double target[4], double smoothing);

// In audio mode only (nothing in the other modes).
void KVAnim_StartMasterInputs(sfuncSystem* world, MovieRender* movie);
void KVAnim_readMasterInputs(sfuncSystem* world, double seconds, bool exact);
void KVAnim_StopMasterInputs(sfuncSystem* world);

// Installs these as the play loops' master-input hooks.
void install_master_inputs();
