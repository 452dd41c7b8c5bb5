// Fuzzes the sound file reader through memory: any bytes are either refused
// or give a description inside the limits, loops inside the file, and every
// block of the file reads (raw and resampled) without leaving its buffers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "media/sound_files.h"
#include "platform/message_boxes.h"

namespace {

class SilentBoxes : public MessageBoxes {
public:
    void alert(short, const std::string&) override {}
    bool warning(short, const std::string&, bool) override { return true; }
};

// Reads every block, at most a bounded number, checking each stays in its buffer.
void read_all(SoundFile* f, const sdDocInfos& s) {
    // Guards after the 8 KB areas catch a converter that writes too far.
    std::vector<float> out(2048 + 16, 1234.0f), raw(2048 + 16, 1234.0f);
    for (uint32_t at = 0, blocks = 0; blocks < 256; at += 1024, ++blocks) {
        if (!AUfile_loadchunk(f, &s, at, out.data(), raw.data(), 1024)) break;
        for (size_t i = 2048; i < out.size(); ++i)
            if (out[i] != 1234.0f || raw[i] != 1234.0f) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SilentBoxes boxes;
    static bool installed = (SetMessageBoxes(&boxes), true);
    (void)installed;
    sdDocInfos s{};
    const int result = AUfile_GetInfosFromMemory(&s, data, size, true);
    if (result == 0) {
        if (s.channels < 1 || s.channels > kMaxSoundChannels || s.length <= 0) std::abort();
        if (!(s.rate > 0) || !std::isfinite(s.rate)) std::abort();
        if (s.sampleSize != 2 && s.sampleSize != 3 && s.sampleSize != 4 && s.sampleSize != kSampleFloat) std::abort();
        if (s.loops.count != 0 &&
            (s.loops.count != 1 || s.loops.start < 0 || s.loops.end <= s.loops.start || s.loops.end > s.length))
            std::abort();
        sdDocInfos r{};
        if (SoundFilePtr f = AUlowfile_OpenMemory(&r, data, size)) read_all(f.get(), r);
        sdDocInfos q{};
        if (SoundFilePtr f = AUlowfile_OpenMemory(&q, data, size, 44100)) {
            if (q.length < 0) std::abort();
            read_all(f.get(), q);
        }
    } else if (result != kSoundFileEmpty && result != kSoundFileNotFound && result != kSoundFileRefused) {
        std::abort();
    }
    return 0;
}
