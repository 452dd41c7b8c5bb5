// Movie export: 30 frames of a fractal-noise tree at 640 × 480 written as an
// H.264 QuickTime movie, against the same work in a plain loop (the frame
// procedure, sws_scale, the encoder and the container written directly:
// `ratio movie_export_vs_inline_encode`) and against rendering the frames
// alone (`ratio movie_export_vs_render_only`). The plain loop also prints
// where its time goes: render, conversion, encoding and writing.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench_ratio.h"
#include "engine/core/program_startup.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/evaluation/video_format.h"
#include "media/movie_export.h"
#include "media/movie_input.h"

namespace {

// The three benchmarks share these numbers, so their times compare like with like: 30 frames at 25
// frames a second make a movie of 1.2 seconds.
constexpr int kWidth = 640, kHeight = 480, kFrames = 30;
constexpr double kFps = 25;

struct Setup {
    sfuncSystem* world = nullptr;
    VideoFormatRecord format{};
    CompressionSettings settings;
    std::filesystem::path dir;
    // Starts the program and builds the one-node tree that the benchmarks render. The format
    // defaults come first because the two frame fields are then written over them.
    Setup() {
        InitMovieToolbox();
        world = Korvane_StartUp(ProgramKind::kKorvane, 7778, nullptr);
        setFunc(&world->nodes[0], kF21, 12, 0);  // " Fractal noise"
        world->structureChanged = 1;
        DefaultSTDVideoFormat(&format, kWidth, kHeight);
        format.firstFrame = 0;
        format.endFrame = kFrames;
        settings.codecType = kCodecH264;
        // The process id in the folder name keeps two runs at the same time from writing the same
        // movies.
        dir = std::filesystem::temp_directory_path() / ("kv_export_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    ~Setup() { std::filesystem::remove_all(dir); }
    // Prepares one movie. The record is given pointers to this object's format and settings, so
    // Setup has to outlive it. The world is assigned last, after the create call has filled the
    // record.
    void begin(MovieRender* m) {
        QZ_CreateMVR(m, &format, &settings, nullptr, nullptr);
        m->world = world;
    }
};

// Built on the first call. Each benchmark calls it ahead of its loop, so start-up is not part of a
// measured iteration.
Setup& setup() {
    static Setup s;
    return s;
}

void BM_MovieExport(benchmark::State& state) {
    Setup& s = setup();
    frefinfos to{};
    const char name[] = "export.mov";
    // The file name is length-prefixed: byte 0 holds 10 for "export.mov" and the text follows from
    // byte 1 without a terminator.
    to.name[0] = uint8_t(std::strlen(name));
    std::memcpy(to.name + 1, name, to.name[0]);
    to.parent.path = s.dir.string();
    for (auto _ : state) {
        MovieRender m;
        s.begin(&m);
        if (QZ_RenderMovie(&m, &to, 0, 0, render_movie_frame, kFps) != 0) state.SkipWithError("export failed");
    }
}

void BM_RenderOnly(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        MovieRender m;
        s.begin(&m);
        // Stands in the same place as in the plain encode loop: after begin() and before the first
        // frame, with export_end closing the movie.
        export_begin(&m, kWidth, kHeight, kFps);
        for (int k = 0; k < kFrames; ++k) render_movie_frame(&m, k);
        benchmark::DoNotOptimize(m.pixbuf.base);
        export_end(&m);
    }
}

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The four totals grow over the iterations and are divided at the end. Opening and freeing the
// encoder and container belongs to the benchmark's time but to none of the totals, so the printed
// parts add up to less than the whole.
void BM_InlineEncode(benchmark::State& state) {
    Setup& s = setup();
    const std::string path = (s.dir / "inline.mov").string();
    double render = 0, convert = 0, encode = 0, write = 0;
    for (auto _ : state) {
        MovieRender m;
        s.begin(&m);
        export_begin(&m, kWidth, kHeight, kFps);
        AVFormatContext* oc = nullptr;
        avformat_alloc_output_context2(&oc, nullptr, "mov", nullptr);
        avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE);
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        AVStream* st = avformat_new_stream(oc, nullptr);
        AVCodecContext* c = avcodec_alloc_context3(codec);
        c->width = kWidth;
        c->height = kHeight;
        // One tick is 1 / timescale and a frame lasts 100 ticks, so a timescale of 2500 gives 25
        // frames a second.
        c->time_base = AVRational{1, m.timescale};
        c->framerate = AVRational{m.timescale, 100};
        // With scene-cut detection off, a fixed distance of 25 puts key frames at frames 0 and 25
        // of the 30.
        c->gop_size = c->keyint_min = 25;
        c->max_b_frames = 0;
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        // The private options have to be set before avcodec_open2, which reads them.
        av_opt_set(c->priv_data, "x264-params", "scenecut=0", 0);
        av_opt_set(c->priv_data, "preset", kX264Preset, 0);
        av_opt_set_double(c->priv_data, "crf", 25, 0);
        avcodec_open2(c, codec, nullptr);
        avcodec_parameters_from_context(st->codecpar, c);
        // Only a request: avformat_write_header may choose another time base, which is why drain
        // rescales each packet.
        st->time_base = c->time_base;
        AVDictionary* opts = nullptr;
        av_dict_set_int(&opts, "video_track_timescale", m.timescale, 0);
        if (avformat_write_header(oc, &opts) < 0) state.SkipWithError("header");
        av_dict_free(&opts);
        AVFrame* frame = av_frame_alloc();
        frame->format = c->pix_fmt;
        frame->width = kWidth;
        frame->height = kHeight;
        av_frame_get_buffer(frame, 0);
        SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_RGB32, kWidth, kHeight, c->pix_fmt,
                                         SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        AVPacket* pkt = av_packet_alloc();
        // Takes packets until the encoder returns a negative code, either because it wants another
        // frame or because it has been flushed. Receiving counts as encoding and the container
        // call as writing.
        auto drain = [&] {
            for (;;) {
                auto t = Clock::now();
                const int r = avcodec_receive_packet(c, pkt);
                encode += since(t);
                if (r < 0) break;
                // Set in encoder ticks, so it has to precede the rescale, which converts the
                // duration along with the timestamps.
                if (pkt->duration == 0) pkt->duration = 100;
                av_packet_rescale_ts(pkt, c->time_base, st->time_base);
                pkt->stream_index = st->index;
                t = Clock::now();
                av_interleaved_write_frame(oc, pkt);
                write += since(t);
            }
        };
        for (int k = 0; k < kFrames; ++k) {
            auto t = Clock::now();
            render_movie_frame(&m, k);
            render += since(t);
            t = Clock::now();
            // The encoder may still hold a reference to the last frame's buffer; this gives the
            // frame its own buffer before sws_scale writes into it.
            av_frame_make_writable(frame);
            const uint8_t* src[1] = {static_cast<const uint8_t*>(m.pixbuf.base)};
            const int stride[1] = {m.pixbuf.rowBytes};
            sws_scale(sws, src, stride, 0, kHeight, frame->data, frame->linesize);
            convert += since(t);
            frame->pts = int64_t(k) * 100;
            t = Clock::now();
            avcodec_send_frame(c, frame);
            encode += since(t);
            drain();
        }
        // A null frame starts the flush, and the drain after it collects the frames the encoder
        // was still holding.
        avcodec_send_frame(c, nullptr);
        drain();
        auto t = Clock::now();
        av_write_trailer(oc);
        avio_closep(&oc->pb);
        write += since(t);
        av_packet_free(&pkt);
        sws_freeContext(sws);
        av_frame_free(&frame);
        avcodec_free_context(&c);
        avformat_free_context(oc);
        export_end(&m);
    }
    const double n = double(state.iterations());
    std::printf("split (plain loop, per movie): render %.3f s, conversion %.3f s, encoding %.3f s, writing %.3f s\n",
                render / n, convert / n, encode / n, write / n);
}

}  // namespace

// The fixed iteration count and real time become part of the reported name, as
// "/iterations:3/real_time", and main has to spell the names that way.
BENCHMARK(BM_MovieExport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_InlineEncode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RenderOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv) {
    return run_and_report_ratios(argc, argv,
                                 {{"movie_export_vs_inline_encode", "BM_MovieExport/iterations:3/real_time",
                                   "BM_InlineEncode/iterations:3/real_time"},
                                  {"movie_export_vs_render_only", "BM_MovieExport/iterations:3/real_time",
                                   "BM_RenderOnly/iterations:3/real_time"}});
}
