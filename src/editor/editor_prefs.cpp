/*
 * Turns the editor's preferences between a struct and a fixed big-endian record on disk, and
 * repairs what was read before the program uses it. Loading goes through load_preferences:
 * defaults first, then the file's record over them, then settling. Saving encodes the struct,
 * appends the recent files held in gAppInfos and replaces the file in one step. Encoder and
 * decoder must list the fields in the same order, since nothing in the file names them.
 */
#include "editor/editor_prefs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/app_infos.h"
#include "platform/atomic_save.h"
#include "platform/byte_stream.h"
#include "platform/file_access.h"
#include "platform/recent_files.h"
#include "platform/recent_files_block.h"
#include "platform/regular_file.h"
#include "treefiles/sound_settings.h"
#include "ui/toolkit/screen_devices.h"

// Until start-up loads it, this holds only the member initialisers, with the render settings all
// zero. Start-up then replaces the stored seed with a fresh one from 0 to 7776, and the whole
// struct is written back once the program's loop has ended.
EditorPrefs gPrefs;

namespace {

constexpr Rect kDefaultWindow = {60, 40, 660, 1064};
// The render settings' doubles: the frame rate and the two sound values.
constexpr size_t kFrameRate = 8 + 12, kSoundFirst = 136, kSoundSecond = 144;

// The render settings are kept as raw bytes in file order, so a double is decoded from its offset
// rather than read through a pointer cast.
double read_double(const uint8_t* record, size_t offset) {
    ByteReader in(record + offset, 8);
    return in.f64();
}

void write_double(uint8_t* record, size_t offset, double v) {
    ByteWriter w;
    w.f64(v);
    std::memcpy(record + offset, w.data().data(), 8);
}

}  // namespace

EditorPrefs default_prefs() {
    EditorPrefs p;
    Korvane_DefaultPrefs(p.renderSettings);
    return p;
}

// The fields must add up to the record: 20 bytes of words and positions, the render settings up to
// 208, the device and flag up to 213, 255 kept bytes up to 468, four shorts up to 476, and 128
// tail bytes up to 604.
std::vector<uint8_t> encode_prefs(const EditorPrefs& p) {
    ByteWriter w(kPrefsRecordBytes);
    w.seek(0);
    w.u32(p.version);
    w.u32(p.size);
    for (int16_t v : {p.mainWindow.top, p.mainWindow.left, p.mainWindow.bottom, p.mainWindow.right}) w.i16(v);
    w.i16(p.dialogTop);
    w.i16(p.dialogLeft);
    w.bytes(p.renderSettings, sizeof p.renderSettings);
    w.u32(p.audioDevice);
    w.u8(p.flag212);
    w.bytes(p.kept, sizeof p.kept);
    w.i16(p.unused468);
    w.i16(p.seed);
    w.i16(p.previewReduction);
    w.i16(p.wheelOption);
    w.bytes(p.tail, sizeof p.tail);
    return w.take();
}

bool decode_prefs(std::span<const uint8_t> bytes, EditorPrefs* p) {
    // A record cut short is no record: its missing fields are not zeros.
    if (bytes.size() < kPrefsRecordBytes) return false;
    ByteReader in(bytes.first(kPrefsRecordBytes));
    // Decoding fills a local record, so a refusal halfway leaves the caller's defaults whole.
    EditorPrefs r;
    r.version = in.u32();
    r.size = in.u32();
    if (r.version != kPrefsVersion || r.size != kPrefsRecordBytes) return false;
    r.mainWindow.top = in.i16();
    r.mainWindow.left = in.i16();
    r.mainWindow.bottom = in.i16();
    r.mainWindow.right = in.i16();
    r.dialogTop = in.i16();
    r.dialogLeft = in.i16();
    in.bytes(r.renderSettings, sizeof r.renderSettings);
    r.audioDevice = in.u32();
    r.flag212 = in.u8();
    in.bytes(r.kept, sizeof r.kept);
    r.unused468 = in.i16();
    r.seed = in.i16();
    r.previewReduction = in.i16();
    r.wheelOption = in.i16();
    in.bytes(r.tail, sizeof r.tail);
    if (!in.ok()) return false;
    *p = r;
    return true;
}

void settle_prefs(EditorPrefs* p) {
    p->size = kPrefsRecordBytes;
    // A stored 0 becomes 2 and a stored 9 becomes 4.
    p->previewReduction = std::clamp<int16_t>(p->previewReduction, 2, 4);
    // Start-up hands this value to the sound runtime, where 0 means the default device, so a
    // stored device does not outlast a load.
    p->audioDevice = 0;
    std::memset(p->renderSettings + kRenderCodecType, 0, 4);

    const Rect& w = p->mainWindow;
    // An empty or inverted rectangle is replaced before the fit, which then gets one with a real
    // width and height.
    if (w.bottom <= w.top || w.right <= w.left) p->mainWindow = kDefaultWindow;
    // No larger than the screen's work area and inside it: a stored window
    // of 8000 × 8000 would cost its pixels at every start (the rectangle is
    // written back at quit).
    p->mainWindow = fit_stored_rect(p->mainWindow, MainDisplayRect());

    uint8_t defaults[kRenderSettingsBytes] = {};
    Korvane_DefaultPrefs(defaults);
    for (size_t at : {kFrameRate, kSoundFirst, kSoundSecond}) {
        const double v = read_double(p->renderSettings, at);
        // Written as !(v > 0) to refuse zero and negative frame rates; the two sound values need
        // only be finite.
        if (!std::isfinite(v) || (at == kFrameRate && !(v > 0))) write_double(p->renderSettings, at, read_double(defaults, at));
    }
    // The sound settings through their own reader: name, pitch and flag in range.
    soundsettings sound{};
    if (soundsettings_decode(std::span<const uint8_t>(p->renderSettings + kRenderSoundSettings, kSoundSettingsBytes),
                             &sound)) {
        const std::vector<uint8_t> image = soundsettings_encode(sound);
        std::memcpy(p->renderSettings + kRenderSoundSettings, image.data(), kSoundSettingsBytes);
    }
}

std::string prefs_path() { return app_user_folder(UserFolder::kConfig).path + "/Korvane.prefs"; }

PrefsFile read_preferences(const std::string& path, EditorPrefs* p) {
    std::error_code ec;
    // With the error code passed, a path that cannot be examined counts as missing instead of
    // throwing.
    if (!std::filesystem::exists(path, ec)) return PrefsFile::kMissing;
    // Something other than a regular file in its place is left alone.
    std::vector<uint8_t> head;
    if (!read_regular_file(path, kPrefsRecordBytes, &head, true)) return PrefsFile::kMissing;
    if (!decode_prefs(head, p)) {
        // A failed removal is ignored; the answer is kBad either way.
        std::filesystem::remove(path, ec);
        return PrefsFile::kBad;
    }
    const FSRef file{path};
    // The recent files follow the record, so they are read through a second opening. If it fails,
    // the record still counts as read.
    if (const int fork = PBfFile_Open(&file, fsRdPerm); fork > 0) {
        App_frefinfosRead(fork, int32_t(kPrefsRecordBytes));
        PBfFile_Close(fork);
    }
    return PrefsFile::kRead;
}

bool write_preferences(const std::string& path, const EditorPrefs& p) {
    EditorPrefs out = p;
    out.version = kPrefsVersion;
    std::vector<uint8_t> bytes = encode_prefs(out);
    // The count is held to the array's range before the encoder walks that many entries.
    const int count = std::clamp<int>(gAppInfos.recentCount, 0, int(kRecentRecords));
    const std::vector<uint8_t> recent = encode_recent_block(gAppInfos.recent, count);
    bytes.insert(bytes.end(), recent.begin(), recent.end());
    ensure_user_folder(FSRef{std::filesystem::path(path).parent_path().string()});
    std::string why;
    if (atomic_save(path, bytes, &why)) return true;
    std::fprintf(stderr, "korvane: the preferences were not saved: %s\n", why.c_str());
    return false;
}

std::vector<std::string> preset_favourite_folders(const std::string& dataFolder) {
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    std::error_code ec;
    // Answers whether the folder was there, which lets the last call decide if its subfolders are
    // looked for.
    auto keep = [&](const fs::path& p) {
        if (!fs::is_directory(p, ec)) return false;
        found.push_back(p.string());
        return true;
    };
    const fs::path data(dataFolder);
    keep(data / "Korvane Presets");
    keep(data / "Structures Presets");
    if (keep(data / "Korvane Sorvel"))
        for (const char* sub : {"Skies Textures", "Solid Textures", "Terrains", "Combination filters"})
            keep(data / "Korvane Sorvel" / sub);
    return found;
}

// Defaults must come first, because a missing or bad file leaves p as it was. Settling runs in
// every case, so even the default window is fitted to the screen.
PrefsFile load_preferences(const std::string& path, EditorPrefs* p) {
    *p = default_prefs();
    const PrefsFile read = read_preferences(path, p);
    settle_prefs(p);
    return read;
}
