// The editor's sound settings, kept in its preferences and exchanged with
// documents: the sound file to play with a document and the values of the
// sound made from the tree.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr size_t kSoundSettingsBytes = 92;
inline constexpr size_t kFileSpecNameBytes = 64;  // length-prefixed, at most 63 characters
inline constexpr int kPitchLimit = 48;            // semitones either way

struct soundsettings {
    int16_t volume;                      // 0: the sound file's volume, then its folder and name
    uint32_t folderId;                   // 2
    uint8_t name[kFileSpecNameBytes];    // 6 (2 bytes unused after it)
    double firstValue;                   // 72
    double secondValue;                  // 80
    int16_t pitch;                       // 88 semitones, −48..48
    uint16_t playWithDocument;           // 90 0 or 1
};

std::vector<uint8_t> soundsettings_encode(const soundsettings& s);
// Reads the 92-byte image; false (and out untouched) when short. The name is
// cut to 63 characters, the pitch clamped to ±48, the flag made 0 or 1 and a
// value that is not finite takes its default (0.25 for the first, 0 for the
// second).
bool soundsettings_decode(std::span<const uint8_t> bytes, soundsettings* out);
