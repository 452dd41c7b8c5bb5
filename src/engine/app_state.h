// The application-wide state the render reads: the abort word, whether this
// program is the front one, and the key table kept by the UI's key handler.
#pragma once

#include <atomic>
#include <cstdint>

inline constexpr int kKeyCount = 128;
inline constexpr short kKeyEscape = 53;
inline constexpr short kKeyCommand = 55;  // Ctrl stands for Command
inline constexpr short kKeyPeriod = 47;

struct AppState {
    // Cleared when a render starts; any thread may set it to stop the render.
    std::atomic<int> abortWord{0};
    // 1 while this program is the front process.
    int32_t appActive = 0;
    // 1 while the key with that virtual key code is down.
    uint8_t keys[kKeyCount] = {};
};

extern AppState gAppState;

// 1 when the key is down, else 0; a negative code asks whether any key is down.
int isPressed(short key);
