// The settings block of the document record (`filesfuncSystem`): everything
// of the world that changes a document's picture, animation or sound, beside
// its main tree. The record is built and read as bytes at fixed offsets.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/world.h"
#include "platform/byte_stream.h"

inline constexpr size_t kDocumentRecordBytes = 29256;
inline constexpr size_t kOldDocumentRecordBytes = 28956;  // versions 15..17

// Offsets of the record's fields.
namespace docoff {
inline constexpr size_t kView = 14264;
inline constexpr size_t kCurrentKey = 14296;
inline constexpr size_t kKeyCount = 14298;
inline constexpr size_t kKeys = 14300;
inline constexpr size_t kWidth = 18908;
inline constexpr size_t kHeight = 18912;
inline constexpr size_t kFrameCount = 18916;
inline constexpr size_t kFrameRate = 18920;
inline constexpr size_t kNtscFlag = 18922;
inline constexpr size_t kOptionBytes = 18924;   // straight path, constant speed, easing
inline constexpr size_t kAnimMode = 18927;
inline constexpr size_t kFollow = 18928;
inline constexpr size_t kFreeTimeStep = 18960;
inline constexpr size_t kOldPlayMode = 18962;   // versions 16 and below: every movie's play mode
inline constexpr size_t kFreeTimeStart = 18964;
inline constexpr size_t kPalette = 18972;
inline constexpr size_t kPaletteIndex = 19232;
inline constexpr size_t kColorFunc = 19234;
inline constexpr size_t kDepthCueMode = 19236;
inline constexpr size_t kKeptA = 19238;
inline constexpr size_t kKeptB = 19240;
inline constexpr size_t kKeptByte = 19242;
inline constexpr size_t kGlobalShading = 19243;
inline constexpr size_t kShadingColours = 19244;
inline constexpr size_t kSoundMode = 19256;
inline constexpr size_t kOctaves = 19258;
inline constexpr size_t kMasterMode = 19264;
inline constexpr size_t kMasterValues = 19268;
inline constexpr size_t kSlotOptions = 19316;
inline constexpr size_t kStartFrames = 19324;
inline constexpr size_t kFileSpecs = 19356;
inline constexpr size_t kFileSpecBytes = 70;   // i16 volume, i32 folder id, 64-byte name
inline constexpr size_t kSoundMarker = 19916;
inline constexpr size_t kPitch = 19920;
inline constexpr size_t kFirstSoundValue = 19924;
inline constexpr size_t kTempo = 19932;
inline constexpr size_t kPlaySound = 19942;
inline constexpr size_t kSoundVolume = 24558;
inline constexpr size_t kSoundFolder = 24560;
inline constexpr size_t kSoundName = 24564;
inline constexpr size_t kSecondSoundValue = 25084;
inline constexpr size_t kSoundModeInput = 25092;
inline constexpr size_t kOutputKinds = 25094;
inline constexpr size_t kPermutation = 25160;
}  // namespace docoff

inline constexpr uint16_t kDefaultFreeTimeStep = 300;
inline constexpr int kMinFrameCount = 10;
inline constexpr int kMinOctaves = 4;

// Writes every settings field into the record (a writer over the zeroed
// record): view, keyframes, animation, free time, palette and permutation,
// colour and shading, sound mode, octaves and output-row kinds. The master
// inputs, input slots and sound settings are written elsewhere.
void arb_writeArbreMisc(sfuncSystem* world, ByteWriter& record);

// Reads the settings fields of a whole record into the world. keysMode 0
// keeps the keyframes, frame rate and animation mode (the frame count is
// read always); 1 reads all; 2 all but frame rate and animation mode.
// Untrusted values are brought into range: a view pair of zeros or not
// finite becomes −π..π, a free-time step of 0 becomes 300, the current key
// falls inside the key count, the frame count is at least 10, the frame rate
// at least 1. With readPermutation the permutation is taken (and the tables
// rebuilt) only when it holds each of 0..1023 once; otherwise the world
// keeps its tables and the reason is reported.
void arb_readArbreMisc(std::span<const uint8_t> record, sfuncSystem* world, short keysMode,
                       short readPermutation);

// True when the 1,024 entries hold each of 0..1023 exactly once.
bool permutation_is_valid(std::span<const uint32_t> perm);
