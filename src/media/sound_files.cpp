#include "media/sound_files.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "platform/error_report.h"
#include "platform/file_names.h"
#include "platform/file_search.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "platform/numeric.h"
#include "platform/regular_file.h"
#include "platform/sys_beep.h"

namespace {

constexpr short kMessageSoundRefused = 9;
constexpr long kResampleChunk = 256;  // input frames fed to the resampler at a time

}  // namespace

struct SoundFile {
    SNDFILE* sf = nullptr;
    SF_INFO info{};
    // A file in memory: libsndfile reads it through these.
    const uint8_t* bytes = nullptr;
    sf_count_t size = 0;
    sf_count_t pos = 0;
    double fileRate = 0;
    double rate = 0;           // the rate frames are delivered at
    int64_t length = 0;        // frames delivered, at rate
    SwrContext* swr = nullptr; // set when the file is resampled
    int64_t nextOut = -1;      // the frame the resampler's output continues from
    bool inputDone = false;
    std::vector<float> in;     // resampler input scratch

    ~SoundFile() {
        if (swr) swr_free(&swr);
        if (sf) sf_close(sf);
    }
};

void SoundFileDeleter::operator()(SoundFile* f) const { delete f; }

namespace {

sf_count_t vio_length(void* user) { return static_cast<SoundFile*>(user)->size; }
sf_count_t vio_seek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<SoundFile*>(user);
    sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
    const sf_count_t to = (offset > 0 && base > std::numeric_limits<sf_count_t>::max() - offset) ? f->size : base + offset;
    f->pos = std::clamp<sf_count_t>(to, 0, f->size);
    return f->pos;
}
sf_count_t vio_read(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<SoundFile*>(user);
    const sf_count_t n = std::clamp<sf_count_t>(f->size - f->pos, 0, std::max<sf_count_t>(count, 0));
    if (n > 0) std::memcpy(ptr, f->bytes + f->pos, size_t(n));
    f->pos += n;
    return n;
}
sf_count_t vio_write(const void*, sf_count_t, void*) { return 0; }
sf_count_t vio_tell(void* user) { return static_cast<SoundFile*>(user)->pos; }

SF_VIRTUAL_IO gMemoryIO = {vio_length, vio_seek, vio_read, vio_write, vio_tell};

std::string name_of_path(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Opens a file by path, or the bytes when given. A path is opened only when
// it is a regular file, without waiting: a FIFO named by a document would
// otherwise hold the program in open() until something writes to it.
SoundFilePtr open_sound(const std::string& path, const void* bytes, size_t size) {
    SoundFilePtr f(new SoundFile);
    if (bytes) {
        f->bytes = static_cast<const uint8_t*>(bytes);
        f->size = sf_count_t(size);
        f->sf = sf_open_virtual(&gMemoryIO, SFM_READ, &f->info, f.get());
    } else {
        if (path.empty()) return nullptr;
        bool notRegular = false;
        const int fd = open_regular_file(path, O_RDONLY, &notRegular);
        if (fd < 0) {
            if (notRegular) KV_report_warning(file_check_message(FileCheck::kNotRegular, name_of_path(path)));
            return nullptr;
        }
        f->sf = sf_open_fd(fd, SFM_READ, &f->info, SF_TRUE);
        if (!f->sf) ::close(fd);
    }
    if (!f->sf) return nullptr;
    return f;
}

// A rate outside the sound files' range is refused before any buffer or
// resampler is sized by it: a header claiming 1 Hz, or +inf read as tens of
// millions, would otherwise cost gigabytes and seconds for a few bytes.
bool sound_rate_accepted(double rate) { return rate >= kMinSoundRate && rate <= kMaxSoundRate; }

void report_rate_refused(const std::string& path, int rate) {
    const std::string what = path.empty() ? std::string("The sound") : "The sound file \"" + visible_name(name_of_path(path)) + "\"";
    KV_report_error(what + " has a sample rate of " + std::to_string(rate) + " Hz; sound files of " +
                    std::to_string(kMinSoundRate) + " to " + std::to_string(kMaxSoundRate) + " Hz are read.");
}

// Bytes per sample of the formats read raw; 0 for any other.
int16_t sample_size_of(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_16: return 2;
        case SF_FORMAT_PCM_24: return 3;
        case SF_FORMAT_PCM_32: return 4;
        case SF_FORMAT_FLOAT: return kSampleFloat;
        default: return 0;
    }
}

bool host_is_big_endian() { return std::endian::native == std::endian::big; }

// Fills the format fields of the record; false when the file is refused.
bool read_format(SoundFile* f, sdDocInfos* s) {
    const SF_INFO& in = f->info;
    s->file.state = kFileFound;
    s->channels = int16_t(std::clamp(in.channels, 0, 32767));
    s->rate = double(in.samplerate);
    s->sampleSize = sample_size_of(in.format);
    const bool swap = sf_command(f->sf, SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE;
    s->bigEndian = uint8_t(swap != host_is_big_endian());
    s->interleaved = 1;
    // Lengths beyond the record's 32 bits are capped, never wrapped.
    s->length = int32_t(std::clamp<sf_count_t>(in.frames, 0, std::numeric_limits<int32_t>::max()));
    f->fileRate = s->rate;
    f->rate = s->rate;
    f->length = s->length;
    if (!sound_rate_accepted(in.samplerate)) {
        report_rate_refused(s->ref.path, in.samplerate);
        return false;
    }
    return in.channels >= 1 && in.channels <= kMaxSoundChannels && s->sampleSize != 0;
}

void report_refused() { do_AlertUser_dlog(kAlertLayout, kMessageSoundRefused, nullptr); }

void copy_name(sdDocInfos* s) {
    const std::string name = std::filesystem::path(s->ref.path).filename().string();
    HFS_2_PSTRING(name, s->file.name);
}

}  // namespace

// The loop from two marker positions: none when either is not a number or
// the loop would be empty; both clamped to the file.
void sound_loop_from_markers(double start, double end, int32_t length, SoundLoops* loops) {
    if (!std::isfinite(start) || !std::isfinite(end)) return;
    start = std::clamp(start, 0.0, double(length));
    end = std::clamp(end, 0.0, double(length));
    if (end <= start) return;
    loops->count = 1;
    loops->start = int32_t(start);
    loops->end = int32_t(end);
    loops->word16 = 1;
    loops->word18 = 117;
}

static void read_loops(SoundFile* f, sdDocInfos* s) {
    // Sound Designer II keeps its loops in a resource fork, which this system
    // does not have; CAF files carry none that libsndfile reads back.
    if (s->file.type == kSoundTypeSd2 || s->file.type == kSoundTypeCaf) return;
    uint32_t count = 0;
    if (!sf_command(f->sf, SFC_GET_CUE_COUNT, &count, sizeof count) || count < 2) return;
    auto cues = std::make_unique<SF_CUES>();
    if (!sf_command(f->sf, SFC_GET_CUE, cues.get(), sizeof *cues) || cues->cue_count < 2) return;
    // Every cue point counts as a marker of type 0: the first two make the loop.
    sound_loop_from_markers(double(cues->cue_points[0].sample_offset), double(cues->cue_points[1].sample_offset),
                      s->length, &s->loops);
}

// A refused file is told in an alert, or (quiet) left as the latest message
// for the caller to tell.
static int get_infos(sdDocInfos* s, bool loops, const void* bytes, size_t size, bool quiet = false) {
    s->length = 0;
    s->loops.count = 0;
    s->file.folderFlag = 0;
    s->file.type = file_type_of_name(s->ref.path);
    SoundFilePtr f = open_sound(s->ref.path, bytes, size);
    if (!f) return kSoundFileNotFound;
    if (quiet) KV_clear_error();
    if (!read_format(f.get(), s)) {
        s->length = 0;
        if (!quiet) report_refused();
        else if (KV_last_error().empty())
            KV_report_error("The sound file \"" + visible_name(name_of_path(s->ref.path)) + "\" cannot be read as a sound.");
        return kSoundFileRefused;
    }
    if (loops) read_loops(f.get(), s);
    if (!bytes) copy_name(s);
    return s->length > 0 ? 0 : kSoundFileEmpty;
}

int AUfile_GetInfos(sdDocInfos* s, bool loops) { return get_infos(s, loops, nullptr, 0); }

int AUfile_GetInfosFromMemory(sdDocInfos* s, const void* bytes, size_t size, bool loops) {
    return get_infos(s, loops, bytes, size);
}

int32_t Get_SoundFileInfos(const FSRef* file, sdDocInfos* s, bool loops) {
    s->length = 0;
    if (!file || file->path.empty()) return 0;
    s->ref = *file;
    copy_name(s);
    s->loops.count = 0;
    get_infos(s, loops, nullptr, 0, true);
    return s->length;
}

namespace {

// Sets the file up to deliver its frames at rate (resampling when it differs).
bool deliver_at(SoundFile* f, sdDocInfos* s, double rate) {
    if (!(rate > 0) || !std::isfinite(rate) || rate == f->fileRate) return true;
    // The file's rate is in range (read_format); so must the wanted one be,
    // which bounds the ratio the resampler is set up for.
    if (!sound_rate_accepted(rate)) {
        report_rate_refused({}, sat_trunc_i32(rate));
        return false;
    }
    AVChannelLayout layout;
    av_channel_layout_default(&layout, f->info.channels);
    const bool made = swr_alloc_set_opts2(&f->swr, &layout, AV_SAMPLE_FMT_FLT, sat_trunc_i32(rate), &layout,
                                          AV_SAMPLE_FMT_FLT, f->info.samplerate, 0, nullptr) >= 0 &&
                      swr_init(f->swr) >= 0;
    av_channel_layout_uninit(&layout);
    if (!made) return false;
    f->in.assign(size_t(kResampleChunk) * size_t(f->info.channels), 0.0f);
    f->rate = double(sat_trunc_i32(rate));
    f->length = int64_t(double(f->length) * f->rate / f->fileRate);
    f->length = std::min<int64_t>(f->length, std::numeric_limits<int32_t>::max());
    f->nextOut = 0;
    s->length = int32_t(f->length);
    return true;
}

SoundFilePtr low_open(sdDocInfos* s, double rate, const void* bytes, size_t size) {
    s->file.state = 0;
    SoundFilePtr f = open_sound(s->ref.path, bytes, size);
    if (!f) {
        SysBeep(1);
        return nullptr;
    }
    if (!read_format(f.get(), s)) {
        report_refused();
        return nullptr;
    }
    if (!deliver_at(f.get(), s, rate)) {
        SysBeep(1);
        return nullptr;
    }
    if (f->swr) {
        s->rate = f->rate;
        s->sampleSize = kSampleFloat;
        s->bigEndian = uint8_t(host_is_big_endian());
    }
    return f;
}

long resampled_frames(SoundFile* f, int64_t start, float* out, long frames) {
    const int channels = f->info.channels;
    if (start != f->nextOut) {
        swr_close(f->swr);
        if (swr_init(f->swr) < 0) return 0;
        const double from = std::floor(double(start) * f->fileRate / f->rate);
        if (sf_seek(f->sf, sf_count_t(from), SEEK_SET) < 0) return 0;
        f->inputDone = false;
        f->nextOut = start;
    }
    long got = 0;
    while (got < frames) {
        uint8_t* o = reinterpret_cast<uint8_t*>(out + size_t(got) * size_t(channels));
        int n;
        if (!f->inputDone) {
            const sf_count_t k = sf_readf_float(f->sf, f->in.data(), kResampleChunk);
            if (k <= 0) {
                f->inputDone = true;
                n = swr_convert(f->swr, &o, int(frames - got), nullptr, 0);
            } else {
                const uint8_t* i = reinterpret_cast<const uint8_t*>(f->in.data());
                n = swr_convert(f->swr, &o, int(frames - got), &i, int(k));
            }
        } else {
            n = swr_convert(f->swr, &o, int(frames - got), nullptr, 0);
            if (n <= 0) break;
        }
        if (n < 0) break;
        got += n;
    }
    f->nextOut = start + got;
    return got;
}

}  // namespace

SoundFilePtr AUlowfile_Open(sdDocInfos* s, double rate) { return low_open(s, rate, nullptr, 0); }

SoundFilePtr AUlowfile_OpenMemory(sdDocInfos* s, const void* bytes, size_t size, double rate) {
    return low_open(s, rate, bytes, size);
}

long read_sound_frames(SoundFile* f, int64_t start, float* out, long frames) {
    if (!f || start < 0 || start >= f->length || frames <= 0) return 0;
    frames = long(std::min<int64_t>(frames, f->length - start));
    if (f->swr) return resampled_frames(f, start, out, frames);
    if (sf_seek(f->sf, start, SEEK_SET) < 0) return 0;
    return long(std::max<sf_count_t>(sf_readf_float(f->sf, out, frames), 0));
}

int AUfile_loadchunk(SoundFile* f, const sdDocInfos* s, uint32_t start, float* out, void* raw, long frames) {
    if (!f || int64_t(start) >= f->length || frames <= 0) return 0;
    frames = std::min(frames, kSoundBlockFrames);
    if (f->swr) return read_sound_frames(f, start, out, frames) > 0 ? 1 : 0;
    const int size = std::abs(s->sampleSize);
    const int channels = std::clamp<int>(f->info.channels, 1, kMaxSoundChannels);
    const sf_count_t frameBytes = sf_count_t(size) * channels;
    if (sf_seek(f->sf, start, SEEK_SET) < 0) return 0;
    const sf_count_t got = sf_read_raw(f->sf, raw, frameBytes * frames) / frameBytes;
    if (got <= 0) return 0;
    const long count = long(got) * channels;
    const bool big = s->bigEndian != 0;
    switch (s->sampleSize) {
        case 2: Convert16(raw, out, count, big); break;
        case 3: Convert24(raw, out, count, big); break;
        case 4: Convert32(raw, out, count, big); break;
        default: ConvertFloat(raw, out, count, big); break;
    }
    return 1;
}

namespace {

// A sample of `bytes` bytes from p, in the order given, as an unsigned word
// with its most significant byte first.
template <int Bytes>
uint32_t load(const uint8_t* p, bool big) {
    uint32_t v = 0;
    for (int b = 0; b < Bytes; ++b) v = (v << 8) | (big ? p[b] : p[Bytes - 1 - b]);
    return v;
}

}  // namespace

void Convert16(const void* in, float* out, long count, bool big) {
    const auto* p = static_cast<const uint8_t*>(in);
    for (long i = 0; i < count; ++i) out[i] = float(double(int16_t(load<2>(p + 2 * i, big))) / 32767.0);
}

void Convert24(const void* in, float* out, long count, bool big) {
    const auto* p = static_cast<const uint8_t*>(in);
    for (long i = 0; i < count; ++i) {
        // The 24-bit word is put at the top of 32 bits so that its sign carries.
        const int32_t v = int32_t(load<3>(p + 3 * i, big) << 8) >> 8;
        out[i] = float(double(v) / 8388607.0);
    }
}

void Convert32(const void* in, float* out, long count, bool big) {
    const auto* p = static_cast<const uint8_t*>(in);
    for (long i = 0; i < count; ++i) out[i] = float(double(int32_t(load<4>(p + 4 * i, big))) / 2147483647.0);
}

void ConvertFloat(const void* in, float* out, long count, bool big) {
    const auto* p = static_cast<const uint8_t*>(in);
    for (long i = 0; i < count; ++i) out[i] = std::bit_cast<float>(load<4>(p + 4 * i, big));
}

void SetAudioFormat(AudioStreamDescription* f, short bytes, short layout, double rate) {
    *f = AudioStreamDescription{};
    f->rate = rate;
    f->format = fourcc("lpcm");
    f->framesPerPacket = 1;
    f->bitsPerChannel = uint32_t(bytes) * 8;
    constexpr uint32_t kFloat = kFormatFlagFloat | kFormatFlagBigEndian | kFormatFlagPacked;
    constexpr uint32_t kInteger = kFormatFlagSignedInteger | kFormatFlagBigEndian | kFormatFlagPacked;
    uint32_t channels, flags, frameBytes;
    if (bytes == 4 && (layout == 0 || layout == 1)) {
        channels = layout == 0 ? 1 : 2;
        flags = kFloat | kFormatFlagNonInterleaved;
        frameBytes = 4;
    } else if (bytes == 4 && layout == 2) {
        channels = 2;
        flags = kFloat;
        frameBytes = 8;
    } else if (layout == 2) {
        channels = 2;
        flags = kInteger;
        frameBytes = 2 * uint32_t(bytes);
    } else if (layout == 1) {
        channels = 2;
        flags = kInteger | kFormatFlagNonInterleaved;
        frameBytes = uint32_t(bytes);
    } else {
        channels = 1;
        flags = kInteger;
        frameBytes = uint32_t(bytes);
    }
    f->channels = channels;
    f->flags = flags;
    f->bytesPerFrame = f->bytesPerPacket = frameBytes;
}

int AUfile_OpenDual(sdDocInfos* s, SoundFilePtr* out, double rate) {
    out->reset();
    SoundFilePtr f = open_sound(s->ref.path, nullptr, 0);
    if (!f) return kSoundFileNotFound;
    if (!read_format(f.get(), s)) return kSoundFileRefused;
    if (!deliver_at(f.get(), s, rate)) return kSoundFileNotFound;
    *out = std::move(f);
    return 0;
}

int OpenInputSoundFile(const FSRef* ref, SoundFilePtr* out, sdDocInfos* s) {
    out->reset();
    if (!ref) return kSoundFileNotFound;
    SoundFilePtr f = open_sound(ref->path, nullptr, 0);
    if (!f) return kSoundFileNotFound;
    if (s) {
        s->ref = *ref;
        if (!read_format(f.get(), s)) return kSoundFileRefused;
    }
    *out = std::move(f);
    return 0;
}

void GetSupportedCoreAudioTypes() { gFileSearch.wantedTypes.assign(std::begin(kSoundTypes), std::end(kSoundTypes)); }

int SoundFile_Locate(FSRef* out, const unsigned char* name, const FSRef* folder, short a, short b) {
    if (!out || !name || name[0] == 0) return 0;
    GetSupportedCoreAudioTypes();
    std::string wanted;
    PSTRING_2_HFS(name, &wanted);
    xRemoveExtension(&wanted);
    gFileSearch.searchedName = wanted;
    gFileSearch.stripExtensions = true;
    // No search folders are kept besides the document's own.
    if (!folder) return 0;
    return xFile_Locate(out, folder, a, b);
}
