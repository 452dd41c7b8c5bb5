// Fuzzes the editor's preferences record: any bytes either are refused or
// give a record that, once settled, has every field the editor relies on in
// range, and encodes back to bytes that decode to the same record.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "editor/document_window.h"
#include "editor/editor_prefs.h"
#include "engine/evaluation/video_format.h"
#include "platform/byte_stream.h"

namespace {

double double_at(const uint8_t* record, size_t at) {
    ByteReader in(record + at, 8);
    return in.f64();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EditorPrefs p = default_prefs();
    if (!decode_prefs(std::span<const uint8_t>(data, size), &p)) return 0;
    settle_prefs(&p);
    if (p.previewReduction < 2 || p.previewReduction > 4) std::abort();
    if (p.audioDevice != 0 || p.size != kPrefsRecordBytes) std::abort();
    if (p.mainWindow.bottom <= p.mainWindow.top || p.mainWindow.right <= p.mainWindow.left) std::abort();
    for (size_t at : {size_t(20), size_t(136), size_t(144)})
        if (!std::isfinite(double_at(p.renderSettings, at))) std::abort();
    if (!(double_at(p.renderSettings, 20) > 0)) std::abort();
    const VideoFormatRecord video = render_settings_video_format(p.renderSettings);
    const MainViewSize view = main_view_size(video.width, video.height);
    if (view.width < 384 || view.width > 1024 || view.height < 0 || view.height > 720) std::abort();
    const std::vector<uint8_t> bytes = encode_prefs(p);
    EditorPrefs again;
    if (!decode_prefs(bytes, &again) || encode_prefs(again) != bytes) std::abort();
    return 0;
}
