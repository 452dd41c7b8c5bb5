// Shared by the export tests: a scratch folder, a movie read back through
// libavformat (streams, packets, key frames, sound samples) and a fake sound
// runtime whose sound is a ramp that ends at its end sample.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "media/sound_runtime.h"
#include "platform/file_refs.h"

namespace exportfix {

struct Scratch {
    std::filesystem::path dir;
    Scratch() {
        // A colon in the folder: FFmpeg must never read the path as a protocol.
        dir = std::filesystem::temp_directory_path() /
              (std::string("kv_export:") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
               std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~Scratch() { std::filesystem::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    frefinfos file(const std::string& name) const {
        frefinfos f{};
        f.name[0] = uint8_t(name.size());
        std::memcpy(f.name + 1, name.data(), name.size());
        f.parent.path = dir.string();
        return f;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// What a movie file holds, as libavformat reads it.
struct Probe {
    bool opened = false;
    int videoIndex = -1, audioIndex = -1;
    AVRational videoTimeBase{0, 1};
    AVRational sar{0, 1};
    AVCodecID videoCodec = AV_CODEC_ID_NONE, audioCodec = AV_CODEC_ID_NONE;
    int width = 0, height = 0;
    std::vector<int64_t> pts;       // video packets
    std::vector<int> keyFrames;     // indices of video packets marked key
    int sampleRate = 0, channels = 0;
    int64_t audioSamples = 0;       // summed packet durations (PCM: samples)
    std::vector<uint8_t> pcm;       // PCM sound bytes
};

inline Probe probe(const std::string& path) {
    Probe p;
    AVFormatContext* fc = nullptr;
    if (avformat_open_input(&fc, path.c_str(), nullptr, nullptr) < 0) return p;
    p.opened = avformat_find_stream_info(fc, nullptr) >= 0;
    for (unsigned i = 0; i < fc->nb_streams; ++i) {
        const AVStream* st = fc->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && p.videoIndex < 0) {
            p.videoIndex = int(i);
            p.videoTimeBase = st->time_base;
            p.videoCodec = st->codecpar->codec_id;
            p.sar = st->codecpar->sample_aspect_ratio;
            p.width = st->codecpar->width;
            p.height = st->codecpar->height;
        } else if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && p.audioIndex < 0) {
            p.audioIndex = int(i);
            p.audioCodec = st->codecpar->codec_id;
            p.sampleRate = st->codecpar->sample_rate;
            p.channels = st->codecpar->ch_layout.nb_channels;
        }
    }
    AVPacket* pkt = av_packet_alloc();
    while (av_read_frame(fc, pkt) >= 0) {
        if (pkt->stream_index == p.videoIndex) {
            if (pkt->flags & AV_PKT_FLAG_KEY) p.keyFrames.push_back(int(p.pts.size()));
            p.pts.push_back(pkt->pts);
        } else if (pkt->stream_index == p.audioIndex) {
            const AVStream* st = fc->streams[pkt->stream_index];
            p.audioSamples += av_rescale_q(pkt->duration, st->time_base, AVRational{1, p.sampleRate});
            if (p.audioCodec == AV_CODEC_ID_PCM_S16LE) p.pcm.insert(p.pcm.end(), pkt->data, pkt->data + pkt->size);
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&fc);
    return p;
}

// The fake runtime: sample k is k/65536 on the left and −k/65536 on the
// right, and the sound ends at the end sample.
inline void ramp_until_end(IBAUgraph* rt, long frames, float* left, float* right) {
    const uint32_t p = rt->renderPosition.load();
    const uint32_t end = rt->endSample.load();
    long n = 0;
    for (; n < frames && p + uint32_t(n) < end; ++n) {
        left[n] = float(p + uint32_t(n)) / 65536.0f;
        right[n] = -float(p + uint32_t(n)) / 65536.0f;
    }
    rt->renderPosition.store(p + uint32_t(n));
}

}  // namespace exportfix
