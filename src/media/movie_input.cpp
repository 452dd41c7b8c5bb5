/*
 * Turns a movie file or a numbered series of pictures into frames that the rest of the program can
 * ask for by number. Installing empties the record, reads the facts of the input and allocates one
 * pixel buffer, which later fetches overwrite in place. A movie fetch turns the frame number into
 * a time stamp, seeks or decodes on to it, and scales the decoded frame into that buffer; a list
 * fetch loads the numbered picture and copies it there. Callers receive copies, because the buffer
 * belongs to the record. The public entry points that change a record take its lock, and the
 * helpers below them expect it held. InitMovieToolbox has to run first, since it sets FFmpeg's
 * limits and registers the hooks.
 */
#include "media/movie_input.h"

#include "media/movie_document_inputs.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cairo.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "colour/picture_files.h"
#include "colour/pixel_buffer.h"
#include "media/image_lists.h"
#include "platform/error_report.h"
#include "platform/mac_roman.h"
#include "platform/numeric.h"
#include "engine/core/pm_input_services.h"
#include "platform/regular_file.h"

namespace {

// Movie and sound containers only: no playlists, concatenation or streaming
// manifests, whose entries could name other files or the network.
constexpr const char* kContainerWhitelist =
    "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpeg,mpegts,dv,flv,ogg,asf,nut,"
    "gif,wav,w64,aiff,caf,au,flac,mp3";
constexpr const char* kProbeSize = "10000000";         // bytes read to recognise a file
constexpr const char* kAnalyzeDuration = "10000000";   // microseconds looked at for stream facts
// Stands in wherever no usable rate is known: picture lists, sound without pictures, movies of a
// single frame, and streams whose rate is zero or not finite.
constexpr double kDefaultFps = 25.0;
// Going forward by more than this many seconds seeks instead of decoding through.
constexpr double kSeekAhead = 4.0;

// Can run on a record that is partly set up or already empty: the FFmpeg calls accept null
// pointers. sws_freeContext does not reset the pointer it is given, so that is done by hand; a
// stale scaler would be reused by the next conversion.
void free_movie_state(MovieInfosRecord* m) {
    av_frame_free(&m->held);
    av_frame_free(&m->pending);
    av_packet_free(&m->packet);
    avcodec_free_context(&m->vcontext);
    sws_freeContext(m->scaler);
    m->scaler = nullptr;
    avformat_close_input(&m->movie);
    m->vcontext = nullptr;
}

// Resetting the whole descriptor matters as much as freeing the memory, because the fetch
// functions and copy_image test pix.base to learn whether there is a picture.
void free_pixels(MovieInfosRecord* m) {
    if (m->pix.base) std::free(m->pix.base);
    m->pix = AccessPix{};
}

// The caller must hold m->lock. The mutex is not recursive, so code already under the lock has to
// call this rather than QZ_releaseMovie. It also deletes the picture list, so a list pointer kept
// elsewhere is dead afterwards.
void release_locked(MovieInfosRecord* m) {
    free_movie_state(m);
    free_pixels(m);
    delete m->listref;
    m->listref = nullptr;
    m->kind = 0;
    m->duration = 0;
}

// Every field but the lock back to an empty record.
void clear_record(MovieInfosRecord* m) {
    // Pointers are overwritten here, not freed, so release_locked must have run before or
    // everything the record held would leak.
    m->fileref = FSRef{};
    m->listref = nullptr;
    m->movie = nullptr;
    m->vcontext = nullptr;
    m->scaler = nullptr;
    m->held = m->pending = nullptr;
    m->packet = nullptr;
    m->decoderDone = false;
    m->shownPts = 0;
    m->shown = false;
    m->videoStream = -1;
    m->pix = AccessPix{};
    m->box = Rect{};
    m->timescale = m->duration = 0;
    // No valid frame has this number, so the first request, even for frame 0, really fetches.
    m->curframe = -1;
    m->fps = 0;
    m->kind = 0;
    m->framecount = 0;
    m->visualtrack = m->depth = m->soundtrack = m->newframe = 0;
    m->decodedFrames = 0;
}

// A NaN fails the first comparison and an infinity the second, so both give the default, as zero
// and negative rates do. Callers can therefore divide by the result.
double sane_fps(double fps) { return fps > 0 && std::isfinite(fps) ? fps : kDefaultFps; }

// Sets the box and allocates the record's pixels, 32 bits, rows aligned to
// 16 bytes. The size is checked before anything is allocated.
bool set_box_and_pixels(MovieInfosRecord* m, int64_t width, int64_t height) {
    // The limit of 32767 per side comes from the 16-bit fields of Rect. It is tested before the
    // product, so the multiplication cannot overflow.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767 || width * height > kMaxMoviePixels) {
        KV_report_error("The movie's picture size (" + std::to_string(width) + " × " + std::to_string(height) +
                        ") cannot be used.");
        return false;
    }
    // Rounds the row up to a multiple of 16 bytes: a width of 853 needs 3412 bytes and gets 3424.
    const int32_t rowBytes = int32_t((width * 4 + 15) & ~int64_t(15));
    void* base = nullptr;
    if (posix_memalign(&base, 64, size_t(rowBytes) * size_t(height)) != 0) {
        KV_report_error("There is not enough memory for the movie's pictures.");
        return false;
    }
    // A request whose fetch brings nothing still hands out a copy of this buffer, so it must not
    // hold leftover memory.
    std::memset(base, 0, size_t(rowBytes) * size_t(height));
    m->box = Rect{0, 0, int16_t(height), int16_t(width)};
    // The alpha mode is derived from m->depth, so depth has to be known before this function is
    // called.
    m->pix = AccessPix{base, rowBytes, uint16_t(width), uint16_t(height), 32, 0,
                       uint8_t(m->depth >= 32 ? kAlphaFirst : kAlphaNone), kFormatARGB, nullptr};
    return true;
}

// Reads the first picture to learn the size and depth for the whole list; later pictures are
// fitted to that size. On failure release_locked deletes the list too, since the record already
// owns it.
int install_list(MovieInfosRecord* m, frefinfos* list) {
    m->visualtrack = 1;
    m->kind = kKindImageList;
    m->timescale = 100;
    m->depth = 32;
    m->fps = kDefaultFps;
    if (list) {
        // The lookup gets a copy, so the record's own list entry keeps its name and type.
        frefinfos probe = *list;
        cairo_surface_t* image = QZ_lookforImageFile(&probe, false);
        if (!image) {
            KV_report_error("The first picture of the list cannot be read.");
            release_locked(m);
            return -1;
        }
        m->depth = cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32 ? 32 : 24;
        const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
        cairo_surface_destroy(image);
        if (!set_box_and_pixels(m, w, h)) {
            release_locked(m);
            return -1;
        }
        // A list with pictures always has frames.
        const long count = ILIST_countImages(list);
        m->framecount = count > 0 ? int32_t(count) : 1;
    }
    // The timescale is 100 units a second, so 50 pictures at 25 frames a second give 50 * 100 / 25
    // = 200 units, or two seconds.
    m->duration = sat_trunc_i32(double(m->framecount) * 100 / m->fps);
    return 0;
}

// Prefers the stream's own duration and falls back to the container's, which is in microseconds. A
// stream duration of 90000 in units of 1/90000 s at 48000 Hz gives 48000 samples. The result is 0
// when neither duration or no sample rate is known.
int64_t sample_count(const AVFormatContext* ctx, const AVStream* st, int rate) {
    if (st->duration > 0 && st->duration != AV_NOPTS_VALUE && rate > 0)
        return av_rescale_q(st->duration, st->time_base, AVRational{1, rate});
    if (ctx->duration > 0 && rate > 0) return av_rescale(ctx->duration, rate, AV_TIME_BASE);
    return 0;
}

// Goes by FFmpeg's codec naming: uncompressed formats such as pcm_s16le share the "pcm_" prefix,
// and other codecs count as plain sound.
OSType sound_format(const AVCodecParameters* par) {
    const AVCodecDescriptor* d = avcodec_descriptor_get(par->codec_id);
    if (d && std::strncmp(d->name, "pcm_", 4) == 0) return kKindLinearPCM;
    return kKindSound;
}

// findMovieSoundTrack: the first sound stream, unless it is MP3.
int16_t find_sound_track(MovieInfosRecord* m) {
    // The search ends at the first audio stream, whether or not it is accepted, so a later track
    // is not tried when the first is MP3.
    for (unsigned i = 0; i < m->movie->nb_streams; ++i) {
        const AVStream* st = m->movie->streams[i];
        if (st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
        if (st->codecpar->codec_id == AV_CODEC_ID_MP3) return 0;
        // Without pictures the sound supplies the record's kind and length, and framecount then
        // counts samples. With a visual track these fields already describe the video and must
        // stay.
        if (m->visualtrack == 0) {
            m->kind = sound_format(st->codecpar);
            const int64_t n = sample_count(m->movie, st, st->codecpar->sample_rate);
            m->framecount = int32_t(n > INT32_MAX ? INT32_MAX : n);
            m->fps = kDefaultFps;
        }
        // Track numbers start at 1, which leaves 0 to mean that there is none.
        return int16_t(i + 1);
    }
    return 0;
}

// findMediaInfos: frame count, frame rate and depth of the visual stream.
void find_media_infos(MovieInfosRecord* m, const AVStream* st) {
    int64_t count = st->nb_frames;
    double fps = 0;
    const double tb = av_q2d(st->time_base);
    double seconds = st->duration > 0 && st->duration != AV_NOPTS_VALUE ? double(st->duration) * tb
                     : m->movie->duration > 0                          ? double(m->movie->duration) / AV_TIME_BASE
                                                                       : 0.0;
    if (count > 0) {
        // The average rate follows from count and length: 300 frames in 12 seconds give 25. A
        // single frame has no meaningful rate and gets the default.
        fps = count > 1 && seconds > 0 ? double(count) / seconds : kDefaultFps;
    } else {
        // Containers that do not count their frames: from the duration and the rate.
        fps = av_q2d(st->avg_frame_rate);
        // Written as a negated test because an unknown rate of 0/0 becomes NaN, which a plain "fps
        // <= 0" would let through.
        if (!(fps > 0)) fps = av_q2d(st->r_frame_rate);
        fps = sane_fps(fps);
        // A stream of 2.5 seconds at 24 frames a second counts as 60 frames. With no known
        // duration the product is 0, which the next lines turn into a single frame at the default
        // rate.
        count = std::llround(seconds * fps);
        if (count < 1) count = 1;
        if (count == 1) fps = kDefaultFps;
    }
    m->framecount = int32_t(count > INT32_MAX ? INT32_MAX : count);
    m->fps = sane_fps(fps);
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(st->codecpar->format));
    m->depth = d && (d->flags & AV_PIX_FMT_FLAG_ALPHA) ? 32 : 24;
}

// On failure the decoder context may stay behind in the record; the caller frees it through
// release_locked.
int open_decoder(MovieInfosRecord* m, const AVStream* st) {
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) return AVERROR_DECODER_NOT_FOUND;
    m->vcontext = avcodec_alloc_context3(codec);
    if (!m->vcontext) return AVERROR(ENOMEM);
    int err = avcodec_parameters_to_context(m->vcontext, st->codecpar);
    if (err < 0) return err;
    m->vcontext->thread_count = 1;
    AVDictionary* opts = nullptr;
    // The size check made earlier used the container's figures. The coded stream can declare
    // another size, so the decoder is held to the same limit.
    av_dict_set_int(&opts, "max_pixels", kMaxMoviePixels, 0);
    err = avcodec_open2(m->vcontext, codec, &opts);
    av_dict_free(&opts);
    if (err < 0) return err;
    m->packet = av_packet_alloc();
    return m->packet ? 0 : AVERROR(ENOMEM);
}

std::string av_text(int err) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, text, sizeof text);
    return text;
}

// FFmpeg prints nothing here, but whether it ran out of memory on this
// thread is kept: a demuxer that could not allocate a declared chunk
// reports only "invalid data" to its caller.
thread_local bool tAvOutOfMemory = false;

// FFmpeg's levels fall as messages get graver, so this ignores anything milder than an error.
void remember_av_error(void*, int level, const char* format, va_list args) {
    if (level > AV_LOG_ERROR) return;
    char line[256];
    std::vsnprintf(line, sizeof line, format, args);
    if (std::strstr(line, "out of memory") || std::strstr(line, "Out of memory")) tAvOutOfMemory = true;
}

// Relies on the flag having been cleared just before the FFmpeg calls in question.
bool refused_for_memory(int err) { return err == AVERROR(ENOMEM) || tAvOutOfMemory; }

// QZ_GetMovieInfos: opens the container and reads its facts.
int get_movie_infos(MovieInfosRecord* m, const std::string& path, bool wantsound) {
    // FFmpeg would open a pipe or device and wait on it for ever.
    bool notRegular = false;
    const int fd = open_regular_file(path, O_RDONLY, &notRegular);
    if (fd < 0) {
        KV_report_error("The movie \"" + visible_name(path) + (notRegular ? "\" is not an ordinary file." : "\" cannot be opened."));
        return AVERROR(EINVAL);
    }
    ::close(fd);
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    av_dict_set(&opts, "format_whitelist", kContainerWhitelist, 0);
    av_dict_set(&opts, "probesize", kProbeSize, 0);
    av_dict_set(&opts, "analyzeduration", kAnalyzeDuration, 0);
    // The flag stays set once raised, so without this an earlier file's failure on the same thread
    // would be blamed on this one.
    tAvOutOfMemory = false;
    // The "file:" prefix keeps a name with a colon from being read as another protocol.
    int err = avformat_open_input(&m->movie, ("file:" + path).c_str(), nullptr, &opts);
    av_dict_free(&opts);
    if (err >= 0) err = avformat_find_stream_info(m->movie, nullptr);
    // Tested before the general case because the code itself may say only "invalid data" while the
    // real cause was a refused allocation.
    if (err < 0 && refused_for_memory(err)) {
        KV_report_error("The movie \"" + visible_name(path) + "\" asks for more memory than a movie input may use and was refused.");
        avformat_close_input(&m->movie);
        return err;
    }
    if (err < 0) {
        KV_report_error("The movie \"" + visible_name(path) + "\" cannot be read (" + av_text(err) + ").");
        avformat_close_input(&m->movie);
        return err;
    }
    for (unsigned i = 0; i < m->movie->nb_streams; ++i) {
        const AVStream* st = m->movie->streams[i];
        // Cover art appears as a video stream with this disposition. Skipping it lets a song with
        // a cover count as sound only.
        if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || (st->disposition & AV_DISPOSITION_ATTACHED_PIC)) continue;
        m->videoStream = int(i);
        m->visualtrack = int16_t(i + 1);
        m->kind = kKindVideo;
        break;
    }
    const AVStream* vs = m->videoStream >= 0 ? m->movie->streams[m->videoStream] : nullptr;
    const AVRational tb = vs ? vs->time_base : AVRational{1, 1000};
    // A time base of 1/12800 gives a timescale of 12800, so five seconds become a duration of
    // 64000. One such as 1001/30000 has no whole number of ticks a second, so milliseconds are
    // used.
    m->timescale = tb.num == 1 && tb.den >= 1 ? tb.den : 1000;
    const int64_t d = m->movie->duration > 0 ? av_rescale(m->movie->duration, m->timescale, AV_TIME_BASE) : 0;
    m->duration = int32_t(d > INT32_MAX ? INT32_MAX : d);
    if (vs) find_media_infos(m, vs);
    // Has to follow the search for the visual track, because find_sound_track overwrites kind,
    // framecount and fps when visualtrack is 0.
    m->soundtrack = wantsound ? find_sound_track(m) : 0;
    return 0;
}

// Returns FFmpeg's own code when the file could not be read, with the container already closed,
// and −1 for refusals made here, after emptying the record.
int install_movie(MovieInfosRecord* m, bool wantsound) {
    const int err = get_movie_infos(m, m->fileref.path, wantsound);
    if (err < 0) return err;
    if (m->videoStream >= 0) {
        const AVStream* st = m->movie->streams[m->videoStream];
        if (!set_box_and_pixels(m, st->codecpar->width, st->codecpar->height)) {
            release_locked(m);
            return -1;
        }
        const int derr = open_decoder(m, st);
        if (derr < 0) {
            KV_report_error("The movie's pictures cannot be decoded (" + av_text(derr) + ").");
            release_locked(m);
            return -1;
        }
        return 0;
    }
    // Sound alone is enough. Such a record has no pixels or decoder, so fetching a frame from it
    // yields no picture.
    if (m->soundtrack > 0) return 0;
    KV_report_error("The movie has neither pictures nor a usable sound track.");
    release_locked(m);
    return -1;
}

// The best-effort stamp also covers files with missing or faulty presentation times. The result
// can still be AV_NOPTS_VALUE, which decode_to checks for.
int64_t pts_of(const AVFrame* f) { return f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts; }

// The next decoded frame into m->pending; false when the stream is done.
bool decode_next(MovieInfosRecord* m) {
    if (m->decoderDone) return false;
    if (!m->pending) m->pending = av_frame_alloc();
    if (!m->pending) return false;
    for (;;) {
        // Frames are taken out before more packets go in, since one packet may yield several
        // frames or none. EAGAIN is the decoder's request for more input; other errors end
        // decoding until the next seek.
        int err = avcodec_receive_frame(m->vcontext, m->pending);
        if (err == 0) {
            ++m->decodedFrames;
            return true;
        }
        if (err != AVERROR(EAGAIN)) {
            m->decoderDone = true;
            av_frame_free(&m->pending);
            return false;
        }
        err = av_read_frame(m->movie, m->packet);
        if (err < 0) {
            // At the end of the file the decoder may still hold delayed frames. The null packet
            // makes it release them, and the loop goes on until it reports its end.
            avcodec_send_packet(m->vcontext, nullptr);  // drain the decoder
            continue;
        }
        if (m->packet->stream_index == m->videoStream) avcodec_send_packet(m->vcontext, m->packet);
        // Needed for packets of other streams as well, as each read hands over a reference that
        // would otherwise leak.
        av_packet_unref(m->packet);
    }
}

// Decodes to the last frame whose time stamp is at most target.
void decode_to(MovieInfosRecord* m, int64_t target) {
    const AVStream* st = m->movie->streams[m->videoStream];
    const int64_t ahead = int64_t(kSeekAhead / av_q2d(st->time_base));
    // Decoding on is only possible from a held frame at or before the target. At 25 frames a
    // second, going from frame 10 to 12 decodes on, 10 to 200 is 7.6 seconds ahead and seeks, and
    // 10 to 9 seeks back.
    const bool forward = m->held && pts_of(m->held) <= target && target - pts_of(m->held) <= ahead;
    if (!forward) {
        // The backward flag lands on a key frame at or before the target, and the loop below then
        // decodes up to it. Buffered decoder data and both kept frames belong to the old position
        // and must go, or they would mix with the new one.
        av_seek_frame(m->movie, m->videoStream, target, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(m->vcontext);
        av_frame_free(&m->held);
        av_frame_free(&m->pending);
        m->decoderDone = false;
    }
    for (;;) {
        // When the stream ends first, held keeps the last frame, so a request beyond it shows the
        // final picture.
        if (!m->pending && !decode_next(m)) return;
        const int64_t p = pts_of(m->pending);
        if (p != AV_NOPTS_VALUE && p > target) return;  // kept for the next step forward
        av_frame_free(&m->held);
        // Ownership moves from pending to held; clearing pending keeps the frame from being freed
        // twice and makes the loop decode another.
        m->held = m->pending;
        m->pending = nullptr;
    }
}

// Converts the held frame into the record's own pixels.
bool show_held(MovieInfosRecord* m) {
    const AVFrame* f = m->held;
    // Reuses the scaler while sizes and format stay the same and replaces it when they change, so
    // a stream that changes size midway is still scaled to the record's fixed buffer. The old
    // pointer may be freed by the call, so the result must be stored.
    m->scaler = sws_getCachedContext(m->scaler, f->width, f->height, AVPixelFormat(f->format), m->pix.width,
                                     m->pix.height, AV_PIX_FMT_RGB32, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT,
                                     nullptr, nullptr, nullptr);
    if (!m->scaler) return false;
    uint8_t* dst[4] = {static_cast<uint8_t*>(m->pix.base), nullptr, nullptr, nullptr};
    int dstStride[4] = {m->pix.rowBytes, 0, 0, 0};
    return sws_scale(m->scaler, f->data, f->linesize, 0, f->height, dst, dstStride) > 0;
}

void fetch_movie_frame(MovieInfosRecord* m, int32_t frame, short deinterlace) {
    // Cleared first, so that each early return below reports no new picture.
    m->newframe = 0;
    if (m->videoStream < 0 || !m->vcontext || !m->pix.base || frame < 0 || frame >= m->framecount) return;
    const AVStream* st = m->movie->streams[m->videoStream];
    const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    // Frame 50 at 25 frames a second is 2 seconds in, which is 25600 ticks of a 1/12800 time base.
    const double ticks = double(frame) / m->fps / av_q2d(st->time_base);
    // A hair of tolerance so that frame k's own time stamp is not missed by rounding.
    const int64_t target = start + int64_t(std::floor(ticks + 1e-6));
    decode_to(m, target);
    if (!m->held) return;
    const int64_t p = pts_of(m->held);
    // Neighbouring frame numbers can fall on the same decoded frame; the pixels are then already
    // right, and newframe stays 0.
    if (m->shown && p == m->shownPts) return;
    if (!show_held(m)) return;
    m->shown = true;
    m->shownPts = p;
    m->newframe = 1;
    // Works in place on the converted pixels, after the check above, so one conversion is not
    // de-interlaced twice.
    if (deinterlace > 0) QZ_AccessCommandes(&m->pix, nullptr, deinterlace, gw_deinterlace);
}

// Copies a loaded list picture into the record's pixels (which keep their
// place for the slot): grey becomes opaque grey colour, other sizes are
// cropped or padded with transparent black.
void copy_list_picture(MovieInfosRecord* m, const AccessPix& src) {
    const int w = src.width < m->pix.width ? src.width : m->pix.width;
    const int h = src.height < m->pix.height ? src.height : m->pix.height;
    auto* dstBase = static_cast<uint8_t*>(m->pix.base);
    // Clears what the previous picture left, which would otherwise show around a smaller one.
    std::memset(dstBase, 0, size_t(m->pix.rowBytes) * m->pix.height);
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(dstBase + size_t(y) * m->pix.rowBytes);
        const auto* row = static_cast<const uint8_t*>(src.base) + size_t(y) * src.rowBytes;
        for (int x = 0; x < w; ++x) {
            if (src.depth == 8) {
                const uint32_t g = row[x];
                // A grey of 0x80 becomes 0xFF808080.
                out[x] = 0xFF000000u | (g << 16) | (g << 8) | g;
            } else {
                out[x] = reinterpret_cast<const uint32_t*>(row)[x];
            }
        }
    }
    // Colour words were copied unchanged, so the record takes over the alpha mode they were stored
    // with.
    if (src.depth != 8) m->pix.alpha = src.alpha;
}

void fetch_list_frame(MovieInfosRecord* m, int32_t frame) {
    m->newframe = 0;
    if (!m->listref || !m->pix.base) return;
    // The list's name is changed in place to that of the wanted picture. If that fails, the
    // earlier picture stays in the buffer.
    if (!ILIST_setImageNumber(m->listref->name, frame)) return;
    AccessPix loaded{};
    if (ILIST_frameReadable(m->listref) && QZ_LoadImageToAccessPix(&loaded, m->listref, false)) {
        copy_list_picture(m, loaded);
        m->newframe = 1;
    }
    QZ_DisposeAccessPix(&loaded);
    // Puts the number in the name back to 0 whether or not the picture loaded, so the record does
    // not keep the name of a single frame.
    ILIST_setImageNumber(m->listref->name, 0);
}

QZImage* copy_image(const AccessPix& pix) {
    if (!pix.base) return nullptr;
    const size_t bytes = size_t(pix.rowBytes) * pix.height;
    void* base = std::malloc(bytes);
    if (!base) return nullptr;
    std::memcpy(base, pix.base, bytes);
    // The descriptor is copied whole and then given its own memory; keeping the record's base
    // would make QZ_releaseImage free the record's pixels.
    auto* image = new QZImage{pix};
    image->pix.base = base;
    image->pix.context = nullptr;
    return image;
}

// Registered as the program's frame source by InitMovieToolbox. It ends in the locking function,
// so it must not be called with the record's lock held.
int fetch_frame(MovieInfosRecord* m, int32_t frame, short deinterlace, QZImage** image) {
    return QZ_getMovieFrame(m, frame, deinterlace, image);
}

}  // namespace

void QZ_releaseImage(QZImage* image) {
    if (!image) return;
    std::free(image->pix.base);
    delete image;
}

void InitMovieToolbox() {
    av_log_set_level(AV_LOG_QUIET);
    // The quiet level binds only FFmpeg's default logger. This callback still receives the
    // messages, which is how a refused allocation is noticed.
    av_log_set_callback(remember_av_error);
    // A few bytes of a file can declare a chunk of gigabytes that FFmpeg
    // then allocates; no single block an accepted movie needs is larger.
    av_max_alloc(kMaxMovieAllocation);
    QZ_setFrameSource(fetch_frame);
    gReleaseMovieHook = QZ_releaseInputMovie;
    install_movie_document_inputs();
}

// Neither ref nor list may point into m itself: the old contents are deleted and cleared before
// the new ones are stored.
int QZ_installMovie(MovieInfosRecord* m, const FSRef* ref, frefinfos* list, bool wantsound, bool ismovie) {
    std::lock_guard<std::mutex> guard(m->lock);
    release_locked(m);
    clear_record(m);
    m->listref = list;
    if (ref) m->fileref = *ref;
    m->curframe = -1;
    return ismovie ? install_movie(m, wantsound) : install_list(m, list);
}

int QZ_getMovieFrame(MovieInfosRecord* m, int32_t frame, short deinterlace, QZImage** image) {
    // Held over both the fetch and the copy, so another thread cannot overwrite the buffer while
    // it is being copied.
    std::lock_guard<std::mutex> guard(m->lock);
    // Asking again for the current frame skips the fetch, so the pixels and newframe stay as the
    // last fetch left them.
    if (frame != m->curframe) {
        if (m->kind == kKindImageList) fetch_list_frame(m, frame);
        else fetch_movie_frame(m, frame, deinterlace);
    }
    if (image) *image = copy_image(m->pix);
    m->curframe = frame;
    return 0;
}

void QZ_setMovieInfosString(const MovieInfosRecord* m, unsigned char out[256]) {
    char text[256];
    const int n = std::snprintf(text, sizeof text, "( size : %dx%d  fps : %.2f )", m->box.right, m->box.bottom, m->fps);
    // snprintf returns the length the full text would have had, so it is cut to what one length
    // byte can hold. "( size : 640x480  fps : 25.00 )" stores 31 in out[0], and no terminating
    // zero is written.
    const int length = n < 0 ? 0 : n > 255 ? 255 : n;
    out[0] = uint8_t(length);
    std::memcpy(out + 1, text, size_t(length));
}

// The record itself survives and can be installed again.
void QZ_releaseMovie(MovieInfosRecord* m) {
    std::lock_guard<std::mutex> guard(m->lock);
    release_locked(m);
}

void QZ_releaseInputMovie(PMinput* input) {
    auto* m = static_cast<MovieInfosRecord*>(input->movie);
    if (m) {
        // The lock is given back when this returns, before the delete; destroying a mutex that is
        // still held would be undefined.
        QZ_releaseMovie(m);
        delete m;
    }
    input->movie = nullptr;
    input->pix.base = nullptr;  // the record's pixels are gone with it
}
