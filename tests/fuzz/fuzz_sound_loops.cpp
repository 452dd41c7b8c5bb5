// Fuzzes the loop writer, which reads a sound file back and rewrites it with
// two cue points: any bytes in the file are either refused (the file left as
// it was) or rewritten into a file that reads with the same length.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "media/sound_file_writing.h"
#include "media/sound_files.h"
#include "platform/error_report.h"
#include "platform/message_boxes.h"

namespace {

class SilentBoxes : public MessageBoxes {
public:
    void alert(short, const std::string&) override {}
    bool warning(short, const std::string&, bool) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SilentBoxes boxes;
    static bool installed = (SetMessageBoxes(&boxes), true);
    (void)installed;
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kv_fuzz_loops_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The first bytes choose the kind and the loop; the file is the whole input.
    const bool wave = size > 0 && (data[0] & 1);
    const std::string path = (dir / (wave ? "in.wav" : "in.aif")).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    sdDocInfos before{};
    before.ref.path = path;
    const bool readable = AUfile_GetInfos(&before, false) == 0;
    sdDocInfos s{};
    s.file.type = wave ? kSoundTypeWave : kSoundTypeAiff;
    s.ref.path = path;
    s.loops.count = 1;
    s.loops.start = size > 2 ? int32_t(data[1]) * 8 : 0;
    s.loops.end = size > 3 ? int32_t(data[2]) * 64 : 0;
    const int result = AUfile_SaveLoops(&s);
    if (result != 0) {
        // A refused file stays byte for byte as it was.
        std::ifstream in(path, std::ios::binary);
        const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (kept.size() != size || (size && kept.compare(0, size, reinterpret_cast<const char*>(data), size) != 0))
            std::abort();
    }
    if (result == 0 && readable) {
        sdDocInfos after{};
        after.ref.path = path;
        if (AUfile_GetInfos(&after, true) != 0 || after.length != before.length) std::abort();
    }
    std::filesystem::remove(path);
    KV_take_warnings();
    return 0;
}
