// The application record `gAppInfos`: state of the running program that the
// engine reads. The interface's event handlers write it; the engine never
// depends on the interface library for it.
#pragma once

#include <cstdint>

struct AppInfos {
    uint32_t controlKey;  // 1 while the Control key was down in the latest event handled
};

extern AppInfos gAppInfos;
