/*
 * Looks up codecs by type and turns stored compression settings into export options, asking
 * through the installed dialog when needed. The dialog is only borrowed, so its owner must keep it
 * alive until another is installed.
 */
#include "media/codec_settings.h"

const CodecInfo kCodecList[kCodecCount] = {
    {kCodecH264, "libx264", "H.264", true},
    {kCodecMpeg4, "mpeg4", "MPEG-4 Video", true},
    {kCodecJpeg, "mjpeg", "Photo - JPEG", true},
    {kCodecPng, "png", "PNG", false},
};

namespace {
CompressionDialog* gCompressionDialog = nullptr;
}

const CodecInfo* find_codec(OSType type) {
    for (const CodecInfo& c : kCodecList)
        if (c.type == type) return &c;
    return nullptr;
}

CompressionDialog* SetCompressionDialog(CompressionDialog* dialog) {
    CompressionDialog* before = gCompressionDialog;
    gCompressionDialog = dialog;
    return before;
}

SessionOptions default_session_options(int32_t fps) {
    SessionOptions o;
    // Keeps the rate and key interval at 1 or more: fps 0 gives 1 and 1, fps 30 gives 30 and 30.
    o.frameRate = fps > 0 ? fps : 1;
    o.keyInterval = o.frameRate;
    return o;
}

std::optional<SessionOptions> GrabCSessionOptionsFromStdCompression(int32_t fps, CompressionSettings* csettings,
                                                                    bool ask) {
    if (!csettings) return std::nullopt;
    // An unknown codec type counts as none chosen.
    if (ask || !find_codec(csettings->codecType)) {
        // The dialog edits a copy, so cancelling or returning an unknown codec leaves the stored
        // settings untouched.
        CompressionSettings chosen = *csettings;
        if (!gCompressionDialog || !gCompressionDialog->run(&chosen) || !find_codec(chosen.codecType))
            return std::nullopt;
        *csettings = chosen;
    }
    SessionOptions o = default_session_options(fps);
    o.codecType = csettings->codecType;
    o.spatialQuality = csettings->spatialQuality;
    o.depth = csettings->depth;
    return o;
}
