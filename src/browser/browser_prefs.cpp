/*
 * Converts the browser's preferences between memory and a file made of a fixed-size record and a
 * trailer with the root folder's path. load_prefs starts from the defaults, lays the file's
 * content over them with decode_prefs, and lets settle_prefs replace what cannot be used;
 * write_prefs encodes a copy and saves it atomically. encode_prefs and record_of have to list the
 * fields in the same order and widths, since nothing in the record names them. The functions work
 * on the record passed to them and do not touch gPrefs.
 */
#include "browser/browser_prefs.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/app_infos.h"
#include "platform/atomic_save.h"
#include "platform/byte_stream.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/regular_file.h"
#include "ui/toolkit/screen_devices.h"

namespace fs = std::filesystem;

namespace browser {

BrowserPrefs gPrefs;

namespace {

constexpr OSType kPathTag = fourcc("path");
// The trailer's head is the 4-byte tag and the 2-byte path length.
constexpr size_t kTrailerHead = 6;
// A file longer than the record, the trailer and the longest path is no preferences file of ours.
constexpr size_t kLongestFile = kPrefsBytes + kTrailerHead + kLongestRootPath;

void read_rect(ByteReader& in, Rect* r) {
    r->top = in.i16();
    r->left = in.i16();
    r->bottom = in.i16();
    r->right = in.i16();
}

void write_rect(ByteWriter& w, const Rect& r) {
    for (int16_t v : {r.top, r.left, r.bottom, r.right}) w.i16(v);
}

// Needs at least kPrefsBytes bytes, which decode_prefs guarantees by passing a complete encoded
// record. The path is not part of the record, so rootPath comes back empty.
BrowserPrefs record_of(std::span<const uint8_t> bytes) {
    BrowserPrefs r;
    ByteReader in(bytes.first(kPrefsBytes));
    r.version = in.u32();
    read_rect(in, &r.window);
    read_rect(in, &r.kept);
    in.bytes(r.renderSettings, sizeof r.renderSettings);
    r.rootVolume = in.i16();
    r.rootParent = in.i32();
    in.bytes(r.rootName, sizeof r.rootName);
    in.bytes(r.padding, sizeof r.padding);
    r.audioDevice = in.u32();
    return r;
}

}  // namespace

BrowserPrefs default_prefs(const std::string& root) {
    BrowserPrefs p;
    Korvane_DefaultPrefs(p.renderSettings);
    set_root(&p, root);
    return p;
}

void set_root(BrowserPrefs* p, const std::string& folder) {
    p->rootVolume = 0;
    p->rootParent = 0;
    // Clears what a longer earlier name would leave behind the new one, since the whole field is
    // written to the file.
    std::memset(p->rootName, 0, sizeof p->rootName);
    unsigned char name[256];
    // One byte of the field is kept for the length, so the name may take at most kRootNameBytes -
    // 1.
    HFS_2_PSTRING_in_field(fs::path(folder).filename().string(), name, kRootNameBytes - 1);
    p->rootName[0] = name[0];
    std::memcpy(p->rootName + 1, name + 1, p->rootName[0]);
    p->rootPath = folder;
}

std::vector<uint8_t> encode_prefs(const BrowserPrefs& p) {
    ByteWriter w(kPrefsBytes);
    w.seek(0);
    w.u32(p.version);
    write_rect(w, p.window);
    write_rect(w, p.kept);
    w.bytes(p.renderSettings, sizeof p.renderSettings);
    w.i16(p.rootVolume);
    w.i32(p.rootParent);
    w.bytes(p.rootName, sizeof p.rootName);
    w.bytes(p.padding, sizeof p.padding);
    w.u32(p.audioDevice);
    // A path too long for the trailer is not kept (the next start browses the default).
    const std::string path = p.rootPath.size() <= kLongestRootPath ? p.rootPath : std::string();
    w.u32(kPathTag);
    w.u16(uint16_t(path.size()));
    w.bytes(reinterpret_cast<const uint8_t*>(path.data()), path.size());
    return w.take();
}

bool decode_prefs(std::span<const uint8_t> bytes, BrowserPrefs* p) {
    // The file's bytes are laid over an encoding of the current values, so a short file replaces
    // just the fields it reaches. One of 12 bytes sets the version (4) and the window (8) and
    // leaves the rest as it was.
    std::vector<uint8_t> record = encode_prefs(*p);
    // Too short to hold a version: another version.
    if (bytes.size() < 4) return false;
    const size_t n = std::min(bytes.size(), kPrefsBytes);
    std::memcpy(record.data(), bytes.data(), n);
    const BrowserPrefs read = record_of(record);
    // For another version, nothing but the version number is taken over; the other fields keep the
    // caller's values.
    if (read.version != kPrefsVersion) {
        p->version = read.version;
        return false;
    }
    std::string root;
    if (bytes.size() >= kPrefsBytes + kTrailerHead) {
        ByteReader in(bytes.subspan(kPrefsBytes));
        const uint32_t tag = in.u32();
        const size_t length = in.u16();
        // The length is checked against the limit and the bytes present before the path is read.
        // If a check fails the root stays empty, and settle_prefs then puts the default in its
        // place.
        if (tag == kPathTag && length <= kLongestRootPath && bytes.size() >= kPrefsBytes + kTrailerHead + length)
            root.assign(reinterpret_cast<const char*>(bytes.data() + kPrefsBytes + kTrailerHead), length);
    }
    // Saved before the assignment below, which overwrites rootPath with the empty one from
    // record_of.
    const std::string before = p->rootPath;
    *p = read;
    // A file that ends before the name keeps the root it did not replace.
    p->rootPath = n >= kPrefsBytes ? root : before;
    return true;
}

void settle_prefs(BrowserPrefs* p, const std::string& defaultRoot, Rect workArea) {
    std::error_code ec;
    // A relative path would depend on the working directory, and a NUL would make file calls see a
    // shorter path than the one stored. The error_code form turns a failed lookup into false
    // instead of an exception.
    const bool usable = p->rootName[0] < kRootNameBytes && !p->rootPath.empty() && p->rootPath.find('\0') == std::string::npos &&
                        fs::path(p->rootPath).is_absolute() && fs::is_directory(p->rootPath, ec);
    if (!usable) set_root(p, defaultRoot);

    Rect& w = p->window;
    // An empty or inverted rectangle has no size to fit, so the default window replaces it before
    // the fitting below.
    if (w.bottom <= w.top || w.right <= w.left) w = BrowserPrefs{}.window;
    // Sized and moved into the work area: a rectangle larger than the screen
    // would ask for a window, and its pixels, of that size.
    w = fit_stored_rect(w, workArea);
}

std::string default_root() {
    // GLib returns null when no documents folder is set up; that case and a folder that does not
    // exist both fall back to the home folder.
    if (const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS)) {
        std::error_code ec;
        if (fs::is_directory(documents, ec)) return documents;
    }
    return g_get_home_dir();
}

std::string prefs_path() { return app_user_folder(UserFolder::kConfig).path + "/Korvane Browser.prefs"; }

PrefsFile load_prefs(const std::string& path, const std::string& defaultRoot, Rect workArea, BrowserPrefs* p) {
    *p = default_prefs(defaultRoot);
    // Stays kMissing also when something exists at the path but read_regular_file refuses it.
    PrefsFile result = PrefsFile::kMissing;
    std::error_code ec;
    std::vector<uint8_t> bytes;
    // Something other than a regular file in its place is left alone.
    if (fs::exists(path, ec) && read_regular_file(path, kLongestFile, &bytes, true)) {
        if (decode_prefs(bytes, p)) {
            result = PrefsFile::kRead;
        } else {
            // Removed so that the next start does not meet the same refused file; this start goes
            // on with the defaults already in p.
            fs::remove(path, ec);
            result = PrefsFile::kDeleted;
        }
    }
    // Runs whichever way the loading went, so even the defaults get a window that fits the current
    // work area.
    settle_prefs(p, defaultRoot, workArea);
    return result;
}

bool write_prefs(const std::string& path, const BrowserPrefs& p) {
    BrowserPrefs out = p;
    // The version in p may be a foreign one that decode_prefs took from a refused file. The copy
    // gets the current version, and the caller's record stays unchanged.
    out.version = kPrefsVersion;
    // The folder may not exist yet on a first save, so it is ensured before the file is written
    // into it.
    ensure_user_folder(FSRef{fs::path(path).parent_path().string()});
    std::string why;
    if (atomic_save(path, encode_prefs(out), &why)) return true;
    std::fprintf(stderr, "korvane-browser: the preferences were not saved: %s\n", why.c_str());
    return false;
}

}  // namespace browser
