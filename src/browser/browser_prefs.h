// The browser's preferences: a 284-byte big-endian record (window
// rectangle, a second rectangle kept for the file, the render settings, the
// root folder as a file record (FSSpec), the audio device), then the root
// folder's path, in the user's configuration folder. The file is untrusted:
// what cannot be used takes its default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/evaluation/render_settings.h"
#include "platform/geometry.h"

namespace browser {

inline constexpr size_t kPrefsBytes = 284;
inline constexpr uint32_t kPrefsVersion = 1;
// Where the document settings begin: each document read fills them (its
// sound settings, 92 bytes, inside the render settings).
inline constexpr size_t kDocumentSettingsOffset = 84;
inline constexpr size_t kRootNameBytes = 64;  // Str63
inline constexpr size_t kLongestRootPath = 4096;

struct BrowserPrefs {
    uint32_t version = kPrefsVersion;                   // 0
    Rect window = {40, 40, 520, 680};                   // 4: content, global
    Rect kept = {0, 0, 480, 640};                       // 12: read by nothing
    uint8_t renderSettings[kRenderSettingsBytes] = {};  // 20
    int16_t rootVolume = 0;                             // 208
    int32_t rootParent = 0;                             // 210
    uint8_t rootName[kRootNameBytes] = {};              // 214: length-prefixed
    uint8_t padding[2] = {};                            // 278
    uint32_t audioDevice = 0;                           // 280
    std::string rootPath;                               // the trailer
};

// The program's preferences (main thread).
extern BrowserPrefs gPrefs;

// The record with every default; the root is `root`.
BrowserPrefs default_prefs(const std::string& root);

// The record (284 bytes) and the trailer: the tag 'path', a u16 length and
// the UTF-8 path.
std::vector<uint8_t> encode_prefs(const BrowserPrefs& p);

// Reads a file's bytes over p: version 1 replaces as many bytes of the
// record as the file holds (at most 284) and takes the trailer when it is
// whole; any other version leaves p as it was but for its version word.
// False for another version (the file is then to be deleted).
bool decode_prefs(std::span<const uint8_t> bytes, BrowserPrefs* p);

// Makes the record usable: a root whose name is over 63 characters or that
// is no folder becomes `defaultRoot`; a window with no area takes the
// default, one larger than the work area is made its size, one outside it is
// moved into it.
void settle_prefs(BrowserPrefs* p, const std::string& defaultRoot, Rect workArea);

// The root folder to browse by default: the user's Documents, else home.
std::string default_root();

// g_get_user_config_dir()/korvane/Korvane Browser.prefs
std::string prefs_path();

enum class PrefsFile : uint8_t { kMissing, kRead, kDeleted };
// The defaults, then the file at path over them (a file of another version
// is deleted), then settled.
PrefsFile load_prefs(const std::string& path, const std::string& defaultRoot, Rect workArea, BrowserPrefs* p);

// Writes the record (version 1) and the trailer in place of the file, as a
// whole; a failed write keeps the old file and says why on stderr.
bool write_prefs(const std::string& path, const BrowserPrefs& p);

// The root folder's file record from a path: name = the last component
// (its first 63 characters in Mac Roman), volume and parent 0.
void set_root(BrowserPrefs* p, const std::string& folder);

}  // namespace browser
