// The editor's preferences: a 604-byte big-endian record (window and dialog
// positions, the render settings, the sound output, the seed and a few
// options), then the recent-files block, kept in the user's configuration
// folder. The file is untrusted: anything out of range is settled on read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/evaluation/render_settings.h"
#include "platform/geometry.h"

inline constexpr size_t kPrefsRecordBytes = 604;
inline constexpr uint32_t kPrefsVersion = 1;
// Bytes 213..467 are not ours: read and written back as they are.
inline constexpr size_t kPrefsKeptFirst = 213, kPrefsKeptBytes = 255;
// Bytes 476..603 are not used either; they are kept as well.
inline constexpr size_t kPrefsTailFirst = 476, kPrefsTailBytes = kPrefsRecordBytes - kPrefsTailFirst;
// Where the sound settings and the codec type lie in the render settings.
inline constexpr size_t kRenderSoundSettings = 64, kRenderCodecType = 36;

struct EditorPrefs {
    uint32_t version = kPrefsVersion;                 // 0
    uint32_t size = kPrefsRecordBytes;                // 4
    Rect mainWindow = {60, 40, 660, 1064};            // 8: top, left, bottom, right
    int16_t dialogTop = 256, dialogLeft = 320;        // 16, 18
    uint8_t renderSettings[kRenderSettingsBytes] = {};  // 20
    uint32_t audioDevice = 0;                         // 208
    uint8_t flag212 = 0;                              // 212
    uint8_t kept[kPrefsKeptBytes] = {};               // 213
    int16_t unused468 = 0;                            // 468
    int16_t seed = 77;                                // 470
    int16_t previewReduction = 4;                     // 472, 2..4
    int16_t wheelOption = 0;                          // 474
    uint8_t tail[kPrefsTailBytes] = {};               // 476
};

extern EditorPrefs gPrefs;

// The record with every default (render settings by Korvane_DefaultPrefs).
EditorPrefs default_prefs();

std::vector<uint8_t> encode_prefs(const EditorPrefs& p);
// Reads the record from the start of the bytes: false (p untouched) when
// they are shorter than the record or its version or size word is not ours.
bool decode_prefs(std::span<const uint8_t> bytes, EditorPrefs* p);

// What start-up makes of whatever was read: the size word, the preview
// reduction within 2..4, no audio device and no codec type; fields a broken
// file could hold out of range take their defaults; the window rectangle is
// made to fit the main screen's work area.
void settle_prefs(EditorPrefs* p);

// g_get_user_config_dir()/korvane/Korvane.prefs
std::string prefs_path();

enum class PrefsFile : uint8_t { kMissing, kRead, kBad };
// Reads the file at path over p (and the recent files into the application
// record). A bad file is deleted and p keeps what it held.
PrefsFile read_preferences(const std::string& path, EditorPrefs* p);
// Writes the record (version 1) and the recent files in place of the file,
// as a whole; a failed write keeps the old file and says why on stderr.
bool write_preferences(const std::string& path, const EditorPrefs& p);

// The preset folders the file dialogs offer, in order, those that exist:
// "Korvane Presets", "Structures Presets", "Korvane Sorvel" and, when that
// exists, its "Skies Textures", "Solid Textures", "Terrains" and
// "Combination filters", all in the data folder given.
std::vector<std::string> preset_favourite_folders(const std::string& dataFolder);

// InitPreferencesnGlobals' part on the record: defaults, the file, settling.
PrefsFile load_preferences(const std::string& path, EditorPrefs* p);
