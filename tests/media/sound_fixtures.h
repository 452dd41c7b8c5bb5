// Sound files written by the tests with libsndfile: a scratch folder, and a
// writer that stores integer samples exactly as given (16-, 24- or 32-bit)
// or floats, with optional cue points.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace soundfix {

struct Scratch {
    std::filesystem::path dir;
    Scratch() {
        dir = std::filesystem::temp_directory_path() /
              (std::string("kv_sound_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
               std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~Scratch() { std::filesystem::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
};

// Writes frames × channels samples, sample(i, c) in the file's own scale
// (integers of the sample width, or floats), with cue points at the frames given.
inline bool write_sound(const std::string& path, int format, int channels, int rate, long frames,
                        const std::function<double(long, int)>& sample, const std::vector<uint32_t>& cues = {}) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!sf) return false;
    if (!cues.empty()) {
        auto c = std::make_unique<SF_CUES>();
        c->cue_count = uint32_t(cues.size());
        for (size_t i = 0; i < cues.size(); ++i) {
            c->cue_points[i].indx = int32_t(i + 1);
            c->cue_points[i].position = cues[i];
            c->cue_points[i].fcc_chunk = 0x61746164;  // "data"
            c->cue_points[i].sample_offset = cues[i];
        }
        sf_command(sf, SFC_SET_CUE, c.get(), sizeof *c);
    }
    const int sub = format & SF_FORMAT_SUBMASK;
    std::vector<int> ints(size_t(frames * channels));
    std::vector<float> floats(size_t(frames * channels));
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const double v = sample(i, c);
            const size_t at = size_t(i * channels + c);
            floats[at] = float(v);
            // libsndfile's int samples are 32 bits wide: narrower formats keep the top bits.
            ints[at] = sub == SF_FORMAT_PCM_16 ? int(v) * 65536 : sub == SF_FORMAT_PCM_24 ? int(v) * 256 : int(v);
        }
    const sf_count_t done = sub == SF_FORMAT_FLOAT ? sf_writef_float(sf, floats.data(), frames)
                                                   : sf_writef_int(sf, ints.data(), frames);
    sf_close(sf);
    return done == frames;
}

// A sine of the frequency, at three quarters of full scale (floats).
inline std::function<double(long, int)> sine(double hz, int rate) {
    return [hz, rate](long i, int) { return 0.75 * std::sin(2 * M_PI * hz * double(i) / rate); };
}

}  // namespace soundfix
