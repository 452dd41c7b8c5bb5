// Sound made from a tree: a private copy of the document's world is
// evaluated along a path through the view (a circle round the view's centre,
// or a line across it) once per sample, the path travelled once per period of
// the pitch, and the output node's values become a stereo signal. The same
// render callback delivers the document's sound file when it has one.
#pragma once

#include <cstdint>

#include "media/sound_runtime.h"

class Edoc;
struct gfunc;

// The sine and cosine tables of the band analysis: sin and cos of 2πk/4096.
inline constexpr int kSoundTableSize = 4096;
extern double gfsintable[kSoundTableSize];
extern double gfcostable[kSoundTableSize];
void build_sound_tables();

// Start-up of sound: the runtime (with its private world), its graph on the
// device (0 default), the render callback and, with tables, the sine tables.
IBAUgraph* Korvane_SoundInit(Edoc* window, bool tables, const int32_t* device);
// Makes rt a runtime as Korvane_SoundInit does, for a runtime owned elsewhere.
void sound_runtime_init(IBAUgraph* rt, Edoc* window, const int32_t* device);

// Copies the world into the private world (each picture or movie input with
// an owned copy of its current frame) and sets length, pitch note and step.
void Korvane_SoundSetup(sfuncSystem* world, KVSoundruntime* rt, int16_t pitchNote);

// Rewinds before playback or export.
void KV_soundprepare(KVSoundruntime* rt);

// The longest part of a sound file that is read and mixed: ten minutes, at
// whatever rate the output runs (about 200 MB of mix at 44.1 kHz). What a
// file costs is bounded by what is played, never by the length its header claims.
inline constexpr double kMaxSoundFileSeconds = 600;

// The seconds of a sound file lasting fileSeconds that are read and mixed
// with an animation of animationSeconds: the file cut to the animation and to
// kMaxSoundFileSeconds (an animation without a length counts as the bound).
double sound_file_used_seconds(double fileSeconds, double animationSeconds);

// Attaches the sound file and mixes into memory the part of it an animation
// of animationSeconds uses (sound_file_used_seconds): 1 when attached, 0 when
// it has no frames or cannot be read. A file longer than that part is
// attached with a warning naming it and the length used. With a folder (the
// document's), the file must be a regular file inside it, named by its path
// below the folder, as a picture input is; otherwise it is skipped with a
// message naming it.
int Korvane_SoundLoad(KVSoundruntime* rt, FSRef* file, const FSRef* folder, double animationSeconds);

// The render callback: frames frames into left and right.
void KV_soundCallback(KVSoundruntime* rt, long frames, float* left, float* right);

// One sub-block of n frames of tree sound.
void NewSoundprocStereo(KVSoundruntime* rt, long n, float* left, float* right);

// Eight samples along the path from phase; returns the phase after them.
double newsoundevaluate(sfuncSystem* world, double step, double phase, float* left, float* right);

// Eight stereo samples from the node's lane-0 outputs, clipped to −1 … 1.
void fDIRECTsound(gfunc* node, float* left, float* right);
