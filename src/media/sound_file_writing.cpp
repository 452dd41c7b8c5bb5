/*
 * Settles a sound record's kind, sample size, channels and rate, then streams 16-bit stereo blocks
 * through libsndfile into a temporary file that takes its final place only after a clean close.
 * AUfile_Put and xCreateAccess_SoundFile correct the record first, because the client description,
 * the libsndfile format and the name's ending are all derived from it. The SoundWriter they yield
 * goes through xWriteAccess_16IT for each block and must end in xCloseAccess_SoundFile, which
 * frees it. Loops are added afterwards by AUfile_SaveLoops, which copies the placed file.
 * mix_sound_to_file drives the whole sequence from the offline renderer.
 */
#include "media/sound_file_writing.h"

#include <sndfile.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "media/export_written.h"
#include "media/movie_export.h"
#include "media/sound_file_dialogs.h"
#include "media/sound_runtime.h"
#include "platform/app_infos.h"
#include "platform/atomic_save.h"
#include "platform/error_report.h"
#include "platform/file_dialog.h"
#include "platform/file_refs.h"
#include "platform/mac_roman.h"
#include "platform/pascal_string.h"
#include "platform/string_list.h"

// One file being written, from xCreateAccess_SoundFile to xCloseAccess_SoundFile. Once failed is
// set, later writes are refused and closing discards the file. The two vectors are scratch space
// kept between blocks so that equal blocks do not allocate again.
struct SoundWriter {
    AtomicSaveFile save;
    SNDFILE* sf = nullptr;
    AudioStreamDescription client{};
    bool failed = false;
    std::string cause;    // why the first failed write failed, for the user
    bool floats = false;  // a float file: libsndfile stores 16-bit samples unscaled there
    std::vector<int16_t> block;
    std::vector<float> floatBlock;
};

namespace {

constexpr short kFormatNames = 1137;
constexpr short kSizeNames = 1138;
constexpr short kCafSizeNames = 1139;

bool known_type(OSType t) { return std::find(std::begin(kSoundTypes), std::end(kSoundTypes), t) != std::end(kSoundTypes); }

std::string string_item(short list, short index) {
    unsigned char text[256];
    GetIndString(text, list, index);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The cause of a failed write, as the system words it ("No space left on
// device", "File too large"): errno right after the write, else what
// libsndfile recorded.
std::string write_failure_cause(SNDFILE* sf, int err) {
    if (err != 0) return std::strerror(err);
    return sf_strerror(sf);
}

std::string type_name(OSType t) {
    if (t == kSoundTypeSd2) return "Sound Designer II";
    if (t == kSoundTypeWave) return "WAVE";
    if (t == kSoundTypeCaf) return "CAF";
    return "AIFF";
}

int sf_major(OSType t) {
    if (t == kSoundTypeWave) return SF_FORMAT_WAV;
    if (t == kSoundTypeCaf) return SF_FORMAT_CAF;
    if (t == kSoundTypeSd2) return SF_FORMAT_SD2;
    return SF_FORMAT_AIFF;
}

// The size is in bytes per sample, with kSampleFloat as a marker for floats; any size not listed
// falls back to 16 bits.
int sf_sub(int16_t size) {
    if (size == kSampleFloat) return SF_FORMAT_FLOAT;
    if (size == 3) return SF_FORMAT_PCM_24;
    if (size == 4) return SF_FORMAT_PCM_32;
    return SF_FORMAT_PCM_16;
}

// Copies the length byte and the characters it counts, so the record's name field must have room
// for name[0] + 1 bytes.
void set_name(sdDocInfos* s, const unsigned char* name) {
    std::memcpy(s->file.name, name, size_t(name[0]) + 1);
}

}  // namespace

// Sound Designer II skips the early return because its ending also depends on the channels: a
// stereo file needs "LR", a mono one none, so the name is always rebuilt. For AIFF, "take.aiff"
// stays while "take.wav" becomes "take.aif".
MadeName sound_file_name(const std::string& name, OSType t, short stereo) {
    // An ending the user gave that names this very format stays ("aiff").
    if (t != kSoundTypeSd2 && file_type_of_name(name) == t) return make_name(name, NameParts{});
    const char* ending = t == kSoundTypeAiff ? "aif"
                         : t == kSoundTypeWave ? "wav"
                         : t == kSoundTypeCaf ? "caf"
                         : t == kSoundTypeSd2 && stereo ? "LR"
                                                        : "";
    return make_name(name, NameParts{.dropEnding = true, .ending = ending});
}

void SetSoundEfileExtension(sdDocInfos* s, short stereo) {
    std::string name;
    PSTRING_2_HFS(s->file.name, &name);
    // A name the ending does not fit stays as it is: the save refuses it.
    if (const MadeName made = sound_file_name(name, s->file.type, stereo); made.made())
        HFS_2_PSTRING(made.name, s->file.name);
}

// Works from the record as it stands, so kind, size and channels must be settled first. A stereo
// 24-bit AIFF gives 3 bytes a sample, 24 bits per channel and 6 bytes per frame, big-endian; a
// WAVE of the same size differs only in lacking the big-endian flag.
void sound_client_description(const sdDocInfos* s, AudioStreamDescription* d) {
    *d = AudioStreamDescription{};
    d->rate = s->rate;
    d->format = fourcc("lpcm");
    d->framesPerPacket = 1;
    d->channels = s->channels > 1 ? 2 : 1;
    uint32_t bytes = uint32_t(std::max<int16_t>(s->sampleSize, 2));
    if (s->file.type == kSoundTypeCaf && s->sampleSize == kSampleFloat) {
        bytes = 4;
        d->flags = kFormatFlagFloat | kFormatFlagBigEndian | kFormatFlagPacked;
    } else if (s->file.type == kSoundTypeWave) {
        d->flags = kFormatFlagSignedInteger | kFormatFlagPacked;
    } else {
        d->flags = kFormatFlagSignedInteger | kFormatFlagBigEndian | kFormatFlagPacked;
    }
    d->bitsPerChannel = 8 * bytes;
    d->bytesPerFrame = d->bytesPerPacket = d->channels * bytes;
}

// The kind is set first because both the size limits and the ending depend on it. CAF keeps the
// size as it is.
void sound_put_format_item(sdDocInfos* s, short item) {
    s->file.type = item == 1 ? kSoundTypeSd2 : item == 2 ? kSoundTypeAiff : item == 3 ? kSoundTypeWave : kSoundTypeCaf;
    int16_t& size = s->sampleSize;
    // Floats fall back to 16 bits rather than to the nearest integer size. A 32-bit size stays 4
    // for AIFF, but the WAVE branch below brings it to 3.
    if (s->file.type == kSoundTypeSd2 || s->file.type == kSoundTypeAiff) size = size == kSampleFloat ? 2 : std::clamp<int16_t>(size, 2, 4);
    else if (s->file.type == kSoundTypeWave) size = size == kSampleFloat ? 2 : std::clamp<int16_t>(size, 2, 3);
    SetSoundEfileExtension(s, s->channels > 1 ? 2 : 0);
}

void sound_put_size_menu(sdDocInfos* s, short* list, short* count) {
    if (s->file.type == kSoundTypeCaf) {
        *list = kCafSizeNames;
        *count = 5;
    } else if (s->file.type == kSoundTypeWave) {
        // Changes the record itself, so that the current size is one the two-item menu can show.
        if (s->sampleSize > 3) s->sampleSize = 3;
        *list = kSizeNames;
        *count = 2;
    } else {
        *list = kSizeNames;
        *count = 3;
    }
}

void sound_put_size_item(sdDocInfos* s, short item) {
    if (item == 1) s->sampleSize = 2;
    else if (item == 2) s->sampleSize = 3;
    else if (item == 3) s->sampleSize = 4;
    else if (item == 5) s->sampleSize = kSampleFloat;
}

std::string sound_put_format_text(const sdDocInfos* s) {
    const OSType t = s->file.type;
    // These indexes are one above the item numbers of sound_put_format_item: Sound Designer II is
    // item 1 there and string 2 here.
    const short n = t == kSoundTypeSd2 ? 2 : t == kSoundTypeAiff ? 3 : t == kSoundTypeWave ? 4 : 5;
    return "Format : " + string_item(kFormatNames, n);
}

std::string sound_bits_text(const sdDocInfos* s) {
    if (s->sampleSize == kSampleFloat) return "Bits per sample : Float32";
    return "Bits per sample : " + std::to_string(8 * s->sampleSize);
}

// Only exactly two channels are called stereo; mono and multichannel files get no suffix. The rate
// is rounded to whole hertz.
SoundPreviewText sound_preview_text(const sdDocInfos* s) {
    SoundPreviewText t;
    t.format = "Format : " + type_name(s->file.type) + (s->channels == 2 ? " Stereo" : "");
    char rate[64];
    std::snprintf(rate, sizeof rate, "%.0f", s->rate);
    t.rate = std::string("Sample rate : ") + rate;
    t.bits = sound_bits_text(s);
    return t;
}

// The kind and ending are corrected before the dialog opens, so it starts from a valid record.
// Without ask the record's own folder and name are the destination.
int AUfile_Put(sdDocInfos* s, bool ask) {
    if (!known_type(s->file.type)) s->file.type = kSoundTypeAiff;
    SetSoundEfileExtension(s, s->channels > 1 ? 2 : 0);
    if (!ask) return 1;
    return sound_save_dialog(s);
}

// Corrects the record in place, so the caller sees the values actually used. A writer that is
// returned belongs to the caller until xCloseAccess_SoundFile takes it back.
SoundWriter* xCreateAccess_SoundFile(sdDocInfos* s, bool ask) {
    if (!AUfile_Put(s, ask)) return nullptr;
    // Bad input: a size outside its kind's set gets the menu's clamp, more
    // than two channels two, an unusable rate the application's.
    if (s->file.type == kSoundTypeCaf) {
        if (s->sampleSize != kSampleFloat) s->sampleSize = std::clamp<int16_t>(s->sampleSize, 2, 4);
    } else {
        // Choosing the current kind again applies that menu's size clamp. CAF was handled above,
        // so item 3 stands for WAVE.
        sound_put_format_item(s, s->file.type == kSoundTypeSd2 ? 1 : s->file.type == kSoundTypeAiff ? 2 : 3);
    }
    s->channels = s->channels > 1 ? 2 : 1;
    // The test is written as a negation so that a NaN rate is replaced too, along with zero and
    // negative ones.
    if (!(s->rate > 0) || s->rate > 1e6) s->rate = gAppInfos.sampleRate;
    auto w = std::make_unique<SoundWriter>();
    // Must follow the corrections above, since byte order, frame size and channel count come from
    // the corrected record.
    sound_client_description(s, &w->client);
    const std::string path = frefinfos_path(&s->file);
    if (!atomic_save_begin(path, &w->save)) return nullptr;
    SF_INFO info{};
    info.samplerate = int(s->rate);
    info.channels = int(w->client.channels);
    info.format = sf_major(s->file.type) | sf_sub(s->sampleSize);
    w->floats = s->sampleSize == kSampleFloat;
    if (s->file.type == kSoundTypeSd2) {
        // libsndfile writes the resources of Sound Designer II by the file's
        // path, into "._" beside it: that file is made first, marked and
        // locked as the temporary file is, and moves with it. The save's
        // descriptors stay open for the locks.
        if (!atomic_save_add_side_file(&w->save)) {
            atomic_save_abort(&w->save);
            return nullptr;
        }
        w->sf = sf_open(w->save.temp.c_str(), SFM_WRITE, &info);
    } else {
        // SF_FALSE keeps sf_close from closing the descriptor, which the save still owns and needs
        // for its commit or abort.
        w->sf = sf_open_fd(w->save.fd, SFM_WRITE, &info, SF_FALSE);
    }
    if (!w->sf) {
        // With no handle, sf_strerror(nullptr) tells why the last open failed, so it is read
        // before the abort.
        KV_report_error("The sound file " + visible_name(path) + " could not be made: " + sf_strerror(nullptr));
        atomic_save_abort(&w->save);
        return nullptr;
    }
    return w.release();
}

// data must hold 2 * frames samples even for a mono file. Zero or negative frames succeed without
// writing; after one failed write every further call returns false.
bool xWriteAccess_16IT(SoundWriter* file, const int16_t* data, long frames, long* count) {
    if (!file || !file->sf || file->failed) return false;
    if (frames <= 0) return true;
    const bool big = file->client.flags & kFormatFlagBigEndian;
    // libsndfile takes samples in the host's order. On a little-endian host AIFF blocks arrive
    // big-endian and are swapped, 0x3412 becoming 0x1234, while WAVE blocks pass unchanged.
    const bool swap = big != (std::endian::native == std::endian::big);
    const uint32_t channels = file->client.channels;
    // The blocks are stereo; a mono file takes their left channel.
    file->block.resize(size_t(frames) * channels);
    for (long i = 0; i < frames; ++i)
        for (uint32_t c = 0; c < channels; ++c) {
            const uint16_t u = uint16_t(data[2 * i + c]);
            file->block[size_t(i) * channels + c] = int16_t(swap ? uint16_t(u >> 8 | u << 8) : u);
        }
    sf_count_t written;
    // Cleared so that an error left by an earlier call is not reported as the cause of this
    // write's failure.
    errno = 0;
    if (file->floats) {
        file->floatBlock.resize(file->block.size());
        // Scales to the range from -1.0 up to just below 1.0: -32768 becomes -1.0 and 16384
        // becomes 0.5.
        for (size_t i = 0; i < file->block.size(); ++i) file->floatBlock[i] = float(file->block[i]) / 32768.0f;
        written = sf_writef_float(file->sf, file->floatBlock.data(), frames);
    } else {
        written = sf_writef_short(file->sf, file->block.data(), frames);
    }
    if (written != frames) {
        file->failed = true;
        file->cause = write_failure_cause(file->sf, errno);
        return false;
    }
    // Counts in the client description's frame size, not the block's: 1,024 stereo frames add
    // 6,144 for a 24-bit file.
    if (count) *count += frames * long(file->client.bytesPerFrame);
    return true;
}

// Takes ownership of the writer on every path, so the caller must not use it afterwards.
// libsndfile is closed before the commit or abort, because closing completes the header in the
// temporary file.
bool xCloseAccess_SoundFile(sdDocInfos* s, SoundWriter* file, bool keep) {
    if (!file) return false;
    std::unique_ptr<SoundWriter> w(file);
    const int closed = sf_close(w->sf);
    w->sf = nullptr;
    const std::string path = w->save.target;
    if (closed != 0 || w->failed) {
        // An error overrides the caller's keep. The cause stored by the first failed write is
        // preferred to the close error, which may only follow from it.
        keep = false;
        const std::string cause = w->failed ? w->cause : sf_error_number(closed);
        KV_report_error("The sound file " + visible_name(path) + " could not be written: " + cause + ".");
    }
    if (!keep) {
        atomic_save_abort(&w->save);
        return false;
    }
    if (!atomic_save_commit(&w->save)) return false;
    // Set only once the file is in place, because AUfile_SaveLoops opens the file by this path.
    s->ref.path = path;
    if (s->loops.count > 0) {
        if (s->file.type == kSoundTypeSd2) KV_report_warning("Sound Designer II files are written without their loop.");
        else AUfile_SaveLoops(s);
    }
    return true;
}

// Copies the file sample by sample into a second save with the cue points set, then swaps it in.
// Until the commit the placed file is only read, so a failure leaves it whole, without the loop.
int AUfile_SaveLoops(sdDocInfos* s) {
    if (s->file.type != kSoundTypeAiff && s->file.type != kSoundTypeWave) return -1;
    const std::string path = s->ref.path.empty() ? frefinfos_path(&s->file) : s->ref.path;
    SF_INFO in{};
    SNDFILE* src = sf_open(path.c_str(), SFM_READ, &in);
    if (!src) return -43;
    AtomicSaveFile save;
    if (!atomic_save_begin(path, &save)) {
        sf_close(src);
        return -1;
    }
    SF_INFO outInfo = in;
    SNDFILE* dst = sf_open_fd(save.fd, SFM_WRITE, &outInfo, SF_FALSE);
    int status = dst ? 0 : -1;
    if (dst) {
        // libsndfile takes cue points only before the first sample.
        auto cues = std::make_unique<SF_CUES>();
        // The order matters: read_loops takes the first cue point as the loop's start and the
        // second as its end. A loop from 1000 to 5000 gives point 1 at 1000 and point 2 at 5000.
        cues->cue_count = 2;
        const int32_t at[2] = {s->loops.start, s->loops.end};
        for (int i = 0; i < 2; ++i) {
            cues->cue_points[i].indx = i + 1;
            // A negative position would wrap when made unsigned, -1 turning into 4294967295, so it
            // is raised to 0 first.
            cues->cue_points[i].position = uint32_t(std::max(at[i], 0));
            cues->cue_points[i].fcc_chunk = 0x61746164;  // "data"
            cues->cue_points[i].sample_offset = uint32_t(std::max(at[i], 0));
        }
        sf_command(dst, SFC_SET_CUE, cues.get(), sizeof *cues);
        // Room for one block of all channels. Samples travel as 32-bit integers, which hold 16, 24
        // and 32-bit PCM without loss.
        std::vector<int> frames(size_t(kSoundBlockFrames) * size_t(std::max(in.channels, 1)));
        for (;;) {
            const sf_count_t n = sf_readf_int(src, frames.data(), kSoundBlockFrames);
            if (n <= 0) break;
            errno = 0;
            if (sf_writef_int(dst, frames.data(), n) != n) {
                KV_report_error("The sound file " + visible_name(path) + " could not be written: " + write_failure_cause(dst, errno) + ".");
                status = -1;
                break;
            }
        }
        const int closed = sf_close(dst);
        // Reported only if no write failed before, so the user gets one message for one failure.
        if (closed != 0 && status == 0) {
            KV_report_error("The sound file " + visible_name(path) + " could not be written: " + sf_error_number(closed) + ".");
            status = -1;
        }
    } else {
        KV_report_error("The sound file " + visible_name(path) + " could not be written: " + sf_strerror(nullptr) + ".");
    }
    sf_close(src);
    if (status != 0) {
        atomic_save_abort(&save);
        return status;
    }
    return atomic_save_commit(&save) ? 0 : -1;
}

// Every way out calls offline_endRender, and a new exit must do so too. The settings go into the
// runtime's own output record and stay there afterwards.
int mix_sound_to_file(IBAUgraph* rt, const unsigned char* name, bool ask, ExportFeedback* feedback,
                      ExportWritten* written) {
    rt->offline_startRender();
    sdDocInfos& s = rt->outputInfos;
    s.file.type = kSoundTypeAiff;
    s.sampleSize = 2;
    s.channels = 2;
    // Drops any fraction, so 44100.5 becomes 44100; a rate that is zero, negative, NaN or above
    // 1e6 gives kSampleRate.
    s.rate = double(int64_t(gAppInfos.sampleRate > 0 && gAppInfos.sampleRate <= 1e6 ? gAppInfos.sampleRate : kSampleRate));
    s.length = int32_t(kSoundBlockFrames);
    // Without a loop, xCloseAccess_SoundFile does not rewrite the finished file.
    s.loops.count = 0;
    s.file.folderFlag = 0;
    // The document's folder, set by the caller, is where the file goes and
    // its dialog opens.
    if (s.file.parent.path.empty()) s.file.parent = gAppInfos.applicationFolder;
    if (name) set_name(&s, name);
    SoundWriter* file = xCreateAccess_SoundFile(&s, ask);
    if (!file) {
        rt->offline_endRender();
        return 0;
    }
    std::unique_ptr<int16_t[]> buffer(new (std::nothrow) int16_t[kSoundBlockFrames * 2]());
    if (!buffer) {
        // Closing without keep both removes the temporary file and frees the writer.
        xCloseAccess_SoundFile(&s, file, false);
        rt->offline_endRender();
        return 0;
    }
    gAppInfos.abortWord.store(0);
    rt->offline_startRender();
    AudioStreamDescription client;
    // Derived after the file is created, since the dialog may have changed the kind. The renderer
    // thus delivers the byte order that xWriteAccess_16IT expects.
    sound_client_description(&s, &client);
    long count = 0;
    bool keep = true;
    uint32_t start = 0;
    long n = OfflineAudioRender(rt, buffer.get(), kSoundBlockFrames, 0, &client);
    while (n > 0) {
        // Advances by a whole block even when fewer frames came back, so renders start at 0, 1024,
        // 2048 and so on.
        start += uint32_t(kSoundBlockFrames);
        // keep stays true here, but the writer's failed flag makes the close report the error and
        // discard the file.
        if (!xWriteAccess_16IT(file, buffer.get(), n, &count)) break;
        n = OfflineAudioRender(rt, buffer.get(), kSoundBlockFrames, start, &client);
        int answer = 0;
        if (feedback) {
            unsigned char line[256];
            pstring_from_c(line, ("Rendering Audio " + std::to_string(start)).c_str());
            answer = feedback->show(nullptr, Rect{}, line);
        }
        // A cancelled sound file writes nothing.
        if (export_stopped(answer)) {
            keep = false;
            break;
        }
    }
    // Both the path and the existence check must come before the close: it frees the writer, and
    // once the file is placed the target would exist in any case.
    const std::string target = file->save.target;
    std::error_code ec;
    const bool over = std::filesystem::exists(target, ec);
    const bool placed = xCloseAccess_SoundFile(&s, file, keep);
    if (placed && written) written->placed(target, over);
    rt->offline_endRender();
    return placed ? 1 : 0;
}

// The start time is ignored: the mix begins at sample 0.
int IBAUgraph::MixToFile(double /*fromms*/, const unsigned char* name, bool ask, ExportFeedback* feedback,
                         ExportWritten* written) {
    return mix_sound_to_file(this, name, ask, feedback, written);
}
