// Records the blocks the window sends to other programs.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/doc_files.h"

struct SentMessage {
    std::vector<uint8_t> bytes;
    OSType creator;
};
inline std::vector<SentMessage> gSent;

// Empties the record and sends into it.
inline void record_sent_messages() {
    gSent.clear();
    gSendAppOpcode = [](const void* data, long size, OSType creator) {
        const auto* p = static_cast<const uint8_t*>(data);
        gSent.push_back({std::vector<uint8_t>(p, p + size), creator});
        return 0;
    };
}
