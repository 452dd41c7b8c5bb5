// Fuzzes the blocks other programs send: any bytes either reach the command
// procedure as a command with a full data buffer, or an open-file command
// whose record names one file in an absolute folder, or are refused. The
// same bytes as the resource naming the outside programs give a bus name
// of dotted plain characters, or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/app_infos.h"
#include "ui/toolkit/program_messages.h"

namespace {

int32_t check(int32_t command, void* data) {
    if (!data) std::abort();
    if (command == kCommandOpenFile) {
        const auto* f = static_cast<const frefinfos*>(data);
        if (f->name[0] == 0 || f->parent.path.empty() || f->parent.path[0] != '/') std::abort();
        for (int c = 1; c <= f->name[0]; ++c)
            if (f->name[c] == '/') std::abort();
        return 0;
    }
    // Every data byte of the buffer is readable (the sanitizers watch).
    const auto* p = static_cast<const volatile uint8_t*>(data);
    unsigned sum = 0;
    for (size_t i = 0; i < kOpcodeDataBytes; ++i) sum += p[i];
    return static_cast<int32_t>(sum & 1);
}

int32_t check_command(int32_t command, void* data) {
    if (command == kCommandOpenFile) std::abort();
    return check(command, data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> block(data, size);
    // Only the file block may deliver a file record.
    gAppInfos.commandProc = check_command;
    HandleOpcodeBlock(block);
    gAppInfos.commandProc = check;
    HandleOpcodeFileBlock(block);
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const OSType code : {fourcc("ZrAd"), fourcc("lmVx"), fourcc("VudI")}) {
        const std::string name = outside_program_bus_name(text, code);
        if (name.empty()) continue;
        if (name.size() > 255 || name.find('.') == std::string::npos || name.front() == '.' || name.back() == '.')
            std::abort();
        for (char c : name)
            if (!(c == '.' || c == '_' || c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                  (c >= 'A' && c <= 'Z')))
                std::abort();
    }
    return 0;
}
