// Small lossless clips made with FFmpeg at test time: frame k of a video
// clip is filled with clip_colour(k); sound clips are a quiet tone.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cstdint>
#include <string>

// 0xAARRGGBB of frame k.
inline uint32_t clip_colour(int k, bool alpha) {
    // Worked example: frame 3 gives red 30, green 228 and blue 77, so 0xFF1EE44D, or 0x3D1EE44D
    // with alpha 61. The masks wrap each part to a byte: red is 250 at frame 25 and 4 at frame 26.
    const uint32_t a = alpha ? uint32_t(40 + 7 * k) & 0xFF : 0xFF;
    return (a << 24) | (uint32_t((10 * k) & 0xFF) << 16) | (uint32_t((255 - 9 * k) & 0xFF) << 8) | 77u;
}

namespace clip_detail {

// Ends every path of the two writers and owns what it is given: all of it is freed here, so
// callers must not touch it afterwards. With ok false it skips the flush and the trailer, which is
// what lets the early exits pass null for everything but the context.
inline bool finish(AVFormatContext* oc, AVCodecContext* enc, AVStream* st, AVFrame* frame, AVPacket* pkt, bool ok) {
    if (ok) {
        // A null frame switches the encoder to draining, so packets it still holds come out. They
        // must be written before the trailer closes the container.
        avcodec_send_frame(enc, nullptr);
        while (avcodec_receive_packet(enc, pkt) == 0) {
            av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
            pkt->stream_index = st->index;
            av_interleaved_write_frame(oc, pkt);
        }
        ok = av_write_trailer(oc) == 0;
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&enc);
    // The context holds the only pointer to the open file, so the file is closed before the
    // context is freed.
    if (oc && !(oc->oformat->flags & AVFMT_NOFILE)) avio_closep(&oc->pb);
    avformat_free_context(oc);
    return ok;
}

// Feeds one frame and writes whatever packets are ready. An encoder may hold frames back, so a
// call that yields no packet still succeeds; finish collects the rest.
inline bool send(AVFormatContext* oc, AVCodecContext* enc, AVStream* st, AVFrame* frame, AVPacket* pkt) {
    if (avcodec_send_frame(enc, frame) < 0) return false;
    while (avcodec_receive_packet(enc, pkt) == 0) {
        // Each video frame lasts one tick, so that the last one has a length too.
        if (pkt->duration == 0 && enc->codec_type == AVMEDIA_TYPE_VIDEO) pkt->duration = 1;
        // Comes after the duration is set, because durations are rescaled along with the
        // timestamps. For example, if the muxer works in 1/12800 s, tick 3 at 25 fps becomes 1536.
        av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
        pkt->stream_index = st->index;
        // This call takes over the packet's data and leaves the packet blank, so the loop can
        // reuse it without an unref.
        if (av_interleaved_write_frame(oc, pkt) < 0) return false;
    }
    return true;
}

inline AVFormatContext* open_output(const std::string& path, const char* format) {
    AVFormatContext* oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, format, path.c_str()) < 0) return nullptr;
    if (avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
        avformat_free_context(oc);
        return nullptr;
    }
    return oc;
}

}  // namespace clip_detail

// A video clip of `frames` frames of w × h at fps (an integer rate).
// Pixel formats: AV_PIX_FMT_RGB24 or AV_PIX_FMT_RGBA (png), AV_PIX_FMT_BGR0 or
// AV_PIX_FMT_BGRA (ffv1).
inline bool write_video_clip(const std::string& path, const char* format, const char* codecName, AVPixelFormat pf,
                             int w, int h, int frames, int fps) {
    using namespace clip_detail;
    AVFormatContext* oc = open_output(path, format);
    const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
    // Either lookup can fail alone; a file already opened for a missing encoder is still closed by
    // finish.
    if (!oc || !codec) return finish(oc, nullptr, nullptr, nullptr, nullptr, false);
    AVStream* st = avformat_new_stream(oc, nullptr);
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    enc->width = w;
    enc->height = h;
    enc->pix_fmt = pf;
    // One tick is one frame, so the frame number serves directly as the timestamp: at 25 fps,
    // frame 50 falls at 2 seconds.
    enc->time_base = AVRational{1, fps};
    enc->framerate = AVRational{fps, 1};
    enc->gop_size = 4;
    // Must be set before the encoder opens: such containers keep the codec headers in the file
    // header, not in the packets.
    if (oc->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    bool ok = avcodec_open2(enc, codec, nullptr) >= 0 && avcodec_parameters_from_context(st->codecpar, enc) >= 0;
    // Only a request: writing the header may replace it with the muxer's own time base, hence the
    // rescaling of each packet.
    st->time_base = enc->time_base;
    ok = ok && avformat_write_header(oc, nullptr) >= 0;
    frame->format = pf;
    frame->width = w;
    frame->height = h;
    // Needs the format and size set above. FFmpeg picks the alignment, so a row can be longer than
    // its pixels and must be reached through linesize.
    ok = ok && av_frame_get_buffer(frame, 0) >= 0;
    const bool alpha = pf == AV_PIX_FMT_RGBA || pf == AV_PIX_FMT_BGRA;
    for (int k = 0; ok && k < frames; ++k) {
        // The encoder may still refer to the previous picture's buffer; this gives the frame a
        // fresh copy if so, and painting cannot alter a picture already sent.
        ok = av_frame_make_writable(frame) >= 0;
        const uint32_t c = clip_colour(k, alpha);
        const uint8_t A = c >> 24, R = c >> 16 & 0xFF, G = c >> 8 & 0xFF, B = c & 0xFF;
        for (int y = 0; ok && y < h; ++y) {
            uint8_t* row = frame->data[0] + y * frame->linesize[0];
            for (int x = 0; x < w; ++x) {
                switch (pf) {
                    case AV_PIX_FMT_RGB24: row[3 * x] = R, row[3 * x + 1] = G, row[3 * x + 2] = B; break;
                    case AV_PIX_FMT_RGBA: row[4 * x] = R, row[4 * x + 1] = G, row[4 * x + 2] = B, row[4 * x + 3] = A; break;
                    // Serves both BGR layouts. Without alpha, A is 0xFF, which fills the unused
                    // fourth byte of BGR0.
                    default: row[4 * x] = B, row[4 * x + 1] = G, row[4 * x + 2] = R, row[4 * x + 3] = A; break;
                }
            }
        }
        frame->pts = k;
        ok = ok && send(oc, enc, st, frame, pkt);
    }
    return finish(oc, enc, st, frame, pkt, ok);
}

// A mono sound-only clip at 44100 samples per second, `chunks` encoder frames
// long (1024 samples each for PCM).
inline bool write_sound_clip(const std::string& path, const char* format, const char* codecName, int chunks) {
    using namespace clip_detail;
    AVFormatContext* oc = open_output(path, format);
    const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
    if (!oc || !codec) return finish(oc, nullptr, nullptr, nullptr, nullptr, false);
    AVStream* st = avformat_new_stream(oc, nullptr);
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    enc->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    enc->sample_rate = 44100;
    av_channel_layout_default(&enc->ch_layout, 1);
    enc->bit_rate = 64000;
    enc->time_base = AVRational{1, enc->sample_rate};
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    bool ok = avcodec_open2(enc, codec, nullptr) >= 0 && avcodec_parameters_from_context(st->codecpar, enc) >= 0;
    st->time_base = enc->time_base;
    ok = ok && avformat_write_header(oc, nullptr) >= 0;
    // Encoders that take any number of samples, such as PCM, report a frame size of 0 and get
    // 1024. Ten chunks are then 10240 samples, about 0.23 seconds.
    const int chunk = enc->frame_size > 0 ? enc->frame_size : 1024;
    frame->format = enc->sample_fmt;
    frame->nb_samples = chunk;
    frame->sample_rate = enc->sample_rate;
    av_channel_layout_copy(&frame->ch_layout, &enc->ch_layout);
    ok = ok && av_frame_get_buffer(frame, 0) >= 0;
    const int64_t total = int64_t(chunks) * chunk;
    for (int64_t at = 0; ok && at < total; at += chunk) {
        ok = av_frame_make_writable(frame) >= 0;
        // Silence in any sample format is all zero bytes.
        for (int p = 0; p < AV_NUM_DATA_POINTERS && frame->data[p]; ++p)
            std::fill(frame->data[p], frame->data[p] + frame->linesize[0], uint8_t(0));
        // The time base is one sample, so the timestamp is the count of samples before this chunk:
        // 0, 1024, 2048 for PCM.
        frame->pts = at;
        ok = ok && send(oc, enc, st, frame, pkt);
    }
    return finish(oc, enc, st, frame, pkt, ok);
}
