/*
 * Runs a movie export on two threads. The export thread has a frame rendered into the pixel
 * buffer, converts it into one of two video frames and hands it to the encoder thread, which
 * compresses it and passes the packets to the container. Sound is added in blocks, cut to the
 * length of the video encoded so far, only while the encoder is idle, because both sides share one
 * packet and one container. Streams are opened before the header is written, encoders are flushed
 * before the trailer, and the temporary file is committed last. The first error is kept and ends
 * the loops.
 */
#include "media/movie_export.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "colour/pixel_buffer.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_job.h"
#include "engine/evaluation/video_format.h"
#include "media/export_written.h"
#include "media/movie_input.h"
#include "media/sound_runtime.h"
#include "platform/app_infos.h"
#include "platform/atomic_save.h"
#include "platform/error_report.h"
#include "platform/pascal_string.h"

// The FFmpeg state of a movie being written. The container writes through
// our own I/O over the temporary file's descriptor: a path handed to
// FFmpeg would be read as a protocol when it holds a colon.
struct MovieFile {
    // Holds the descriptor and also the first place a write error shows: FFmpeg may report a
    // failed write late, so callers look at save.failed besides the return value.
    AtomicSaveFile save;
    AVFormatContext* oc = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* venc = nullptr;
    AVStream* vst = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* vframes[2] = {};        // converted frames: one being encoded, one being filled
    // Index of the frame to fill next. It flips after each conversion, so the frame just handed
    // over is not the next one written.
    int slot = 0;
    AVPacket* packet = nullptr;
    AVStream* ast = nullptr;
    AVCodecContext* aenc = nullptr;  // AAC; PCM goes to the container as it is
    AVFrame* aframe = nullptr;       // AAC input being filled
    int64_t aframeStart = 0;         // its first sample
    int width = 0, height = 0;       // the encoded size
    int64_t videoFrames = 0;         // frames handed to the encoder
    int32_t rate = 0;                // sound frames per second
    // Sound: samples in the track, the block being consumed, the next block's start.
    int64_t soundWritten = 0;
    // blockUsed counts the frames already taken from the current block. Both start at 0, which
    // makes the first call for sound render a block.
    long blockFrames = 0, blockUsed = 0;
    uint32_t nextStart = 0;
    bool soundEnded = false;
    std::atomic<bool> failed{false};  // set by either side; error is written first
    int error = 0;
    // The encoder runs on a thread of its own, so that a frame is encoded
    // while the next one renders. The container is touched by one side at a
    // time: the encoder while it is busy, the export (sound) while it is idle.
    std::thread encoder;
    // Guards pending, busy and quit. The other fields are kept apart by the busy hand-over, not by
    // this lock.
    std::mutex lock;
    std::condition_variable changed;
    // A frame posted but not yet picked up. busy lasts longer: from posting until the frame is
    // encoded and its packets are written.
    AVFrame* pending = nullptr;
    bool busy = false;
    bool quit = false;
};

namespace {

constexpr int kIoBufferSize = 1 << 16;

// Stops the export with a write error (kept from the first).
void fail(MovieFile* f, int error) {
    // A code that is not negative becomes EIO, so a failed export cannot return 0 and pass for a
    // success.
    if (!f->failed) f->error = error < 0 ? error : AVERROR(EIO);
    f->failed = true;
}

// Writes the whole buffer or fails. write may take only part of it, so the loop goes on from where
// it stopped; an interrupted call is repeated, and a result of 0 counts as EIO because errno says
// nothing then.
int write_to_file(void* opaque, uint8_t* buf, int size) {
    auto* f = static_cast<MovieFile*>(opaque);
    const uint8_t* p = buf;
    int left = size;
    while (left > 0) {
        const ssize_t n = ::write(f->save.fd, p, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            f->save.failed = true;
            f->save.err = n < 0 ? errno : EIO;
            return AVERROR(f->save.err);
        }
        p += n;
        left -= int(n);
    }
    return size;
}

// Lets the container go back and patch sizes it learns only at the end. AVSEEK_SIZE asks for the
// file's length and must not move the position.
int64_t seek_in_file(void* opaque, int64_t offset, int whence) {
    auto* f = static_cast<MovieFile*>(opaque);
    if (whence & AVSEEK_SIZE) {
        struct stat st{};
        return ::fstat(f->save.fd, &st) == 0 ? int64_t(st.st_size) : AVERROR(errno);
    }
    // AVSEEK_FORCE is a hint of FFmpeg's that lseek would reject as an unknown whence, so it is
    // masked out.
    const off_t at = ::lseek(f->save.fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : int64_t(at);
}

bool ends_with_mp4(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".mp4" || tail == ".m4v";
}

// Releases everything; the temporary file is removed unless it was committed.
void close_movie(MovieFile* f) {
    // The thread must be joined before anything is freed, since it uses the encoder, the packet
    // and the container. A frame still pending is taken before quit is obeyed. The FFmpeg calls
    // below accept null, so a movie that was opened only halfway can be closed here too.
    if (f->encoder.joinable()) {
        {
            std::lock_guard<std::mutex> hold(f->lock);
            f->quit = true;
        }
        f->changed.notify_all();
        f->encoder.join();
    }
    sws_freeContext(f->sws);
    av_frame_free(&f->vframes[0]);
    av_frame_free(&f->vframes[1]);
    av_frame_free(&f->aframe);
    av_packet_free(&f->packet);
    avcodec_free_context(&f->venc);
    avcodec_free_context(&f->aenc);
    if (f->io) {
        // FFmpeg may have replaced the buffer since it was handed over, so it is freed through the
        // context and not through the pointer first allocated.
        av_freep(&f->io->buffer);
        avio_context_free(&f->io);
    }
    if (f->oc) {
        f->oc->pb = nullptr;
        avformat_free_context(f->oc);
        f->oc = nullptr;
    }
    atomic_save_abort(&f->save);
}

// Hands every packet the encoder has ready to the container.
void drain(MovieFile* f, AVCodecContext* enc, AVStream* st, int64_t duration) {
    // EAGAIN means the encoder wants more input, EOF that a flush is complete; both end the loop
    // normally. Any other negative result stops the export.
    while (!f->failed) {
        const int r = avcodec_receive_packet(enc, f->packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
        if (r < 0) return fail(f, r);
        // The fallback duration counts in the encoder's time base, so it has to be filled in
        // before the rescale. The stream's time base may differ, because the muxer can change it
        // when it writes the header.
        if (f->packet->duration == 0) f->packet->duration = duration;
        av_packet_rescale_ts(f->packet, enc->time_base, st->time_base);
        f->packet->stream_index = st->index;
        // The call takes over the packet's data and leaves the packet blank, so the same one can
        // be used for the next round.
        const int w = av_interleaved_write_frame(f->oc, f->packet);
        if (w < 0 || f->save.failed) fail(f, w < 0 ? w : AVERROR(f->save.err));
    }
}

// Maps quality to x264's scale, where lower is better: 0 gives 35 and kQualityMax gives 15. The
// product is 64-bit so that a large quality value cannot overflow.
int quality_crf(int32_t q) { return 35 - int(20 * int64_t(std::clamp(q, 0, kQualityMax)) / kQualityMax); }
// The same for the codecs steered by a fixed quantiser: 0 gives 14 and kQualityMax gives 2.
int quality_qscale(int32_t q) { return 2 + int(12 * int64_t(kQualityMax - std::clamp(q, 0, kQualityMax)) / kQualityMax); }

// Sets up the video encoder, its stream, the two frames and the converter. It returns 0 or a
// negative FFmpeg code and frees nothing on failure: close_movie releases whatever was made so
// far.
int open_video(MovieFile* f, const SessionOptions& o, int width, int height, int32_t timescale, const Rect* display) {
    const CodecInfo* info = find_codec(o.codecType);
    // An unknown codec type falls back to the first entry of the list. The test for the x264
    // options below repeats the lookup, so that this fallback gets them too.
    if (!info) info = &kCodecList[0];
    const AVCodec* codec = avcodec_find_encoder_by_name(info->encoder);
    if (!codec) return AVERROR_ENCODER_NOT_FOUND;
    // 4:2:0 pictures have even sides: an odd last column or row is dropped.
    f->width = info->subsampled ? width & ~1 : width;
    f->height = info->subsampled ? height & ~1 : height;
    // Dropping the odd column turns a width of 1 into 0, so the size is checked after the
    // rounding.
    if (f->width < 1 || f->height < 1) return AVERROR(EINVAL);
    f->venc = avcodec_alloc_context3(codec);
    f->vst = avformat_new_stream(f->oc, nullptr);
    f->vframes[0] = av_frame_alloc();
    f->vframes[1] = av_frame_alloc();
    if (!f->venc || !f->vst || !f->vframes[0] || !f->vframes[1]) return AVERROR(ENOMEM);
    AVCodecContext* c = f->venc;
    c->width = f->width;
    c->height = f->height;
    // One tick is 1/timescale second and a frame lasts 100 ticks: at 25 frames a second the
    // timescale is 2500, and frame 3 starts at tick 300, which is 0.12 s.
    c->time_base = AVRational{1, timescale};
    c->framerate = AVRational{timescale, 100};
    c->gop_size = o.keyInterval;
    // Without B-frames the packets leave the encoder in display order.
    c->max_b_frames = 0;
    // Only PNG at depth 32 keeps the alpha channel; the other formats chosen here have none.
    if (o.codecType == kCodecPng) c->pix_fmt = o.depth == 32 ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24;
    else if (o.codecType == kCodecJpeg) c->pix_fmt = AV_PIX_FMT_YUVJ420P;
    else c->pix_fmt = AV_PIX_FMT_YUV420P;
    if (o.codecType == kCodecH264 || !find_codec(o.codecType)) {
        // An equal minimum and maximum distance, with scene-cut detection off, puts key frames at
        // the regular interval asked for.
        c->keyint_min = o.keyInterval;
        av_opt_set(c->priv_data, "x264-params", "scenecut=0", 0);
        av_opt_set(c->priv_data, "preset", kX264Preset, 0);
        av_opt_set_double(c->priv_data, "crf", quality_crf(o.spatialQuality), 0);
    } else if (o.codecType != kCodecPng) {
        c->flags |= AV_CODEC_FLAG_QSCALE;
        // FFmpeg expects this quality in lambda units, hence the factor; the flag above makes the
        // encoder use it instead of a bit rate.
        c->global_quality = FF_QP2LAMBDA * quality_qscale(o.spatialQuality);
    }
    if (display) {
        const int64_t dw = int64_t(display->right) - display->left, dh = int64_t(display->bottom) - display->top;
        if (dw > 0 && dh > 0) {
            int num = 0, den = 0;
            // The pixel's shape is the shown aspect divided by the stored one. 720 × 576 shown as
            // 1024 × 576 gives 1024·576 : 576·720, reduced to 64:45. The 64-bit sides keep the
            // products from overflowing.
            av_reduce(&num, &den, dw * height, dh * width, 1 << 16);
            c->sample_aspect_ratio = f->vst->sample_aspect_ratio = AVRational{num, den};
        }
    }
    // Such containers keep the codec's parameters once in the header. The flag works only when it
    // is set before the encoder is opened.
    if (f->oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int r = avcodec_open2(c, codec, nullptr);
    if (r < 0) return r;
    r = avcodec_parameters_from_context(f->vst->codecpar, c);
    if (r < 0) return r;
    f->vst->time_base = c->time_base;
    for (AVFrame* v : f->vframes) {
        v->format = c->pix_fmt;
        v->width = f->width;
        v->height = f->height;
        if ((r = av_frame_get_buffer(v, 0)) < 0) return r;
    }
    // Source and target have the same size, so only the pixel format changes and no picture is
    // resampled. RGB32 is a 32-bit word in the machine's byte order with alpha on top.
    f->sws = sws_getContext(f->width, f->height, AV_PIX_FMT_RGB32, f->width, f->height, c->pix_fmt,
                            SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    return f->sws ? 0 : AVERROR(ENOMEM);
}

// Adds the sound track. PCM needs no encoder, so its stream is described by hand and aenc stays
// null, which add_sound takes as the sign to write samples directly; MP4 gets an AAC encoder and a
// frame to collect its input.
int open_sound(MovieFile* f, bool mp4) {
    f->ast = avformat_new_stream(f->oc, nullptr);
    if (!f->ast) return AVERROR(ENOMEM);
    f->ast->time_base = AVRational{1, f->rate};
    if (!mp4) {
        AVCodecParameters* p = f->ast->codecpar;
        p->codec_type = AVMEDIA_TYPE_AUDIO;
        p->codec_id = AV_CODEC_ID_PCM_S16LE;
        p->sample_rate = f->rate;
        av_channel_layout_default(&p->ch_layout, 2);
        p->bits_per_coded_sample = 16;
        // Two channels of 2 bytes make 4 bytes a frame, or 32 bits: 48000 frames a second give
        // 1536000 bits a second.
        p->block_align = 4;
        p->bit_rate = int64_t(f->rate) * 32;
        return 0;
    }
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) return AVERROR_ENCODER_NOT_FOUND;
    f->aenc = avcodec_alloc_context3(codec);
    f->aframe = av_frame_alloc();
    if (!f->aenc || !f->aframe) return AVERROR(ENOMEM);
    AVCodecContext* c = f->aenc;
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = f->rate;
    av_channel_layout_default(&c->ch_layout, 2);
    c->bit_rate = 192000;
    c->time_base = AVRational{1, f->rate};
    if (f->oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int r = avcodec_open2(c, codec, nullptr);
    if (r < 0) return r;
    if ((r = avcodec_parameters_from_context(f->ast->codecpar, c)) < 0) return r;
    f->aframe->format = c->sample_fmt;
    // The frame size is known only once the encoder is open. It sets the buffer's capacity here;
    // after the allocation nb_samples goes back to 0 and counts the samples filled in.
    f->aframe->nb_samples = c->frame_size > 0 ? c->frame_size : int(kSoundBlock);
    f->aframe->sample_rate = f->rate;
    if ((r = av_channel_layout_copy(&f->aframe->ch_layout, &c->ch_layout)) < 0) return r;
    if ((r = av_frame_get_buffer(f->aframe, 0)) < 0) return r;
    f->aframe->nb_samples = 0;
    return 0;
}

// Sends the collected samples, stamped with the position of their first one, and starts an empty
// frame. With last set, a partly filled frame goes out first, then a null frame makes the encoder
// release what it holds back.
void send_aac(MovieFile* f, bool last) {
    AVFrame* a = f->aframe;
    if (a->nb_samples > 0) {
        a->pts = f->aframeStart;
        const int r = avcodec_send_frame(f->aenc, a);
        if (r < 0) return fail(f, r);
        f->aframeStart += a->nb_samples;
        a->nb_samples = 0;
        drain(f, f->aenc, f->ast, 0);
    }
    if (last) {
        avcodec_send_frame(f->aenc, nullptr);
        drain(f, f->aenc, f->ast, 0);
    }
}

// Adds n interleaved 16-bit stereo frames (in fmt's byte order) to the sound track.
void add_sound(MovieFile* f, const int16_t* samples, long n, bool bigEndian) {
    if (n <= 0 || f->failed) return;
    auto value = [bigEndian](int16_t s) {
        // Swaps the bytes only when the samples' order differs from the machine's: 0x1234 becomes
        // 0x3412.
        const uint16_t u = uint16_t(s);
        const bool swap = bigEndian != (std::endian::native == std::endian::big);
        return int16_t(swap ? uint16_t(u >> 8 | u << 8) : u);
    };
    if (!f->aenc) {
        // The container's PCM is little-endian, as the sound procedure was asked.
        if (av_new_packet(f->packet, int(n * 4)) < 0) return fail(f, AVERROR(ENOMEM));
        std::memcpy(f->packet->data, samples, size_t(n) * 4);
        // Time stamps count samples from the start of the track. They are converted to the
        // stream's time base below, which the muxer may have changed.
        f->packet->pts = f->packet->dts = f->soundWritten;
        f->packet->duration = n;
        f->packet->stream_index = f->ast->index;
        f->packet->flags |= AV_PKT_FLAG_KEY;
        av_packet_rescale_ts(f->packet, AVRational{1, f->rate}, f->ast->time_base);
        const int w = av_interleaved_write_frame(f->oc, f->packet);
        if (w < 0 || f->save.failed) fail(f, w < 0 ? w : AVERROR(f->save.err));
    } else {
        AVFrame* a = f->aframe;
        const int size = f->aenc->frame_size > 0 ? f->aenc->frame_size : int(kSoundBlock);
        for (long i = 0; i < n && !f->failed; ++i) {
            if (av_frame_make_writable(a) < 0) return fail(f, AVERROR(ENOMEM));
            // AAC input is planar: left and right go to separate arrays. Dividing by 32768 maps
            // −32768 to exactly −1 and keeps the largest value just below 1.
            reinterpret_cast<float*>(a->data[0])[a->nb_samples] = float(value(samples[2 * i])) / 32768.0f;
            reinterpret_cast<float*>(a->data[1])[a->nb_samples] = float(value(samples[2 * i + 1])) / 32768.0f;
            // A full frame is sent at once, which sets the count back to 0 for the next sample.
            // Samples short of a full frame wait for a later call or for the final flush.
            if (++a->nb_samples == size) send_aac(f, false);
        }
    }
    f->soundWritten += n;
}

// Renders and adds sound up to `cap` samples (the video's length so far);
// with progress, shows "Rendering Audio" after each block and stops on the
// feedback's answer or an abort.
void sound_until(MovieRender* m, MovieFile* f, int64_t cap, bool progress) {
    // A block that is not used up stays for the next call. With a cap of 1471 samples, the first
    // block gives 1024 and the second 447; its other 577 are taken when the cap grows.
    if (!m->soundproc || !m->soundbuffer || f->soundEnded) return;
    const bool bigEndian = m->soundformat.flags & kFormatFlagBigEndian;
    while (!f->failed && f->soundWritten < cap) {
        if (f->blockUsed >= f->blockFrames) {
            f->blockFrames = m->soundproc(m->soundruntime, m->soundbuffer.get(), kSoundBlock, f->nextStart,
                                          &m->soundformat);
            f->blockUsed = 0;
            // The end is remembered, so that later calls return at once instead of asking the
            // sound procedure again.
            if (f->blockFrames <= 0) {
                f->soundEnded = true;
                return;
            }
            f->nextStart += uint32_t(kSoundBlock);
            if (progress) {
                unsigned char line[256];
                pstring_from_c(line, ("Rendering Audio " + std::to_string(f->nextStart)).c_str());
                // A stop only marks the sound as ended. The block just rendered is still added
                // below before the function returns.
                if (m->feedback && m->feedback->show(nullptr, m->previewrect, line)) f->soundEnded = true;
                if (gAppInfos.abortWord.load() || App_ProcessAborted(0)) f->soundEnded = true;
            }
        }
        const long take = long(std::min<int64_t>(f->blockFrames - f->blockUsed, cap - f->soundWritten));
        add_sound(f, m->soundbuffer.get() + 2 * f->blockUsed, take, bigEndian);
        f->blockUsed += take;
        if (f->soundEnded) return;
    }
}

// The samples of the first `frames` frames of video: trunc(frames × 100 × rate ÷ timescale).
int64_t sound_cap(const MovieRender* m, const MovieFile* f, int64_t frames) {
    // Computed from the total frame count, so the truncation does not add up. At 44100 Hz and
    // timescale 2997 one frame gives 1471 samples and three give 4414, not 3 × 1471 = 4413. The
    // 64-bit frame count makes the whole product 64-bit.
    return frames * 100 * f->rate / m->timescale;
}

// The encoder thread's body. It sleeps until a frame is posted, works on it with the lock released
// so that the export can go on rendering, and then reports itself idle.
void encoder_loop(MovieFile* f, int64_t duration) {
    std::unique_lock<std::mutex> hold(f->lock);
    for (;;) {
        f->changed.wait(hold, [f] { return f->pending || f->quit; });
        // The wait ended without a frame, so quit is set. Testing the frame first means that a
        // posted one is still handled before the thread leaves.
        if (!f->pending) return;
        AVFrame* frame = f->pending;
        f->pending = nullptr;
        hold.unlock();
        // An encoder that refuses a frame loses that frame; the movie goes on.
        if (!f->failed && avcodec_send_frame(f->venc, frame) >= 0) {
            // Only accepted frames count, because the sound's length follows this number. The
            // export reads it after wait_encoder, when this thread no longer changes it.
            ++f->videoFrames;
            drain(f, f->venc, f->vst, duration);
        }
        hold.lock();
        f->busy = false;
        f->changed.notify_all();
    }
}

// Waits until the encoder has finished the frame it was given.
void wait_encoder(MovieFile* f) {
    // Returns at once when no frame was ever posted. After it, the calling thread may use the
    // packet, the container and videoFrames until it posts the next frame.
    std::unique_lock<std::mutex> hold(f->lock);
    f->changed.wait(hold, [f] { return !f->busy; });
}

// Converts the frame buffer into the free slot; null when it cannot.
AVFrame* convert_frame(MovieRender* m, MovieFile* f, int32_t frame) {
    AVFrame* v = f->vframes[f->slot];
    // The encoder may still hold a reference to this frame's data. In that case the frame gets a
    // buffer of its own, so the picture being encoded is not overwritten.
    if (av_frame_make_writable(v) < 0) return nullptr;
    const uint8_t* src[1] = {static_cast<const uint8_t*>(m->pixbuf.base)};
    const int stride[1] = {m->pixbuf.rowBytes};
    // Reads only the encoded rows and columns; an odd last one in the pixel buffer is skipped
    // through the stride.
    sws_scale(f->sws, src, stride, 0, f->height, v->data, v->linesize);
    // The stamp comes from the frame's number, so a frame that is lost leaves a gap and does not
    // shift the later ones.
    v->pts = int64_t(frame) * m->frameduration;
    f->slot ^= 1;
    return v;
}

// Hands a converted frame to the encoder, which must be idle.
void post_frame(MovieRender* m, MovieFile* f, AVFrame* v) {
    // The thread starts with the first frame, so an export that stops earlier has none to join.
    if (!f->encoder.joinable()) f->encoder = std::thread(encoder_loop, f, int64_t(m->frameduration));
    {
        std::lock_guard<std::mutex> hold(f->lock);
        f->pending = v;
        // Set under the same lock as pending: otherwise a wait could find the encoder idle between
        // the posting and its waking.
        f->busy = true;
    }
    f->changed.notify_all();
}

}  // namespace

// The limits are tested before the cast, because converting a float outside the integer's range is
// undefined. NaN fails both comparisons and needs its own test. 0.5 gives 16383.5, truncated to
// 16383.
int16_t sample_to_int16(float v) {
    if (v > 1.0f) return 32767;
    if (v < -1.0f) return -32767;
    if (!(v == v)) return 0;
    return int16_t(v * 32767.0f);
}

long OfflineAudioRender(KVSoundruntime* rt, int16_t* out, long frames, uint32_t start,
                        const AudioStreamDescription* fmt) {
    if (!rt || !rt->render || !out || frames <= 0) return 0;
    // A start equal to the end still passes; the count of frames produced then decides the answer.
    if (start > rt->endSample.load()) return 0;
    if (!rt->renderBuffer) rt->offline_startRender();
    float* left = rt->renderBuffer.get();
    if (!left) return 0;
    float* right = left + kRenderFloats / 2;
    frames = std::min(frames, kSoundBlock);
    // The renderer moves this position on as it works. The distance from start is then the number
    // of frames produced, limited to the number asked for.
    rt->renderPosition.store(start);
    rt->render(rt, frames, left, right);
    const long produced = long(std::min<int64_t>(int64_t(rt->renderPosition.load()) - start, frames));
    if (produced <= 0) return 0;
    const bool big = fmt && (fmt->flags & kFormatFlagBigEndian);
    auto put = [big](int16_t* at, int16_t s) {
        const uint16_t u = uint16_t(s);
        auto* b = reinterpret_cast<uint8_t*>(at);
        // The bytes are placed one by one, so the result is the same on any machine. Without a
        // format they are little-endian.
        b[0] = uint8_t(big ? u >> 8 : u);
        b[1] = uint8_t(big ? u : u >> 8);
    };
    for (long i = 0; i < produced; ++i) {
        put(out + 2 * i, sample_to_int16(left[i]));
        put(out + 2 * i + 1, sample_to_int16(right[i]));
    }
    return produced;
}

void QZ_MVRInstallSoundProc(MovieRender* m, MovieSoundProc soundproc) {
    AudioStreamDescription& d = m->soundformat;
    d = AudioStreamDescription{};
    d.rate = gAppInfos.sampleRate;
    d.format = fourcc("lpcm");
    d.flags = kFormatFlagSignedInteger | kFormatFlagPacked;
    d.bytesPerPacket = 4;
    d.framesPerPacket = 1;
    d.bytesPerFrame = 4;
    d.channels = 2;
    d.bitsPerChannel = 16;
    // When memory is short the pointer stays null and QZ_RenderMovie writes the movie without
    // sound. A buffer from an earlier call is kept.
    if (!m->soundbuffer) m->soundbuffer.reset(new (std::nothrow) int16_t[kSoundBlock * 2]());
    m->soundproc = soundproc;
    // A runtime the caller has already set is kept.
    if (!m->soundruntime) m->soundruntime = gIBAUgraphPeek;
}

// The record is cleared first, so world, feedback, display rectangle and the other settings have
// to be filled in after this call.
void QZ_CreateMVR(MovieRender* m, VideoFormatRecord* format, CompressionSettings* csettings, Edoc* doc,
                  MovieSoundProc soundproc) {
    *m = MovieRender{};
    m->doc = doc;
    m->format = format;
    m->csettings = csettings;
    m->kind = 2;
    if (soundproc) QZ_MVRInstallSoundProc(m, soundproc);
}

int32_t export_first_frame(const VideoFormatRecord* format) {
    return format ? std::max<int32_t>(format->firstFrame, 0) : 0;
}

bool export_rate_usable(double fps) {
    // The timescale is the rate times 100 as a 32-bit integer and is divided by later. A rate of
    // 0.005 would make it 0 and is refused, as are infinity and NaN.
    return std::isfinite(fps) && fps * 100 >= 1 && fps * 100 < 2147483647.0;
}

bool export_size_usable(int width, int height) {
    return width >= 1 && height >= 1 && int64_t(width) * height <= kMaxMoviePixels;
}

bool export_begin(MovieRender* m, int width, int height, double fps) {
    if (!export_rate_usable(fps) || !export_size_usable(width, height)) {
        KV_report_error("The movie cannot be written: its frame rate or size is not usable.");
        return false;
    }
    m->frameduration = 100;
    // Truncated: 23.976 gives 2397, so the movie runs at 23.97 frames a second.
    m->timescale = int32_t(fps * 100);
    // Clears an abort left from earlier work, which would otherwise stop this export at its first
    // frame.
    gAppInfos.abortWord.store(0);
    if (!QZ_AllocateRenderBuffer(&m->pixbuf, unsigned(width), unsigned(height), 32)) {
        KV_report_error("There is not enough memory for a frame of the movie.");
        return false;
    }
    m->pixbuf.alpha = kAlphaFirst;
    return true;
}

void export_end(MovieRender* m) { QZ_DisposeAccessPix(&m->pixbuf); }

bool export_stopped(int feedbackAnswer) {
    return feedbackAnswer != 0 || gAppInfos.abortWord.load() != 0 || App_ProcessAborted(0) != 0;
}

std::string export_frame_text(int32_t frame, int32_t end) {
    return "Rendering Frame " + std::to_string(frame) + " of " + std::to_string(end);
}

int QZ_Renderfeedback(MovieRender* m, int32_t frame) {
    // Without a feedback the answer is 0, which export_stopped takes as going on.
    if (!m->feedback) return 0;
    const std::string text = export_frame_text(frame, m->format ? m->format->endFrame : 0);
    unsigned char line[256];
    pstring_from_c(line, text.c_str());
    return m->feedback->show(&m->pixbuf, m->previewrect, line);
}

void render_movie_frame(MovieRender* m, int32_t frame) {
    if (!m->world || !m->format || !m->pixbuf.base || m->timescale <= 0) return;
    // The time is worked out from the same 100/timescale as the frame's stamp in the movie, so the
    // rendered moment and the shown moment agree even when the rate was truncated. Frame 25 at
    // timescale 2500 is second 1.
    prepare_frame_at(m->world, m->animationMode, double(frame) * 100.0 / m->timescale);
    renderjob jobs[kRenderJobs] = {};
    const Rect all{0, 0, int16_t(m->pixbuf.height), int16_t(m->pixbuf.width)};
    SetUpRender(m->world, &jobs[0], nullptr, &all, m->frameCheck);
    // A frame someone waits on stops between blocks, and within them: a
    // stopped frame is never written.
    jobs[0].blockChecks = m->frameCheck != nullptr;
    jobs[0].stopWithinBlocks = jobs[0].blockChecks;
    jobs[0].picture = &m->pixbuf;
    // Gives the mapping both the display size and the pixel size, which differ for an anamorphic
    // format.
    const VideoFrameFormat shape{m->format->displayWidth, m->format->displayHeight, m->pixbuf.width,
                                 m->pixbuf.height};
    MapRenderMetrics(&jobs[0], &shape, m->pixbuf.width, m->pixbuf.height);
    KV_MultiProcRender(jobs, m->antialias);
}

int QZ_RenderMovie(MovieRender* m, const frefinfos* destination, short width, short height, MovieFrameProc frameproc,
                   double fps) {
    if (!m || !destination || !m->format) return kMovieNotCreated;
    if (width <= 0 || height <= 0) {
        width = m->format->width;
        height = m->format->height;
    }
    m->frameproc = frameproc;
    // Nothing is made for a rate or size that cannot be written.
    if (!export_rate_usable(fps) || !export_size_usable(width, height)) {
        KV_report_error("The movie cannot be written: its frame rate or size is not usable.");
        return kMovieNotCreated;
    }

    // The settings are asked for before the file exists.
    CompressionSettings fallback;
    CompressionSettings* cs = m->csettings ? m->csettings : &fallback;
    // Rounds rates just below a whole number up: 29.97 + 0.2 is cut to 30, while 12.5 gives 12.
    // The limit keeps the cast in range for huge rates.
    const int32_t wholeFps = int32_t(std::min(fps + 0.2, 2147483647.0));
    SessionOptions options = GrabCSessionOptionsFromStdCompression(wholeFps, cs, cs->codecType == 0)
                                 .value_or(default_session_options(wholeFps));

    const std::string path = frefinfos_path(destination);
    const bool mp4 = ends_with_mp4(path);
    MovieFile file;
    // The state lives on this function's stack, so every return below has to set m->movie back to
    // null.
    m->movie = &file;
    // The common exit for errors once the temporary file exists: it reports the reason, releases
    // everything and passes the code through. The two failures before that point clean up by
    // themselves.
    auto give_up = [&](int error, const char* what) {
        char reason[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(error, reason, sizeof reason);
        KV_report_error(std::string("The movie could not be written (") + what + "): " + reason);
        close_movie(&file);
        export_end(m);
        m->movie = nullptr;
        return error;
    };
    if (!export_begin(m, width, height, fps)) {
        m->movie = nullptr;
        return AVERROR(ENOMEM);
    }
    if (!atomic_save_begin(path, &file.save)) {
        export_end(m);
        m->movie = nullptr;
        return kMovieNotCreated;
    }
    int r = avformat_alloc_output_context2(&file.oc, nullptr, mp4 ? "mp4" : "mov", nullptr);
    if (r < 0 || !file.oc) return give_up(r < 0 ? r : AVERROR(ENOMEM), "container");
    // Has to come from av_malloc, since FFmpeg may free or replace the buffer itself.
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    file.io = buffer ? avio_alloc_context(buffer, kIoBufferSize, 1, &file, nullptr, write_to_file, seek_in_file)
                     : nullptr;
    if (!file.io) {
        // Without a context nobody owns the buffer yet, so close_movie would not find it.
        av_free(buffer);
        return give_up(AVERROR(ENOMEM), "output");
    }
    file.oc->pb = file.io;
    file.packet = av_packet_alloc();
    if (!file.packet) return give_up(AVERROR(ENOMEM), "packet");
    const int32_t first = export_first_frame(m->format);
    const int32_t end = m->format->endFrame;
    if ((r = open_video(&file, options, width, height, m->timescale, m->displayrect)) < 0)
        return give_up(r, "video codec");
    // Sound is left out when the procedure, its buffer or a usable rate is missing; the video is
    // written all the same.
    const bool withSound = m->soundproc && m->soundbuffer && m->soundformat.rate >= 1;
    if (withSound) {
        file.rate = int32_t(std::min(m->soundformat.rate, 1e6));
        if ((r = open_sound(&file, mp4)) < 0) return give_up(r, "sound");
    }
    AVDictionary* muxer = nullptr;
    // Without it the container picks its own time scale (2997 would become 11988).
    av_dict_set_int(&muxer, "video_track_timescale", m->timescale, 0);
    // Both streams must exist by now. From here on their time bases are the muxer's choice, which
    // is why packets are rescaled just before they are written.
    r = avformat_write_header(file.oc, &muxer);
    av_dict_free(&muxer);
    if (r < 0 || file.save.failed) return give_up(r < 0 ? r : AVERROR(file.save.err), "header");
    // Every way out from here passes an offline_endRender, also when the writing fails.
    if (withSound && m->soundruntime) m->soundruntime->offline_startRender();

    bool cancelled = false;
    // Frame n is rendered and converted while frame n − 1 is being encoded. The wait comes after
    // the conversion, because that uses the other of the two frames and needs no idle encoder.
    for (int32_t frame = first; frame < end && !file.failed; ++frame) {
        if (frameproc) frameproc(m, frame);
        // Tested right after the render: an abort may have cut the frame short, and such a frame
        // must not reach the encoder.
        if (gAppInfos.abortWord.load()) {
            cancelled = true;
            break;
        }
        AVFrame* converted = convert_frame(m, &file, frame);
        wait_encoder(&file);
        // The sound of the frames encoded so far goes in while the encoder is idle.
        if (withSound) sound_until(m, &file, sound_cap(m, &file, file.videoFrames), false);
        int answer = 0;
        if (converted && !file.failed) {
            post_frame(m, &file, converted);
            // Shown after the hand-over, so the encoder works meanwhile. The feedback gets the
            // pixel buffer, which the encoder does not read.
            answer = QZ_Renderfeedback(m, frame);
        }
        if (export_stopped(answer)) {
            cancelled = true;
            break;
        }
    }
    // The loop may have left a frame in the encoder. The flush and the sound below run on this
    // thread and need it idle.
    wait_encoder(&file);
    if (cancelled) {
        // A cancelled export leaves nothing under the chosen name: a shorter
        // movie there would pass for the whole one.
        if (withSound && m->soundruntime) m->soundruntime->offline_endRender();
        close_movie(&file);
        export_end(m);
        m->movie = nullptr;
        return kMovieCancelled;
    }
    if (!file.failed) {
        // A null frame tells the encoder that no more input comes; drain then writes the packets
        // it was holding back.
        avcodec_send_frame(file.venc, nullptr);
        drain(&file, file.venc, file.vst, m->frameduration);
    }
    if (withSound) {
        // The sound of a stopped movie is still rendered up to its end: only
        // a new abort stops it.
        const int stopped = gAppInfos.abortWord.exchange(0);
        sound_until(m, &file, sound_cap(m, &file, file.videoFrames), true);
        if (stopped) gAppInfos.abortWord.store(stopped);
        // Comes after the last samples: nothing can be sent to the AAC encoder once it is flushed.
        if (file.aenc && !file.failed) send_aac(&file, true);
        if (m->soundruntime) m->soundruntime->offline_endRender();
    }
    if (file.failed) return give_up(file.error, "writing");
    r = av_write_trailer(file.oc);
    // The trailer may still sit in the I/O buffer. Flushing sends it to the file, so that a write
    // error shows in save.failed before the commit.
    if (r >= 0) avio_flush(file.io);
    if (r < 0 || file.save.failed) return give_up(r < 0 ? r : AVERROR(file.save.err), "closing");
    std::string error;
    std::error_code ec;
    // Asked before the commit, since afterwards the name exists in either case.
    const bool over = std::filesystem::exists(path, ec);
    const bool placed = atomic_save_commit(&file.save, &error);
    if (placed && m->written) m->written->placed(path, over);
    close_movie(&file);
    export_end(m);
    m->movie = nullptr;
    return placed ? 0 : AVERROR(EIO);
}
