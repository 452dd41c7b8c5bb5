// Sound files: the description of one file (`sdDocInfos`), reading its
// format, length and loop points, opening it for reading blocks of samples
// as 32-bit floats, and finding a moved file again. libsndfile reads the
// formats; a file at another rate than the one asked for is resampled while
// it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_refs.h"
#include "platform/four_char_code.h"

inline constexpr OSType kSoundTypeSd2 = fourcc("Sd2f");
inline constexpr OSType kSoundTypeAiff = fourcc("AIFF");
inline constexpr OSType kSoundTypeWave = fourcc("WAVE");
inline constexpr OSType kSoundTypeCaf = fourcc("caff");
inline constexpr OSType kSoundTypes[4] = {kSoundTypeSd2, kSoundTypeAiff, kSoundTypeWave, kSoundTypeCaf};

// Results of reading a file's description.
inline constexpr int kSoundFileNotFound = -43;  // cannot be opened or read as sound
inline constexpr int kSoundFileEmpty = -1;      // no frames
inline constexpr int kSoundFileRefused = -2;    // a format the reader does not take

// Sample sizes: bytes per sample of signed integers, or this for 32-bit floats.
inline constexpr int16_t kSampleFloat = -4;
// The reader's raw area holds 8 KB: one block of 1,024 frames of at most two
// channels of four bytes.
inline constexpr int kMaxSoundChannels = 2;
inline constexpr long kSoundBlockFrames = 1024;
// The sample rates read and resampled to: the range sound files really use.
// Anything outside is refused, with a message, before a buffer or a
// resampler is set up for it.
inline constexpr int kMinSoundRate = 4000;
inline constexpr int kMaxSoundRate = 768000;

// The loop block, laid out as the Sound Designer II loop resource.
struct SoundLoops {
    int16_t kind;         // negative: no loops
    int16_t reserved[2];
    int16_t count;        // loops: 0 or 1
    int32_t start;        // first frame of the loop
    int32_t end;          // frame where the loop ends
    int16_t word16;       // 1 when the loop comes from markers
    int16_t word18;       // 117 when the loop comes from markers
    uint8_t rest[52];     // kept as read
};
static_assert(sizeof(SoundLoops) == 72);

struct sdDocInfos {
    frefinfos file;        // type, state, flags, name and the folder that holds it
    FSRef ref;             // the sound file itself
    uint8_t bigEndian;     // the data are stored most significant byte first
    uint8_t interleaved;   // 1: channels interleaved (every file libsndfile reads)
    int16_t sampleSize;    // 2, 3, 4 or kSampleFloat
    int16_t channels;
    double rate;           // frames per second
    int32_t length;        // frames
    SoundLoops loops;
    std::string madeOf;    // a file made of another (a document's sound): that one's path, never proposed for it
};

// A linear PCM stream description.
struct AudioStreamDescription {
    double rate;
    OSType format;          // 'lpcm'
    uint32_t flags;
    uint32_t bytesPerPacket;
    uint32_t framesPerPacket;
    uint32_t bytesPerFrame;
    uint32_t channels;
    uint32_t bitsPerChannel;
    uint32_t reserved;
};
inline constexpr uint32_t kFormatFlagFloat = 0x1;
inline constexpr uint32_t kFormatFlagBigEndian = 0x2;
inline constexpr uint32_t kFormatFlagSignedInteger = 0x4;
inline constexpr uint32_t kFormatFlagPacked = 0x8;
inline constexpr uint32_t kFormatFlagNonInterleaved = 0x20;

// An open sound file. Reading goes through AUfile_loadchunk or read_sound_frames.
struct SoundFile;
struct SoundFileDeleter {
    void operator()(SoundFile* f) const;
};
using SoundFilePtr = std::unique_ptr<SoundFile, SoundFileDeleter>;

// The four sound types, in order, become the wanted types of the file search.
void GetSupportedCoreAudioTypes();

// Reads the format, length and (with loops) loop points of the file that
// s->ref names into s: 0, kSoundFileEmpty, kSoundFileNotFound or
// kSoundFileRefused (more than two channels, a sample format other than
// 16-, 24-, 32-bit integers and 32-bit floats, or a rate outside
// kMinSoundRate … kMaxSoundRate; the user is told). Only a regular file is
// opened, never waiting on a FIFO or device.
int AUfile_GetInfos(sdDocInfos* s, bool loops);

// The same for a file in memory (the bytes must outlive the call).
int AUfile_GetInfosFromMemory(sdDocInfos* s, const void* bytes, size_t size, bool loops);

// s->ref := the file, name copied from it, loops cleared; then
// AUfile_GetInfos, but a refused file is not alerted: the reason is left as
// the latest message (KV_last_error) for the caller to tell. Returns the
// length in frames (0 when it cannot be read).
int32_t Get_SoundFileInfos(const FSRef* file, sdDocInfos* s, bool loops);

// Opens the file for reading blocks and reads its description into s (no
// loops). With rate above 0 and the file at another rate, the file is
// resampled to rate as it is read: the record then holds that rate, floats,
// and the length rescaled. Null (with one beep) when it cannot be opened or
// is refused.
SoundFilePtr AUlowfile_Open(sdDocInfos* s, double rate = 0);
SoundFilePtr AUlowfile_OpenMemory(sdDocInfos* s, const void* bytes, size_t size, double rate = 0);

// Reads `frames` frames (at most kSoundBlockFrames) from frame `start` into
// out as interleaved floats, raw (8 KB) as scratch. 1 when frames were read;
// 0, leaving out alone, when there is no file or start is at or past the end.
int AUfile_loadchunk(SoundFile* file, const sdDocInfos* s, uint32_t start, float* out, void* raw, long frames);

// Frames read from `start` as interleaved floats into out (channels of the
// file per frame); 0 at the end.
long read_sound_frames(SoundFile* file, int64_t start, float* out, long frames);

// Sample converters: count samples, order kept.
void Convert16(const void* in, float* out, long count, bool bigEndian);
void Convert24(const void* in, float* out, long count, bool bigEndian);
void Convert32(const void* in, float* out, long count, bool bigEndian);
void ConvertFloat(const void* in, float* out, long count, bool bigEndian);

// Fills a linear PCM description (see the table of layouts).
void SetAudioFormat(AudioStreamDescription* f, short bytes, short layout, double rate);

// Opens the file for preview playback: the record gets the file's format and
// the length rescaled to rate; reading then delivers frames at rate. 0 or
// kSoundFileNotFound / kSoundFileRefused.
int AUfile_OpenDual(sdDocInfos* s, SoundFilePtr* out, double rate);

// Opens the file; with a record, reads channels, sample size, rate and length.
int OpenInputSoundFile(const FSRef* ref, SoundFilePtr* out, sdDocInfos* s);

// The loop of two marker positions into loops: none when either is not a
// number or the loop, clamped to 0..length, would be empty.
void sound_loop_from_markers(double start, double end, int32_t length, SoundLoops* loops);

// Finds a sound file by its name with any of the four endings: in folder
// (search mode a, asking by b, as xFile_Locate). 1 with the file in out.
int SoundFile_Locate(FSRef* out, const unsigned char* name, const FSRef* folder, short a, short b);
