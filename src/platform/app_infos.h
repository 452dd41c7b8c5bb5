// The application record `gAppInfos`: state of the running program that the
// engine reads. The interface's event handlers write it; the engine never
// depends on the interface library for it.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/file_refs.h"

struct _cairo_surface;  // cairo_surface_t, without making the engine include cairo

inline constexpr int kKeyCount = 128;
inline constexpr short kKeyEscape = 53;
inline constexpr short kKeyCommand = 55;  // Ctrl stands for Command
inline constexpr short kKeyPeriod = 47;

struct AppInfos {
    uint32_t controlKey = 0;  // 1 while the Control key was down in the latest event handled
    // Cleared when a render starts; any thread may set it to stop the render.
    std::atomic<int> abortWord{0};
    // 1 while this program is the front process.
    int32_t appActive = 0;
    // 1 while the key with that virtual key code is down.
    uint8_t keys[kKeyCount] = {};
    // Where "Palettes" and "DefaultPicture.png" lie.
    FSRef resourcesFolder;
    // The folder searched for "Structures Presets".
    FSRef presetsFolder;
    // The interface image drawn under highlighted images of highlight mode 1;
    // owned by the application, null until loaded.
    _cairo_surface* highlightTexture = nullptr;
};

extern AppInfos gAppInfos;

// 1 when the key is down, else 0; a negative code asks whether any key is down.
int isPressed(short key);
