// The video codecs a movie can be written with, the settings the user chose
// for them (kept in the preferences, so a choice lasts), and the options a
// movie export encodes with. The settings dialog itself belongs to the
// interface: it is reached through the CompressionDialog interface, which
// the GUI installs and the tests fake; with none installed a dialog counts
// as cancelled.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/four_char_code.h"

inline constexpr OSType kCodecH264 = fourcc("avc1");
inline constexpr OSType kCodecMpeg4 = fourcc("mp4v");
inline constexpr OSType kCodecJpeg = fourcc("jpeg");
inline constexpr OSType kCodecPng = fourcc("png ");

// Spatial quality, as the settings store it.
inline constexpr int32_t kQualityLow = 256;
inline constexpr int32_t kQualityNormal = 512;
inline constexpr int32_t kQualityHigh = 768;
inline constexpr int32_t kQualityMax = 1023;

// The spatial settings of the compression dialog. codecType 0: none chosen yet.
struct CompressionSettings {
    OSType codecType = 0;
    int32_t codec = 0;             // kept as chosen; no meaning here
    int16_t depth = 24;            // 32 keeps alpha where the codec can (PNG)
    int32_t spatialQuality = kQualityNormal;
};

struct CodecInfo {
    OSType type;
    const char* encoder;  // FFmpeg's encoder name
    const char* label;    // shown in the dialog
    bool subsampled;      // 4:2:0: the sides must be even
};

inline constexpr int kCodecCount = 4;
extern const CodecInfo kCodecList[kCodecCount];

// The row of a codec type, null for a type the list does not hold.
const CodecInfo* find_codec(OSType type);

// What an export encodes with.
struct SessionOptions {
    OSType codecType = kCodecH264;
    int32_t spatialQuality = kQualityNormal;
    int16_t depth = 24;
    int32_t frameRate = 0;    // whole frames per second
    int32_t keyInterval = 0;  // a key frame every this many frames
};

// The settings dialog: shows the codec list with the stored settings
// selected; true with the choice in *settings on OK, false on Cancel.
class CompressionDialog {
public:
    virtual ~CompressionDialog() = default;
    virtual bool run(CompressionSettings* settings) = 0;
};

// Installs the dialog (null: none) and returns the one installed before.
CompressionDialog* SetCompressionDialog(CompressionDialog* dialog);

// The options for an export at fps whole frames per second: the stored
// settings, after showing the dialog when asked or when no known codec was
// ever chosen (a choice made there is stored back). Nothing when the dialog
// is cancelled: the export then uses the default options.
std::optional<SessionOptions> GrabCSessionOptionsFromStdCompression(int32_t fps, CompressionSettings* csettings,
                                                                    bool ask);

// The default options: H.264 at normal quality, a key frame every fps frames.
SessionOptions default_session_options(int32_t fps);
